#!/usr/bin/env bash
# Builds the Debian package of Zintolo: the VST3 plug-in in /usr/lib/vst3, the LV2 plug-in (when
# the build makes one) in /usr/lib/lv2, the standalone app as /usr/bin/zintolo with its desktop
# entry and icon, and the headless host /usr/bin/zintolo-host.
#   scripts/package.sh [BUILD_DIR]      (default: build)
# Configures BUILD_DIR when it is not configured yet, builds only what the package holds, and
# writes BUILD_DIR/package/zintolo_<version>_<arch>.deb. Install it with
#   sudo apt install ./build/package/zintolo_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}

./scripts/install-deps.sh

if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --parallel "$(nproc)" --target zintolo_installed_targets

# cpack writes the package into BUILD_DIR/package and prints where.
(cd "$build" && cpack -G DEB)
