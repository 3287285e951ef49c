#!/usr/bin/python3
"""What assistive tools read of every tab: the real program on its own virtual X server, its
widgets read from the accessibility bus (AT-SPI), as a screen reader reads them.

Every list is named after its group, each drop-down list after its label (never its current
value), each progress bar after what it counts, and the keyword tabs' tips link is a link.

    accessible_names.py PROGRAM
"""
import json
import os
import subprocess
import sys

import dbus

import tray_icon
from tray_icon import Failure, wait_until

SHOWING = tray_icon.SHOWING

# Per tab: (role, name) that must be shown. A drop-down list's name on this bus is its value,
# as Qt gives it on Linux; its label comes as the "labelled by" relation, which screen readers
# speak before the value, so a drop-down list is listed with its label here.
KEYWORD_TAB = [
    ("combo box", "Type your main keyword(s) and click 'Go'"),
    ("table", "Related Searches for the above keyword(s)"),
    ("link", "Tips & Tricks"),
]
EXPECTED = {
    "Overture": KEYWORD_TAB, "Ov.UK": KEYWORD_TAB, "Lycos": KEYWORD_TAB, "Teoma": KEYWORD_TAB,
    "Suggest": [
        ("combo box", "Type your main keyword(s) and click 'Go'"),
        ("combo box", "Language:"),
        ("table", "Suggestions for the above keyword(s)"),
        ("progress bar", "Requests answered"),
    ],
    "Link Pop": [
        ("combo box", "Type in your URL and click 'Go'"),
        ("progress bar", "Altavista links"),
        ("progress bar", "Lycos links"),
        ("progress bar", "MSN links"),
        ("progress bar", "Google links"),
        ("progress bar", "Majestic (referring subnets)"),
    ],
    "Site Pop": [("table", "Sites")],
    "kPad": [("table", "My Keyword Pad")],
    "Options": [("combo box", "Site popularity source:")],
}
NAMED_ROLES = {"table", "combo box", "progress bar", "link"}
LABELLED_BY = 2  # AT-SPI's relation type


def named_controls(bus):
    """(role, names) of every shown list, drop-down list, progress bar and link of the program:
    its name, or for a drop-down list the names of what labels it."""
    found = []

    def text(node, prop):
        return str(node.Get("org.a11y.atspi.Accessible", prop,
                            dbus_interface="org.freedesktop.DBus.Properties"))

    def visit(owner, path, in_program):
        node = bus.get_object(owner, path)
        accessible = dbus.Interface(node, "org.a11y.atspi.Accessible")
        role = str(accessible.GetRoleName())
        if role == "application":
            in_program = text(node, "Name") == tray_icon.NAME
        if in_program and role in NAMED_ROLES and int(accessible.GetState()[0]) & SHOWING:
            if role == "combo box":
                names = [text(bus.get_object(*target), "Name")
                         for kind, targets in accessible.GetRelationSet() if kind == LABELLED_BY
                         for target in targets]
            else:
                names = [text(node, "Name")]
            found.append((role, names))
        for child_owner, child_path in accessible.GetChildren():
            visit(child_owner, child_path, in_program)

    try:
        visit("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", False)
    except dbus.DBusException:
        return []  # the tree changed while it was read
    return found


def seed(data):
    """A cached Suggest search, so the tab opens on a list."""
    os.makedirs(data, exist_ok=True)
    key = {"phrase": "coffee grinder", "services": ["Google"], "language": "en-US",
           "expand": False}
    cache = {"format": "termscout-suggest-cache", "version": 1, "newest": key,
             "searches": [dict(key, rows=[{"phrase": "coffee grinder burr", "positions": [1]}])]}
    with open(os.path.join(data, "Suggest.json"), "w") as out:
        json.dump(cache, out)


def check_tab(program, tab):
    expected = EXPECTED.get(tab, [])
    found = []

    def complete():
        found[:] = named_controls(program.accessibility.bus)
        return all(any(role == r and name in names for r, names in found)
                   for role, name in expected)

    try:
        wait_until(f"the named controls of {tab}", complete, 10)
    except Failure:
        raise Failure(f"{tab}: expected {expected}, the bus shows {found}")
    for role, names in found:
        if not any(names):
            raise Failure(f"{tab}: a {role} without a name or label (all: {found})")


def in_session(path):
    read_end, write_end = os.pipe()
    x_server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 "1366x768x24", "-nolisten", "tcp"], pass_fds=(write_end,))
    os.close(write_end)
    program = None
    try:
        with os.fdopen(read_end) as displayfd:
            os.environ["DISPLAY"] = ":" + displayfd.readline().strip()
        os.environ["QT_QPA_PLATFORM"] = "xcb"
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        os.environ["LANG"] = os.environ["LC_ALL"] = "C.UTF-8"
        seed(os.path.join(os.environ["XDG_DATA_HOME"], "Quillmere Technologies", "termscout"))
        screen, accessibility = tray_icon.Screen(), tray_icon.Accessibility()
        program = tray_icon.Program(path, screen, accessibility)
        program.expect("the first start", shown=True, tab="Help!")
        seen = []
        while True:
            tab = accessibility.current_tab()
            if tab in seen:
                break
            seen.append(tab)
            check_tab(program, tab)
            program.press("ctrl+Tab")
            wait_until("the next tab", lambda: accessibility.current_tab() != tab)
        missing = set(EXPECTED) - set(seen)
        if missing:
            raise Failure(f"tabs not found: {sorted(missing)} (seen {seen})")
        program.press("alt+q")
        program.expect_end("Quit")
    finally:
        if program:
            program.stop()
        x_server.terminate()
        x_server.wait()


if __name__ == "__main__":
    sys.exit(tray_icon.run_in_fresh_session("TS_A11Y_SESSION", in_session))
