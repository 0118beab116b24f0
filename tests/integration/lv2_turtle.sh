#!/bin/bash
# Validates the Turtle files that DPF generated for the LV2 bundle against
# the LV2 schemas of Debian's lv2-dev. The only complaints allowed are DPF's
# mod:brand and mod:label lines, whose vocabulary lv2-dev does not carry.
#
#   lv2_turtle.sh BUNDLE_DIR
set -euo pipefail
bundle=$1
mapfile -t schemas < <(dpkg -L lv2-dev | grep '^/usr/lib/lv2/.*\.ttl$')
[ "${#schemas[@]}" -gt 0 ] || { echo "lv2-dev's schema files are missing"; exit 1; }
[ -f "$bundle/manifest.ttl" ] && [ -f "$bundle/korvane.ttl" ] || { echo "the bundle has no Turtle files"; exit 1; }

report=$(sord_validate "${schemas[@]}" "$bundle"/*.ttl 2>&1) || true
echo "$report" | tail -n 1
grep -q '^Found [0-9]* errors* among' <<<"$report" || { echo "$report"; exit 1; }

# One complaint per block: a line at the left margin, then indented lines.
unexpected=$(awk '
    /^[^ ]/ { if (block != "") print block; block = $0; next }
    { block = block " " $0 }
    END { if (block != "") print block }
' <<<"$report" | grep -E '^(error|warning):' | grep -vE 'moddevices\.com/ns/mod#(brand|label)' || true)
if [ -n "$unexpected" ]; then
    echo "unexpected complaints:"
    echo "$unexpected"
    exit 1
fi
