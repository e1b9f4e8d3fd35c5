#!/usr/bin/env bash
# The test command: installs what is missing, builds everything and runs every test.
#   scripts/test.sh             normal build in build/
#   scripts/test.sh --sanitize  ASan + UBSan build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
extra=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  extra=(-DTELIM_SANITIZE=ON -DTELIM_BUILD_BENCH=OFF)
fi

# How long each phase took, printed at the end.
start=$(date +%s)
times=()
phase_done() {
  local now
  now=$(date +%s)
  times+=("$1 $((now - start)) s")
  start=$now
}
trap 'echo "scripts/test.sh: ${times[*]/%/,}" | sed "s/,$//"' EXIT

scripts/install-deps.sh
phase_done dependencies
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
phase_done build
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 120 || status=$?
phase_done tests
exit $status
