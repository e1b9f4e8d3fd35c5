"""Drives the window while a screen reader listens: waits for the program on the bus, moves
the focus to the first parity selector (the reader speaks its name, value, role and help),
presses Space on it (the reader speaks the new value), then presses "Turn ON" on a port that
cannot be opened (the reader speaks the status message). What the reader said is checked
afterwards in its log (atspi_check.sh)."""
import subprocess
import sys
import time

from atspi_common import Atspi, find, find_app

app = find_app(sys.argv[1])
if app is None:
    print("FAIL: the program did not appear on the AT-SPI bus")
    sys.exit(1)

# Without a window manager nothing gives the window the keyboard focus: give it directly,
# as a click into the window would.
window = subprocess.run(["xdotool", "search", "--sync", "--name", "Configuration Utility"],
                        capture_output=True, text=True, timeout=20).stdout.split()
if not window:
    print("FAIL: the main window was not found on the display")
    sys.exit(1)
subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], timeout=20, check=False)
time.sleep(1.0)

parity = find(app, "Parity, Channel 1", "spin button")
turn_on = find(app, "Turn ON", "push button")
if parity is None or turn_on is None:
    print("FAIL: the parity selector or Turn ON is missing")
    sys.exit(1)
if not Atspi.Component.grab_focus(parity):
    print("FAIL: the parity selector did not take the focus")
    sys.exit(1)
time.sleep(1.5)
subprocess.run(["xdotool", "key", "space"], timeout=20, check=False)
time.sleep(1.5)
for i in range(Atspi.Action.get_n_actions(turn_on)):
    if Atspi.Action.get_action_name(turn_on, i) == "Press":
        Atspi.Action.do_action(turn_on, i)
time.sleep(2.0)
