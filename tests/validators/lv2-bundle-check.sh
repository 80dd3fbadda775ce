#!/usr/bin/env bash
# Checks the LV2 bundle the way LV2 hosts find it, with lilv's own tools: lv2ls lists the
# plug-in's URI; lv2info reads it with its ports (the stereo audio output, the atom input and
# output) and its presets (one per program). What lv2info does not print, the MIDI support of
# the atom ports and the parameters, is read from the bundle's description.
# Exit 77 (skipped) when lilv-utils is not installed.
#   lv2-bundle-check.sh BUNDLE URI MIN_PARAMETERS PRESETS
set -uo pipefail

bundle="$1"; uri="$2"; min_parameters="$3"; presets="$4"

for tool in lv2ls lv2info; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIPPED: $tool is not installed (apt-get install lilv-utils)"
        exit 77
    fi
done

if [[ ! -f "$bundle/manifest.ttl" ]]; then
    echo "the LV2 bundle $bundle was not built" >&2
    exit 1
fi

# Only the build's bundle: a copy installed in ~/.lv2 must not answer for it.
export LV2_PATH
LV2_PATH="$(cd "$bundle/.." && pwd)"

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

listed=$(lv2ls)
echo "lv2ls: $listed"
grep -qxF "$uri" <<<"$listed" || fail "lv2ls does not list $uri"

info=$(lv2info "$uri" 2>&1) || fail "lv2info could not read $uri"
echo "$info"

# One line per port: its "Port N:" block with the continuation lines joined.
ports=$(awk '/^\tPort [0-9]+:/ { if (port != "") print port; port = $0; next }
             port != "" && NF > 0 { port = port " " $NF }
             END { if (port != "") print port }' <<<"$info")
with() { grep -F "$1" <<<"$ports" | grep -F "$2" | grep -cF "$3" || true; }

[[ $(with "lv2core#AudioPort" "lv2core#OutputPort" "Port") -eq 2 ]] || fail "expected 2 audio outputs"
[[ $(with "lv2core#AudioPort" "lv2core#InputPort" "Port") -eq 0 ]] || fail "expected no audio inputs"
[[ $(with "atom#AtomPort" "lv2core#InputPort" "Port") -eq 1 ]] || fail "expected one atom input"
[[ $(with "atom#AtomPort" "lv2core#OutputPort" "Port") -eq 1 ]] || fail "expected one atom output"
grep -q "Name: *Zintolo$" <<<"$info" || fail "the plug-in's name is not Zintolo"

shown_presets=$(awk '/^\tPresets:/ { inside = 1; next } inside && /^\t         [^ ]/ { n++; next } { inside = 0 } END { print n + 0 }' <<<"$info")
[[ "$shown_presets" -eq "$presets" ]] || fail "expected $presets presets, lv2info shows $shown_presets"

description="$bundle/dsp.ttl"
midi_ports=$(grep -c "midi:MidiEvent" "$description" || true)
[[ "$midi_ports" -eq 2 ]] || fail "expected MIDI on the atom input and output, found it on $midi_ports ports"
parameters=$(grep -c "a lv2:Parameter" "$description" || true)
[[ "$parameters" -ge "$min_parameters" ]] || fail "expected at least $min_parameters parameters, the bundle declares $parameters"

exit $failed
