#!/bin/bash
# Installs the Debian packages Korvane needs, builds it in Release and
# installs the three plug-ins for the current user: ~/.vst3/korvane.vst3,
# ~/.lv2/korvane.lv2 and ~/.clap/korvane.clap.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/packages.sh"

install_packages

build=$root/build/release
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
cmake --install "$build" --prefix "$HOME" --component plugins
echo "Installed into $HOME/.vst3, $HOME/.lv2 and $HOME/.clap"
