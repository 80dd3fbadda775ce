#!/usr/bin/env bash
# Paints the pictures of docs/guide.md again from the current editor, with the project's own
# offscreen screenshot tools, into docs/images/. Run it after the editor changes:
#   scripts/guide-screenshots.sh [BUILD_DIR]      (default: build)
# Configures BUILD_DIR when it is not configured yet and builds only the two tools. The tools
# paint at twice the editor's design size; the pictures are scaled to half of that (828 pixels
# wide), which reads like the window at its natural size and keeps the files small.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
out=docs/images

if ! command -v convert >/dev/null 2>&1; then
    echo "guide-screenshots: needs ImageMagick's convert (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target zintolo-screenshots zintolo-arp-shots

raw=$(mktemp -d)
trap 'rm -rf "$raw"' EXIT
"$build/tools/screenshots/zintolo-screenshots" "$raw/tabs" >/dev/null
"$build/tools/screenshots/zintolo-screenshots" --guide "$raw/guide" >/dev/null
"$build/tools/arpshots/zintolo-arp-shots" "$raw/arp" >/dev/null

mkdir -p "$out"
picture() {   # source-picture guide-name
    [[ -f "$1" ]] || { echo "guide-screenshots: the tools wrote no $1" >&2; exit 1; }
    convert "$1" -resize 50% -strip -define png:compression-level=9 "$out/$2"
    echo "$out/$2"
}
# The Arp tab with a chord held and the playhead on the grid, the Arranger tab playing a factory
# arrangement, the Settings tab as a fresh window shows it.
picture "$raw/arp/arp-dark-simple-playing-largest.png" arp-dark.png
picture "$raw/guide/arranger-playing-dark.png"        arranger-dark.png
picture "$raw/tabs/settings-dark-largest.png"          settings-dark.png
picture "$raw/arp/arp-light-simple-playing-largest.png" arp-light.png
