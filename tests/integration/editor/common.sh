# Shared by the editor's X tests: an X server of their own, the editor
# session, screenshots compared with the committed references, clicks.
# Sourced after `source_dir` and `work` are set.
set -euo pipefail

references=$source_dir/tests/editor-references
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/home"
work=$(cd "$work" && pwd)
# A home of its own: no language file of the user's reaches the editor.
export HOME=$work/home
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8

start_x() {
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    local i
    for i in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.05
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=:$(head -n1 "$work/display")
}

# start_bus: a private session bus that starts no service of the system's.
start_bus() {
    : >"$work/bus"
    dbus-daemon --config-file="$source_dir/tests/integration/session-bus.conf" --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
    pids+=($!)
    local i
    for i in $(seq 100); do
        [ -s "$work/bus" ] && break
        sleep 0.05
    done
    [ -s "$work/bus" ] || fail "the session bus did not start"
    export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
}

# start_portal [ANSWER...]: a private session bus with the stand-in for the
# desktop's file chooser (tests/integration/fake_portal.py); the dialogs take
# the answers in turn, the last one answering every later dialog (answers
# sets new ones). The requests are logged to $work/portal.log.
start_portal() {
    start_bus
    answers "$@"
    : >"$work/portal.log"
    rm -f "$work/portal.ready"
    /usr/bin/python3 "$source_dir/tests/integration/fake_portal.py" "$work/portal.answers" "$work/portal.log" \
        "$work/portal.ready" >"$work/portal.err" 2>&1 &
    pids+=($!)
    local i
    for i in $(seq 100); do
        [ -f "$work/portal.ready" ] && break
        sleep 0.05
    done
    [ -f "$work/portal.ready" ] || { cat "$work/portal.err" >&2; fail "the portal stand-in did not start"; }
}

