/*
 * Runs compareSamples over a table of cases. Each case is checked for its verdict, for a fragment
 * that must appear in the message, and for the largest difference. The table covers tolerance, NaN
 * on either or both sides, signed zeros, infinities and unequal lengths. A second test checks the
 * count of further mismatches that is added after the first one's description.
 */
#include "SampleComparison.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// One row of the table. Rows that agree use an empty fragment, because their message holds only
// the largest difference.
struct ComparisonCase
{
    const char* name;
    std::vector<float> actual, expected;
    float tolerance;
    bool agrees;
    const char* failureNames; // part of the failure message; empty when the signals agree
    float largestDifference;
};

TEST (SampleComparison, FailsOnEveryNaNAndNamesTheFirstSampleThatDiffers)
{
    // clang-format off
    const ComparisonCase cases[] {
        { "equal",            { 0.5f, -0.25f, 0.0f }, { 0.5f, -0.25f, 0.0f },   0.0f,   true,  "",                    0.0f },
        { "within tolerance", { 0.5f, -0.25f },       { 0.5f, -0.2509765625f }, 0.001f, true,  "",                    0.0009765625f },
        { "past tolerance",   { 0.5f, 0.25f, 0.0f },  { 0.5f, 0.25f, 0.1f },    0.01f,  false, "sample 2: 0 where",   0.1f },
        { "NaN rendered",     { 0.5f, nan, 0.5f },    { 0.5f, 0.5f, 0.5f },     inf,    false, "sample 1: nan",       inf },
        { "NaN expected",     { 0.5f, 0.5f },         { 0.5f, nan },            1.0f,   false, "sample 1: 0.5 where", inf },
        { "NaN both sides",   { 0.0f, nan },          { 0.0f, nan },            0.0f,   false, "sample 1: nan where", inf },
        { "NaN, then equal",  { nan, 1.0f, 1.0f },    { 0.0f, 1.0f, 1.0f },     0.5f,   false, "sample 0",            inf },
        { "signed zeros",     { -0.0f },              { 0.0f },                 0.0f,   false, "same bits",           0.0f },
        { "equal infinities", { inf, -inf },          { inf, -inf },            0.0f,   true,  "",                    0.0f },
        { "infinities",       { inf },                { -inf },                 1.0f,   false, "inf where -inf",      inf },
        { "lengths",          { 0.0f },               { 0.0f, 0.0f },           1.0f,   false, "1 samples where 2",   inf },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const auto comparison = compareSamples (c.actual, c.expected, c.tolerance);
        const auto result = comparison.agrees();

        // The AssertionResult is converted to bool to compare verdicts. The message is streamed in
        // either case, so a wrong verdict shows what was compared.
        EXPECT_EQ ((bool) result, c.agrees) << c.name << ": " << result.message();
        EXPECT_NE (std::string (result.message()).find (c.failureNames), std::string::npos)
            << c.name << ": " << result.message();
        // EXPECT_FLOAT_EQ counts two infinities of the same sign as equal. The NaN and length rows
        // depend on that.
        EXPECT_FLOAT_EQ (comparison.largestDifference, c.largestDifference) << c.name;
    }
}

TEST (SampleComparison, CountsTheSamplesAfterTheFirstThatDoNotAgree)
{
    // Sample 1 is NaN and sample 2 misses by 1, past the 0.5 tolerance, while samples 0 and 3
    // agree. So the message describes sample 1 and adds one more.
    const auto result = compareSamples ({ 0.0f, nan, 1.0f, 2.0f }, { 0.0f, 0.0f, 0.0f, 2.0f }, 0.5f).agrees();

    EXPECT_FALSE (result);
    EXPECT_STREQ (result.message(), "sample 1: nan where 0 was expected (not a number), and 1 more");
}

} // namespace
