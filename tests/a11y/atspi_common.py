"""Helpers for the accessibility checks: finding a program on the AT-SPI bus, walking its
tree, pressing a control through its AT-SPI action, waiting while the bus's events arrive,
and keys pressed on the virtual display as a user presses them."""
import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402,F401  (GLib for the callers)


def find_app(name, seconds=30.0, with_children=True):
    """The application called `name` on the bus, or None after `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name and \
                    (not with_children or app.get_child_count() > 0):
                return app
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    """Every object under `node` (itself first) with its depth."""
    yield node, depth
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find(app, name, role):
    """The first object of that name and role under `app`, or None."""
    for node, _ in walk(app):
        if node.get_name() == name and node.get_role_name() == role:
            return node
    return None


def press(node):
    """Runs the object's "Press" action; False when it has none."""
    for i in range(Atspi.Action.get_n_actions(node)):
        if Atspi.Action.get_action_name(node, i) == "Press":
            return Atspi.Action.do_action(node, i)
    return False


def wait_for(predicate, seconds=10.0):
    """Runs the main loop (so that event listeners are called) until predicate() holds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        if predicate():
            return True
        time.sleep(0.05)
    return False


def has_state(node, state):
    """True when the object's state set holds `state` (an Atspi.StateType)."""
    return node.get_state_set().contains(state)


def text_of(node):
    """The object's whole text through its Text interface ("" without one)."""
    try:
        return Atspi.Text.get_text(node, 0, -1) or ""
    except GLib.Error:
        return ""


def top_window(app, name):
    """The application's showing top-level window called `name`, or None."""
    for i in range(app.get_child_count()):
        child = app.get_child_at_index(i)
        try:
            if child is not None and child.get_name() == name and \
                    has_state(child, Atspi.StateType.SHOWING):
                return child
        except GLib.Error:
            pass  # a window closing meanwhile
    return None


def dump(node, out, title):
    """Writes the tree under `node` (role, name, description) to `out` under a title line."""
    out.write(f"--- {title} ---\n")
    for child, depth in walk(node):
        out.write(f"{'  ' * depth}[{child.get_role_name()}] {child.get_name()!r} | "
                  f"{child.get_description()!r}\n")


def xdotool(*args):
    """Runs xdotool on the virtual display; its output."""
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=20,
                          check=False).stdout


def keys(*names):
    """Presses keys ("ctrl+h", "F1", "Escape") in the window that has the keyboard focus."""
    xdotool("key", "--delay", "30", *names)


def type_text(text):
    """Types `text` into the control that has the keyboard focus."""
    xdotool("type", "--delay", "20", text)
