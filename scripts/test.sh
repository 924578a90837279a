#!/usr/bin/env bash
# Installs what is missing, builds both architectures and runs all tests under Wine: the x64
# build's in its prefix, then the x86 build's as 32-bit processes in its own.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$root/scripts/setup.sh"
configure_and_build
start_wineserver "$prefix"
start_wineserver "$prefix_x86"
status=0
echo "== x64"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" || status=1
echo "== x86"
ctest --test-dir "$build_x86" --output-on-failure -j"$(nproc)" || status=1
exit "$status"
