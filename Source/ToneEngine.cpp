// The kernel's output is meant to be reproducible bit for bit (an optimised kernel is checked
// against this one), so no multiply and add may be fused into one rounding, whatever the
// compiler's default for the target.
#if defined(__clang__)
 #pragma clang fp contract(off)
#elif defined(__GNUC__)
 #pragma GCC optimize("fp-contract=off")
#endif

#include "ToneEngine.h"

#include <algorithm>
#include <cmath>

namespace Kestrel
{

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

double exp10Double (double x) noexcept
{
#if defined(__APPLE__)
    return __exp10 (x);
#elif defined(__GLIBC__)
    return ::exp10 (x);
#else
    return std::pow (10.0, x);
#endif
}

float smoothstep (float x) noexcept
{
    return x * x * (3.0f - 2.0f * x);
}

float largestMagnitude (const std::array<float, maxChannels>& values, size_t numChannels) noexcept
{
    float largest = 0.0f;

    for (size_t ch = 0; ch < numChannels; ++ch)
        largest = std::max (largest, std::abs (values[ch]));

    return largest;
}

} // namespace

//==============================================================================
float Biquad::processSample (float input) noexcept
{
    const double x = input;
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return static_cast<float> (y);
}

void Biquad::resetState() noexcept
{
    z1 = 0.0;
    z2 = 0.0;
}

void EnvelopeFollower::process (float input) noexcept
{
    const float coefficient = input > level ? attack : release;
    level = level + (input - level) * coefficient;
}

//==============================================================================
const std::array<ModeSpec, numVoicings>& modeSpecs() noexcept
{
    static const std::array<ModeSpec, numVoicings> specs { {
        // Clean
        { 110.0f, 7.0f, 50.0f, -3.0f, 0.4f, 0.95f, 280.0f, 1800.0f, 0.48f, 0.45f, 1.15f,
          1.15f, 0.19f, 0.19f, 115.0f, 0.6f, 280.0f, 1.5f, 1900.0f, -0.7f, 7000.0f, 1.6f },
        // Rock
        { 125.0f, 8.0f, 55.0f, -4.0f, 0.7f, 1.35f, 340.0f, 2300.0f, 0.95f, 0.75f, 0.95f,
          1.85f, 0.1f, 0.36f, 125.0f, 1.0f, 340.0f, 2.0f, 2300.0f, 1.4f, 6500.0f, -0.8f },
        // Modern
        { 140.0f, 8.5f, 60.0f, -5.0f, 1.0f, 1.55f, 420.0f, 2800.0f, 1.25f, 1.0f, 0.85f,
          2.25f, 0.025f, 0.33f, 135.0f, 1.8f, 420.0f, -2.4f, 2800.0f, 2.3f, 6000.0f, -1.5f },
    } };

    return specs;
}

