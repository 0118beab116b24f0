#!/bin/bash
# Keys forwarded by a VST3 host, on an X server of the test's own.
#
#   vst3_keys.sh KEYS_PROGRAM SOURCE_DIR WORK_DIR
keys_program=$1 source_dir=$2 work=$3
source "$(dirname "$0")/common.sh"

start_x
"$keys_program" || fail "keys forwarded by a VST3 host"
