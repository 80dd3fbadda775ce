#!/usr/bin/env bash
# Drives the standalone app like a user on a private virtual display: opens the Settings tab,
# switches the theme and turns the audition synth off and on again, taking a screenshot after
# each step. Checks what a user would see (the colours under the mouse) and what the app keeps
# (the theme in its settings file).
#
#   settings_tab_gui.sh <standalone executable> <screenshot folder>
#
# Exits 77 (skipped) when neither Xvfb nor a display is available.
set -euo pipefail

app=$1
shots=$2

for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
app_pid=""
xvfb_pid=""
cleanup() {
    [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own keeps the run independent of whatever the user has open.
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 100); do
        [[ -s "$work/display" ]] && break
        sleep 0.1
    done
    number=$(head -n 1 "$work/display" 2>/dev/null || true)
    [[ -n "$number" ]] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=":$number"
elif [[ -z "${DISPLAY:-}" ]]; then
    echo "skipped: no Xvfb and no display"
    exit 77
fi

# Fresh user data: the app starts dark with the synth on, and writes nowhere else.
export HOME="$work/home" ZINTOLO_USER_DATA_DIR="$work/data" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME" "$ZINTOLO_USER_DATA_DIR" "$shots"
rm -f "$shots"/standalone-*.png

"$app" >"$work/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name '^Zintolo$' 2>/dev/null | head -n 1 || true)
    [[ -n "$window" ]] && break
    kill -0 "$app_pid" 2>/dev/null || { echo "the app quit"; cat "$work/app.log"; exit 1; }
    sleep 0.2
done
[[ -n "$window" ]] || { echo "no Zintolo window"; exit 1; }
sleep 1.5

eval "$(xdotool getwindowgeometry --shell "$window")"   # X Y WIDTH HEIGHT of the whole window

# The editor fills the window inside JUCE's own frame (a thin resizing border and a title bar);
# it draws an 828 x 750 canvas scaled uniformly into its size, and the view starts 12 logical
# pixels into the canvas.
border=${ZINTOLO_GUI_BORDER:-4}
title_bar=${ZINTOLO_GUI_TITLE_BAR:-26}
editor_x=$((X + border))
editor_y=$((Y + border + title_bar))
editor_w=$((WIDTH - 2 * border))
editor_h=$((HEIGHT - 2 * border - title_bar))
scale=$(awk -v w="$editor_w" -v h="$editor_h" 'BEGIN { s = w / 828; if (h / 750 < s) s = h / 750; print s }')
echo "window ${WIDTH}x${HEIGHT} at $X,$Y; editor ${editor_w}x${editor_h}, scale $scale"

# Screen position of a point given in the view's logical pixels; the editor centres the canvas
# in spare space.
at() {
    awk -v s="$scale" -v x="$1" -v y="$2" -v ox="$editor_x" -v oy="$editor_y" -v w="$editor_w" -v h="$editor_h" \
        'BEGIN { lx = (w - 828 * s) / 2; ly = (h - 750 * s) / 2; if (lx < 0) lx = 0; if (ly < 0) ly = 0;
                 printf "%d %d\n", ox + lx + (12 + x) * s + 0.5, oy + ly + y * s + 0.5 }'
}

click() {
    read -r sx sy < <(at "$1" "$2")
    xdotool mousemove "$sx" "$sy" click 1
    xdotool mousemove 0 0   # move away so no hover shade tints the next screenshot
    sleep 0.3
}

shoot() {
    import -window root "$shots/standalone-$1.png"
}

# Colour of one screen pixel at a logical view position, as "r,g,b".
pixel() {
    read -r sx sy < <(at "$2" "$3")
    convert "$shots/standalone-$1.png" -format "%[fx:int(255*p{$sx,$sy}.r)],%[fx:int(255*p{$sx,$sy}.g)],%[fx:int(255*p{$sx,$sy}.b)]" info:
}

# Takes the screenshot again until the pixel shows the wanted colour (the app repaints on its
# own time), for at most about five seconds.
expect_pixel() {   # screenshot, x, y, wanted "r,g,b", what
    local got=""
    for _ in $(seq 1 20); do
        got=$(pixel "$1" "$2" "$3")
        [[ "$got" == "$4" ]] && break
        sleep 0.25
        shoot "$1"
    done
    if [[ "$got" != "$4" ]]; then
        echo "FAIL: $5: pixel ($2, $3) of $1 is $got, wanted $4"
        failures=$((failures + 1))
    else
        echo "ok: $5"
    fi
}

failures=0

# Logical positions inside the view: the tab content starts under the 48-pixel header and the
# 38-pixel tab bar.
settings_tab=(${ZINTOLO_GUI_SETTINGS_TAB:-200 71})
content_y=86
theme_button=(182 $((content_y + 82)))
synth_switch=(72 $((content_y + 334)))
panel_spot=(400 $((content_y + 500)))   # empty space inside the Info box

shoot 1-start
click "${settings_tab[@]}"
shoot 2-settings-dark
expect_pixel 2-settings-dark "${panel_spot[@]}" "32,32,54" "the dark theme's panel colour"
expect_pixel 2-settings-dark "${synth_switch[@]}" "0,212,255" "the synth starts on (dark accent)"

click "${theme_button[@]}"
shoot 3-settings-light
expect_pixel 3-settings-light "${panel_spot[@]}" "255,255,255" "the light theme's panel colour"
if grep -q 'name="themeIndex" val="0"' "$ZINTOLO_USER_DATA_DIR/Zintolo.settings"; then
    echo "ok: the light theme is kept in the settings file"
else
    echo "FAIL: the settings file does not hold the light theme"
    cat "$ZINTOLO_USER_DATA_DIR/Zintolo.settings" || true
    failures=$((failures + 1))
fi

click "${synth_switch[@]}"
shoot 4-synth-off
expect_pixel 4-synth-off "${synth_switch[@]}" "255,255,255" "the synth switch is off (panel shows through)"

click "${synth_switch[@]}"
shoot 5-synth-on
expect_pixel 5-synth-on "${synth_switch[@]}" "32,112,208" "the synth switch is on again (light accent)"

echo "screenshots in $shots"
[[ $failures -eq 0 ]]
