#!/bin/bash
# Counting with the transport in the CLAP deliverable: with "Count while
# transport runs" on and the auto-pause at one minute, START waits for the
# transport; it plays from second 6 to 8 and again from 72; counting
# follows it, goes on for the minute after it stopped, pauses, and resumes
# in a new entry.
#
#   auto_counting.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$source_dir/tests/integration/editor/common.sh"

printf 'KORVANE-STATE=1\ntransport=1\nidle=1\nautoname=0\nname=Auto\ncustomname=1\nuser=Ann\n' >"$work/auto.txt"
status=120x26+440+227
mode_line=200x26+560+42

# Waits until the session has run for the given second.
until_second() {
    local left
    left=$(awk -v t0="$started" -v s="$1" -v now="$(date +%s.%N)" 'BEGIN { print t0 + s - now }')
    awk -v l="$left" 'BEGIN { exit !(l > 0) }' && sleep "$left"
    return 0
}

entries() {
    sed -n 's/^log=//p' "$work/state.txt" | sed 's/\\n/\n/g' | awk -F'\t' '$1 == "E" { print $4, $5 }'
}

start_x
start_session auto 90 "$work/auto.txt" "$work/state.txt" -1 "6-8,72-74"
# The host's seconds start when it prints the editor's line: the time that
# line was written, however late a loaded machine let this script see it.
started=$(date -r "$work/auto.out" +%s.%N)
click 309 334   # START TIMER
rest_pointer
until_second 3
expect_screen status_waiting "$work/waiting.png" "$status"
expect_screen mode_auto_tracking "$work/mode.png" "$mode_line"
until_second 7.2
expect_screen status_tracking "$work/tracking.png" "$status"
until_second 70.5
expect_screen status_waiting "$work/paused.png" "$status"
until_second 78
stop_session

entries >"$work/entries.txt"
[ "$(wc -l <"$work/entries.txt")" = 2 ] || fail "expected two entries: $(cat "$work/entries.txt")"
# The first runs from the transport's start until a minute after it stopped
# (2 s + 60 s; counting from START would give one entry of 74 s), the second
# from its restart until the session closed. The margins allow for a loaded
# machine's late blocks and ticks.
awk 'NR == 1 { a = $1; d = $2 - $1; ok = d > 59 && d < 64 }
     NR == 2 { gap = $1 - a; d = $2 - $1; ok = ok && d > 4 && d < 8 && gap > 63 && gap < 69 }
     END { exit !ok }' "$work/entries.txt" ||
    fail "the counted spans do not follow the transport: $(cat "$work/entries.txt")"
echo "automatic counting OK"
