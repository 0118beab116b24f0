#!/bin/bash
# Runs the validators that hosts' makers use on the three installed
# deliverables, one after the other on an X server of their own, and checks
# the description that hosts read from the VST3 and the LV2 bundle.
#
#   plugin_validators.sh BUILD_DIR SOURCE_DIR WORK_DIR LV2LINT_RUN_THREAD
#
# LV2LINT_RUN_THREAD is the library that keeps lv2lint's check of run() to
# the thread that calls it (see lv2lint_run_thread.c).
#
# The validators come from KORVANE_VALIDATORS, else from shared/validators
# beside the source tree; without them the test is skipped (exit 77).
set -euo pipefail
build=$1 source=$2 work=$3 run_thread=$4
validators=${KORVANE_VALIDATORS:-$source/../shared/validators}
if [ ! -d "$validators/bin" ]; then
    echo "no plug-in validators in $validators: skipped"
    exit 77
fi
bin=$validators/bin
uri=https://quenlit.audio/plugins/korvane-free

rm -rf "$work"
mkdir -p "$work/home"
source "$(dirname "$0")/screenshot.sh"
start_private_display
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
cmake --install "$build" --prefix "$HOME" --component plugins >/dev/null
vst3=$HOME/.vst3/korvane.vst3 lv2=$HOME/.lv2/korvane.lv2 clap=$HOME/.clap/korvane.clap

failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# Every given line must be in the file, whole.
expect_lines() {
    local file=$1 line
    shift
    for line in "$@"; do
        grep -qxF -- "$line" "$file" || fail "$(basename "$file") lacks '$line'"
    done
}

echo "== VST3 validator"
"$bin/vst3-validator" -e "$vst3" >"$work/vst3-validator.log" 2>"$work/vst3-validator.err" || true
result=$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$work/vst3-validator.log" | tail -n 1 || true)
echo "${result:-no result line}"
[[ $result =~ ,\ 0\ tests\ failed ]] || { fail "VST3 validator"; grep -iE 'failed|error' "$work/vst3-validator.log" | head -n 40; }
# The class as the validator reads it from the module's factory.
sed -E 's/^[[:space:]]*//; s/[[:space:]]*$//' "$work/vst3-validator.log" >"$work/vst3-factory.txt"
expect_lines "$work/vst3-factory.txt" \
    "vendor = Quenlit Audio" \
    "name = QL Korvane Free" \
    "category = Audio Module Class" \
    "subCategories = Fx|Analyzer|Stereo" \
    "version = 1.3.0"

for format in vst3 lv2; do
    echo "== pluginval, $format"
    bundle=$vst3
    [ "$format" = lv2 ] && bundle=$lv2
    if "$bin/pluginval" --strictness-level 10 --validate-in-process --validate "$bundle" \
        >"$work/pluginval-$format.log" 2>&1 && tail -n 3 "$work/pluginval-$format.log" | grep -q SUCCESS; then
        echo SUCCESS
    else
        fail "pluginval on the $format bundle"
        tail -n 60 "$work/pluginval-$format.log"
    fi
done

echo "== clap-validator"
# The tests that did not pass, with what they ended in.
clap_complaints() {
    awk '/^│ ┌─ / { test = $3 } /^│ └── / && $3 != "PASSED" && $3 != "SKIPPED" { print test, $3 }' "$1"
}
# Its tests run one at a time as well. Two of them time the plug-in (the scan
# and denormal input) and warn when another program takes the processor
# away; a run whose only complaints are theirs is tried again, twice at most.
for attempt in 1 2 3; do
    log=$work/clap-validator-$attempt.log
    "$bin/clap-validator" validate --jobs 1 "$clap" >"$log" 2>&1 || true
    result=$(grep -E '^[0-9]+ tests run, ' "$log" | tail -n 1 || true)
    echo "${result:-no result line}"
    complaints=$(clap_complaints "$log")
    [ -n "$complaints" ] && echo "$complaints"
    [[ $result =~ ,\ 0\ failed,\ 0\ warnings, ]] && break
    if [ -z "$result" ] || grep -qvE '^(scan-time|process-audio-denormals) WARNING$' <<<"$complaints" ||
        [ "$attempt" -eq 3 ]; then
        fail "clap-validator"
        grep -B 12 -E '└── (WARNING|FAILED|CRASHED)' "$log" || tail -n 60 "$log"
        break
    fi
done

echo "== lv2lint"
# Its own starter would put only its wrappers before the program; ours go
# first, so that the plug-in's worker cannot be blamed for run()'s calls.
LD_PRELOAD="$run_thread $validators/lib/lv2lint/lv2lint.so" "$validators/lib/lv2lint/lv2lint.bin" \
    -s lv2_generate_ttl -Mpack -I "$lv2/" "$uri" >"$work/lv2lint.log" 2>&1 || true
grep -E '^[[:space:]]*\[(FAIL|WARN|NOTE)\]' "$work/lv2lint.log" || true
# The licence check fails on purpose: the plug-in names no licence URI.
unexpected=$(grep -E '^[[:space:]]*\[FAIL\]' "$work/lv2lint.log" | grep -vE '\[FAIL\][[:space:]]+Plugin License$' || true)
if [ -n "$unexpected" ] || ! grep -qF "<$uri>" "$work/lv2lint.log"; then
    fail "lv2lint"
    cat "$work/lv2lint.log"
fi

echo "== LV2 description"
sordi -i turtle -o ntriples "file://$lv2/korvane.ttl" "file://$lv2/" >"$work/korvane.nt"
lv2ns=http://lv2plug.in/ns/lv2core#
integer='^^<http://www.w3.org/2001/XMLSchema#integer>'
expect_lines "$work/korvane.nt" \
    "<$uri> <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <${lv2ns}UtilityPlugin> ." \
    "<$uri> <${lv2ns}minorVersion> \"5\"$integer ." \
    "<$uri> <${lv2ns}microVersion> \"0\"$integer ."
# Each port's name, found through the node that carries its index. (The
# framework's LV2 wrapper puts "lv2_" before every port symbol; hosts' saved
# sessions know the ports by those symbols.)
for port in "0 Audio Input 1" "1 Audio Input 2" "2 Audio Output 1" "3 Audio Output 2"; do
    index=${port%% *} name=${port#* }
    node=$(grep -F "<${lv2ns}index> \"$index\"$integer ." "$work/korvane.nt" | cut -d' ' -f1 || true)
    if [ -z "$node" ]; then
        fail "no LV2 port with the index $index"
    else
        expect_lines "$work/korvane.nt" "$node <${lv2ns}name> \"$name\" ."
    fi
done

[ "$failures" -eq 0 ] || { echo "$failures checks failed; logs in $work"; exit 1; }
echo "every validator passed"
