#!/usr/bin/env bash
# The Standalone starts, opens its window on the display and quits when asked.
set -euo pipefail

app="$1"
export HOME="$(mktemp -d)"
export XDG_CONFIG_HOME="$HOME/.config"

"$app" >"$HOME/standalone.log" 2>&1 &
pid=$!
trap 'kill -9 "$pid" 2>/dev/null || true; rm -rf "$HOME"' EXIT

# The framework names its windows through _NET_WM_NAME, which the tree listing shows.
window_is_viewable() {
    local id
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"Kestrel": \(/ { print $1; exit }')
    [ -n "$id" ] && xwininfo -id "$id" | grep -q "Map State: IsViewable"
}

for _ in $(seq 1 100); do
    if window_is_viewable; then
        break
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "The Standalone exited before showing its window:"
        cat "$HOME/standalone.log"
        exit 1
    fi
    sleep 0.1
done

window_is_viewable || { echo "No Kestrel window appeared"; exit 1; }

kill -TERM "$pid"
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || { echo "Standalone window shown and closed"; exit 0; }
    sleep 0.1
done
echo "The Standalone did not quit within 5 s"
exit 1
