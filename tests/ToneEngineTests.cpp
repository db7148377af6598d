// Some tests rebuild the kernel's sums exactly, so they must round the way the kernel does.
#if defined(__clang__)
 #pragma clang fp contract(off)
#elif defined(__GNUC__)
 #pragma GCC optimize("fp-contract=off")
#endif

#include "ToneEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace Kestrel;
using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;
// 1/sqrt(2) is the Q of a Butterworth second-order section. It is also the magnitude of such a
// low- or high-pass at its corner, which is -3.0103 dB.
constexpr double butterworthQ = 0.70710678118654752440;

//==============================================================================
// What every section has to be, written down independently of the engine's own tables.

enum class Shape
{
    lowPass,
    highPass,
    bandPass,
    peak,
    lowShelf,
    highShelf
};

// What one biquad is meant to be: its shape, corner, Q and gain in dB. The gain is 0 for the
// shapes that have none. limited marks sections whose corner designFrequency also caps by the host
// rate.
struct SectionTarget
{
    std::string name;
    Shape shape;
    double frequency;
    double q;
    double gainDb;
    bool limited;
};

// Clean, Rock, Modern, field by field in the table's order.
const std::array<ModeSpec, numVoicings> expectedModeSpecs { {
    { 110.0f, 7.0f, 50.0f, -3.0f, 0.4f, 0.95f, 280.0f, 1800.0f, 0.48f, 0.45f, 1.15f,
      1.15f, 0.19f, 0.19f, 115.0f, 0.6f, 280.0f, 1.5f, 1900.0f, -0.7f, 7000.0f, 1.6f },
    { 125.0f, 8.0f, 55.0f, -4.0f, 0.7f, 1.35f, 340.0f, 2300.0f, 0.95f, 0.75f, 0.95f,
      1.85f, 0.1f, 0.36f, 125.0f, 1.0f, 340.0f, 2.0f, 2300.0f, 1.4f, 6500.0f, -0.8f },
    { 140.0f, 8.5f, 60.0f, -5.0f, 1.0f, 1.55f, 420.0f, 2800.0f, 1.25f, 1.0f, 0.85f,
      2.25f, 0.025f, 0.33f, 135.0f, 1.8f, 420.0f, -2.4f, 2800.0f, 2.3f, 6000.0f, -1.5f },
} };

// Indexed by voicing, in the same order as expectedModeSpecs and the engine's voicings array. It
// is used only to label messages.
const char* const voicingNames[] = { "Clean", "Rock", "Modern" };

// Entry i must describe fixedFilters[ch][i], because every test indexes this list by the engine's
// fixed slot numbers. It is built once, as a function-local static, and handed out by reference.
const std::vector<SectionTarget>& fixedTargets()
{
    static const std::vector<SectionTarget> targets {
        { "F0 low band", Shape::lowPass, 180.0, butterworthQ, 0.0, false },
        { "F1 tight cut", Shape::lowShelf, 150.0, butterworthQ, -6.0, false },
        { "F2 thump high-pass", Shape::highPass, 100.0, butterworthQ, 0.0, false },
        { "F3 thump low-pass", Shape::lowPass, 450.0, butterworthQ, 0.0, false },
        { "F4 presence band", Shape::bandPass, 4800.0, 0.9, 0.0, true },
        { "F5 fizz boost", Shape::peak, 4800.0, 0.9, 5.0, true },
        { "F6 fizz cut", Shape::peak, 4800.0, 0.9, -8.0, true },
        { "F7 fizz band", Shape::bandPass, 2400.0, 0.9, 0.0, true },
        { "F8 fizz saturation band", Shape::bandPass, 5100.0, 1.05, 0.0, true },
        { "F9 air boost", Shape::highShelf, 6800.0, butterworthQ, 10.5, true },
        { "F10 air cut", Shape::highShelf, 6800.0, butterworthQ, -9.0, true },
        { "F11 air band", Shape::bandPass, 3500.0, 0.7, 0.0, true },
        { "F12 air saturation high-pass", Shape::highPass, 6500.0, butterworthQ, 0.0, true },
        { "F13 air saturation low-pass", Shape::lowPass, 15000.0, butterworthQ, 0.0, true },
    };
    return targets;
}

// Targets for one voicing's slots, in slot order. Frequencies and gains come from the voicing row,
// while V2, V5, V6, V7 and V12 are the same in every voicing. V1 and V2 share tightPeakHz but
// differ in Q and gain. A fresh vector is returned on each call.
std::vector<SectionTarget> voicingTargets (const ModeSpec& s)
{
    return {
        { "V0 tight shelf", Shape::lowShelf, s.tightShelfHz, butterworthQ, s.tightShelfDb, false },
        { "V1 tight peak", Shape::peak, s.tightPeakHz, 0.95, s.tightPeakDb, false },
        { "V2 tight dip", Shape::peak, s.tightPeakHz, 0.9, -5.0, false },
        { "V3 body band", Shape::bandPass, s.bodyHz, 0.7, 0.0, false },
        { "V4 bite band", Shape::bandPass, s.biteHz, 0.8, 0.0, true },
        { "V5 bite high-pass", Shape::highPass, 3300.0, butterworthQ, 0.0, true },
        { "V6 bite low-pass", Shape::lowPass, 10500.0, butterworthQ, 0.0, true },
        { "V7 fizz dip", Shape::peak, 5200.0, 1.0, -5.0, true },
        { "V8 eq 1", Shape::peak, s.eq1Hz, 0.8, s.eq1Db, false },
        { "V9 eq 2", Shape::peak, s.eq2Hz, 0.8, s.eq2Db, false },
        { "V10 eq 3", Shape::peak, s.eq3Hz, 0.8, s.eq3Db, true },
        { "V11 high shelf", Shape::highShelf, s.highShelfHz, butterworthQ, s.highShelfDb, true },
        { "V12 dc blocker", Shape::highPass, 15.0, butterworthQ, 0.0, false },
    };
}

// The corner a section is actually designed at. Example: F13 at a 22050 Hz host rate is limited to
// min(15000, 0.45 x 22050) = 9922.5, then clamped to [5, 0.475 x 44100 = 20947.5]. That leaves
// 9922.5, the figure UpperCornersStayBelowTheHostRateLimit expects.
double designFrequency (const SectionTarget& target, double baseRate, double oversampledRate)
{
    auto f = target.frequency;

    // Only limited targets are capped by the host rate. The others keep their nominal corner until
    // the final clamp.
    if (target.limited)
        f = std::min (f, 0.45 * baseRate);

    // The 5 Hz floor and the ceiling of 0.475 of the oversampled rate hold for every section. At a
    // 400 Hz host rate the ceiling is 0.475 x 800 = 380, so even the unlimited F3 at 450 Hz is
    // pulled down to 380.
    return std::clamp (f, 5.0, 0.475 * oversampledRate);
}

// The analog prototype behind each section. The bilinear transform with the corner prewarped
// maps the digital frequency f to tan(pi f / fs) / tan(pi f0 / fs) on the prototype's axis, so
// this is the exact response the digital section must have, found without its coefficients.
Complex prototypeResponse (Shape shape, double f0, double q, double gainDb, double f, double sampleRate)
{
    // The prewarped frequency axis, scaled so that the corner f0 lands exactly at s = j. DC maps
    // to 0, and f approaching half the sample rate runs off towards infinity.
    const Complex s (0.0, std::tan (pi * f / sampleRate) / std::tan (pi * f0 / sampleRate));
    // A is the amplitude for half the gain in dB, 10^(dB/40). Example: +6 dB gives A of about
    // 1.41, and a peak then reaches A^2, the full 6 dB, at its centre.
    const double A = std::pow (10.0, gainDb / 40.0);
    // Built from the Butterworth Q, so the shelves ignore target.q. Every shelf target in both
    // tables uses butterworthQ.
    const double shelfTerm = std::sqrt (A) / butterworthQ;

    switch (shape)
    {
        // At s = j the low- and high-pass forms have magnitude q, which is -3.0103 dB for
        // butterworthQ. The band-pass is exactly 1 there.
        case Shape::lowPass:   return 1.0 / (s * s + s / q + 1.0);
        case Shape::highPass:  return s * s / (s * s + s / q + 1.0);
        case Shape::bandPass:  return (s / q) / (s * s + s / q + 1.0);
        // Numerator and denominator differ only in the s term, A/q against 1/(Aq). So at s = j the
        // ratio is A^2, the full gain, and it tends to 1 far from the centre.
        case Shape::peak:      return (s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0);
        // This is A^2 at DC and tends to 1 at high frequencies. At s = j the numerator (A - 1) +
        // jt and the denominator (1 - A) + jt have equal magnitude, so the shelf passes A, half
        // its gain in dB.
        case Shape::lowShelf:  return A * (s * s + shelfTerm * s + A) / (A * s * s + shelfTerm * s + 1.0);
        // The mirror of the low shelf: 1 at DC, A^2 at high frequencies, and again A at the
        // corner.
        case Shape::highShelf: return A * (A * s * s + shelfTerm * s + 1.0) / (s * s + shelfTerm * s + A);
    }

    // Reached only for a value outside the enumeration.
    return 0.0;
}

// The prototype at the corner the engine designs for this rate, evaluated on the oversampled
// rate's axis, which is where the sections run.
Complex prototypeResponse (const SectionTarget& target, double f, double baseRate, double oversampledRate)
{
    return prototypeResponse (target.shape, designFrequency (target, baseRate, oversampledRate),
                              target.q, target.gainDb, f, oversampledRate);
}

// Evaluates the section's transfer function on the unit circle, with a0 taken as 1 and a1, a2
// entering the denominator with a plus sign. SectionsProcessInTransposedDirectForm assumes the
// same sign convention.
Complex sectionResponse (const Biquad& section, double f, double sampleRate)
{
    const auto zInv = std::polar (1.0, -2.0 * pi * f / sampleRate);
    return (section.b0 + section.b1 * zInv + section.b2 * zInv * zInv)
           / (1.0 + section.a1 * zInv + section.a2 * zInv * zInv);
}

