#!/bin/bash
# The report logo in the CLAP deliverable: chosen in the file dialog (a
# stand-in for the desktop's file chooser portal answers it on a private
# session bus), then the work log exported as a PDF through the save dialog,
# which must hold the picture.
#
#   logo_pdf.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$source_dir/tests/integration/editor/common.sh"

convert -size 120x40 xc:'#d04020' "$work/logo.png"
start_portal "$work/logo.png" "$work/report"

start_x
start_session logo 60 "$source_dir/tests/integration/editor/demo_state.txt" "$work/state.txt"
click 695 335   # SETTINGS
click 707 226   # CHOOSE ...
sleep 1
click 199 99    # WORK LOG
click 718 354   # EXPORT ...
click 560 190   # PDF report
for _ in $(seq 50); do
    [ -s "$work/report.pdf" ] && break
    sleep 0.1
done
stop_session

asked OpenFile 'Logo for the PDF report (PNG or JPG)' || fail "no logo dialog: $(cat "$work/portal.log")"
asked SaveFile 'Export the work log' || fail "no export dialog: $(cat "$work/portal.log")"
[ "$(state_value "$work/state.txt" logo)" = "$work/logo.png" ] || fail "the logo path was not kept"
[ -s "$work/report.pdf" ] || fail "no PDF was written"
pdfimages -list "$work/report.pdf" | awk 'NR > 2 && $4 == 120 && $5 == 40 { found = 1 } END { exit !found }' ||
    fail "the PDF holds no 120 x 40 picture: $(pdfimages -list "$work/report.pdf")"
echo "logo in the PDF OK"
