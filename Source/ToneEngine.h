#pragma once

#include "FilterDesign.h"
#include "ToneNetwork.h"
#include "VectorTanh.h"

#include <array>

// The tone kernel of Kestrel: plain C++ with no framework dependency so that it can be
// tested and measured on its own. It runs at the oversampled rate, a frame or a stretch of
// frames at a time.
//
// Where things are: the sections and detectors by slot in ToneNetwork.h; the voicing table and
// the design of every section in FilterDesign.*; the engine's state, its preparation and its
// processing here and in ToneEngine.cpp.
//
// The state is public on purpose: the kernel is a data structure plus a few operations, and
// the tests compare its state member by member with a straightforward kernel's.

namespace Kestrel
{

// One second-order section in transposed direct form II. Coefficients and state are
// double so that the low corners at the oversampled rate stay accurate; the signal
// leaving the section is single precision.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    float processSample (float input) noexcept;
    void resetState() noexcept;
};

// One-pole level detector with separate rise and fall coefficients.
struct EnvelopeFollower
{
    float level = 0.0f;
    float attack = 0.0f;
    float release = 0.0f;

    void process (float input) noexcept;
};

struct VoicingState
{
    std::array<std::array<Biquad, numVoicingSlots>, maxChannels> filters {};
    EnvelopeFollower biteDetector;
    float saturatorBiasTanh = 0.0f;
    float saturatorSlope = 1.0f;

    // The quieter the bite band, the harder its saturator is driven, within limits.
    float biteDrive() const noexcept;
};

// The per-frame control amounts derived from the five smoothed tone values.
struct Controls
{
    float tightPositive = 0.0f;
    float tightNegative = 0.0f;
    float bodyBand = 0.0f;
    float biteBand = 0.0f;
    float bitePositive = 0.0f;
    float fizzPositive = 0.0f;
    float fizzNegative = 0.0f;
    float airPositive = 0.0f;
    float airNegative = 0.0f;

    // Tone values in parameter units (-12 to 12).
    static Controls fromToneValues (float tight, float body, float bite, float fizz, float air) noexcept;
};

// Scales the smoothed Clean, Rock and Modern weights so that they sum to 1 during a crossfade;
// weights that are all 0 stay 0.
std::array<float, numVoicings> normaliseVoicingWeights (float clean, float rock, float modern) noexcept;

// The level-dependent amounts shared by all voicings in one frame.
struct FrameAmounts
{
    float lowDrive;
    float fizzDrive;
    float airDrive;
    float lowDip;
    float presenceDip;
};

class ToneEngine
{
public:
    // Designs every section, detector coefficient and saturator constant for the oversampled
    // rate at which the kernel runs; upper corners are also kept below 0.45 of the host rate.
    // Clears all state.
    void prepare (double baseSampleRate, double oversampledRate) noexcept;

    // Clears every section state and detector level; the designed constants stay.
    void reset() noexcept;

    // Processes one oversampled frame in place. With numChannels 1 only frame[0] is touched,
    // and the channel-1 sections keep their state.
    void processFrame (float* frame,
                       int numChannels,
                       const Controls& controls,
                       const std::array<float, numVoicings>& weights) noexcept;

    // Processes numFrames oversampled frames in place, frame k with controls[k] and weights[k]:
    // exactly what processFrame on each frame in turn gives, only faster. With numChannels 1,
    // right is not used and may be null.
    void processBlock (float* left,
                       float* right,
                       int numChannels,
                       int numFrames,
                       const Controls* controls,
                       const std::array<float, numVoicings>* weights) noexcept;

    // Drives and dip depths from the current detector levels.
    FrameAmounts frameAmounts() const noexcept;

    std::array<std::array<Biquad, numFixedSlots>, maxChannels> fixedFilters {};
    std::array<VoicingState, numVoicings> voicings {};
    std::array<EnvelopeFollower, numDetectors> detectors {};

    // Replaces each of count values by its tanh. The kernel's own vectorised tanh unless a test
    // swaps in the platform's, with which the output is bit for bit the straightforward kernel's.
    void (*tanhStage) (float* values, int count) noexcept = tanhInPlace;

private:
    // The intermediate signals of a stretch of frames, channels interleaved frame by frame. A
    // stretch is short enough for all of them to stay in the first-level cache.
    struct Workspace
    {
        static constexpr int maxFrames = 64;
        using Signal = float[maxFrames * maxChannels];
        using PerFrame = float[maxFrames];

        Signal input, lowBand, presenceBand, fizzBand, airBand;
        Signal tightCut, fizzBoost, fizzCutPeak, airBoost;
        Signal bite[numVoicings], body[numVoicings], tightBoost[numVoicings];
        PerFrame level[numDetectors], biteLevel[numVoicings];
        PerFrame lowDrive, fizzDrive, airDrive, lowDip, presenceDip, biteDrive[numVoicings];
        PerFrame saturatorDrive[numVoicings], saturatorGain[numVoicings], saturatorMix[numVoicings];

        // Copies of the controls the sums of the shared signals and the voicings use, so that the
        // passes over the stretch read only the workspace, which the compiler can tell apart from
        // every other array they touch.
        PerFrame tightPositive, tightNegative, bodyBand, biteBand, bitePositive;
        PerFrame fizzPositive, fizzNegative, airPositive, airNegative;

        // Arguments of the low, fizz, air and three bite tanh stages, then their results.
        Signal driven[3 + numVoicings];

        Signal thumpInput, fizzSaturationInput, airSaturationInput, biteSaturationInput[numVoicings];
        Signal fizzSaturation, airCut, thump, airSaturation, shared, fizzCut;
        Signal tightened, tightDip, fizzCutDipped, biteSaturation;
        Signal sum[numVoicings], equalised[numVoicings], saturated[numVoicings], output;
    };

    template <typename Lanes>
    void processStretch (float* left,
                         float* right,
                         int numFrames,
                         const Controls* controls,
                         const std::array<float, numVoicings>* weights) noexcept;

    Workspace workspace {};
};

// ToneEngine::processBlock as a plain function, for a caller that picks its kernel at run time.
void processToneBlock (ToneEngine& engine,
                       float* left,
                       float* right,
                       int numChannels,
                       int numFrames,
                       const Controls* controls,
                       const std::array<float, numVoicings>* weights) noexcept;

using ToneKernel = decltype (&processToneBlock);

} // namespace Kestrel
