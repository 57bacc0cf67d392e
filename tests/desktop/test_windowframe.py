"""The windows as the window manager sees them: the main window mapped at once at its place and
outer size, and the dialogs and the error box with fixed dialog frames that offer moving and
closing only and show no icon. On icewm, and on openbox where both are installed, and with a
window manager that never answers the question for the frame.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import unittest

import desktop
from desktop import Rect

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
QUESTION = "Tabli beände"
ABOUT = "Info über..."
TITLE = "TABLI"
OUTER = Rect(196, 94, 796, 581)

# Motif hints: functions and decorations.
FUNC_RESIZE, FUNC_MOVE, FUNC_MINIMIZE, FUNC_MAXIMIZE, FUNC_CLOSE = 2, 4, 8, 16, 32
DECOR_RESIZEH, DECOR_MENU, DECOR_MINIMIZE, DECOR_MAXIMIZE = 4, 16, 32, 64
FULLSCREEN = "_NET_WM_STATE_FULLSCREEN"
MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"}
# Actions that a fixed dialog frame must not be offered.
NOT_FOR_DIALOGS = {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}

EVENT = re.compile(r"^(\w+Notify) event, serial \d+, synthetic \w+, window 0x[0-9a-f]+,\s+"
                   r"(?:event|parent) 0x[0-9a-f]+, window (0x[0-9a-f]+)"
                   r"(?:, \((-?\d+),(-?\d+)\), width (\d+), height (\d+))?", re.M)


class RootRecorder:
    """Records the creation, mapping and moves of every child of the root window (the window
    managers' frames), from before the program starts, through xev."""

    def __init__(self, desktop_):
        self.path = os.path.join(desktop_.dir, "root-events.log")
        log = open(self.path, "wb")
        try:
            self.process = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"], env=desktop_.env(),
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.DEVNULL,
                                            start_new_session=True, preexec_fn=desktop._child_setup)
        finally:
            log.close()
        # xev prints nothing until the first event; a window of our own makes one.
        desktop_.tool("xdotool", "search", "--maxdepth", "1", "--name", "^nothing$", check=False)
        self.events = []

    def stop(self):
        desktop._stop(self.process)

    def read(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        return [(m.group(1), int(m.group(2), 16),
                 Rect(*(int(v) for v in m.group(3, 4, 5, 6))) if m.group(3) else None)
                for m in EVENT.finditer(text)]

    def shown_geometries(self, window_id):
        """Every rectangle the window had while mapped, from its first mapping on."""
        last, shown, mapped = None, [], False
        for kind, wid, rect in self.read():
            if wid != window_id:
                continue
            if rect is not None:
                last = rect
                if mapped:
                    shown.append(rect)
            if kind == "MapNotify" and not mapped:
                mapped = True
                shown.append(last)
        return shown


def set_window_property(d, window, name, value):
    """Sets the property `name` of `window` to the window `value`, typed WINDOW as the extended
    hints have it, which xprop cannot do, through libxcb."""
    class Cookie(ctypes.Structure):
        _fields_ = [("sequence", ctypes.c_uint)]

    class AtomReply(ctypes.Structure):
        _fields_ = [("response_type", ctypes.c_uint8), ("pad0", ctypes.c_uint8), ("sequence", ctypes.c_uint16),
                    ("length", ctypes.c_uint32), ("atom", ctypes.c_uint32)]
    xcb = ctypes.CDLL("libxcb.so.1")
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.c_void_p]
    xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
    xcb.xcb_intern_atom.restype = Cookie
    xcb.xcb_intern_atom.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint16, ctypes.c_char_p]
    xcb.xcb_intern_atom_reply.restype = ctypes.POINTER(AtomReply)
    xcb.xcb_intern_atom_reply.argtypes = [ctypes.c_void_p, Cookie, ctypes.c_void_p]
    xcb.xcb_change_property_checked.restype = Cookie
    xcb.xcb_change_property_checked.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32,
                                                ctypes.c_uint32, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_void_p]
    xcb.xcb_request_check.restype = ctypes.c_void_p
    xcb.xcb_request_check.argtypes = [ctypes.c_void_p, Cookie]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    connection = xcb.xcb_connect(d.env()["DISPLAY"].encode(), None)
    try:
        if xcb.xcb_connection_has_error(connection):
            raise desktop.DesktopError("no connection to %s" % d.env()["DISPLAY"])
        encoded = name.encode()
        reply = xcb.xcb_intern_atom_reply(connection, xcb.xcb_intern_atom(connection, 0, len(encoded), encoded), None)
        if not reply:
            raise desktop.DesktopError("no atom %s" % name)
        data = ctypes.c_uint32(value)
        window_type = 33  # WINDOW, one of the core protocol's own atoms
        atom = reply.contents.atom
        ctypes.CDLL(None).free(reply)
        done = xcb.xcb_change_property_checked(connection, 0, window, atom, window_type, 32, 1, ctypes.byref(data))
        if xcb.xcb_request_check(connection, done):
            raise desktop.DesktopError("%s not set" % name)
    finally:
        xcb.xcb_disconnect(connection)


