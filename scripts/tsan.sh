#!/usr/bin/env bash
# Builds the concurrency test (host thread, audio thread and message thread on one processor) with
# ThreadSanitizer and runs it. Any report fails.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build_dir="$repo_root/build/tsan"
flags="-fsanitize=thread -fno-omit-frame-pointer"

cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DKESTREL_SANITIZER_BUILD=ON -DKESTREL_BUILD_TESTS=ON >/dev/null
build_without_warnings "$build_dir" KestrelConcurrencyTests

TSAN_OPTIONS="halt_on_error=1:exitcode=66:${TSAN_OPTIONS:-}" "$build_dir/tests/KestrelConcurrencyTests"
