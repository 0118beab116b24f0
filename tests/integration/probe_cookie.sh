#!/bin/bash
# The host-window probe opens its own socket to the X server and so reads the
# display's cookie itself: on a server that admits only clients with the
# cookie, the window search still finds this process's window, while a client
# without the cookie is refused.
#
#   probe_cookie.sh HOST_WINDOW_TEST WORK_DIR
set -euo pipefail
test_program=$1 work=$2
rm -rf "$work"
mkdir -p "$work"
export XAUTHORITY=$work/authority
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null || true' EXIT

# A display number of our own: -displayfd cannot be used, since the cookie
# must be in the file before the server reads it.
for number in $(seq 140 180); do
    : >"$XAUTHORITY"
    xauth -q add ":$number" . "$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')"
    Xvfb ":$number" -auth "$XAUTHORITY" -nolisten tcp -screen 0 640x480x24 >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        [ -S "/tmp/.X11-unix/X$number" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$xvfb_pid" 2>/dev/null && [ -S "/tmp/.X11-unix/X$number" ]; then
        export DISPLAY=:$number
        break
    fi
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
done
[ -n "$xvfb_pid" ] || { echo "no Xvfb started"; cat "$work/xvfb.log"; exit 1; }

# The search's tests skip themselves when their own connection is refused.
with_cookie=$("$test_program" --gtest_filter='HostWindowTest.LargestViewableOwnWindowWins' 2>&1) || true
echo "$with_cookie" | tail -n 3
grep -q '^\[  PASSED  \] 1 test' <<<"$with_cookie" && ! grep -q SKIPPED <<<"$with_cookie" ||
    { echo "FAIL: the window search did not run with the cookie"; exit 1; }
without_cookie=$(XAUTHORITY=$work/none "$test_program" --gtest_filter='HostWindowTest.LargestViewableOwnWindowWins' 2>&1) ||
    true
grep -q SKIPPED <<<"$without_cookie" || { echo "FAIL: the server admitted a client without the cookie"; exit 1; }
echo "the probe connects with the display's cookie"
