#!/usr/bin/env bash
# Runs every telimctl command against the simulated modem (and on stored files) and prints
# a transcript: each command, its exit status, its standard output and its error output.
# The simulator's log of each command's frames follows it (the bytes each way, without
# times). Two builds give the same transcript when they behave the same on the command line
# and on the line; a change of structure is checked by comparing them:
#   scripts/cli-transcript.sh build-before > before.txt
#   scripts/cli-transcript.sh build > after.txt && diff before.txt after.txt
# Paths of temporary files and devices are replaced by placeholders.
#   scripts/cli-transcript.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
ctl=$(realpath "$build/tools/telimctl/telimctl")
sim=$(realpath "$build/tools/modem-sim/telim-modem-sim")
data=$(pwd)/tests/data/files
[ -x "$ctl" ] && [ -x "$sim" ] || { echo "cli-transcript: build telimctl and telim-modem-sim in $build first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/telim-transcript.XXXXXX")
sim_pid=""
stop_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=""
  fi
}
trap 'stop_sim; rm -rf "$work"' EXIT

# Starts the simulator with these options; its device is in $device.
start_sim() {
  stop_sim
  echo "### telim-modem-sim $*"
  "$sim" -v --seed 7 "$@" >"$work/sim.out" 2>"$work/sim.err" &
  logged=0
  sim_pid=$!
  device=""
  for _ in $(seq 100); do
    device=$(head -n 1 "$work/sim.out" 2>/dev/null || true)
    [ -n "$device" ] && break
    sleep 0.05
  done
  [ -n "$device" ] || { echo "cli-transcript: the simulator did not start" >&2; exit 2; }
}

# Runs telimctl with these arguments and prints what it did.
run() {
  local status=0
  "$ctl" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
  local shown=("$@")
  echo "=== telimctl ${shown[*]}"
  echo "--- exit $status"
  echo "--- stdout"
  cat "$work/out"
  echo "--- stderr"
  cat "$work/err"
  if [ -n "$sim_pid" ]; then
    # The frames of this command, as the simulator logged them.
    sleep 0.2
    echo "--- line"
    tail -c +$((logged + 1)) "$work/sim.err" | grep -E 'received|answer' |
      sed -E 's/^ *[0-9]+\.[0-9]+  //; s/ in [0-9]+ ms//' || true
    logged=$(stat -c %s "$work/sim.err")
  fi
}

# Every path of this run reads the same in every transcript.
# The backups kept before writes go to the transcript's own folder; their names carry the
# time and the device.
export XDG_DATA_HOME=$work/data
placeholders() {
  sed -e "s|$work|WORK|g" -e "s|$data|DATA|g" -e "s|/dev/pts/[0-9]*|PTY|g" \
      -e "s|[0-9]\{8\}-[0-9]\{6\}-[0-9]\{3\}-[A-Za-z0-9-]*-sb[0-9]*\(-[0-9]\{3\}\)\?|HISTORY-ENTRY|g"
}

{
  # Files: show, defaults, frame.
  run show "$data/sb09-port12.qcf"
  run show "$data/sb09-port12.qcf" --json
  run show "$work/missing.qcf"
  run defaults --sub-band 3 -o "$work/sb3.qcf"
  run show "$work/sb3.qcf"
  run defaults --sub-band 1 --spacing 25 -o "$work/sb1.qcf"
  run defaults --sub-band 9 -o "$work/sb3.qcf"
  run frame "$work/sb3.qcf"
  run defaults --sub-band 77 -o "$work/bad.qcf"

  # The local modem.
  start_sim --band 9
  run read --device "$device"
  run read --device "$device" --json
  run read --device "$device" -o "$work/read.qcf"
  run write --device "$device" "$work/sb1.qcf"
  run defaults --sub-band 9 --force -o "$work/sb9.qcf"
  run write --device "$device" "$work/sb9.qcf"
  run read --device "$device"
  run service --device "$device" power-levels
  run service --device "$device" lbt
  run service --device "$device" ir-clear

  for fault in silent short bad-checksum wrong-band garbage; do
    start_sim --band 9 --fault "$fault"
    run read --device "$device"
    run write --device "$device" "$work/sb9.qcf"
  done
  start_sim --band 9 --fault silent --fault-on service
  run service --device "$device" lbt

  # Remote modems and the link test.
  start_sim --band 9 --remote 5 --remote 6:fault=silent
  run remote-read --device "$device" --system 1 --target 5
  run remote-read --device "$device" --system 1 --target 5 --json
  run remote-write --device "$device" --system 1 --target 5 "$work/sb9.qcf"
  run remote-read --device "$device" --system 1 --target 300
  run link-test --device "$device" --target 5 --cycles 3
  run link-test --device "$device" --target 5 --cycles 3 --rssi
  run link-test --device "$device" --target 6 --cycles 2
  run read --device "$device"

  # A port that does not exist, and bad command lines.
  run read --device "$work/no-such-port"
  run read --port 16
  run read
  run frobnicate
} 2>&1 | placeholders