//==============================================================================
namespace
{

enum class SectionType
{
    lowPass,
    highPass,
    bandPass,
    peak,
    lowShelf,
    highShelf
};

struct SectionDesign
{
    SectionType type;
    double frequency;
    double q;      // band-pass and peak only; the others are Butterworth or slope-1 shelves
    double gainDb; // peak and shelves only
    bool limitToHostRate;
};

constexpr double butterworthQ = 0.70710678118654752440;

// The voicing-independent network, in slot order.
constexpr std::array<SectionDesign, numFixedSlots> fixedSectionDesigns { {
    { SectionType::lowPass,   180.0,   butterworthQ, 0.0,   false },
    { SectionType::lowShelf,  150.0,   butterworthQ, -6.0,  false },
    { SectionType::highPass,  100.0,   butterworthQ, 0.0,   false },
    { SectionType::lowPass,   450.0,   butterworthQ, 0.0,   false },
    { SectionType::bandPass,  4800.0,  0.9,          0.0,   true },
    { SectionType::peak,      4800.0,  0.9,          5.0,   true },
    { SectionType::peak,      4800.0,  0.9,          -8.0,  true },
    { SectionType::bandPass,  2400.0,  0.9,          0.0,   true },
    { SectionType::bandPass,  5100.0,  1.05,         0.0,   true },
    { SectionType::highShelf, 6800.0,  butterworthQ, 10.5,  true },
    { SectionType::highShelf, 6800.0,  butterworthQ, -9.0,  true },
    { SectionType::bandPass,  3500.0,  0.7,          0.0,   true },
    { SectionType::highPass,  6500.0,  butterworthQ, 0.0,   true },
    { SectionType::lowPass,   15000.0, butterworthQ, 0.0,   true },
} };

// One voicing's network, in slot order, from its row of the voicing table.
std::array<SectionDesign, numVoicingSlots> voicingSectionDesigns (const ModeSpec& spec) noexcept
{
    return { {
        { SectionType::lowShelf,  spec.tightShelfHz, butterworthQ, spec.tightShelfDb, false },
        { SectionType::peak,      spec.tightPeakHz,  0.95,         spec.tightPeakDb,  false },
        { SectionType::peak,      spec.tightPeakHz,  0.9,          -5.0,              false },
        { SectionType::bandPass,  spec.bodyHz,       0.7,          0.0,               false },
        { SectionType::bandPass,  spec.biteHz,       0.8,          0.0,               true },
        { SectionType::highPass,  3300.0,            butterworthQ, 0.0,               true },
        { SectionType::lowPass,   10500.0,           butterworthQ, 0.0,               true },
        { SectionType::peak,      5200.0,            1.0,          -5.0,              true },
        { SectionType::peak,      spec.eq1Hz,        0.8,          spec.eq1Db,        false },
        { SectionType::peak,      spec.eq2Hz,        0.8,          spec.eq2Db,        false },
        { SectionType::peak,      spec.eq3Hz,        0.8,          spec.eq3Db,        true },
        { SectionType::highShelf, spec.highShelfHz,  butterworthQ, spec.highShelfDb,  true },
        { SectionType::highPass,  15.0,              butterworthQ, 0.0,               false },
    } };
}

struct DetectorTimes
{
    double attackMs;
    double releaseMs;
};

constexpr std::array<DetectorTimes, numDetectors> detectorTimes { {
    { 9.0, 105.0 }, // low
    { 2.5, 65.0 },  // presence
    { 8.0, 85.0 },  // fizz
    { 8.0, 85.0 },  // air
} };

constexpr DetectorTimes biteDetectorTimes { 8.0, 80.0 };

// Audio EQ Cookbook sections, normalised by a0.
Biquad designSection (const SectionDesign& design, double baseSampleRate, double oversampledRate) noexcept
{
    constexpr double twoPi = 2.0 * 3.14159265358979323846;

    auto frequency = design.frequency;

    if (design.limitToHostRate)
        frequency = std::min (frequency, 0.45 * baseSampleRate);

    frequency = std::max (std::min (frequency, 0.475 * oversampledRate), 5.0);

    const auto w = twoPi * frequency / oversampledRate;
    const auto s = std::sin (w);
    const auto c = std::cos (w);

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;

    switch (design.type)
    {
        case SectionType::lowPass:
        {
            const auto alpha = s / std::sqrt (2.0);
            a0 = 1.0 + alpha;
            b0 = (1.0 - c) / 2.0;
            b1 = 1.0 - c;
            b2 = (1.0 - c) / 2.0;
            a1 = -2.0 * c;
            a2 = 1.0 - alpha;
            break;
        }

        case SectionType::highPass:
        {
            const auto alpha = s / std::sqrt (2.0);
            a0 = 1.0 + alpha;
            b0 = (1.0 + c) / 2.0;
            b1 = -(1.0 + c);
            b2 = (1.0 + c) / 2.0;
            a1 = -2.0 * c;
            a2 = 1.0 - alpha;
            break;
        }

        case SectionType::bandPass:
        {
            const auto alpha = s / (2.0 * design.q);
            a0 = 1.0 + alpha;
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            a1 = -2.0 * c;
            a2 = 1.0 - alpha;
            break;
        }

        case SectionType::peak:
        {
            const auto alpha = s / (2.0 * design.q);
            const auto A = exp10Double (design.gainDb / 40.0);
            a0 = 1.0 + alpha / A;
            b0 = 1.0 + alpha * A;
            b1 = -2.0 * c;
            b2 = 1.0 - alpha * A;
            a1 = -2.0 * c;
            a2 = 1.0 - alpha / A;
            break;
        }

        case SectionType::lowShelf:
        {
            const auto A = exp10Double (design.gainDb / 40.0);
            const auto beta = std::sqrt (2.0 * A) * s;
            a0 = (A + 1.0) + (A - 1.0) * c + beta;
            b0 = A * ((A + 1.0) - (A - 1.0) * c + beta);
            b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
            b2 = A * ((A + 1.0) - (A - 1.0) * c - beta);
            a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
            a2 = (A + 1.0) + (A - 1.0) * c - beta;
            break;
        }

        case SectionType::highShelf:
        {
            const auto A = exp10Double (design.gainDb / 40.0);
            const auto beta = std::sqrt (2.0 * A) * s;
            a0 = (A + 1.0) - (A - 1.0) * c + beta;
            b0 = A * ((A + 1.0) + (A - 1.0) * c + beta);
            b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
            b2 = A * ((A + 1.0) + (A - 1.0) * c - beta);
            a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
            a2 = (A + 1.0) - (A - 1.0) * c - beta;
            break;
        }
    }

    Biquad section;
    section.b0 = b0 / a0;
    section.b1 = b1 / a0;
    section.b2 = b2 / a0;
    section.a1 = a1 / a0;
    section.a2 = a2 / a0;
    return section;
}

// The fraction of the remaining distance a detector covers per frame for a time constant.
float detectorCoefficient (double milliseconds, double oversampledRate) noexcept
{
    return static_cast<float> (-std::expm1 (-1.0 / (milliseconds * 0.001 * oversampledRate)));
}

void prepareDetector (EnvelopeFollower& detector, DetectorTimes times, double oversampledRate) noexcept
{
    detector.attack = detectorCoefficient (times.attackMs, oversampledRate);
    detector.release = detectorCoefficient (times.releaseMs, oversampledRate);
    detector.level = 0.0f;
}

template <size_t numSlots>
void installSection (std::array<std::array<Biquad, numSlots>, maxChannels>& filters, size_t slot,
                     const Biquad& designed) noexcept
{
    for (auto& channel : filters)
        channel[slot] = designed;
}

} // namespace

