#!/bin/bash
# An export of the CLAP deliverable saved through the desktop's real file
# chooser: Debian's xdg-desktop-portal with its GTK backend on a private
# session bus, under the test's own X server. The dialog opens in a folder
# whose name has letters outside ASCII; the user types a name with such
# letters too (lower-case ones, which the test's keymap holds) and presses
# Enter; the file lands there under that name. The portal then goes away
# while the next dialog is open, and the export ends in its failure message.
#
#   real_portal.sh SESSION_HOST PLUGIN.clap SOURCE_DIR WORK_DIR
session_host=$1 clap_file=$2 source_dir=$3 work=$4
source "$source_dir/tests/integration/editor/common.sh"
export TZ=UTC

target="$work/Jürgen & Co"
mkdir -p "$target" "$work/runtime"
chmod 700 "$work/runtime"
# What a GNOME session gives the portal: its desktop name picks the GTK
# backend; settings stay in memory and no accessibility bus is looked for.
export XDG_RUNTIME_DIR=$work/runtime XDG_CURRENT_DESKTOP=gnome GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
export GTK_USE_PORTAL=0

start_x
# The letters outside ASCII get keys of their own before any program opens
# the display. Without them xdotool remaps a spare key for each such letter
# while it types, and on a busy machine the dialog reads the key after the
# mapping has moved on and loses the letter.
spare=($(xmodmap -pke | awk '$1 == "keycode" && NF == 3 && $2 > 8 {print $2}'))
[ ${#spare[@]} -ge 2 ] || fail "no spare keys in the X server's keymap"
xmodmap -e "keycode ${spare[0]} = udiaeresis Udiaeresis" -e "keycode ${spare[1]} = ssharp"
start_bus
# The dialog opens in the backend's working folder. Typing the folder's path
# into it instead races GTK's completion of each typed folder name on a busy
# machine, which has eaten a letter.
(cd "$target" && exec /usr/libexec/xdg-desktop-portal-gtk) >"$work/portal-gtk.log" 2>&1 &
pids+=($!)
/usr/libexec/xdg-desktop-portal >"$work/portal.log" 2>&1 &
frontend=$!
pids+=($frontend)

owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 100); do
    owned org.freedesktop.portal.Desktop && owned org.freedesktop.impl.portal.desktop.gtk && break
    sleep 0.1
done
owned org.freedesktop.portal.Desktop || { cat "$work/portal.log" >&2; fail "xdg-desktop-portal did not start"; }

start_session real 90 "$source_dir/tests/integration/editor/demo_state.txt" "$work/state.txt"
click 695 335   # SETTINGS
click 199 99    # WORK LOG
click 718 354   # EXPORT ...
click 560 230   # CSV
dialog=$(timeout 20 xdotool search --sync --limit 1 --name '^Export the work log$') ||
    { cat "$work/portal-gtk.log" >&2; fail "the GTK file chooser did not open"; }
sleep 1
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
# The name field holds the proposed name; the typed one replaces it. What the
# field then holds is read back through the clipboard before Enter: on a busy
# machine the dialog has still lost the first letters outside ASCII now and
# then, and a name typed wrong is the test's slip, not the export's, so it is
# typed again. The file's name is checked against it all the same.
name="Grüße für Müller"
field=
for _ in 1 2 3 4 5; do
    xdotool key ctrl+a
    xdotool type --delay 40 "$name"
    printf '' | xclip -selection clipboard
    xdotool key ctrl+a ctrl+c
    for _ in $(seq 100); do
        field=$(timeout 5 xclip -selection clipboard -o 2>/dev/null || true)
        [ -n "$field" ] && break
        sleep 0.1
    done
    [ "$field" = "$name" ] && break
    echo "the name field held '$field'; typing it again"
done
[ "$field" = "$name" ] || fail "the dialog's name field holds '$field' after typing '$name' five times"
xdotool key Return
for _ in $(seq 300); do
    [ -s "$target/$name.csv" ] && break
    sleep 0.1
done
import -window root "$work/screen.png" 2>/dev/null || true
[ -s "$target/$name.csv" ] ||
    fail "no export in $target: $(ls -la "$target") (screen: $work/screen.png)"
head -c 3 "$target/$name.csv" | cmp -s - <(printf '\xef\xbb\xbf') || fail "the export is no CSV of ours"

# The portal's front end goes away (a crash, a restart) while the next
# dialog is open: the export ends in its failure message.
click 718 354   # EXPORT ...
click 560 230   # CSV
first=$dialog dialog=
for _ in $(seq 200); do
    dialog=$(xdotool search --onlyvisible --name '^Export the work log$' | grep -vx "$first" | head -n1 || true)
    [ -n "$dialog" ] && break
    sleep 0.1
done
[ -n "$dialog" ] || { cat "$work/portal-gtk.log" >&2; fail "the second GTK file chooser did not open"; }
# The dialog the backend leaves on screen must not hide the message.
xdotool windowmove "$dialog" 1000 500
kill "$frontend"
rest_pointer
expect_screen export_failed_message "$work/portal-gone-message.png" 140x18+430+320
stop_session
echo "real portal OK"
