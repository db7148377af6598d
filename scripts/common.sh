# Shared by the build scripts: where things are and how the framework is cached.
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

# The framework's core stamps __DATE__/__TIME__; without this ccache never reuses it.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros}"
# Lets a fresh clone in another folder reuse what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$repo_root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# The test build, which also builds the artwork generator: assertions stay on (no NDEBUG), so the
# framework's own checks run with the tests.
configure_test_build() {
    cmake -S "$repo_root" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g" \
        -DKESTREL_BUILD_TESTS=ON -DKESTREL_BUILD_BENCHMARKS=ON
}