double toDb (double magnitude)
{
    return 20.0 * std::log10 (magnitude);
}

//==============================================================================
ToneEngine preparedEngine (double baseRate = 48000.0)
{
    // The oversampled rate is always twice the host rate here. Every test that computes its own
    // oversampledRate relies on that pairing.
    ToneEngine engine;
    engine.prepare (baseRate, 2.0 * baseRate);
    return engine;
}

// Deterministic noise in [-amplitude, amplitude).
struct Noise
{
    // The fixed seed makes every Noise instance produce the same sequence, so paired engines get
    // identical input. A xorshift state of zero would never leave zero.
    uint32_t state = 0x12345678u;

    float next (float amplitude)
    {
        // The three shift-and-xor steps of xorshift32, with shifts 13, 17 and 5.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits, 0 to 2^24 - 1, divided by 2^23 fall in [0, 2). Subtracting 1 gives [-1,
        // 1), and scaling then gives the documented range.
        return amplitude * (static_cast<float> (state >> 8) / 8388608.0f - 1.0f);
    }
};

// One-hot voicing weights, in Clean, Rock, Modern order.
const std::array<float, numVoicings> cleanOnly { 1.0f, 0.0f, 0.0f };
const std::array<float, numVoicings> rockOnly { 0.0f, 1.0f, 0.0f };
const std::array<float, numVoicings> modernOnly { 0.0f, 0.0f, 1.0f };

// The same five tone values as the "defaults" rows elsewhere, in the order Tight, Body, Bite,
// Fizz, Air.
Controls defaultControls()
{
    return Controls::fromToneValues (3.0f, 2.5f, 4.0f, 4.5f, 1.5f);
}

// Exact equality: both designs must come out of the same arithmetic, not merely agree within
// rounding.
void expectSameCoefficients (const Biquad& a, const Biquad& b, const std::string& where)
{
    EXPECT_EQ (a.b0, b.b0) << where;
    EXPECT_EQ (a.b1, b.b1) << where;
    EXPECT_EQ (a.b2, b.b2) << where;
    EXPECT_EQ (a.a1, b.a1) << where;
    EXPECT_EQ (a.a2, b.a2) << where;
}

// z1 and z2 are a section's two state values. Both at zero means the section holds nothing of
// earlier input.
void expectClearState (const Biquad& section, const std::string& where)
{
    EXPECT_EQ (section.z1, 0.0) << where;
    EXPECT_EQ (section.z2, 0.0) << where;
}

// Visits both channels' copies of every section with a readable name.
void forEachSection (const ToneEngine& engine, const std::function<void (const Biquad&, const Biquad&, const std::string&)>& visit)
{
    // Fixed slots come first, named from fixedTargets. Then come each voicing's slots, prefixed
    // with the voicing name. Channel 0's copy is passed first and channel 1's second.
    for (size_t slot = 0; slot < numFixedSlots; ++slot)
        visit (engine.fixedFilters[0][slot], engine.fixedFilters[1][slot], fixedTargets()[slot].name);

    for (size_t v = 0; v < numVoicings; ++v)
    {
        // Rebuilt for each voicing only so the slots can be named.
        const auto targets = voicingTargets (expectedModeSpecs[v]);

        for (size_t slot = 0; slot < numVoicingSlots; ++slot)
            visit (engine.voicings[v].filters[0][slot], engine.voicings[v].filters[1][slot],
                   std::string (voicingNames[v]) + " " + targets[slot].name);
    }
}

//==============================================================================
TEST (VoicingTable, HoldsTheThreeVoicingsInModeOrder)
{
    // The memcpy comparison below needs ModeSpec to be exactly 22 floats with no padding. Adding
    // or removing a field stops compilation here.
    static_assert (sizeof (ModeSpec) == 22 * sizeof (float), "a voicing row is 22 floats");

    for (size_t v = 0; v < numVoicings; ++v)
    {
        std::array<float, 22> actual {}, expected {};
        // Copying both rows into float arrays compares them in declaration order. A swapped pair
        // of fields therefore fails with its index, and EXPECT_EQ demands exact floats.
        std::memcpy (actual.data(), &modeSpecs()[v], sizeof (ModeSpec));
        std::memcpy (expected.data(), &expectedModeSpecs[v], sizeof (ModeSpec));

        for (size_t field = 0; field < actual.size(); ++field)
            EXPECT_EQ (actual[field], expected[field]) << voicingNames[v] << " field " << field;
    }
}

//==============================================================================
TEST (FilterDesign, MatchesPublishedFiguresAt48k)
{
    // Spot checks of a few coefficients at 48 kHz, so at 96 kHz oversampled, against fixed
    // figures. Each tolerance is about half a unit in the last digit given.
    const auto engine = preparedEngine (48000.0);

    const auto& f0 = engine.fixedFilters[0][lowBandLowPass];
    // b0 of the 180 Hz low-pass is very small, so its tolerance is far tighter than the others.
    EXPECT_NEAR (f0.b0, 3.441078e-05, 5e-12);
    EXPECT_NEAR (f0.a1, -1.983340, 5e-7);
    EXPECT_NEAR (f0.a2, 0.9834772, 5e-8);

    const auto& f4 = engine.fixedFilters[0][presenceBandPass];
    EXPECT_NEAR (f4.b0, 0.1465218, 5e-8);
    EXPECT_NEAR (f4.a1, -1.623412, 5e-7);
    EXPECT_NEAR (f4.a2, 0.7069564, 5e-8);

    // Voicing 0 is Clean, so this peak is designed from the Clean row's tightPeakHz and
    // tightPeakDb.
    const auto& cleanTightPeak = engine.voicings[0].filters[0][tightPeak];
    EXPECT_NEAR (cleanTightPeak.b0, 1.003129, 5e-7);
    EXPECT_NEAR (cleanTightPeak.b1, -1.994896, 5e-7);
    EXPECT_NEAR (cleanTightPeak.b2, 0.9918188, 5e-8);
    EXPECT_NEAR (cleanTightPeak.a2, 0.9949479, 5e-8);
}

TEST (FilterDesign, EverySectionHasItsTextbookValueAtItsCorner)
{
    for (const double baseRate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto oversampledRate = 2.0 * baseRate;
        const auto engine = preparedEngine (baseRate);

        auto check = [&] (const Biquad& section, const SectionTarget& target, const std::string& where)
        {
            // Evaluated at the corner actually designed, after any capping, not at the nominal
            // frequency.
            const auto f0 = designFrequency (target, baseRate, oversampledRate);
            const auto db = toDb (std::abs (sectionResponse (section, f0, oversampledRate)));

            switch (target.shape)
            {
                case Shape::lowPass:
                // Every low- and high-pass target uses butterworthQ, so each has magnitude
                // 1/sqrt(2) at its corner.
                case Shape::highPass:  EXPECT_NEAR (db, -3.0103, 1e-4) << where; break;
                // A band-pass is exactly unity at its centre, which allows a very tight tolerance.
                case Shape::bandPass:  EXPECT_NEAR (db, 0.0, 1e-9) << where; break;
                // A peak reaches its full gain at its centre.
                case Shape::peak:      EXPECT_NEAR (db, target.gainDb, 1e-6) << where; break;
                case Shape::lowShelf:
                // A shelf passes half its gain in dB at the corner. For example, the -6 dB tight
                // cut reads -3 dB there.
                case Shape::highShelf: EXPECT_NEAR (db, 0.5 * target.gainDb, 1e-6) << where; break;
            }
        };

        for (size_t slot = 0; slot < numFixedSlots; ++slot)
            check (engine.fixedFilters[0][slot], fixedTargets()[slot], fixedTargets()[slot].name + " at " + std::to_string (baseRate));

        for (size_t v = 0; v < numVoicings; ++v)
        {
            const auto targets = voicingTargets (expectedModeSpecs[v]);

            for (size_t slot = 0; slot < numVoicingSlots; ++slot)
                check (engine.voicings[v].filters[0][slot], targets[slot],
                       std::string (voicingNames[v]) + " " + targets[slot].name + " at " + std::to_string (baseRate));
        }
    }
}

