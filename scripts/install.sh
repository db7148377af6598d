#!/usr/bin/env bash
# Sets up, builds every format in Release and installs the VST3 and LV2 bundles for this user.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$repo_root/scripts/setup.sh"

build_dir="$repo_root/build/release"
cmake -S "$repo_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --parallel "$jobs" --target Kestrel_VST3 Kestrel_LV2 Kestrel_Standalone

artefacts="$build_dir/Kestrel_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Kestrel.vst3" "$HOME/.lv2/Kestrel.lv2"
cp -R "$artefacts/VST3/Kestrel.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Kestrel.lv2" "$HOME/.lv2/"

echo
echo "Installed:"
echo "  VST3: $HOME/.vst3/Kestrel.vst3"
echo "  LV2:  $HOME/.lv2/Kestrel.lv2"
echo "Start the Standalone with:"
echo "  \"$artefacts/Standalone/Kestrel\""
