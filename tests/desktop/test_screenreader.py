"""The program as a blind user hears it: Orca itself runs on the desktop, speaking through
speech-dispatcher into a file, while xdotool presses the user's keys. Each step of the table says
what must be heard after its keys: moves onto empty and full cells with their coordinates, typing,
the editor opening with its whole text, caret moves and selections in it, the grid's selection,
the menus, both dialogs and the error box. What was heard in each step is printed, so that a
run's log can be read step by step.

Orca runs under Debian's own interpreter, /usr/bin/python3, as the tests that read the tree do.
"""

import os
import sys
import time
import unittest

import accessibility as ax
import desktop
import screenreader

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"

# Each step: its name, the keys (xdotool names, or "type:TEXT"), and the phrases it must make
# heard, in that order. Orca reads a row in full when the row changes and says a cell's column
# header when the column changes; a cell's coordinates are the numbers its headers bear, and an
# empty cell says "leer".
STEPS = [
    ("start: the current cell", [], ["leer"]),
    ("Right onto an empty cell", ["Right"], ["leer"]),
    ("Right again", ["Right"], ["3 column header", "leer"]),
    ("where am I: the coordinates", ["KP_Enter"], ["3", "column 3 of 31 row 1 of 298"]),
    ("typing opens the editor", ["type:Hallo"], ["H", "a", "text", "l", "l", "o"]),
    ("Left in the editor: the character", ["Left"], ["o"]),
    ("Home in the editor", ["Home"], ["H"]),
    ("Shift+Right selects a character", ["shift+Right"], ["H", "selected"]),
    ("Shift+End selects the rest", ["shift+End"], ["allo", "selected"]),
    ("where am I in the editor", ["KP_Enter"], ["text", "Hallo selected"]),
    ("Enter stores and closes", ["Return"], ["Hallo"]),
    ("Left onto an empty cell", ["Left"], ["2 column header", "leer"]),
    ("Right onto a full cell", ["Right"], ["3 column header Hallo"]),
    ("Enter opens the editor with the whole text", ["Return"], ["text", "Hallo selected"]),
    ("Enter closes it again", ["Return"], ["Hallo"]),
    # Orca (43 and 48) speaks a table cell's selected state only after Up, Down or space, and
    # only for a cell that was not yet selected when Orca took in its focus; by then a cell that
    # Shift+arrows add is, in Qt's own table view as here. So the current cell's description says
    # that it stretches a selection.
    ("Shift+Right adds a cell", ["shift+Right"], ["4 column header", "leer, ausgewählt"]),
    ("Shift+Down adds a row", ["shift+Down"], ["leer, ausgewählt"]),
    ("F2 opens the editor in the same cell", ["F2"], ["text"]),
    ("Escape in the editor", ["Escape"], ["escape"]),
    ("Up leaves the editor", ["Up"], ["leer"]),
    ("End onto the last column", ["End"], ["31 column header", "leer"]),
    ("Ctrl+Home back to the first cell", ["ctrl+Home"], ["1 column header", "leer"]),
    ("the Asicht menu", ["alt+a"], ["Bearbeitigslischtä checked"]),
    ("the Fäischtär menu", ["Right", "Right", "Right", "Right", "Down", "Down", "Down"], ["Iblände grayed"]),
    ("out of the menu, back to the grid", ["Escape", "Escape"], ["table with 298 rows 31 columns", "leer"]),
    ("the exit question", ["alt+d", "b"],
     ["Tabli beände dialog", "Wosch z'Tabli würckläch beände ?", "Möu", "button"]),
    ("Tab to Nei", ["Tab"], ["Nei", "button"]),
    ("Nei: back to the grid", ["Return"], [CAPTION, "table with 298 rows 31 columns", "leer"]),
    ("the about box", ["alt+d", "Left", "Up", "Return"],
     ["Info über... dialog", "TABLI", "Version 7.00.Bärndütsch", "OK", "button"]),
    ("OK: back to the grid", ["Return"], [CAPTION, "table with 298 rows 31 columns", "leer"]),
]

ERROR_BOX_STEPS = [
    ("the error box", [], ["TABLI", "Fehler im Test", "OK", "button"]),
]


def heard_in_order(utterances, phrases):
    """Whether each phrase was heard, each after the one before."""
    heard = " | ".join(utterances)
    at = 0
    for phrase in phrases:
        at = heard.find(phrase, at)
        if at < 0:
            return False
        at += len(phrase)
    return True


class ScreenReaderTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        screenreader.check_tools()

    def setUp(self):
        self.desktop = desktop.Desktop(name=self.id(), accessibility=True)
        self.addCleanup(self.desktop.close)
        self.desktop.start()
        self.reader = screenreader.ScreenReader(self.desktop).start()
        # Orca greets first; the program starts once it has.
        desktop.wait_until(lambda: self.reader.utterances(), message="Orca's greeting")
        self.log = []
        self.addCleanup(self.print_log)

    def print_log(self):
        sys.stderr.write("\nWhat Orca %d.%d said, step by step:\n" % screenreader.orca_version())
        for name, spoken in self.log:
            sys.stderr.write("  %-45s %s\n" % (name, " | ".join(spoken)))

    def run_steps(self, program, steps):
        for name, keys, phrases in steps:
            self.reader.mark()
            for key in keys:
                if key.startswith("type:"):
                    self.desktop.type(key[5:])
                else:
                    self.desktop.key(key)
            try:
                desktop.wait_until(lambda: heard_in_order(self.reader.new(), phrases),
                                   message=lambda: "%s: %s heard, in %s" % (name, phrases, self.reader.new()))
            finally:
                self.log.append((name, self.reader.new()))
            self.assertTrue(program.running(), "%s: %s" % (name, program.describe()))

    def test_working_in_the_grid(self):
        program = self.desktop.run([desktop.program_path()])
        program.wait_titled(CAPTION)
        self.run_steps(program, STEPS)

    def test_error_box(self):
        program = self.desktop.run([os.environ["TABLI_ERRORBOX_EXE"]])
        self.run_steps(program, ERROR_BOX_STEPS)
        self.desktop.key("Return")


if __name__ == "__main__":
    desktop.main()