TEST (FilterDesign, EverySectionFollowsItsPrototypeAcrossTheBand)
{
    // Includes rates where the host-rate limit and the 0.475 x oversampled-rate ceiling bite.
    for (const double baseRate : { 400.0, 900.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto oversampledRate = 2.0 * baseRate;
        const auto engine = preparedEngine (baseRate);

        auto check = [&] (const Biquad& section, const SectionTarget& target, const std::string& where)
        {
            const auto f0 = designFrequency (target, baseRate, oversampledRate);

            // Probes from 3% to 20 times the corner, reaching into the passband and the stopband
            // of every shape.
            for (const double ratio : { 0.03, 0.3, 0.7, 1.0, 1.4, 3.0, 20.0 })
            {
                const auto f = ratio * f0;

                // Probes at or above 0.49 of the oversampled rate are skipped. There the
                // prototype's tan axis heads towards its pole at half the sample rate.
                if (f >= 0.49 * oversampledRate)
                    continue;

                // Compared as a ratio of magnitudes, so a stopband far below unity is held to the
                // same relative error as the passband.
                const auto expected = std::abs (prototypeResponse (target, f, baseRate, oversampledRate));
                const auto measured = std::abs (sectionResponse (section, f, oversampledRate));
                // Deep in a stopband the coefficients' own rounding shows at about 1e-7.
                EXPECT_NEAR (measured / expected, 1.0, 2e-6) << where << " at " << f << " Hz, rate " << baseRate;
            }
        };

        for (size_t slot = 0; slot < numFixedSlots; ++slot)
            check (engine.fixedFilters[0][slot], fixedTargets()[slot], fixedTargets()[slot].name);

        for (size_t v = 0; v < numVoicings; ++v)
        {
            const auto targets = voicingTargets (expectedModeSpecs[v]);

            for (size_t slot = 0; slot < numVoicingSlots; ++slot)
                check (engine.voicings[v].filters[0][slot], targets[slot], std::string (voicingNames[v]) + " " + targets[slot].name);
        }
    }
}

TEST (FilterDesign, UpperCornersStayBelowTheHostRateLimit)
{
    struct Case
    {
        double baseRate;
        std::function<const Biquad& (const ToneEngine&)> section;
        const char* name;
        double expectedCornerHz;
    };

    // At 22050 Hz the 15000 Hz and 10500 Hz corners are capped to 0.45 x 22050 = 9922.5, while
    // F12's 6500 Hz stays under that cap. At 44100 and 48000 Hz the caps are 19845 and 21600,
    // which leave the nominal corners.
    const std::vector<Case> cases {
        { 22050.0, [] (const ToneEngine& e) -> const Biquad& { return e.fixedFilters[0][airSaturationLowPass]; }, "F13", 9922.5 },
        { 22050.0, [] (const ToneEngine& e) -> const Biquad& { return e.voicings[0].filters[0][biteLowPass]; }, "Clean V6", 9922.5 },
        { 22050.0, [] (const ToneEngine& e) -> const Biquad& { return e.voicings[1].filters[0][biteLowPass]; }, "Rock V6", 9922.5 },
        { 22050.0, [] (const ToneEngine& e) -> const Biquad& { return e.voicings[2].filters[0][biteLowPass]; }, "Modern V6", 9922.5 },
        { 22050.0, [] (const ToneEngine& e) -> const Biquad& { return e.fixedFilters[0][airSaturationHighPass]; }, "F12", 6500.0 },
        { 44100.0, [] (const ToneEngine& e) -> const Biquad& { return e.fixedFilters[0][airSaturationLowPass]; }, "F13", 15000.0 },
        { 44100.0, [] (const ToneEngine& e) -> const Biquad& { return e.voicings[1].filters[0][biteLowPass]; }, "Rock V6", 10500.0 },
        { 48000.0, [] (const ToneEngine& e) -> const Biquad& { return e.fixedFilters[0][airSaturationLowPass]; }, "F13", 15000.0 },
    };

    for (const auto& c : cases)
    {
        const auto engine = preparedEngine (c.baseRate);
        const auto magnitude = std::abs (sectionResponse (c.section (engine), c.expectedCornerHz, 2.0 * c.baseRate));
        // A magnitude of 1/sqrt(2) at the given frequency pins the corner of a Butterworth low- or
        // high-pass. A section designed elsewhere would miss by far more than 1e-9.
        EXPECT_NEAR (magnitude, butterworthQ, 1e-9) << c.name << " at " << c.baseRate;
    }
}

TEST (FilterDesign, SectionsProcessInTransposedDirectForm)
{
    // The running section must realise exactly the transfer function its coefficients describe.
    const auto engine = preparedEngine (48000.0);

    // The sections are taken by value, so running them here leaves the engine untouched. The four
    // cover a peak, a low-pass, a shelf and a band-pass.
    for (auto section : { engine.fixedFilters[0][fizzCutPeak], engine.fixedFilters[0][lowBandLowPass],
                          engine.voicings[1].filters[0][tightShelf], engine.voicings[2].filters[0][biteBandPass] })
    {
        Noise noise;
        // State of a direct-form difference equation, kept apart from the section's own z1 and z2.
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

        for (int n = 0; n < 4000; ++n)
        {
            // x is the float that processSample receives. The reference arithmetic is done in
            // double.
            const auto x = noise.next (0.5f);
            // y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2], using the same signs
            // as sectionResponse.
            const double y = section.b0 * x + section.b1 * x1 + section.b2 * x2 - section.a1 * y1 - section.a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;

            const auto out = section.processSample (x);
            // A relative tolerance with a tiny absolute floor for outputs near zero. ASSERT stops
            // at the first mismatch, so only one sample is reported.
            ASSERT_NEAR (out, y, 1e-6 * std::abs (y) + 1e-12) << "sample " << n;
        }
    }
}

TEST (FilterDesign, SineThroughASectionComesOutAtItsResponse)
{
    const double baseRate = 48000.0, oversampledRate = 96000.0;
    const auto engine = preparedEngine (baseRate);

    for (const double f : { 1200.0, 4800.0, 9600.0 })
    {
        auto section = engine.fixedFilters[0][fizzBoostPeak];
        const auto expected = sectionResponse (section, f, oversampledRate);
        // settle lets the start-up transient fade. The 9600-frame window holds whole cycles of
        // each probe (120, 480 and 960), so the sums below have no leakage.
        const int settle = 4800, window = 9600;
        double sinSum = 0.0, cosSum = 0.0;

        for (int n = 0; n < settle + window; ++n)
        {
            const auto phase = 2.0 * pi * f * n / oversampledRate;
            const auto out = section.processSample (static_cast<float> (std::sin (phase)));

            if (n >= settle)
            {
                // For out = |H| sin(phase + arg H), twice the mean of out x sin is |H| cos(arg H)
                // = Re H, and twice the mean of out x cos is Im H.
                sinSum += out * std::sin (phase);
                cosSum += out * std::cos (phase);
            }
        }

        // The real part comes from the sine sum and the imaginary part from the cosine sum, as
        // derived above.
        const Complex measured (2.0 * sinSum / window, 2.0 * cosSum / window);
        EXPECT_NEAR (std::abs (measured - expected), 0.0, 1e-5) << f << " Hz";
    }
}

TEST (FilterDesign, ChannelsHaveEqualCoefficientsAndClearState)
{
    for (const double baseRate : { 22050.0, 44100.0, 96000.0 })
    {
        const auto engine = preparedEngine (baseRate);

        // At every rate, both channels' copies must be designed identically and must start with
        // empty state.
        forEachSection (engine, [] (const Biquad& left, const Biquad& right, const std::string& where)
        {
            expectSameCoefficients (left, right, where);
            expectClearState (left, where);
            expectClearState (right, where);
        });
    }
}

TEST (FilterDesign, PreparingAgainRedesignsForTheNewRate)
{
    auto engine = preparedEngine (44100.0);
    const auto fresh96k = preparedEngine (96000.0);

    Noise noise;
    // Runs the 44.1 kHz engine on noise so its filters and detectors hold state before it is
    // prepared again.
    for (int n = 0; n < 500; ++n)
    {
        float frame[2] { noise.next (1.0f), noise.next (1.0f) };
        engine.processFrame (frame, 2, defaultControls(), rockOnly);
    }

    // Prepares again at a new rate. The checks below compare against an engine only ever prepared
    // at 96 kHz.
    engine.prepare (96000.0, 192000.0);

    // Levels must be cleared as well, not only the coefficients redesigned.
    for (size_t v = 0; v < numVoicings; ++v)
        EXPECT_EQ (engine.voicings[v].biteDetector.level, 0.0f);

    for (size_t d = 0; d < numDetectors; ++d)
    {
        EXPECT_EQ (engine.detectors[d].level, 0.0f);
        EXPECT_EQ (engine.detectors[d].attack, fresh96k.detectors[d].attack);
    }

    for (size_t ch = 0; ch < maxChannels; ++ch)
    {
        for (size_t slot = 0; slot < numFixedSlots; ++slot)
        {
            expectSameCoefficients (engine.fixedFilters[ch][slot], fresh96k.fixedFilters[ch][slot], fixedTargets()[slot].name);
            expectClearState (engine.fixedFilters[ch][slot], fixedTargets()[slot].name);
        }

        for (size_t v = 0; v < numVoicings; ++v)
            for (size_t slot = 0; slot < numVoicingSlots; ++slot)
            {
                expectSameCoefficients (engine.voicings[v].filters[ch][slot], fresh96k.voicings[v].filters[ch][slot], "voicing section");
                expectClearState (engine.voicings[v].filters[ch][slot], "voicing section");
            }
    }
}

//==============================================================================
TEST (Detectors, CoefficientsMatchTheirTimeConstants)
{
    {
        // 8 ms at the 96 kHz oversampled rate is 768 frames, and 1 - e^(-1/768) is about
        // 0.0013012. Likewise 80 ms is 7680 frames, giving about 0.0001302.
        const auto engine = preparedEngine (48000.0);
        EXPECT_NEAR (engine.voicings[0].biteDetector.attack, 0.0013012, 5e-8);
        EXPECT_NEAR (engine.voicings[0].biteDetector.release, 0.0001302, 5e-8);
    }

    struct Times
    {
        const char* name;
        std::function<const EnvelopeFollower& (const ToneEngine&)> detector;
        double attackMs, releaseMs;
    };

    const std::vector<Times> times {
        { "low", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.detectors[lowDetector]; }, 9.0, 105.0 },
        { "presence", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.detectors[presenceDetector]; }, 2.5, 65.0 },
        { "fizz", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.detectors[fizzDetector]; }, 8.0, 85.0 },
        { "air", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.detectors[airDetector]; }, 8.0, 85.0 },
        { "Clean bite", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.voicings[0].biteDetector; }, 8.0, 80.0 },
        { "Rock bite", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.voicings[1].biteDetector; }, 8.0, 80.0 },
        { "Modern bite", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.voicings[2].biteDetector; }, 8.0, 80.0 },
    };

    for (const double baseRate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto engine = preparedEngine (baseRate);
        const auto oversampledRate = 2.0 * baseRate;

        for (const auto& t : times)
        {
            const auto& detector = t.detector (engine);
            // After one time constant a step has covered 1 - 1/e of the way.
            const auto framesPerAttack = t.attackMs * 0.001 * oversampledRate;
            const auto framesPerRelease = t.releaseMs * 0.001 * oversampledRate;
            // Stepping n times by a fraction a leaves (1 - a)^n of the gap. That must equal e^-1
            // when n is the attack or release time in frames.
            EXPECT_NEAR (std::pow (1.0 - detector.attack, framesPerAttack), std::exp (-1.0), 1e-5) << t.name;
            EXPECT_NEAR (std::pow (1.0 - detector.release, framesPerRelease), std::exp (-1.0), 1e-4) << t.name;
            // Prepare leaves every level at zero.
            EXPECT_EQ (detector.level, 0.0f) << t.name;
        }
    }
}

