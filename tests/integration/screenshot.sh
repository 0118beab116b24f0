# Shared by the editor tests: take screenshots of one X window until it shows
# the editor's empty canvas, 840 x 468 filled with (17,19,23).
#
#   expect_canvas WINDOW_ID IMAGE_FILE

canvas_ok() {
    local image=$1 size colour point
    size=$(identify -format '%w %h' "$image") || return 1
    [ "$size" = "840 468" ] || return 1
    for point in 420,234 3,3 836,3 3,464 836,464; do
        colour=$(convert "$image" -format "%[pixel:p{$point}]" info:) || return 1
        [[ $colour =~ ^s?rgb\(17,19,23\)$ ]] || return 1
    done
}

expect_canvas() {
    local window=$1 image=$2
    # The first frames may not be drawn yet.
    for _ in $(seq 40); do
        if import -window "$window" "$image" 2>/dev/null && canvas_ok "$image"; then
            echo "the editor shows its canvas: $image"
            return 0
        fi
        sleep 0.25
    done
    echo "the editor did not show its canvas; last screenshot: $image"
    [ -f "$image" ] && identify "$image" && convert "$image" -format '%[pixel:p{420,234}]\n' info:
    return 1
}
