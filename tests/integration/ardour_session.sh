#!/bin/bash
# Loads one deliverable into headless Ardour (ardour7-lua): creates a session
# with the plug-in on a stereo track, rolls, saves; changes the saved plug-in
# state the way a user's earlier session would hold it; reloads, rolls and
# saves again; then checks that the plug-in gave back the state it was given.
#
#   ardour_session.sh lv2|vst3 BUILD_DIR SOURCE_DIR WORK_DIR
format=$1 build=$2 source=$3 work=$4
source "$source/tests/integration/ardour/session_common.sh"

# Same-length edits, so that Ardour's own framing of the VST3 chunk stays valid.
edit_saved_state() {
    if [ "$format" = lv2 ]; then
        sed -i -e "$1" "$(lv2_state_file)"
    else
        local old new
        old=$(vst3_chunk)
        new=$(printf '%s' "$old" | base64 -d | LC_ALL=C sed -e "$1" | base64 -w 0)
        sed -i "s|<chunk>$old</chunk>|<chunk>$new</chunk>|" "$session/$project.ardour"
    fi
}

# The state text must be there (in Turtle it follows the opening quotes) with
# each given line.
expect_state() {
    local text
    text=$(saved_state | tr '\0' '\n')
    grep -qE '(^|""")KORVANE-STATE=1$' <<<"$text" || { echo "no state text saved:"; echo "$text"; exit 1; }
    for line in "$@"; do
        grep -qx -- "$line" <<<"$text" || { echo "saved state lacks '$line':"; echo "$text"; exit 1; }
    done
}

run_session create
expect_state 'rate=50' 'currency=0'
edit_saved_state 's/^rate=50$/rate=75/; s/^currency=0$/currency=2/'
run_session reload
expect_state 'rate=75' 'currency=2'
echo "the $format plug-in kept its state across the reload"
