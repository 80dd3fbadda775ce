#!/usr/bin/env bash
# Installs what is needed, builds everything (Release, Ninja, ./build) and runs every test.
# Then builds the unit tests and fuzz targets once more with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (./build-asan, see scripts/sanitize.sh), runs them and fuzzes each
# target for ZINTOLO_FUZZ_SECONDS (default 60). ZINTOLO_SANITIZER_RUN=0 skips that part.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
cmake --build build --parallel 2

(
    cd build
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
        # GUI code under test may open windows: give it a virtual display.
        xvfb-run -a ctest --output-on-failure -j2
    else
        ctest --output-on-failure -j2
    fi
)

if [[ "${ZINTOLO_SANITIZER_RUN:-1}" != 0 ]]; then
    ./scripts/sanitize.sh
fi
