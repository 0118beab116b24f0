#!/bin/bash
# Time counted in the CLAP editor survives headless Ardour: the counted state,
# saved while the timer ran, goes into a saved session of the LV2 or VST3
# deliverable, and each reload saves the same work log to the millisecond
# with the timer stopped.
#
#   ardour_reload.sh lv2|vst3 BUILD_DIR SOURCE_DIR WORK_DIR PYTHON3 COUNTED_STATE
format=$1 build=$2 source=$3 work=$4 python=$5 counted=$6
source "$source/tests/integration/ardour/session_common.sh"

# The escaped log holds "\nE" before each entry.
state_value "$counted" log | grep -qF '\nE' || fail "the counted state holds no work log entry"
# Only the plug-in turns it off: Ardour would keep the value it was given.
[ "$(state_value "$counted" running)" = 1 ] || fail "the counted state was not saved while counting"

run_session create
plugin_state write "$counted"
for run in 1 2; do
    run_session reload
    plugin_state read >"$work/reloaded-$run.txt"
    [ "$(state_value "$work/reloaded-$run.txt" log)" = "$(state_value "$counted" log)" ] ||
        fail "reload $run changed the work log: $(state_value "$work/reloaded-$run.txt" log)"
    [ "$(state_value "$work/reloaded-$run.txt" running)" = 0 ] || fail "the timer runs after reload $run"
done
echo "the $format plug-in kept the counted work log: $(state_value "$counted" log)"
