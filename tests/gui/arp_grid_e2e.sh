#!/usr/bin/env bash
# Drives the real standalone app with X input events on the Arp tab: picks scene 3, clicks
# three grid cells (Root in column 1, Chord in column 5, the lowest Degree row in column 10)
# and Play, then quits through the window's close button. The closing Arp tab reports the
# processor's state through its test hook: it
# must be on scene 3, playing, with exactly those three cells changed from the fresh scene.
#   arp_grid_e2e.sh STANDALONE_APP ARP_SHOTS_TOOL
# Exit 77 (skipped) when there is no display and no Xvfb, or xdotool is missing.
set -euo pipefail

app=$1
shots=$2

needed_tools=(xdotool)
source "$(dirname "$0")/gui_common.sh"

# The closing Arp tab writes its report into the private user folder.
export ZINTOLO_ARP_STATE_AT_CLOSE=1

"$shots" --regions "$work/regions.txt" >/dev/null
read -r _ editor_w editor_h < <(grep '^window ' "$work/regions.txt")

launch_app
# The editor fills the window below its title bar.
editor_x=$((X + (WIDTH - editor_w) / 2))
editor_y=$((Y + HEIGHT - editor_h))
sleep 1.5

click() {
    local r
    r=$(grep "^$1 " "$work/regions.txt") || fail "no region $1"
    read -r _ cx cy <<<"$r"
    xdotool mousemove --sync $((editor_x + cx)) $((editor_y + cy)) click 1
    sleep 0.4
}

# What the default set-up holds in scene 3, to compare the saved state against.
"$shots" --fresh-state 2 >"$work/fresh.txt"

click scene-2
click gate-5-0
click gate-3-4
click gate-2-9
click play
sleep 1

xdotool mousemove --sync $((X + WIDTH - 12)) $((Y + (HEIGHT - editor_h) / 2)) click 1
for _ in $(seq 1 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the app is still running after its close button was clicked"
wait "$app_pid" || fail "the app exited with status $?"
app_pid=""

[[ -f "$ZINTOLO_USER_DATA_DIR/ArpStateAtClose.txt" ]] || fail "the app left no state report"
cp "$ZINTOLO_USER_DATA_DIR/ArpStateAtClose.txt" "$work/saved.txt"
cat "$work/saved.txt"

grep -q '^scene 2$' "$work/saved.txt" || fail "scene 3 is not the current scene"
grep -q '^playing 1$' "$work/saved.txt" || fail "Play did not start the transport"

cell() {   # file row column -> value
    grep "^row $2 " "$1" | cut -d' ' -f3 | cut -d',' -f$(($3 + 1))
}

clicked=" 5:0 3:4 2:9 "
for row in 0 1 2 3 4 5; do
    for column in $(seq 0 15); do
        before=$(cell "$work/fresh.txt" "$row" "$column")
        after=$(cell "$work/saved.txt" "$row" "$column")
        if [[ "$clicked" == *" $row:$column "* ]]; then
            [[ "$before" == 0 && "$after" == 1 ]] || fail "cell $row:$column went from $before to $after, not from 0 to 1"
        elif [[ "$column" == 0 || "$column" == 4 || "$column" == 9 ]]; then
            # Without the complex rows a click takes the column's other cells away.
            [[ "$after" == "$before" || "$after" == 0 ]] || fail "cell $row:$column changed from $before to $after"
        else
            [[ "$after" == "$before" ]] || fail "cell $row:$column changed from $before to $after without a click"
        fi
    done
done
echo "PASS"
