#!/bin/bash
# The rows of the TEAM and ALBUM pages of the CLAP editor. TEAM with nine
# persons shows the first seven, and "ANN" is not the user "Ann": only the
# exact name is highlighted. ALBUM with nine songs scrolled five rows down
# shows rows 4 to 9 and "4-9 / 9", one row up 3 to 8; a song of 3599.6 s
# shows 1:00 and one of 29 s 0:00 (minutes rounded).
#
#   page_rows.sh SESSION_HOST PLUGIN.clap CURSOR_TOOL SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 cursor_tool=$3 source_dir=$4 work=$5
source "$source_dir/tests/integration/views/pixels.sh"
export TZ=UTC

# The state's values: fields apart by TAB, lines written as "\n".
tab=$'\t'
# Nine persons in byte order, each with an entry of its own.
log="KORVANE-LOG${tab}1\\n"
start=1700000000
for person in ANN:3600 Ann:7200 Bo:1800 Cy:900 Di:600 Ed:300 Flo:120 Gil:60 Hal:30; do
    name=${person%%:*} end=$((start + ${person#*:}))
    log+="E${tab}$name-1${tab}$name${tab}$start.000${tab}$end.000${tab}0${tab}$end.000${tab}Work\\n"
    start=$((start + 10000))
done
# Nine songs; "Song 7" is this project's own (its id is the link's), whose time
# is that of the work log above.
album='ALBUMLINK 1\n/home/ann/Music/Artist - Album.xlsx\n0123456789abcdef\nSong 7\nKORVANE-ALBUM 1\n'
number=1
for base in 600 1200 1800 2400 3599.6 29 5400 7200 89.9; do
    id=song-$number
    [ "$number" = 7 ] && id=0123456789abcdef
    album+="S${tab}$id${tab}Song $number${tab}1.000${tab}$base${tab}0.000${tab}\\n"
    number=$((number + 1))
done
printf 'KORVANE-STATE=1\nautoname=0\nname=Song 7\ncustomname=1\nuser=Ann\nlog=%s\nalbum=%s\n' "$log" "$album" \
    >"$work/state-in.txt"

page=734x252+54+120
# On the TEAM page: the names of the first two rows, and where an eighth row
# would be.
first_name=190x20+458+158
second_name=190x20+458+186
eighth_row=320x24+456+352

start_x
start_session page_rows 600 "$work/state-in.txt" -
click 695 335   # SETTINGS
click 282 99    # TEAM
rest_pointer
expect_screen team_nine_persons "$work/team.png" "$page"
shot "$work/team-window.png"
[ "$(colour_count "$work/team-window.png" "$first_name" "$cyan" 12)" -eq 0 ] || fail "ANN is highlighted as the user Ann"
[ "$(colour_count "$work/team-window.png" "$second_name" "$cyan" 12)" -ge 10 ] || fail "the user Ann is not highlighted"
for colour in "$light" "$amber"; do
    [ "$(colour_count "$work/team-window.png" "$eighth_row" "$colour" 12)" -eq 0 ] || fail "an eighth person is shown"
done

click 352 99    # ALBUM
xdotool mousemove 600 250 click --repeat 5 --delay 80 5
rest_pointer
expect_screen album_rows_4_to_9 "$work/album-4-9.png" "$page"
xdotool mousemove 600 250 click 4
rest_pointer
expect_screen album_rows_3_to_8 "$work/album-3-8.png" "$page"
stop_session
echo "page rows OK"
