/*
 * Reports which instruction sets the running processor supports and names them; the wide sets are
 * only reported when the build has their code paths.
 */
#include "InstructionSets.h"

#include <initializer_list>

namespace Kestrel
{

bool canRun (InstructionSet set) noexcept
{
    switch (set)
    {
        case InstructionSet::baseline:
            return true;

#if KESTREL_HAS_WIDE_PATHS
        case InstructionSet::avx2:
            // __builtin_cpu_init must run before __builtin_cpu_supports when this is reached from
            // static initialisers.
            __builtin_cpu_init();
            return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");

        case InstructionSet::avx512:
            __builtin_cpu_init();
            // The AVX-512 paths are compiled with AVX2 and FMA too, so the processor must also
            // pass the AVX2 check.
            return canRun (InstructionSet::avx2) && __builtin_cpu_supports ("avx512f")
                   && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512dq")
                   && __builtin_cpu_supports ("avx512bw");
#else
        case InstructionSet::avx2:
        case InstructionSet::avx512:
            return false;
#endif
    }

    // Reached only for a value outside the enumeration.
    return false;
}

InstructionSet widestInstructionSet() noexcept
{
    // Widest first, so the first runnable set is the widest.
    for (const auto set : { InstructionSet::avx512, InstructionSet::avx2 })
        if (canRun (set))
            return set;

    return InstructionSet::baseline;
}

const char* nameOf (InstructionSet set) noexcept
{
    switch (set)
    {
        case InstructionSet::baseline:
            return "baseline";
        case InstructionSet::avx2:
            return "AVX2";
        case InstructionSet::avx512:
            return "AVX-512";
    }

    return "unknown";
}

} // namespace Kestrel