def motif_hints(window):
    value = window.property("_MOTIF_WM_HINTS")
    if not value:
        return None
    flags, functions, decorations = (int(v, 16) for v in value.split(",")[:3])
    return flags, functions, decorations


def atom_set(window, name):
    value = window.property(name) or ""
    return {v.strip() for v in value.split(",") if v.strip()}


class FrameChecks:
    """What every window manager must show; the test classes start the desktop."""

    main_frame_parts = False

    def start(self, exe=None):
        program = self.desktop.run([exe or self.exe])
        main = program.wait_titled(CAPTION)
        if exe is None:
            main.activate()
        return program, main

    def open_question(self, program, main):
        self.wait_active(program, main)
        self.desktop.key("alt+d", "b")
        return self.wait_active(program, program.wait_titled(QUESTION))

    def open_about(self, program, main):
        self.wait_active(program, main)
        self.desktop.key("alt+d", "Left", "Up", "Return")
        return self.wait_active(program, program.wait_titled(ABOUT))

    def open_error_box(self, program, main):
        box = program.wait_window(lambda w: w.title() == TITLE and w.geometry().width > 1,
                                  "the error box captioned TABLI")
        return self.wait_active(program, box)

    def wait_active(self, program, window):
        desktop.wait_until(lambda: self.desktop.active_window() == window,
                           message=lambda: "%s to become active\n%s" % (window, program.describe()))
        return window

    def settled_frame(self, window):
        def same():
            first = window.frame_geometry()
            return first if first == window.frame_geometry() else None
        return desktop.wait_until(same, message="%s to stay put" % window)

    # --- the checks -------------------------------------------------------------------

    def check_mapped_at_its_place_and_size(self):
        recorder = RootRecorder(self.desktop)
        self.addCleanup(recorder.stop)
        program, main = self.start()
        desktop.wait_until(lambda: main.frame_geometry() == OUTER,
                           message=lambda: "the main window's frame at %s, found %s"
                           % (OUTER, main.frame_geometry()))
        frame = main.frame()
        # Once the program's start-up is over (its first paint has gone out), all the frame
        # did since it was first mapped is in the log.
        main.key("Right")
        shown = desktop.wait_until(lambda: recorder.shown_geometries(frame.id),
                                   message="the frame's mapping in the root window's events")
        self.assertEqual(set(shown), {OUTER}, "every rectangle the main window's frame showed, from "
                         "its first mapping on: %s" % shown)
        return program, main

    def check_dialog_frame(self, program, window, row):
        hints = motif_hints(window)
        self.assertIsNotNone(hints, "%s: Motif hints" % row)
        flags, functions, decorations = hints
        self.assertEqual(flags & 3, 3, "%s: the hints give functions and decorations" % row)
        self.assertEqual(functions, FUNC_MOVE | FUNC_CLOSE, "%s: functions move and close only" % row)
        self.assertFalse(decorations & (DECOR_RESIZEH | DECOR_MENU | DECOR_MINIMIZE | DECOR_MAXIMIZE),
                         "%s: decorations 0x%x: no sizing handles, menu button, minimise or maximise box"
                         % (row, decorations))
        self.assertIsNone(window.property("_NET_WM_ICON"), "%s: no icon" % row)
        actions = desktop.wait_until(lambda: atom_set(window, "_NET_WM_ALLOWED_ACTIONS"),
                                     message="%s: the window manager's allowed actions" % row)
        self.assertTrue({"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_CLOSE"} <= actions,
                        "%s: moving and closing allowed: %s" % (row, actions))
        self.assertFalse(actions & (NOT_FOR_DIALOGS | self.not_for_dialogs), "%s: allowed: %s" % (row, actions))

    def check_stays_as_it_was(self, program, window, fill, row):
        before = self.settled_frame(window)
        fill(window)
        # The window manager may fill the screen for a moment; the dialog goes back at once.
        desktop.wait_until(lambda: not ({FULLSCREEN} | MAXIMIZED) & window.net_wm_state()
                           and window.frame_geometry() == before,
                           message=lambda: "%s: the dialog back at %s, not full screen: %s %s"
                           % (row, before, window.frame_geometry(), window.net_wm_state()))
        self.assertEqual(self.settled_frame(window), before, "%s: where it was" % row)

    def request_full_screen(self, window):
        self.desktop.tool("wmctrl", "-i", "-r", "0x%x" % window.id, "-b", "add,fullscreen")

    def check_system_menu_moves_and_closes(self, program, window, dialog_again, row):
        """Alt+Space opens the system menu; its Move moves the dialog by the arrow keys and its
        Close closes it. `dialog_again` opens the dialog once more."""
        before = self.settled_frame(window)
        self.open_system_menu(window, row)
        self.desktop.key("m")
        self.desktop.key(*["Right"] * 4, "Return")
        desktop.wait_until(lambda: window.frame_geometry().x > before.x
                           and window.frame_geometry().y == before.y,
                           message=lambda: "%s: moved right from %s, found %s"
                           % (row, before, window.frame_geometry()))
        moved = self.settled_frame(window)
        self.assertEqual((moved.width, moved.height), (before.width, before.height), "%s: size kept" % row)
        self.open_system_menu(window, row + ", again")
        self.desktop.key("c")
        desktop.wait_until(lambda: not window.viewable(), message="%s: Close closed it" % row)
        self.assertTrue(program.running(), "%s: closing the dialog ends nothing" % row)
        again = dialog_again()
        self.assertEqual(self.settled_frame(again), moved, "%s: shown again where it was moved to" % row)

    def window_manager_popups(self):
        """The mapped children of the root window that are not the program's: the window
        manager's frames and menus."""
        found = set()
        for window in self.desktop.root_children():
            try:
                info = window._info()
            except desktop.DesktopError:
                continue
            ours = window.pid() in {program.pid for program in self.desktop.programs}
            if "IsViewable" in info and not ours:
                found.add(window)
        return found

    def open_system_menu(self, window, row):
        before = self.window_manager_popups()
        window.key("alt+space")
        desktop.wait_until(lambda: self.window_manager_popups() - before,
                           message="%s: the system menu to open" % row)

    # --- the tests shared by every window manager ------------------------------------

    def test_main_window_is_mapped_at_its_place_and_outer_size(self):
        program, main = self.check_mapped_at_its_place_and_size()
        self.assertEqual(main.wm_state(), "Normal")

    def test_dialogs_and_error_box_have_fixed_frames_without_icon(self):
        program, main = self.start()
        question = self.open_question(program, main)
        self.check_dialog_frame(program, question, "exit question")
        question.key("Tab", "Return")
        desktop.wait_until(lambda: not question.viewable(), message="the question to close")
        about = self.open_about(program, main)
        self.check_dialog_frame(program, about, "about box")
        if self.main_frame_parts:
            self.assertIn('"SysMenu"', self.desktop.tree("-id", str(main.frame().id)),
                          "icewm draws the main window's icon in its menu button")
            for window, row in ((question, "exit question"), (about, "about box")):
                self.assertNotIn('"SysMenu"', self.desktop.tree("-id", str(window.frame().id)),
                                 "%s: no menu button with an icon in the title bar" % row)
        exe = os.environ.get("TABLI_ERRORBOX_EXE")
        if not exe:
            self.skipTest("TABLI_ERRORBOX_EXE names no program with a failing handler")
        program.kill()
        errors, main = self.start(exe)
        box = self.open_error_box(errors, main)
        self.check_dialog_frame(errors, box, "error box")
        self.check_stays_as_it_was(errors, box, self.request_full_screen, "error box, full-screen request")
        if self.main_frame_parts:
            self.assertNotIn('"SysMenu"', self.desktop.tree("-id", str(box.frame().id)),
                             "error box: no menu button with an icon in the title bar")

    def test_full_screen_requests_leave_a_dialog_as_it_was(self):
        program, main = self.start()
        rows = [("full-screen request", self.request_full_screen),
                ("maximise request", lambda w: self.desktop.tool(
                    "wmctrl", "-i", "-r", "0x%x" % w.id, "-b", "add,maximized_vert,maximized_horz"))]
        rows += self.fill_keys
        for name, fill in rows:
            with self.subTest(name):
                about = self.open_about(program, main)
                self.check_stays_as_it_was(program, about, fill, name)
                before = self.settled_frame(about)
                about.key("Return")
                desktop.wait_until(lambda: not about.viewable(), message="%s: the box to close" % name)
                about = self.open_about(program, main)
                frame = self.settled_frame(about)
                self.assertEqual(frame, before, "%s: shown again where it was" % name)
                self.assertTrue(frame.y >= 0 and frame.x >= 0, "%s: title bar on the screen" % name)
                about.key("Return")
                desktop.wait_until(lambda: not about.viewable(), message="%s: the box to close" % name)

    def test_system_menu_offers_moving_and_closing(self):
        program, main = self.start()
        question = self.open_question(program, main)
        self.check_system_menu_moves_and_closes(program, question, lambda: self.open_question(program, main),
                                                "exit question")


