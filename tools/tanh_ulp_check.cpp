// Checks the plug-in's vectorised tanh against the correctly rounded tanh for every finite float,
// in every variant the processor can run, and reports the worst distance in units in the last
// place. Exits with failure if any result is more than one unit away or the variants disagree.
//
// The correctly rounded value: tanh in extended precision (64-bit significand, a few units of
// error at most) rounded once to float. That single rounding can only go wrong when tanh lies
// within the extended-precision error of a halfway point between two floats; every value within
// 2^-56 (relative) of a halfway point is therefore settled again in quadruple precision (113-bit
// significand), and any still within 2^-100 of one is reported as unresolved and fails the check.

#include "VectorTanh.h"

#include <quadmath.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace
{

float floatFromBits (uint32_t bits)
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

int64_t orderedBits (float x)
{
    int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits < 0 ? -static_cast<int64_t> (bits & 0x7fffffff) : static_cast<int64_t> (bits);
}

struct Tally
{
    std::atomic<int64_t> worst { 0 };
    std::atomic<uint64_t> notCorrectlyRounded { 0 };
    std::atomic<uint64_t> variantsDisagree { 0 };
    std::atomic<uint64_t> settledInQuad { 0 };
    std::atomic<uint64_t> unresolved { 0 };
    std::atomic<uint32_t> worstInput { 0 };
};

// Distance of y from the halfway point between its rounding f and f's neighbour on y's side,
// relative to y.
template <typename Real>
Real distanceToHalfway (Real y, float f)
{
    const auto neighbour =
        std::nextafter (f, static_cast<Real> (y) > static_cast<Real> (f) ? INFINITY : -INFINITY);
    const Real halfway = (static_cast<Real> (f) + static_cast<Real> (neighbour)) / 2;
    const Real distance = y > halfway ? y - halfway : halfway - y;
    return y != 0 ? distance / (y > 0 ? y : -y) : distance;
}

float correctlyRoundedTanh (float x, Tally& tally)
{
    // tanh (±0) is exactly ±0, the one input whose tanh is a float.
    if (x == 0.0f)
        return x;

    const long double extended = std::tanh (static_cast<long double> (x));
    const auto rounded = static_cast<float> (extended);

    if (distanceToHalfway (extended, rounded) > std::ldexp (1.0L, -56))
        return rounded;

    ++tally.settledInQuad;
    const __float128 quad = tanhq (static_cast<__float128> (x));
    const auto quadRounded = static_cast<float> (quad);

    if (distanceToHalfway<__float128> (quad, quadRounded) < ldexpq (static_cast<__float128> (1), -100))
        ++tally.unresolved;

    return quadRounded;
}

void checkRange (uint64_t first, uint64_t last, Tally& tally)
{
    constexpr int batch = 4096;
    std::vector<float> inputs, baseline, wide;
    inputs.reserve (batch);

    for (uint64_t start = first; start < last; start += batch)
    {
        inputs.clear();

        for (uint64_t bits = start; bits < std::min (start + batch, last); ++bits)
        {
            const auto x = floatFromBits (static_cast<uint32_t> (bits));

            if (std::isfinite (x))
                inputs.push_back (x);
        }

        baseline = inputs;
        Kestrel::tanhInPlaceBaseline (baseline.data(), static_cast<int> (baseline.size()));

        for (const auto& [available, variant] :
             { std::pair { Kestrel::wideTanhAvailable(), &Kestrel::tanhInPlaceWide },
               std::pair { Kestrel::widestTanhAvailable(), &Kestrel::tanhInPlaceWidest } })
        {
            if (! available)
                continue;

            wide = inputs;
            variant (wide.data(), static_cast<int> (wide.size()));

            if (std::memcmp (wide.data(), baseline.data(), wide.size() * sizeof (float)) != 0)
                ++tally.variantsDisagree;
        }

        for (size_t i = 0; i < inputs.size(); ++i)
        {
            const auto expected = correctlyRoundedTanh (inputs[i], tally);
            const auto distance = std::abs (orderedBits (baseline[i]) - orderedBits (expected));

            if (distance == 0)
                continue;

            ++tally.notCorrectlyRounded;
            auto worst = tally.worst.load();

            while (distance > worst && ! tally.worst.compare_exchange_weak (worst, distance))
            {
            }

            if (distance >= worst)
            {
                uint32_t bits;
                std::memcpy (&bits, &inputs[i], sizeof (bits));
                tally.worstInput = bits;
            }
        }
    }
}

} // namespace

int main()
{
    Tally tally;
    const auto numThreads = std::max (1u, std::thread::hardware_concurrency());
    constexpr uint64_t total = UINT64_C (1) << 32;
    constexpr uint64_t chunk = UINT64_C (1) << 22;
    std::atomic<uint64_t> next { 0 };
    std::vector<std::thread> threads;

    for (unsigned t = 0; t < numThreads; ++t)
        threads.emplace_back (
            [&]
            {
                for (uint64_t start; (start = next.fetch_add (chunk)) < total;)
                    checkRange (start, start + chunk, tally);
            });

    for (auto& thread : threads)
        thread.join();

    std::printf ("every finite float, %s\n",
                 Kestrel::widestTanhAvailable() ? "baseline, AVX2 and AVX-512 variants"
                 : Kestrel::wideTanhAvailable() ? "baseline and AVX2 variants (no AVX-512 here)"
                                                : "baseline variant (no AVX2 here)");
    std::printf ("worst distance from the correctly rounded tanh: %lld ulp (at %a)\n",
                 static_cast<long long> (tally.worst.load()),
                 static_cast<double> (floatFromBits (tally.worstInput.load())));
    std::printf ("results not correctly rounded: %llu\n",
                 static_cast<unsigned long long> (tally.notCorrectlyRounded.load()));
    std::printf ("batches where the variants disagree: %llu\n",
                 static_cast<unsigned long long> (tally.variantsDisagree.load()));
    std::printf ("references settled in quadruple precision: %llu, unresolved: %llu\n",
                 static_cast<unsigned long long> (tally.settledInQuad.load()),
                 static_cast<unsigned long long> (tally.unresolved.load()));

    const bool passed =
        tally.worst.load() <= 1 && tally.variantsDisagree.load() == 0 && tally.unresolved.load() == 0;
    std::printf ("%s\n", passed ? "PASSED" : "FAILED");
    return passed ? 0 : 1;
}