TEST (Detectors, RiseWithAttackAndFallWithRelease)
{
    EnvelopeFollower follower;
    follower.attack = 0.5f;
    follower.release = 0.25f;

    // A rising input moves the level by attack times the gap: 0 + 0.5 x 1 = 0.5, then 0.5 + 0.5 x
    // 0.5 = 0.75. These binary fractions are exact, so EXPECT_EQ holds.
    follower.process (1.0f);
    EXPECT_EQ (follower.level, 0.5f);
    follower.process (1.0f);
    EXPECT_EQ (follower.level, 0.75f);
    // A falling input uses release: 0.75 + 0.25 x (0 - 0.75) = 0.5625.
    follower.process (0.0f);
    EXPECT_EQ (follower.level, 0.5625f);
    // An input equal to the level leaves the level unchanged.
    follower.process (0.5625f);
    EXPECT_EQ (follower.level, 0.5625f);
}

TEST (Detectors, BandLevelsRiseQuicklyAndDecaySlowly)
{
    // A loud tone in the band for twice the attack time, then silence for as long: the level
    // must have risen most of the way and then lost only a little.
    struct Case
    {
        const char* name;
        std::function<const EnvelopeFollower& (const ToneEngine&)> detector;
        double toneHz;
        double attackMs;
    };

    // Each tone lies in its detector's band. The bite tones are each voicing's biteHz: 1800, 2300
    // and 2800 Hz.
    const std::vector<Case> cases {
        { "low", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.detectors[lowDetector]; }, 120.0, 9.0 },
        { "presence", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.detectors[presenceDetector]; }, 4800.0, 2.5 },
        { "fizz", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.detectors[fizzDetector]; }, 2400.0, 8.0 },
        { "air", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.detectors[airDetector]; }, 3500.0, 8.0 },
        { "Clean bite", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.voicings[0].biteDetector; }, 1800.0, 8.0 },
        { "Rock bite", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.voicings[1].biteDetector; }, 2300.0, 8.0 },
        { "Modern bite", [] (const ToneEngine& e) -> const EnvelopeFollower& { return e.voicings[2].biteDetector; }, 2800.0, 8.0 },
    };

    const double oversampledRate = 96000.0;

    for (const auto& c : cases)
    {
        auto engine = preparedEngine (48000.0);
        // Twice the attack time in frames. For example, 2 x 2.5 ms x 96000 = 480 frames for the
        // presence detector.
        const auto frames = static_cast<int> (2.0 * c.attackMs * 0.001 * oversampledRate);

        for (int n = 0; n < frames; ++n)
        {
            float frame[2] { static_cast<float> (std::sin (2.0 * pi * c.toneHz * n / oversampledRate)), 0.0f };
            // Only Rock is weighted, yet the Clean and Modern bite detectors are read too, so they
            // must run while unheard.
            engine.processFrame (frame, 1, Controls {}, rockOnly);
        }

        const auto risen = c.detector (engine).level;

        for (int n = 0; n < frames; ++n)
        {
            float frame[2] { 0.0f, 0.0f };
            engine.processFrame (frame, 1, Controls {}, rockOnly);
        }

        const auto decayed = c.detector (engine).level;

        // Two attack times carry a step about 86% of the way, 1 - e^-2. The same span at the much
        // longer release should leave more than three quarters of the level.
        EXPECT_GT (risen, 0.4f) << c.name;
        EXPECT_LT (decayed, risen) << c.name;
        EXPECT_GT (decayed, 0.75f * risen) << c.name;
    }
}

//==============================================================================
TEST (SaturatorConstants, MatchTheVoicingBias)
{
    struct Expected
    {
        double biasTanh, slope;
    };

    // The figures are tanh(bias) and 1 - tanh(bias)^2, the slope of tanh at the bias, for the row
    // biases 0.19, 0.1 and 0.025. Example: tanh(0.1) = 0.0996680, and 1 - 0.0996680^2 = 0.9900663.
    const Expected expected[] { { 0.1877462, 0.9647514 }, { 0.0996680, 0.9900663 }, { 0.0249948, 0.9993753 } };
    const auto engine = preparedEngine (48000.0);

    for (size_t v = 0; v < numVoicings; ++v)
    {
        EXPECT_NEAR (engine.voicings[v].saturatorBiasTanh, expected[v].biasTanh, 5e-8) << voicingNames[v];
        EXPECT_NEAR (engine.voicings[v].saturatorSlope, expected[v].slope, 5e-8) << voicingNames[v];
    }
}

TEST (ToneEngineBeforePrepare, PassesThroughWithUnitSlope)
{
    Biquad section;
    Noise noise;

    for (int n = 0; n < 100; ++n)
    {
        const auto x = noise.next (3.0f);
        // A default Biquad is the identity, so every input, even a large one, passes through bit
        // for bit.
        EXPECT_EQ (section.processSample (x), x);
    }

    const ToneEngine engine;

    forEachSection (engine, [] (const Biquad& left, const Biquad& right, const std::string& where)
    {
        for (const auto* copy : { &left, &right })
        {
            // Every section in both channels starts as b0 = 1 with the other coefficients zero.
            EXPECT_EQ (copy->b0, 1.0) << where;
            EXPECT_EQ (copy->b1, 0.0) << where;
            EXPECT_EQ (copy->b2, 0.0) << where;
            EXPECT_EQ (copy->a1, 0.0) << where;
            EXPECT_EQ (copy->a2, 0.0) << where;
            expectClearState (*copy, where);
        }
    });

    for (const auto& voicing : engine.voicings)
    {
        // Slope 1 and tanh(bias) 0 are the values for a zero bias.
        EXPECT_EQ (voicing.saturatorSlope, 1.0f);
        EXPECT_EQ (voicing.saturatorBiasTanh, 0.0f);
        EXPECT_EQ (voicing.biteDetector.level, 0.0f);
        EXPECT_EQ (voicing.biteDetector.attack, 0.0f);
        EXPECT_EQ (voicing.biteDetector.release, 0.0f);
    }

    for (const auto& detector : engine.detectors)
    {
        EXPECT_EQ (detector.level, 0.0f);
        // With attack and release both zero, a follower's level cannot move from zero.
        EXPECT_EQ (detector.attack, 0.0f);
        EXPECT_EQ (detector.release, 0.0f);
    }
}

//==============================================================================
void expectControls (const Controls& c, const std::array<float, 9>& expected, float tolerance, const std::string& where)
{
    // The order of these nine fields must match the expected arrays in the cases and the names
    // beside them.
    const std::array<float, 9> actual { c.tightPositive, c.tightNegative, c.bodyBand, c.biteBand, c.bitePositive,
                                        c.fizzPositive, c.fizzNegative, c.airPositive, c.airNegative };
    const char* names[] { "tightPositive", "tightNegative", "bodyBand", "biteBand", "bitePositive",
                          "fizzPositive", "fizzNegative", "airPositive", "airNegative" };

    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << where << ": " << names[i];
}

TEST (Controls, FromToneValues)
{
    struct Case
    {
        const char* name;
        std::array<float, 5> tone;
        std::array<float, 9> expected;
    };

    // The signed halves are the tone value over 12, clamped to [0, 1]. The defaults give Tight 3
    // -> 0.25, Bite 4 -> 1/3, Fizz 4.5 -> 0.375 and Air 1.5 -> 0.125. bodyBand and biteBand follow
    // another curve that goes past 1 and below 0. Values beyond 12 give the same results as 12.
    const Case cases[] {
        { "defaults", { 3.0f, 2.5f, 4.0f, 4.5f, 1.5f }, { 0.25f, 0.0f, 0.2008864f, 0.3217793f, 0.3333333f, 0.375f, 0.0f, 0.125f, 0.0f } },
        { "all at the top", { 12.0f, 12.0f, 12.0f, 12.0f, 12.0f }, { 1.0f, 0.0f, 1.467241f, 1.418339f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f } },
        { "all at the bottom", { -12.0f, -12.0f, -12.0f, -12.0f, -12.0f }, { 0.0f, 1.0f, -0.5578295f, -0.5032456f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f } },
        { "beyond the top", { 30.0f, 30.0f, 30.0f, 30.0f, 30.0f }, { 1.0f, 0.0f, 1.467241f, 1.418339f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f } },
        { "beyond the bottom", { -30.0f, -30.0f, -30.0f, -30.0f, -30.0f }, { 0.0f, 1.0f, -0.5578295f, -0.5032456f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f } },
        { "mixed signs", { -6.0f, 0.0f, -12.0f, -3.0f, 6.0f }, { 0.0f, 0.5f, 0.0f, -0.5032456f, 0.0f, 0.0f, 0.25f, 0.5f, 0.0f } },
    };

    for (const auto& c : cases)
        expectControls (Controls::fromToneValues (c.tone[0], c.tone[1], c.tone[2], c.tone[3], c.tone[4]), c.expected, 6e-7f, c.name);
}

TEST (Controls, AllZeroWhenEveryToneValueIsZero)
{
    // {} supplies nine zeros and the tolerance is 0, so every field must be exactly zero.
    expectControls (Controls::fromToneValues (0.0f, 0.0f, 0.0f, 0.0f, 0.0f), {}, 0.0f, "zero");
}

