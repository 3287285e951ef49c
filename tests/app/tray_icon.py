#!/usr/bin/python3
"""The real program and a real notification area (trayer) on the test's own virtual X server.

Clicks and keys go through the X server (xdotool), as a user's would. The test reads windows
from the X server, and the current tab, the buttons and the icon's tooltip from the program's
accessibility tree, as assistive tools do.

    tray_icon.py PROGRAM
"""
import ctypes
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

import dbus

TIMEOUT = 20  # seconds any one awaited condition may take
NAME = "termscout"  # the icon's and the menu's window name
TITLE = "Termscout"  # the main window's

# Accessibility states (AT-SPI), bits of the first word.
ENABLED = 1 << 8
SHOWING = 1 << 25

DOUBLE_CLICK_GAP = 0.6  # seconds between separate clicks


class Failure(Exception):
    pass


def wait_until(what, condition, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def xdotool(*args):
    run("xdotool", *args)


class Screen:
    """What the X server shows: the main window, the tray icon and the pop-up menu."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XInternAtom.restype = ctypes.c_ulong
        self.x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x11.XGetSelectionOwner.restype = ctypes.c_ulong
        self.x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise Failure("cannot open the X display")
        self.tray_selection = self.x11.XInternAtom(self.display, b"_NET_SYSTEM_TRAY_S0", 0)

    def has_notification_area(self):
        return self.x11.XGetSelectionOwner(self.display, self.tray_selection) != 0

    @staticmethod
    def tree():
        """(window, name, names of its ancestors) for every window, parents first."""
        windows, ancestors = [], []
        out = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        for line in out.splitlines():
            found = re.match(r'^( *)(0x[0-9a-f]+) (?:"([^"]*)"|\(has no name\))', line)
            if not found:
                continue
            depth = (len(found.group(1)) - 5) // 3
            name = found.group(3) or ""
            del ancestors[depth:]
            windows.append((found.group(2), name, list(ancestors)))
            ancestors.append(name)
        return windows

    @staticmethod
    def viewable(window):
        out = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        return "Map State: IsViewable" in out

    @staticmethod
    def is_tooltip(window):
        out = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"],
                             capture_output=True, text=True).stdout
        return "TOOLTIP" in out

    def main_window(self):
        # Names compare case-sensitively here; xdotool's search would mix up the two names.
        for window, name, ancestors in self.tree():
            if name == TITLE and not ancestors:
                return window
        return None

    def icon(self):
        """The icon's window while it is docked in the notification area and shown."""
        for window, name, ancestors in self.tree():
            if name == NAME and "panel" in ancestors and self.viewable(window):
                return window
        return None

    def menu(self):
        for window, name, ancestors in self.tree():
            if (name == NAME and not ancestors and self.viewable(window)
                    and not self.is_tooltip(window)):
                return window
        return None


class Accessibility:
    """The program's widgets as the accessibility bus shows them."""

    def __init__(self):
        session = dbus.SessionBus()
        address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
            dbus_interface="org.a11y.Bus")
        self.bus = dbus.bus.BusConnection(address)

    def nodes(self):
        """(role, name, states) of every accessible of the program."""
        found = []

        def visit(owner, path, in_program):
            node = self.bus.get_object(owner, path)
            accessible = dbus.Interface(node, "org.a11y.atspi.Accessible")
            role = str(accessible.GetRoleName())
            name = str(node.Get("org.a11y.atspi.Accessible", "Name",
                                dbus_interface="org.freedesktop.DBus.Properties"))
            if role == "application":
                in_program = name == NAME
            if in_program:
                found.append((role, name, int(accessible.GetState()[0])))
            for child_owner, child_path in accessible.GetChildren():
                visit(child_owner, child_path, in_program)

        try:
            visit("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root", False)
        except dbus.DBusException:
            return []  # the tree changed while it was read
        return found

    def current_tab(self):
        # The tab row is named after its current tab.
        for role, name, _ in self.nodes():
            if role == "page tab list":
                return name
        return None

    def button_enabled(self, text):
        for role, name, states in self.nodes():
            if role == "push button" and name == text:
                return bool(states & ENABLED)
        raise Failure(f"no {text} button")

    def shown_tooltips(self):
        return [name for role, name, states in self.nodes()
                if role == "tool tip" and states & SHOWING]


