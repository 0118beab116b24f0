#!/bin/bash
# Loads one deliverable into headless Ardour (ardour7-lua): creates a session
# with the plug-in on a stereo track, rolls, saves; changes the saved plug-in
# state the way a user's earlier session would hold it; reloads, rolls and
# saves again; then checks that the plug-in gave back the state it was given.
#
#   ardour_session.sh lv2|vst3 BUILD_DIR SOURCE_DIR WORK_DIR
set -euo pipefail

format=$1 build=$2 source=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
home=$work/home
session=$work/session
project=korvane

# A home of its own, so Ardour's settings and caches and the installed
# plug-ins never touch the user's.
cmake --install "$build" --prefix "$home" --component plugins >/dev/null
mkdir -p "$home/.config/ardour7/scripts"
cp "$source"/tests/integration/ardour/korvane_test_*.lua "$home/.config/ardour7/scripts/"
# Ardour skips a module whose file changed less than a second before a scan.
find "$home" -name '*.so' -exec touch -d '-10 seconds' {} +
export HOME=$home LV2_PATH=$home/.lv2

if [ "$format" = vst3 ]; then
    LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -q "$home/.vst3/korvane.vst3"
fi

run_session() {
    ardour7-lua "$source/tests/integration/ardour/session.lua" "$1" "$format" "$session" "$project" >"$work/$1.log" 2>&1 ||
        { cat "$work/$1.log"; echo "ardour7-lua $1 failed"; exit 1; }
    grep -v '^\[WARNING\]' "$work/$1.log" || true
    grep -q '^SESSION OK$' "$work/$1.log" || { echo "ardour7-lua $1 did not finish"; exit 1; }
}

# The plug-in's state value as Ardour saved it.
lv2_state_file() {
    local id dir
    id=$(grep -o '<Processor id="[0-9]*" name="QL Korvane Free"' "$session/$project.ardour" | grep -o '[0-9][0-9]*')
    dir=$(grep -o 'state-dir="[^"]*"' "$session/$project.ardour" | head -n 1 | cut -d'"' -f2)
    echo "$session/plugins/$id/$dir/state.ttl"
}

vst3_chunk() {
    sed -n 's|.*<chunk>\(.*\)</chunk>.*|\1|p' "$session/$project.ardour" | head -n 1
}

saved_state() {
    if [ "$format" = lv2 ]; then cat "$(lv2_state_file)"; else vst3_chunk | base64 -d; fi
}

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
