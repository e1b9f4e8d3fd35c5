#!/usr/bin/env bash
# A network plan of many modems: a master, nine digipeaters and the rest outstations, each
# behind a digipeater, checked (telimctl plan check) and made into files (plan make), RUNS
# times each. Prints the median of each in milliseconds; the goal is under 1000 ms for 250
# modems.
# Usage: bench/plan.sh [BUILD_DIR] [RUNS] [MODEMS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
modems=${3:-250}
ctl=$build/tools/telimctl/telimctl
[ -x "$ctl" ] || { echo "build first (missing $ctl)" >&2; exit 1; }
[ "$modems" -ge 11 ] && [ "$modems" -le 255 ] || { echo "MODEMS is 11 to 255" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plan=$work/plan.toml
{
  printf '[network]\nname = "Bench"\nsub_band = 9\nspacing = 25\nsystem_code = 12\n'
  printf 'set = ["1.active=true", "1.rxFreq=869.437.50", "1.txFreq=869.437.50", "all.broad=false", "all.ack=true"]\n\n'
  printf '[[modem]]\nname = "master"\nrole = "master"\naddress = 1\nport = 1\nset = ["all.rxAddForTx=true"]\n\n'
  for d in $(seq 2 10); do
    printf '[[modem]]\nname = "relay-%d"\nrole = "digipeater"\naddress = %d\ntarget = 1\nvia = "master"\n\n' "$d" "$d"
  done
  for a in $(seq 11 "$modems"); do
    d=$((2 + a % 9))
    printf '[[modem]]\nname = "out-%d"\naddress = %d\ntarget = 1\ndigipeater = %d\nvia = "master"\nvia_digis = [%d]\n\n' \
      "$a" "$a" "$d" "$d"
  done
} >"$plan"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
measure() { # command... ; prints elapsed ms, fails when the command fails
  local t0 t1
  t0=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000000))
}

checks=() makes=()
for r in $(seq "$runs"); do
  checks+=("$(measure "$ctl" plan check "$plan")")
  makes+=("$(measure "$ctl" plan make "$plan" -o "$work/made-$r")")
  [ "$(ls "$work/made-$r" | wc -l)" = "$modems" ] || { echo "plan make wrote $(ls "$work/made-$r" | wc -l) files" >&2; exit 1; }
done
echo "plan of $modems modems, median of $runs runs:"
echo "  plan check: $(printf '%s\n' "${checks[@]}" | median) ms"
echo "  plan make:  $(printf '%s\n' "${makes[@]}" | median) ms"
