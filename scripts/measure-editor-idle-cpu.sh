#!/usr/bin/env bash
# Measures what the open editor costs while idle: process CPU time of the standalone app over
# 10 s with the window shown and Play on, against the same with the window minimised (or,
# with no window manager to minimise it, unmapped). Runs under Xvfb when there is no display.
#   scripts/measure-editor-idle-cpu.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
app="$build/Zintolo_artefacts/Release/Standalone/Zintolo"
shots="$build/tools/screenshots/zintolo-screenshots"
seconds=10

if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

work=$(mktemp -d)
app_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
    sleep 0.5
    [[ -n "$app_pid" ]] && kill -9 "$app_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export ZINTOLO_USER_DATA_DIR="$work/user" HOME="$work/home"
mkdir -p "$ZINTOLO_USER_DATA_DIR" "$HOME"
"$shots" --e2e-reference "$work/ref" >/dev/null
read -r _ editor_w editor_h < <(grep '^window ' "$work/ref/regions.txt")
read -r _ px py pw ph < <(grep '^play ' "$work/ref/regions.txt")

"$app" >/dev/null 2>&1 &
app_pid=$!
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --pid "$app_pid" --name 'Zintolo' 2>/dev/null | head -n 1 || true)
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { echo "no window"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + (WIDTH - editor_w) / 2 + px + pw / 2)) $((Y + HEIGHT - editor_h + py + ph / 2)) click 1
xdotool mousemove --sync 0 1000
sleep 2

ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
hz=$(getconf CLK_TCK)

measure() {
    local start end
    start=$(ticks)
    sleep "$seconds"
    end=$(ticks)
    awk -v t=$((end - start)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }'
}

shown=$(measure)
xdotool windowminimize "$window" 2>/dev/null || true
sleep 1
how="minimised"
if ! xprop -id "$window" WM_STATE 2>/dev/null | grep -q Iconic; then
    xdotool windowunmap "$window"
    how="unmapped (no window manager to minimise it)"
    sleep 1
fi
hidden=$(measure)

echo "editor shown, Play on: $shown % of one core over ${seconds} s"
echo "window $how:   $hidden % of one core over ${seconds} s"
awk -v a="$shown" -v b="$hidden" 'BEGIN { printf "the open editor adds %.2f %% of one core\n", a - b }'
