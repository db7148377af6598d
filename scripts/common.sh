# Shared by the build scripts: where things are and how the framework is cached.
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# KESTREL_JOBS caps the parallel jobs on a machine shared with others.
jobs="${KESTREL_JOBS:-$(nproc)}"

# The framework's core stamps __DATE__/__TIME__, and the clang builds use a precompiled header: without
# these ccache would reuse neither.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
# Lets a fresh clone in another folder reuse what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$repo_root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# The test build, which also builds the artwork generator; it keeps every assertion on by itself (see
# tests/CMakeLists.txt). CI debugs nothing and builds once from scratch, so there it carries line tables
# only, all that a backtrace needs (the test files compile about a fifth faster), and compiles the test
# files in batches (a third of the time from scratch).
configure_test_build() {
    local ci_options=()
    if [ "${CI:-}" = true ]; then
        ci_options=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1"
                    -DKESTREL_BATCH_TEST_SOURCES=ON)
    fi
    cmake -S "$repo_root" -B "$1" -DKESTREL_BUILD_TESTS=ON -DKESTREL_BUILD_BENCHMARKS=ON "${ci_options[@]}"
}

# Builds targets in a build folder (all of them when none is named) and fails when the compiler prints a
# warning or a note: the framework's own are silenced in CMake, so whatever shows is ours to fix.
build_without_warnings() {
    local build_dir="$1"
    shift
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    local log="$build_dir/build.log"

    cmake --build "$build_dir" --parallel "$jobs" "${targets[@]}" 2>&1 | tee "$log"

    local diagnostics
    diagnostics="$(grep -cE "(warning|note):" "$log" || true)"
    if [ "$diagnostics" -ne 0 ]; then
        echo "The build printed $diagnostics warning and note lines:"
        grep -E "(warning|note):" "$log"
        return 1
    fi
}
