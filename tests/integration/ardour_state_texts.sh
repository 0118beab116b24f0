#!/bin/bash
# A project whose work log holds a note ending in a quote and a team member's
# Latin-1 note survives headless Ardour: the plug-in is given that state, and
# each of two reloads saves every entry back. Ardour reads its saved LV2
# state with serd, which refuses a state file for one byte outside UTF-8 and
# misreads a quote before a backslash.
#
#   ardour_state_texts.sh lv2|vst3 BUILD_DIR SOURCE_DIR WORK_DIR PYTHON3
format=$1 build=$2 source=$3 work=$4 python=$5
source "$source/tests/integration/ardour/session_common.sh"

# One entry line of the log as it stands in the state text: TAB-separated,
# ending in an escaped line break. Backslash escapes in the arguments stay as
# they are.
entry() {
    printf 'E\t%s\t%s\t%d.000\t%d.000\t0\t%d.000\t%s\\n' "$1" "$2" "$3" $(($3 + 60)) $(($3 + 60)) "$4"
}

# A raw quote, as earlier versions wrote one, and Latin-1 bytes in the form
# the state gives them (the model holds the raw bytes).
log="KORVANE-LOG"$'\t'"1\\n$(entry a-1 Ann 1700000000 'Recorded "take 3"')"
log+="$(entry b-1 'B\xf6b' 1700000100 'caf\xe9 cr\xe8me "mix"')"
log+="$(entry c-1 Ann 1700000200 third)$(entry d-1 Ann 1700000300 '"\\\\x"')"
# The plug-in writes each quote as \x22.
expected=${log//\"/\\x22}

run_session create
plugin_state read >"$work/created.txt"
{
    grep -v '^log=' "$work/created.txt"
    printf 'log=%s\n' "$log"
} >"$work/given.txt"
plugin_state write "$work/given.txt"
for run in 1 2; do
    run_session reload
    plugin_state read >"$work/reloaded-$run.txt"
    [ "$(state_value "$work/reloaded-$run.txt" log)" = "$expected" ] ||
        fail "reload $run changed the work log: $(state_value "$work/reloaded-$run.txt" log)"
done
echo "the $format plug-in kept every entry: $expected"