TEST (Controls, SignedHalvesAreExactlyTheFormulaForEveryToneValue)
{
    // The halves are clamp(v / 12, 0, 1) and clamp(-v / 12, 0, 1) to the bit, for floats of either sign
    // up to 13 (a stride through every binade), whatever shortcut computes them.
    int checked = 0;
    // limit is the bit pattern of 13.0f. Positive floats order like their bit patterns, so
    // stepping the bits by 997 from 0 samples every binade, subnormals included, up to 13.
    uint32_t limit;
    const float thirteen = 13.0f;
    std::memcpy (&limit, &thirteen, sizeof (limit));

    for (uint32_t bits = 0; bits <= limit; bits += 997)
    {
        // Each pattern is tried with the sign bit clear and set, which covers -0 and negative
        // subnormals.
        for (const uint32_t sign : { 0u, 0x80000000u })
        {
            const uint32_t signedBits = bits | sign;
            float v;
            std::memcpy (&v, &signedBits, sizeof (v));

            // For v = -0, std::clamp returns -0 itself for the positive half, since -0 < 0 is
            // false. So the expected positive half there is -0.
            const auto positive = std::clamp (v / 12.0f, 0.0f, 1.0f);
            const auto negative = std::clamp (-v / 12.0f, 0.0f, 1.0f);
            // The same v is passed as Tight, Bite, Fizz and Air. Body gets 0, since its band curve
            // is not one of these halves.
            const auto c = Controls::fromToneValues (v, 0.0f, v, v, v);

            // memcmp compares bits, so a zero of the wrong sign or a rounding difference fails.
            for (const auto* half : { &c.tightPositive, &c.bitePositive, &c.fizzPositive, &c.airPositive })
                ASSERT_EQ (std::memcmp (half, &positive, sizeof (float)), 0) << v;

            for (const auto* half : { &c.tightNegative, &c.fizzNegative, &c.airNegative })
                ASSERT_EQ (std::memcmp (half, &negative, sizeof (float)), 0) << v;
            ++checked;
        }
    }

    // The loop visits about 1.1 million bit patterns, each with both signs. The bound shows that
    // the loop ran through rather than stopping early.
    EXPECT_GT (checked, 1000000);
}

