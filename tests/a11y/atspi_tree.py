"""What a screen reader finds in the running window, asked over the AT-SPI bus.

    atspi_tree.py PROGRAM_NAME TREE_FILE SIMULATOR MODEM_LINK COMPARE_FILE

Finds the program among the bus's applications, lists its tree (written to TREE_FILE, with
each window opened later, for a look when something fails) and checks a sample of controls
for their role, name and description. Then it works the window as a user would and checks
what the bus shows after each step:
  - a parity selector pressed through its AT-SPI action: its text moves on;
  - a field typed into and left: its description begins with "changed", and the status
    bar's count of changed fields says so;
  - "Turn ON" on port 1, whose device (MODEM_LINK) does not exist yet: the status message
    reaches the bus as a notification reported as showing; then the simulated modem
    (SIMULATOR) is started on MODEM_LINK and "Turn ON" switches it on, which enables
    "Compare with Modem...";
  - from the keyboard: the Protocol Log (Ctrl+L; it holds the lines of both switch-ons), the
    History (Ctrl+H; the entries the caller kept in the private data folder), Compare with
    File (Ctrl+Shift+O, COMPARE_FILE typed into the file dialog) and the help window (F1),
    searched by typing into its search box. In each, the tables, lists, texts and buttons
    must have a role and a name, and the descriptions the window sets.
Exit status 0 when every check holds; each failure is printed.
"""
import atexit
import os
import re
import select
import signal
import subprocess
import sys

from atspi_common import (Atspi, GLib, dump, find_app, has_state, keys, press, text_of,
                          top_window, type_text, wait_for, walk, xdotool)

APP, TREE_OUT, SIMULATOR, MODEM_LINK, COMPARE_FILE = sys.argv[1:6]
MAIN_TITLE = "Configuration Utility"
failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


app = find_app(APP)
if app is None:
    print("FAIL: the program did not appear on the AT-SPI bus")
    sys.exit(1)

tree_out = open(TREE_OUT, "w", encoding="utf-8")  # pylint: disable=consider-using-with
by_name = {}
for node, depth in walk(app):
    name, role = node.get_name(), node.get_role_name()
    description = node.get_description()
    tree_out.write(f"{'  ' * depth}[{role}] {name!r} | {description!r}\n")
    by_name.setdefault(name, []).append((role, description, node))
tree_out.flush()


def check_sample(found_by_name, sample, where):
    """Each (name, role, description) of `sample` must be there: the first control of that
    name and role with that description (not checked when None)."""
    for name, role, description in sample:
        found = [entry for entry in found_by_name.get(name, []) if entry[0] == role]
        if not found:
            roles = [entry[0] for entry in found_by_name.get(name, [])]
            fail(f"{where}: no {role} named {name!r} (found roles {roles})")
            continue
        if description is not None and found[0][1] != description:
            fail(f"{where}: {name!r}: description {found[0][1]!r}, expected {description!r}")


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
    ("Tools", "menu item", None),
    ("Compare with Modem...", "menu item", None),
    ("Compare with File...", "menu item", None),
    ("History...", "menu item", None),
    ("Protocol Log", "menu item", None),
    ("Changed fields", "label", ""),
    ("Local", "label", None),
]
check_sample(by_name, SAMPLE, "main window")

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
    before = text_of(parity)
    if before not in ("N", "E", "O"):
        fail(f"parity selector shows {before!r}")
    if not press(parity):
        fail("the parity selector has no Press action")
    if not wait_for(lambda: text_of(parity) != before):
        fail("pressing the parity selector did not change its text")

# Without a window manager nothing gives a window the keyboard focus: give it directly, as a
# click into the window would, before keys are pressed in it.
found_windows = xdotool("search", "--sync", "--onlyvisible", "--name", MAIN_TITLE).split()
main_window = found_windows[0] if found_windows else None
if main_window is None:
    fail("the main window was not found on the display")


def focus_main_window():
    if main_window is not None:
        xdotool("windowfocus", "--sync", main_window)


def focused(node):
    return has_state(node, Atspi.StateType.FOCUSED)


# A field typed into and left: marked "changed" for a screen reader, and counted in the
# status bar.
changed_count = first("Changed fields", "label")
field = first("PwSava, Channel 2", "text")
if field is not None and changed_count is not None:
    focus_main_window()
    if not Atspi.Component.grab_focus(field) or not wait_for(lambda: focused(field)):
        fail("the field PwSava, Channel 2 did not take the focus")
    else:
        keys("ctrl+a")
        type_text("25")
        keys("Tab")
        if not wait_for(lambda: field.get_description().startswith("changed")):
            fail(f"a field typed into and left is described as {field.get_description()!r}, "
                 "not as changed")
        if text_of(field) != "25":
            fail(f"the field typed into shows {text_of(field)!r}")
        if parity is not None and not parity.get_description().startswith("changed"):
            fail(f"the parity selector pressed is described as {parity.get_description()!r}")

        # The parity selector and the field.
        expected = "2 fields changed since start-up"
        if not wait_for(lambda: changed_count.get_description() == expected):
            fail(f"the status bar's count of changed fields is described as "
                 f"{changed_count.get_description()!r}, not {expected!r}")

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


