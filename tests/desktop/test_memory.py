"""Long pastes on a real desktop, from another program's clipboard, with the address space
capped: the text box takes no more than its limit and memory stays bounded; where memory runs
out all the same, the error box captioned "TABLI" shows and the program goes on.

The other program is tests/desktop/clipboard_helper.cpp, named by TABLI_CLIPBOARD_EXE.
"""

import os
import subprocess
import sys

import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
LIMIT = 1 << 20
PASTED = 50 * 1000 * 1000
BIG = 100 * 1000 * 1000
HUGE = 400 * 1000 * 1000
# The address space left to a paste when memory is to run out during it.
ROOM = int(os.environ.get("TABLI_TEST_ROOM", 6 * 1024 * 1024))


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

    def test_a_paste_of_100_mb_costs_a_few_times_what_the_cell_takes(self):
        """The cell takes 2^20 characters; a paste reads no more than that from the clipboard,
        and the context menu reads nothing of the text at all."""
        for action in ("context menu", "Ctrl+V"):
            with self.subTest(action):
                program = self.start_program()
                main = program.wait_titled(CAPTION)
                owner = self.own_clipboard(BIG)
                self.desktop.key("F2")
                before = status(program.pid, "VmRSS")
                if action == "Ctrl+V":
                    self.desktop.key("ctrl+v", "ctrl+a", "ctrl+c")
                    self.wait_clipboard(LIMIT, program)
                else:
                    self.desktop.key("Menu")
                    desktop.wait_until(program.popups, message=lambda: "the context menu\n" + program.describe())
                    self.desktop.key("Escape")
                    desktop.wait_until(lambda: not program.popups(), message="the context menu to close")
                peak = status(program.pid, "VmHWM")
                print("%s: resident %d MB before, peak %d MB" % (action, before >> 20, peak >> 20), file=sys.stderr)
                allowed = 4 if action == "context menu" else 40
                self.assertLess(peak - before, allowed * 1024 * 1024,
                                "%s: resident memory rose from %d MB to a peak of %d MB"
                                % (action, before >> 20, peak >> 20))
                self.assertEqual(self.desktop.active_window(), main)
                owner.kill()
                program.kill()
                program.wait_exit()

    def test_a_paste_of_400_mb_with_the_address_space_capped_at_1200_mb_gives_its_memory_back(self):
        if desktop.sanitized(self.exe):
            self.skipTest("the address sanitizer needs more address space than the limit")
        program = self.desktop.run(["sh", "-c", 'ulimit -v 1200000 && exec "$0"', self.exe])
        main = program.wait_titled(CAPTION)
        self.own_clipboard(HUGE)
        self.desktop.key("F2")
        resident = status(program.pid, "VmRSS")
        self.desktop.key("ctrl+v")
        # Whether the paste went through or memory ran out on its way, the editor goes on.
        self.desktop.type("z")
        self.desktop.key("ctrl+a", "ctrl+c")
        seen = []

        def copied_or_box():
            for w in program.windows():
                if w.title() == "TABLI" and w.geometry().width > 1:
                    self.desktop.key("Return")
                    return False
            seen.append(self.clipboard_length())
            return seen[-1] in (1, LIMIT)
        desktop.wait_until(copied_or_box, message=lambda: "the editor's text on the clipboard, seen %s\n%s"
                           % (seen[-3:], program.describe()))
        after = status(program.pid, "VmRSS")
        print("resident %d MB before the paste, %d MB after, %d MB at the peak"
              % (resident >> 20, after >> 20, status(program.pid, "VmHWM") >> 20), file=sys.stderr)
        self.assertLess(after - resident, 16 * 1024 * 1024, "resident memory %d MB before the paste, %d MB after"
                        % (resident >> 20, after >> 20))
        self.desktop.key("alt+F4")
        self.assertEqual(program.wait_exit(), 0, program.describe())

    def test_memory_running_out_during_a_paste(self):
        if desktop.sanitized(self.exe):
            self.skipTest("the address sanitizer ends the program where memory runs out")
        program = self.start_program()
        main = program.wait_titled(CAPTION)
        self.own_clipboard(PASTED)
        self.desktop.key("F2")
        resident = status(program.pid, "VmRSS")
        # Room for less than the part of the text that the cell takes needs on its way in, where
        # the memory pools the program has reserved already do not hold it (the C library's
        # pools differ between systems, so on some the paste fits all the same).
        room = status(program.pid, "VmSize") + ROOM
        subprocess.run(["prlimit", "--pid", str(program.pid), "--as=%d:" % room], check=True)
        self.desktop.key("ctrl+v", "ctrl+a", "ctrl+c")
        seen = []

        def box_or_pasted():
            for w in program.windows():
                if w.title() == "TABLI" and w.geometry().width > 1:
                    return w
            seen.append(self.clipboard_length())
            return "pasted" if seen[-1] == LIMIT else None
        outcome = desktop.wait_until(box_or_pasted, message=lambda: "the error box or the pasted text, seen %s\n%s"
                                     % (seen[-3:], program.describe()))
        subprocess.run(["prlimit", "--pid", str(program.pid), "--as=unlimited:"], check=True)
        if outcome != "pasted":
            self.desktop.key("Return")
            desktop.wait_until(lambda: outcome not in program.windows(),
                               message=lambda: "the box did not close\n" + program.describe())
        # What the paste took, failed or not, is given back but for the cell's text.
        after = status(program.pid, "VmRSS")
        print("resident %d MB before the paste, %d MB after it (%s)"
              % (resident >> 20, after >> 20, "pasted" if outcome == "pasted" else "error box"), file=sys.stderr)
        self.assertLess(after - resident, 16 * 1024 * 1024, "resident memory %d MB before the paste, %d MB after"
                        % (resident >> 20, after >> 20))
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
