#!/usr/bin/env bash
# Installs what is needed, builds everything (Release, Ninja, ./build) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel 2

cd build
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    # GUI code under test may open windows: give it a virtual display.
    xvfb-run -a ctest --output-on-failure -j2
else
    ctest --output-on-failure -j2
fi
