#!/usr/bin/env bash
# Runs the window on a virtual X display with a private D-Bus session and the AT-SPI
# registry, the way a screen reader meets it, and checks what it finds there.
#   atspi_check.sh tree PROGRAM SIMULATOR  the tree over the bus (atspi_tree.py), with the
#                                          simulated modem started on port 1 midway
#   atspi_check.sh screen-reader PROGRAM   what the Orca screen reader says (orca_drive.py)
# The window runs with a home, settings and data folders of its own: it neither reads nor
# writes the user's.
set -euo pipefail
mode=$1
program=$2
simulator=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
# The virtual display: the X server picks a free number itself.
with_display=$here/../../scripts/with-virtual-display.sh

missing=()
for tool in Xvfb dbus-run-session xdotool; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ "$mode" = screen-reader ] && ! command -v orca >/dev/null && missing+=(orca)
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
mkdir -p "$scratch/home" "$scratch/runtime" "$scratch/reader-home"
chmod 700 "$scratch/runtime"
name=$(basename "$program")
py=("$python" -W ignore::DeprecationWarning)

if [ "$mode" = tree ]; then
  [ -x "$simulator" ] || { echo "usage: $0 tree PROGRAM SIMULATOR" >&2; exit 2; }
  # Two configurations kept in the private history (NAME.qcf and NAME.info), and a file to
  # compare the window's configuration with.
  data=$here/../data/files
  history=$scratch/home/.local/share/telim/history
  mkdir -p "$history"
  chmod 700 "$history"
  keep() { # NAME SOURCE LINE ORIGIN SUB-BAND TIME-MS ISO-TIME
    cp "$data/$2" "$history/$1.qcf"
    printf 'line=%s\norigin=%s\nsubBand=%s\ntimeMs=%s\ntime=%s\n' "$3" "$4" "$5" "$6" "$7" \
      >"$history/$1.info"
  }
  keep 20240517-143210-250-port3-sb5 sb05-port3.qcf "--port 3" read 5 1715956330250 \
    2024-05-17T14:32:10+00:00
  keep 20240518-091502-004-port12-sb9 sb09-port12.qcf "--port 12" "before write" 9 \
    1716023702004 2024-05-18T09:15:02+00:00
  cp "$data/sb09-port12.qcf" "$scratch/plan.qcf"
  driver=("${py[@]}" "$here/atspi_tree.py" "$name" "$scratch/tree.txt" "$simulator"
          "$scratch/modem" "$scratch/plan.qcf")
else
  driver=("${py[@]}" "$here/orca_drive.py" "$name")
fi

{
  echo 'set -u'
  echo "export XDG_RUNTIME_DIR='$scratch/runtime'"
  echo "'$launcher' --launch-immediately >/dev/null 2>&1 &"
  echo 'launcher_pid=$!'
  echo 'reader_pid='
  if [ "$mode" = screen-reader ]; then
    # Orca with its default settings, writing what it says to a log; it must listen
    # before the window appears.
    echo "HOME='$scratch/reader-home' orca --replace --debug-file='$scratch/orca.log' >'$scratch/orca.out' 2>&1 &"
    echo 'reader_pid=$!'
    echo "\"${py[0]}\" -c 'import sys; sys.path.insert(0, \"$here\"); from atspi_common import find_app; sys.exit(0 if find_app(\"orca\", 30, False) else 1)' || echo 'the screen reader did not start'"
    echo 'sleep 1'
  fi
  # Port 1's device is not there (until the tree check starts the simulated modem on it):
  # Turn ON must end in its status message.
  home=$scratch/home
  echo "HOME='$home' XDG_CONFIG_HOME='$home/.config' XDG_DATA_HOME='$home/.local/share' \\"
  echo "  XDG_CACHE_HOME='$home/.cache' TELIM_PORTS='1=$scratch/modem' \\"
  echo "  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 '$program' >'$scratch/program.log' 2>&1 &"
  echo 'program_pid=$!'
  printf '%q ' "${driver[@]}"; echo
  echo 'status=$?'
  # Orca writes its log out when it ends.
  echo 'if [ -n "$reader_pid" ]; then kill -INT $reader_pid; for _ in $(seq 100); do kill -0 $reader_pid 2>/dev/null || break; sleep 0.1; done; kill $reader_pid 2>/dev/null; fi'
  echo 'kill $program_pid $launcher_pid 2>/dev/null'
  echo 'wait $program_pid 2>/dev/null'
  echo 'exit $status'
} >"$scratch/session.sh"

status=0
"$with_display" --screen 1280x1024x24 dbus-run-session -- bash "$scratch/session.sh" || status=$?

if [ "$mode" = screen-reader ] && [ $status -eq 0 ]; then
  # What the reader said, in its own words.
  for said in "'Parity, Channel 1 N spin button.'" "'Set Parity bit: N= None ; E= Even ; O= Odd.'" \
              "'E'" "'notification Device unavailable, change serial port.'"; do
    if ! grep -qF "SPEECH OUTPUT: $said" "$scratch/orca.log" 2>/dev/null; then
      echo "FAIL: the screen reader did not say $said"
      status=1
    fi
  done
  echo "--- what the screen reader said ---"
  grep -F "SPEECH OUTPUT:" "$scratch/orca.log" 2>/dev/null | sed 's/^.*SPEECH OUTPUT: //; s/{.*}$//' || true
fi
if [ $status -ne 0 ]; then
  # The main window's tree, then each window opened after it.
  [ -f "$scratch/tree.txt" ] && { echo "--- tree ---"; cat "$scratch/tree.txt"; }
  echo "--- program output ---"; cat "$scratch/program.log" 2>/dev/null || true
fi
exit $status
