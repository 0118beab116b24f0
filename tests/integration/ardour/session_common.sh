# Shared by the tests that drive headless Ardour (ardour7-lua): a home of
# their own with the deliverables installed, one session run, and where the
# saved session keeps the plug-in's state and how plugin_state.py reads and
# replaces it. Sourced after `format`, `build`, `source` and `work` are set
# (and `python`, a python3, for plugin_state).
set -euo pipefail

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

# run_session create|reload: one ardour7-lua run of session.lua.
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

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Where the saved session keeps the state that plugin_state.py reads.
state_location() {
    if [ "$format" = lv2 ]; then lv2_state_file; else echo "$session/$project.ardour"; fi
}

# plugin_state read | write STATE_TEXT_FILE
plugin_state() {
    "$python" "$source/tests/integration/ardour/plugin_state.py" "$1" "$format" "$(state_location)" "${@:2}"
}

# state_value FILE KEY: the value of KEY in the state text FILE.
state_value() {
    sed -n "s/^$2=//p" "$1"
}
