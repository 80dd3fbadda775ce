#!/usr/bin/env bash
# Hovers controls of the real standalone app with the X pointer, in both themes and twice each:
# the Gate knob must show its value beside it, the Clear button its help text as a tooltip, and
# both must go again once the pointer leaves. Checked on screen grabs against a grab of the same
# spot with the pointer parked; the grabs are kept for a look.
#   value_tooltip_gui.sh STANDALONE_APP SCREENSHOT_TOOL SHOT_FOLDER
# Exit 77 (skipped) when there is no display and no Xvfb, or the X tools are missing.
set -euo pipefail

app=$1
shot_tool=$2
shots=$3

needed_tools=(xdotool import compare convert)
source "$(dirname "$0")/gui_common.sh"

mkdir -p "$shots"
rm -f "$shots"/hover-*.png

"$shot_tool" --e2e-reference "$work/ref" >/dev/null
read -r _ editor_w editor_h < <(grep '^window ' "$work/ref/regions.txt")

launch_app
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

park_mouse() {
    xdotool mousemove --sync 0 $((Y + HEIGHT + 40 < 1000 ? Y + HEIGHT + 40 : 1000))
}

hover() {   # region name
    read -r cx cy cw ch <<<"$(region "$1")"
    xdotool mousemove --sync $((cx + cw / 2)) $((cy + ch / 2))
}

click() {
    hover "$1"
    xdotool click 1
    sleep 0.4
    park_mouse
}

grab() {   # out.png
    import -window root "$1"
}

crop() {   # screen.png "x y w h" out.png
    read -r x y w h <<<"$2"
    convert "$1" -crop "${w}x${h}+${x}+${y}" +repage "$3"
}

differing_pixels() {   # a.png b.png
    compare -metric AE -fuzz 12% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true
}

# Grabs until the area differs from the parked grab by at least $3 pixels ("appears") or by
# fewer than 20 ("gone"), for at most about six seconds; the last grab is kept as $4.
wait_for() {   # appears|gone area baseline.png out.png
    local mode=$1 area=$2 base=$3 out=$4 diff=0
    for _ in $(seq 1 30); do
        grab "$work/screen.png"
        crop "$work/screen.png" "$area" "$work/now.png"
        diff=$(differing_pixels "$base" "$work/now.png")
        if [[ $mode == appears && $diff -ge $min_pixels ]] || [[ $mode == gone && $diff -lt 20 ]]; then
            cp "$work/screen.png" "$out"
            echo "$diff"
            return 0
        fi
        sleep 0.2
    done
    cp "$work/screen.png" "$out"
    echo "$diff"
    return 1
}

read -r gx gy gw gh <<<"$(region gate)"
bubble_area="$((gx + gw / 2 - 45)) $((gy - 30)) 90 28"   # above the knob, over its caption
read -r kx ky kw kh <<<"$(region clear)"
# A tip opens beside the pointer, towards the window's middle: for Clear, to its left, just
# above or below it. The area keeps clear of the hovered button's own shade.
tip_area="$((kx - 330)) $((ky - 40)) 328 $((kh + 80))"

check_theme() {   # theme name
    local theme=$1 n
    park_mouse
    sleep 0.8
    grab "$work/parked.png"
    crop "$work/parked.png" "$bubble_area" "$work/bubble-base.png"
    crop "$work/parked.png" "$tip_area" "$work/tip-base.png"

    for round in 1 2; do
        hover gate
        min_pixels=150
        n=$(wait_for appears "$bubble_area" "$work/bubble-base.png" "$shots/hover-value-$theme-$round.png") \
            || fail "$theme, round $round: no value above the Gate knob ($n pixels changed)"
        echo "ok: $theme, round $round: the Gate knob shows its value ($n pixels)"
        park_mouse
        n=$(wait_for gone "$bubble_area" "$work/bubble-base.png" "$work/after-value.png") \
            || fail "$theme, round $round: the value stayed after the pointer left ($n pixels)"

        hover clear
        min_pixels=400
        n=$(wait_for appears "$tip_area" "$work/tip-base.png" "$shots/hover-tooltip-$theme-$round.png") \
            || fail "$theme, round $round: no tooltip over Clear ($n pixels changed)"
        echo "ok: $theme, round $round: Clear shows its tooltip ($n pixels)"
        park_mouse
        n=$(wait_for gone "$tip_area" "$work/tip-base.png" "$work/after-tip.png") \
            || fail "$theme, round $round: the tooltip stayed after the pointer left ($n pixels)"
    done
}

check_theme dark
cp "$work/parked.png" "$work/parked-dark.png"

# The Settings tab's theme button switches to the light theme; back to the Arp tab.
click settings
click theme
click arp
park_mouse
sleep 0.8
grab "$work/parked-light.png"
n=$(differing_pixels "$work/parked-dark.png" "$work/parked-light.png")
[[ $n -gt 100000 ]] || fail "the theme did not change ($n pixels differ)"
check_theme light

echo "screenshots in $shots"
