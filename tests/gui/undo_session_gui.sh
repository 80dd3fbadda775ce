#!/usr/bin/env bash
# Undo and the kept session in the real standalone app, driven with X input events.
#   undo_session_gui.sh STANDALONE_APP ARP_SHOTS_TOOL undo|restart|kill
# undo:    Ctrl+Z after a grid cell click, and in a second run after Clear, leaves the grid as
#          it was, with the undone edit waiting to be redone.
# restart: a session with a 6-bar arrangement and Rate 1/8, two scenes edited by clicks, quit
#          and started again: everything is back.
# kill:    the app killed with SIGKILL while it writes its session starts again from the
#          session written before.
# The closing Arp tab reports the processor's state (ZINTOLO_ARP_STATE_AT_CLOSE).
# Exit 77 (skipped) when there is no display and no Xvfb, or xdotool is missing.
set -euo pipefail

app=$1
shots=$2
mode=$3

needed_tools=(xdotool)
source "$(dirname "$0")/gui_common.sh"

export ZINTOLO_ARP_STATE_AT_CLOSE=1
session="$ZINTOLO_USER_DATA_DIR/Zintolo.session"
report="$ZINTOLO_USER_DATA_DIR/ArpStateAtClose.txt"

"$shots" --regions "$work/regions.txt" >/dev/null
read -r _ editor_w editor_h < <(grep '^window ' "$work/regions.txt")

start_app() {
    rm -f "$report"
    launch_app
    editor_x=$((X + (WIDTH - editor_w) / 2))
    editor_y=$((Y + HEIGHT - editor_h))
    sleep 1.5
}

click() {
    local r
    r=$(grep "^$1 " "$work/regions.txt") || fail "no region $1"
    read -r _ cx cy <<<"$r"
    xdotool mousemove --sync $((editor_x + cx)) $((editor_y + cy)) click 1
    sleep 0.5
}

key() {
    xdotool key "$1"
    sleep 0.5
}

# Quits through the window's close button and keeps the close-time report as $1.
quit_app() {
    xdotool mousemove --sync $((X + WIDTH - 12)) $((Y + (HEIGHT - editor_h) / 2)) click 1
    for _ in $(seq 1 150); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the app is still running after its close button was clicked"
    wait "$app_pid" || fail "the app exited with status $?"
    app_pid=""
    [[ -f "$report" ]] || fail "the app left no state report"
    cp "$report" "$work/$1"
}

grid_of() { grep '^row ' "$1"; }
field_of() { grep "^$2 " "$1" | cut -d' ' -f2-; }

"$shots" --fresh-state 0 >"$work/fresh.txt"

# Each undo run starts from the defaults, not from the session the last run left.
fresh_app() {
    rm -f "$session" "$session".*
    start_app
}

case "$mode" in
undo)
    fresh_app
    click gate-2-9
    key ctrl+z
    quit_app cell.txt
    cat "$work/cell.txt" | head -12
    [[ "$(grid_of "$work/cell.txt")" == "$(grid_of "$work/fresh.txt")" ]] || fail "Ctrl+Z left the clicked cell changed"
    [[ "$(field_of "$work/cell.txt" redos)" == 1 ]] || fail "the cell click was not undone as one step"
    [[ -n "$(field_of "$work/cell.txt" next-redo)" ]] || fail "the undone cell step has no name"

    fresh_app
    click clear
    key ctrl+z
    quit_app clear.txt
    cat "$work/clear.txt" | head -12
    [[ "$(grid_of "$work/clear.txt")" == "$(grid_of "$work/fresh.txt")" ]] || fail "Ctrl+Z did not bring back the cleared grid"
    [[ "$(field_of "$work/clear.txt" redos)" == 1 ]] || fail "Clear was not undone as one step"
    [[ "$(field_of "$work/clear.txt" next-redo)" == "Clear" ]] || fail "the undone step is not called Clear"

    # The header's Undo button, and each redo key, in runs of their own: every run ends in a
    # state only a working last input gives.
    fresh_app
    click clear
    click undo
    quit_app button.txt
    [[ "$(grid_of "$work/button.txt")" == "$(grid_of "$work/fresh.txt")" ]] || fail "the Undo button did not bring back the cleared grid"
    [[ "$(field_of "$work/button.txt" redos)" == 1 ]] || fail "the Undo button left nothing to redo"

    for redo_key in ctrl+shift+z ctrl+y; do
        fresh_app
        click clear
        key ctrl+z
        key "$redo_key"
        quit_app redo.txt
        [[ "$(field_of "$work/redo.txt" undos)" == 1 && "$(field_of "$work/redo.txt" redos)" == 0 ]] \
            || fail "$redo_key did not redo Clear"
        ! grep '^row ' "$work/redo.txt" | cut -d' ' -f3 | grep -q '[1-9]' || fail "$redo_key left cells lit after redoing Clear"
    done
    ;;

restart)
    # 6 bars (index 5) and Rate 1/8 (index 6), as a session from an earlier run.
    "$shots" --write-state "$session" arplength=5 arprate=6
    start_app
    click scene-1
    click gate-2-9
    click scene-2
    click gate-3-4
    click scene-0
    quit_app first.txt
    [[ -f "$session" ]] || fail "quitting wrote no session"

    start_app
    quit_app second.txt
    head -14 "$work/second.txt"
    [[ "$(field_of "$work/first.txt" length)" == 5 ]] || fail "the 6-bar arrangement did not reach the first run"
    [[ "$(field_of "$work/first.txt" rate)" == 6 ]] || fail "Rate 1/8 did not reach the first run"
    for scene in 1 2; do
        [[ "$(grep "^bank $scene " "$work/first.txt")" != "$(grep "^bank $scene " "$work/fresh.txt")" ]] \
            || fail "scene $((scene + 1)) was not edited by its clicks"
    done
    diff <(grep -v '^playing\|^undos\|^redos\|^next-redo' "$work/first.txt") \
         <(grep -v '^playing\|^undos\|^redos\|^next-redo' "$work/second.txt") \
        || fail "the restarted app does not hold the session it quit with"
    ;;

kill)
    start_app
    click gate-2-9
    quit_app kept.txt
    [[ -f "$session" ]] || fail "quitting wrote no session"
    cp "$session" "$work/kept.session"

    # Every write now pauses half way; the kill lands inside one.
    export ZINTOLO_SESSION_WRITE_PAUSE_MS=8000
    start_app
    click gate-3-4
    for _ in $(seq 1 100); do
        [[ -f "$session.tmp" ]] && break
        sleep 0.1
    done
    [[ -f "$session.tmp" ]] || fail "the app never started writing its session after an edit"
    kill -9 "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
    cmp -s "$session" "$work/kept.session" || fail "the session was changed by the interrupted write"

    unset ZINTOLO_SESSION_WRITE_PAUSE_MS
    start_app
    quit_app restored.txt
    diff <(grep '^row \|^bank \|^scene ' "$work/kept.txt") <(grep '^row \|^bank \|^scene ' "$work/restored.txt") \
        || fail "the session written before the kill was not restored"
    [[ -f "$session.tmp" ]] && fail "the half-written file was left behind"
    ;;

*)
    echo "unknown mode $mode"
    exit 2
    ;;
esac
echo "PASS"
