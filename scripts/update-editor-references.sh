#!/bin/bash
# Regenerates the editor's reference screenshots in tests/editor-references/
# from a build, so that a changed look can be reviewed with `git diff` and
# committed:
#
#   scripts/update-editor-references.sh [BUILD_DIR]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source_dir/build}" && pwd)
cmake --build "$build" --target korvane-clap korvane-lv2 korvane_clap_editor_session album_tool cursor_name

export KORVANE_UPDATE_REFERENCES=1
tests=$source_dir/tests/integration/editor
for scenario in clicks screens languages; do
    "$tests/clap_$scenario.sh" "$build/tests/korvane_clap_editor_session" "$build/bin/korvane.clap" \
        "$source_dir" "$build/test-work/references-$scenario"
done
"$tests/lv2_jalv.sh" "$build/bin" "$source_dir" "$build/test-work/references-lv2"
for scenario in values work_log_rows auto_counting; do
    "$source_dir/tests/integration/settings/$scenario.sh" "$build/tests/korvane_clap_editor_session" \
        "$build/bin/korvane.clap" "$source_dir" "$build/test-work/references-settings-$scenario"
done
"$source_dir/tests/integration/pages/team_page.sh" "$build/tests/korvane_clap_editor_session" "$build/bin/korvane.clap" \
    "$source_dir" "$build/test-work/references-team-page"
"$source_dir/tests/integration/pages/album_page.sh" "$build/tests/korvane_clap_editor_session" "$build/bin/korvane.clap" \
    "$build/tests/album_tool" "$source_dir" "$build/test-work/references-album-page"
for scenario in controls text_field views about page_rows; do
    "$source_dir/tests/integration/views/$scenario.sh" "$build/tests/korvane_clap_editor_session" "$build/bin/korvane.clap" \
        "$build/tests/cursor_name" "$source_dir" "$build/test-work/references-view-$scenario"
done
