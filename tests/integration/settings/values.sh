#!/bin/bash
# The SETTINGS page's value elements in the CLAP deliverable: a rate typed
# with a decimal comma, the countdown switched on, the budget unit set to
# MONEY and a money budget typed; a text that is no number changes nothing.
# The page and the main view with the EARNINGS box and the budget line are
# compared with their references, the values with the saved state.
#
#   values.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$source_dir/tests/integration/editor/common.sh"

start_x
start_session values 60 "$source_dir/tests/integration/editor/demo_state.txt" "$work/state.txt"
click 695 335   # SETTINGS
rest_pointer
expect_screen settings_defaults "$work/defaults.png"

click 585 162   # the hourly rate
xdotool type --delay 30 "42,5"
xdotool key Return
click 748 300   # countdown on
click 620 334   # MONEY
click 720 334   # the money budget
xdotool type --delay 30 "850"
xdotool key Return
click 356 226   # auto-pause minutes: not a number
xdotool type --delay 30 "soon"
xdotool key Return
rest_pointer
expect_screen settings_values "$work/values.png"

click 737 99    # CLOSE
rest_pointer
expect_screen main_earnings "$work/earnings.png"
stop_session

for line in rate=42.5 countdown=1 budgetunit=1 budgetmoney=850 idle=5 earnings=1; do
    [ "$(state_value "$work/state.txt" "${line%%=*}")" = "${line#*=}" ] ||
        fail "the saved state has $(grep "^${line%%=*}=" "$work/state.txt"), not $line"
done
echo "settings values OK"
