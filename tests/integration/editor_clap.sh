#!/bin/bash
# Opens the CLAP deliverable's editor embedded in a window of the project's
# test host under the current X display and checks a screenshot.
#
#   editor_clap.sh EDITOR_HOST PLUGIN.clap WORK_DIR
set -euo pipefail
host=$1 plugin=$2 work=$3
[ -n "${DISPLAY:-}" ] || { echo "no X display: skipped"; exit 77; }
source "$(dirname "$0")/screenshot.sh"
rm -rf "$work"
mkdir -p "$work"

"$host" "$plugin" 60 >"$work/host.log" 2>&1 &
host_pid=$!
trap 'kill "$host_pid" 2>/dev/null || true' EXIT

for _ in $(seq 100); do
    window=$(awk '/^WINDOW /{print $2}' "$work/host.log")
    [ -n "$window" ] && break
    kill -0 "$host_pid" 2>/dev/null || { cat "$work/host.log"; exit 1; }
    sleep 0.1
done
[ -n "$window" ] || { echo "the host did not open the editor"; cat "$work/host.log"; exit 1; }

expect_canvas "$window" "$work/clap-editor.png"

# Closing the editor and destroying the instance must end cleanly.
kill -TERM "$host_pid"
wait "$host_pid"
trap - EXIT
