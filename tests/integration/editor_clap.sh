#!/bin/bash
# Opens the CLAP deliverable's editor embedded in a window of the project's
# editor session host, on a private X server, and checks a screenshot.
#
#   editor_clap.sh SESSION_HOST PLUGIN.clap WORK_DIR
set -euo pipefail
host=$1 plugin=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
source "$(dirname "$0")/screenshot.sh"
start_private_display

"$host" "$plugin" 60 >"$work/host.log" 2>&1 &
host_pid=$!
stop_pids=("$host_pid" "${stop_pids[@]}")

window=
for _ in $(seq 100); do
    window=$(awk '/^EDITOR /{print $2}' "$work/host.log")
    [ -n "$window" ] && break
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$window" ] || { echo "the host did not open the editor"; cat "$work/host.log"; exit 1; }

expect_canvas "$window" "$work/clap-editor.png"

# Closing the editor and destroying the instance must end cleanly.
kill -TERM "$host_pid"
wait "$host_pid" || { echo "the host did not close cleanly"; cat "$work/host.log"; exit 1; }
