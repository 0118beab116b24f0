#!/bin/bash
# Runs the LV2 deliverable in jalv on a private JACK server with the dummy
# driver, shows its editor on a private X server and checks a screenshot.
#
#   editor_jalv.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/screenshot.sh"
cmake --install "$build" --prefix "$work/home" --component plugins >/dev/null
start_private_display

export JACK_DEFAULT_SERVER=korvane-test-$$ LV2_PATH=$work/home/.lv2
# A client that had to be killed leaves its semaphores in /dev/shm.
trap 'stop_started; rm -f /dev/shm/jack_sem.0_"$JACK_DEFAULT_SERVER"_* /dev/shm/jack_"$JACK_DEFAULT_SERVER"_*' EXIT
jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
stop_pids=("$!" "${stop_pids[@]}")
jack_wait -w -t 10 >/dev/null 2>&1 || { echo "jackd did not start"; cat "$work/jackd.log"; exit 1; }

jalv -s -n korvane-jalv https://quenlit.audio/plugins/korvane-free </dev/null >"$work/jalv.log" 2>&1 &
stop_pids=("$!" "${stop_pids[@]}")

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^QL Korvane Free$' | head -n 1) ||
    { echo "jalv did not show the editor"; cat "$work/jalv.log"; exit 1; }
expect_canvas "$window" "$work/lv2-editor.png"