class Program:
    def __init__(self, path, screen, accessibility):
        self.screen, self.accessibility = screen, accessibility
        self.process = subprocess.Popen([path])
        self.last_click = 0.0
        self.window = wait_until("the main window", screen.main_window)
        wait_until("the main window to be shown", lambda: screen.viewable(self.window))
        wait_until("the program's accessibility tree", accessibility.current_tab)

    def alive(self):
        return self.process.poll() is None

    def shown(self):
        return self.screen.viewable(self.window)

    def status(self):
        code = self.process.returncode
        return f"signal {signal.Signals(-code).name}" if code < 0 else f"status {code}"

    def settle(self, step):
        """Returns once the program has handled what came before (it answers on its one thread)."""
        if not self.alive():
            raise Failure(f"after {step} the program ended with {self.status()}")
        self.accessibility.current_tab()

    def press(self, keys):
        xdotool("windowfocus", "--sync", self.window)
        xdotool("key", "--clearmodifiers", keys)

    def click_icon(self, *click):
        icon = wait_until("the tray icon", self.screen.icon)
        # Two clicks on the icon closer than the double-click interval (Qt's is 400 ms) make a
        # double click, and a right double click opens no menu.
        wait_until("the double-click interval to pass",
                   lambda: time.monotonic() - self.last_click > DOUBLE_CLICK_GAP)
        xdotool("mousemove", "--window", icon, "10", "10", "click", *click)
        self.last_click = time.monotonic()

    def menu_item(self, key):
        # On a heavily loaded machine a right click on the icon has, rarely, opened no menu
        # (cause not found: the program and the X server were both alive and answering). A
        # user would click again, and so does the test; a menu that never opens still fails.
        for _ in range(3):
            self.click_icon("3")
            try:
                menu = wait_until("the tray menu", self.screen.menu, TIMEOUT / 4)
                break
            except Failure:
                self.settle("a right click on the icon")
                print("no menu after a right click on the icon; clicking again", flush=True)
        else:
            raise Failure("no tray menu after three right clicks on the icon")
        xdotool("key", key)
        wait_until("the tray menu to close",
                   lambda: not self.alive() or not self.screen.viewable(menu))

    def double_click_icon(self):
        self.click_icon("--repeat", "2", "--delay", "100", "1")

    def hover_icon(self):
        """Rests the pointer on the icon until its tooltip shows; returns the tooltip's text."""
        xdotool("mousemove", "0", "0")
        icon = wait_until("the tray icon", self.screen.icon)
        for place in range(5, 15):
            # As a hand rests on it: a small move, then still for longer than the tooltip's
            # delay (Qt's is 700 ms).
            xdotool("mousemove", "--window", icon, str(place), str(place))
            try:
                return wait_until("the icon's tooltip", self.accessibility.shown_tooltips, 2)
            except Failure:
                pass
        raise Failure("no tooltip on the icon")

    def expect(self, step, shown, tab=None):
        self.settle(step)
        if shown:
            wait_until(f"the window after {step}", self.shown)
            wait_until(f"the icon to leave after {step}", lambda: self.screen.icon() is None)
        else:
            wait_until(f"the icon after {step}", self.screen.icon)
            if self.shown():
                raise Failure(f"the window is shown after {step}")
        if tab is not None:
            current = wait_until(f"the current tab after {step}", self.accessibility.current_tab)
            if current != tab:
                raise Failure(f"after {step} the current tab is {current}, not {tab}")

    def expect_end(self, step):
        wait_until(f"the program to end after {step}", lambda: not self.alive())
        if self.process.returncode != 0:
            raise Failure(f"after {step} the program ended with {self.status()}")

    def stop(self):
        if self.alive():
            self.process.kill()
            self.process.wait()