TEST (VoicingWeights, AreNormalisedBySumInOrder)
{
    struct Case
    {
        std::array<float, 3> smoothed;
        std::array<float, 3> expected;
        float tolerance;
    };

    // 2^-24 is half an ulp of 1.0f, so 1 + 2^-24 rounds to even, back to 1. 2^-24 + 2^-24 is a
    // full ulp, so adding the small weights first would give 1 + 2^-23.
    const float tiny = std::ldexp (1.0f, -24);

    // The floor row fits a floor of 1e-4: 0.00002 / 1e-4 = 0.2.
    const Case cases[] {
        { { 1.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f }, 0.0f },
        { { 0.0f, 1.0f, 0.0f }, { 0.0f, 1.0f, 0.0f }, 0.0f },
        { { 0.0f, 0.0f, 1.0f }, { 0.0f, 0.0f, 1.0f }, 0.0f },
        { { 0.25f, 0.25f, 0.5f }, { 0.25f, 0.25f, 0.5f }, 0.0f },
        { { 0.5f, 0.5f, 0.5f }, { 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f }, 1e-7f },
        { { 0.3f, 0.6f, 0.0f }, { 1.0f / 3.0f, 2.0f / 3.0f, 0.0f }, 1e-7f },
        // All zero stays silent instead of dividing by zero.
        { { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f }, 0.0f },
        // A sum below the floor is divided by the floor, not by itself.
        { { 0.00002f, 0.0f, 0.0f }, { 0.2f, 0.0f, 0.0f }, 1e-7f },
        // Summed left to right, 1 + 2^-24 + 2^-24 rounds to 1; any other order does not.
        { { 1.0f, tiny, tiny }, { 1.0f, tiny, tiny }, 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto weights = normaliseVoicingWeights (c.smoothed[0], c.smoothed[1], c.smoothed[2]);

        for (size_t v = 0; v < numVoicings; ++v)
            EXPECT_NEAR (weights[v], c.expected[v], c.tolerance)
                << "weights " << c.smoothed[0] << ", " << c.smoothed[1] << ", " << c.smoothed[2] << " voicing " << v;
    }
}

//==============================================================================
TEST (FrameAmounts, FollowTheDetectorLevels)
{
    struct Case
    {
        const char* name;
        std::array<float, numDetectors> levels; // low, presence, fizz, air
        FrameAmounts expected;
    };

    // Levels at or below 0.008 give the same amounts as silence: drives at their ceilings of 18,
    // 12 and 16 and dips at 0. The rows also fit lowDrive = 0.4 / low level, fizzDrive = 0.27 /
    // fizz level and airDrive = 0.37 / air level, each kept between 1 and its ceiling. Example:
    // 0.4 / 0.205 = 1.9512195.
    const Case cases[] {
        { "silent", { 0.0f, 0.0f, 0.0f, 0.0f }, { 18.0f, 12.0f, 16.0f, 0.0f, 0.0f } },
        { "at the quiet floor", { 0.008f, 0.008f, 0.008f, 0.008f }, { 18.0f, 12.0f, 16.0f, 0.0f, 0.0f } },
        { "moderate", { 0.1f, 0.088f, 0.09f, 0.1f }, { 4.0f, 3.0f, 3.7f, 0.0259587f, 0.5f } },
        { "dips half way", { 0.205f, 0.088f, 0.27f, 0.37f }, { 1.9512195f, 1.0f, 1.0f, 0.5f, 0.5f } },
        { "dips a quarter of the way", { 0.14f, 0.053f, 0.5f, 0.5f }, { 2.8571429f, 1.0f, 1.0f, 0.15625f, 0.15625f } },
        { "loud", { 1.0f, 1.0f, 1.0f, 1.0f }, { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f } },
        { "dips just full", { 0.335f, 0.158f, 0.3f, 0.3f }, { 1.1940298f, 1.0f, 1.2333333f, 1.0f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        // No prepare is needed, because frameAmounts reads only the detector levels set below.
        ToneEngine engine;

        for (size_t d = 0; d < numDetectors; ++d)
            engine.detectors[d].level = c.levels[d];

        const auto amounts = engine.frameAmounts();
        EXPECT_NEAR (amounts.lowDrive, c.expected.lowDrive, 2e-6f) << c.name;
        EXPECT_NEAR (amounts.fizzDrive, c.expected.fizzDrive, 2e-6f) << c.name;
        EXPECT_NEAR (amounts.airDrive, c.expected.airDrive, 2e-6f) << c.name;
        EXPECT_NEAR (amounts.lowDip, c.expected.lowDip, 2e-6f) << c.name;
        EXPECT_NEAR (amounts.presenceDip, c.expected.presenceDip, 2e-6f) << c.name;
    }
}

TEST (FrameAmounts, BiteDriveFollowsTheBiteLevel)
{
    struct Case
    {
        float level, expectedDrive;
    };

    // The rows fit 0.45 / level kept between 1 and 14. For example, 0.45 / 0.05 = 9, and 0.45 and
    // anything above it give 1.
    for (const auto& c : { Case { 0.0f, 14.0f }, Case { 0.008f, 14.0f }, Case { 0.05f, 9.0f }, Case { 0.45f, 1.0f }, Case { 2.0f, 1.0f } })
    {
        // A default-constructed VoicingState is enough, since only the bite detector's level is
        // read.
        VoicingState voicing;
        voicing.biteDetector.level = c.level;
        EXPECT_NEAR (voicing.biteDrive(), c.expectedDrive, 2e-6f) << "level " << c.level;
    }
}

TEST (FrameAmounts, QuietAndLoudBandsSetTheDrives)
{
    struct Case
    {
        const char* name;
        std::vector<double> tonesHz;
        float amplitude;
        std::function<void (const ToneEngine&, const FrameAmounts&)> check;
    };

    const std::vector<Case> cases {
        { "everything quiet", { 100.0, 1800.0, 2300.0, 2400.0, 2800.0, 3500.0, 4800.0 }, 1e-4f,
          [] (const ToneEngine& e, const FrameAmounts& a)
          {
              EXPECT_EQ (a.lowDrive, 18.0f);
              EXPECT_EQ (a.fizzDrive, 12.0f);
              EXPECT_EQ (a.airDrive, 16.0f);
              EXPECT_EQ (a.lowDip, 0.0f);
              EXPECT_EQ (a.presenceDip, 0.0f);

              // Every voicing's bite band is quiet too, so each bite drive sits at its ceiling of
              // 14.
              for (const auto& v : e.voicings)
                  EXPECT_EQ (v.biteDrive(), 14.0f);
          } },
        { "everything loud", { 100.0, 1800.0, 2300.0, 2400.0, 2800.0, 3500.0, 4800.0 }, 1.0f,
          [] (const ToneEngine& e, const FrameAmounts& a)
          {
              EXPECT_EQ (a.lowDrive, 1.0f);
              EXPECT_EQ (a.fizzDrive, 1.0f);
              EXPECT_EQ (a.airDrive, 1.0f);
              EXPECT_EQ (a.lowDip, 1.0f);
              EXPECT_EQ (a.presenceDip, 1.0f);

              for (const auto& v : e.voicings)
                  EXPECT_EQ (v.biteDrive(), 1.0f);
          } },
        { "loud lows only", { 100.0 }, 1.0f,
          [] (const ToneEngine& e, const FrameAmounts& a)
          {
              EXPECT_EQ (a.lowDrive, 1.0f);
              EXPECT_EQ (a.lowDip, 1.0f);
              EXPECT_GT (a.fizzDrive, 4.0f);
              EXPECT_GT (a.airDrive, 4.0f);
              // The 100 Hz tone barely reaches the presence band, so its dip stays almost zero.
              EXPECT_LT (a.presenceDip, 0.01f);

              for (const auto& v : e.voicings)
                  EXPECT_GT (v.biteDrive(), 4.0f);
          } },
        { "loud presence only", { 4800.0 }, 1.0f,
          [] (const ToneEngine&, const FrameAmounts& a)
          {
              EXPECT_EQ (a.presenceDip, 1.0f);
              // With only a presence tone, the low detector stays quiet, so its drive stays at the
              // ceiling and its dip at zero.
              EXPECT_EQ (a.lowDrive, 18.0f);
              EXPECT_EQ (a.lowDip, 0.0f);
          } },
        { "loud fizz band only", { 2400.0 }, 1.0f,
          [] (const ToneEngine&, const FrameAmounts& a)
          {
              EXPECT_EQ (a.fizzDrive, 1.0f);
              EXPECT_EQ (a.lowDrive, 18.0f);
          } },
    };

    const double oversampledRate = 96000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto engine = preparedEngine (48000.0);

        // 28800 frames is 0.3 s at 96 kHz, many times every attack time, so the levels have
        // settled.
        for (int n = 0; n < 28800; ++n)
        {
            double sum = 0.0;

            for (const auto hz : c.tonesHz)
                sum += std::sin (2.0 * pi * hz * n / oversampledRate);

            // The tones are summed in double and scaled as one float. Seven unit tones can peak
            // above 1.
            const auto x = c.amplitude * static_cast<float> (sum);
            float frame[2] { x, x };
            engine.processFrame (frame, 2, defaultControls(), rockOnly);
        }

        // The amounts are read once, from the levels the detectors reached by the end of the run.
        c.check (engine, engine.frameAmounts());
    }
}

//==============================================================================
struct ControlSetting
{
    const char* name;
    std::array<float, 5> tone;
};

const std::vector<ControlSetting>& controlSettings()
{
    // Five tone settings shared by the kernel tests: flat, the defaults, both extremes and an
    // alternating pattern.
    static const std::vector<ControlSetting> settings {
        { "zero", { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f } },
        { "defaults", { 3.0f, 2.5f, 4.0f, 4.5f, 1.5f } },
        { "all up", { 12.0f, 12.0f, 12.0f, 12.0f, 12.0f } },
        { "all down", { -12.0f, -12.0f, -12.0f, -12.0f, -12.0f } },
        { "alternating", { 12.0f, -12.0f, 12.0f, -12.0f, 12.0f } },
    };
    return settings;
}

Controls controlsFor (const ControlSetting& setting)
{
    return Controls::fromToneValues (setting.tone[0], setting.tone[1], setting.tone[2], setting.tone[3], setting.tone[4]);
}

TEST (ToneKernel, SilenceGivesExactlyZero)
{
    // normaliseVoicingWeights (0, 0, 0) gives all-zero weights, as AreNormalisedBySumInOrder
    // checks.
    const std::array<std::array<float, numVoicings>, 5> weightSets { cleanOnly, rockOnly, modernOnly,
                                                                     normaliseVoicingWeights (0.2f, 0.5f, 0.3f),
                                                                     normaliseVoicingWeights (0.0f, 0.0f, 0.0f) };

    for (const auto& setting : controlSettings())
        for (const auto& weights : weightSets)
            for (const int channels : { 1, 2 })
            {
                auto engine = preparedEngine (48000.0);
                const auto controls = controlsFor (setting);

                for (int n = 0; n < 2000; ++n)
                {
                    float frame[2] { 0.0f, 0.0f };
                    engine.processFrame (frame, channels, controls, weights);
                    // Exact zero: any saturator or path that leaves a constant behind at zero
                    // input fails here, in either channel.
                    ASSERT_EQ (frame[0], 0.0f) << setting.name << ", frame " << n;
                    ASSERT_EQ (frame[1], 0.0f) << setting.name << ", frame " << n;
                }
            }
}

TEST (ToneKernel, OneChannelLeavesTheSecondAlone)
{
    for (const auto& setting : controlSettings())
    {
        auto engine = preparedEngine (48000.0);
        auto reference = preparedEngine (48000.0);
        const auto controls = controlsFor (setting);
        const auto weights = normaliseVoicingWeights (0.2f, 0.5f, 0.3f);
        Noise noise;

        for (int n = 0; n < 3000; ++n)
        {
            const auto x = noise.next (0.8f);
            // The second slot holds a marker. Mono processing must neither overwrite it nor let it
            // reach channel 0, whose output must match an engine that saw 0 there.
            float frame[2] { x, 1.0e6f };
            float referenceFrame[2] { x, 0.0f };
            engine.processFrame (frame, 1, controls, weights);
            reference.processFrame (referenceFrame, 1, controls, weights);

            ASSERT_EQ (frame[1], 1.0e6f) << setting.name;
            ASSERT_EQ (frame[0], referenceFrame[0]) << setting.name;
        }

        forEachSection (engine, [&] (const Biquad& left, const Biquad& right, const std::string& where)
        {
            expectSameCoefficients (left, right, where);
            // Channel 1's sections keep zero state, so mono processing never ran them.
            expectClearState (right, std::string (setting.name) + " " + where);
        });
    }
}

TEST (ToneKernel, StereoChannelsShareOnlyTheDetectors)
{
    // Equal channels behave like mono on both sides; a silent right channel stays exactly
    // silent while the left one is processed as if it were alone.
    for (const auto& setting : controlSettings())
    {
        auto mono = preparedEngine (48000.0);
        auto equal = preparedEngine (48000.0);
        auto leftOnly = preparedEngine (48000.0);
        const auto controls = controlsFor (setting);
        // Rock gets no weight here.
        const auto weights = normaliseVoicingWeights (0.6f, 0.0f, 0.4f);
        Noise noise;

        for (int n = 0; n < 3000; ++n)
        {
            const auto x = noise.next (0.8f);
            float monoFrame[2] { x, 0.0f };
            float equalFrame[2] { x, x };
            float leftOnlyFrame[2] { x, 0.0f };
            mono.processFrame (monoFrame, 1, controls, weights);
            equal.processFrame (equalFrame, 2, controls, weights);
            leftOnly.processFrame (leftOnlyFrame, 2, controls, weights);

            ASSERT_EQ (equalFrame[0], monoFrame[0]) << setting.name << ", frame " << n;
            ASSERT_EQ (equalFrame[1], monoFrame[0]) << setting.name << ", frame " << n;
            // A silent right channel must leave the left exactly as in mono. So the shared
            // detectors take input that a silent second channel does not change.
            ASSERT_EQ (leftOnlyFrame[0], monoFrame[0]) << setting.name << ", frame " << n;
            ASSERT_EQ (leftOnlyFrame[1], 0.0f) << setting.name << ", frame " << n;
        }
    }
}

TEST (ToneKernel, LouderChannelDrivesTheDetectors)
{
    auto engine = preparedEngine (48000.0);
    auto swapped = preparedEngine (48000.0);
    const double oversampledRate = 96000.0;

    for (int n = 0; n < 9600; ++n)
    {
        const auto loud = static_cast<float> (std::sin (2.0 * pi * 100.0 * n / oversampledRate));
        // The other channel carries the same tone at a thousandth of the level.
        const auto quiet = 0.001f * loud;
        float frame[2] { quiet, loud };
        float swappedFrame[2] { loud, quiet };
        engine.processFrame (frame, 2, defaultControls(), rockOnly);
        swapped.processFrame (swappedFrame, 2, defaultControls(), rockOnly);
    }

    EXPECT_GT (engine.detectors[lowDetector].level, 0.4f);
    // Swapping the channels must leave the low level bit-identical, so the detectors follow the
    // louder channel whichever side it is on.
    EXPECT_EQ (engine.detectors[lowDetector].level, swapped.detectors[lowDetector].level);
}

TEST (ToneKernel, WeightsMixTheThreeVoicingOutputs)
{
    // Voicing outputs do not depend on the weights, so a crossfade is exactly the weighted sum
    // of the three single-voicing outputs, added Clean, Rock, Modern.
    for (const auto& setting : controlSettings())
    {
        const auto controls = controlsFor (setting);
        auto clean = preparedEngine (48000.0);
        auto rock = preparedEngine (48000.0);
        auto modern = preparedEngine (48000.0);
        auto mixed = preparedEngine (48000.0);
        const auto weights = normaliseVoicingWeights (0.2f, 0.5f, 0.3f);
        Noise noise;

        for (int n = 0; n < 3000; ++n)
        {
            const auto left = noise.next (0.9f);
            const auto right = noise.next (0.9f);
            float c[2] { left, right }, r[2] { left, right }, m[2] { left, right }, x[2] { left, right };
            clean.processFrame (c, 2, controls, cleanOnly);
            rock.processFrame (r, 2, controls, rockOnly);
            modern.processFrame (m, 2, controls, modernOnly);
            mixed.processFrame (x, 2, controls, weights);

            for (size_t ch = 0; ch < 2; ++ch)
                ASSERT_EQ (x[ch], ((0.0f + weights[0] * c[ch]) + weights[1] * r[ch]) + weights[2] * m[ch])
                    << setting.name << ", frame " << n << ", channel " << ch;
        }
    }
}

TEST (ToneKernel, UnheardVoicingsKeepRunning)
{
    // After playing Rock alone, switching to Clean sounds exactly like having played Clean all
    // along: the unheard voicing's filters and detector stayed current.
    const auto controls = defaultControls();
    auto switched = preparedEngine (48000.0);
    auto cleanAllAlong = preparedEngine (48000.0);
    Noise noise;

    for (int n = 0; n < 6000; ++n)
    {
        const auto x = noise.next (0.9f);
        // The right channel gets the negated signal, so both channels are exercised.
        float a[2] { x, -x }, b[2] { x, -x };
        // switched hears Rock for 3000 frames and then Clean. From then on it must match the
        // engine that heard Clean throughout, bit for bit.
        switched.processFrame (a, 2, controls, n < 3000 ? rockOnly : cleanOnly);
        cleanAllAlong.processFrame (b, 2, controls, cleanOnly);

        if (n >= 3000)
        {
            ASSERT_EQ (a[0], b[0]) << "frame " << n;
            ASSERT_EQ (a[1], b[1]) << "frame " << n;
        }
    }
}

TEST (ToneKernel, AllZeroWeightsGiveSilence)
{
    auto engine = preparedEngine (48000.0);
    // One engine runs through all five settings, so each setting starts from state the previous
    // one left.
    const auto weights = normaliseVoicingWeights (0.0f, 0.0f, 0.0f);
    Noise noise;

    for (const auto& setting : controlSettings())
        for (int n = 0; n < 1000; ++n)
        {
            float frame[2] { noise.next (1.0f), noise.next (1.0f) };
            engine.processFrame (frame, 2, controlsFor (setting), weights);
            ASSERT_EQ (frame[0], 0.0f) << setting.name;
            ASSERT_EQ (frame[1], 0.0f) << setting.name;
        }
}

TEST (ToneKernel, ResetMatchesAFreshlyPreparedEngine)
{
    auto used = preparedEngine (48000.0);
    // controlSettings()[2] is "all up", which drives every path.
    const auto controls = controlsFor (controlSettings()[2]);
    const auto weights = normaliseVoicingWeights (0.3f, 0.3f, 0.4f);
    Noise noise;

    for (int n = 0; n < 5000; ++n)
    {
        float frame[2] { noise.next (1.0f), noise.next (1.0f) };
        used.processFrame (frame, 2, controls, weights);
    }

    // reset must clear all state but keep the coefficients designed at 48 kHz. Afterwards used is
    // compared against a freshly prepared engine.
    used.reset();
    auto fresh = preparedEngine (48000.0);

    forEachSection (used, [] (const Biquad& left, const Biquad& right, const std::string& where)
    {
        expectClearState (left, where);
        expectClearState (right, where);
    });

    for (size_t ch = 0; ch < maxChannels; ++ch)
        for (size_t slot = 0; slot < numFixedSlots; ++slot)
            expectSameCoefficients (used.fixedFilters[ch][slot], fresh.fixedFilters[ch][slot], fixedTargets()[slot].name);

    for (size_t d = 0; d < numDetectors; ++d)
    {
        EXPECT_EQ (used.detectors[d].level, 0.0f);
        EXPECT_EQ (used.detectors[d].attack, fresh.detectors[d].attack);
        EXPECT_EQ (used.detectors[d].release, fresh.detectors[d].release);
    }

    for (size_t v = 0; v < numVoicings; ++v)
    {
        EXPECT_EQ (used.voicings[v].biteDetector.level, 0.0f);
        EXPECT_EQ (used.voicings[v].saturatorSlope, fresh.voicings[v].saturatorSlope);
    }

    // Bit-for-bit agreement over 5000 more frames shows that reset left behind no state that the
    // checks above do not list.
    for (int n = 0; n < 5000; ++n)
    {
        const auto left = noise.next (1.0f);
        const auto right = noise.next (1.0f);
        float a[2] { left, right }, b[2] { left, right };
        used.processFrame (a, 2, controls, weights);
        fresh.processFrame (b, 2, controls, weights);
        ASSERT_EQ (a[0], b[0]) << "frame " << n;
        ASSERT_EQ (a[1], b[1]) << "frame " << n;
    }
}

//==============================================================================
// For quiet input every saturator and the thump generator add only negligible harmonics, so
// each voicing behaves as a linear filter whose response follows from the sections the tone
// controls switch in. A wrong route, sign or slot shows up as a wrong gain or phase.

struct SmallSignalResponses
{
    // Evaluates the independent prototypes at one frequency, for the fixed slots and for one
    // voicing's slots. spec is held by reference, so the voicing row must outlive the object.
    double f, baseRate, oversampledRate;
    const ModeSpec& spec;

    Complex fixed (int slot) const
    {
        return prototypeResponse (fixedTargets()[(size_t) slot], f, baseRate, oversampledRate);
    }

    Complex voicing (int slot) const
    {
        // voicingTargets builds the whole list on each call and only one entry is used.
        return prototypeResponse (voicingTargets (spec)[(size_t) slot], f, baseRate, oversampledRate);
    }
};

struct SmallSignalCase
{
    const char* name;
    std::array<float, 5> tone;
    float pinnedLowLevel;      // negative: the low detector follows the input
    float pinnedPresenceLevel; // negative: the presence detector follows the input
    // The voicing's response ahead of its four eq sections. The test multiplies those in for every
    // case.
    std::function<Complex (const SmallSignalResponses&, const Controls&)> path;
};

TEST (ToneKernel, QuietSignalsFollowEachVoicingsFilterResponse)
{
    // The tone values decide which sections the response must contain. Tight at +12 multiplies in
    // the voicing's tight shelf and peak, Tight at -12 the fixed tight cut shelf, and Fizz and Air
    // their boost or cut. Body and Bite add their band-pass, scaled by bodyBand or biteBand, in
    // parallel with the dry path.
    const std::vector<SmallSignalCase> cases {
        { "flat", { 0, 0, 0, 0, 0 }, -1.0f, -1.0f,
          [] (const SmallSignalResponses&, const Controls&) { return Complex (1.0); } },
        { "tight up", { 12, 0, 0, 0, 0 }, -1.0f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls&) { return h.voicing (tightShelf) * h.voicing (tightPeak); } },
        { "tight down", { -12, 0, 0, 0, 0 }, -1.0f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls&) { return h.fixed (tightCutShelf); } },
        { "body up", { 0, 12, 0, 0, 0 }, -1.0f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls& c) { return 1.0 + (double) c.bodyBand * h.voicing (bodyBandPass); } },
        { "body down", { 0, -12, 0, 0, 0 }, -1.0f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls& c) { return 1.0 + (double) c.bodyBand * h.voicing (bodyBandPass); } },
        { "bite up", { 0, 0, 12, 0, 0 }, -1.0f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls& c) { return 1.0 + (double) c.biteBand * h.voicing (biteBandPass); } },
        { "bite down", { 0, 0, -12, 0, 0 }, -1.0f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls& c) { return 1.0 + (double) c.biteBand * h.voicing (biteBandPass); } },
        { "fizz up", { 0, 0, 0, 12, 0 }, -1.0f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls&) { return h.fixed (fizzBoostPeak); } },
        { "fizz down", { 0, 0, 0, -12, 0 }, -1.0f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls&) { return h.fixed (fizzCutPeak); } },
        { "air up", { 0, 0, 0, 0, 12 }, -1.0f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls&) { return h.fixed (airBoostShelf); } },
        { "air down", { 0, 0, 0, 0, -12 }, -1.0f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls&) { return h.fixed (airCutShelf); } },
        { "defaults", { 3.0f, 2.5f, 4.0f, 4.5f, 1.5f }, -1.0f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls& c)
          {
              // With several controls partly up, each positive half blends its sections against
              // the dry path as 1 + amount x (H - 1), and the band controls add their band-passes.
              return 1.0 + (double) c.tightPositive * (h.voicing (tightShelf) * h.voicing (tightPeak) - 1.0)
                     + (double) c.fizzPositive * (h.fixed (fizzBoostPeak) - 1.0)
                     + (double) c.airPositive * (h.fixed (airBoostShelf) - 1.0)
                     + (double) c.bodyBand * h.voicing (bodyBandPass)
                     + (double) c.biteBand * h.voicing (biteBandPass);
          } },
        // With a loud low band held, Tight also brings in its dip at the Tight peak frequency.
        { "tight up, loud lows", { 12, 0, 0, 0, 0 }, 0.5f, -1.0f,
          [] (const SmallSignalResponses& h, const Controls&)
          {
              const auto tightened = h.voicing (tightShelf) * h.voicing (tightPeak);
              // The dip is blended in by the voicing row's tightDipAmount on top of the tightened
              // response.
              return tightened * (1.0 + (double) h.spec.tightDipAmount * (h.voicing (tightDipPeak) - 1.0));
          } },
        // With a loud presence band held, cutting Fizz also brings in the 5.2 kHz dip.
        { "fizz down, loud presence", { 0, 0, 0, -12, 0 }, -1.0f, 0.2f,
          [] (const SmallSignalResponses& h, const Controls&)
          {
              return h.fixed (fizzCutPeak) * (1.0 + (double) h.spec.fizzDipAmount * (h.voicing (fizzDipPeak) - 1.0));
          } },
    };

    const double baseRate = 48000.0, oversampledRate = 96000.0;
    const double amplitude = 1e-3;
    const int settle = 9600, window = 4800; // every probe has a whole number of cycles in the window
    const std::array<std::array<float, numVoicings>, numVoicings> oneHot { cleanOnly, rockOnly, modernOnly };

    for (const auto& c : cases)
        for (size_t v = 0; v < numVoicings; ++v)
            for (const double f : { 60.0, 140.0, 340.0, 2300.0, 4800.0, 5200.0, 12000.0 })
            {
                auto engine = preparedEngine (baseRate);
                const auto controls = Controls::fromToneValues (c.tone[0], c.tone[1], c.tone[2], c.tone[3], c.tone[4]);

                // The detector is pinned at that level with no attack or release, so it ignores
                // the probe.
                if (c.pinnedLowLevel >= 0.0f)
                    engine.detectors[lowDetector] = { c.pinnedLowLevel, 0.0f, 0.0f };

                if (c.pinnedPresenceLevel >= 0.0f)
                    engine.detectors[presenceDetector] = { c.pinnedPresenceLevel, 0.0f, 0.0f };

                double sinSum = 0.0, cosSum = 0.0;

                for (int n = 0; n < settle + window; ++n)
                {
                    const auto phase = 2.0 * pi * f * n / oversampledRate;
                    // Only channel 0 carries the probe, at 1e-3, so the saturators stay close to
                    // linear.
                    float frame[2] { static_cast<float> (amplitude * std::sin (phase)), 0.0f };
                    engine.processFrame (frame, 1, controls, oneHot[v]);

                    if (n >= settle)
                    {
                        sinSum += frame[0] * std::sin (phase);
                        cosSum += frame[0] * std::cos (phase);
                    }
                }

                // Dividing by the amplitude turns the output into a gain. The real part comes from
                // the sine sum and the imaginary part from the cosine sum, as in
                // SineThroughASectionComesOutAtItsResponse.
                const Complex measured (2.0 * sinSum / (window * amplitude), 2.0 * cosSum / (window * amplitude));

                // The expectation is built from the independent targets, never from the engine's
                // coefficients.
                const SmallSignalResponses h { f, baseRate, oversampledRate, expectedModeSpecs[v] };
                const auto expected = c.path (h, controls)
                                      * h.voicing (eq1Peak) * h.voicing (eq2Peak) * h.voicing (eq3Peak) * h.voicing (eqHighShelf);

                // A relative error of 0.2%, about 0.017 dB.
                EXPECT_LT (std::abs (measured - expected), 2e-3 * std::abs (expected))
                    << c.name << ", " << voicingNames[v] << ", " << f << " Hz: measured " << toDb (std::abs (measured))
                    << " dB, expected " << toDb (std::abs (expected)) << " dB";
            }
}


