# Shared by the counting tests: the editor tests' helpers and the work log
# inside a saved state text. Sourced after `source_dir` and `work` are set.
source "$source_dir/tests/integration/editor/common.sh"

# log_line FILE: the escaped work log as the state text holds it.
log_line() {
    state_value "$1" log
}

# log_entries FILE: one line per entry: id, start, end (seconds since 1970,
# to the millisecond).
log_entries() {
    log_line "$1" | sed 's/\\n/\n/g' | awk -F'\t' '$1 == "E" { print $2, $4, $5 }'
}
