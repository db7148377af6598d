#!/usr/bin/env bash
# idle-cpu.sh [STANDALONE] [SECONDS]: what the Standalone with its editor open and untouched costs, as a
# share of one core, from its process times over SECONDS (20 by default) on a virtual 1440 x 875 screen.
# Builds the Release Standalone when no path is given. Set KESTREL_CPU to pin it to one core (taskset).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"

app="${1:-}"
seconds="${2:-20}"

if [ -z "$app" ]; then
    bash "$repo_root/scripts/setup.sh"
    build_dir="$repo_root/build/release"
    cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DKESTREL_BUILD_BENCHMARKS=ON
    cmake --build "$build_dir" --parallel "$jobs" --target Kestrel_Standalone
    app="$build_dir/Kestrel_artefacts/Release/Standalone/Kestrel"
fi

start_display 1440x875
home="$(mktemp -d)"
pin=()
[ -n "${KESTREL_CPU:-}" ] && pin=(taskset -c "$KESTREL_CPU")
HOME="$home" XDG_CONFIG_HOME="$home/.config" "${pin[@]}" "$app" >"$home/standalone.log" 2>&1 &
pid=$!
display_pids+=("$pid")
wait_for_kestrel_window "$pid" "$home/standalone.log"

# Past the start-up and the first paints.
sleep 2

# utime and stime, in clock ticks: fields 14 and 15 of /proc/PID/stat, counted after the command name.
ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }

before=$(ticks)
sleep "$seconds"
after=$(ticks)
rm -rf "$home"

awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "Standalone with its editor open, idle for %d s: %.2f %% of one core\n", s, 100 * t / hz / s }'
