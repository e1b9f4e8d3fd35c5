#!/usr/bin/env bash
# Start-up of the desktop program against a bare Qt Widgets window of the same size
# (bench/bare-window: as many widgets, tabs and menus as the program's first screen, no form
# behind them). Builds nothing: build first (scripts/test.sh). Under one virtual X server it
# runs the two programs alternately, N times each (default 15; which one goes first swaps
# every round, after one discarded run of each), each until its first paint; then prints
# the medians of both, time to first paint, processor time until then (steadier than the
# time on a busy machine) and peak resident memory, and their ratios (program / bare
# window), and the widgets, tabs and menus each counted.
#   bench/startup-ratio.sh [N]
#   TELIM_BUILD_DIR=build-other bench/startup-ratio.sh    measures another build folder
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-15}
case $runs in
'' | *[!0-9]* | 0)
  echo "usage: $0 [N]   (N runs of each program, default 15)" >&2
  exit 2
  ;;
esac
build=${TELIM_BUILD_DIR:-build}
app=$build/src/app/telim-config
bare=$build/bench/telim-bare-window
for prog in "$app" "$bare"; do
  if [ ! -x "$prog" ]; then
    echo "startup-ratio.sh: $prog not found; build it first (scripts/test.sh)" >&2
    exit 2
  fi
done
command -v Xvfb >/dev/null || { echo "startup-ratio.sh: Xvfb is needed (package xvfb)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The runs' single-instance lock never meets a copy the user is running.
export TELIM_INSTANCE_DIR=$work

# Each run's figures follow a "program NAME" line. TELIM_LAUNCH_NS is the wall clock just
# before each start.
scripts/with-virtual-display.sh --screen 1600x1000x24 bash -c '
  run() {
    echo "program $1"
    TELIM_LAUNCH_NS=$(date +%s%N) TELIM_STARTUP_PROBE=1 timeout 60 "$2"
  }
  run warm-up "$2" >/dev/null
  run warm-up "$3" >/dev/null
  for i in $(seq "$1"); do
    if [ $((i % 2)) = 1 ]; then
      run app "$2"; run bare "$3"
    else
      run bare "$3"; run app "$2"
    fi
  done
' _ "$runs" "$app" "$bare" >"$work/out" 2>"$work/err" || {
  echo "startup-ratio.sh: a run failed:" >&2
  cat "$work/err" >&2
  exit 2
}

# values PROGRAM KEY: the figures of one program, sorted.
values() {
  awk -v prog="$1" -v key="$2" '$1 == "program" {p = $2; next} p == prog && $1 == key {print $2}' \
    "$work/out" | sort -n
}
median() { awk '{v[NR]=$1} END {if (!NR) {print "n/a"; exit} m=int((NR+1)/2); print (NR%2) ? v[m] : (v[m]+v[m+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b + 0 > 0) printf "%.3f", a / b; else print "n/a"}'; }
counted() { echo "$(values "$1" widgets | head -n1)/$(values "$1" tabs | head -n1)/$(values "$1" menus | head -n1)"; }

printf '%-22s %14s %14s %8s\n' "$runs runs each, medians" telim-config "bare window" ratio
for key in first-paint-ms cpu-ms peak-rss-kb; do
  a=$(values app "$key" | median)
  b=$(values bare "$key" | median)
  printf '%-22s %14s %14s %8s\n' "$key" "$a" "$b" "$(ratio "$a" "$b")"
done
printf '%-22s %14s %14s\n' "widgets/tabs/menus" "$(counted app)" "$(counted bare)"
if [ "$(counted app)" != "$(counted bare)" ]; then
  echo "startup-ratio.sh: the bare window no longer has as many widgets, tabs and menus as the" \
    "program's first screen (bench/bare-window/BareWindow.cpp)" >&2
fi
