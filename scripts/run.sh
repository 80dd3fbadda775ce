#!/usr/bin/env bash
# Installs what is needed, builds Zintolo (Release, Ninja, ./build), installs the VST3 plug-in to
# ~/.vst3 and the LV2 plug-in to ~/.lv2, and starts it: the standalone app when a display is present, otherwise a headless
# render of a short demo to out/.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)" --target Zintolo_VST3 Zintolo_LV2 Zintolo_Standalone zintolo-host

bundle=build/Zintolo_artefacts/Release/VST3/Zintolo.vst3
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Zintolo.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed the VST3 plug-in to $HOME/.vst3/Zintolo.vst3"

lv2_bundle=build/Zintolo_artefacts/Release/LV2/Zintolo.lv2
mkdir -p "$HOME/.lv2"
rm -rf "$HOME/.lv2/Zintolo.lv2"
cp -R "$lv2_bundle" "$HOME/.lv2/"
echo "Installed the LV2 plug-in to $HOME/.lv2/Zintolo.lv2"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Starting the standalone app"
    exec build/Zintolo_artefacts/Release/Standalone/Zintolo
fi

# No display: play a C minor chord for three bars at 120 BPM through the plug-in, with the
# audition synth on, and keep a bar of tail.
echo "No display found: rendering a demo with the headless host"
mkdir -p out
build/tools/zintolo-host --plugin "$HOME/.vst3/Zintolo.vst3" \
    --set synthenabled=1 --bpm 120 \
    --hold C4,Eb4,G4 --release 3bars --length 4bars \
    --out out/demo
echo
echo "Demo written to:"
echo "  $(pwd)/out/demo.mid   Standard MIDI File of the plug-in's MIDI output"
echo "  $(pwd)/out/demo.txt   the same events as a readable list"
echo "  $(pwd)/out/demo.wav   the audition synth's audio"
