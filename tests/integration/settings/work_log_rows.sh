#!/bin/bash
# The row button of the WORK LOG page in the CLAP deliverable: one session
# deletes the newest entry (it stays in the log, marked deleted), a second
# one shows the deleted entries and restores it.
#
#   work_log_rows.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$source_dir/tests/integration/editor/common.sh"
export TZ=UTC

# Two entries, Ann's an hour long, Bob's, the newest, half an hour.
printf 'KORVANE-STATE=1\nautoname=0\nname=Rows\ncustomname=1\nuser=Ann\nlog=%s\n' \
    'KORVANE-LOG	1\nE	t-1	Ann	1700000000.000	1700003600.000	0	1700003600.000	Tracking\nE	t-2	Bob	1700010000.000	1700011800.000	0	1700011800.000	Mix\n' \
    >"$work/rows.txt"

# The fields of one entry's line in a saved state: id user start end deleted modified note.
entry() {
    sed -n 's/^log=//p' "$1" | sed 's/\\n/\n/g' | awk -F'\t' -v id="$2" '$1 == "E" && $2 == id'
}

page=734x252+54+120
bin_x=764
newest_row_y=159

start_x
start_session delete 60 "$work/rows.txt" "$work/deleted.txt"
click 695 335   # SETTINGS
click 199 99    # WORK LOG
click $bin_x $newest_row_y
rest_pointer
expect_screen work_log_row_deleted "$work/after-delete.png" "$page"
stop_session
[ "$(entry "$work/deleted.txt" t-2 | cut -f6)" = 1 ] || fail "the deleted entry is not kept as deleted: $(entry "$work/deleted.txt" t-2)"
[ "$(entry "$work/deleted.txt" t-2 | cut -f7)" != 1700011800.000 ] || fail "deleting did not mark the entry as changed"
[ "$(entry "$work/deleted.txt" t-1 | cut -f6)" = 0 ] || fail "the other entry was deleted too"

start_session restore 60 "$work/deleted.txt" "$work/restored.txt"
click 695 335
click 199 99
click 271 354   # SHOW DELETED
rest_pointer
expect_screen work_log_deleted_shown "$work/shown.png" "$page"
click $bin_x $newest_row_y   # the restore arrow
click 271 354   # HIDE DELETED
rest_pointer
expect_screen work_log_row_restored "$work/after-restore.png" "$page"
stop_session
[ "$(entry "$work/restored.txt" t-2 | cut -f6)" = 0 ] || fail "the entry was not restored: $(entry "$work/restored.txt" t-2)"
[ "$(entry "$work/restored.txt" t-2 | cut -f4,5)" = "$(printf '1700010000.000\t1700011800.000')" ] ||
    fail "the restored entry changed its times"
echo "work log rows OK"
