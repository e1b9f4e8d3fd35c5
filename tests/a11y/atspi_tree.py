"""What a screen reader finds in the running window, asked over the AT-SPI bus.

Finds the program among the bus's applications, lists its tree (written to the file given
as the second argument, for a look when something fails), checks a sample of controls for
their role, name and description, then operates two of them through AT-SPI actions: a
parity selector (its text moves on) and "Turn ON" on a port that cannot be opened, whose
status message must reach the bus as a notification reported as showing.
Exit status 0 when every check holds; each failure is printed.
"""
import sys

from atspi_common import Atspi, GLib, find_app, press, wait_for, walk

APP = sys.argv[1]
TREE_OUT = sys.argv[2]
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


app = find_app(APP)
if app is None:
    print("FAIL: the program did not appear on the AT-SPI bus")
    sys.exit(1)

by_name = {}
with open(TREE_OUT, "w", encoding="utf-8") as out:
    for node, depth in walk(app):
        name, role = node.get_name(), node.get_role_name()
        description = node.get_description()
        out.write(f"{'  ' * depth}[{role}] {name!r} | {description!r}\n")
        by_name.setdefault(name, []).append((role, description, node))

# (name, role, description) -- the first control of that name and role must have it.
SAMPLE = [
    ("System Code, Channel 1", "text", "Set System Code"),
    ("RX Freq., Channel 3", "text",
     "Set receive frequency   (F5 to decrement  F6 to increment)"),
    ("Baud R. DTE, Channel 4", "text", "Set serial port baud rate"),
    ("Parity, Channel 1", "spin button", "Set Parity bit: N= None ; E= Even ; O= Odd"),
    ("Power, Channel 2", "spin button",
     "Choose between Power Level: L=Low ; M=Medium ; H=High"),
    ("Flow Control, Channel 5", "check box", "Enabled hardware handshake (RTS, CTS)"),
    ("Active, Channel 3", "check box", "The Channel is selected by hardware"),
    ("Target, Channel 6", "text", "Set target Address"),
    ("PwSava, Channel 2", "text", "Power Save reactivation time (Step 100 mS)"),
    ("Turn ON", "push button", "Turn ON the radio modem and put it in configuration mode"),
    ("Load Default", "push button", "Load default values in all channels"),
    ("Open", "menu item", None),
    ("Serial port selector", "menu item", None),
    ("Target address", "text", "Insert the target address"),
    ("Save log", "push button", "Saves every cycle of the measurement as a CSV file"),
]
for name, role, description in SAMPLE:
    found = [entry for entry in by_name.get(name, []) if entry[0] == role]
    if not found:
        roles = [entry[0] for entry in by_name.get(name, [])]
        fail(f"no {role} named {name!r} (found roles {roles})")
        continue
    if description is not None and found[0][1] != description:
        fail(f"{name!r}: description {found[0][1]!r}, expected {description!r}")

lines = {}
for role, description, node in (entry for entries in by_name.values() for entry in entries):
    if (role, description) in (("notification", "Status message"), ("label", "Help")):
        lines.setdefault(description, []).append(node)
for description in ("Status message", "Help"):
    if not lines.get(description):
        fail(f"no line described as {description!r}")


def first(name, role):
    for entry in by_name.get(name, []):
        if entry[0] == role:
            return entry[2]
    return None


# The parity selector: its text is the shown value, Press moves it on.
parity = first("Parity, Channel 1", "spin button")
if parity is not None:
    def shown():
        return Atspi.Text.get_text(parity, 0, -1)

    before = shown()
    if before not in ("N", "E", "O"):
        fail(f"parity selector shows {before!r}")
    if not press(parity):
        fail("the parity selector has no Press action")
    if not wait_for(lambda: shown() != before):
        fail("pressing the parity selector did not change its text")

# A status message reaches the bus as a notification reported as showing, with the message
# as its name: what a screen reader presents.
shown_events = []


def on_showing(event):
    try:
        if event.detail1 == 1:
            shown_events.append((event.source.get_role_name(), event.source.get_name()))
    except GLib.Error:
        pass


listener = Atspi.EventListener.new(on_showing)
listener.register("object:state-changed:showing")
turn_on = first("Turn ON", "push button")
message = "Device unavailable, change serial port"
if turn_on is not None:
    if not press(turn_on):
        fail("Turn ON has no Press action")
    if not wait_for(lambda: ("notification", message) in shown_events):
        fail(f"no notification {message!r} shown on the bus (seen: {shown_events[-5:]})")
    shown = [node.get_name() for node in lines.get("Status message", [])]
    if message not in shown:
        fail(f"no status line reads {message!r} (they read {shown})")
listener.deregister("object:state-changed:showing")

if failures:
    print(f"{len(failures)} accessibility check(s) failed; the tree is in {TREE_OUT}")
    sys.exit(1)
print(f"accessibility tree checked: {sum(len(v) for v in by_name.values())} objects")
