# Shared by the editor tests, sourced after `work` is set.
#
# start_private_display: an Xvfb of the test's own, so that no other window
# can cover the editor in a screenshot. It and every pid added to `stop_pids`
# are asked to stop when the script exits, and killed if they are still
# there 5 s later.
#
# expect_canvas WINDOW_ID IMAGE_FILE: screenshots of the window until it
# shows the editor's 840 x 468 canvas: its colour (17,19,23) in the corners
# that the resize grip leaves free.

stop_pids=()

stop_started() {
    local pid
    for pid in "${stop_pids[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for pid in "${stop_pids[@]}"; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap stop_started EXIT

start_private_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    local xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    export DISPLAY=:$(head -n 1 "$work/display")
    stop_pids=("$xvfb_pid" "${stop_pids[@]}")
}

# Size, then three corners, in one ImageMagick call.
canvas_report() {
    convert "$1" -format '%w %h %[pixel:p{3,3}] %[pixel:p{836,3}] %[pixel:p{3,464}]' info:
}

canvas_ok() {
    local report canvas='s?rgb\(17,19,23\)'
    report=$(canvas_report "$1") || return 1
    [[ $report =~ ^840\ 468(\ $canvas){3}$ ]]
}

expect_canvas() {
    local window=$1 image=$2
    # The first frames may not be drawn yet.
    for _ in $(seq 40); do
        if import -window "$window" "$image" 2>/dev/null && canvas_ok "$image"; then
            echo "the editor shows its canvas: $image"
            return 0
        fi
        sleep 0.25
    done
    echo "the editor did not show its canvas; last screenshot: $image"
    [ -f "$image" ] && canvas_report "$image"
    return 1
}
