#!/bin/bash
# An open editor left alone repaints from the host's idle calls at most ten
# times a second; it does repaint, or the running clock would stand still.
#
#   clap_repaints.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$(dirname "$0")/common.sh"

start_x
# Counted from 1.5 s on, once the editor has opened and settled.
start_session idle 6.5 "$(dirname "$0")/demo_state.txt" - 1.5
wait "$session_pid" || fail "the editor session ended with an error"
read -r _ frames seconds < <(grep '^REPAINTS ' "$work/idle.out")
[ -n "${frames:-}" ] || fail "no repaint count (X damage extension missing?)"
rate=$(awk -v f="$frames" -v s="$seconds" 'BEGIN { printf "%.2f", f / s }')
echo "idle editor: $frames frames in $seconds s, $rate per second"
awk -v r="$rate" 'BEGIN { exit !(r <= 10.5) }' || fail "the idle editor repaints $rate times a second"
awk -v r="$rate" 'BEGIN { exit !(r >= 5) }' || fail "the idle editor repaints only $rate times a second"
echo "editor repaints OK"
