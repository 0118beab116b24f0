#!/bin/bash
# Counting in the CLAP deliverable survives a save and a reload: START, a few
# seconds, STOP, save; the reloaded state saves the same work log to the
# millisecond with the timer stopped. A state saved while the timer ran comes
# back stopped too, and its log does not grow after the reload; the Ardour
# tests load that state (running.txt) into their sessions.
#
#   clap_reload.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$source_dir/tests/integration/counting/common.sh"

start_button="309 334"

# same_log A B: both states hold the same work log, and B's timer is off.
same_log() {
    [ -n "$(log_entries "$2")" ] || fail "$2 holds no work log"
    [ "$(log_line "$1")" = "$(log_line "$2")" ] ||
        fail "the work log changed across the reload: $(log_entries "$1") became $(log_entries "$2")"
    [ "$(state_value "$2" running)" = 0 ] || fail "the timer runs after the reload of $1"
}

start_x

start_session counted 60 - "$work/counted.txt"
click $start_button
sleep 3
click $start_button
sleep 1
stop_session
log_entries "$work/counted.txt" >"$work/counted-entries.txt"
[ "$(state_value "$work/counted.txt" running)" = 0 ] || fail "STOP left the timer running"
# START and STOP lie 3.3 s apart; the margins allow for a loaded machine.
awk 'NR == 1 { d = $3 - $2; ok = d > 2.5 && d < 6 } END { exit !(NR == 1 && ok) }' "$work/counted-entries.txt" ||
    fail "expected one entry of about 3 s: $(cat "$work/counted-entries.txt")"

# Longer than the 3 s within which a restart would continue the last entry.
start_session reloaded 60 "$work/counted.txt" "$work/reloaded.txt"
sleep 4
stop_session
same_log "$work/counted.txt" "$work/reloaded.txt"

# Saved while counting: the session ends without STOP.
start_session running 60 "$work/reloaded.txt" "$work/running.txt"
click $start_button
sleep 2
stop_session
[ "$(log_line "$work/running.txt")" != "$(log_line "$work/reloaded.txt")" ] || fail "the second START counted nothing"
[ "$(state_value "$work/running.txt" running)" = 1 ] || fail "the state saved while counting says the timer was off"
start_session running-reloaded 60 "$work/running.txt" "$work/running-reloaded.txt"
sleep 4
stop_session
same_log "$work/running.txt" "$work/running-reloaded.txt"
echo "counted work log kept across reloads: $(tr '\n' ';' <"$work/counted-entries.txt")"
