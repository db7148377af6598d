#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"

bash "$repo_root/scripts/setup.sh"

build_dir="$repo_root/build/tests"
configure_test_build "$build_dir"
build_without_warnings "$build_dir"

cd "$build_dir"
log="$build_dir/test-summary.log"
: >"$log"

# ctest's summaries are kept to add up for the closing line; a failing run stops the script (pipefail) with
# its own summary last.

# Everything but the window tests runs headless, as in a host without a display.
env -u DISPLAY ctest --output-on-failure --parallel "$jobs" --timeout 600 --label-exclude display | tee -a "$log"

# Tests that need a real window run under a virtual display of their own.
if ctest --show-only --label-regex display | grep -q "Total Tests: [1-9]"; then
    display=":$((90 + RANDOM % 400))"
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
    sleep 1
    DISPLAY="$display" intern_window_manager_atoms
    DISPLAY="$display" ctest --output-on-failure --timeout 600 --label-regex display | tee -a "$log"
fi

# The state and preset readers under the sanitizers: the concurrency test with ThreadSanitizer, then each
# fuzz target for a minute. Their builds are separate and lean (the shared code and their own executables).
passed=0
failed=0
for step in tsan fuzz; do
    if bash "$repo_root/scripts/$step.sh"; then
        passed=$((passed + 1))
    else
        echo "Sanitizer step '$step' failed"
        failed=$((failed + 1))
    fi
done

ctest_total=$(grep -oE "tests failed out of [0-9]+" "$log" | awk '{ sum += $5 } END { print sum + 0 }')
echo "Total: $((ctest_total + passed)) passed, $failed failed"
[ "$failed" -eq 0 ]
