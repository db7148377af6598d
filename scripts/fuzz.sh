#!/usr/bin/env bash
# Builds the fuzz targets for host state blobs, preset files, the Presets folder and the settings file with
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer (plug-in and framework alike) and runs each for
# a while. A crash, a sanitizer report or a broken invariant fails. FUZZ_SECONDS sets the time per target
# (default 60), FUZZ_MAX_LEN the largest input in bytes (default 8192; long runs by hand use 1048576, the
# largest preset or settings file read).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${FUZZ_SECONDS:-60}"
max_len="${FUZZ_MAX_LEN:-8192}"
build_dir="$repo_root/build/fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DKESTREL_SANITIZER_BUILD=ON -DKESTREL_BUILD_FUZZERS=ON >/dev/null
build_without_warnings "$build_dir" KestrelStateFuzzer KestrelPresetFuzzer KestrelFolderFuzzer \
    KestrelPreferencesFuzzer

export ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

# One target, its output kept in the build folder.
fuzz() {
    local target="$1"
    local corpus="$build_dir/corpus/$target"
    local artifacts="$build_dir/artifacts/$target/"
    mkdir -p "$corpus" "$artifacts"

    # New inputs go to the build folder's corpus; the seeds in the repository are only read.
    "$build_dir/fuzz/Kestrel${target}Fuzzer" "$corpus" "$repo_root/fuzz/corpus/${target,,}" \
        -dict="$repo_root/fuzz/kestrel.dict" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
        -artifact_prefix="$artifacts" -print_final_stats=1 >"$build_dir/$target.log" 2>&1
}

failed=0
report() {
    local target="$1" status="$2"
    tail -n 25 "$build_dir/$target.log"
    if [ "$status" -ne 0 ]; then
        echo "Fuzzing $target failed (exit $status); inputs in $build_dir/artifacts/$target/"
        failed=1
    fi
}

# Each target fuzzes single-threaded, so with two cores or more they run side by side: each for the whole
# time, all of them in the wall time of one.
targets=(State Preset Folder Preferences)
echo "Fuzzing ${targets[*]} for ${seconds}s each"
if [ "$jobs" -ge 2 ]; then
    pids=()
    for target in "${targets[@]}"; do
        fuzz "$target" &
        pids+=($!)
    done
    for i in "${!targets[@]}"; do
        status=0
        wait "${pids[$i]}" || status=$?
        report "${targets[$i]}" "$status"
    done
else
    for target in "${targets[@]}"; do
        status=0
        fuzz "$target" || status=$?
        report "$target" "$status"
    done
fi

exit "$failed"
