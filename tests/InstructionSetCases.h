#pragma once

#include "InstructionSets.h"

#include <gtest/gtest.h>

#include <string>

// For tests that check every path the audio code has, one per instruction set: a test whose set this
// processor cannot run is skipped and says so.

inline auto everyInstructionSet()
{
    using Kestrel::InstructionSet;
    return testing::Values (InstructionSet::baseline, InstructionSet::avx2, InstructionSet::avx512);
}

inline std::string instructionSetTestName (const testing::TestParamInfo<Kestrel::InstructionSet>& info)
{
    switch (info.param)
    {
        case Kestrel::InstructionSet::baseline:
            return "baseline";
        case Kestrel::InstructionSet::avx2:
            return "avx2";
        case Kestrel::InstructionSet::avx512:
            return "avx512";
    }

    return "unknown";
}

#define SKIP_UNLESS_THIS_PROCESSOR_RUNS(set) \
    if (! Kestrel::canRun (set))             \
    GTEST_SKIP() << "this processor cannot run the " << Kestrel::nameOf (set) << " path"
