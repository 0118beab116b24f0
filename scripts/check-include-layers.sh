#!/bin/sh
# Fails when a file includes a header from a layer above its own. Layers from
# the bottom: files, then i18n and the X client (xclient) beside each other,
# core (with its album/ and team/ rooms), reports; editor and plugin stand on
# all.
set -u
root=${1:-$(dirname "$0")/..}
status=0
check() {
    layer=$1
    allowed=$2
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z0-9_]+/' "$root/$layer" |
        awk -v layer="$layer" -v allowed=" $allowed " '{
            target = $0
            sub(/^[^"]*"/, "", target)
            sub(/\/.*/, "", target)
            if (index(allowed, " " target " ") == 0) {
                print $0 ": " layer "/ may not include from " target "/"
                found = 1
            }
        } END { exit found }' || status=1
}
check files "files"
check i18n "i18n files"
check xclient "xclient files"
check core "core xclient i18n files"
check reports "reports core xclient i18n files"
exit $status
