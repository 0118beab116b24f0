#!/bin/bash
# Two instances in one CLAP host, both with START pressed: only the first
# activated one logs time; once it is deactivated the second counts in an
# entry of its own, under its own instance id.
#
#   clap_two_instances.sh PAIR_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
pair_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$source_dir/tests/integration/counting/common.sh"

deactivate_at=6

start_x
"$pair_host" "$clap_file" 60 $deactivate_at "$work/first.txt" "$work/second.txt" >"$work/pair.out" 2>"$work/pair.err" &
pair_pid=$!
pids+=($pair_pid)
for i in $(seq 200); do
    grep -q '^EDITORS$' "$work/pair.out" 2>/dev/null && break
    sleep 0.05
done
grep -q '^EDITORS$' "$work/pair.out" || { cat "$work/pair.err" >&2; fail "the editors did not open"; }
sleep 1
# The first editor sits at the top left, the second 520 pixels below.
click 309 334
origin_y=520
click 309 334
for i in $(seq 200); do
    grep -q '^DEACTIVATED ' "$work/pair.out" && break
    sleep 0.05
done
deactivated=$(awk '/^DEACTIVATED / { print $2 }' "$work/pair.out")
[ -n "$deactivated" ] || fail "the first instance was not deactivated"
sleep 3
kill -TERM "$pair_pid"
wait "$pair_pid" || { cat "$work/pair.err" >&2; fail "the host ended with an error"; }

log_entries "$work/first.txt" >"$work/first-entries.txt"
log_entries "$work/second.txt" >"$work/second-entries.txt"
echo "deactivated at $deactivated; first: $(cat "$work/first-entries.txt"); second: $(cat "$work/second-entries.txt")"
[ "$(wc -l <"$work/first-entries.txt")" = 1 ] || fail "the first instance should log one entry"
[ "$(wc -l <"$work/second-entries.txt")" = 1 ] || fail "the second instance should log one entry"
# Both STARTs came about 4 s before the deactivation: the first counted
# until it, the second only from it on.
awk -v d="$deactivated" '{ ok = $3 - $2 > 2.5 && $3 > d - 1.5 && $3 < d + 1.5 } END { exit !ok }' \
    "$work/first-entries.txt" || fail "the first instance did not count until its deactivation"
awk -v d="$deactivated" '{ ok = $2 > d - 1.5 && $2 < d + 1.5 && $3 - $2 > 1.5 } END { exit !ok }' \
    "$work/second-entries.txt" || fail "the second instance did not count from the deactivation on"
first_instance=$(cut -d' ' -f1 "$work/first-entries.txt" | cut -d- -f1)
second_instance=$(cut -d' ' -f1 "$work/second-entries.txt" | cut -d- -f1)
[ -n "$first_instance" ] && [ "$first_instance" != "$second_instance" ] ||
    fail "the entries do not carry their own instance ids ($first_instance, $second_instance)"
echo "only the primary instance counted"
