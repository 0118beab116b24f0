#!/bin/bash
# Regenerates the editor's reference screenshots in tests/editor-references/
# from a build, so that a changed look can be reviewed with `git diff` and
# committed:
#
#   scripts/update-editor-references.sh [BUILD_DIR]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)
cmake --build "$build" --target korvane-clap korvane-lv2 korvane_clap_editor_session

export KORVANE_UPDATE_REFERENCES=1
tests=$source_dir/tests/integration/editor
for scenario in clicks screens languages; do
    "$tests/clap_$scenario.sh" "$build/tests/korvane_clap_editor_session" "$build/bin/korvane.clap" \
        "$source_dir" "$build/test-work/references-$scenario"
done
"$tests/lv2_jalv.sh" "$build/bin" "$source_dir" "$build/test-work/references-lv2"