# answers [ANSWER...]: what the next dialogs answer (see fake_portal.py); none
# cancels.
answers() {
    if [ $# -gt 0 ]; then
        printf '%s\n' "$@" >"$work/portal.answers"
    else
        : >"$work/portal.answers"
    fi
}

# asked METHOD TITLE: whether the portal got such a request.
asked() {
    cut -f1,2 "$work/portal.log" | grep -qxF "$1"$'\t'"$2"
}

# requests_reached METHOD COUNT: waits up to 10 s until the portal has logged
# COUNT requests of METHOD; fails otherwise, as the checks of what a request's
# answer did would then test nothing.
requests_reached() {
    local deadline=$((SECONDS + 10)) count
    while :; do
        count=$(grep -c "^$1"$'\t' "$work/portal.log" || true)
        [ "${count:-0}" -lt "$2" ] || return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "the portal got fewer than $2 $1 requests: $(cat "$work/portal.log")"
        sleep 0.1
    done
}

# request_options METHOD TITLE: the options of the last such request, as JSON.
request_options() {
    awk -F'\t' -v m="$1" -v t="$2" '$1 == m && $2 == t { o = $3 } END { print o }' "$work/portal.log"
}

# Options of the session host for the next start_session (--companion).
session_options=()

# start_session NAME SECONDS STATE_IN STATE_OUT [REPAINT_FROM]: opens the
# CLAP editor and sets `editor` to its window.
start_session() {
    local name=$1
    shift
    "$session_host" ${session_options[@]+"${session_options[@]}"} "$clap_file" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    session_pid=$!
    pids+=($session_pid)
    local i
    for i in $(seq 200); do
        grep -q '^EDITOR ' "$work/$name.out" 2>/dev/null && break
        sleep 0.05
    done
    editor=$(awk '/^EDITOR / {print $2}' "$work/$name.out")
    [ -n "$editor" ] || { cat "$work/$name.err" >&2; fail "$name: the editor did not open"; }
    # The first frames, and the stored zoom's first idle call.
    sleep 1
}

stop_session() {
    kill -TERM "$session_pid"
    wait "$session_pid" || fail "the editor session ended with an error"
}

window_size() {
    xdotool getwindowgeometry "$1" | awk '/Geometry/ {print $2}'
}

# Where the editor window sits on the screen; positions below are in the
# editor's window pixels.
origin_x=0
origin_y=0

# The pointer rests where no control is, so no hover shows.
rest_pointer() {
    xdotool mousemove $((origin_x + ${1:-420})) $((origin_y + ${2:-12}))
    sleep 0.3
}

click() {
    xdotool mousemove $((origin_x + $1)) $((origin_y + $2)) click 1
    sleep 0.3
}

# shot FILE [WIDTHxHEIGHT+X+Y]: the editor window, or a part of it.
shot() {
    local area=${2:-$(window_size "$editor")+0+0}
    local size=${area%%+*} offset=${area#*+}
    local x=${offset%%+*} y=${offset#*+}
    import -window root -crop "$size+$((origin_x + x))+$((origin_y + y))" +repage "$1"
}

# masked FILE RECT...: blacks out regions that change by the second, each
# given as "x0,y0 x1,y1".
masked() {
    local file=$1
    shift
    local args=() rect
    for rect in "$@"; do
        args+=(-draw "rectangle $rect")
    done
    if [ ${#args[@]} -gt 0 ]; then
        convert "$file" -fill black "${args[@]}" "$file"
    fi
}

# check_screen NAME FILE: compares with the reference of that name. With
# KORVANE_UPDATE_REFERENCES=1 the first screenshot of a name in a run
# replaces its reference and later ones compare with it. A few pixels may
# differ by a little (text antialiasing); anything more fails.
updated_references=" "
check_screen() {
    local name=$1 file=$2 reference=$references/$1.png
    if [ "${KORVANE_UPDATE_REFERENCES:-0}" = 1 ] && [[ "$updated_references" != *" $name "* ]]; then
        # Without time stamps, so an unchanged look leaves the file unchanged.
        convert "$file" -define png:exclude-chunks=date,time "$reference"
        updated_references+="$name "
        echo "updated $reference"
        return
    fi
    [ -f "$reference" ] || fail "$name: no reference image $reference"
    if ! compare_with_reference "$name" "$file"; then
        [[ "$differing" =~ ^[0-9.e+]+$ ]] || fail "$name: screenshot and reference do not compare ($differing)"
        fail "$name: $differing of $pixels pixels differ from the reference (see $work/$name-diff.png)"
    fi
    echo "$name: $differing of $pixels pixels differ"
}

# compare_with_reference NAME FILE: sets `differing` (a count, or why the two
# do not compare) and `pixels`; true when no more than a few pixels differ.
compare_with_reference() {
    local reference=$references/$1.png
    differing=$(compare -metric AE -fuzz 8% "$2" "$reference" "$work/$1-diff.png" 2>&1 >/dev/null || true)
    pixels=$(identify -format '%[fx:w*h]' "$reference")
    # Large counts come as 1.2e+06.
    [[ "$differing" =~ ^[0-9.e+]+$ ]] && awk -v d="$differing" -v p="$pixels" 'BEGIN { exit !(d <= p / 200) }'
}

# expect_screen NAME FILE [AREA [RECT...]]: a screenshot, with the
# rectangles masked, checked as check_screen does. A loaded machine may draw
# the frame late, so it looks again for up to 10 s before calling the screen
# different; a matching screen ends the wait at once.
expect_screen() {
    local name=$1 file=$2 area=${3:-}
    shift $(($# < 3 ? $# : 3))
    if [ "${KORVANE_UPDATE_REFERENCES:-0}" != 1 ] && [ -f "$references/$name.png" ]; then
        local deadline=$((SECONDS + 10))
        while [ "$SECONDS" -lt "$deadline" ]; do
            shot "$file" $area
            masked "$file" "$@"
            if compare_with_reference "$name" "$file"; then
                echo "$name: $differing of $pixels pixels differ"
                return
            fi
            sleep 0.2
        done
    fi
    shot "$file" $area
    masked "$file" "$@"
    check_screen "$name" "$file"
}

# expect_size WINDOW WIDTHxHEIGHT WHAT: waits up to 10 s for the window to
# take that size, as the editor resizes when it has handled the click.
expect_size() {
    local deadline=$((SECONDS + 10))
    while [ "$(window_size "$1")" != "$2" ] && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.1
    done
    [ "$(window_size "$1")" = "$2" ] || fail "$3 is $(window_size "$1")"
}

# check_action_screens REFERENCE MESSAGE_REFERENCE AREA [RECT...]: after an
# action on the TEAM or ALBUM page, the area while the action's status
# message stands in place of the page's hints, then once the message has gone
# again (the core keeps it for 4 s), with the rectangles masked.
check_action_screens() {
    local reference=$1 message=$2 area=$3
    shift 3
    rest_pointer
    expect_screen "$message" "$work/$message.png" "$area"
    # New references are taken once the message has surely gone.
    [ "${KORVANE_UPDATE_REFERENCES:-0}" != 1 ] || sleep 4
    expect_screen "$reference" "$work/$reference.png" "$area" "$@"
}

# expect_change FILE OTHER WHAT [AREA]: waits up to 10 s for a screenshot
# (of the area) that differs noticeably from OTHER; fails saying WHAT.
expect_change() {
    local deadline=$((SECONDS + 10))
    until shot "$1" ${4:-}; differ "$1" "$2"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$3"
        sleep 0.2
    done
}

# differ A B: whether two screenshots differ noticeably.
differ() {
    local differing
    differing=$(compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 || true)
    [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -gt 20 ]
}

# near A B: whether two numbers agree to six decimals.
near() {
    awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 1e-6 && d > -1e-6) }'
}

# state_value FILE KEY: one line of a saved state text.
state_value() {
    sed -n "s/^$2=//p" "$1"
}
