#!/bin/bash
# Builds Korvane with everything that checks it and runs all of it:
#   1. the unit tests under AddressSanitizer with UndefinedBehaviorSanitizer,
#      and under ThreadSanitizer;
#   2. every libFuzzer target of tests/fuzz for about 30 s, in parallel;
#   3. the whole ctest suite of the Release build with the three
#      deliverables: unit tests, the CLAP test host, headless Ardour sessions
#      with the LV2 and the VST3 plug-in, the editors in the CLAP test host
#      and in jalv, the LV2 Turtle check;
#   4. then alone, the plug-in validators on the three deliverables, when
#      their folder is there.
# Installs missing Debian packages first, starts an X server for the tests
# that want one and stops it when done. Stops at the first failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# KORVANE_JOBS limits the parallel jobs on a shared machine.
jobs=${KORVANE_JOBS:-$(nproc)}
source "$root/scripts/packages.sh"

missing=$(missing_packages | tr '\n' ' ')
if [ -n "$missing" ]; then
    echo "== Installing missing Debian packages: $missing"
    install_packages
fi

# The validators that hosts' makers use, from the folder KORVANE_VALIDATORS
# names or from shared/validators beside the repository. .ci/run sets
# KORVANE_REQUIRE_VALIDATORS=1, which makes them mandatory.
export KORVANE_VALIDATORS=${KORVANE_VALIDATORS:-$root/../shared/validators}
if [ ! -d "$KORVANE_VALIDATORS/bin" ]; then
    if [ "${KORVANE_REQUIRE_VALIDATORS:-0}" = 1 ]; then
        echo "The plug-in validators are required, but $KORVANE_VALIDATORS/bin does not exist"
        exit 1
    fi
    echo "== No plug-in validators in $KORVANE_VALIDATORS: they will be SKIPPED (KORVANE_VALIDATORS names their folder)"
fi

build() {
    local name=$1
    shift
    echo "== Building $name"
    cmake -S "$root" -B "$root/build/$name" "$@"
    cmake --build "$root/build/$name" -j "$jobs"
}

build asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BUILD_PLUGINS=OFF -DKORVANE_BUILD_BENCH=OFF \
    -DKORVANE_SANITIZE=address,undefined
build tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BUILD_PLUGINS=OFF -DKORVANE_BUILD_BENCH=OFF \
    -DKORVANE_SANITIZE=thread
build fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKORVANE_BUILD_PLUGINS=OFF -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF -DKORVANE_BUILD_FUZZ=ON
build tests -DCMAKE_BUILD_TYPE=Release

# An X server for the tests that look for DISPLAY; the editor tests start
# their own.
work=$(mktemp -d)
source "$root/tests/integration/screenshot.sh"
trap 'stop_started; rm -rf "$work"' EXIT
start_private_display

run_fuzzer() {
    local fuzzer=$1 name corpus seeds=()
    name=$(basename "$fuzzer")
    corpus=$root/build/fuzz/corpus/$name
    mkdir -p "$corpus" "$root/build/fuzz/artifacts"
    [ -d "$root/tests/fuzz/corpus/$name" ] && seeds=("$root/tests/fuzz/corpus/$name")
    if "$fuzzer" -max_total_time=30 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$root/build/fuzz/artifacts/$name-" "$corpus" "${seeds[@]}" >"$work/$name.log" 2>&1; then
        echo "$name: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/$name.log" | grep -o '[0-9]*$') runs, no failure"
    else
        echo "$name FAILED:"
        tail -n 60 "$work/$name.log"
        echo "$name" >>"$work/fuzz-failures"
    fi
}

echo "== Fuzzing for 30 s per target"
# The targets of the sources, not whatever an older build left behind.
fuzzers=()
for source in "$root"/tests/fuzz/*_fuzz.cpp; do
    [ -e "$source" ] && fuzzers+=("$root/build/fuzz/tests/fuzz/$(basename "$source" .cpp)")
done
fuzzing=()
for fuzzer in "${fuzzers[@]}"; do
    # One target per core; Xvfb is a job of this shell too.
    while [ "$(jobs -rp | wc -l)" -gt "$jobs" ]; do
        wait -n || true
    done
    run_fuzzer "$fuzzer" &
    fuzzing+=($!)
done
for pid in "${fuzzing[@]}"; do
    wait "$pid" || true
done
echo "${#fuzzers[@]} fuzz targets run"
[ ! -s "$work/fuzz-failures" ] || exit 1

echo "== Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --test-dir "$root/build/asan" -L unit --output-on-failure -j "$jobs"
echo "== Unit tests under ThreadSanitizer"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build/tsan" -L unit --output-on-failure -j "$jobs"
echo "== All tests"
ctest --test-dir "$root/build/tests" -LE validators --output-on-failure -j "$jobs"
# Alone on the machine: clap-validator warns about a slow scan on a busy one.
if [ -d "$KORVANE_VALIDATORS/bin" ]; then
    echo "== Plug-in validators"
    ctest --test-dir "$root/build/tests" -L validators --output-on-failure --verbose
else
    echo "== Plug-in validators SKIPPED: no validators in $KORVANE_VALIDATORS"
fi
