#!/bin/bash
# Drives the CLAP editor with the pointer and the keyboard: the pointer
# leaving the window, the compact view and back, the About page, a release outside START, START itself, naming
# the project, the resize grip; checks the screens against the references
# and the saved state.
#
#   clap_clicks.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$(dirname "$0")/common.sh"

clock_digits="60,112 566,230"
day_values="680,205 790,255"

start_x
start_session clicks 90 "$(dirname "$0")/demo_state.txt" "$work/state.txt"
[ "$(window_size "$editor")" = 840x468 ] || fail "the editor opened at $(window_size "$editor")"

rest_pointer
expect_screen main_stopped "$work/stopped.png"

# From START straight out of the window: the framework drops the leave
# event, yet the highlight goes with the pointer.
xdotool mousemove 309 334
expect_change "$work/start-hovered.png" "$references/main_stopped.png" "START shows no hover"
xdotool mousemove 1200 700
expect_screen main_stopped "$work/pointer-gone.png"

click 778 55
expect_size "$editor" 330x96 "the compact view"
rest_pointer 150 5
expect_screen compact_view "$work/compact.png"
click 305 25
expect_size "$editor" 840x468 "back from the compact view, the editor"
rest_pointer
expect_screen main_stopped "$work/expanded.png"

click 200 55
rest_pointer 420 300
expect_screen about_clap "$work/about.png"
click 60 440
rest_pointer
expect_screen main_stopped "$work/about-closed.png"

# A press on START that is released elsewhere changes nothing.
xdotool mousemove 309 334 mousedown 1
sleep 0.2
xdotool mousemove 420 12 mouseup 1
sleep 1.2
shot "$work/released-outside.png"
check_screen main_stopped "$work/released-outside.png"

click 696 150
xdotool type --delay 30 "Night Session"
xdotool key Return
click 309 334
rest_pointer
expect_screen main_running "$work/running.png" "" "$clock_digits" "$day_values"
shot "$work/running-digits.png"
expect_change "$work/running-later.png" "$work/running-digits.png" "the clock did not advance while tracking"

# 84 pixels to the right at zoom 1: zoom 1.1.
xdotool mousemove 829 457 mousedown 1
sleep 0.1
xdotool mousemove 871 457
sleep 0.1
xdotool mousemove 913 457
sleep 0.1
xdotool mouseup 1
expect_size "$editor" 924x515 "after the grip, the editor"

stop_session
[ "$(state_value "$work/state.txt" name)" = "Night Session" ] || fail "the typed name was not saved"
[ "$(state_value "$work/state.txt" customname)" = 1 ] || fail "the typed name is not marked as the user's"
near "$(state_value "$work/state.txt" zoom)" 1.1 || fail "the stored zoom is $(state_value "$work/state.txt" zoom)"
echo "editor clicks OK"
