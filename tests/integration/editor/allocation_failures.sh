#!/bin/bash
# The CLAP and VST3 editors with each of their allocations failing in turn, on
# an X server of the test's own (the checks are in the program).
#
#   allocation_failures.sh PROGRAM CLAP_PLUGIN VST3_PLUGIN SOURCE_DIR WORK_DIR
program=$1 clap_file=$2 vst3_file=$3 source_dir=$4 work=$5
source "$(dirname "$0")/common.sh"

start_x
"$program" "$clap_file" "$vst3_file" || fail "the editor under failing allocations"
