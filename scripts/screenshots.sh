#!/usr/bin/env bash
# Draws the documentation screenshots into docs/screenshots, at scale 1 and at scale 2
# (QT_SCALE_FACTOR=2, files ending in "-200"). The link-test shots run a simulated link in
# real time: about a minute for each scale.
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target ui_tests
out=$(pwd)/docs/screenshots
mkdir -p "$out"
for scale in 1 2; do
  suffix=""
  [ "$scale" = 2 ] && suffix="-200"
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale TELIM_SCREENSHOT_DIR="$out" \
    TELIM_SCREENSHOT_SUFFIX="$suffix" "$build/tests/ui/ui_tests" \
    --gtest_also_run_disabled_tests \
    --gtest_filter='DocScreenshots.*:LinkTestScreenshots.*'
done
ls -l "$out"
