"""Pastes from a clipboard owner that misbehaves: one that never answers, answers slowly, goes
away in the middle of a long text, or offers a huge list of forms. However the owner behaves,
the main window keeps answering its window manager's pings within a second, while the editor
pastes or opens its context menu, and the program goes on afterwards; the context menu only
asks which forms are offered, never for the text.

The owner is tests/desktop/clipboard_owner.cpp (TABLI_CLIPBOARD_OWNER_EXE), the pings come from
tests/desktop/wm_ping.cpp (TABLI_WM_PING_EXE), and the text the editor holds afterwards is read
back through the clipboard with tests/desktop/clipboard_helper.cpp (TABLI_CLIPBOARD_EXE).
"""

import os
import signal
import sys
import time
import unittest

import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
# How long the window may take, at the most, to answer a ping while a paste waits.
ANSWER = 1.0
# How long the pings go on: well beyond the answer time, so that a window that does not
# answer for longer shows it.
PINGING = 4

# name, owner's arguments, what the user does, the text the cell holds afterwards (None: the
# cell is not read back), and the forms the owner may be asked for.
ROWS = [
    ("an owner that never answers, Ctrl+V", ["stall"], "paste", "", {"UTF8_STRING"}),
    ("an owner that never answers, context menu", ["stall"], "menu", None, {"TARGETS"}),
    ("an owner that answers after 300 ms", ["slow", "300", "hello"], "paste", "hello", {"UTF8_STRING"}),
    ("an owner that goes away in the middle", ["die-incr", "10000000"], "paste", "", {"UTF8_STRING"}),
    ("an owner offering 60,000 forms, context menu", ["targets", "60000"], "menu", None, {"TARGETS"}),
    ("an owner offering 60,000 forms, Ctrl+V", ["targets", "60000"], "paste", "x", {"UTF8_STRING"}),
]


class ClipboardTest(unittest.TestCase):

    def setUp(self):
        self.exe = desktop.program_path()
        self.owner_exe = os.environ.get("TABLI_CLIPBOARD_OWNER_EXE")
        self.ping_exe = os.environ.get("TABLI_WM_PING_EXE")
        self.helper = os.environ.get("TABLI_CLIPBOARD_EXE")
        if not (self.owner_exe and self.ping_exe and self.helper):
            self.skipTest("TABLI_CLIPBOARD_OWNER_EXE, TABLI_WM_PING_EXE and TABLI_CLIPBOARD_EXE name the helpers")
        # The pinging window manager takes the place of icewm: the answers to pings reach only
        # the window manager.
        self.desktop = desktop.Desktop(name=self.id(), window_manager=False)
        self.addCleanup(self.desktop.close)
        self.desktop.start()
        self.manager = self.desktop.run([self.ping_exe, "50"])
        desktop.wait_until(lambda: "managing" in self.manager.output(),
                           message=lambda: "the pinging window manager\n" + self.manager.describe())

    def own_clipboard(self, args):
        owner = self.desktop.run([self.owner_exe, *args])
        self.addCleanup(owner.kill)
        desktop.wait_until(lambda: "ready" in owner.output(),
                           message=lambda: "the clipboard owner\n" + owner.describe())
        return owner

    def requests(self, owner):
        return [line.split(" ", 1)[1] for line in owner.output().splitlines() if line.startswith("request ")]

    def longest_wait(self):
        """The longest a ping waited for its answer since the last time this was asked."""
        reports = len(self.reports())
        self.manager.signal(signal.SIGUSR1)
        desktop.wait_until(lambda: len(self.reports()) > reports,
                           message=lambda: "the window manager's report\n" + self.manager.describe())
        return float(self.reports()[-1].split()[1]) / 1000

    def reports(self):
        return [l for l in self.manager.output().splitlines() if l.startswith("longest ")]

    def test_the_window_answers_whatever_the_owner_does(self):
        for name, owner_args, action, text, forms in ROWS:
            with self.subTest(name):
                program = self.desktop.run([self.exe])
                main = program.wait_titled(CAPTION)
                desktop.wait_until(lambda: self.desktop.active_window() == main,
                                   message=lambda: "the main window to be active\n" + program.describe())
                owner = self.own_clipboard(owner_args)
                # An empty cell in the editor.
                self.desktop.key("F2")
                self.longest_wait()
                if action == "paste":
                    self.desktop.key("ctrl+v")
                else:
                    self.desktop.key("Menu")
                    desktop.wait_until(program.popups, message=lambda: "the context menu\n" + program.describe())
                # Pings for a while after the key, so that a window that does not answer shows it.
                time.sleep(PINGING)
                longest = self.longest_wait()
                print("%s: the longest answer to a ping took %.2f s, the owner was asked for %s"
                      % (name, longest, self.requests(owner)), file=sys.stderr)
                self.assertLess(longest, ANSWER, "%s: the window did not answer its window manager for %.1f s"
                                % (name, longest))
                asked = self.requests(owner)
                self.assertTrue(set(asked) <= forms, "%s: the owner was asked for %s" % (name, asked))
                self.assertLessEqual(len(asked), 1 if action == "menu" else 3,
                                     "%s: the owner was asked %d times: %s" % (name, len(asked), asked))
                if action == "menu":
                    self.desktop.key("Escape")
                    desktop.wait_until(lambda: not program.popups(), message="the context menu to close")
                # The program goes on: the editor takes the next key.
                self.desktop.type("z")
                if text is not None:
                    self.assertEqual(self.read_back(program), text + "z", name)
                owner.kill()
                program.kill()
                program.wait_exit()

    def read_back(self, program):
        self.desktop.key("ctrl+a", "ctrl+c")
        seen = []

        def copied():
            reader = self.desktop.run([self.helper, "text"])
            self.assertEqual(reader.wait_exit(), 0, reader.describe())
            seen.append(reader.output())
            return seen[-1].endswith("z")
        desktop.wait_until(copied, message=lambda: "the editor's text on the clipboard, seen %r\n%s"
                           % (seen[-3:], program.describe()))
        return seen[-1]


if __name__ == "__main__":
    desktop.main()
