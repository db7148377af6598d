#!/usr/bin/env bash
# Builds the benchmarks in Release (the framework's optimisation flags, NDEBUG) and runs them.
# Extra arguments go to Google Benchmark, e.g. --benchmark_filter=processBlock.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$repo_root/scripts/setup.sh"

build_dir="$repo_root/build/release"
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKESTREL_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --parallel "$jobs" --target KestrelBenchmarks

"$build_dir/bench/KestrelBenchmarks" "$@"
