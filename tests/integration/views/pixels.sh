# Shared by the view tests: the editor tests' helpers, what a screenshot
# shows in a few places, and the mouse cursor. Sourced after `source_dir`,
# `work` and `cursor_tool` are set.
source "$source_dir/tests/integration/editor/common.sh"

# The editor's colours as colour_count takes them.
cyan=62,232,242
amber=255,183,74
red=255,90,80
light=214,216,220
dim=140,143,149

# colour_count FILE WIDTHxHEIGHT+X+Y COLOUR [FUZZ]: how many pixels of that
# part of the screenshot have (nearly) that colour, given as "r,g,b".
colour_count() {
    convert "$1" -crop "$2" +repage -alpha off -fuzz "${4:-6}%" \
        -fill black +opaque "rgb($3)" -fill white -opaque "rgb($3)" -format '%[fx:round(mean*w*h)]' info:
}

# brightness FILE: the mean grey level of the picture, 0 to 1000.
brightness() {
    convert "$1" -alpha off -colorspace gray -format '%[fx:round(mean*1000)]' info:
}

# cursor_is NAME: the cursor the server shows is the theme's NAME
# ("default", "text", "pointer" or "size_fdiag"). The editor sets it after
# the pointer's motion.
cursor_is() {
    local shown
    for _ in $(seq 30); do
        shown=$("$cursor_tool") || fail "cannot read the cursor"
        [ "$shown" = "$1" ] && return 0
        sleep 0.1
    done
    echo "the cursor is $shown, not $1" >&2
    return 1
}

# The editor takes its cursors from this theme; cursor_is compares with it.
export XCURSOR_THEME=Adwaita
