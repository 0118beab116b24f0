#!/bin/bash
# The editor's window sizes at one desktop scale factor, on an X server of the
# test's own (the checks are in the sizes host of the plug-in format).
#
#   sizes.sh SIZES_HOST PLUGIN SOURCE_DIR WORK_DIR SCALE
sizes_host=$1 plugin_file=$2 source_dir=$3 work=$4 scale=$5
source "$(dirname "$0")/common.sh"

start_x
DPF_SCALE_FACTOR=$scale "$sizes_host" "$plugin_file" "$scale" || fail "window sizes at scale factor $scale"
