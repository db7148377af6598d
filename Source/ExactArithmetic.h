#pragma once

// Included first by every source file of the tone kernel: what follows it in that file is compiled
// without fused multiply-add, whatever the compiler's default for the target.
//
// The kernel's output is meant to be reproducible bit for bit: it is checked against a
// straightforward kernel prepared alike, and the two channels of a section share one register with
// arithmetic identical to the single-channel one. A multiply and an add fused into one rounding would
// give other results in the last place, and differently wherever the compiler chose to fuse them.

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif
