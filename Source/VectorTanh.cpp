// Exactly the same operations run in every lane of every variant, so no multiply and add may be
// fused into one rounding.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#include "VectorTanh.h"

#include "InstructionSets.h"

#include <cstdint>
#include <cstring>

namespace Kestrel
{

namespace
{

using Float2 = float __attribute__ ((vector_size (8)));
using Double2 = double __attribute__ ((vector_size (16)));
using Bits2 = std::uint64_t __attribute__ ((vector_size (16)));

using Float4 = float __attribute__ ((vector_size (16)));
using Double4 = double __attribute__ ((vector_size (32)));
using Bits4 = std::uint64_t __attribute__ ((vector_size (32)));

using Float8 = float __attribute__ ((vector_size (32)));
using Double8 = double __attribute__ ((vector_size (64)));
using Bits8 = std::uint64_t __attribute__ ((vector_size (64)));

// Everything below is inlined into the entry points, so that the wide one is compiled for AVX2 as a
// whole.
#define KESTREL_TANH_INLINE inline __attribute__ ((always_inline))

template <typename To, typename From>
KESTREL_TANH_INLINE To bitCast (From from) noexcept
{
    static_assert (sizeof (To) == sizeof (From));
    To to;
    std::memcpy (&to, &from, sizeof (to));
    return to;
}

// tanh |x| = e / (e + 2) with e = expm1 (2 |x|), all in double precision. With 2 |x| = k ln 2 + r
// and |r| <= ln 2 / 2, expm1 (2 |x|) = 2^k expm1 (r) + (2^k - 1): for k = 0 that is expm1 (r)
// itself, so small arguments lose nothing to cancellation, and for k > 0 both terms are positive
// enough that none happens either. expm1 (r) is its Taylor series to r^11 / 11!, whose remainder is
// below 2^-40 relative. The quotient is therefore within about 2^-40 of tanh, far inside half a unit
// of the float it is rounded to, so the float is the correctly rounded tanh or, when tanh lies
// within that distance of a halfway point, its neighbour.
template <typename Double, typename Bits>
KESTREL_TANH_INLINE Double tanhOfMagnitude (const Double& magnitude) noexcept
{
    // Above 9.5, tanh is nearer to 1 than half a unit below it, so every such float gives 1; the
    // limit keeps 2^k finite. A NaN fails the comparison and goes through.
    constexpr double limit = 9.5;
    const Bits aboveLimit = bitCast<Bits> (magnitude > limit);
    const Double a = bitCast<Double> ((aboveLimit & bitCast<Bits> (Double {} + limit))
                                      | (~aboveLimit & bitCast<Bits> (magnitude)));

    constexpr double ln2 = 0.69314718055994530942;
    constexpr double inverseLn2 = 1.44269504088896340736;

    // Adding 1.5 x 2^52 rounds to an integer, which then sits in the low bits of the sum.
    constexpr double roundingShift = 6755399441055744.0;

    const Double t = a * 2.0;
    const Double shifted = t * inverseLn2 + roundingShift;
    const Double k = shifted - roundingShift;
    const Double r = t - k * ln2;

    Double p = Double {} + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    const Double expm1OfR = p * r;

    const Double twoToK = bitCast<Double> ((bitCast<Bits> (shifted) + 1023) << 52);
    const Double e = twoToK * expm1OfR + (twoToK - 1.0);
    return e / (e + 2.0);
}

template <typename Float, typename Double, typename Bits>
KESTREL_TANH_INLINE Float tanhLanes (Float x) noexcept
{
    const Bits bits = bitCast<Bits> (__builtin_convertvector(x, Double));
    const Bits signBit = Bits {} + UINT64_C (0x8000000000000000);
    const Double magnitude = bitCast<Double> (bits & ~signBit);

    // tanh is odd, and this keeps the sign of a zero too.
    const Bits result = bitCast<Bits> (tanhOfMagnitude<Double, Bits> (magnitude)) | (bits & signBit);
    return __builtin_convertvector(bitCast<Double> (result), Float);
}

template <typename Float, typename Double, typename Bits>
KESTREL_TANH_INLINE void tanhArray (float* values, int count) noexcept
{
    constexpr int lanes = sizeof (Float) / sizeof (float);
    int i = 0;

    for (; i + lanes <= count; i += lanes)
    {
        Float x;
        std::memcpy (&x, values + i, sizeof (x));
        x = tanhLanes<Float, Double, Bits> (x);
        std::memcpy (values + i, &x, sizeof (x));
    }

    if (i < count)
    {
        Float x {};
        std::memcpy (&x, values + i, sizeof (float) * static_cast<size_t> (count - i));
        x = tanhLanes<Float, Double, Bits> (x);
        std::memcpy (values + i, &x, sizeof (float) * static_cast<size_t> (count - i));
    }
}

} // namespace

void tanhInPlaceBaseline (float* values, int count) noexcept
{
    tanhArray<Float2, Double2, Bits2> (values, count);
}

#if KESTREL_HAS_WIDE_PATHS
KESTREL_TARGET_AVX2 void tanhInPlaceWide (float* values, int count) noexcept
{
    tanhArray<Float4, Double4, Bits4> (values, count);
}

KESTREL_TARGET_AVX512 void tanhInPlaceWidest (float* values, int count) noexcept
{
    tanhArray<Float8, Double8, Bits8> (values, count);
}
#else
void tanhInPlaceWide (float* values, int count) noexcept { tanhInPlaceBaseline (values, count); }

void tanhInPlaceWidest (float* values, int count) noexcept { tanhInPlaceBaseline (values, count); }
#endif

bool wideTanhAvailable() noexcept { return canRun (InstructionSet::avx2); }

bool widestTanhAvailable() noexcept { return canRun (InstructionSet::avx512); }

TanhArray tanhInPlaceFor (InstructionSet set) noexcept
{
    return set == InstructionSet::avx512 ? tanhInPlaceWidest
           : set == InstructionSet::avx2 ? tanhInPlaceWide
                                         : tanhInPlaceBaseline;
}

namespace
{
// Chosen once when the library loads, so the audio thread never meets a first-use guard.
const TanhArray chosenTanh = tanhInPlaceFor (widestInstructionSet());
} // namespace

void tanhInPlace (float* values, int count) noexcept
{
    chosenWhenLoaded (chosenTanh, tanhInPlaceFor) (values, count);
}

float vectorTanh (float x) noexcept
{
    tanhInPlaceBaseline (&x, 1);
    return x;
}

} // namespace Kestrel
