"""The program's one task-bar entry, and minimising and restoring the program as a whole, on a
desktop with a task bar: icewm, and openbox with tint2 where both are installed.

The task bars list the managed windows that are not marked skip-taskbar, so the program's
entries are read from the windows' properties; on icewm its task-bar buttons are counted too.
"""

import os
import re
import shutil
import signal
import unittest

import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
EXIT_DIALOG = "Tabli beände"
TITLE = "TABLI"
SKIP_TASKBAR = "_NET_WM_STATE_SKIP_TASKBAR"
# A root property the test sets to know that xprop has reported everything before it.
MARK = "_TABLI_TEST_MARK"
MAXIMIZED = {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"}


def entry_windows(program):
    """The program's managed windows that ask the task bar for an entry of their own."""
    return [w for w in program.windows() if SKIP_TASKBAR not in w.net_wm_state()]


def icon_of(window):
    """The window's _NET_WM_ICON as numbers (width, height, pixels, ...), empty without one."""
    out = window.desktop.xprop("-id", str(window.id), "-notype", "32c", "_NET_WM_ICON", check=False)
    if "=" not in out:
        return []
    return [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]


def stacking(desktop_):
    return [int(v, 16) for v in (desktop_.root_property("_NET_CLIENT_LIST_STACKING") or "")
            .replace(",", " ").split()]


def visible_windows(desktop_, class_name):
    out = desktop_.tool("xdotool", "search", "--onlyvisible", "--classname", class_name, check=False)
    return out.split()


class EntryChecks:
    """What every desktop must show; the test classes say how to reach each state there."""

    def click(self, x, y, button=1):
        # xdotool's synchronous move waits for a motion event, which never comes when the
        # pointer already is there (a row clicking where the row before clicked last).
        where = re.match(r"x:(-?\d+) y:(-?\d+)", self.desktop.tool("xdotool", "getmouselocation"))
        if where and (int(where.group(1)), int(where.group(2))) == (x, y):
            x += 1
        self.desktop.click(x, y, button)

    def start(self):
        # A row that failed may have left its program running; its windows would count.
        for earlier in self.desktop.programs:
            earlier.kill()
        program = self.start_program()
        main = program.wait_titled(CAPTION)
        entry = program.wait_window(lambda w: w.title() == TITLE, "the task-bar entry's window")
        return program, main, entry

    def kill(self, program):
        program.signal(signal.SIGKILL)
        program.wait_exit()

    def assert_one_entry(self, program, main, row):
        """Exactly one window of the program asks for an entry: TABLI with the application
        icon, never a window with the caption or a dialog. Returns it."""
        entries = entry_windows(program)
        self.assertEqual(len(entries), 1, "%s: windows of the program with a task-bar entry: %s\n%s"
                         % (row, [(w, w.title()) for w in entries], program.describe()))
        entry = entries[0]
        self.assertNotEqual(entry, main, "%s: the main window has an entry of its own" % row)
        self.assertEqual(entry.title(), TITLE, "%s: the entry's title" % row)
        # icewm's button shows the icon name, falling back to the title.
        self.assertIn(entry.icon_name(), (None, TITLE), "%s: the entry's icon name" % row)
        icon = icon_of(entry)
        self.assertEqual(icon[:2], [32, 32], "%s: the entry shows a 32 x 32 icon" % row)
        self.assertEqual(icon, icon_of(main), "%s: the entry's icon is the application icon that "
                         "the main window shows" % row)
        # What task bars that show titles read, where the window manager sets it.
        visible = entry.property("_NET_WM_VISIBLE_NAME")
        if visible is not None:
            self.assertEqual(desktop._parse_strings(visible)[0], TITLE, "%s: the entry's visible name" % row)
        return entry

    def wait_states(self, program, windows, state, row):
        desktop.wait_until(lambda: all(w.wm_state() == state for w in windows),
                           message=lambda: "%s: %s all %s\n%s" % (row, windows, state, program.describe()))

    def wait_active(self, program, window, row):
        desktop.wait_until(lambda: self.desktop.active_window() == window,
                           message=lambda: "%s: %s active (active: %s)\n%s"
                           % (row, window, self.desktop.active_window(), program.describe()))

    def open_exit_dialog(self, program, main):
        main.key("alt+d")
        desktop.wait_until(lambda: self.program_popups(program), message="the Datei menu to open")
        self.desktop.key("b")
        return program.wait_titled(EXIT_DIALOG)

    def open_exit_dialog_in_front(self, program, main, row):
        """The exit dialog, open, active and with the focus moved on from its first button."""
        dialog = self.open_exit_dialog(program, main)
        self.wait_active(program, dialog, row)
        self.desktop.key("Tab")
        return dialog

    def program_popups(self, program):
        """The program's open menus: its mapped override-redirect windows."""
        found = []
        for window in self.desktop.root_children():
            try:
                info = window._info()
            except desktop.DesktopError:
                continue
            if ("Override Redirect State: yes" in info and "IsViewable" in info
                    and window.pid() == program.pid):
                found.append(window)
        return found

    def settled_geometry(self, window):
        """The frame's rectangle once two looks in a row agree."""
        last = [None]

        def settled():
            now = window.frame_geometry()
            same = now == last[0]
            last[0] = now
            return now if same else None
        return desktop.wait_until(settled, message=lambda: "%s to stop moving (last %s)" % (window, last[0]))

    def check_minimised(self, program, windows, row):
        """All the program's windows are iconic and unseen; the entry alone is left."""
        self.wait_states(program, windows, "Iconic", row)
        for window in windows:
            self.assertFalse(window.viewable(), "%s: %s is still on the screen" % (row, window))

    def check_keys_reach_the_main_window(self, program, main, row):
        # Keys go wherever the X focus is: a menu key the main window answers shows that its
        # controls have the keyboard.
        self.wait_active(program, main, row)
        self.desktop.key("alt+d")
        desktop.wait_until(lambda: self.program_popups(program),
                           message=lambda: "%s: Alt+D to open the Datei menu after the restore\n%s"
                           % (row, program.describe()))
        self.desktop.key("Escape")
        desktop.wait_until(lambda: not self.program_popups(program), message="%s: the menu to close" % row)

    def check_dialog_focus_came_back(self, program, main, dialog, row):
        # Tab put the focus on "Nei" before minimising; Enter presses the focused button. Had
        # the focus gone back to "Möu", Enter would end the program; had the keys gone
        # elsewhere, the dialog would stay.
        self.wait_active(program, dialog, row)
        order = stacking(self.desktop)
        self.assertGreater(order.index(dialog.id), order.index(main.id),
                           "%s: the exit dialog is above the main window" % row)
        self.desktop.key("Return")
        desktop.wait_until(lambda: dialog.wm_state() != "Normal" or not program.running(),
                           message=lambda: "%s: Enter to press the focused button\n%s"
                           % (row, program.describe()))
        self.assertTrue(program.running(), "%s: Enter pressed \"Möu\": the focus did not come "
                        "back to \"Nei\"\n%s" % (row, program.describe()))
        self.wait_active(program, main, row)

    # --- tests for every desktop ---------------------------------------------------------

    def test_the_main_window_keeps_the_activation_while_the_entry_appears(self):
        # The entry's window may come after the main window: once the main window is active,
        # no other window may take the activation from it, which would flicker its title bar.
        # The entry's window takes input once it is managed, so that choosing it works.
        log = os.path.join(self.desktop.dir, "active-windows.log")
        # xprop follows only atoms that exist when it starts.
        self.desktop.xprop("-root", "-f", MARK, "8s", "-set", MARK, "starting")
        spy = desktop._spawn(["stdbuf", "-oL", "xprop", "-root", "-spy", "_NET_ACTIVE_WINDOW", MARK], self.desktop.env(), log)
        self.addCleanup(desktop._stop, spy)

        def logged():
            with open(log, encoding="utf-8", errors="replace") as f:
                return f.read()
        desktop.wait_until(lambda: "_NET_ACTIVE_WINDOW" in logged(), message="xprop to report the active window")
        program, main, entry = self.start()
        self.wait_active(program, main, "at start")
        desktop.wait_until(lambda: "accepts input or input focus: True" in self.desktop.xprop(
            "-id", str(entry.id), "WM_HINTS"), message="the entry's window to take input")
        # A mark set after that reaches the log after every change of activation before it.
        self.desktop.xprop("-root", "-f", MARK, "8s", "-set", MARK, "entry ready")
        desktop.wait_until(lambda: "entry ready" in logged(), message="the mark in xprop's log")
        desktop._stop(spy)
        active = [int(v, 16) for v in re.findall(r"_NET_ACTIVE_WINDOW\(WINDOW\): window id # (0x[0-9a-f]+)", logged())]
        self.assertIn(main.id, active, "the main window was never active: %s" % active)
        after = active[active.index(main.id):]
        self.assertEqual(set(after), {main.id}, "once the main window was active (0x%x), the activation "
                         "went to: %s (the entry's window is 0x%x)" % (main.id, ["0x%x" % w for w in after], entry.id))


class IcewmTaskBarTest(EntryChecks, desktop.DesktopTestCase):

    # --- the ways icewm offers -----------------------------------------------------------

    def entry_button(self):
        self.assert_one_button("the button to use")
        return self.desktop.taskbar_buttons()[0]

    def entry_menu(self, letter):
        """Chooses an entry of the task-bar button's menu by its underlined letter."""
        button = self.entry_button()
        self.click(button.x + button.width // 2, button.y + button.height // 2, button=3)
        desktop.wait_until(lambda: visible_windows(self.desktop, "icemenu"),
                           message="the task-bar button's menu to open")
        self.desktop.key(letter)
        desktop.wait_until(lambda: not visible_windows(self.desktop, "icemenu"),
                           message="the task-bar button's menu to close")

    def click_entry(self):
        button = self.entry_button()
        self.click(button.x + button.width // 2, button.y + button.height // 2)

    def click_frame_part(self, window, part):
        rect = window.frame_part(part)
        self.click(rect.x + rect.width // 2, rect.y + rect.height // 2)

    def system_menu_minimise(self, program, main):
        self.wait_active(program, main, "system menu")
        self.desktop.key("alt+space")
        desktop.wait_until(lambda: visible_windows(self.desktop, "icemenu"),
                           message="the main window's system menu to open")
        self.desktop.key("n")

    def assert_one_button(self, row):
        desktop.wait_until(lambda: len(self.desktop.taskbar_buttons()) == 1,
                           message=lambda: "%s: one button in icewm's task bar, found %s"
                           % (row, self.desktop.taskbar_buttons()))

    # --- tests -----------------------------------------------------------------------------

    def test_one_entry_at_start_with_the_exit_dialog_and_while_minimised(self):
        program, main, entry = self.start()
        self.assertEqual(self.assert_one_entry(program, main, "at start"), entry)
        self.assert_one_button("at start")
        self.assertIn(SKIP_TASKBAR, main.net_wm_state())

        dialog = self.open_exit_dialog(program, main)
        self.wait_active(program, dialog, "exit dialog open")
        self.desktop.key("Tab")
        self.assertEqual(self.assert_one_entry(program, main, "exit dialog open"), entry)
        self.assert_one_button("exit dialog open")

        self.entry_menu("n")
        self.check_minimised(program, [entry, main, dialog], "minimised")
        self.assertEqual(self.assert_one_entry(program, main, "minimised"), entry)
        self.assert_one_button("minimised")

        # The dialog's second showing is marked again: the window manager dropped the mark
        # when the dialog was withdrawn.
        self.click_entry()
        self.check_dialog_focus_came_back(program, main, dialog, "restored")
        dialog = self.open_exit_dialog(program, main)
        self.assertEqual(self.assert_one_entry(program, main, "exit dialog opened again"), entry)
        self.assert_one_button("exit dialog opened again")

        # A look at the task bar: one button, the icon and "TABLI".
        shots = os.environ.get("TABLI_DESKTOP_SHOTS")
        if shots:
            os.makedirs(shots, exist_ok=True)
            self.desktop.screenshot_file(os.path.join(shots, "taskbar-with-exit-dialog.png"))

    def test_error_box_has_no_entry_of_its_own(self):
        exe = os.environ.get("TABLI_ERRORBOX_EXE")
        if not exe:
            self.skipTest("TABLI_ERRORBOX_EXE names no program with a failing handler")
        for row in ("box open", "close on the entry while the box is open"):
            with self.subTest(row):
                program = self.desktop.run([exe])
                main = program.wait_titled(CAPTION)
                box = program.wait_window(lambda w: w.title() == TITLE and w.geometry().width > 1,
                                          "the error box captioned TABLI")
                entry = self.assert_one_entry(program, main, row)
                self.assertNotEqual(entry, box, "%s: the error box has the entry" % row)
                self.assert_one_button(row)
                if row == "box open":
                    self.kill(program)
                else:
                    self.entry_menu("c")
                    self.assertEqual(program.wait_exit(), 0, "%s: exit code" % row)

    def test_minimise_and_restore_the_program_as_a_whole(self):
        rows = [
            # name, maximised, with the exit dialog, how to minimise, how to restore
            ("normal, minimise box, click on the entry", False, False, "minimise box", "click"),
            ("normal, system menu, entry's Restore", False, False, "system menu", "Restore"),
            ("normal, entry's Minimize, click on the entry", False, False, "Minimize", "click"),
            ("maximised, minimise box, click on the entry", True, False, "minimise box", "click"),
            ("maximised, entry's Minimize, entry's Restore", True, False, "Minimize", "Restore"),
            ("exit dialog, entry's Minimize, click on the entry", False, True, "Minimize", "click"),
            ("exit dialog, entry's Minimize, entry's Restore", False, True, "Minimize", "Restore"),
            ("maximised with exit dialog, entry's Minimize, click", True, True, "Minimize", "click"),
        ]
        for name, maximised, with_dialog, minimise, restore in rows:
            with self.subTest(name):
                program, main, entry = self.start()
                normal = self.settled_geometry(main)
                if maximised:
                    self.click_frame_part(main, "Maximize")
                    desktop.wait_until(lambda: MAXIMIZED <= main.net_wm_state(),
                                       message=lambda: "%s: maximised\n%s" % (name, program.describe()))
                else:
                    # Somewhere else than the stored place, so that the place that comes back
                    # is the window's own.
                    self.desktop.tool("wmctrl", "-i", "-r", "0x%x" % main.id, "-e", "0,120,60,-1,-1")
                    desktop.wait_until(lambda: main.frame_geometry()[:2] != normal[:2],
                                       message="%s: the main window to move" % name)
                    normal = None
                before = self.settled_geometry(main)
                states_before = main.net_wm_state() & MAXIMIZED
                windows = [entry, main]
                dialog = dialog_before = None
                if with_dialog:
                    dialog = self.open_exit_dialog_in_front(program, main, name)
                    dialog_before = self.settled_geometry(dialog)
                    windows.append(dialog)

                if minimise == "minimise box":
                    self.click_frame_part(main, "Minimize")
                elif minimise == "system menu":
                    self.system_menu_minimise(program, main)
                else:
                    self.entry_menu("n")
                self.check_minimised(program, windows, name)
                self.assertEqual(self.assert_one_entry(program, main, name + ", minimised"), entry)
                self.assert_one_button(name + ", minimised")

                if restore == "click":
                    self.click_entry()
                else:
                    self.entry_menu("r")
                self.wait_states(program, windows, "Normal", name + ", restored")
                desktop.wait_until(lambda: main.frame_geometry() == before,
                                   message=lambda: "%s: the main window back at %s, found %s"
                                   % (name, before, main.frame_geometry()))
                self.assertEqual(main.net_wm_state() & MAXIMIZED, states_before,
                                 "%s: maximised or not as before" % name)
                if dialog:
                    self.assertEqual(dialog.frame_geometry(), dialog_before,
                                     "%s: the exit dialog back at its place" % name)
                    self.check_dialog_focus_came_back(program, main, dialog, name)
                else:
                    self.check_keys_reach_the_main_window(program, main, name)
                if maximised:
                    # The window manager kept the size to go back to; the maximise box of a
                    # maximised window is its restore box.
                    self.click_frame_part(main, "Restore")
                    desktop.wait_until(lambda: main.frame_geometry() == normal,
                                       message=lambda: "%s: back to the normal size %s, found %s"
                                       % (name, normal, main.frame_geometry()))
                self.kill(program)

    def test_a_click_on_the_entry_minimises_the_program_in_front_and_raises_it_behind(self):
        rows = [
            # name, with the exit dialog, behind another program's window
            ("main window in front", False, False),
            ("exit dialog in front", True, False),
            ("main window behind another program's window", False, True),
            ("exit dialog behind another program's window", True, True),
        ]
        # The other program's window gets no button, so that the program's stays the only one.
        with open(os.path.join(self.desktop.home, ".icewm", "winoptions"), "w") as f:
            f.write("xmessage.ignoreTaskBar: 1\n")
        self.desktop.restart_window_manager(replace=True)
        self.others = []
        for name, with_dialog, behind in rows:
            with self.subTest(name):
                # A row that failed may have left its other window open.
                for process in self.others:
                    desktop._stop(process)
                self.others = []
                program, main, entry = self.start()
                self.wait_active(program, main, name)
                windows = [entry, main]
                dialog = None
                if with_dialog:
                    dialog = self.open_exit_dialog_in_front(program, main, name)
                    windows.append(dialog)
                front = dialog or main
                if behind:
                    other = self.other_window(front)
                    self.click_entry()
                    # Brought to the front as it was, and not minimised.
                    self.wait_active(program, front, name + ", raised")
                    desktop.wait_until(lambda: stacking(self.desktop).index(front.id)
                                       > stacking(self.desktop).index(other),
                                       message=lambda: "%s: above the other program's window (stacking %s)"
                                       % (name, ["0x%x" % w for w in stacking(self.desktop)]))
                    self.assertEqual({w.wm_state() for w in windows}, {"Normal"},
                                     "%s: every window stays normal\n%s" % (name, program.describe()))
                    self.assert_one_button(name + ", raised")
                    self.click_entry()
                    self.check_minimised(program, windows, name + ", then in front")
                else:
                    self.click_entry()
                    self.check_minimised(program, windows, name)
                self.assertEqual(self.assert_one_entry(program, main, name + ", minimised"), entry)
                self.assert_one_button(name + ", minimised")
                # The next click restores it, as ever.
                self.click_entry()
                self.wait_states(program, windows, "Normal", name + ", restored")
                if dialog:
                    self.check_dialog_focus_came_back(program, main, dialog, name)
                else:
                    self.check_keys_reach_the_main_window(program, main, name)
                self.kill(program)

    def other_window(self, over):
        """Another program's window over `over`, active; returns its id."""
        rect = over.frame_geometry()
        process = desktop._spawn(["xmessage", "-geometry", "%dx%d+%d+%d" % (rect.width, rect.height, rect.x, rect.y),
                                  "another program"], self.desktop.env(),
                                 os.path.join(self.desktop.dir, "xmessage-%d.log" % len(self.others)))
        self.others.append(process)
        self.addCleanup(desktop._stop, process)
        found = desktop.wait_until(lambda: visible_windows(self.desktop, "xmessage"), message="xmessage's window")
        other = int(found[0])
        self.desktop.tool("wmctrl", "-i", "-a", "0x%x" % other)
        desktop.wait_until(lambda: self.desktop.active_window() is not None
                           and self.desktop.active_window().id == other,
                           message="the other program's window to become active")
        self.assert_one_button("another program's window active")
        return other

    def test_close_on_the_entry_ends_the_program_with_exit_code_0(self):
        rows = [
            # name, with the exit dialog, minimised first, how to close
            ("entry's Close", False, False, "menu"),
            ("entry's Close with the exit dialog open", True, False, "menu"),
            ("close request for the entry with the exit dialog open", True, False, "request"),
            ("entry's Close while minimised", False, True, "menu"),
            ("entry's Close while minimised with the exit dialog open", True, True, "menu"),
        ]
        for name, with_dialog, minimised, close in rows:
            with self.subTest(name):
                program, main, entry = self.start()
                windows = [entry, main]
                if with_dialog:
                    windows.append(self.open_exit_dialog(program, main))
                if minimised:
                    self.entry_menu("n")
                    self.check_minimised(program, windows, name)
                if close == "menu":
                    self.entry_menu("c")
                else:
                    entry.close_request()
                # A question, or a dialog left waiting, would keep the program running.
                self.assertEqual(program.wait_exit(), 0, "%s: exit code" % name)


class OpenboxTint2TaskBarTest(EntryChecks, unittest.TestCase):
    """The same program on openbox with tint2's task bar, which shows titles, not icon names.
    Minimising and restoring go the ways tint2 uses: WM_CHANGE_STATE and _NET_ACTIVE_WINDOW."""

    def setUp(self):
        missing = [tool for tool in ("openbox", "tint2") if shutil.which(tool) is None]
        if missing:
            self.skipTest("%s not installed (Debian packages openbox, tint2)" % ", ".join(missing))
        self.exe = desktop.program_path()
        self.desktop = desktop.Desktop(window_manager=False, name=self.id())
        self.addCleanup(self.desktop.close)
        self.desktop.start()
        env = self.desktop.env()
        for args, ready, what in (
                (["openbox", "--sm-disable"], lambda: self.desktop.root_property("_NET_SUPPORTING_WM_CHECK"),
                 "openbox"),
                (["tint2"], lambda: visible_windows(self.desktop, "tint2"), "tint2's panel")):
            process = desktop._spawn(args, env, os.path.join(self.desktop.dir, args[0] + ".log"))
            # Cleanups run last-added first: these stop before the X server does.
            self.addCleanup(desktop._stop, process)
            desktop.wait_until(ready, message="%s on %s" % (what, self.desktop.display))

    def start_program(self):
        return self.desktop.run([self.exe])

    def minimise(self, window):
        self.desktop.tool("xdotool", "windowminimize", str(window.id))

    def restore(self, entry):
        self.desktop.tool("wmctrl", "-i", "-a", "0x%x" % entry.id)

    def test_one_entry_and_the_program_minimised_and_restored_as_a_whole(self):
        rows = [
            # name, maximised, with the exit dialog, minimise the entry or the main window
            ("normal, main window minimised", False, False, "main"),
            ("maximised, entry minimised", True, False, "entry"),
            ("exit dialog, entry minimised", False, True, "entry"),
            ("exit dialog, main window minimised", False, True, "main"),
        ]
        for name, maximised, with_dialog, minimise in rows:
            with self.subTest(name):
                program, main, entry = self.start()
                self.assertEqual(self.assert_one_entry(program, main, name + ", at start"), entry)
                if maximised:
                    self.desktop.tool("wmctrl", "-i", "-r", "0x%x" % main.id, "-b",
                                      "add,maximized_vert,maximized_horz")
                    desktop.wait_until(lambda: MAXIMIZED <= main.net_wm_state(), message="maximised")
                before = self.settled_geometry(main)
                windows = [entry, main]
                dialog = None
                if with_dialog:
                    dialog = self.open_exit_dialog_in_front(program, main, name)
                    windows.append(dialog)
                    self.assertEqual(self.assert_one_entry(program, main, name + ", dialog open"), entry)

                self.minimise(entry if minimise == "entry" else main)
                self.check_minimised(program, windows, name)
                self.assertEqual(self.assert_one_entry(program, main, name + ", minimised"), entry)

                self.restore(entry)
                self.wait_states(program, windows, "Normal", name + ", restored")
                desktop.wait_until(lambda: main.frame_geometry() == before,
                                   message=lambda: "%s: the main window back at %s, found %s"
                                   % (name, before, main.frame_geometry()))
                self.assertEqual(bool(MAXIMIZED <= main.net_wm_state()), maximised,
                                 "%s: maximised or not as before" % name)
                if dialog:
                    self.check_dialog_focus_came_back(program, main, dialog, name)
                else:
                    self.check_keys_reach_the_main_window(program, main, name)
                self.kill(program)

    def test_choosing_the_entry_in_front_minimises_the_program(self):
        # A click on tint2's button for a window that is not the active one asks the window
        # manager to activate it (_NET_ACTIVE_WINDOW), as wmctrl does here.
        for name, with_dialog in (("main window in front", False), ("exit dialog in front", True)):
            with self.subTest(name):
                program, main, entry = self.start()
                self.wait_active(program, main, name)
                windows = [entry, main]
                dialog = None
                if with_dialog:
                    dialog = self.open_exit_dialog_in_front(program, main, name)
                    windows.append(dialog)
                self.restore(entry)
                self.check_minimised(program, windows, name)
                self.restore(entry)
                self.wait_states(program, windows, "Normal", name + ", restored")
                if dialog:
                    self.check_dialog_focus_came_back(program, main, dialog, name)
                else:
                    self.check_keys_reach_the_main_window(program, main, name)
                self.kill(program)

    def test_close_request_for_the_entry_ends_the_program_with_exit_code_0(self):
        for name, with_dialog in (("no dialog", False), ("exit dialog open", True)):
            with self.subTest(name):
                program, main, entry = self.start()
                if with_dialog:
                    self.open_exit_dialog(program, main)
                entry.close_request()
                self.assertEqual(program.wait_exit(), 0, "%s: exit code" % name)


if __name__ == "__main__":
    desktop.main()