class NotificationArea:
    def __init__(self, screen):
        self.screen, self.process = screen, None

    def start(self):
        self.process = subprocess.Popen(
            ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
             "--height", "32"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("the notification area", self.screen.has_notification_area)

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait()
            self.process = None
            wait_until("the notification area to go",
                       lambda: not self.screen.has_notification_area())


def tray_menu_and_double_click(program, area):
    """Every way into and out of the tray, and the icon's tooltip."""
    if not program.accessibility.button_enabled("Tray"):
        raise Failure("Tray is greyed with a notification area")
    program.expect("the first start", shown=True, tab="Help!")
    program.press("ctrl+Tab")
    wait_until("the Overture tab", lambda: program.accessibility.current_tab() == "Overture")

    def tray():
        program.press("alt+t")

    # What the user does, then whether the window is shown and which tab is current.
    steps = [
        ("Tray", tray, False, None),
        ("Show...", lambda: program.menu_item("s"), True, "Overture"),
        ("Tray", tray, False, None),
        ("a single click", lambda: program.click_icon("1"), False, None),
        ("a dismissed menu", lambda: program.menu_item("Escape"), False, None),
        ("Minimize to tray", lambda: program.menu_item("t"), False, None),
        ("Help", lambda: program.menu_item("h"), True, "Help!"),
        ("Tray", tray, False, None),
        ("a double click", program.double_click_icon, True, "Help!"),
        ("Tray", tray, False, None),
    ]
    for step, act, shown, tab in steps:
        act()
        program.expect(step, shown, tab)

    tooltips = program.hover_icon()
    if tooltips != [TITLE]:
        raise Failure(f"the icon's tooltip is {tooltips}, not {TITLE}")

    program.menu_item("e")
    program.expect_end("Exit")
    if program.screen.icon() is not None:
        raise Failure("the icon stays after Exit")


def notification_area_restarts(program, area):
    """A new notification area gets the icon while the window is in the tray, never while the
    window is shown."""
    # A later start opens on the tab the last run ended on (Help!, by the tray menu).
    program.expect("a later start", shown=True, tab="Help!")
    area.stop()
    area.start()
    # X delivers in order: once the key is handled, so is the new area's announcement.
    program.press("ctrl+Tab")
    wait_until("the More tab", lambda: program.accessibility.current_tab() == "More")
    if program.screen.icon() is not None:
        raise Failure("a new notification area shows the icon beside the shown window")
    # The program looks for the notification area twice a second: if it saw the gap, Tray is
    # greyed until it sees the new one.
    wait_until("Tray to be enabled", lambda: program.accessibility.button_enabled("Tray"))
    program.press("alt+t")
    program.expect("Tray", shown=False)
    area.stop()
    area.start()
    # Whether the program saw the gap depends on how long it was. If it did, the window came
    # back; if not, the icon docks in the new area. Either way the user has one of the two.
    icon_or_window = wait_until(
        "the icon or the window after a new notification area",
        lambda: ("icon" if program.screen.icon() and not program.shown() else
                 "window" if program.shown() else None))
    if icon_or_window == "window":
        program.expect("a new notification area", shown=True, tab="More")
        wait_until("Tray to be enabled", lambda: program.accessibility.button_enabled("Tray"))
        program.press("alt+t")
    program.expect("a new notification area", shown=False)
    program.menu_item("s")
    program.expect("Show...", shown=True, tab="More")
    program.press("alt+q")
    program.expect_end("Quit")


def notification_area_goes_while_in_tray(program, area):
    """The icon that would bring the window back goes with the notification area: the window
    comes back, and Tray is greyed until a notification area is there again."""
    program.press("alt+t")
    program.expect("Tray", shown=False)
    area.stop()
    wait_until("the window after the notification area went", program.shown)
    wait_until("Tray to be greyed", lambda: not program.accessibility.button_enabled("Tray"))
    area.start()
    wait_until("Tray to be enabled", lambda: program.accessibility.button_enabled("Tray"))
    program.press("alt+t")
    program.expect("Tray", shown=False)
    program.double_click_icon()
    program.expect("a double click", shown=True)
    program.press("alt+q")
    program.expect_end("Quit")


def without_notification_area(program, area):
    """Hiding the window would lose it: Tray is greyed and does nothing, until a notification
    area appears."""
    if program.accessibility.button_enabled("Tray"):
        raise Failure("Tray is enabled without a notification area")
    program.press("alt+t")
    program.settle("Alt+T")
    if not program.shown():
        raise Failure("Alt+T hid the window without a notification area")
    area.start()
    wait_until("Tray to be enabled", lambda: program.accessibility.button_enabled("Tray"))
    if program.screen.icon() is not None:
        raise Failure("a notification area that appears shows the icon beside the shown window")
    program.press("alt+t")
    program.expect("Tray", shown=False)
    program.menu_item("s")
    program.expect("Show...", shown=True)
    program.press("alt+q")
    program.expect_end("Quit")


def in_session(path):
    read_end, write_end = os.pipe()
    x_server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp"], pass_fds=(write_end,))
    os.close(write_end)
    area = None
    try:
        with os.fdopen(read_end) as displayfd:
            os.environ["DISPLAY"] = ":" + displayfd.readline().strip()
        os.environ["QT_QPA_PLATFORM"] = "xcb"
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        screen, accessibility = Screen(), Accessibility()
        area = NotificationArea(screen)
        area.start()

        def start_program_for(check):
            program = Program(path, screen, accessibility)
            try:
                check(program, area)
            finally:
                program.stop()

        # The first start is the program's first ever: it opens on the Help tab.
        start_program_for(tray_menu_and_double_click)
        start_program_for(notification_area_restarts)
        start_program_for(notification_area_goes_while_in_tray)
        area.stop()
        start_program_for(without_notification_area)
    finally:
        if area:
            area.stop()
        x_server.terminate()
        x_server.wait()


def run_in_fresh_session(marker, session):
    """Runs session(program path) in this script started again with fresh settings, data and
    desktop bus, so nothing of the user's is touched; marker tells the second start apart."""
    path = sys.argv[1]
    if os.environ.get(marker):
        try:
            session(path)
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
        print("ok")
        return 0
    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o700)
        env = dict(os.environ, HOME=work, XDG_RUNTIME_DIR=work,
                   XDG_CONFIG_HOME=f"{work}/config", XDG_DATA_HOME=f"{work}/data",
                   XDG_CACHE_HOME=f"{work}/cache")
        env[marker] = "1"
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        return subprocess.run(["dbus-run-session", "--", sys.argv[0], path], env=env).returncode


if __name__ == "__main__":
    sys.exit(run_in_fresh_session("TS_TRAY_SESSION", in_session))
