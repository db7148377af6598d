#include "InstructionSetCases.h"
#include "VectorTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{

using namespace Kestrel;

// Floats in the order of their values, one step per representable float, so that the distance
// between two is their difference in units in the last place.
int64_t orderedBits (float x)
{
    int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits < 0 ? -static_cast<int64_t> (bits & 0x7fffffff) : static_cast<int64_t> (bits);
}

float floatFromBits (uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

// tanh in extended precision rounded once to float: correctly rounded unless tanh lies within about
// 2^-60 of a halfway point, which a sample of a million floats does not meet (tools/ has the
// exhaustive check, which settles those cases in quadruple precision).
float correctlyRoundedTanh (float x) { return static_cast<float> (std::tanh (static_cast<long double> (x))); }

// Each test runs the tanh of one instruction set, and is skipped where this processor cannot run it.
class VectorTanh : public testing::TestWithParam<InstructionSet>
{
protected:
    void SetUp() override { SKIP_UNLESS_THIS_PROCESSOR_RUNS (GetParam()); }

    void run (float* values, int count) const { tanhInPlaceFor (GetParam()) (values, count); }
};

TEST_P (VectorTanh, IsWithinOneUnitOfTheCorrectlyRoundedTanhOnASampleOfAllFloats)
{
    // Every 4001st bit pattern of each sign, with the low bits varied so that all exponents and
    // many mantissas are visited.
    std::vector<float> inputs;

    for (uint64_t bits = 0; bits < 0x7f800000u; bits += 4001)
        for (const uint32_t sign : { 0u, 0x80000000u })
            inputs.push_back (floatFromBits (static_cast<uint32_t> (bits) | sign));

    auto results = inputs;
    run (results.data(), static_cast<int> (results.size()));

    int64_t worst = 0;
    size_t notCorrectlyRounded = 0;

    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const auto distance =
            std::abs (orderedBits (results[i]) - orderedBits (correctlyRoundedTanh (inputs[i])));
        worst = std::max (worst, distance);
        notCorrectlyRounded += distance != 0 ? 1 : 0;

        if (distance > 1)
            ADD_FAILURE() << "tanh (" << inputs[i] << ") = " << results[i] << ", " << distance
                          << " units from " << correctlyRoundedTanh (inputs[i]);
    }

    EXPECT_LE (worst, 1);
    // The double-precision evaluation leaves a rounding only when tanh is extremely close to a
    // halfway point.
    EXPECT_LT (notCorrectlyRounded, inputs.size() / 10000);
}

TEST_P (VectorTanh, GivesTheBaselineBits)
{
    std::vector<float> baseline;

    for (uint64_t bits = 0; bits < 0x100000000u; bits += 65537)
        baseline.push_back (floatFromBits (static_cast<uint32_t> (bits)));

    auto results = baseline;
    tanhInPlaceBaseline (baseline.data(), static_cast<int> (baseline.size()));
    run (results.data(), static_cast<int> (results.size()));
    EXPECT_EQ (std::memcmp (baseline.data(), results.data(), baseline.size() * sizeof (float)), 0);
}

TEST_P (VectorTanh, KeepsSignedZerosLimitsAndNaN)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const float denormal = std::numeric_limits<float>::denorm_min() * 3.0f;

    struct Case
    {
        float x;
        float expected;
    };

    const Case cases[] {
        { 0.0f, 0.0f },
        { -0.0f, -0.0f },
        { denormal, denormal },
        { -denormal, -denormal },
        { 9.0f, 1.0f - std::numeric_limits<float>::epsilon() / 2.0f },
        { 9.5f, 1.0f },
        { 1.0e30f, 1.0f },
        { infinity, 1.0f },
        { -infinity, -1.0f },
        { std::numeric_limits<float>::max(), 1.0f },
    };

    for (const auto& c : cases)
    {
        auto y = c.x;
        run (&y, 1);
        EXPECT_EQ (y, c.expected) << "tanh (" << c.x << ")";
        EXPECT_EQ (std::signbit (y), std::signbit (c.expected)) << "tanh (" << c.x << ")";
    }

    auto nan = std::numeric_limits<float>::quiet_NaN();
    run (&nan, 1);
    EXPECT_TRUE (std::isnan (nan));
}

TEST_P (VectorTanh, EveryArrayLengthAndPositionGivesTheSameValue)
{
    // The lanes are filled in groups, and a short tail is padded; neither may change a value.
    for (int length = 0; length <= 11; ++length)
    {
        std::vector<float> values;

        for (int i = 0; i < length; ++i)
            values.push_back (0.37f * static_cast<float> (i) - 1.3f);

        auto results = values;
        run (results.data(), length);

        for (int i = 0; i < length; ++i)
            EXPECT_EQ (results[(size_t) i], vectorTanh (values[(size_t) i])) << "length " << length;
    }
}

INSTANTIATE_TEST_SUITE_P (EveryInstructionSet, VectorTanh, everyInstructionSet(), instructionSetTestName);

} // namespace
