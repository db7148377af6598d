/*
 * Implements the engine's operations: the double-precision section step, preparation, reset, the
 * per-frame control and weight rules, and block processing. prepare installs each designed section
 * into both channels' copies and sets every detector's coefficients, so it must run before any
 * processing; reset clears only state. processBlock cuts a block into stretches of at most
 * StretchWorkspace::maxFrames frames and hands each to processStretch, which useInstructionSet may
 * replace along with tanhStage. processFrame is processBlock with a single interleaved frame.
 */
#include "ExactArithmetic.h"

#include "ToneEngine.h"

#include <algorithm>
#include <cmath>

namespace Kestrel
{

//==============================================================================
float Biquad::processSample (float input) noexcept
{
    const double x = input;
    // The output uses the stored z1 from the previous sample, and only then are the states
    // advanced with that output.
    const double y = b0 * x + z1;
    // z1 must be updated before z2, since it needs the previous sample's z2; swapping these two
    // lines would feed it the new one.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float> (y);
}

void Biquad::resetState() noexcept
{
    z1 = 0.0;
    z2 = 0.0;
}

float VoicingState::biteDrive() const noexcept { return biteDriveForLevel (biteDetector.level); }

//==============================================================================
namespace
{
// A newly designed section starts from silence.
void installSection (Biquad& section, const SectionCoefficients& designed) noexcept
{
    section.b0 = designed.b0;
    section.b1 = designed.b1;
    section.b2 = designed.b2;
    section.a1 = designed.a1;
    section.a2 = designed.a2;
    // Clearing the state keeps a new design from starting on state left by the previous
    // coefficients.
    section.resetState();
}

// Both channels' copies of a slot get the same design.
template <size_t numSlots>
void installSection (std::array<std::array<Biquad, numSlots>, maxChannels>& filters,
                     size_t slot,
                     const SectionCoefficients& designed) noexcept
{
    for (auto& channel : filters)
        installSection (channel[slot], designed);
}

void prepareDetector (EnvelopeFollower& detector, DetectorTimes times, double oversampledRate) noexcept
{
    // Both coefficients are computed at the oversampled rate, the rate at which process runs once
    // per frame.
    detector.attack = detectorCoefficient (times.attackMs, oversampledRate);
    detector.release = detectorCoefficient (times.releaseMs, oversampledRate);
    detector.level = 0.0f;
}
} // namespace

void ToneEngine::prepare (double baseSampleRate, double oversampledRate) noexcept
{
    const auto& fixedDesigns = fixedSectionDesigns();

    for (size_t slot = 0; slot < fixedDesigns.size(); ++slot)
        installSection (
            fixedFilters, slot, designSection (fixedDesigns[slot], baseSampleRate, oversampledRate));

    // Detector d takes the d-th entry of detectorTimes(), so that table must follow the
    // DetectorIndex order.
    for (size_t d = 0; d < detectors.size(); ++d)
        prepareDetector (detectors[d], detectorTimes()[d], oversampledRate);

    for (size_t v = 0; v < voicings.size(); ++v)
    {
        auto& voicing = voicings[v];
        // modeSpecs() is indexed by voicing, in the order Clean, Rock, Modern.
        const auto& spec = modeSpecs()[v];

        prepareDetector (voicing.biteDetector, biteDetectorTimes, oversampledRate);

        const auto saturator = designSaturator (spec);
        voicing.saturatorBiasTanh = saturator.biasTanh;
        voicing.saturatorSlope = saturator.slope;

        const auto designs = voicingSectionDesigns (spec);

        for (size_t slot = 0; slot < designs.size(); ++slot)
            installSection (
                voicing.filters, slot, designSection (designs[slot], baseSampleRate, oversampledRate));
    }
}

void ToneEngine::reset() noexcept
{
    // Coefficients, detector rise and fall coefficients and saturator constants stay as prepare
    // set them.
    for (auto& channel : fixedFilters)
        for (auto& section : channel)
            section.resetState();

    for (auto& detector : detectors)
        detector.level = 0.0f;

    for (auto& voicing : voicings)
    {
        for (auto& channel : voicing.filters)
            for (auto& section : channel)
                section.resetState();

        voicing.biteDetector.level = 0.0f;
    }
}

//==============================================================================
namespace
{
float exp10Single (float x) noexcept
{
#if defined(__APPLE__)
    return __exp10f (x);
#elif defined(__GLIBC__)
    return ::exp10f (x);
#else
    return std::pow (10.0f, x);
#endif
}
} // namespace

Controls Controls::fromToneValues (float tight, float body, float bite, float fizz, float air) noexcept
{
    // Rounding is symmetric about 0, so -v / 12 is exactly -(v / 12): one division serves both
    // halves of a control, which matters while the smoothers move and this runs every frame.
    const auto tightAmount = tight / 12.0f;
    const auto fizzAmount = fizz / 12.0f;
    const auto airAmount = air / 12.0f;

    Controls c;
    // Only one half of a control is nonzero: tight 6 gives amount 0.5, so tightPositive 0.5 and
    // tightNegative 0; tight -18 gives tightNegative 1 after the clamp.
    c.tightPositive = std::clamp (tightAmount, 0.0f, 1.0f);
    c.tightNegative = std::clamp (-tightAmount, 0.0f, 1.0f);
    // Body 12 gives exponent 0.42, 10^0.42 ≈ 2.63, so bodyBand ≈ 1.47; body 0 gives exactly 0;
    // body -12 gives ≈ -0.56.
    c.bodyBand = (exp10Single (std::clamp (body, -12.0f, 12.0f) * 0.7f * 0.05f) - 1.0f) * 0.9f;
    c.biteBand = (exp10Single (std::clamp (bite, -12.0f, 12.0f) * 0.75f * 0.05f) - 1.0f) * 0.78f;
    c.bitePositive = std::clamp (bite / 12.0f, 0.0f, 1.0f);
    c.fizzPositive = std::clamp (fizzAmount, 0.0f, 1.0f);
    c.fizzNegative = std::clamp (-fizzAmount, 0.0f, 1.0f);
    c.airPositive = std::clamp (airAmount, 0.0f, 1.0f);
    c.airNegative = std::clamp (-airAmount, 0.0f, 1.0f);
    return c;
}

std::array<float, numVoicings> normaliseVoicingWeights (float clean, float rock, float modern) noexcept
{
    // The grouping fixes the order of the two additions. Weights 2, 1, 1 sum to 4 and give 0.5,
    // 0.25, 0.25.
    const float sum = ((0.0f + clean) + rock) + modern;
    // The floor keeps the division finite: with all weights 0 the scale is 10000, and every weight
    // stays 0.
    const float scale = 1.0f / std::max (sum, 0.0001f);
    return { clean * scale, rock * scale, modern * scale };
}

FrameAmounts ToneEngine::frameAmounts() const noexcept
{
    // Uses the four fixed detectors' levels as they stand after the last processed frame.
    return amountsForLevels (detectors[lowDetector].level,
                             detectors[presenceDetector].level,
                             detectors[fizzDetector].level,
                             detectors[airDetector].level);
}

//==============================================================================
void ToneEngine::processBlock (float* left,
                               float* right,
                               int numChannels,
                               int numFrames,
                               const Controls* controls,
                               const std::array<float, numVoicings>* weights) noexcept
{
    // Only mono and stereo exist; anything else must not index past the per-channel state.
    if (numChannels < 1 || numFrames < 1)
        return;

    // Stereo needs both two channels and a right pointer; otherwise the stretch runs mono and
    // receives a null right.
    const bool stereo = numChannels >= 2 && right != nullptr;

    // A block of 150 frames runs as stretches of 64, 64 and 22. Controls and weights advance by
    // start as well, so frame k always gets controls[k] and weights[k].
    for (int start = 0; start < numFrames; start += StretchWorkspace::maxFrames)
    {
        const auto length = std::min (numFrames - start, StretchWorkspace::maxFrames);
        processStretch (*this,
                        workspace,
                        left + start,
                        stereo ? right + start : nullptr,
                        length,
                        controls + start,
                        weights + start);
    }
}

namespace
{
// Chosen once when the library loads, so the audio thread never meets a first-use guard.
const StretchProcessor widestKernel = stretchProcessorFor (widestInstructionSet());
} // namespace

StretchProcessor ToneEngine::widestStretchProcessor() noexcept
{
    return chosenWhenLoaded (widestKernel, stretchProcessorFor);
}

void ToneEngine::useInstructionSet (InstructionSet set) noexcept
{
    // On a processor without the set, both the kernel and its tanh stay as they were.
    if (! canRun (set))
        return;

    // The kernel and the tanh are switched together, so both run the same instruction set's code.
    processStretch = stretchProcessorFor (set);
    tanhStage = tanhInPlaceFor (set);
}

void ToneEngine::processFrame (float* frame,
                               int numChannels,
                               const Controls& controls,
                               const std::array<float, numVoicings>& weights) noexcept
{
    // The frame is interleaved, so its right sample sits at frame + 1; with one channel,
    // processBlock passes null in place of it and leaves channel 1's state untouched.
    processBlock (frame, frame + 1, numChannels, 1, &controls, &weights);
}

void processToneBlock (ToneEngine& engine,
                       float* left,
                       float* right,
                       int numChannels,
                       int numFrames,
                       const Controls* controls,
                       const std::array<float, numVoicings>* weights) noexcept
{
    engine.processBlock (left, right, numChannels, numFrames, controls, weights);
}

} // namespace Kestrel