def stop(process):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def start_simulator():
    """The simulated modem on a pseudo-terminal reached through MODEM_LINK; None when it
    printed no device within 10 s."""
    # It ends by itself should this script not stop it.
    sim = subprocess.Popen(  # pylint: disable=consider-using-with
        [SIMULATOR, "--link", MODEM_LINK, "--exit-after", "120"], stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL, text=True)
    atexit.register(stop, sim)
    ready, _, _ = select.select([sim.stdout], [], [], 10.0)
    if not ready or not sim.stdout.readline().startswith("/dev/") or \
            not wait_for(lambda: os.path.exists(MODEM_LINK), 5.0):
        stop(sim)
        return None
    return sim


# Now the port's device is there: Turn ON switches the simulated modem on, and the
# comparison with the modem becomes possible.
simulator = start_simulator()
compare_modem = first("Compare with Modem...", "menu item")
if simulator is None:
    fail(f"the simulated modem did not start on {MODEM_LINK}")
elif turn_on is not None and compare_modem is not None:
    if has_state(compare_modem, Atspi.StateType.ENABLED):
        fail("Compare with Modem... is enabled while the modem is switched off")
    press(turn_on)
    if not wait_for(lambda: turn_on.get_name() == "Turn OFF", 15.0):
        fail(f"Turn ON on the simulated modem left the button at {turn_on.get_name()!r}")
    if not wait_for(lambda: has_state(compare_modem, Atspi.StateType.ENABLED)):
        fail("Compare with Modem... stays disabled while the modem is switched on")


def open_window(shortcut, title, seconds=10.0):
    """Presses `shortcut` in the main window and waits for the top-level window `title` on
    the bus; its tree goes to the tree file. None (with a failure) when it does not come."""
    focus_main_window()
    keys(shortcut)
    window = None

    def appeared():
        nonlocal window
        window = top_window(app, title)
        return window is not None

    if not wait_for(appeared, seconds):
        fail(f"{shortcut} opened no window {title!r}")
        return None
    return window


def close_window(title):
    """Esc in the window `title`, which must then leave the bus's showing windows."""
    found = xdotool("search", "--onlyvisible", "--name", f"^{re.escape(title)}$").split()
    if found:
        xdotool("windowfocus", "--sync", found[0])
    keys("Escape")
    if not wait_for(lambda: top_window(app, title) is None):
        fail(f"Esc did not close {title!r}")


NAMED_ROLES = ("push button", "table", "list", "text", "check box", "spin button")


def check_window(window, title, sample):
    """The window's sample, and a name on every table, list, text and button it shows."""
    contents = {}
    for node, _ in walk(window):
        contents.setdefault(node.get_name(), []).append(
            (node.get_role_name(), node.get_description(), node))
    dump(window, tree_out, title)
    tree_out.flush()
    check_sample(contents, sample, title)
    for node, _ in walk(window):
        if node.get_role_name() in NAMED_ROLES and not node.get_name() and \
                has_state(node, Atspi.StateType.SHOWING):
            fail(f"{title}: a {node.get_role_name()} without a name")
    return contents


def the(contents, name, role):
    for entry in contents.get(name, []):
        if entry[0] == role:
            return entry[2]
    return None


# The Protocol Log: the lines of the two switch-ons (the failed open, then the frames).
title = "Protocol Log"
window = open_window("ctrl+l", title)
if window is not None:
    contents = check_window(window, title, [
        ("Protocol log", "text",
         "One line per burst, columns separated by tabs: milliseconds since the log began, "
         "the line, the direction (to the modem, from the modem, or a note), the frame kind, "
         "the byte count and the bytes in hexadecimal"),
        ("Save As...", "push button",
         "Saves the log to a text file, the column names first (Ctrl+S)"),
        ("Clear", "push button", "Empties the log; recording goes on"),
        ("Copy", "push button",
         "Copies the selected text, or the whole log when nothing is selected"),
    ])
    log = the(contents, "Protocol log", "text")
    if log is not None:
        text = text_of(log)
        tree_out.write(text + "\n")
        # The failed open, the open, and the switch-on command sent, each as a line.
        wanted = [r"\tport 1\t--\topen\t0\topen port 1: Device unavailable",
                  r"\tport 1\t--\topen\t0\topen port 1: ok$",
                  r"\tport 1\t->\tconfig-mode-command\t48\t4A 54 "]
        missing = [w for w in wanted if not re.search(w, text, re.MULTILINE)]
        if missing:
            fail(f"{title}: no line matching {missing} in {text[:400]!r}")
    statuses = [node for role, description, node in
                (e for entries in contents.values() for e in entries)
                if role == "label" and description.startswith("How many lines")]
    if not statuses or not re.search(r"\d+ line", statuses[0].get_name()):
        fail(f"{title}: no label tells how many lines the log holds "
             f"({[n.get_name() for n in statuses]})")
    close_window(title)

