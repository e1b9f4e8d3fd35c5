#!/usr/bin/env bash
# Start-up benchmark of the desktop program. Builds nothing: build first (scripts/test.sh
# or cmake --build build). Starts build/src/app/telim-config N times (default 15) under a
# virtual X server; each run prints the time from its process start to the main window's
# first paint and its resident memory, then ends. Prints the medians (and the range), then
# checks that no timer ticks while the window sits idle for 2 s (exit status 1 if one does).
#   bench/startup.sh [N]     TELIM_CONFIG=path/to/telim-config measures another build
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-15}
prog=${TELIM_CONFIG:-build/src/app/telim-config}
if [ ! -x "$prog" ]; then
  echo "startup.sh: $prog not found; build it first (scripts/test.sh)" >&2
  exit 2
fi
command -v Xvfb >/dev/null || { echo "startup.sh: Xvfb is needed (package xvfb)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The runs' single-instance lock never meets a copy the user is running.
export TELIM_INSTANCE_DIR=$work

# One X server for all runs. TELIM_LAUNCH_NS is the wall clock just before each start.
scripts/with-virtual-display.sh --screen 1600x1000x24 bash -c '
  for i in $(seq "$1"); do
    TELIM_LAUNCH_NS=$(date +%s%N) TELIM_STARTUP_PROBE=1 timeout 60 "$2"
  done
  TELIM_IDLE_PROBE=1 timeout 60 "$2"
' _ "$runs" "$prog" >"$work/out" 2>"$work/err" || {
  echo "startup.sh: a run failed:" >&2
  cat "$work/err" >&2
  exit 2
}

values() { grep "^$1 " "$work/out" | cut -d' ' -f2 | sort -n; }
median() { awk '{v[NR]=$1} END {if (!NR) {print "n/a"; exit} m=int((NR+1)/2); print (NR%2) ? v[m] : int((v[m]+v[m+1])/2)}'; }
summary() {
  local list
  list=$(values "$1")
  echo "$1 median $(median <<<"$list") (min $(head -n1 <<<"$list"), max $(tail -n1 <<<"$list"), $(wc -l <<<"$list") runs)"
}

summary first-paint-ms
summary rss-kb
idle=$(values idle-timer-events)
echo "idle-timer-events $idle (QTimer ticks in 2 s with the window idle)"
[ "$idle" = "0" ] || { echo "startup.sh: timers tick while the window is idle" >&2; exit 1; }
