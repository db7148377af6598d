// The kernel's output is meant to be reproducible bit for bit (it is checked against a
// straightforward kernel, and the two channels of a section share one register with arithmetic
// identical to the single-channel one), so no multiply and add may be fused into one rounding,
// whatever the compiler's default for the target.
#if defined(__clang__)
 #pragma clang fp contract(off)
#elif defined(__GNUC__)
 #pragma GCC optimize("fp-contract=off")
#endif

#include "ToneEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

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

float smoothstep (float x) noexcept
{
    return x * x * (3.0f - 2.0f * x);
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

    for (size_t d = 0; d < detectors.size(); ++d)
        prepareDetector (detectors[d], detectorTimes()[d], oversampledRate);

    for (size_t v = 0; v < voicings.size(); ++v)
    {
        auto& voicing = voicings[v];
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
    // Rounding is symmetric about 0, so -v / 12 is exactly -(v / 12): one division serves both
    // halves of a control, which matters while the smoothers move and this runs every frame.
    const auto tightAmount = tight / 12.0f;
    const auto fizzAmount = fizz / 12.0f;
    const auto airAmount = air / 12.0f;

    Controls c;
    c.tightPositive = std::clamp (tightAmount, 0.0f, 1.0f);
    c.tightNegative = std::clamp (-tightAmount, 0.0f, 1.0f);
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
    const float sum = ((0.0f + clean) + rock) + modern;
    const float scale = 1.0f / std::max (sum, 0.0001f);
    return { clean * scale, rock * scale, modern * scale };
}

namespace
{
// The quieter a band, the harder its saturator is driven, within limits; the two dynamic dips
// open as the low and presence bands get loud. Inlined so that the kernel's pass over a stretch
// can run them for several frames at once.
[[gnu::always_inline]] inline FrameAmounts
    amountsForLevels (float low, float presence, float fizz, float air) noexcept
{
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
} // namespace

float VoicingState::biteDrive() const noexcept { return biteDriveForLevel (biteDetector.level); }

FrameAmounts ToneEngine::frameAmounts() const noexcept
{
    return amountsForLevels (detectors[lowDetector].level,
                             detectors[presenceDetector].level,
                             detectors[fizzDetector].level,
                             detectors[airDetector].level);
}

//==============================================================================
// The kernel runs over a stretch of frames pass by pass rather than frame by frame: each pass
// takes a few sections over the whole stretch, so their updates, which each wait on the one
// before, overlap with those of the others, and the tanh stages run as whole arrays. Every
// section still sees exactly the samples, and every sum exactly the operands in the order, that
// the frame-by-frame description gives it. The passes follow the data: sections on the input;
// the detectors, which need both channels of a frame and set the drives of that frame; the
// drive-dependent and control-dependent signals; the voicings' equalisers, Clean's and Rock's side by
// side; their output saturators.
namespace
{

using Float2 = float __attribute__ ((vector_size (8)));
using Double2 = double __attribute__ ((vector_size (16)));

// Both channels of a signal side by side, one register for a section's two channel copies; each
// lane does exactly the single-channel arithmetic.
struct StereoLanes
{
    static constexpr int count = 2;
    using Signal = Float2;
    using Wide = Double2;

    static Signal load (const float* source) noexcept
    {
        Signal s;
        std::memcpy (&s, source, sizeof (s));
        return s;
    }

    static void store (float* destination, Signal s) noexcept { std::memcpy (destination, &s, sizeof (s)); }
    static Wide widen (Signal s) noexcept { return __builtin_convertvector (s, Wide); }
    static Signal narrow (Wide w) noexcept { return __builtin_convertvector (w, Signal); }

    static Wide gather (const Biquad& left, const Biquad& right, double Biquad::*member) noexcept
    {
        return Wide { left.*member, right.*member };
    }

    static void scatter (Biquad& left, Biquad& right, double Biquad::*member, Wide value) noexcept
    {
        left.*member = value[0];
        right.*member = value[1];
    }
};

struct MonoLanes
{
    static constexpr int count = 1;
    using Signal = float;
    using Wide = double;

    static Signal load (const float* source) noexcept { return *source; }
    static void store (float* destination, Signal s) noexcept { *destination = s; }
    static Wide widen (Signal s) noexcept { return s; }
    static Signal narrow (Wide w) noexcept { return static_cast<Signal> (w); }

    static Wide gather (const Biquad& left, const Biquad&, double Biquad::*member) noexcept { return left.*member; }
    static void scatter (Biquad& left, Biquad&, double Biquad::*member, Wide value) noexcept { left.*member = value; }
};

// One section's channel copies for the length of a pass: coefficients and state are held in
// registers and the state goes back when the pass ends.
template <typename Lanes>
class Section
{
public:
    using Signal = typename Lanes::Signal;
    using Wide = typename Lanes::Wide;

    template <size_t numSlots>
    Section (std::array<std::array<Biquad, numSlots>, maxChannels>& filters, size_t slot) noexcept
        : Section (filters[0][slot], filters[1][slot])
    {
    }

    // Any two sections side by side, one per lane; with one lane only the first.
    Section (Biquad& first, Biquad& second) noexcept
        : left (first),
          right (second),
          b0 (Lanes::gather (left, right, &Biquad::b0)),
          b1 (Lanes::gather (left, right, &Biquad::b1)),
          b2 (Lanes::gather (left, right, &Biquad::b2)),
          a1 (Lanes::gather (left, right, &Biquad::a1)),
          a2 (Lanes::gather (left, right, &Biquad::a2)),
          z1 (Lanes::gather (left, right, &Biquad::z1)),
          z2 (Lanes::gather (left, right, &Biquad::z2))
    {
    }

    ~Section()
    {
        Lanes::scatter (left, right, &Biquad::z1, z1);
        Lanes::scatter (left, right, &Biquad::z2, z2);
    }

    Section (const Section&) = delete;
    Section& operator= (const Section&) = delete;

    Signal operator() (Signal input) noexcept
    {
        const Wide x = Lanes::widen (input);
        const Wide y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return Lanes::narrow (y);
    }

private:
    Biquad& left;
    Biquad& right;
    const Wide b0, b1, b2, a1, a2;
    Wide z1, z2;
};

// Two independent sections of the network, each on its own input, for passes that run several.
// In stereo each is one section's two channel copies, one register apiece; in mono the one channel's
// copies of both share a register, which halves the arithmetic. Either way every lane does exactly the
// single-section arithmetic.
template <typename Lanes>
class SectionPair
{
public:
    using Signal = typename Lanes::Signal;

    template <size_t numFirstSlots, size_t numSecondSlots>
    SectionPair (std::array<std::array<Biquad, numFirstSlots>, maxChannels>& firstFilters,
                 size_t firstSlot,
                 std::array<std::array<Biquad, numSecondSlots>, maxChannels>& secondFilters,
                 size_t secondSlot) noexcept
        : first (firstFilters, firstSlot), second (secondFilters, secondSlot)
    {
    }

    std::pair<Signal, Signal> operator() (Signal firstInput, Signal secondInput) noexcept
    {
        return { first (firstInput), second (secondInput) };
    }

private:
    Section<Lanes> first, second;
};

template <>
class SectionPair<MonoLanes>
{
public:
    template <size_t numFirstSlots, size_t numSecondSlots>
    SectionPair (std::array<std::array<Biquad, numFirstSlots>, maxChannels>& firstFilters,
                 size_t firstSlot,
                 std::array<std::array<Biquad, numSecondSlots>, maxChannels>& secondFilters,
                 size_t secondSlot) noexcept
        : both (firstFilters[0][firstSlot], secondFilters[0][secondSlot])
    {
    }

    std::pair<float, float> operator() (float firstInput, float secondInput) noexcept
    {
        const auto outputs = both (Float2 { firstInput, secondInput });
        return { outputs[0], outputs[1] };
    }

private:
    Section<StereoLanes> both;
};

float largestMagnitude (const float* values, int numChannels) noexcept
{
    float largest = 0.0f;

    for (int ch = 0; ch < numChannels; ++ch)
        largest = std::max (largest, std::abs (values[ch]));

    return largest;
}

} // namespace

template <typename Lanes>
void ToneEngine::processStretch (float* left, float* right, int numFrames, const Controls* controls,
                                 const std::array<float, numVoicings>* weights) noexcept
{
    using Signal = typename Lanes::Signal;
    constexpr int C = Lanes::count;
    auto& w = workspace;
    const auto n = numFrames;

    const auto at = [] (float* signal, int k) { return Lanes::load (signal + C * k); };
    const auto put = [] (float* signal, int k, Signal value) { Lanes::store (signal + C * k, value); };

    for (int k = 0; k < n; ++k)
    {
        w.input[C * k] = left[k];

        if constexpr (C == 2)
            w.input[C * k + 1] = right[k];
    }

    // Sections on the input alone.
    {
        SectionPair<Lanes> lowAndPresence (fixedFilters, lowBandLowPass, fixedFilters, presenceBandPass),
            fizzAndAir (fixedFilters, fizzBandPass, fixedFilters, airBandPass);

        for (int k = 0; k < n; ++k)
        {
            const auto x = at (w.input, k);
            const auto [low, presence] = lowAndPresence (x, x);
            const auto [fizz, air] = fizzAndAir (x, x);
            put (w.lowBand, k, low);
            put (w.presenceBand, k, presence);
            put (w.fizzBand, k, fizz);
            put (w.airBand, k, air);
        }
    }

    {
        SectionPair<Lanes> tightCutAndFizzBoost (fixedFilters, tightCutShelf, fixedFilters, fizzBoostPeak),
            fizzCutAndAirBoost (fixedFilters, fizzCutPeak, fixedFilters, airBoostShelf);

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
    {
        auto& clean = voicings[0].filters;
        auto& rock = voicings[1].filters;
        auto& modern = voicings[2].filters;
        SectionPair<Lanes> biteAndBody[] { { clean, biteBandPass, clean, bodyBandPass },
                                           { rock, biteBandPass, rock, bodyBandPass },
                                           { modern, biteBandPass, modern, bodyBandPass } };

        for (int k = 0; k < n; ++k)
        {
            const auto x = at (w.input, k);

            for (size_t v = 0; v < numVoicings; ++v)
            {
                const auto [bite, body] = biteAndBody[v] (x, x);
                put (w.bite[v], k, bite);
                put (w.body[v], k, body);
            }
        }
    }

    // The Tight boost of each voicing is a chain of two sections, so Clean's and Rock's run side by side.
    {
        auto& clean = voicings[0].filters;
        auto& rock = voicings[1].filters;
        auto& modern = voicings[2].filters;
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

    // Detectors frame by frame: they follow the louder channel, and each frame's drives come from the
    // levels after its own update.
    const float* const detectorBands[] { w.lowBand, w.presenceBand, w.fizzBand, w.airBand };

    for (int k = 0; k < n; ++k)
    {
        for (int d = 0; d < numDetectors; ++d)
        {
            detectors[(size_t) d].process (largestMagnitude (detectorBands[d] + C * k, C));
            w.level[d][k] = detectors[(size_t) d].level;
        }

        for (size_t v = 0; v < numVoicings; ++v)
        {
            auto& detector = voicings[v].biteDetector;
            detector.process (largestMagnitude (w.bite[v] + C * k, C));
            w.biteLevel[v][k] = detector.level;
        }
    }

    // Drives, dips and the output saturators' amounts, in a pass of their own: apart from the
    // detectors' recurrence their divisions run for several frames at once.
    for (int k = 0; k < n; ++k)
    {
        const auto amounts = amountsForLevels (w.level[lowDetector][k],
                                               w.level[presenceDetector][k],
                                               w.level[fizzDetector][k],
                                               w.level[airDetector][k]);
        w.lowDrive[k] = amounts.lowDrive;
        w.fizzDrive[k] = amounts.fizzDrive;
        w.airDrive[k] = amounts.airDrive;
        w.lowDip[k] = amounts.lowDip;
        w.presenceDip[k] = amounts.presenceDip;

        const auto& c = controls[k];
        w.tightPositive[k] = c.tightPositive;
        w.tightNegative[k] = c.tightNegative;
        w.fizzPositive[k] = c.fizzPositive;
        w.airNegative[k] = c.airNegative;
        w.bodyBand[k] = c.bodyBand;
        w.biteBand[k] = c.biteBand;
        w.bitePositive[k] = c.bitePositive;
        w.fizzNegative[k] = c.fizzNegative;
        w.airPositive[k] = c.airPositive;

        for (size_t v = 0; v < numVoicings; ++v)
        {
            const auto& spec = modeSpecs()[v];
            const auto bitePositive = controls[k].bitePositive;
            w.biteDrive[v][k] = biteDriveForLevel (w.biteLevel[v][k]);
            w.saturatorDrive[v][k] = spec.saturatorDrive + 0.25f * bitePositive;
            w.saturatorGain[v][k] = 1.0f / (voicings[v].saturatorSlope * w.saturatorDrive[v][k]);
            w.saturatorMix[v][k] = spec.saturatorMix + 0.06f * bitePositive;
        }
    }

    for (int k = 0; k < n; ++k)
    {
        put (w.driven[0], k, 1.2f * w.lowDrive[k] * at (w.lowBand, k));
        put (w.driven[1], k, w.fizzDrive[k] * at (w.fizzBand, k));
        put (w.driven[2], k, w.airDrive[k] * at (w.airBand, k));

        for (size_t v = 0; v < numVoicings; ++v)
            put (w.driven[3 + v], k, w.biteDrive[v][k] * at (w.bite[v], k));
    }

    for (auto* driven : w.driven)
        tanhStage (driven, C * n);

    // The inputs of the filters after the fizz, air and bite saturators and of the thump generator,
    // again with their divisions in a pass of their own. The saturators keep only the nonlinear part
    // of their tanh stage plus a square term, and the thump generator only a square term, so they
    // add harmonics without adding another copy of their band.
    for (int i = 0; i < C * n; ++i)
    {
        const int k = i / C;

        const auto low = w.driven[0][i];
        w.thumpInput[i] = low * low / w.lowDrive[k];

        const auto fizz = w.driven[1][i];
        const auto fizzDrive = w.fizzDrive[k];
        w.fizzSaturationInput[i] = (0.7f * (fizz * fizz) + (fizz - fizzDrive * w.fizzBand[i])) / fizzDrive;

        const auto air = w.driven[2][i];
        const auto airDrive = w.airDrive[k];
        w.airSaturationInput[i] = (0.5f * (air * air) + (air - airDrive * w.airBand[i])) / airDrive;

        for (size_t v = 0; v < numVoicings; ++v)
        {
            const auto bite = w.driven[3 + v][i];
            const auto biteDrive = w.biteDrive[v][k];
            w.biteSaturationInput[v][i] =
                (0.45f * (bite * bite) + (bite - biteDrive * w.bite[v][i])) / biteDrive;
        }
    }

    // The signals shared by the voicings. The Air cut works on the input alone but runs here, beside
    // the filter after the fizz saturator, so that in mono the two share a register.
    {
        SectionPair<Lanes> thumpAndAirHigh (fixedFilters, thumpHighPass, fixedFilters, airSaturationHighPass),
            thumpAndAirLow (fixedFilters, thumpLowPass, fixedFilters, airSaturationLowPass);
        SectionPair<Lanes> fizzSaturationAndAirCut (
            fixedFilters, fizzSaturationBandPass, fixedFilters, airCutShelf);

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
    for (int k = 0; k < n; ++k)
    {
        const auto x = at (w.input, k);
        const auto fizzCutPeakOut = at (w.fizzCutPeak, k);

        put (w.shared,
             k,
             (0.35f * at (w.fizzSaturation, k) + (at (w.fizzBoost, k) - x)) * w.fizzPositive[k]
                 + (at (w.tightCut, k) - x) * w.tightNegative[k] + (fizzCutPeakOut - x) * w.fizzNegative[k]
                 + (at (w.airBoost, k) - x) * w.airPositive[k] + (at (w.airCut, k) - x) * w.airNegative[k]);

        put (w.fizzCut, k, x + w.fizzNegative[k] * (fizzCutPeakOut - x));
    }

    // All three voicings always run, whatever their weights, so that a crossfade starts from
    // settled filters and detectors. Only the sections run frame by frame; the signal that enters
    // them and the sum of what leaves them are worked out in flat passes over the stretch, where they
    // run for several frames at once even in mono.
    for (size_t v = 0; v < numVoicings; ++v)
    {
        const auto& spec = modeSpecs()[v];
        auto& f = voicings[v].filters;

        for (int k = 0; k < n; ++k)
        {
            const auto x = at (w.input, k);
            put (w.tightened, k, x + w.tightPositive[k] * (at (w.tightBoost[v], k) - x));
        }

        {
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

        for (int k = 0; k < n; ++k)
        {
            const auto tightened = at (w.tightened, k);
            const auto dip = (at (w.tightDip, k) - tightened) * spec.tightDipAmount * w.lowDip[k];
            const auto fizzDip = at (w.fizzCutDipped, k) - at (w.fizzCut, k);

            auto sum = tightened + at (w.shared, k);
            sum = sum + w.tightPositive[k] * (spec.thumpAmount * at (w.thump, k) + dip);
            sum = sum + w.bodyBand[k] * at (w.body[v], k);
            sum = sum + w.biteBand[k] * at (w.bite[v], k);
            sum = sum + w.bitePositive[k] * spec.biteSaturation * at (w.biteSaturation, k);
            sum = sum + w.fizzNegative[k] * spec.fizzDipAmount * w.presenceDip[k] * fizzDip;
            sum = sum + w.airPositive[k] * spec.airSaturation * at (w.airSaturation, k);
            put (w.sum[v], k, sum);
        }
    }

    // Each voicing's equaliser is a chain, so Clean's and Rock's run side by side.
    const auto saturatorInput = [&] (size_t v, int k, Signal z)
    { return w.saturatorDrive[v][k] * z + modeSpecs()[v].saturatorBias; };

    {
        auto& clean = voicings[0].filters;
        auto& rock = voicings[1].filters;
        SectionPair<Lanes> eq1 (clean, eq1Peak, rock, eq1Peak), eq2 (clean, eq2Peak, rock, eq2Peak),
            eq3 (clean, eq3Peak, rock, eq3Peak), shelf (clean, eqHighShelf, rock, eqHighShelf);

        auto& modern = voicings[2].filters;
        Section<Lanes> modernEq1 (modern, eq1Peak), modernEq2 (modern, eq2Peak), modernEq3 (modern, eq3Peak),
            modernShelf (modern, eqHighShelf);

        for (int k = 0; k < n; ++k)
        {
            const auto [cleanEq1, rockEq1] = eq1 (at (w.sum[0], k), at (w.sum[1], k));
            const auto [cleanEq2, rockEq2] = eq2 (cleanEq1, rockEq1);
            const auto [cleanEq3, rockEq3] = eq3 (cleanEq2, rockEq2);
            const auto [cleanZ, rockZ] = shelf (cleanEq3, rockEq3);
            const auto modernZ = modernShelf (modernEq3 (modernEq2 (modernEq1 (at (w.sum[2], k)))));

            const Signal z[] { cleanZ, rockZ, modernZ };

            for (size_t v = 0; v < numVoicings; ++v)
            {
                put (w.equalised[v], k, z[v]);
                put (w.saturated[v], k, saturatorInput (v, k, z[v]));
            }
        }
    }

    for (auto* saturated : w.saturated)
        tanhStage (saturated, C * n);

    // The output saturator's nonlinear part is normalised to unit slope at 0; the voicings are
    // summed Clean, Rock, Modern. The tanh of the bias it subtracts comes from the same tanh as the
    // stage itself (the stored one is the platform's), so that silence still gives exactly 0.
    std::array<float, numVoicings> biasTanh {};

    for (size_t v = 0; v < numVoicings; ++v)
        biasTanh[v] = modeSpecs()[v].saturatorBias;

    tanhStage (biasTanh.data(), numVoicings);

    SectionPair<Lanes> cleanAndRockDcBlockers (
        voicings[0].filters, saturatorDcBlocker, voicings[1].filters, saturatorDcBlocker);
    Section<Lanes> modernDcBlocker (voicings[2].filters, saturatorDcBlocker);

    for (int k = 0; k < n; ++k)
    {
        Signal distortion[numVoicings];

        for (size_t v = 0; v < numVoicings; ++v)
            distortion[v] =
                (at (w.saturated[v], k) - biasTanh[v]) * w.saturatorGain[v][k] - at (w.equalised[v], k);

        const auto [cleanResidual, rockResidual] = cleanAndRockDcBlockers (distortion[0], distortion[1]);
        const Signal residual[] { cleanResidual, rockResidual, modernDcBlocker (distortion[2]) };
        Signal out = Signal {} + 0.0f;

        for (size_t v = 0; v < numVoicings; ++v)
            out = out + weights[k][v] * (at (w.equalised[v], k) + residual[v] * w.saturatorMix[v][k]);

        put (w.output, k, out);
    }

    for (int k = 0; k < n; ++k)
    {
        left[k] = w.output[C * k];

        if constexpr (C == 2)
            right[k] = w.output[C * k + 1];
    }
}

void ToneEngine::processBlock (float* left, float* right, int numChannels, int numFrames, const Controls* controls,
                               const std::array<float, numVoicings>* weights) noexcept
{
    // Only mono and stereo exist; anything else must not index past the per-channel state.
    if (numChannels < 1 || numFrames < 1)
        return;

    const bool stereo = numChannels >= 2 && right != nullptr;

    for (int start = 0; start < numFrames; start += Workspace::maxFrames)
    {
        const auto length = std::min (numFrames - start, Workspace::maxFrames);

        if (stereo)
            processStretch<StereoLanes> (left + start, right + start, length, controls + start, weights + start);
        else
            processStretch<MonoLanes> (left + start, nullptr, length, controls + start, weights + start);
    }
}

void ToneEngine::processFrame (float* frame, int numChannels, const Controls& controls,
                               const std::array<float, numVoicings>& weights) noexcept
{
    processBlock (frame, frame + 1, numChannels, 1, &controls, &weights);
}

void processToneBlock (ToneEngine& engine, float* left, float* right, int numChannels, int numFrames,
                       const Controls* controls, const std::array<float, numVoicings>* weights) noexcept
{
    engine.processBlock (left, right, numChannels, numFrames, controls, weights);
}

} // namespace Kestrel