# The History: the two entries the caller kept.
title = "History"
window = open_window("ctrl+h", title)
if window is not None:
    contents = check_window(window, title, [
        ("Kept configurations", "table",
         "The configurations kept when they were read from a modem or written to one, "
         "newest first: time, port, sub-band, origin and name. Enter opens the selected "
         "one."),
        ("Filter", "text",
         "Lists only the configurations of a port (its number or device) or of an origin "
         "(read, written, before write, link test)"),
        ("Open", "push button", "Opens the selected configuration"),
        ("Write to Modem", "push button", "Writes the selected configuration to the modem"),
        ("Compare", "push button", "Compares the selected configuration with the one on screen"),
        ("Show Folder", "push button", "Shows the folder the configurations are kept in"),
        ("Close", "push button", None),
    ])
    table = the(contents, "Kept configurations", "table")
    if table is not None and Atspi.Table.get_n_rows(table) != 2:
        fail(f"{title}: {Atspi.Table.get_n_rows(table)} rows, expected the 2 kept entries")
    close_window(title)

# Compare with File: the file dialog, the path typed into it, then the comparison.
compare_name = os.path.basename(COMPARE_FILE)
window = open_window("ctrl+shift+o", "Open")
if window is not None:
    dump(window, tree_out, "Open")
    file_name = next((node for node, _ in walk(window)
                      if node.get_role_name() == "text" and node.get_name() == "File name:"),
                     None)
    if file_name is None or not wait_for(lambda: focused(file_name)):
        fail("the file dialog's File name box is missing or has not the focus")
    type_text(COMPARE_FILE)
    keys("Return")
    title = "Compare with " + compare_name
    if not wait_for(lambda: top_window(app, title) is not None):
        fail(f"opening {COMPARE_FILE} in the file dialog showed no window {title!r}")
    else:
        window = top_window(app, title)
        table_name = "Differences between the configuration on screen and " + compare_name
        contents = check_window(window, title, [
            (table_name, "table",
             "One row per field whose value differs: channel, field, the value on screen "
             f"and the value of {compare_name}. Select rows and take their values."),
            ("Take Selected", "push button",
             "Enters the values of the selected rows into the form"),
            ("Take All", "push button",
             "Enters the values of every row that can be taken into the form"),
            ("Close", "push button", None),
        ])
        table = the(contents, table_name, "table")
        if table is not None and Atspi.Table.get_n_rows(table) == 0:
            fail(f"{title}: no differences listed")
        close_window(title)

# The help window (F1), searched by typing into its search box.
title = "Telim Configuration Utility - Help"
window = open_window("F1", title)
if window is not None:
    contents = check_window(window, title, [
        # Read only: a label to the bus, with its text.
        ("Help text", "label", None),
        ("Contents", "push button", "Shows the list of the guide's pages"),
        ("Back", "push button", "Shows the page seen before"),
        ("Forward", "push button", "Shows the page left with Back"),
        ("Search the help", "text",
         "Lists the sections of every page that hold all the words typed; the arrow keys "
         "choose one, Enter opens it"),
    ])
    if not text_of(the(contents, "Help text", "label") or window):
        fail(f"{title}: the help text is empty")
    search = the(contents, "Search the help", "text")
    if search is not None:
        keys("ctrl+f")
        if not wait_for(lambda: focused(search)):
            fail(f"{title}: Ctrl+F did not put the focus in the search box")
        type_text("history")
        results = None

        def listed():
            global results  # pylint: disable=global-statement
            results = next((node for node, _ in walk(window)
                            if node.get_name() == "Search results" and
                            node.get_role_name() == "list" and
                            has_state(node, Atspi.StateType.SHOWING)), None)
            return results is not None and results.get_child_count() > 0

        if not wait_for(listed):
            fail(f"{title}: typing in the search box listed no results")
        else:
            dump(window, tree_out, title + ", searched")
            description = results.get_description()
            count = results.get_child_count()
            if not re.fullmatch(r"\d+ sections? found\.", description):
                fail(f"{title}: the search results are described as {description!r}")
            names = [results.get_child_at_index(i).get_name() for i in range(count)]
            if not all(names):
                fail(f"{title}: search results without a name: {names}")
    close_window(title)

if simulator is not None:
    stop(simulator)
tree_out.close()

if failures:
    print(f"{len(failures)} accessibility check(s) failed; the tree is in {TREE_OUT}")
    sys.exit(1)
print(f"accessibility tree checked: {sum(len(v) for v in by_name.values())} objects in the "
      "main window, and the protocol log, history, comparison and help windows")
