/*
 * Designs everything the tone kernel needs from two tables and a sample rate. The fixed network
 * has one prototype per slot, and each voicing's network is built from its row of ModeSpec.
 * designSection turns any prototype into biquad coefficients at the oversampled rate, normalised
 * by a0. The detectors' time constants become per-frame smoothing coefficients, and each voicing's
 * saturator gets tanh of its bias and its slope. ExactArithmetic.h comes first so that none of
 * these computations fuse a multiply with an add.
 */
#include "ExactArithmetic.h"

#include "FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace Kestrel
{

//==============================================================================
namespace
{
// 1/√2 is recorded in the tables for low-pass, high-pass and shelf rows. The formulas below never
// read q for those types: the low- and high-pass cases divide by √2 directly, and the shelves use
// slope 1.
constexpr double butterworthQ = 0.70710678118654752440;

// The gain factor A comes from the platform's exp10 where its library has one, and otherwise from
// pow.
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
} // namespace

// clang-format off
const std::array<SectionDesign, numFixedSlots>& fixedSectionDesigns() noexcept
{
    // Rows whose last field is true have their corner held below 0.45 of the host rate by
    // designSection. The other rows are limited only by the oversampled rate.
    static constexpr std::array<SectionDesign, numFixedSlots> designs { {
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

    return designs;
}

std::array<SectionDesign, numVoicingSlots> voicingSectionDesigns (const ModeSpec& spec) noexcept
{
    // The Rock row, for example, gives a 55 Hz low shelf at -4 dB and a 125 Hz peak at +8 dB. The
    // third slot reuses the tight peak's frequency with a fixed 5 dB cut.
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
// clang-format on

SectionCoefficients
    designSection (const SectionDesign& design, double baseSampleRate, double oversampledRate) noexcept
{
    constexpr double twoPi = 2.0 * 3.14159265358979323846;

    auto frequency = design.frequency;

    // For example, at a 32000 Hz host rate the 15000 Hz low-pass moves down to 14400.
    if (design.limitToHostRate)
        frequency = std::min (frequency, 0.45 * baseSampleRate);

    // Holding the corner between 5 Hz and 0.475 of the oversampled rate keeps w between 0 and
    // 0.95π. So sin(w) stays positive, and every alpha below is greater than zero.
    frequency = std::max (std::min (frequency, 0.475 * oversampledRate), 5.0);

    const auto w = twoPi * frequency / oversampledRate;
    const auto s = std::sin (w);
    const auto c = std::cos (w);

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;

    switch (design.type)
    {
        case SectionType::lowPass:
        {
            // This is the cookbook's sin(w)/(2Q) with Q = 1/√2.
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
            // A is the square root of the linear gain at the centre. For example, +5 dB gives A ≈
            // 1.334 and a peak gain of A² ≈ 1.778; −8 dB gives A ≈ 0.631.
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
            // The cookbook's 2·√A·alpha with shelf slope 1, where alpha becomes sin(w)/√2, reduces
            // to this.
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

    // Dividing by a0 gives the form with a0 = 1, which is why SectionCoefficients carries no a0.
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

//==============================================================================
// clang-format off
const std::array<DetectorTimes, numDetectors>& detectorTimes() noexcept
{
    // Attack and release in milliseconds, indexed in the detector order shown in the comments.
    static constexpr std::array<DetectorTimes, numDetectors> times { {
        { 9.0, 105.0 }, // low
        { 2.5, 65.0 },  // presence
        { 8.0, 85.0 },  // fizz
        { 8.0, 85.0 },  // air
    } };

    return times;
}
// clang-format on

float detectorCoefficient (double milliseconds, double oversampledRate) noexcept
{
    // The result is 1 − e^(−1/(τ·fs)), computed with expm1 so that tiny coefficients keep their
    // precision. For example, 9 ms at 88200 Hz is 793.8 frames, giving about 0.00126. A time of 0
    // ms makes the exponent −∞, so the coefficient is 1.
    return static_cast<float> (-std::expm1 (-1.0 / (milliseconds * 0.001 * oversampledRate)));
}

//==============================================================================
// The platform's tanhf at run time. Out of line on purpose: inlined where the bias is a constant, a
// compiler could work the tanh out while building, rounded otherwise than the platform's.
SaturatorConstants designSaturator (const ModeSpec& spec) noexcept
{
    // The slope is the derivative of tanh at the bias, 1 − tanh². For example, Clean's bias of
    // 0.19 gives a tanh of about 0.1877 and a slope of about 0.9648.
    const float biasTanh = std::tanh (spec.saturatorBias);
    return { biasTanh, 1.0f - biasTanh * biasTanh };
}

} // namespace Kestrel
