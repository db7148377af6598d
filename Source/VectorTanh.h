#pragma once

#include "InstructionSets.h"

// A tanh for single-precision signals that runs over whole arrays at once. By construction every
// result is the correctly rounded tanh or its neighbour; tools/tanh_ulp_check.cpp runs every float
// through it and finds every result correctly rounded.

namespace Kestrel
{

// Replaces each of the count values by its tanh.
void tanhInPlace (float* values, int count) noexcept;

float vectorTanh (float x) noexcept;

// The ways tanhInPlace can run, for the tests and the checking program: the baseline one with two
// lanes of double precision, a four-lane one for processors with AVX2 and an eight-lane one for
// AVX-512; the widest the processor has is chosen when the library loads. All give exactly the same
// results.
void tanhInPlaceBaseline (float* values, int count) noexcept;
void tanhInPlaceWide (float* values, int count) noexcept;
void tanhInPlaceWidest (float* values, int count) noexcept;
bool wideTanhAvailable() noexcept;
bool widestTanhAvailable() noexcept;

using TanhArray = void (*) (float* values, int count) noexcept;

// The way for the instruction set, whether or not this processor can run it.
TanhArray tanhInPlaceFor (InstructionSet set) noexcept;

} // namespace Kestrel
