#pragma once

#include "FilterDesign.h"
#include "StretchKernel.h"
#include "ToneNetwork.h"
#include "VectorTanh.h"

#include <algorithm>
#include <array>

// The tone kernel of Kestrel: plain C++ with no framework dependency so that it can be
// tested and measured on its own. It runs at the oversampled rate, a frame or a stretch of
// frames at a time.
//
// Where things are: the sections and detectors by slot in ToneNetwork.h; the voicing table and
// the design of every section in FilterDesign.*; the engine's state, its preparation and the
// per-frame rules here and in ToneEngine.cpp; the processing itself, pass by pass over a stretch
// of frames, in StretchKernel.*, with its sections held in registers (SectionLanes.h) and its own
// tanh (VectorTanh.*).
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

    // Inline so that the stretch kernel can follow its levels without a call per frame. Every
    // source file of the kernel turns fused multiply-add off, so it rounds the same wherever it runs.
    void process (float input) noexcept
    {
        const float coefficient = input > level ? attack : release;
        level = level + (input - level) * coefficient;
    }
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

//==============================================================================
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

// The quieter a band, the harder its saturator is driven, within limits; the two dynamic dips
// open as the low and presence bands get loud. Inline so that the stretch kernel can run them for
// several frames at once.
[[gnu::always_inline]] inline FrameAmounts
    amountsForLevels (float low, float presence, float fizz, float air) noexcept
{
    const auto smoothstep = [] (float x) { return x * x * (3.0f - 2.0f * x); };

    FrameAmounts amounts;
    amounts.lowDrive = std::clamp (0.4f / std::max (low, 0.008f), 1.0f, 18.0f);
    amounts.fizzDrive = std::clamp (0.27f / std::max (fizz, 0.008f), 1.0f, 12.0f);
    amounts.airDrive = std::clamp (0.37f / std::max (air, 0.008f), 1.0f, 16.0f);
    amounts.lowDip = smoothstep (std::clamp ((low - 0.075f) / 0.26f, 0.0f, 1.0f));
    amounts.presenceDip = smoothstep (std::clamp ((presence - 0.018f) / 0.14f, 0.0f, 1.0f));
    return amounts;
}

[[gnu::always_inline]] inline float biteDriveForLevel (float level) noexcept
{
    return std::clamp (0.45f / std::max (level, 0.008f), 1.0f, 14.0f);
}

//==============================================================================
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

    // Runs the kernel and its tanh with the given instruction set's code, when this processor can; by
    // default the widest it has, chosen when the library loads.
    void useInstructionSet (InstructionSet set) noexcept;

private:
    StretchWorkspace workspace {};
    StretchProcessor processStretch = widestStretchProcessor();

    static StretchProcessor widestStretchProcessor() noexcept;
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
