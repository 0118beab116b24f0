#!/bin/bash
# The About page of the CLAP editor: the link shows the hand cursor and its
# underline while the pointer is on it, and a press on it opens the maker's
# site through the desktop opener (a stand-in xdg-open on PATH notes what it
# is asked to open) and leaves the page open; a press inside the panel but
# off the link closes the page, and so does one on a control under the page
# without reaching it.
#
#   about.sh SESSION_HOST PLUGIN.clap CURSOR_TOOL SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 cursor_tool=$3 source_dir=$4 work=$5
source "$source_dir/tests/integration/views/pixels.sh"

mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\n' "$work/opened.txt" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

link=240x26+196+157
# In the link's part: the row of its underline, as wide as its text, and
# the underline's colour: the accent at alpha 160 over the panel.
underline=58x1+6+21
underline_colour=49,150,157

start_x
start_session about 600 "$source_dir/tests/integration/editor/demo_state.txt" -

click 200 55   # the header
xdotool mousemove 230 170
cursor_is pointer || fail "no hand cursor over the link"
expect_screen about_link_hovered "$work/hovered.png" "$link"
[ "$(colour_count "$work/hovered.png" "$underline" "$underline_colour" 8)" -ge 40 ] || fail "the hovered link is not underlined"

rest_pointer 420 300
cursor_is default || fail "the cursor over the panel is not the arrow"
shot "$work/off-link.png" "$link"
[ "$(colour_count "$work/off-link.png" "$underline" "$underline_colour" 8)" -eq 0 ] || fail "the underline stays off the link"

click 230 170
for _ in $(seq 40); do
    [ -s "$work/opened.txt" ] && break
    sleep 0.1
done
[ "$(cat "$work/opened.txt" 2>/dev/null)" = "https://quenlit.audio" ] ||
    fail "the link opened: $(cat "$work/opened.txt" 2>/dev/null)"
rest_pointer 420 300
expect_screen about_clap "$work/after-link.png"

click 420 300   # inside the panel, off the link
rest_pointer
expect_screen main_stopped "$work/closed.png"

# While the page is open it takes every press: one on the compact toggle
# only closes the page.
click 200 55
click 778 55
[ "$(window_size "$editor")" = 840x468 ] || fail "the compact toggle reacted under the About page"
rest_pointer
expect_screen main_stopped "$work/closed-over-toggle.png"
[ "$(wc -l <"$work/opened.txt")" = 1 ] || fail "the closing press opened something too: $(cat "$work/opened.txt")"
stop_session
echo "about page OK"
