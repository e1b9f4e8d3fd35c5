#!/usr/bin/env bash
# Builds the fuzz harnesses of fuzz/ as libFuzzer programs with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, assertions on) in build-fuzz/, and runs each for a bounded time
# on its seed corpus (fuzz/corpus/<target>, read only) and a working corpus outside the
# source tree (build-fuzz/corpus/<target>, kept between runs). Anything found goes to
# build-fuzz/findings/<target>/ (emptied at the start of each run of that target).
#
#   scripts/fuzz.sh                      every target for 300 s
#   scripts/fuzz.sh --short              every target for 10 s
#   options:
#     --seconds N              seconds per target (overrides the defaults above)
#     --only NAME[,NAME...]    these targets only (config_file, read_answer, ...)
#     --jobs N                 targets run side by side (default: the number of cores)
#     --build-dir DIR          instead of build-fuzz
#     --require-clang          fail when clang++ or its fuzzer runtime is missing
#     --unavailable-status N   exit status when they are missing and not required
#                              (default 0; the test suite passes 77, its skip code)
#
# Prints one line per target (executions, coverage features and how many are new, corpus
# size, findings) and exits 1 when any target found a crash, a timeout, a leak or ran out
# of memory, 2 on a bad command line.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

seconds=""
short=0
only=""
jobs=$(nproc)
build=build-fuzz
require=0
unavailable_status=0
while [ $# -gt 0 ]; do
  case $1 in
  --short) short=1 ;;
  --seconds) seconds=$2; shift ;;
  --only) only=$2; shift ;;
  --jobs) jobs=$2; shift ;;
  --build-dir) build=$2; shift ;;
  --require-clang) require=1 ;;
  --unavailable-status) unavailable_status=$2; shift ;;
  -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
  *) echo "fuzz.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "$seconds" ]; then
  if [ $short = 1 ]; then seconds=10; else seconds=300; fi
fi
case $seconds$jobs in *[!0-9]*) echo "fuzz.sh: --seconds and --jobs take whole numbers" >&2; exit 2 ;; esac
[ "$jobs" -ge 1 ] || jobs=1

# clang++ and libFuzzer's runtime (Debian: clang and libclang-rt-14-dev).
unavailable() {
  if [ $require = 1 ]; then
    echo "fuzz.sh: $1; install clang and libclang-rt-14-dev (scripts/install-deps.sh)" >&2
    exit 1
  fi
  echo "fuzz.sh: $1, so nothing was fuzzed (scripts/install-deps.sh installs clang and libclang-rt-14-dev)"
  exit "$unavailable_status"
}
command -v clang++ >/dev/null || unavailable "clang++ is not installed"
probe=$(mktemp -d "${TMPDIR:-/tmp}/telim-fuzz-probe.XXXXXX")
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  >"$probe/probe.cpp"
clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/log" ||
  unavailable "clang++ cannot link a libFuzzer program (no fuzzer runtime?): $(head -n 1 "$probe/log")"

# The build: only the Qt-free libraries the harnesses link, and the harnesses.
begin=$(date +%s)
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
  -DTELIM_LIBFUZZER=ON -DTELIM_SANITIZE=ON -DTELIM_WITH_QT=OFF -DTELIM_BUILD_TESTS=OFF \
  -DTELIM_BUILD_BENCH=OFF -DTELIM_HARDENING=OFF >/dev/null
cmake --build "$build" --target telim_fuzz -j "$(nproc)"
build_seconds=$(($(date +%s) - begin))

# The targets: one harness fuzz/fuzz_<target>.cpp each.
targets=$(cd fuzz && for f in fuzz_*.cpp; do f=${f#fuzz_}; echo "${f%.cpp}"; done)
if [ -n "$only" ]; then
  for name in ${only//,/ }; do
    grep -qx "$name" <<<"$targets" || { echo "fuzz.sh: no target $name" >&2; exit 2; }
  done
  targets=$(tr ',' '\n' <<<"$only")
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target: libFuzzer for $seconds, its output in build-fuzz/logs/<target>.log.
run_target() {
  local name=$1
  local work="$build/corpus/$name" findings="$build/findings/$name"
  mkdir -p "$work" "$build/logs"
  rm -rf "$findings"
  mkdir -p "$findings"
  # The working corpus comes first: libFuzzer adds what it finds to the first folder only.
  "$build/fuzz/fuzz_$name" "$work" "$source_dir/fuzz/corpus/$name" \
    -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" >"$build/logs/$name.log" 2>&1 || true
}

running=0
for name in $targets; do
  run_target "$name" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

# The summary, from libFuzzer's status lines: "#N INITED ... ft: F corp: C/..." at the start,
# "#N DONE ... ft: F corp: C/..." and "Done N runs in S second(s)" at the end (a run stopped
# by a finding has neither: its last status line counts).
status=0
printf '%-15s %12s %10s %8s %8s  %s\n' target executions features new corpus findings
for name in $targets; do
  log="$build/logs/$name.log"
  [ -f "$log" ] || : >"$log"
  execs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
  [ -n "$execs" ] || execs=$(sed -n 's/^#\([0-9]*\)[[:space:]].*/\1/p' "$log" | tail -n 1)
  first_ft=$(sed -n '/INITED/s/.* ft: \([0-9]*\).*/\1/p' "$log" | head -n 1)
  last_ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  corpus=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  found=$(find "$build/findings/$name" -type f | wc -l)
  what="none"
  if [ "$found" -gt 0 ]; then
    status=1
    what="$found: $(find "$build/findings/$name" -type f -printf '%f ' | sed 's/ $//') (see $log)"
  elif ! grep -q '^Done [0-9]* runs' "$log"; then
    status=1
    what="the run did not finish (see $log)"
  fi
  new=$(( ${last_ft:-0} - ${first_ft:-0} ))
  printf '%-15s %12s %10s %8s %8s  %s\n' "$name" "${execs:-?}" "${last_ft:-?}" "+$new" \
    "${corpus:-?}" "$what"
done
echo "fuzz.sh: build $build_seconds s, $seconds s per target, $jobs at a time, total $(($(date +%s) - begin)) s"
exit $status
