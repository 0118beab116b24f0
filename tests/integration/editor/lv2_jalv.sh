#!/bin/bash
# The LV2 deliverable's editor in jalv, on JACK's dummy driver: it draws its
# canvas, the About page names the LV2 format and its credit line, and START
# TIMER starts tracking.
#
#   lv2_jalv.sh BUNDLE_DIR SOURCE_DIR WORK_DIR
bundles=$1 source_dir=$2 work=$3
source "$(dirname "$0")/common.sh"

mkdir -p "$work/lv2"
cp -r "$bundles/korvane.lv2" "$work/lv2/"
export LV2_PATH=$work/lv2 JACK_NO_AUDIO_RESERVATION=1 JACK_DEFAULT_SERVER=korvane-editor-$$

# A client that had to be killed leaves its semaphores in /dev/shm.
trap 'cleanup; rm -f /dev/shm/jack_sem.0_"$JACK_DEFAULT_SERVER"_* /dev/shm/jack_"$JACK_DEFAULT_SERVER"_*' EXIT

start_x
jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
# A loaded machine may take a while to start the server.
jack_wait -w -t 20 >/dev/null 2>&1 || { cat "$work/jackd.log" >&2; fail "jackd did not start"; }
jalv.gtk3 https://quenlit.audio/plugins/korvane-free </dev/null >"$work/jalv.log" 2>&1 &
pids+=($!)

# The editor is the one window of the canvas size.
editor=
for i in $(seq 100); do
    for window in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
        if [ "$(window_size "$window")" = 840x468 ]; then
            editor=$window
            break 2
        fi
    done
    sleep 0.1
done
[ -n "$editor" ] || { cat "$work/jalv.log" >&2; fail "jalv showed no editor"; }
# xwininfo, since xdotool counts the parent's offset twice for a child window.
origin_x=$(xwininfo -id "$editor" | awk '/Absolute upper-left X/ {print $4}')
origin_y=$(xwininfo -id "$editor" | awk '/Absolute upper-left Y/ {print $4}')

# The first frame: the canvas colour in the corners that the grip leaves free.
canvas=
for i in $(seq 40); do
    shot "$work/canvas.png"
    canvas=$(convert "$work/canvas.png" -format '%w %h %[pixel:p{3,3}] %[pixel:p{836,3}] %[pixel:p{3,464}]' info:)
    [[ $canvas =~ ^840\ 468(\ s?rgb\(17,19,23\)){3}$ ]] && break
    sleep 0.25
done
[[ $canvas =~ ^840\ 468(\ s?rgb\(17,19,23\)){3}$ ]] || fail "the editor does not show its canvas: $canvas"
sleep 1

click 200 55
rest_pointer 420 300
expect_screen about_lv2 "$work/about.png"
click 60 440

rest_pointer
shot "$work/stopped.png"
click 309 334
rest_pointer
expect_change "$work/running.png" "$work/stopped.png" "START TIMER changed nothing"
expect_screen status_tracking_lv2 "$work/status.png" 130x20+445+230
echo "LV2 editor OK"
