#!/usr/bin/env bash
# Runs one of the prebuilt plug-in validators on the built bundle, or reports a skip (exit 77)
# when the validator is not on this machine (or, for an LV2 bundle, cannot load LV2).
#   run-validator.sh pluginval|vst3-validator TOOLS_DIR BUNDLE [extra arguments...]
set -uo pipefail

which="$1"; tools="$2"; bundle="$3"; shift 3
program="$tools/$which"

if [[ ! -x "$program" ]]; then
    echo "SKIPPED: $which is not present at $program"
    exit 77
fi

if [[ ! -d "$bundle" ]]; then
    echo "the bundle $bundle was not built" >&2
    exit 1
fi

case "$which" in
    pluginval)
        # pluginval loads an LV2 bundle only when it was built with JUCE's LV2 hosting, whose
        # code carries the LV2 namespace URIs; without them it would report "No types found".
        if [[ "$bundle" == *.lv2 ]] && ! grep -q "lv2plug.in/ns" "$program"; then
            echo "SKIPPED: $program was built without LV2 hosting and cannot load $bundle"
            exit 77
        fi
        # The GUI tests need a display; give them a virtual one when there is none.
        if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1 && [[ " $* " != *" --skip-gui-tests "* ]]; then
            exec xvfb-run -a "$program" --strictness-level 10 --output-dir "${TMPDIR:-/tmp}" "$@" --validate "$bundle"
        fi
        exec "$program" --strictness-level 10 --output-dir "${TMPDIR:-/tmp}" "$@" --validate "$bundle"
        ;;
    vst3-validator)
        exec "$program" -e "$@" "$bundle"
        ;;
esac

echo "unknown validator $which" >&2
exit 2
