#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, skipping what is already there.
set -euo pipefail

packages=(
    juce-modules-source lv2-dev
    g++ make cmake pkg-config ccache
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    liblilv-dev
    fonts-dejavu-core xvfb xauth x11-utils x11-xserver-utils xsettingsd xdotool imagemagick
    clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

[ ${#missing[@]} -gt 0 ] || exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

# Another install or update may be running (another build's set-up, the system's own upgrades): wait for
# it, up to ten minutes, instead of failing. apt-get waits for the package manager's lock by itself, but
# tries the locks on the package lists and on the download folder only once, so those are retried here.
lock_wait_seconds=600
apt_get() {
    local deadline=$((SECONDS + lock_wait_seconds))
    local log
    log="$(mktemp)"

    while true; do
        if "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive LC_ALL=C \
            apt-get -o DPkg::Lock::Timeout="$lock_wait_seconds" "$@" </dev/null 2>&1 | tee "$log"; then
            rm -f "$log"
            return 0
        fi
        if ! grep -q "Could not get lock" "$log" || [ "$SECONDS" -ge "$deadline" ]; then
            rm -f "$log"
            return 1
        fi
        echo "Waiting for another package install or update to finish"
        sleep 5
    done
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