//==============================================================================
void ToneEngine::prepare (double baseSampleRate, double oversampledRate) noexcept
{
    for (size_t slot = 0; slot < fixedSectionDesigns.size(); ++slot)
        installSection (fixedFilters, slot, designSection (fixedSectionDesigns[slot], baseSampleRate, oversampledRate));

    for (size_t d = 0; d < detectors.size(); ++d)
        prepareDetector (detectors[d], detectorTimes[d], oversampledRate);

    for (size_t v = 0; v < voicings.size(); ++v)
    {
        auto& voicing = voicings[v];
        const auto& spec = modeSpecs()[v];

        prepareDetector (voicing.biteDetector, biteDetectorTimes, oversampledRate);

        voicing.saturatorBiasTanh = std::tanh (spec.saturatorBias);
        voicing.saturatorSlope = 1.0f - voicing.saturatorBiasTanh * voicing.saturatorBiasTanh;

        const auto designs = voicingSectionDesigns (spec);

        for (size_t slot = 0; slot < designs.size(); ++slot)
            installSection (voicing.filters, slot, designSection (designs[slot], baseSampleRate, oversampledRate));
    }
}

void ToneEngine::reset() noexcept
{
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
Controls Controls::fromToneValues (float tight, float body, float bite, float fizz, float air) noexcept
{
    Controls c;
    c.tightPositive = std::clamp (tight / 12.0f, 0.0f, 1.0f);
    c.tightNegative = std::clamp (-tight / 12.0f, 0.0f, 1.0f);
    c.bodyBand = (exp10Single (std::clamp (body, -12.0f, 12.0f) * 0.7f * 0.05f) - 1.0f) * 0.9f;
    c.biteBand = (exp10Single (std::clamp (bite, -12.0f, 12.0f) * 0.75f * 0.05f) - 1.0f) * 0.78f;
    c.bitePositive = std::clamp (bite / 12.0f, 0.0f, 1.0f);
    c.fizzPositive = std::clamp (fizz / 12.0f, 0.0f, 1.0f);
    c.fizzNegative = std::clamp (-fizz / 12.0f, 0.0f, 1.0f);
    c.airPositive = std::clamp (air / 12.0f, 0.0f, 1.0f);
    c.airNegative = std::clamp (-air / 12.0f, 0.0f, 1.0f);
    return c;
}

std::array<float, numVoicings> normaliseVoicingWeights (float clean, float rock, float modern) noexcept
{
    const float sum = ((0.0f + clean) + rock) + modern;
    const float scale = 1.0f / std::max (sum, 0.0001f);
    return { clean * scale, rock * scale, modern * scale };
}

float VoicingState::biteDrive() const noexcept
{
    return std::clamp (0.45f / std::max (biteDetector.level, 0.008f), 1.0f, 14.0f);
}

// The quieter a band, the harder its saturator is driven, within limits; the two dynamic dips
// open as the low and presence bands get loud.
FrameAmounts ToneEngine::frameAmounts() const noexcept
{
    const auto low = detectors[lowDetector].level;
    const auto presence = detectors[presenceDetector].level;
    const auto fizz = detectors[fizzDetector].level;
    const auto air = detectors[airDetector].level;

    FrameAmounts amounts;
    amounts.lowDrive = std::clamp (0.4f / std::max (low, 0.008f), 1.0f, 18.0f);
    amounts.fizzDrive = std::clamp (0.27f / std::max (fizz, 0.008f), 1.0f, 12.0f);
    amounts.airDrive = std::clamp (0.37f / std::max (air, 0.008f), 1.0f, 16.0f);
    amounts.lowDip = smoothstep (std::clamp ((low - 0.075f) / 0.26f, 0.0f, 1.0f));
    amounts.presenceDip = smoothstep (std::clamp ((presence - 0.018f) / 0.14f, 0.0f, 1.0f));
    return amounts;
}

void ToneEngine::processFrame (float* frame, int numChannels, const Controls& controls,
                               const std::array<float, numVoicings>& weights) noexcept
{
    // Only mono and stereo exist; anything else must not index past the per-channel state.
    if (numChannels < 1)
        return;

    const auto channels = static_cast<size_t> (std::min (numChannels, maxChannels));

    // The voicing outputs are summed into the frame.
    std::array<float, maxChannels> input {};

    for (size_t ch = 0; ch < channels; ++ch)
    {
        input[ch] = frame[ch];
        frame[ch] = 0.0f;
    }

    // Band detectors follow the louder channel.
    std::array<float, maxChannels> lowBand {}, presenceBand {}, fizzBand {}, airBand {};

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto& f = fixedFilters[ch];
        const auto x = input[ch];
        lowBand[ch] = f[lowBandLowPass].processSample (x);
        presenceBand[ch] = f[presenceBandPass].processSample (x);
        fizzBand[ch] = f[fizzBandPass].processSample (x);
        airBand[ch] = f[airBandPass].processSample (x);
    }

    detectors[lowDetector].process (largestMagnitude (lowBand, channels));
    detectors[presenceDetector].process (largestMagnitude (presenceBand, channels));
    detectors[fizzDetector].process (largestMagnitude (fizzBand, channels));
    detectors[airDetector].process (largestMagnitude (airBand, channels));

    const auto amounts = frameAmounts();

    // Signals shared by the three voicings. The fizz and air saturators keep only the nonlinear
    // part of their tanh stage plus a square term, and the thump generator only a square term,
    // so they add harmonics without adding another copy of their band.
    std::array<float, maxChannels> thump {}, fizzSaturation {}, airSaturation {}, shared {}, fizzCut {};

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto& f = fixedFilters[ch];
        const auto x = input[ch];
        const auto L = lowBand[ch];
        const auto Z = fizzBand[ch];
        const auto R = airBand[ch];

        {
            const auto u = std::tanh (1.2f * amounts.lowDrive * L);
            thump[ch] = f[thumpLowPass].processSample (f[thumpHighPass].processSample (u * u / amounts.lowDrive));
        }

        {
            const auto u = std::tanh (amounts.fizzDrive * Z);
            const auto y = (0.7f * (u * u) + (u - amounts.fizzDrive * Z)) / amounts.fizzDrive;
            fizzSaturation[ch] = f[fizzSaturationBandPass].processSample (y);
        }

        {
            const auto u = std::tanh (amounts.airDrive * R);
            const auto y = (0.5f * (u * u) + (u - amounts.airDrive * R)) / amounts.airDrive;
            airSaturation[ch] = f[airSaturationLowPass].processSample (f[airSaturationHighPass].processSample (y));
        }

        const auto fizzBoost = f[fizzBoostPeak].processSample (x);
        const auto tightCut = f[tightCutShelf].processSample (x);
        const auto fizzCutPeakOut = f[fizzCutPeak].processSample (x);
        const auto airBoost = f[airBoostShelf].processSample (x);
        const auto airCut = f[airCutShelf].processSample (x);

        shared[ch] = (0.35f * fizzSaturation[ch] + (fizzBoost - x)) * controls.fizzPositive
                              + (tightCut - x) * controls.tightNegative
                              + (fizzCutPeakOut - x) * controls.fizzNegative
                              + (airBoost - x) * controls.airPositive
                              + (airCut - x) * controls.airNegative;

        fizzCut[ch] = x + controls.fizzNegative * (fizzCutPeakOut - x);
    }

    // All three voicings always run, whatever their weights, so that a crossfade starts
    // from settled filters and detectors.
    for (size_t v = 0; v < voicings.size(); ++v)
    {
        auto& voicing = voicings[v];
        const auto& spec = modeSpecs()[v];

        std::array<float, maxChannels> bite {};

        for (size_t ch = 0; ch < channels; ++ch)
            bite[ch] = voicing.filters[ch][biteBandPass].processSample (input[ch]);

        voicing.biteDetector.process (largestMagnitude (bite, channels));
        const auto biteDrive = voicing.biteDrive();

        // The output saturator's nonlinear part is normalised to unit slope at 0.
        const auto k = spec.saturatorDrive + 0.25f * controls.bitePositive;
        const auto g = 1.0f / (voicing.saturatorSlope * k);
        const auto mixAmount = spec.saturatorMix + 0.06f * controls.bitePositive;

        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto& f = voicing.filters[ch];
            const auto x = input[ch];
            const auto B = bite[ch];

            const auto tightBoost = f[tightPeak].processSample (f[tightShelf].processSample (x));
            const auto tightened = x + controls.tightPositive * (tightBoost - x);
            const auto dip = (f[tightDipPeak].processSample (tightened) - tightened)
                             * spec.tightDipAmount * amounts.lowDip;

            const auto u = std::tanh (biteDrive * B);
            const auto biteSaturationInput = (0.45f * (u * u) + (u - biteDrive * B)) / biteDrive;
            const auto biteSaturation = f[biteLowPass].processSample (
                f[biteHighPass].processSample (biteSaturationInput));

            const auto fizzDip = f[fizzDipPeak].processSample (fizzCut[ch]) - fizzCut[ch];

            auto sum = tightened + shared[ch];
            sum = sum + controls.tightPositive * (spec.thumpAmount * thump[ch] + dip);
            sum = sum + controls.bodyBand * f[bodyBandPass].processSample (x);
            sum = sum + controls.biteBand * B;
            sum = sum + controls.bitePositive * spec.biteSaturation * biteSaturation;
            sum = sum + controls.fizzNegative * spec.fizzDipAmount * amounts.presenceDip * fizzDip;
            sum = sum + controls.airPositive * spec.airSaturation * airSaturation[ch];

            auto z = f[eq1Peak].processSample (sum);
            z = f[eq2Peak].processSample (z);
            z = f[eq3Peak].processSample (z);
            z = f[eqHighShelf].processSample (z);

            const auto distortion = (std::tanh (k * z + spec.saturatorBias) - voicing.saturatorBiasTanh) * g - z;
            const auto residual = f[saturatorDcBlocker].processSample (distortion);

            frame[ch] = frame[ch] + weights[v] * (z + residual * mixAmount);
        }
    }
}

} // namespace Kestrel
