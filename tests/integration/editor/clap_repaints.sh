#!/bin/bash
# An open editor repaints from the host's idle calls only when what it shows
# changes, and then at most ten times a second: left alone with the timer
# stopped it draws (almost) nothing; the caret of an open text field blinks;
# the running clock advances; earnings that change with every tick are drawn
# at most ten times a second; a status message appears and vanishes on its
# own, after which the open panel draws nothing either.
#
# Frames are counted from X damage reports over windows of several seconds
# that start after the clicks have settled, with bounds that hold on a loaded
# machine too: the upper ones cannot be reached by a slow machine, the lower
# ones ask for a fraction of the frames an idle machine draws.
#
#   clap_repaints.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$(dirname "$0")/common.sh"

demo_state=$(dirname "$0")/demo_state.txt
# 1000 an hour: the amount moves by 27 cents a second, so it changes with
# every tick of the timer.
printf 'KORVANE-STATE=1\nbase=4523\nname=Demo Mix\ncustomname=1\nbudgetunit=1\nrate=1000\n' >"$work/earnings.txt"

# repaints NAME: the frames counted in that session and their seconds.
repaints() {
    wait "$session_pid" || fail "$1: the editor session ended with an error"
    read -r _ frames seconds < <(grep '^REPAINTS ' "$work/$1.out")
    [ -n "${frames:-}" ] || fail "$1: no repaint count (X damage extension missing?)"
    echo "$1: $frames frames in $seconds s"
}

# per_second_between LOW HIGH: the rate of the last count lies within.
per_second_between() {
    awk -v f="$frames" -v s="$seconds" -v low="$1" -v high="$2" 'BEGIN { r = f / s; exit !(r >= low && r <= high) }'
}

start_x

# Stopped and left alone: nothing on screen changes.
start_session stopped 7.5 "$demo_state" - 1.5
rest_pointer
repaints stopped
[ "$frames" -le 1 ] || fail "the idle stopped editor drew $frames frames in $seconds s"

# The project name's text field: its caret shows for 0.6 s of every second.
start_session caret 9 "$demo_state" - 3
click 696 150
rest_pointer
repaints caret
per_second_between 1 3 || fail "the caret's blinking drew $frames frames in $seconds s"

# START: the clock, TODAY and SESSION advance by whole seconds.
start_session running 10 "$demo_state" - 3.5
click 309 334
rest_pointer
repaints running
per_second_between 0.5 3 || fail "the running clock drew $frames frames in $seconds s"

# The earnings box at 1000 an hour changes with every tick; the idle check
# draws it ten times a second at most.
start_session earnings 10 "$work/earnings.txt" - 3.5
click 309 334
rest_pointer
repaints earnings
per_second_between 1 10.5 || fail "the changing earnings drew $frames frames in $seconds s"

# WORK LOG's + ADD ENTRY shows a status message for four seconds.
status_line=360x14+320+326
start_session status 16 "$demo_state" - 11
click 695 335   # SETTINGS
click 199 99    # WORK LOG
rest_pointer
shot "$work/no-status.png" "$status_line"
click 124 354   # + ADD ENTRY
rest_pointer
expect_change "$work/status-shown.png" "$work/no-status.png" "no status message after adding an entry" "$status_line"
gone=
for _ in $(seq 40); do
    sleep 0.25
    shot "$work/status-later.png" "$status_line"
    if ! differ "$work/no-status.png" "$work/status-later.png"; then
        gone=1
        break
    fi
done
[ -n "$gone" ] || fail "the status message did not vanish"
repaints status
[ "$frames" -le 1 ] || fail "the idle panel drew $frames frames in $seconds s"
echo "editor repaints OK"