//==============================================================================
// For quiet input every drive sits at its ceiling and each saturator's second harmonic comes
// from its square term: for a band v = Re(V e^jwn), tanh(v)^2 has the component
// Re(V^2 / 2 (1 - 2/3 |V|^2) e^j2wn) at twice the frequency, to fourth order. The biased output
// stage, expanded around its bias, adds -tanh(bias) k z^2. So the second harmonic of the output
// follows from the filters and the voicing table alone.
TEST (ToneKernel, QuietSignalsGrowThePredictedSecondHarmonic)
{
    struct Case
    {
        const char* name;
        std::array<float, 5> tone;
    };

    const Case cases[] {
        { "flat", { 0, 0, 0, 0, 0 } },
        { "tight up", { 12, 0, 0, 0, 0 } },
        { "bite up", { 0, 0, 12, 0, 0 } },
        { "fizz up", { 0, 0, 0, 12, 0 } },
        { "air up", { 0, 0, 0, 0, 12 } },
        { "defaults", { 3.0f, 2.5f, 4.0f, 4.5f, 1.5f } },
    };

    // Drives of quiet bands.
    const double lowDrive = 18.0, fizzDrive = 12.0, airDrive = 16.0, biteDrive = 14.0;

    // Loud enough to lift the output stage's harmonic well above its float resolution, quiet
    // enough for every band to stay below the detectors' floor and for higher terms to vanish.
    const double baseRate = 48000.0, oversampledRate = 96000.0;
    const double amplitude = 5e-3;
    const int settle = 9600, window = 4800;
    const std::array<std::array<float, numVoicings>, numVoicings> oneHot { cleanOnly, rockOnly, modernOnly };

    for (const auto& c : cases)
        for (size_t v = 0; v < numVoicings; ++v)
            for (const double f : { 100.0, 500.0, 1500.0, 3000.0 })
            {
                const auto& spec = expectedModeSpecs[v];
                const auto controls = Controls::fromToneValues (c.tone[0], c.tone[1], c.tone[2], c.tone[3], c.tone[4]);
                // h1 evaluates at the probe and h2 at its second harmonic.
                const SmallSignalResponses h1 { f, baseRate, oversampledRate, spec };
                const SmallSignalResponses h2 { 2.0 * f, baseRate, oversampledRate, spec };

                auto eq = [] (const SmallSignalResponses& h)
                { return h.voicing (eq1Peak) * h.voicing (eq2Peak) * h.voicing (eq3Peak) * h.voicing (eqHighShelf); };

                // The same blend of sections as in the quiet-signal cases, this time including the
                // tight cut.
                const auto linearPath = 1.0 + (double) controls.tightPositive * (h1.voicing (tightShelf) * h1.voicing (tightPeak) - 1.0)
                                        + (double) controls.tightNegative * (h1.fixed (tightCutShelf) - 1.0)
                                        + (double) controls.fizzPositive * (h1.fixed (fizzBoostPeak) - 1.0)
                                        + (double) controls.airPositive * (h1.fixed (airBoostShelf) - 1.0)
                                        + (double) controls.bodyBand * h1.voicing (bodyBandPass)
                                        + (double) controls.biteBand * h1.voicing (biteBandPass);
                // The complex amplitude of the fundamental as it reaches the output stage, after
                // the eq.
                const auto z = linearPath * eq (h1) * amplitude;

                // Second harmonic of tanh(drive x band)^2, divided by the drive.
                auto squareTerm = [amplitude] (double drive, Complex bandResponse)
                {
                    const auto V = drive * bandResponse * amplitude;
                    // For the thump, V is about 1.2 x 18 x 5e-3 = 0.108 where the low-pass passes
                    // unity, so the fourth-order correction is under 1%.
                    return V * V / 2.0 * (1.0 - 2.0 / 3.0 * std::norm (V)) / drive;
                };

                // The low band is driven at 1.2 times lowDrive and scaled by 1.2. Its harmonic
                // then passes the thump high- and low-pass at 2f.
                const auto thump = 1.2 * squareTerm (1.2 * lowDrive, h1.fixed (lowBandLowPass))
                                   * h2.fixed (thumpHighPass) * h2.fixed (thumpLowPass);
                const auto fizzSaturation = 0.7 * squareTerm (fizzDrive, h1.fixed (fizzBandPass)) * h2.fixed (fizzSaturationBandPass);
                const auto airSaturation = 0.5 * squareTerm (airDrive, h1.fixed (airBandPass))
                                           * h2.fixed (airSaturationHighPass) * h2.fixed (airSaturationLowPass);
                const auto biteSaturation = 0.45 * squareTerm (biteDrive, h1.voicing (biteBandPass))
                                            * h2.voicing (biteHighPass) * h2.voicing (biteLowPass);

                // Each band's harmonic is weighted by its positive control half and a voicing-row
                // amount. Fizz uses a fixed 0.35 instead.
                const auto bandHarmonics = (double) controls.tightPositive * (double) spec.thumpAmount * thump
                                           + (double) controls.fizzPositive * 0.35 * fizzSaturation
                                           + (double) controls.airPositive * (double) spec.airSaturation * airSaturation
                                           + (double) controls.bitePositive * (double) spec.biteSaturation * biteSaturation;

                const auto k = (double) spec.saturatorDrive + 0.25 * (double) controls.bitePositive;
                const auto mixAmount = (double) spec.saturatorMix + 0.06 * (double) controls.bitePositive;
                // The halving takes the second harmonic of z^2 cos^2(wn). The result then passes
                // the voicing's dc blocker at 2f.
                const auto saturatorHarmonic = -std::tanh ((double) spec.saturatorBias) * k * z * z / 2.0 * mixAmount * h2.voicing (saturatorDcBlocker);

                // Band harmonics pass the eq at 2f, while the output stage's harmonic is added
                // after the eq.
                const auto expected = bandHarmonics * eq (h2) + saturatorHarmonic;

                auto engine = preparedEngine (baseRate);
                double cosSum = 0.0, sinSum = 0.0;

                for (int n = 0; n < settle + window; ++n)
                {
                    const auto phase = 2.0 * pi * f * n / oversampledRate;
                    float frame[2] { static_cast<float> (amplitude * std::cos (phase)), 0.0f };
                    engine.processFrame (frame, 1, controls, oneHot[v]);

                    if (n >= settle)
                    {
                        cosSum += frame[0] * std::cos (2.0 * phase);
                        sinSum += frame[0] * std::sin (2.0 * phase);
                    }
                }

                // For out = Re(Y e^(j2wn)) = Re Y cos - Im Y sin, twice the mean of out x cos
                // gives Re Y, and minus twice the mean of out x sin gives Im Y.
                const Complex measured (2.0 * cosSum / window, -2.0 * sinSum / window);

                // Confirms that every drive stayed at its ceiling, which the prediction above
                // assumes.
                const auto amounts = engine.frameAmounts();
                ASSERT_EQ (amounts.lowDrive, lowDrive);
                ASSERT_EQ (amounts.fizzDrive, fizzDrive);
                ASSERT_EQ (amounts.airDrive, airDrive);
                ASSERT_EQ (engine.voicings[v].biteDrive(), biteDrive);

                // A relative error of 0.5% on the second harmonic.
                EXPECT_LT (std::abs (measured - expected), 0.005 * std::abs (expected))
                    << c.name << ", " << voicingNames[v] << ", " << f << " Hz: measured " << std::abs (measured)
                    << ", expected " << std::abs (expected);
            }
}

