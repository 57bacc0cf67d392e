"""Long pastes on a real desktop, from another program's clipboard, with the address space
capped: the text box takes no more than its limit and memory stays bounded; where memory runs
out all the same, the error box captioned "TABLI" shows and the program goes on.

The other program is tests/desktop/clipboard_helper.cpp, named by TABLI_CLIPBOARD_EXE.
"""

import os
import subprocess

import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
LIMIT = 1 << 20
PASTED = 50 * 1000 * 1000


def status(pid, field):
    """A figure of /proc/PID/status, in bytes."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no %s for process %d" % (field, pid))


class MemoryTest(desktop.DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.helper = os.environ.get("TABLI_CLIPBOARD_EXE")
        if not self.helper:
            self.skipTest("TABLI_CLIPBOARD_EXE names no clipboard helper")

    def own_clipboard(self, length):
        owner = self.desktop.run([self.helper, "own", str(length)])
        self.addCleanup(owner.kill)
        desktop.wait_until(lambda: "ready" in owner.output(),
                           message=lambda: "the clipboard owner\n" + owner.describe())
        return owner

    def clipboard_length(self):
        reader = self.desktop.run([self.helper, "length"])
        self.assertEqual(reader.wait_exit(), 0, reader.describe())
        return int(reader.output().split()[-1])

    def wait_clipboard(self, length, program):
        """Waits until the clipboard holds a text of that length, copied by the program."""
        seen = []

        def copied():
            seen.append(self.clipboard_length())
            return seen[-1] == length
        desktop.wait_until(copied, message=lambda: "a copied text of %d characters, seen %s\n%s"
                           % (length, seen[-3:], program.describe()))

    def box(self, program, title):
        # The desktop entry's owner window is titled "TABLI" too, but is one pixel wide.
        return program.wait_window(lambda w: w.title() == title and w.geometry().width > 1,
                                   "the box captioned %r" % title)

    def test_a_paste_of_50_mb_with_the_address_space_capped_at_900_mb(self):
        program = self.desktop.run(["sh", "-c", 'ulimit -v 900000 && exec "$0"', self.exe])
        main = program.wait_titled(CAPTION)
        self.own_clipboard(PASTED)
        self.desktop.key("F2", "ctrl+v", "ctrl+a", "ctrl+c")
        # What the cell took comes back through the clipboard: the limit, no more.
        self.wait_clipboard(LIMIT, program)
        self.assertTrue(program.running(), program.describe())
        peak = status(program.pid, "VmHWM")
        self.assertLess(peak, 400 * 1024 * 1024, "peak resident memory %d bytes" % peak)
        self.assertEqual(self.desktop.active_window(), main)
        self.desktop.key("alt+F4")
        self.assertEqual(program.wait_exit(), 0, program.describe())

    def test_memory_running_out_during_a_paste(self):
        program = self.start_program()
        main = program.wait_titled(CAPTION)
        self.own_clipboard(PASTED)
        # Room for far less than the text on the clipboard takes on its way in.
        room = status(program.pid, "VmSize") + 40 * 1024 * 1024
        subprocess.run(["prlimit", "--pid", str(program.pid), "--as=%d:" % room], check=True)
        self.desktop.key("F2", "ctrl+v")
        box = self.box(program, "TABLI")
        subprocess.run(["prlimit", "--pid", str(program.pid), "--as=unlimited:"], check=True)
        self.desktop.key("Return")
        desktop.wait_until(lambda: box not in program.windows(),
                           message=lambda: "the box did not close\n" + program.describe())
        # The program goes on: the editor takes the next key, and copies it.
        desktop.wait_until(lambda: self.desktop.active_window() == main,
                           message=lambda: "the main window is not active again\n" + program.describe())
        self.desktop.type("x")
        self.desktop.key("ctrl+a", "ctrl+c")
        self.wait_clipboard(1, program)
        self.desktop.key("alt+F4")
        self.assertEqual(program.wait_exit(), 0, program.describe())


if __name__ == "__main__":
    desktop.main()
