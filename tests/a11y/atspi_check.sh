#!/usr/bin/env bash
# Runs the window on a virtual X display with a private D-Bus session and the AT-SPI
# registry, the way a screen reader meets it, and checks what it finds there
# (atspi_tree.py). Usage: atspi_check.sh PATH/TO/telim-config
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

missing=()
for tool in xvfb-run dbus-run-session; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || missing+=(at-spi-bus-launcher)
# The Debian bindings live with the system's Python, whatever python3 comes first on PATH.
python=/usr/bin/python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null || missing+=(python3-pyatspi)
if [ ${#missing[@]} -gt 0 ]; then
  echo "missing for the accessibility check: ${missing[*]} (scripts/install-deps.sh installs them)" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"

cat >"$scratch/session.sh" <<SESSION
set -u
"$launcher" --launch-immediately >/dev/null 2>&1 &
launcher_pid=\$!
# A port that cannot be opened: Turn ON must end in its status message.
HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/home/.config" \
  TELIM_PORTS="1=$scratch/no-such-port" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  "$program" >"$scratch/program.log" 2>&1 &
program_pid=\$!
"$python" -W ignore::DeprecationWarning "$here/atspi_tree.py" "\$(basename "$program")" "$scratch/tree.txt"
status=\$?
kill \$program_pid \$launcher_pid 2>/dev/null
wait \$program_pid 2>/dev/null
if [ \$status -ne 0 ]; then
  echo "--- tree ---"; cat "$scratch/tree.txt" 2>/dev/null | head -n 400
  echo "--- program output ---"; cat "$scratch/program.log"
fi
exit \$status
SESSION

xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash "$scratch/session.sh"
