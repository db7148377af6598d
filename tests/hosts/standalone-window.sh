#!/usr/bin/env bash
# The Standalone starts, opens its window on the display and quits when asked.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/display.sh"

app="$1"
export HOME="$(mktemp -d)"
export XDG_CONFIG_HOME="$HOME/.config"

"$app" >"$HOME/standalone.log" 2>&1 &
pid=$!
trap 'kill -9 "$pid" 2>/dev/null || true; rm -rf "$HOME"' EXIT

wait_for_kestrel_window "$pid" "$HOME/standalone.log"

kill -TERM "$pid"
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || { echo "Standalone window shown and closed"; exit 0; }
    sleep 0.1
done
echo "The Standalone did not quit within 5 s"
exit 1
