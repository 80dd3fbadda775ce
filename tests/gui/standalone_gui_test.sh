#!/usr/bin/env bash
# Drives the real standalone app with X input events: clicks the Arranger and Settings tabs,
# the ">" preset button and Play, then checks on a screen grab that the preset name changed,
# the Settings tab is in front and Play reads Stop (compared with offscreen renders of the
# same state), and quits through the window's close button, leaving no process behind.
#   standalone_gui_test.sh STANDALONE_APP SCREENSHOT_TOOL
# Exit 77 (skipped) when there is no display and no Xvfb, or the X tools are missing.
set -euo pipefail

app=$1
shots=$2

needed_tools=(xdotool import compare convert)
source "$(dirname "$0")/gui_common.sh"

"$shots" --e2e-reference "$work/ref" >/dev/null
read -r _ editor_w editor_h < <(grep '^window ' "$work/ref/regions.txt")

launch_app
# The editor fills the window inside its frame, below the title bar; the frame is as wide at
# the bottom as at the sides.
border=$(((WIDTH - editor_w) / 2))
editor_x=$((X + border))
editor_y=$((Y + HEIGHT - editor_h - border))
echo "window $WIDTH x $HEIGHT at $X,$Y; editor at $editor_x,$editor_y"
sleep 1.5

region() {   # name -> "x y w h" in screen pixels
    local r
    r=$(grep "^$1 " "$work/ref/regions.txt") || fail "no region $1"
    read -r _ rx ry rw rh <<<"$r"
    echo "$((editor_x + rx)) $((editor_y + ry)) $rw $rh"
}

click() {
    read -r cx cy cw ch <<<"$(region "$1")"
    xdotool mousemove --sync $((cx + cw / 2)) $((cy + ch / 2)) click 1
    sleep 0.4
}

park_mouse() {
    xdotool mousemove --sync 0 $((Y + HEIGHT + 40 < 1000 ? Y + HEIGHT + 40 : 1000))
    sleep 0.5
}

crop_screen() {   # screen.png name out.png
    read -r cx cy cw ch <<<"$(region "$2")"
    convert "$1" -crop "${cw}x${ch}+${cx}+${cy}" +repage "$3"
}

crop_reference() {   # ref.png name out.png
    read -r _ rx ry rw rh <<<"$(grep "^$2 " "$work/ref/regions.txt")"
    convert "$1" -crop "${rw}x${rh}+${rx}+${ry}" +repage "$3"
}

differing_pixels() {   # a.png b.png -> count of pixels that differ by more than the fuzz
    compare -metric AE -fuzz 12% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true
}

park_mouse
import -window root "$work/before.png"

click arranger
click settings
click next
click play
park_mouse
import -window root "$work/after.png"

for name in preset play settings; do
    crop_screen "$work/before.png" "$name" "$work/$name-before.png"
    crop_screen "$work/after.png" "$name" "$work/$name-after.png"
    crop_reference "$work/ref/after.png" "$name" "$work/$name-expected.png"

    changed=$(differing_pixels "$work/$name-before.png" "$work/$name-after.png")
    off=$(differing_pixels "$work/$name-after.png" "$work/$name-expected.png")
    read -r _ _ w h <<<"$(region "$name")"
    echo "$name: $changed pixels changed by the clicks, $off of $((w * h)) differ from the expected picture"

    (( changed > 20 )) || fail "$name did not change on screen"
    (( off * 50 < w * h )) || fail "$name does not show what it should (preset name, Settings in front, Stop)"
done

# Quit through the window's own close button, the rightmost one in its title bar.
xdotool mousemove --sync $((X + WIDTH - border - 16)) $((Y + (editor_y - Y) / 2)) click 1
for _ in $(seq 1 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "the app is still running after its close button was clicked"
fi
wait "$app_pid" || fail "the app exited with status $?"
app_pid=""
echo "PASS"
