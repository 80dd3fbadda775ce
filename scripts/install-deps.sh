#!/usr/bin/env bash
# Installs what building and testing Zintolo needs on Debian (12 or later). Runs apt only when
# something is missing; uses sudo only when not root.
set -euo pipefail

packages=(
    build-essential g++ cmake ninja-build pkg-config git
    juce-modules-source juce-tools
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev
    libxrender-dev libgl1-mesa-dev libgtk-3-dev libcurl4-openssl-dev
    xvfb xauth sox midicsv
    # lv2ls and lv2info, which check the LV2 bundle.
    lilv-utils
    fonts-dejavu-core xdotool imagemagick
    python3
    # The sanitizer run: clang with its sanitizer and libFuzzer runtimes.
    clang libclang-rt-14-dev
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    echo "install-deps: all ${#packages[@]} packages are installed"
    exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "install-deps: missing ${missing[*]}, and neither root nor sudo is available" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
