#!/usr/bin/env bash
# Times Turn ON + Read and Turn ON + Write against the simulated modem, through telimctl,
# and prints the time beyond the protocol's own waits:
#   Turn ON: 100 ms before the configuration-mode frame, then polls every 70 ms (the
#            simulator acknowledges within one poll);
#   Read:    the 350 ms answer timer;   Write: the 1200 ms answer timer.
# Usage: bench/exchange.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-7}
ctl=$build/tools/telimctl/telimctl
sim=$build/tools/modem-sim/telim-modem-sim
[ -x "$ctl" ] && [ -x "$sim" ] || { echo "build first (missing $ctl or $sim)" >&2; exit 1; }

out=$(mktemp)
"$sim" --band 9 --delay 20-40 >"$out" 2>/dev/null &
sim_pid=$!
trap 'kill $sim_pid 2>/dev/null; rm -f "$out" "$file"' EXIT
for _ in $(seq 50); do [ -s "$out" ] && break; sleep 0.1; done
dev=$(head -n 1 "$out")
file=$(mktemp --suffix=.qcf)
rm -f "$file"
"$ctl" defaults --sub-band 9 -o "$file" >/dev/null

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() { # command... ; prints elapsed ms
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000000 ))
}

read_ms=$(for _ in $(seq "$runs"); do measure "$ctl" read --device "$dev"; done | median)
write_ms=$(for _ in $(seq "$runs"); do measure "$ctl" write --device "$dev" "$file"; done | median)
version_ms=$(for _ in $(seq "$runs"); do measure "$ctl" --version; done | median)

printf '%-24s %8s %12s %10s\n' "exchange" "median" "protocol" "overhead"
printf '%-24s %6s ms %9s ms %7s ms\n' "Turn ON + Read" "$read_ms" 520 $((read_ms - 520))
printf '%-24s %6s ms %9s ms %7s ms\n' "Turn ON + Write" "$write_ms" 1370 $((write_ms - 1370))
printf '%-24s %6s ms\n' "(process start, --version)" "$version_ms"
echo "overhead includes the process start, the 20 ms settle pause and the simulator's 20-40 ms answer delay"
