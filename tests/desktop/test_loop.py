"""Errors thrown where no handler of the program runs, on a real desktop: memory running out
there shows the error box captioned "TABLI" and the program goes on; any other error there ends
the program with exit code 1 after the "Anwendungsfehler" box.

The program under test is tabli built with a native event filter that throws on the next key
press (tests/desktop/loop_error.cpp), named by TABLI_LOOPERROR_EXE.
"""

import os
import unittest

import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"


class LoopErrorTest(desktop.DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.exe = os.environ.get("TABLI_LOOPERROR_EXE")
        if not self.exe:
            self.skipTest("TABLI_LOOPERROR_EXE names no program that throws outside its handlers")

    def box(self, program, title):
        # The desktop entry's owner window is titled "TABLI" too, but is one pixel wide.
        return program.wait_window(lambda w: w.title() == title and w.geometry().width > 1,
                                   "the box captioned %r" % title)

    def test_memory_running_out_shows_the_error_box_and_the_program_goes_on(self):
        program = self.start_program("bad_alloc")
        main = program.wait_titled(CAPTION)
        self.desktop.key("F5")
        box = self.box(program, "TABLI")
        self.desktop.key("Return")
        desktop.wait_until(lambda: box.id not in [w.id for w in program.windows()],
                           message=lambda: "the box did not close\n" + program.describe())
        # The loop goes on: the next key is handled, and a close request ends the program as
        # after any normal run.
        self.assertTrue(program.running(), program.describe())
        desktop.wait_until(lambda: self.desktop.active_window() == main,
                           message=lambda: "the main window is not active again\n" + program.describe())
        self.desktop.key("alt+F4")
        self.assertEqual(program.wait_exit(), 0, program.describe())

    def test_any_other_error_ends_the_program_with_exit_code_1(self):
        program = self.start_program("error")
        program.wait_titled(CAPTION)
        self.desktop.key("F5")
        self.box(program, "Anwendungsfehler")
        self.desktop.key("Return")
        self.assertEqual(program.wait_exit(), 1, program.describe())


if __name__ == "__main__":
    desktop.main()
