#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

// How a rendered signal compares with the one expected, sample by sample. A NaN on either side never
// agrees and never counts as a small difference: taking the largest difference with std::max, or
// comparing it with <=, would let it through or hide it.

struct SampleComparison
{
    // Every sample agrees; otherwise the failure names the first sample that does not.
    testing::AssertionResult agrees() const
    {
        if (numMismatches == 0)
            return testing::AssertionSuccess() << "largest difference " << largestDifference;

        auto failure = testing::AssertionFailure() << firstMismatch;

        if (numMismatches > 1)
            failure << ", and " << numMismatches - 1 << " more";

        return failure;
    }

    // The largest |actual - expected|; infinite when a sample is NaN on either side.
    float largestDifference = 0.0f;
    size_t numMismatches = 0;
    std::string firstMismatch;
};

// Within the tolerance, or with a tolerance of 0 the same bits (so -0 and +0 differ). Equal
// infinities agree.
inline SampleComparison
    compareSamples (const float* actual, const float* expected, size_t numSamples, float tolerance)
{
    const auto sameBits = [] (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; };

    SampleComparison comparison;

    for (size_t i = 0; i < numSamples; ++i)
    {
        const float a = actual[i];
        const float e = expected[i];
        const bool notANumber = std::isnan (a) || std::isnan (e);
        const float difference =
            notANumber ? std::numeric_limits<float>::infinity() : (a == e ? 0.0f : std::abs (a - e));

        if (difference > comparison.largestDifference)
            comparison.largestDifference = difference;

        const bool agrees = ! notANumber && (tolerance == 0.0f ? sameBits (a, e) : difference <= tolerance);

        if (agrees)
            continue;

        if (comparison.numMismatches++ == 0)
        {
            std::ostringstream text;
            text << std::setprecision (9) << "sample " << i << ": " << a << " where " << e << " was expected";

            if (notANumber)
                text << " (not a number)";
            else if (tolerance == 0.0f)
                text << " (the same bits were asked for)";
            else
                text << " (difference " << difference << ", tolerance " << tolerance << ")";

            comparison.firstMismatch = text.str();
        }
    }

    return comparison;
}

inline SampleComparison
    compareSamples (const std::vector<float>& actual, const std::vector<float>& expected, float tolerance)
{
    if (actual.size() != expected.size())
    {
        SampleComparison comparison;
        comparison.largestDifference = std::numeric_limits<float>::infinity();
        comparison.numMismatches = 1;
        comparison.firstMismatch = std::to_string (actual.size()) + " samples where "
                                   + std::to_string (expected.size()) + " were expected";
        return comparison;
    }

    return compareSamples (actual.data(), expected.data(), actual.size(), tolerance);
}
