#!/usr/bin/env bash
# The test command: installs what is missing, builds everything and runs every test.
#   scripts/test.sh             normal build in build/
#   scripts/test.sh --sanitize  ASan + UBSan build in build-asan/
#   scripts/test.sh --tsan      ThreadSanitizer build in build-tsan/ of telimctl and
#                               telim-modem-sim, running their tests (labels cli, e2e and
#                               the simulator's unit tests)
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
extra=()
targets=()
selection=()
mode=${1:-}
case "$mode" in
  --sanitize)
    build=build-asan
    extra=(-DTELIM_SANITIZE=ON -DTELIM_BUILD_BENCH=OFF) ;;
  --tsan)
    # No window, benchmarks or fuzz harnesses (CMakeLists.txt); of the test programs only
    # those of the command line and the simulator, and of the tests only theirs (not the
    # serial neighbours table: it checks locks between processes, not threads, and its
    # timed gaps are not for a program slowed many times by the instrumentation).
    build=build-tsan
    extra=(-DTELIM_TSAN=ON -DTELIM_WITH_QT=OFF -DTELIM_BUILD_BENCH=OFF -DTELIM_BUILD_FUZZ=OFF)
    targets=(--target telim_tsan_suite)
    selection=(-L '^(cli|e2e|unit)$' -LE neighbours) ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--sanitize | --tsan]" >&2; exit 2 ;;
esac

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
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
phase_done build
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
run=()
reports=""
if [ "$mode" = --tsan ]; then
  # Every instrumented process (the test programs, and the telimctl and telim-modem-sim
  # they start) writes its reports to a file of its own here, so that a report from a
  # program whose exit status a test does not look at still fails the run.
  reports=$PWD/$build/tsan-reports
  rm -rf "$reports"
  mkdir -p "$reports"
  export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}log_path=$reports/report:second_deadlock_stack=1"
  # This compiler's ThreadSanitizer cannot place its shadow memory when the kernel spreads
  # mappings over more than 28 random bits ("unexpected memory mapping"): there the tests
  # run with address randomisation off.
  if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ]; then
    run=(setarch "$(uname -m)" -R)
  fi
  # Instrumented, the simulator and telimctl run many times slower, and an end-to-end test
  # may now and then miss the modem's answer window (350 ms for a read) on a busy machine:
  # such a test runs once more before it counts as failed. A race is never retried away:
  # any report above fails the run.
  selection+=(--repeat until-pass:2)
fi
status=0
"${run[@]}" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 120 \
  "${selection[@]}" || status=$?
if [ -n "$reports" ] && [ -n "$(ls -A "$reports")" ]; then
  echo "scripts/test.sh: ThreadSanitizer reports ($reports):" >&2
  cat "$reports"/* >&2
  status=1
fi
phase_done tests
exit $status
