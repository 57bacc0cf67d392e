"""The ends of a session: a log-off through a session manager that goes ahead or is cancelled,
a checkpoint, the display going away under the program, and no display at start.

The session manager is the tests' own (sessionpeer, built from sessionpeer.cpp with libSM),
started and stopped by each test; it speaks the X session management protocol with the
program and reports what the program says, one line each.
"""

import os
import select
import signal
import subprocess
import tempfile
import time
import unittest

import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
# SmRestartNever in the session management protocol's restart style hint.
RESTART_NEVER = "3"


class SessionPeer:
    """The tests' session manager: commands go to its standard input, its reports are read
    from its standard output."""

    def __init__(self, exe, directory):
        self.log = []
        self._buffer = b""
        with open(os.path.join(directory, "sessionpeer.log"), "wb") as log:
            self.process = subprocess.Popen([exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log,
                                            cwd=directory, start_new_session=True,
                                            preexec_fn=desktop._child_setup)
        self.address = self.expect("listening").split(" ", 1)[1]

    def send(self, command):
        self.process.stdin.write(command.encode() + b"\n")
        self.process.stdin.flush()

    def _next_line(self, deadline):
        while b"\n" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if not ready:
                return None
            chunk = os.read(self.process.stdout.fileno(), 4096)
            if not chunk:
                return None
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        line = line.decode("utf-8", "replace")
        self.log.append(line)
        return line

    def expect(self, word, timeout=None):
        """The next report that starts with `word`; every report on the way stays in the log."""
        deadline = time.monotonic() + (desktop.DEFAULT_TIMEOUT if timeout is None else timeout)
        while True:
            line = self._next_line(deadline)
            if line is None:
                raise desktop.DesktopError("the session manager reported no %r; it said:\n  %s"
                                           % (word, "\n  ".join(self.log)))
            if line == word or line.startswith(word + " "):
                return line

    def since(self, mark):
        return self.log[mark:]

    def properties(self, lines):
        found = {}
        for line in lines:
            if line.startswith("property "):
                parts = line.split(" ")
                found[parts[1]] = parts[2:]
        return found

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
        desktop._stop(self.process)
        self.process.stdout.close()


class SessionManagerTest(desktop.DesktopTestCase):

    def setUp(self):
        exe = os.environ.get("TABLI_SESSIONPEER_EXE")
        if not exe:
            self.skipTest("TABLI_SESSIONPEER_EXE names no session manager (libSM and libICE are needed)")
        super().setUp()
        self.peer = SessionPeer(exe, self.desktop.dir)
        # Cleanups run last-added first: the peer stops before the desktop does.
        self.addCleanup(self.peer.stop)

    def start(self):
        program = self.start_program(env={"SESSION_MANAGER": self.peer.address})
        self.peer.expect("register")
        main = program.wait_titled(CAPTION)
        main.activate()
        # Some text in the grid, kept in a cell.
        main.type("Grueessech")
        main.key("Return")
        return program, main

    def shot_of(self, window):
        return self.desktop.screenshot().crop(window.geometry())

    def settled_shot(self, window):
        def same():
            first = self.shot_of(window)
            return first if first.rgb == self.shot_of(window).rgb else None
        return desktop.wait_until(same, message="the window to stop changing")

    def ask_to_end(self, program, row):
        """Asks whether the program may end, as at a log-off, and checks the answer: yes,
        without asking the user, and never to be started again."""
        mark = len(self.peer.log)
        self.peer.send("save-shutdown")
        done = self.peer.expect("save-done")
        said = self.peer.since(mark)
        self.assertEqual(done, "save-done 1", "%s: the program agrees to end" % row)
        self.assertNotIn("interact-request", said, "%s: the program asks the user nothing" % row)
        properties = self.peer.properties(said)
        self.assertEqual(properties.get("RestartStyleHint"), [RESTART_NEVER],
                         "%s: restart hint never; the program said %s" % (row, said))
        self.assertTrue(program.running(), "%s: the program keeps running after agreeing" % row)

    def test_log_off_that_goes_ahead_ends_the_program_with_exit_code_0(self):
        program, main = self.start()
        self.ask_to_end(program, "log-off")
        self.assertTrue(main.viewable(), "the main window is still there after the question")
        self.peer.send("die")
        self.assertEqual(program.wait_exit(), 0, "exit code after the session manager went ahead")
        self.assertNotIn("abort", program.output().lower())

    def test_cancelled_log_off_leaves_the_program_as_it_was(self):
        program, main = self.start()
        before = self.settled_shot(main)
        self.ask_to_end(program, "cancelled log-off")
        self.peer.send("cancel")
        # The cancel has been seen once the program answers the next question.
        self.peer.send("save")
        self.peer.expect("save-done")
        self.assertTrue(program.running(), "the program runs on after the cancel")
        self.assertEqual(self.settled_shot(main).rgb, before.rgb, "the window and its text as they were")
        # Keys still reach the grid: the current cell moves down.
        main.key("Down")
        desktop.wait_until(lambda: self.shot_of(main).rgb != before.rgb, message="the grid to take the key")
        main.key("alt+F4")
        self.assertEqual(program.wait_exit(), 0, "exit code after closing the main window")

    def test_checkpoint_keeps_the_program_running_and_asks_for_no_restart(self):
        program, main = self.start()
        mark = len(self.peer.log)
        self.peer.send("save")
        self.assertEqual(self.peer.expect("save-done"), "save-done 1")
        properties = self.peer.properties(self.peer.since(mark))
        self.assertEqual(properties.get("RestartStyleHint"), [RESTART_NEVER], "restart hint never")
        self.assertEqual(properties.get("RestartCommand"), [self.exe],
                         "the restart command is the program alone: it takes no session to restore")
        self.assertTrue(program.running())
        main.key("alt+F4")
        self.assertEqual(program.wait_exit(), 0)


class DisplayGoneTest(desktop.DesktopTestCase):

    def test_display_going_away_ends_the_program_with_exit_code_0(self):
        program = self.start_program()
        program.wait_titled(CAPTION)
        # As at the end of a session without a session manager: the X server goes.
        desktop._stop(self.desktop.xvfb)
        self.assertEqual(program.wait_exit(), 0, "exit code\n%s" % program.output())
        self.assertNotIn("abort", program.output().lower())


class NoDisplayTest(unittest.TestCase):
    """Started where no display can be opened, the program says so in one line and ends with
    exit code 1."""

    def test_no_display_at_start(self):
        exe = desktop.program_path()
        unused = next(n for n in range(990, 10, -1)
                      if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n))
        rows = [
            ("DISPLAY unset", {}),
            ("DISPLAY names no server", {"DISPLAY": ":%d" % unused}),
            ("DISPLAY names no server, X11 asked for", {"DISPLAY": ":%d" % unused, "QT_QPA_PLATFORM": "xcb"}),
            ("DISPLAY unset, a Wayland session without a compositor",
             {"XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": "wayland-gone"}),
        ]
        with tempfile.TemporaryDirectory() as home:
            for name, extra in rows:
                with self.subTest(name):
                    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
                           "XDG_RUNTIME_DIR": home}
                    env.update(extra)
                    result = subprocess.run([exe], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                                            timeout=desktop.DEFAULT_TIMEOUT)
                    self.assertEqual(result.returncode, 1, "%s: exit code; it said %r" % (name, result.stderr))
                    lines = result.stderr.decode("utf-8", "replace").splitlines()
                    self.assertEqual(len(lines), 1, "%s: one line on standard error: %r" % (name, lines))
                    self.assertIn("Anzeige", lines[0], "%s: the line names the display" % name)
                    if "DISPLAY" in extra:
                        self.assertIn(extra["DISPLAY"], lines[0], "%s: the line names the display" % name)
                    self.assertEqual(result.stdout, b"", name)

    def test_display_that_refuses_the_program(self):
        """An X server that listens but lets in only holders of its key: the program, without
        the key, is refused by the server and says it cannot open the display, as where none
        listens, instead of aborting in Qt."""
        with tempfile.TemporaryDirectory() as home:
            key = os.path.join(home, "serverkey")
            name = b"MIT-MAGIC-COOKIE-1"
            cookie = os.urandom(16)
            # One entry of the authority file format for any address and display.
            with open(key, "wb") as f:
                f.write((0xFFFF).to_bytes(2, "big"))
                for field in (b"", b"", name, cookie):
                    f.write(len(field).to_bytes(2, "big") + field)
            server = None
            for number in range(desktop.FIRST_DISPLAY, desktop.LAST_DISPLAY + 1):
                if os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
                    continue
                read_end, write_end = os.pipe()
                server = subprocess.Popen(["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-auth", key,
                                           "-nolisten", "tcp"], pass_fds=(write_end,),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                          start_new_session=True)
                os.close(write_end)
                with os.fdopen(read_end) as answer:
                    if answer.readline().strip() == str(number):
                        break
                desktop._stop(server)
                server = None
            self.assertIsNotNone(server, "a free display for the server")
            try:
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "LANG": "C.UTF-8",
                       "XDG_RUNTIME_DIR": home, "DISPLAY": ":%d" % number,
                       "XAUTHORITY": os.path.join(home, "nokey")}
                result = subprocess.run([desktop.program_path()], env=env, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=desktop.DEFAULT_TIMEOUT)
            finally:
                desktop._stop(server)
            said = result.stderr.decode("utf-8", "replace")
            self.assertEqual(result.returncode, 1, "exit code; it said %r" % said)
            # The X library adds the server's reason on a line of its own.
            self.assertEqual(said.strip().splitlines()[-1], 'tabli: Die Anzeige ":%d" lässt sich nicht öffnen.' % number,
                             said)
            self.assertNotIn("platform plugin", said)
            self.assertEqual(result.stdout, b"")


if __name__ == "__main__":
    desktop.main()
