#pragma once

// The instruction sets the audio code has paths for. Every path gives exactly the same results; the
// wider ones only do more at once. Which one runs is settled once, when the library loads, so the
// audio thread never asks.

namespace Kestrel
{

enum class InstructionSet
{
    baseline, // SSE2, which every x86-64 processor has; plain C++ elsewhere
    avx2, // AVX2 with FMA
    avx512 // AVX-512 F, VL, DQ and BW
};

// Whether this processor (and its operating system) can run code built for the set.
bool canRun (InstructionSet set) noexcept;

// The widest set this processor can run.
InstructionSet widestInstructionSet() noexcept;

const char* nameOf (InstructionSet set) noexcept;

// Each file of the audio code keeps the path it chose when the library loaded. A static initialiser in
// another file can run before that choice is made and find it still empty (zero): it then chooses for
// itself.
template <typename Path>
Path chosenWhenLoaded (const Path& choice, Path (*pathFor) (InstructionSet) noexcept) noexcept
{
    return choice ? choice : pathFor (widestInstructionSet());
}

} // namespace Kestrel

// Marks a function compiled for a wider set than the build's; everything it calls is inlined into it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KESTREL_HAS_WIDE_PATHS 1
#define KESTREL_TARGET_AVX2 __attribute__ ((target ("avx2,fma")))
#define KESTREL_TARGET_AVX512 __attribute__ ((target ("avx2,fma,avx512f,avx512vl,avx512dq,avx512bw")))
#else
#define KESTREL_HAS_WIDE_PATHS 0
#endif

#if defined(__GNUC__) || defined(__clang__)
#define KESTREL_ALWAYS_INLINE inline __attribute__ ((always_inline))
#else
#define KESTREL_ALWAYS_INLINE inline
#endif
