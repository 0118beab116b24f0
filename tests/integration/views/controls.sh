#!/bin/bash
# The controls of the CLAP editor pressed like a user would: SETTINGS
# released outside itself opens nothing; RESET asks CONFIRM?, falls back to
# RESET by time alone and resets the project time on a second press; the
# AutoName switch acts on the press and hands the name back to the host; the
# project box opens no text field while the name is locked (a budget in
# money); the grip's double press returns the window to zoom 1, two slower
# presses do not. The screens are compared with their references, the end
# with the saved state.
#
#   controls.sh SESSION_HOST PLUGIN.clap CURSOR_TOOL SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 cursor_tool=$3 source_dir=$4 work=$5
source "$source_dir/tests/integration/views/pixels.sh"

# The main view of demo_state.txt (01:15:23, "Demo Mix" typed by the user),
# with ten minutes of it in the work log and the AutoName switch off.
printf 'KORVANE-STATE=1\nautoname=0\nbase=3923\nname=Demo Mix\ncustomname=1\nuser=Ann\nlog=%s\n' \
    'KORVANE-LOG	1\nE	ann-1	Ann	1700000000.000	1700000600.000	0	1700000600.000	Mix\n' >"$work/state-in.txt"

# The top of the SETTINGS face, above its label.
settings_body=170x12+610+294
reset_button=134x26+640+149
autoname_switch=54x30+342+243
right_panel=207x185+591+78

start_x
start_session controls 600 "$work/state-in.txt" "$work/state.txt"
rest_pointer
expect_screen main_stopped "$work/start.png"

# SETTINGS held shows its darker pressed face; released outside it opens
# nothing.
xdotool mousemove 695 335
sleep 0.4
shot "$work/settings-hovered.png" "$settings_body"
xdotool mousedown 1
for _ in $(seq 15); do
    sleep 0.2
    shot "$work/settings-held.png" "$settings_body"
    [ "$(brightness "$work/settings-held.png")" -lt $(($(brightness "$work/settings-hovered.png") - 10)) ] && break
done
[ "$(brightness "$work/settings-held.png")" -lt $(($(brightness "$work/settings-hovered.png") - 10)) ] ||
    fail "SETTINGS held shows no pressed face"
xdotool mousemove 420 12 mouseup 1
sleep 0.4
expect_screen main_stopped "$work/settings-released-outside.png"

# RESET: CONFIRM? for 3 s, then RESET again without any event.
click 695 335   # SETTINGS
click 707 162   # RESET
rest_pointer
expect_screen reset_confirm "$work/reset-armed.png" "$reset_button"
sleep 3
expect_screen reset_idle "$work/reset-timed-out.png" "$reset_button"
# Armed again, then confirmed.
click 707 162
click 707 162
rest_pointer
expect_screen reset_idle "$work/reset-confirmed.png" "$reset_button"

# AutoName flips on the press; the release elsewhere keeps it.
xdotool mousemove 369 258
cursor_is pointer || fail "no hand cursor over the AutoName switch"
shot "$work/autoname-off.png" "$autoname_switch"
xdotool mousedown 1
sleep 0.4
expect_screen autoname_switch_on_hovered "$work/autoname-pressed.png" "$autoname_switch"
differ "$work/autoname-off.png" "$work/autoname-pressed.png" || fail "the AutoName switch did not flip on the press"
xdotool mousemove 420 12 mouseup 1
sleep 0.4
expect_screen autoname_switch_on "$work/autoname-released.png" "$autoname_switch"

# Back in the main view: the reset project time, the name handed to the host.
click 737 99    # CLOSE
rest_pointer
expect_screen main_after_reset "$work/main-after-reset.png"
xdotool mousemove 696 150
cursor_is text || fail "no text cursor over the project box"

# A budget in money locks the name: the EARNINGS box takes the project box's
# place, and a press there opens no text field.
click 695 335   # SETTINGS
click 748 300   # countdown on, which enables the budget unit
click 620 334   # MONEY
click 737 99    # CLOSE
xdotool mousemove 696 150
cursor_is default || fail "the locked project box shows another cursor than the arrow"
expect_screen earnings_locked_name "$work/locked.png" "$right_panel"
click 696 150
sleep 0.3
shot "$work/locked-pressed.png" "$right_panel"
check_screen earnings_locked_name "$work/locked-pressed.png"
# Typed into a field that should not be open, this would rename the project.
xdotool type --delay 30 "Other"
xdotool key Return

# The grip: dragged to zoom 1.1; two presses 0.6 s apart leave it there; a
# double press returns to zoom 1.
xdotool mousemove 829 457 mousedown 1 mousemove 871 457 mousemove 913 457 mouseup 1
sleep 0.5
[ "$(window_size "$editor")" = 924x515 ] || fail "the grip left the editor at $(window_size "$editor")"
click 913 504
sleep 0.3
click 913 504
[ "$(window_size "$editor")" = 924x515 ] || fail "two slow presses on the grip gave $(window_size "$editor")"
sleep 0.5
xdotool mousemove 913 504 click --repeat 2 --delay 120 1
sleep 0.5
[ "$(window_size "$editor")" = 840x468 ] || fail "a double press on the grip gave $(window_size "$editor")"

stop_session
for line in base=0 autoname=1 customname=0 "name=Demo Mix" countdown=1 budgetunit=1; do
    [ "$(state_value "$work/state.txt" "${line%%=*}")" = "${line#*=}" ] ||
        fail "the saved state has $(grep "^${line%%=*}=" "$work/state.txt"), not $line"
done
near "$(state_value "$work/state.txt" zoom)" 1 || fail "the stored zoom is $(state_value "$work/state.txt" zoom)"
state_value "$work/state.txt" log | grep -q 'ann-1' && fail "the reset left the work log: $(state_value "$work/state.txt" log)"
echo "editor controls OK"
