#!/bin/sh
# Fails when a file includes a header from a layer above its own. Layers from
# the bottom: files, i18n, core, reports; editor and plugin stand on all.
set -u
root=${1:-$(dirname "$0")/..}
status=0
check() {
    layer=$1
    allowed=$2
    for file in "$root/$layer"/*.h "$root/$layer"/*.cpp; do
        [ -e "$file" ] || continue
        grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z0-9_]*/' "$file" |
            while IFS= read -r line; do
                target=$(printf '%s\n' "$line" | sed 's/.*include[[:space:]]*"\([a-z0-9_]*\)\/.*/\1/')
                case " $allowed " in
                *" $target "*) ;;
                *) printf '%s: %s/ may not include from %s/\n' "$line" "$layer" "$target" ;;
                esac
            done
    done
}
report=$(
    check files "files"
    check i18n "i18n files"
    check core "core i18n files"
    check reports "reports core i18n files"
)
if [ -n "$report" ]; then
    printf '%s\n' "$report"
    status=1
fi
exit $status
