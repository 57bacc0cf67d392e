"""Start-ups short of what they need: few file descriptors (ulimit -n), little address space
(ulimit -v), a screen of colour tables (8 bits), no XDG_RUNTIME_DIR. Each either shows the main
window and works, or ends at once with exit code 1 and the program's line on standard error;
none hangs, crashes or leaves a file behind. SIGTERM ends the program even while the X server
does not answer."""

import os
import pwd
import signal
import sys
import tempfile

import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"


def started_or_ended(program):
    """Waits until the program shows its main window or ends; returns the window or None."""
    def either():
        if not program.running():
            return "ended"
        for w in program.windows():
            if w.title() == CAPTION and w.wm_state() == "Normal" and w.viewable():
                return w
        return None
    found = desktop.wait_until(either, message=lambda: "the main window or the end\n" + program.describe())
    return None if found == "ended" else found


class StartupTest(desktop.DesktopTestCase):

    def limited(self, limit, value):
        return self.desktop.run(["sh", "-c", 'ulimit %s %s && exec "$0"' % (limit, value), self.exe])

    def assert_works_or_says_why(self, program, name, why):
        """The program either works (its editor's context menu opens and SIGTERM ends it with 0)
        or has ended with 1 and a line saying why."""
        window = started_or_ended(program)
        if window is None:
            self.assertEqual(program.wait_exit(), 1, "%s\n%s" % (name, program.describe()))
            self.assertIn(why, program.output(), name)
            return "ended with 1"
        desktop.wait_until(lambda: self.desktop.active_window() == window,
                           message=lambda: "%s: the main window to be active\n%s" % (name, program.describe()))
        # The context menu of the editor: the toolkit's own words, read when first needed.
        self.desktop.key("F2", "Menu")
        desktop.wait_until(program.popups, message=lambda: "%s: the context menu\n%s" % (name, program.describe()))
        self.desktop.key("Escape")
        desktop.wait_until(lambda: not program.popups(), message="%s: the context menu to close" % name)
        program.signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 0, "%s: exit code after SIGTERM\n%s" % (name, program.describe()))
        return "worked"

    def test_few_file_descriptors(self):
        outcomes = {}
        for count in (8, 9, 10, 11, 12, 16):
            with self.subTest("ulimit -n %d" % count):
                program = self.limited("-n", count)
                outcomes[count] = self.assert_works_or_says_why(program, "ulimit -n %d" % count,
                                                                "Zu wenige freie Dateideskriptoren")
        print("file descriptors: %s" % outcomes, file=sys.stderr)
        # Enough descriptors for the program are no reason to refuse.
        self.assertEqual(outcomes.get(16), "worked", outcomes)

    def test_little_address_space(self):
        if desktop.sanitized(self.exe):
            self.skipTest("the address sanitizer needs more address space than any of these limits")
        outcomes = {}
        for kilobytes in (90000, 100000, 120000, 200000):
            with self.subTest("ulimit -v %d" % kilobytes):
                program = self.limited("-v", kilobytes)
                outcomes[kilobytes] = self.assert_works_or_says_why(program, "ulimit -v %d" % kilobytes,
                                                                    "Zu wenig Arbeitsspeicher")
        print("address space: %s" % outcomes, file=sys.stderr)
        self.assertEqual(outcomes.get(200000), "worked", outcomes)

    def test_sigterm_ends_the_program_while_the_x_server_does_not_answer(self):
        program = self.start_program()
        program.wait_titled(CAPTION)
        os.kill(self.desktop.xvfb.pid, signal.SIGSTOP)
        try:
            program.signal(signal.SIGTERM)
            # It cannot end in order without the X server; it ends all the same, soon.
            code = program.wait_exit(timeout=10)
        finally:
            os.kill(self.desktop.xvfb.pid, signal.SIGCONT)
        print("SIGTERM while the X server does not answer: exit code %d" % code, file=sys.stderr)
        self.assertIn(code, (0, -signal.SIGTERM), program.describe())

    def test_no_runtime_directory_is_made(self):
        user = pwd.getpwuid(os.geteuid()).pw_name
        temporary = tempfile.mkdtemp(prefix="tmp-", dir=self.desktop.dir)
        at_root = "/runtime-" + user
        rows = [("TMPDIR empty", temporary, os.path.join(temporary, "runtime-" + user)),
                ("TMPDIR missing", "/nonexistent/x", at_root)]
        for name, folder, made in rows:
            with self.subTest(name):
                if os.path.exists(made):
                    self.skipTest("%s exists already, so its making cannot be seen" % made)
                program = self.desktop.run(["sh", "-c", 'unset XDG_RUNTIME_DIR; exec "$0"', self.exe],
                                           env={"TMPDIR": folder})
                program.wait_titled(CAPTION)
                program.signal(signal.SIGTERM)
                self.assertEqual(program.wait_exit(), 0, program.describe())
                self.assertFalse(os.path.exists(made), "%s: the program made %s" % (name, made))
                self.assertEqual(os.listdir(temporary), [], name)
                self.assertNotIn("QStandardPaths", program.output(), name)


class EightBitScreenTest(desktop.DesktopTestCase):

    desktop_size = (1024, 768, 8)

    def test_an_8_bit_screen_is_refused_with_a_message(self):
        program = self.start_program()
        self.assertIsNone(started_or_ended(program), "the main window showed\n" + program.describe())
        self.assertEqual(program.wait_exit(), 1, program.describe())
        self.assertIn("Der Bildschirm wird nicht unterstützt", program.output())
        self.assertNotIn("QPainter", program.output())


if __name__ == "__main__":
    desktop.main()
