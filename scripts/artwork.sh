#!/usr/bin/env bash
# Draws the panel's four images into resources/ with the generator in tools/artwork/. It is built in the
# test build, on the framework the plug-in's shared code already compiled, so the test that checks the
# committed images against the generator sees the very same drawing.
#
#   scripts/artwork.sh                  writes resources/*.png
#   scripts/artwork.sh PREVIEW_FOLDER   also writes pictures of the assembled panel to look at
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$repo_root/scripts/setup.sh"

build_dir="$repo_root/build/tests"
configure_test_build "$build_dir" >/dev/null
cmake --build "$build_dir" --parallel "$jobs" --target KestrelArtwork

arguments=("$repo_root/resources")
if [ $# -gt 0 ]; then
    arguments+=(--previews "$1")
fi

"$build_dir/tools/artwork/KestrelArtwork" "${arguments[@]}"
echo "Wrote the panel images to $repo_root/resources${1:+ and previews to $1}"
