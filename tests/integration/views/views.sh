#!/bin/bash
# The main and the compact view of the CLAP editor in states that nothing
# else shows: a time budget exceeded (red budget line, "BUDGET EXCEEDED"), a
# money budget exceeded in countdown (red clock, "OVER BUDGET", red in the
# compact view too), and an instance that another one in the host outranks
# ("OTHER INSTANCE" greyed with the mode line, also while its timer runs),
# with no project name ("Click to name") and a clock of more than 100 hours.
#
#   views.sh SESSION_HOST PLUGIN.clap CURSOR_TOOL SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 cursor_tool=$3 source_dir=$4 work=$5
source "$source_dir/tests/integration/views/pixels.sh"

# Parts of the main view: the clock with its label, the budget line with its
# bar, the status word with its dot, the mode line; of the compact view: its
# clock and its status dot.
clock=520x140+50+90
budget_line=480x26+66+230
status_word=200x24+350+229
mode_line=160x24+600+44
compact_clock=290x56+16+22
compact_dot=12x12+16+15
# The over-budget red drawn with alpha 170, as while the timer is off.
faded_red=176,66,61

# state NAME LINES...: a project in the state text's format.
state() {
    local file=$work/$1.txt
    shift
    printf 'KORVANE-STATE=1\nautoname=0\nuser=Ann\n' >"$file"
    printf '%s\n' "$@" >>"$file"
}

start_x

# An hour's budget with 01:23:20 worked, no countdown: the clock stays amber,
# the budget line says by how much the budget is exceeded, in red.
state over_time budgethours=1 base=5000 "name=Demo Mix" customname=1
start_session over_time 600 "$work/over_time.txt" -
rest_pointer
expect_screen view_time_budget_exceeded "$work/over-time.png"
[ "$(colour_count "$work/over-time.png" "$budget_line" "$red")" -ge 100 ] || fail "the exceeded budget line is not red"
[ "$(colour_count "$work/over-time.png" "$clock" "$faded_red")" -eq 0 ] || fail "the clock is red without a countdown"
stop_session

# 50.00 at 60 an hour (50 minutes) with 83.33 earned, counting down: the clock
# shows the 00:33:20 over the budget in red under "OVER BUDGET", in the
# compact view too.
state over_money budgetunit=1 rate=60 budgetmoney=50 countdown=1 base=5000 "name=Demo Mix" customname=1
start_session over_money 600 "$work/over_money.txt" -
rest_pointer
expect_screen view_money_budget_exceeded "$work/over-money.png"
[ "$(colour_count "$work/over-money.png" "$clock" "$faded_red")" -ge 2000 ] || fail "the clock over the budget is not red"
[ "$(colour_count "$work/over-money.png" "$budget_line" "$red")" -ge 100 ] || fail "the exceeded budget line is not red"
click 778 55    # to the compact view
rest_pointer 150 5
expect_screen compact_budget_exceeded "$work/compact-over-money.png"
[ "$(colour_count "$work/compact-over-money.png" "$compact_clock" "$faded_red")" -ge 500 ] ||
    fail "the compact clock over the budget is not red"
stop_session

# Another instance in the same host was activated first; this one has no
# name and 100:37:03 of time, and its timer is started.
state no_name base=362223 name= customname=0
session_options=(--companion "$source_dir/tests/integration/editor/demo_state.txt")
start_session other_instance 600 "$work/no_name.txt" -
session_options=()
click 309 334   # START TIMER
rest_pointer
expect_screen view_other_instance "$work/other-instance.png"
for part in "$status_word" "$mode_line"; do
    [ "$(colour_count "$work/other-instance.png" "$part" "$cyan" 12)" -eq 0 ] ||
        fail "OTHER INSTANCE is not greyed (cyan in $part)"
    [ "$(colour_count "$work/other-instance.png" "$part" "$dim")" -ge 20 ] || fail "nothing grey in $part"
done
click 778 55
rest_pointer 150 5
expect_screen compact_other_instance "$work/compact-other-instance.png"
[ "$(colour_count "$work/compact-other-instance.png" "$compact_dot" "$dim")" -ge 10 ] ||
    fail "the compact status dot of another instance is not grey"
stop_session
echo "editor views OK"
