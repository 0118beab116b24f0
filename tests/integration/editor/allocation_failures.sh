#!/bin/bash
# The CLAP editor with each of its allocations failing in turn, on an X server
# of the test's own (the checks are in the program).
#
#   allocation_failures.sh PROGRAM PLUGIN SOURCE_DIR WORK_DIR
program=$1 plugin_file=$2 source_dir=$3 work=$4
source "$(dirname "$0")/common.sh"

start_x
"$program" "$plugin_file" || fail "the editor under failing allocations"
