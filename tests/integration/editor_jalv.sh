#!/bin/bash
# Runs the LV2 deliverable in jalv on a private JACK server with the dummy
# driver, shows its editor under the current X display and checks a
# screenshot.
#
#   editor_jalv.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1 work=$2
[ -n "${DISPLAY:-}" ] || { echo "no X display: skipped"; exit 77; }
source "$(dirname "$0")/screenshot.sh"
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/home" --component plugins >/dev/null

export JACK_DEFAULT_SERVER=korvane-test-$$ LV2_PATH=$work/home/.lv2
pids=()
stop_all() {
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap stop_all EXIT

jackd --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
jack_wait -w -t 10 >/dev/null || { echo "jackd did not start"; cat "$work/jackd.log"; exit 1; }

jalv -s -n korvane-jalv https://quenlit.audio/plugins/korvane-free </dev/null >"$work/jalv.log" 2>&1 &
jalv_pid=$!
pids=("$jalv_pid" "${pids[@]}")

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^QL Korvane Free$' | head -n 1) ||
    { echo "jalv did not show the editor"; cat "$work/jalv.log"; exit 1; }
expect_canvas "$window" "$work/lv2-editor.png"
