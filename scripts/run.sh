#!/usr/bin/env bash
# The run command: installs what is missing, builds, starts a simulated modem and opens
# the window with port 1 pointing at it.
#   scripts/run.sh                     simulated modem (sub-band 9)
#   scripts/run.sh --band N            simulated modem of sub-band N
#   scripts/run.sh --device /dev/ttyUSB0   a real modem on that device as port 1
set -euo pipefail
cd "$(dirname "$0")/.."

device=""
band=9
while [ $# -gt 0 ]; do
  case "$1" in
    --device) device="$2"; shift 2 ;;
    --band) band="$2"; shift 2 ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

sim_pid=""
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -z "$device" ]; then
  simout=$(mktemp)
  build/tools/modem-sim/telim-modem-sim --band "$band" >"$simout" &
  sim_pid=$!
  for _ in $(seq 50); do [ -s "$simout" ] && break; sleep 0.1; done
  device=$(head -n 1 "$simout")
  rm -f "$simout"
  [ -n "$device" ] || { echo "the simulated modem did not start" >&2; exit 1; }
  echo "Simulated modem (sub-band $band) on $device, as port 1."
fi
export TELIM_PORTS="1=$device"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x build/src/app/telim-config ]; then
  build/src/app/telim-config
else
  echo "No display: reading the modem with telimctl instead of opening the window."
  build/tools/telimctl/telimctl read --port 1
  echo
  echo "To open the window, run this on a desktop (or under scripts/with-virtual-display.sh):"
  echo "  TELIM_PORTS=\"1=<device>\" build/src/app/telim-config"
fi
