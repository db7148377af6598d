#include "ExactArithmetic.h"

#include "StretchKernel.h"


#include "SectionLanes.h"
#include "ToneEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kestrel
{

namespace
{

using Float4 = float __attribute__ ((vector_size (16)));
using Bits4 = std::int32_t __attribute__ ((vector_size (16)));

// The level a detector follows: the largest magnitude over the channels.
KESTREL_ALWAYS_INLINE float largestMagnitude (float sample) noexcept
{
    return std::max (0.0f, std::abs (sample));
}

KESTREL_ALWAYS_INLINE float largestMagnitude (Float2 frame) noexcept
{
    return std::max (std::max (0.0f, std::abs (frame[0])), std::abs (frame[1]));
}

// Four detectors side by side, frame by frame: the rise or fall coefficient is picked with a mask
// rather than a branch, so that what the pass costs does not depend on the signal. Each level goes to
// its detector's array once for every channel of the frame; an absent detector leaves its lane idle.
template <int numChannels>
KESTREL_ALWAYS_INLINE void followFourLevels (const std::array<EnvelopeFollower*, 4>& detectors,
                                             const float (*inputs)[4],
                                             const std::array<float*, 4>& levels,
                                             int numFrames) noexcept
{
    Float4 level {}, attack {}, release {};

    for (size_t d = 0; d < detectors.size(); ++d)
        if (detectors[d] != nullptr)
        {
            level[d] = detectors[d]->level;
            attack[d] = detectors[d]->attack;
            release[d] = detectors[d]->release;
        }

    const auto attackBits = reinterpret_cast<Bits4> (attack);
    const auto releaseBits = reinterpret_cast<Bits4> (release);

    for (int k = 0; k < numFrames; ++k)
    {
        Float4 input;
        std::memcpy (&input, inputs[k], sizeof (input));

        const Bits4 rising = input > level;
        const auto coefficient = reinterpret_cast<Float4> ((rising & attackBits) | (~rising & releaseBits));
        level = level + (input - level) * coefficient;

        for (size_t d = 0; d < levels.size(); ++d)
            if (levels[d] != nullptr)
                for (int ch = 0; ch < numChannels; ++ch)
                    levels[d][numChannels * k + ch] = level[d];
    }

    for (size_t d = 0; d < detectors.size(); ++d)
        if (detectors[d] != nullptr)
            detectors[d]->level = level[d];
}

// One stretch of frames through the kernel, for one or two channels (Lanes). The passes follow the
// data, in the order run() calls them: the sections on the input alone; the detectors, which need
// both channels of a frame and set the drives of that frame; the saturators and the sections after
// them; the signals the three voicings share; each voicing's sum; the voicings' equalisers; their
// output saturators and the crossfade.
template <typename Lanes>
class Stretch
{
public:
    KESTREL_ALWAYS_INLINE Stretch (ToneEngine& engineToRun,
                                   StretchWorkspace& workspace,
                                   int numFrames,
                                   const Controls* frameControls,
                                   const std::array<float, numVoicings>* frameWeights) noexcept
        : engine (engineToRun)
        , w (workspace)
        , n (numFrames)
        , controls (frameControls)
        , weights (frameWeights)
    {
    }

    KESTREL_ALWAYS_INLINE void run (float* left, float* right) noexcept
    {
        takeInput (left, right);
        splitBands();
        runToneControlSections();
        runVoicingBands();
        runTightBoosts();
        followLevels();
        setFrameAmounts();
        driveSaturators();
        takeNonlinearParts();
        runSaturatorSections();
        sumSharedSignals();

        // All three voicings always run, whatever their weights, so that a crossfade starts from
        // settled filters and detectors. Only their sections run frame by frame; the signal that
        // enters them and the sum of what leaves them are worked out in flat passes over the stretch,
        // where they run for several frames at once even in mono.
        for (size_t v = 0; v < numVoicings; ++v)
        {
            tighten (v);
            runDipAndBiteSections (v);
            sumVoicing (v);
        }

        equaliseVoicings();
        saturateAndCrossfade();
        giveOutput (left, right);
    }

private:
    using Signal = typename Lanes::Signal;
    static constexpr int C = Lanes::count; // channels, interleaved frame by frame in the workspace

    ToneEngine& engine;
    StretchWorkspace& w;
    const int n; // frames in the stretch
    const Controls* const controls;
    const std::array<float, numVoicings>* const weights;

    // Frame k of an interleaved signal, both channels at once in stereo.
    KESTREL_ALWAYS_INLINE static Signal at (const float* signal, int k) noexcept
    {
        return Lanes::load (signal + C * k);
    }
    KESTREL_ALWAYS_INLINE static void put (float* signal, int k, Signal value) noexcept
    {
        Lanes::store (signal + C * k, value);
    }

    KESTREL_ALWAYS_INLINE void takeInput (const float* left, const float* right) noexcept
    {
        for (int k = 0; k < n; ++k)
        {
            w.input[C * k] = left[k];

            if constexpr (C == 2)
                w.input[C * k + 1] = right[k];
        }
    }

    // The bands the detectors follow.
    KESTREL_ALWAYS_INLINE void splitBands() noexcept
    {
        auto& fixed = engine.fixedFilters;
        SectionPair<Lanes> lowAndPresence (fixed, lowBandLowPass, fixed, presenceBandPass),
            fizzAndAir (fixed, fizzBandPass, fixed, airBandPass);

        for (int k = 0; k < n; ++k)
        {
            const auto x = at (w.input, k);
            const auto [low, presence] = lowAndPresence (x, x);
            const auto [fizz, air] = fizzAndAir (x, x);
            put (w.lowBand, k, low);
            put (w.presenceBand, k, presence);
            put (w.fizzBand, k, fizz);
            put (w.airBand, k, air);
            w.bandMagnitude[k][lowDetector] = largestMagnitude (low);
            w.bandMagnitude[k][presenceDetector] = largestMagnitude (presence);
            w.bandMagnitude[k][fizzDetector] = largestMagnitude (fizz);
            w.bandMagnitude[k][airDetector] = largestMagnitude (air);
        }
    }

    KESTREL_ALWAYS_INLINE void runToneControlSections() noexcept
    {
        auto& fixed = engine.fixedFilters;
        SectionPair<Lanes> tightCutAndFizzBoost (fixed, tightCutShelf, fixed, fizzBoostPeak),
            fizzCutAndAirBoost (fixed, fizzCutPeak, fixed, airBoostShelf);

        for (int k = 0; k < n; ++k)
        {
            const auto x = at (w.input, k);
            const auto [tightCut, fizzBoost] = tightCutAndFizzBoost (x, x);
            const auto [fizzCut, airBoost] = fizzCutAndAirBoost (x, x);
            put (w.tightCut, k, tightCut);
            put (w.fizzBoost, k, fizzBoost);
            put (w.fizzCutPeak, k, fizzCut);
            put (w.airBoost, k, airBoost);
        }
    }

    // The three voicings' bite and body bands in one pass: each section's update waits on its own
    // previous one, so a pass with a single pair would leave the processor idle most of the time.
    KESTREL_ALWAYS_INLINE void runVoicingBands() noexcept
    {
        auto& clean = engine.voicings[0].filters;
        auto& rock = engine.voicings[1].filters;
        auto& modern = engine.voicings[2].filters;
        SectionPair<Lanes> biteAndBody[] { { clean, biteBandPass, clean, bodyBandPass },
                                           { rock, biteBandPass, rock, bodyBandPass },
                                           { modern, biteBandPass, modern, bodyBandPass } };

        for (int k = 0; k < n; ++k)
        {
            const auto x = at (w.input, k);

            for (size_t v = 0; v < numVoicings; ++v)
            {
                const auto [bite, body] = biteAndBody[v](x, x);
                put (w.biteBand[v], k, bite);
                put (w.bodyBand[v], k, body);
                w.biteMagnitude[k][v] = largestMagnitude (bite);
            }
        }
    }

    // The Tight boost of each voicing is a chain of two sections, so Clean's and Rock's run side by
    // side.
    KESTREL_ALWAYS_INLINE void runTightBoosts() noexcept
    {
        auto& clean = engine.voicings[0].filters;
        auto& rock = engine.voicings[1].filters;
        auto& modern = engine.voicings[2].filters;
        SectionPair<Lanes> shelves (clean, tightShelf, rock, tightShelf),
            peaks (clean, tightPeak, rock, tightPeak);
        Section<Lanes> modernShelf (modern, tightShelf), modernPeak (modern, tightPeak);

        for (int k = 0; k < n; ++k)
        {
            const auto x = at (w.input, k);
            const auto [cleanShelf, rockShelf] = shelves (x, x);
            const auto [cleanBoost, rockBoost] = peaks (cleanShelf, rockShelf);
            put (w.tightBoost[0], k, cleanBoost);
            put (w.tightBoost[1], k, rockBoost);
            put (w.tightBoost[2], k, modernPeak (modernShelf (x)));
        }
    }

    // Frame by frame: the detectors follow the louder channel, and each frame's drives come from the
    // levels after its own update. The four band detectors run side by side, and so do the three bite
    // detectors.
    KESTREL_ALWAYS_INLINE void followLevels() noexcept
    {
        auto& detectors = engine.detectors;
        auto& voicings = engine.voicings;
        followFourLevels<C> ({ &detectors[0], &detectors[1], &detectors[2], &detectors[3] },
                             w.bandMagnitude,
                             { w.bandLevel[0], w.bandLevel[1], w.bandLevel[2], w.bandLevel[3] },
                             n);
        followFourLevels<C> (
            { &voicings[0].biteDetector, &voicings[1].biteDetector, &voicings[2].biteDetector, nullptr },
            w.biteMagnitude,
            { w.biteLevel[0], w.biteLevel[1], w.biteLevel[2], nullptr },
            n);
    }

    // The controls and weights of each frame, repeated for each of its channels; then the drives, dips
    // and the output saturators' amounts, sample by sample with their divisions side by side.
    KESTREL_ALWAYS_INLINE void setFrameAmounts() noexcept
    {
        for (int k = 0; k < n; ++k)
        {
            const auto& c = controls[k];

            for (int i = C * k; i < C * k + C; ++i)
            {
                w.control.tightPositive[i] = c.tightPositive;
                w.control.tightNegative[i] = c.tightNegative;
                w.control.fizzPositive[i] = c.fizzPositive;
                w.control.airNegative[i] = c.airNegative;
                w.control.bodyBand[i] = c.bodyBand;
                w.control.biteBand[i] = c.biteBand;
                w.control.bitePositive[i] = c.bitePositive;
                w.control.fizzNegative[i] = c.fizzNegative;
                w.control.airPositive[i] = c.airPositive;

                for (size_t v = 0; v < numVoicings; ++v)
                    w.weight[v][i] = weights[k][v];
            }
        }

        for (int i = 0; i < C * n; ++i)
        {
            const auto amounts = amountsForLevels (w.bandLevel[lowDetector][i],
                                                   w.bandLevel[presenceDetector][i],
                                                   w.bandLevel[fizzDetector][i],
                                                   w.bandLevel[airDetector][i]);
            w.lowDrive[i] = amounts.lowDrive;
            w.fizzDrive[i] = amounts.fizzDrive;
            w.airDrive[i] = amounts.airDrive;
            w.lowDip[i] = amounts.lowDip;
            w.presenceDip[i] = amounts.presenceDip;
        }

        for (size_t v = 0; v < numVoicings; ++v)
        {
            const auto& spec = modeSpecs()[v];
            const auto slope = engine.voicings[v].saturatorSlope;

            for (int i = 0; i < C * n; ++i)
            {
                const auto bitePositive = w.control.bitePositive[i];
                w.biteDrive[v][i] = biteDriveForLevel (w.biteLevel[v][i]);
                w.saturatorDrive[v][i] = spec.saturatorDrive + 0.25f * bitePositive;
                w.saturatorGain[v][i] = 1.0f / (slope * w.saturatorDrive[v][i]);
                w.saturatorMix[v][i] = spec.saturatorMix + 0.06f * bitePositive;
            }
        }
    }

    // The tanh stages of the thump generator and the fizz, air and bite saturators, each as a whole
    // array.
    KESTREL_ALWAYS_INLINE void driveSaturators() noexcept
    {
        for (int i = 0; i < C * n; ++i)
        {
            w.thumpTanh[i] = 1.2f * w.lowDrive[i] * w.lowBand[i];
            w.fizzTanh[i] = w.fizzDrive[i] * w.fizzBand[i];
            w.airTanh[i] = w.airDrive[i] * w.airBand[i];
        }

        for (size_t v = 0; v < numVoicings; ++v)
            for (int i = 0; i < C * n; ++i)
                w.biteTanh[v][i] = w.biteDrive[v][i] * w.biteBand[v][i];

        for (auto* stage :
             { w.thumpTanh, w.fizzTanh, w.airTanh, w.biteTanh[0], w.biteTanh[1], w.biteTanh[2] })
            engine.tanhStage (stage, C * n);
    }

    // The saturators keep only the nonlinear part of their tanh stage plus a square term, and the
    // thump generator only a square term, so they add harmonics without adding another copy of their
    // band. Again with their divisions in a pass of their own.
    KESTREL_ALWAYS_INLINE void takeNonlinearParts() noexcept
    {
        for (int i = 0; i < C * n; ++i)
        {
            const auto low = w.thumpTanh[i];
            w.thumpInput[i] = low * low / w.lowDrive[i];

            const auto fizz = w.fizzTanh[i];
            const auto fizzDrive = w.fizzDrive[i];
            w.fizzSaturationInput[i] =
                (0.7f * (fizz * fizz) + (fizz - fizzDrive * w.fizzBand[i])) / fizzDrive;

            const auto air = w.airTanh[i];
            const auto airDrive = w.airDrive[i];
            w.airSaturationInput[i] = (0.5f * (air * air) + (air - airDrive * w.airBand[i])) / airDrive;
        }

        for (size_t v = 0; v < numVoicings; ++v)
            for (int i = 0; i < C * n; ++i)
            {
                const auto bite = w.biteTanh[v][i];
                const auto biteDrive = w.biteDrive[v][i];
                w.biteSaturationInput[v][i] =
                    (0.45f * (bite * bite) + (bite - biteDrive * w.biteBand[v][i])) / biteDrive;
            }
    }

    // The sections after the shared saturators. The Air cut works on the input alone but runs here,
    // beside the section after the fizz saturator, so that in mono the two share a register.
    KESTREL_ALWAYS_INLINE void runSaturatorSections() noexcept
    {
        auto& fixed = engine.fixedFilters;
        SectionPair<Lanes> thumpAndAirHigh (fixed, thumpHighPass, fixed, airSaturationHighPass),
            thumpAndAirLow (fixed, thumpLowPass, fixed, airSaturationLowPass);
        SectionPair<Lanes> fizzSaturationAndAirCut (fixed, fizzSaturationBandPass, fixed, airCutShelf);

        for (int k = 0; k < n; ++k)
        {
            const auto [fizzSaturation, airCut] =
                fizzSaturationAndAirCut (at (w.fizzSaturationInput, k), at (w.input, k));
            const auto [thumpHigh, airHigh] =
                thumpAndAirHigh (at (w.thumpInput, k), at (w.airSaturationInput, k));
            const auto [thump, airSaturation] = thumpAndAirLow (thumpHigh, airHigh);
            put (w.fizzSaturation, k, fizzSaturation);
            put (w.airCut, k, airCut);
            put (w.thump, k, thump);
            put (w.airSaturation, k, airSaturation);
        }
    }

    // What the tone controls add to every voicing, in a pass of its own like the voicings' sums.
    KESTREL_ALWAYS_INLINE void sumSharedSignals() noexcept
    {
        const auto& amount = w.control;

        for (int i = 0; i < C * n; ++i)
        {
            const auto x = w.input[i];
            const auto fizzCutPeakOut = w.fizzCutPeak[i];

            w.shared[i] = (0.35f * w.fizzSaturation[i] + (w.fizzBoost[i] - x)) * amount.fizzPositive[i]
                          + (w.tightCut[i] - x) * amount.tightNegative[i]
                          + (fizzCutPeakOut - x) * amount.fizzNegative[i]
                          + (w.airBoost[i] - x) * amount.airPositive[i]
                          + (w.airCut[i] - x) * amount.airNegative[i];

            w.fizzCut[i] = x + amount.fizzNegative[i] * (fizzCutPeakOut - x);
        }
    }

    // The input with the voicing's Tight boost mixed in.
    KESTREL_ALWAYS_INLINE void tighten (size_t v) noexcept
    {
        for (int i = 0; i < C * n; ++i)
        {
            const auto x = w.input[i];
            w.tightened[i] = x + w.control.tightPositive[i] * (w.tightBoost[v][i] - x);
        }
    }

    KESTREL_ALWAYS_INLINE void runDipAndBiteSections (size_t v) noexcept
    {
        auto& f = engine.voicings[v].filters;
        SectionPair<Lanes> tightDipAndBiteHigh (f, tightDipPeak, f, biteHighPass),
            fizzDipAndBiteLow (f, fizzDipPeak, f, biteLowPass);

        for (int k = 0; k < n; ++k)
        {
            const auto [tightDip, biteHigh] =
                tightDipAndBiteHigh (at (w.tightened, k), at (w.biteSaturationInput[v], k));
            const auto [fizzCutDipped, biteSaturation] = fizzDipAndBiteLow (at (w.fizzCut, k), biteHigh);
            put (w.tightDip, k, tightDip);
            put (w.fizzCutDipped, k, fizzCutDipped);
            put (w.biteSaturation, k, biteSaturation);
        }
    }

    KESTREL_ALWAYS_INLINE void sumVoicing (size_t v) noexcept
    {
        const auto& spec = modeSpecs()[v];
        const auto& amount = w.control;

        for (int i = 0; i < C * n; ++i)
        {
            const auto tightened = w.tightened[i];
            const auto dip = (w.tightDip[i] - tightened) * spec.tightDipAmount * w.lowDip[i];
            const auto fizzDip = w.fizzCutDipped[i] - w.fizzCut[i];

            auto sum = tightened + w.shared[i];
            sum = sum + amount.tightPositive[i] * (spec.thumpAmount * w.thump[i] + dip);
            sum = sum + amount.bodyBand[i] * w.bodyBand[v][i];
            sum = sum + amount.biteBand[i] * w.biteBand[v][i];
            sum = sum + amount.bitePositive[i] * spec.biteSaturation * w.biteSaturation[i];
            sum = sum + amount.fizzNegative[i] * spec.fizzDipAmount * w.presenceDip[i] * fizzDip;
            sum = sum + amount.airPositive[i] * spec.airSaturation * w.airSaturation[i];
            w.voicingSum[v][i] = sum;
        }
    }

    // Each voicing's equaliser is a chain, so Clean's and Rock's run side by side. The output
    // saturators' tanh stages then run as whole arrays.
    KESTREL_ALWAYS_INLINE void equaliseVoicings() noexcept
    {
        auto& clean = engine.voicings[0].filters;
        auto& rock = engine.voicings[1].filters;
        auto& modern = engine.voicings[2].filters;
        SectionPair<Lanes> eq1 (clean, eq1Peak, rock, eq1Peak), eq2 (clean, eq2Peak, rock, eq2Peak),
            eq3 (clean, eq3Peak, rock, eq3Peak), shelf (clean, eqHighShelf, rock, eqHighShelf);
        Section<Lanes> modernEq1 (modern, eq1Peak), modernEq2 (modern, eq2Peak), modernEq3 (modern, eq3Peak),
            modernShelf (modern, eqHighShelf);

        for (int k = 0; k < n; ++k)
        {
            const auto [cleanEq1, rockEq1] = eq1 (at (w.voicingSum[0], k), at (w.voicingSum[1], k));
            const auto [cleanEq2, rockEq2] = eq2 (cleanEq1, rockEq1);
            const auto [cleanEq3, rockEq3] = eq3 (cleanEq2, rockEq2);
            const auto [cleanZ, rockZ] = shelf (cleanEq3, rockEq3);
            const auto modernZ = modernShelf (modernEq3 (modernEq2 (modernEq1 (at (w.voicingSum[2], k)))));

            const Signal z[] { cleanZ, rockZ, modernZ };

            for (size_t v = 0; v < numVoicings; ++v)
            {
                put (w.equalised[v], k, z[v]);
                put (w.outputTanh[v], k, at (w.saturatorDrive[v], k) * z[v] + modeSpecs()[v].saturatorBias);
            }
        }

        for (auto* stage : w.outputTanh)
            engine.tanhStage (stage, C * n);
    }

    // The output saturator's nonlinear part is normalised to unit slope at 0; the voicings are
    // summed Clean, Rock, Modern. The tanh of the bias it subtracts comes from the same tanh as the
    // stage itself (the stored one is the platform's), so that silence still gives exactly 0.
    KESTREL_ALWAYS_INLINE void saturateAndCrossfade() noexcept
    {
        std::array<float, numVoicings> biasTanh {};

        for (size_t v = 0; v < numVoicings; ++v)
            biasTanh[v] = modeSpecs()[v].saturatorBias;

        engine.tanhStage (biasTanh.data(), numVoicings);

        auto& voicings = engine.voicings;
        SectionPair<Lanes> cleanAndRockDcBlockers (
            voicings[0].filters, saturatorDcBlocker, voicings[1].filters, saturatorDcBlocker);
        Section<Lanes> modernDcBlocker (voicings[2].filters, saturatorDcBlocker);

        for (int k = 0; k < n; ++k)
        {
            Signal distortion[numVoicings];

            for (size_t v = 0; v < numVoicings; ++v)
                distortion[v] = (at (w.outputTanh[v], k) - biasTanh[v]) * at (w.saturatorGain[v], k)
                                - at (w.equalised[v], k);

            const auto [cleanResidual, rockResidual] = cleanAndRockDcBlockers (distortion[0], distortion[1]);
            const Signal residual[] { cleanResidual, rockResidual, modernDcBlocker (distortion[2]) };
            Signal out = Signal {} + 0.0f;

            for (size_t v = 0; v < numVoicings; ++v)
                out = out
                      + at (w.weight[v], k)
                            * (at (w.equalised[v], k) + residual[v] * at (w.saturatorMix[v], k));

            put (w.output, k, out);
        }
    }

    KESTREL_ALWAYS_INLINE void giveOutput (float* left, float* right) const noexcept
    {
        for (int k = 0; k < n; ++k)
        {
            left[k] = w.output[C * k];

            if constexpr (C == 2)
                right[k] = w.output[C * k + 1];
        }
    }
};

template <typename StereoKind>
KESTREL_ALWAYS_INLINE void runStretch (ToneEngine& engine,
                                       StretchWorkspace& workspace,
                                       float* left,
                                       float* right,
                                       int numFrames,
                                       const Controls* controls,
                                       const std::array<float, numVoicings>* weights) noexcept
{
    if (right != nullptr)
        Stretch<StereoKind> (engine, workspace, numFrames, controls, weights).run (left, right);
    else
        Stretch<MonoLanes> (engine, workspace, numFrames, controls, weights).run (left, nullptr);
}

void processStretchBaseline (ToneEngine& engine,
                             StretchWorkspace& workspace,
                             float* left,
                             float* right,
                             int numFrames,
                             const Controls* controls,
                             const std::array<float, numVoicings>* weights) noexcept
{
    runStretch<StereoLanes> (engine, workspace, left, right, numFrames, controls, weights);
}

#if KESTREL_HAS_WIDE_PATHS
KESTREL_TARGET_AVX2 void processStretchAvx2 (ToneEngine& engine,
                                             StretchWorkspace& workspace,
                                             float* left,
                                             float* right,
                                             int numFrames,
                                             const Controls* controls,
                                             const std::array<float, numVoicings>* weights) noexcept
{
    runStretch<WideStereoLanes> (engine, workspace, left, right, numFrames, controls, weights);
}

KESTREL_TARGET_AVX512 void processStretchAvx512 (ToneEngine& engine,
                                                 StretchWorkspace& workspace,
                                                 float* left,
                                                 float* right,
                                                 int numFrames,
                                                 const Controls* controls,
                                                 const std::array<float, numVoicings>* weights) noexcept
{
    runStretch<WideStereoLanes> (engine, workspace, left, right, numFrames, controls, weights);
}
#endif

} // namespace

StretchProcessor stretchProcessorFor (InstructionSet set) noexcept
{
#if KESTREL_HAS_WIDE_PATHS
    if (set == InstructionSet::avx512 && canRun (set))
        return processStretchAvx512;

    if (set == InstructionSet::avx2 && canRun (set))
        return processStretchAvx2;
#endif

    (void) set;
    return processStretchBaseline;
}

} // namespace Kestrel
