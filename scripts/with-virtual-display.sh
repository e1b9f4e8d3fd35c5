#!/usr/bin/env bash
# Runs a command on a virtual X display of its own and ends the display with it.
#   scripts/with-virtual-display.sh [--screen WxHxD] COMMAND [ARG...]
# The X server picks a free display number itself (Xvfb -displayfd): it tries the
# numbers in turn and keeps the first whose sockets it can bind, abstract ones included,
# so two runs side by side, or a run beside another X server on the machine (even one in
# another mount namespace), never meet. The command starts only once the server is
# ready, with DISPLAY set. The exit status is the command's.
set -euo pipefail

screen=1280x1024x24
if [ "${1:-}" = --screen ]; then
  screen=$2
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--screen WxHxD] COMMAND [ARG...]" >&2
  exit 2
fi
command -v Xvfb >/dev/null || {
  echo "with-virtual-display: Xvfb is missing (package xvfb; scripts/install-deps.sh installs it)" >&2
  exit 2
}

work=$(mktemp -d "${TMPDIR:-/tmp}/telim-display.XXXXXX")
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb writes the display number to the descriptor once it accepts connections.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
number=""
for _ in $(seq 300); do
  number=$(head -n 1 "$work/display" 2>/dev/null || true)
  [ -n "$number" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "with-virtual-display: the X server did not start:" >&2
    cat "$work/server.log" >&2
    exit 2
  fi
  sleep 0.1
done
if [ -z "$number" ]; then
  echo "with-virtual-display: the X server gave no display number within 30 s" >&2
  exit 2
fi

export DISPLAY=":$number"
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit $status