class IcewmFrameTest(FrameChecks, desktop.DesktopTestCase):
    main_frame_parts = True
    not_for_dialogs = {"_NET_WM_ACTION_MINIMIZE"}
    # icewm's full-screen key works on any window, whatever the window allows.
    fill_keys = [("Alt+F11", lambda w: w.key("alt+F11"))]


class OpenboxFrameTest(FrameChecks, unittest.TestCase):
    # openbox offers minimising whatever a window's hints say.
    not_for_dialogs = set()
    fill_keys = []

    def setUp(self):
        if shutil.which("openbox") is None:
            self.skipTest("openbox not installed (Debian package openbox)")
        self.exe = desktop.program_path()
        self.desktop = desktop.Desktop(window_manager=False, name=self.id())
        self.addCleanup(self.desktop.close)
        self.desktop.start()
        process = desktop._spawn(["openbox", "--sm-disable"], self.desktop.env(),
                                 os.path.join(self.desktop.dir, "openbox.log"))
        self.addCleanup(desktop._stop, process)
        desktop.wait_until(lambda: self.desktop.root_property("_NET_SUPPORTING_WM_CHECK"),
                           message="openbox on %s" % self.desktop.display)


class SilentWindowManagerTest(desktop.DesktopTestCase):
    """A window manager that says it answers the question for the frame and never does: the
    program still shows its main window, at its place and size."""

    def setUp(self):
        self.exe = desktop.program_path()
        self.desktop = desktop.Desktop(window_manager=False, name=self.id())
        self.addCleanup(self.desktop.close)
        self.desktop.start()
        root = int(re.search(r"Window id: (0x[0-9a-f]+)", self.desktop.xwininfo("-root")).group(1), 16)
        # The root window stands in for the window manager's check window: it points to itself.
        set_window_property(self.desktop, root, "_NET_SUPPORTING_WM_CHECK", root)
        self.desktop.tool("xprop", "-root", "-f", "_NET_SUPPORTED", "32a",
                          "-set", "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS")

    def test_main_window_shows_without_an_answer(self):
        program = self.start_program()

        def main_window():
            found = self.desktop.tool("xdotool", "search", "--onlyvisible", "--name", "^%s$" % CAPTION,
                                      check=False).split()
            return desktop.Window(self.desktop, int(found[0])) if found else None
        main = desktop.wait_until(main_window, message=lambda: "the main window\n%s" % program.describe())
        # With no frame at all, the outer size is the client size.
        desktop.wait_until(lambda: main.geometry() == OUTER,
                           message=lambda: "the main window at %s, found %s" % (OUTER, main.geometry()))
        self.assertTrue(program.running())

    def test_a_quit_while_the_answer_is_awaited_ends_the_program_unshown(self):
        # The program waits for the window manager's word on the frame in its event loop, so
        # a termination signal meanwhile ends it at once, before the main window shows.
        recorder = RootRecorder(self.desktop)
        self.addCleanup(recorder.stop)
        program = self.start_program()

        def made():
            found = self.desktop.tool("xdotool", "search", "--name", "^%s$" % CAPTION, check=False).split()
            return int(found[0]) if found else None
        main = desktop.wait_until(made, message=lambda: "the main window made\n%s" % program.describe())
        program.signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 0, program.describe())
        # The server tells of a window's end after everything else it did.
        events = desktop.wait_until(
            lambda: (lambda events: events if ("DestroyNotify", main) in [e[:2] for e in events] else None)(recorder.read()),
            message="the main window's end in the root window's events")
        self.assertNotIn(("MapNotify", main), [e[:2] for e in events], "the main window was mapped")


if __name__ == "__main__":
    desktop.main()
