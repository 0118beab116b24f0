#!/bin/bash
# The CLAP deliverable's file dialogs when programs on the session bus
# misbehave. With the stand-in portal: an answer of the wrong type, an
# answer sent by another program, and a reply and an answer forged by one
# that eavesdrops, write nothing and end nothing; the dialog's
# parent is the host's top-level window, the one a window manager framed; a
# typed name to which the extension
# is appended, naming a file that is there, is asked about again with that
# file, and only a confirmed answer replaces it. With a bus that accepts and
# never answers (a stopped dbus-daemon), and with a portal that leaves the
# bus while its dialog is open: the editor goes on, and the export ends in
# its failure message.
#
#   hostile_portal.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$source_dir/tests/integration/editor/common.sh"
export TZ=UTC

files=$work/files
mkdir -p "$files"
page=734x252+54+120
# The status line, where "EXPORT FAILED" shows.
message=140x18+430+320

export_csv() {
    click 718 354   # EXPORT ...
    click 560 230   # CSV
}

# export_failed_shown NAME: the work log page with the export's failure
# message. The message alone is checked first, while it shows: it covers too
# few of the page's pixels to fail the page's comparison.
export_failed_shown() {
    rest_pointer
    expect_screen export_failed_message "$work/$1-message.png" "$message"
    expect_screen work_log_export_failed "$work/$1.png" "$page"
}

start_portal "wrong $files/planted"
start_x
session_options=(--framed)
start_session hostile 60 "$source_dir/tests/integration/editor/demo_state.txt" "$work/state.txt"
click 695 335   # SETTINGS
click 199 99    # WORK LOG
# Each dialog must have reached the portal before its hostile answer is given
# a second to do harm, and before the next answer is set.
export_csv
requests_reached SaveFile 1
sleep 1
answers "stranger $files/planted"
export_csv
requests_reached SaveFile 2
sleep 1
answers "forger $files/planted"
export_csv
requests_reached SaveFile 3
sleep 1
kill -0 "$session_pid" || fail "the editor session ended on a hostile answer"
[ -z "$(find "$files" -name 'planted*')" ] || fail "a hostile answer wrote $(find "$files" -name 'planted*')"

host=$(xdotool search --name '^Korvane editor session$' | head -n1)
parent=$(request_options SaveFile 'Export the work log' | python3 -c 'import json, sys; print(json.load(sys.stdin)["parent_window"])')
[ "$parent" = "x11:$(printf '%x' "$host")" ] || fail "the dialog's parent is $parent, not the host's window $host"

# The user types "Grüße" over a "Grüße.csv" that is there; the second dialog
# offers that file, and a cancel there keeps it.
printf 'kept' >"$files/Grüße.csv"
answers "$files/Grüße" ""
export_csv
sleep 1.5
[ "$(cat "$files/Grüße.csv")" = kept ] || fail "the appended extension replaced a file unasked"
current_file=$(request_options SaveFile 'Export the work log' | python3 -c 'import json, sys; print(json.load(sys.stdin).get("current_file", ""))')
[ "$current_file" = "$files/Grüße.csv" ] || fail "the second dialog offered '$current_file': $(cat "$work/portal.log")"
answers "$files/Grüße" "$files/Grüße.csv"
export_csv
sleep 1.5
head -c 3 "$files/Grüße.csv" | cmp -s - <(printf '\xef\xbb\xbf') || fail "the confirmed export did not replace the file"
stop_session
session_options=()

# The portal's front end leaves the bus while its dialog is open.
start_portal leave
start_session portal-left 60 "$source_dir/tests/integration/editor/demo_state.txt" "$work/state-left.txt"
click 695 335   # SETTINGS
click 199 99    # WORK LOG
export_csv
requests_reached SaveFile 1
export_failed_shown portal-left
stop_session

# A bus that accepts and never answers.
start_bus
bus_daemon=${pids[-1]}
kill -STOP "$bus_daemon"
start_session stopped 60 "$source_dir/tests/integration/editor/demo_state.txt" "$work/state-stopped.txt"
click 695 335   # SETTINGS
click 199 99    # WORK LOG
export_csv
# The editor's own few seconds for the bus.
sleep 3
export_failed_shown stopped-bus
stop_session
kill -CONT "$bus_daemon"
echo "hostile portal OK"
