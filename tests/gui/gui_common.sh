# Shared start of the tests that drive the real standalone app with X input events. Source it
# after setting `needed_tools`; it skips (exit 77) without the tools or any display, re-runs the
# calling script under Xvfb when there is no display, and gives it a scratch folder ($work) with
# private user data, a `fail` that reports and keeps the screen grabs, and a cleanup that
# leaves no app process behind.

for tool in "${needed_tools[@]}"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

if [[ -z "${DISPLAY:-}" ]]; then
    if command -v xvfb-run >/dev/null 2>&1 && [[ -z "${ZINTOLO_GUI_TEST_NESTED:-}" ]]; then
        export ZINTOLO_GUI_TEST_NESTED=1
        exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
    fi
    echo "SKIP: no display and no Xvfb"
    exit 77
fi

work=$(mktemp -d)
app_pid=""
cleanup() {
    if [[ -n "$app_pid" ]] && kill -0 "$app_pid" 2>/dev/null; then
        kill -9 "$app_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    mkdir -p "${ZINTOLO_GUI_TEST_KEEP:-/tmp}/zintolo-gui-test"
    cp "$work"/*.png "${ZINTOLO_GUI_TEST_KEEP:-/tmp}/zintolo-gui-test/" 2>/dev/null || true
    exit 1
}

# Presets and settings of this run stay in the temporary folder.
export ZINTOLO_USER_DATA_DIR="$work/user"
export HOME="$work/home"
mkdir -p "$ZINTOLO_USER_DATA_DIR" "$HOME"

# Starts the app ($app, its output appended to $work/app.log) and waits for its window: sets
# app_pid, window and the window's X, Y, WIDTH and HEIGHT.
launch_app() {
    "$app" >>"$work/app.log" 2>&1 &
    app_pid=$!
    window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --pid "$app_pid" --name 'Zintolo' 2>/dev/null | head -n 1 || true)
        [[ -n "$window" ]] && break
        kill -0 "$app_pid" 2>/dev/null || fail "the app exited at start: $(cat "$work/app.log")"
        sleep 0.1
    done
    [[ -n "$window" ]] || fail "no Zintolo window appeared"
    eval "$(xdotool getwindowgeometry --shell "$window")"
}
