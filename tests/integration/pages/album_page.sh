#!/bin/bash
# The ALBUM page in the CLAP deliverable. Another song of the same host
# session (a second instance of the loaded module, restored with a link to
# "Night Drive" while this page is open, with the pointer resting) has its
# album offered at once; this song makes a NEW album, OPENs
# it, UNLINKs, is ADDed TO "Night Drive", saves its CSV, UNLINKs again and
# CHOOSEs its first album. The file dialogs are answered by the stand-in
# portal on a private session bus, OPEN reaches a stub xdg-open.
#
#   album_page.sh SESSION_HOST PLUGIN.clap ALBUM_TOOL SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 album_tool=$3 source_dir=$4 work=$5
source "$source_dir/tests/integration/editor/common.sh"
export TZ=UTC

albums="$work/Band/Shared Albums"
night="$albums/Night Drive.xlsx"
solo="$albums/Solo.xlsx"
mkdir -p "$albums" "$work/bin"

# The other song: "Intro", an hour and a half recorded before its log.
printf 'KORVANE-STATE=1\nautoname=0\nname=Intro\ncustomname=1\nbase=5400\nalbum=%s\n' \
    "ALBUMLINK 1\\n$night\\nc0ffee00c0ffee00\\n\\nKORVANE-ALBUM 1\\n" >"$work/intro.txt"

# OPEN hands the table to the desktop; this one records what it got.
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

# The songs of a table, one "title base" a line, sorted.
songs() {
    "$album_tool" dump "$1" | awk -F'\t' '$1 == "S" { print $3, $5 }' | sort
}

# await_songs TABLE SONGS: waits until the table holds these songs.
await_songs() {
    local i
    for i in $(seq 50); do
        [ -f "$1" ] && [ "$(songs "$1" 2>/dev/null)" = "$2" ] && return 0
        sleep 0.1
    done
    fail "$(basename "$1") holds $(songs "$1" 2>&1), not $2"
}

page=734x252+54+120
# The clock time in "Saved HH:MM" on the status line, in page pixels.
saved_time="44,202 380,218"

start_portal "$solo" "$work/songs" "$solo"
start_x
session_options=(--companion "$work/intro.txt" --companion-when "$work/intro.open")
start_session album 90 "$source_dir/tests/integration/editor/demo_state.txt" "$work/state.txt"
click 695 335   # SETTINGS
click 352 99    # ALBUM
rest_pointer
shot "$work/not-offered.png" "$page"
differ "$work/not-offered.png" "$references/album_offered.png" || fail "an album was offered before any was linked"
touch "$work/intro.open"
await_songs "$night" "Intro 5400.000"
# Nothing here moves or clicks: the idle refresh alone brings the offer.
expect_screen album_offered "$work/offered.png" "$page"

click 120 282   # NEW ...
await_songs "$solo" "Demo Mix 4523.000"
check_action_screens album_created album_created_message "$page" "$saved_time"

click 120 294   # OPEN
for _ in $(seq 50); do
    [ -s "$work/opened" ] && break
    sleep 0.1
done
[ "$(cat "$work/opened" 2>/dev/null)" = "$solo" ] || fail "OPEN handed over $(cat "$work/opened" 2>&1)"

click 349 294   # UNLINK
check_action_screens album_offered album_unlinked_message "$page"

click 233 318   # ADD TO „Night Drive“
await_songs "$night" "Demo Mix 4523.000
Intro 5400.000"
check_action_screens album_added album_added_message "$page" "$saved_time"

click 236 294   # CSV ...
for _ in $(seq 50); do
    [ -s "$work/songs.csv" ] && break
    sleep 0.1
done
[ -s "$work/songs.csv" ] || fail "no CSV was written"

click 349 294   # UNLINK
written=$(stat -c %y "$solo")
click 236 282   # CHOOSE ...
# Joining writes this song's row into the table again.
for _ in $(seq 50); do
    [ "$(stat -c %y "$solo")" != "$written" ] && break
    sleep 0.1
done
[ "$(stat -c %y "$solo")" != "$written" ] || fail "CHOOSE did not write Solo"
check_action_screens album_created album_chosen_message "$page" "$saved_time"
stop_session

asked SaveFile 'New album (Excel table)' || fail "no NEW dialog: $(cat "$work/portal.log")"
asked SaveFile 'Save the album as CSV' || fail "no CSV dialog: $(cat "$work/portal.log")"
asked OpenFile 'Choose an album (.xlsx)' || fail "no CHOOSE dialog: $(cat "$work/portal.log")"
# The saves propose their names; with an album linked the dialog starts in its folder.
request_options SaveFile 'New album (Excel table)' | grep -qF '"current_name": "Artist - Album.xlsx"' ||
    fail "NEW proposed no name: $(request_options SaveFile 'New album (Excel table)')"
csv_options=$(request_options SaveFile 'Save the album as CSV')
grep -qF '"current_name": "Night Drive.csv"' <<<"$csv_options" || fail "CSV proposed no name: $csv_options"
grep -qF "\"current_folder\": \"$albums\"" <<<"$csv_options" || fail "CSV did not start in the album's folder: $csv_options"

# The CSV of "Night Drive": both songs and the album total, with the
# byte-order mark and CRLF lines.
head -c 3 "$work/songs.csv" | cmp -s - <(printf '\xef\xbb\xbf') || fail "the CSV has no byte-order mark"
grep -q $'\r$' "$work/songs.csv" || fail "the CSV lines do not end in CRLF"
for row in 'Album,Night Drive' 'Demo Mix,01:15:23,0,,,' 'Intro,01:30:00,0,,,' 'Total,02:45:23'; do
    tail -c +4 "$work/songs.csv" | grep -q "^$row" || fail "the CSV lacks the row $row: $(cat "$work/songs.csv")"
done

# Unlinked, the song stays in both tables; the state keeps the chosen one.
[ "$(songs "$night")" = "Demo Mix 4523.000
Intro 5400.000" ] || fail "Night Drive lost a song: $(songs "$night")"
[ "$(songs "$solo")" = "Demo Mix 4523.000" ] || fail "Solo holds $(songs "$solo")"
state_value "$work/state.txt" album | grep -qF "ALBUMLINK 1\\n$solo\\n" ||
    fail "the state does not link Solo: $(state_value "$work/state.txt" album | head -c 300)"
echo "album page OK"