TEST (ToneKernel, LoudSignalsLeaveNoOffset)
{
    // The saturators are asymmetric; every path that carries their output is high-passed, so
    // the output of a zero-mean input settles to zero mean.
    const double oversampledRate = 96000.0;
    const std::array<std::array<float, numVoicings>, numVoicings> oneHot { cleanOnly, rockOnly, modernOnly };

    for (const auto& setting : controlSettings())
        for (size_t v = 0; v < numVoicings; ++v)
        {
            auto engine = preparedEngine (48000.0);
            const auto controls = controlsFor (setting);
            // 48000 frames, half a second at 96 kHz, let the high-passes settle. The window holds
            // whole cycles of both tones, 15 and 250.
            const int settle = 48000, window = 9600;
            double sum = 0.0, energy = 0.0;

            for (int n = 0; n < settle + window; ++n)
            {
                const auto x = 0.8 * std::sin (2.0 * pi * 150.0 * n / oversampledRate)
                               + 0.5 * std::sin (2.0 * pi * 2500.0 * n / oversampledRate);
                float frame[2] { static_cast<float> (x), 0.0f };
                engine.processFrame (frame, 1, controls, oneHot[v]);

                if (n >= settle)
                {
                    sum += frame[0];
                    energy += frame[0] * frame[0];
                }
            }

            const auto mean = sum / window;
            const auto rms = std::sqrt (energy / window);
            // The mean must stay within 1e-5 of the RMS.
            EXPECT_LT (std::abs (mean), 1e-5 * rms) << setting.name << ", " << voicingNames[v] << ": mean " << mean << ", rms " << rms;
        }
}

} // namespace
