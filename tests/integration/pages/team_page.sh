#!/bin/bash
# The TEAM page in the CLAP deliverable with two users: Ann creates the
# team file through the save dialog, Mara joins it through the open dialog
# and sees the time of both; Ann's next session, restored with the link,
# gets Mara's time from the file. The file dialogs are answered by the
# stand-in portal on a private session bus.
#
#   team_page.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$source_dir/tests/integration/editor/common.sh"
export TZ=UTC

team="$work/Band/Shared Folder/Band.korvane"
mkdir -p "$(dirname "$team")"

# One project: Ann logged an hour, Mara half an hour, each in her own copy.
printf 'KORVANE-STATE=1\nautoname=0\nname=Band\ncustomname=1\nuser=Ann\nlog=%s\n' \
    'KORVANE-LOG	1\nE	ann-1	Ann	1700000000.000	1700003600.000	0	1700003600.000	Tracking\n' >"$work/ann.txt"
printf 'KORVANE-STATE=1\nautoname=0\nname=Band\ncustomname=1\nuser=Mara\nlog=%s\n' \
    'KORVANE-LOG	1\nE	mara-1	Mara	1700090000.000	1700091800.000	0	1700091800.000	Vocals\n' >"$work/mara.txt"

# The entries of a saved state or of the team file, one "id user start end deleted" a line, sorted.
state_entries() {
    sed -n 's/^log=//p' "$1" | sed 's/\\n/\n/g' | awk -F'\t' '$1 == "E" { print $2, $3, $4, $5, $6 }' | sort
}
file_entries() {
    awk -F'\t' '$1 == "E" { print $2, $3, $4, $5, $6 }' "$1" | sort
}
both='ann-1 Ann 1700000000.000 1700003600.000 0
mara-1 Mara 1700090000.000 1700091800.000 0'

# Waits until the team file holds both users' entries.
await_both() {
    local i
    for i in $(seq 50); do
        [ -f "$team" ] && [ "$(file_entries "$team")" = "$both" ] && return 0
        sleep 0.1
    done
    return 1
}

page=734x252+54+120
# The clock time in "Synced HH:MM" on the status line, in page pixels.
synced_time="47,190 380,206"

start_portal "$team"
start_x

start_session ann 60 "$work/ann.txt" "$work/ann-created.txt"
click 695 335   # SETTINGS
click 282 99    # TEAM
click 120 282   # CREATE ...
for _ in $(seq 50); do
    [ -s "$team" ] && break
    sleep 0.1
done
check_action_screens team_created team_created_message "$page" "$synced_time"
stop_session
asked SaveFile 'Create team file' || fail "no save dialog: $(cat "$work/portal.log")"
request_options SaveFile 'Create team file' | grep -qF '"current_name": "Band.korvane"' ||
    fail "CREATE proposed no name: $(request_options SaveFile 'Create team file')"
head -n1 "$team" | grep -qx 'KORVANE-TEAM	1' || fail "not a team file: $(head -c 200 "$team")"
[ "$(file_entries "$team")" = 'ann-1 Ann 1700000000.000 1700003600.000 0' ] ||
    fail "the created file does not hold Ann's log: $(cat "$team")"
[ "$(state_value "$work/ann-created.txt" team)" = "$team" ] || fail "Ann's state does not keep the link"

start_session mara 60 "$work/mara.txt" "$work/mara-joined.txt"
click 695 335
click 282 99   # TEAM
rest_pointer
shot "$work/alone.png" "$page"
check_screen team_alone "$work/alone.png"
click 236 282   # JOIN ...
await_both || fail "the joined file does not hold both logs: $(cat "$team")"
check_action_screens team_joined team_joined_message "$page" "$synced_time"
stop_session
asked OpenFile 'Join a team file (.korvane)' || fail "no open dialog: $(cat "$work/portal.log")"
[ "$(state_value "$work/mara-joined.txt" team)" = "$team" ] || fail "Mara's state does not keep the link"
[ "$(state_entries "$work/mara-joined.txt")" = "$both" ] ||
    fail "Mara's log is not the union: $(state_entries "$work/mara-joined.txt")"

# Ann again: the restored link syncs and brings Mara's time.
start_session ann-again 60 "$work/ann-created.txt" "$work/ann-synced.txt"
click 695 335
click 282 99   # TEAM
# The restore wakes the sync at once.
sleep 1
rest_pointer
shot "$work/synced.png" "$page"
masked "$work/synced.png" "$synced_time"
check_screen team_synced "$work/synced.png"
stop_session
[ "$(state_entries "$work/ann-synced.txt")" = "$both" ] ||
    fail "Ann's log did not get Mara's entry: $(state_entries "$work/ann-synced.txt")"
echo "team page OK"
