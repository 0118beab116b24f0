#!/bin/bash
# The project box with names that do not fit one line: one with blanks
# breaks into two lines, one without shrinks and is cut with "...".
#
#   clap_screens.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$(dirname "$0")/common.sh"

right_panel=207x185+591+78
start_x
for case in "two_lines:The Long Working Title Of This Remix" \
            "ellipsis:Supercalifragilistic_Final_Master_v12"; do
    label=${case%%:*}
    name=${case#*:}
    printf 'KORVANE-STATE=1\nbase=60\nname=%s\ncustomname=1\n' "$name" >"$work/$label.txt"
    start_session "$label" 30 "$work/$label.txt" -
    rest_pointer
    expect_screen "project_name_$label" "$work/$label.png" "$right_panel"
    stop_session
done
echo "editor screens OK"
