#!/usr/bin/env bash
# Many modems at once: sixteen simulated modems written with --verify by one telimctl
# (--device A,B,...), against one modem written alone, side by side in the same run
# (alternating, RUNS times each). Each write includes the backup read, the write and the
# read back. Prints the median of each and their ratio; the goal is at most 1.1.
# Usage: bench/fleet.sh [BUILD_DIR] [RUNS] [MODEMS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
modems=${3:-16}
ctl=$build/tools/telimctl/telimctl
sim=$build/tools/modem-sim/telim-modem-sim
[ -x "$ctl" ] && [ -x "$sim" ] || { echo "build first (missing $ctl or $sim)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME=$work/data # the backups go there, not into the user's history

devices=()
for i in $(seq "$modems"); do
  # The modems answer after 20-40 ms, as real ones do.
  "$sim" --band 9 --delay 20-40 >"$work/sim$i" 2>/dev/null &
  pids+=($!)
done
for i in $(seq "$modems"); do
  for _ in $(seq 50); do [ -s "$work/sim$i" ] && break; sleep 0.1; done
  devices+=("$(head -n 1 "$work/sim$i")")
done
all=$(IFS=,; echo "${devices[*]}")
"$ctl" defaults --sub-band 9 --spacing 12.5 -o "$work/site.qcf" 2>/dev/null

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() { # command... ; prints elapsed ms, fails when the command fails
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; echo "failed: $*" >&2; exit 1; }
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}

one=() many=()
for _ in $(seq "$runs"); do
  one+=("$(measure "$ctl" write --device "${devices[0]}" --verify "$work/site.qcf")")
  many+=("$(measure "$ctl" write --device "$all" --verify "$work/site.qcf")")
done
m1=$(printf '%s\n' "${one[@]}" | median)
mn=$(printf '%s\n' "${many[@]}" | median)
echo "write --verify, 1 modem:       median ${m1} ms (${one[*]})"
echo "write --verify, $modems modems at once: median ${mn} ms (${many[*]})"
awk -v a="$mn" -v b="$m1" -v n="$modems" 'BEGIN { printf "ratio %d modems / 1 modem: %.2f (goal: at most 1.10)\n", n, a / b }'
