#!/usr/bin/env bash
# run-on-display.sh WIDTHxHEIGHT COMMAND...: runs a test command on a virtual screen of that size of its
# own, without a window manager.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/display.sh"

start_display "$1"
shift
"$@"
