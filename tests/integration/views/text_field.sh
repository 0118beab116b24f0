#!/bin/bash
# The inline text field of the CLAP editor as it is drawn over the project
# box: its frame with the whole name selected and the blinking caret; End
# ends the selection; a text longer than the field scrolls so that the caret
# stays inside it, and Home scrolls back to the start; Escape closes the
# field without taking the text.
#
#   text_field.sh SESSION_HOST PLUGIN.clap CURSOR_TOOL SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 cursor_tool=$3 source_dir=$4 work=$5
source "$source_dir/tests/integration/views/pixels.sh"

# The field over the project box (604,122 184x32) with a little around it;
# in that part its inside, its right and its left end, and the caret's and
# the selection's colours.
field=200x40+600+118
inside=178x26+7+7
right_end=6x26+180+7
left_end=6x26+8+7
caret_colour=$cyan
selection_colour=41,101,107

# caret_pixels FILE [PART]: the caret's pixels in the field or a part of it.
caret_pixels() {
    colour_count "$1" "${2:-$inside}" "$caret_colour"
}

# field_screen NAME SHOWN: the field at a moment when its caret is shown (1)
# or hidden (0), compared with the reference NAME. The caret blinks by the
# second, so this waits for the moment; a frame drawn late is looked at again.
field_screen() {
    local name=$1 shown=$2 file=$work/$1.png caret
    for _ in $(seq 60); do
        shot "$file" "$field"
        caret=$(caret_pixels "$file")
        if { [ "$shown" = 1 ] && [ "$caret" -ge 10 ]; } || { [ "$shown" = 0 ] && [ "$caret" -eq 0 ]; }; then
            if [ "${KORVANE_UPDATE_REFERENCES:-0}" = 1 ] || compare_with_reference "$name" "$file"; then
                check_screen "$name" "$file"
                return
            fi
        fi
        sleep 0.05
    done
    [ "$shown" = 1 ] && [ "$caret" -lt 10 ] && fail "$name: no caret shown"
    [ "$shown" = 0 ] && [ "$caret" -gt 0 ] && fail "$name: the caret never went out"
    check_screen "$name" "$file"
}

start_x
start_session text_field 600 "$source_dir/tests/integration/editor/demo_state.txt" "$work/state.txt"

click 696 150   # the project box
rest_pointer
field_screen text_field_selected 1
field_screen text_field_selected_caret_out 0
[ "$(colour_count "$work/text_field_selected.png" "$inside" "$selection_colour")" -ge 200 ] ||
    fail "the opened name is not shown selected"

xdotool key End
sleep 0.3
field_screen text_field_caret_at_end 1
[ "$(colour_count "$work/text_field_caret_at_end.png" "$inside" "$selection_colour")" -eq 0 ] ||
    fail "End did not end the selection"

xdotool type --delay 20 " with a title far too long for the field"
sleep 0.3
field_screen text_field_scrolled 1
[ "$(caret_pixels "$work/text_field_scrolled.png" "$right_end")" -ge 10 ] ||
    fail "the caret of a long text is not at the field's right end"

xdotool key Home
sleep 0.3
field_screen text_field_home 1
[ "$(caret_pixels "$work/text_field_home.png" "$left_end")" -ge 10 ] || fail "Home did not take the caret to the start"

xdotool key Escape
rest_pointer
expect_screen main_stopped "$work/closed.png"
stop_session
[ "$(state_value "$work/state.txt" name)" = "Demo Mix" ] ||
    fail "Escape took the text: $(state_value "$work/state.txt" name)"
echo "text field OK"
