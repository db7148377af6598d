#pragma once

// A tanh for single-precision signals that runs over whole arrays at once. By construction every
// result is the correctly rounded tanh or its neighbour; tools/tanh_ulp_check.cpp runs every float
// through it and finds every result correctly rounded.

namespace Kestrel
{

// Replaces each of the count values by its tanh.
void tanhInPlace (float* values, int count) noexcept;

float vectorTanh (float x) noexcept;

// The two ways tanhInPlace can run, for the tests and the checking program: the baseline one with
// two lanes of double precision, and a four-lane one for processors with AVX2, chosen at run time.
// Both give exactly the same results.
void tanhInPlaceBaseline (float* values, int count) noexcept;
void tanhInPlaceWide (float* values, int count) noexcept;
bool wideTanhAvailable() noexcept;

} // namespace Kestrel
