#!/bin/bash
# What the file actions tell the user in the CLAP deliverable. With the
# stand-in portal: a JOIN of a file that is no team file and a CHOOSE of a
# table some other program made say so on their pages, and a dialog the
# portal answers with a URI that names no local file writes nothing and says
# the export failed; a dialog that gives way to another one, or to the
# editor's end, is closed. With no portal on the session bus: EXPORT says
# "EXPORT FAILED" and CREATE ... "COULD NOT CREATE THE FILE" at once, while
# JOIN ... opens the plug-in's own dialog.
#
#   file_messages.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$source_dir/tests/integration/editor/common.sh"
export TZ=UTC

mkdir -p "$work/files"
printf 'just some notes\n' >"$work/files/notes.korvane"
/usr/bin/python3 -c 'import openpyxl, sys; openpyxl.Workbook().save(sys.argv[1])' "$work/files/budget.xlsx"

page=734x252+54+120

# shot_page NAME: the page, once it shows its reference (expect_screen looks
# again for up to 10 s). A new reference is taken at once, so it waits for the
# message first.
shot_page() {
    rest_pointer
    [ "${KORVANE_UPDATE_REFERENCES:-0}" != 1 ] || sleep 1
    expect_screen "$1" "$work/$1.png" "$page"
}

start_portal "$work/files/notes.korvane" "$work/files/budget.xlsx"
start_x
start_session messages 60 "$source_dir/tests/integration/editor/demo_state.txt" "$work/state.txt"
click 695 335   # SETTINGS
click 282 99    # TEAM
click 236 282   # JOIN ...
shot_page team_not_a_team_file
click 352 99    # ALBUM
click 236 282   # CHOOSE ...
# The writer thread reads the chosen table; its answer shows when it is known.
rest_pointer
expect_screen album_not_made_by_korvane "$work/album_not_made_by_korvane.png" "$page"

click 199 99    # WORK LOG
answers "uri sftp://server/exports/week"
click 718 354   # EXPORT ...
click 560 230   # CSV
shot_page work_log_export_failed

# A dialog still open when the next one is asked for is closed, and so is
# one still open when the editor closes; neither answers anything then.
answers hold
click 718 354   # EXPORT ...
click 560 230   # CSV
click 282 99    # TEAM
click 236 282   # JOIN ...
sleep 0.5
[ "$(grep -c '^Close' "$work/portal.log")" = 1 ] && grep -q $'^Close\t.*/korvane4$' "$work/portal.log" ||
    fail "the first dialog was not closed: $(cat "$work/portal.log")"
stop_session
grep -q $'^Close\t.*/korvane5$' "$work/portal.log" || fail "closing the editor left its dialog: $(cat "$work/portal.log")"
[ -z "$(find "$work" -name 'week*')" ] || fail "a refused answer wrote $(find "$work" -name 'week*')"
[ -z "$(state_value "$work/state.txt" team)" ] || fail "a file that is no team file was linked"
asked OpenFile 'Join a team file (.korvane)' || fail "no JOIN dialog: $(cat "$work/portal.log")"
asked OpenFile 'Choose an album (.xlsx)' || fail "no CHOOSE dialog: $(cat "$work/portal.log")"

# A session bus that nobody serves the portal on.
start_bus
start_session alone 60 "$source_dir/tests/integration/editor/demo_state.txt" "$work/state-alone.txt"
click 695 335   # SETTINGS
click 199 99    # WORK LOG
click 718 354   # EXPORT ...
click 560 230   # CSV
shot_page work_log_export_failed
click 282 99    # TEAM
click 120 282   # CREATE ...
shot_page team_could_not_create
# Opening a file needs no portal: the plug-in's own dialog opens instead.
click 236 282   # JOIN ...
timeout 10 xdotool search --sync --name '^Join a team file \(\.korvane\)$' >/dev/null ||
    fail "JOIN opened no dialog without a portal"
stop_session
echo "file messages OK"
