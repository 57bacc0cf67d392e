"""The program as a screen reader meets it: its tree of windows, controls and cells read over
the AT-SPI bus of a private desktop, with accessibility switched on as a screen reader does it,
while xdotool drives the real program. One desktop serves every test, since the reading side
talks to one accessibility bus for the whole process; each group starts the program once."""

import os
import unittest

import accessibility as ax
import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
QUESTION = "Tabli beände"
ABOUT = "Info über..."
# The grid's columns and rows, the header column and row included; the table has the data cells'.
COLUMNS, ROWS = 32, 299

# Client-area rectangles in the about box, as its description places them.
PANEL = desktop.Rect(8, 8, 361, 161)
PRODUCT_NAME = desktop.Rect(PANEL.x + 85, PANEL.y + 16, 55, 19)
ICON = desktop.Rect(PANEL.x + 13, PANEL.y + 16, 32, 32)


def centre(rect):
    return rect.x + rect.width // 2, rect.y + rect.height // 2


class AccessibilityTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.exe = desktop.program_path()
        cls.desktop = desktop.Desktop(name="accessibility", accessibility=True)
        cls.desktop.start()
        cls.atspi = ax.connect(cls.desktop)

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def start(self, exe=None):
        program = self.desktop.run([exe or self.exe])
        self.addCleanup(program.kill)
        return program, ax.application(program)

    def frames(self, app):
        return [c for c in ax.children(app) if ax.role(c) == "frame"]

    def wait_dialog(self, app, title):
        """The dialog of that title, once it shows and is active."""
        def shown():
            for child in ax.children(app):
                if ax.role(child) == "dialog" and ax.name(child) == title \
                        and {"showing", "active"} <= ax.states(child):
                    return child
            return None
        return ax.wait_until(shown, message=lambda: "the dialog %r active\n%s" % (title, ax.describe_tree(app)))

    def wait_hidden(self, dialog, what):
        ax.wait_until(lambda: "showing" not in ax.states(dialog), message=what)

    def wait_states(self, acc, wanted, unwanted=(), what=""):
        ax.wait_until(lambda: set(wanted) <= ax.states(acc) and not set(unwanted) & ax.states(acc),
                      message=lambda: "%s: %s with %s, without %s" % (what, ax.describe(acc), wanted, unwanted))

    def button(self, dialog, name):
        return ax.find_one(dialog, "push button", name)

    # --- windows and dialogs ----------------------------------------------------------

    def test_windows_and_dialogs(self):
        program, app = self.start()
        main = program.wait_titled(CAPTION)
        main.activate()
        frame = ax.wait_until(lambda: self.frames(app) and self.frames(app)[0],
                              message="the main window in the tree")
        # The invisible owner of the task-bar entry is no second frame.
        self.assertEqual([ax.name(f) for f in self.frames(app)], [CAPTION], ax.describe_tree(app))
        strip = ax.find_one(frame, "image")
        self.assertEqual(ax.name(strip), "Symbolleiste")
        ax.find_one(frame, "table")

        # The exit question: a dialog with its question and two buttons, the focused one the
        # default one, following the focus.
        main.key("alt+d", "b")
        question = self.wait_dialog(app, QUESTION)
        self.assertEqual([ax.name(l) for l in ax.find(question, lambda n: ax.role(n) == "label")],
                         ["Wosch z'Tabli würckläch beände ?"])
        moeu, nei = self.button(question, "Möu"), self.button(question, "Nei")
        self.wait_states(moeu, {"focused", "is-default"}, what="at the first showing")
        self.assertFalse({"focused", "is-default"} & ax.states(nei), ax.describe(nei))
        self.desktop.key("Tab")
        self.wait_states(nei, {"focused", "is-default"}, what="after Tab")
        self.wait_states(moeu, set(), {"focused", "is-default"}, what="after Tab")

        # "Nei" pressed by the reader: the question goes, the main window comes back.
        ax.press(nei)
        self.wait_hidden(question, "the question to close after Nei")
        desktop.wait_until(lambda: self.desktop.active_window() == main, message="the main window active")
        self.assertTrue(program.running())

        # The about box: its labels, its pictures and its button.
        main.key("alt+d", "Left", "Up", "Return")
        about = self.wait_dialog(app, ABOUT)
        labels = [ax.name(l) for l in ax.find(about, lambda n: ax.role(n) == "label")]
        self.assertEqual(labels, ["TABLI", "Version 7.00.Bärndütsch", "© 1996,97 Zwirbelix. Aui Rächt vorbhautä.",
                                  "Intel 32-Bit (Win32-API)", "Merci a aui bi Zwirbelix!"])
        icon = ax.find_one(ax.find_one(about, "panel"), "image")
        self.assertEqual(ax.extents(icon)[2:], (32, 32))
        self.assertEqual(icon.get_description(), "32 x 32 Pixel")
        ok = self.button(about, "OK")
        self.wait_states(ok, {"focused", "is-default"}, what="the about box's OK")

        # The hidden picture: the swap is announced as a change of the picture shown.
        log = ax.EventLog("object:property-change:accessible-description")
        self.addCleanup(log.close)
        window = program.wait_titled(ABOUT)
        window.click(*centre(PRODUCT_NAME), repeat=2)
        window.click(*centre(ICON), repeat=2)
        log.wait_for(lambda kind, source, _: ax.role(source) == "image"
                     and source.get_description() == "64 x 64 Pixel", "the swapped picture announced")
        self.assertEqual(ax.extents(icon)[2:], (64, 64))

        ax.press(ok)
        self.wait_hidden(about, "the about box to close after OK")
        desktop.wait_until(lambda: self.desktop.active_window() == main, message="the main window active")

        # "Möu" pressed by the reader ends the program, as a click does.
        main.key("alt+d", "b")
        question = self.wait_dialog(app, QUESTION)
        ax.press(self.button(question, "Möu"))
        self.assertEqual(program.wait_exit(), 0, program.describe())

    def test_menu_bar_and_its_titles(self):
        """The menu bar is a menu bar whose titles are menu items, named as they read, lying
        where they are drawn; a title's action opens its menu as a click does."""
        program, app = self.start()
        main = program.wait_titled(CAPTION)
        main.activate()
        frame = ax.wait_until(lambda: self.frames(app) and self.frames(app)[0],
                              message="the main window in the tree")
        bar = ax.find_one(frame, "menu bar")
        titles = ax.children(bar)
        self.assertEqual([ax.name(t) for t in titles],
                         ["Datei", "Bearbeite", "Asicht", "ifüäge", "Format", "Äxtras", "Fäischtär", "Hiuf"],
                         ax.describe_tree(bar))
        self.assertEqual({ax.role(t) for t in titles}, {"menu item"})
        area = ax.extents(bar)
        client = main.geometry()
        self.assertEqual((area.x, area.y, area.width), (client.x, client.y, client.width))
        last_right = area.x
        for title in titles:
            place = ax.extents(title)
            self.assertTrue(place.x >= last_right and place.y == area.y
                            and place.x + place.width <= area.x + area.width,
                            "%s lies on the bar after the title before it: %s in %s"
                            % (ax.name(title), place, area))
            last_right = place.x + place.width
        ax.press(titles[1], "ShowMenu")
        menus = desktop.wait_until(lambda: program.popups(), message="the Bearbeite menu to open")
        self.assertEqual(len(menus), 1)
        opened = menus[0].geometry()
        edit = ax.extents(titles[1])
        self.assertEqual((opened.x, opened.y), (edit.x, edit.y + edit.height),
                         "the menu opens under its title")
        self.wait_states(titles[1], {"expanded"}, what="Bearbeite with its menu open")
        self.desktop.key("Escape")
        self.desktop.key("Escape")
        desktop.wait_until(lambda: not program.popups(), message="the menu to close on Esc")

    def test_error_box_is_an_alert(self):
        program, app = self.start(os.environ["TABLI_ERRORBOX_EXE"])

        def alert():
            found = [c for c in ax.children(app) if ax.role(c) == "alert"]
            return found and "showing" in ax.states(found[0]) and found[0]
        box = ax.wait_until(alert, message=lambda: "the error box as an alert\n" + ax.describe_tree(app))
        texts = [ax.name(n) for n in ax.find(box, lambda n: ax.role(n) == "label")]
        self.assertIn("Fehler im Test", texts, ax.describe_tree(box))
        ok = ax.find_one(box, "push button", "OK")
        ax.press(ok)
        self.wait_hidden(box, "the error box to close after OK")
        self.assertTrue(program.running())


    # --- the grid -----------------------------------------------------------------------

    def at(self, table, column, row):
        """The cell at a column and row of the grid: the table counts the data cells only."""
        return self.atspi.Table.get_accessible_at(table, row - 1, column - 1)

    def cell_place(self, acc):
        """(column, row) of a cell, from its place among the table's children."""
        index = acc.get_index_in_parent()
        return index % COLUMNS, index // COLUMNS

    def focus_on(self, log, wanted_role, place, what):
        """The focus event that names the object of that role and place, its (column, row);
        for the editor the place of the cell it is in."""
        def matches(kind, source, detail):
            if detail != 1 or ax.role(source) != wanted_role:
                return False
            cell = source.get_parent() if wanted_role == "text" else source
            return self.cell_place(cell) == place
        return log.wait_for(matches, "%s: the focus on the %s at %s" % (what, wanted_role, place))[1]

    def test_grid_as_a_table(self):
        program, app = self.start()
        main = program.wait_titled(CAPTION)
        main.activate()
        frame = ax.wait_until(lambda: self.frames(app) and self.frames(app)[0], message="the main window")
        table = ax.find_one(frame, "table")
        Table = self.atspi.Table
        self.assertEqual((Table.get_n_columns(table), Table.get_n_rows(table)), (COLUMNS - 1, ROWS - 1))
        # The headers of grid column 3 and row 5, named by the numbers of what they head.
        column_header, row_header = Table.get_column_header(table, 2), Table.get_row_header(table, 4)
        self.assertEqual((ax.role(column_header), ax.name(column_header)), ("table column header", "3"))
        self.assertEqual((ax.role(row_header), ax.name(row_header)), ("table row header", "5"))
        self.assertEqual(self.cell_place(column_header), (3, 0))
        self.assertEqual(self.cell_place(row_header), (0, 5))
        self.assertEqual(ax.role(self.at(table, 3, 5)), "table cell")
        self.assertEqual(self.cell_place(self.at(table, 3, 5)), (3, 5))
        self.assertEqual(self.cell_place(self.at(table, 31, 298)), (31, 298))

        log = ax.EventLog("object:state-changed:focused")
        self.addCleanup(log.close)
        main.activate()
        # Each move of the current cell is announced as the focus on that cell, by arrow keys,
        # by the view's jump to the far corner and back, and by a click.
        for keys, place in ((["Right"], (2, 1)), (["Down"], (2, 2)), (["ctrl+End"], (31, 298)),
                            (["ctrl+Home"], (1, 1))):
            log.clear()
            self.desktop.key(*keys)
            cell = self.focus_on(log, "table cell", place, "+".join(keys))
            self.assertIn("focused", ax.states(cell), "%s: %s" % (keys, ax.describe(cell)))
            shown = ax.extents(cell)
            whole = ax.extents(table)
            self.assertTrue(whole.x <= shown.x and shown.x + shown.width <= whole.x + whole.width
                            and whole.y <= shown.y and shown.y + shown.height <= whole.y + whole.height,
                            "%s: the cell %s on the screen inside the grid %s" % (keys, shown, whole))

        target = self.at(table, 3, 5)
        place = ax.extents(target)
        self.assertEqual(place[2:], (75, 16))
        log.clear()
        self.desktop.click(place.x + place.width // 2, place.y + place.height // 2)
        self.focus_on(log, "table cell", (3, 5), "a click on the cell")

        # Typing opens the editor, an editable text in that cell; Enter stores the text, which
        # the cell then reads.
        log.clear()
        self.desktop.type("Hallo")
        editor = self.focus_on(log, "text", (3, 5), "typing")
        ax.wait_until(lambda: ax.text_of(editor) == "Hallo", message=lambda: "the editor's text: %r" % ax.text_of(editor))
        self.assertEqual(ax.caret_and_selection(editor), (5, (0, 0)))
        self.desktop.key("shift+Left", "shift+Left")
        ax.wait_until(lambda: ax.caret_and_selection(editor) == (3, (3, 5)),
                      message=lambda: "the caret at 3, 'lo' selected: %s" % (ax.caret_and_selection(editor),))
        self.desktop.key("End")
        log.clear()
        self.desktop.key("Return")
        cell = self.focus_on(log, "table cell", (3, 5), "Enter after typing")
        self.assertEqual(ax.name(cell), "Hallo")

        # The selection after Shift+Down, three times: the column's four cells from the anchor.
        log.clear()
        self.desktop.key("shift+Down", "shift+Down", "shift+Down")
        self.focus_on(log, "table cell", (3, 8), "Shift+Down")
        selected = {(c, r) for r in range(3, 11) for c in range(2, 5)
                    if Table.is_selected(table, r - 1, c - 1)}
        self.assertEqual(selected, {(3, 5), (3, 6), (3, 7), (3, 8)})
        self.assertIn("selected", ax.states(self.at(table, 3, 6)))

        # A sizing drag of column 3's line: the cells of that column follow.
        header = Table.get_column_header(table, 2)
        before = ax.extents(header)
        line_x, y = before.x + before.width, before.y + before.height // 2
        self.desktop.move_pointer(line_x, y)
        self.desktop.tool("xdotool", "mousedown", "1")
        self.desktop.move_pointer(line_x - 20, y)
        self.desktop.move_pointer(line_x - 30, y)
        self.desktop.tool("xdotool", "mouseup", "1")
        ax.wait_until(lambda: ax.extents(header).width == before.width - 30,
                      message=lambda: "column 3 30 pixels narrower: %s" % (ax.extents(header),))
        self.assertEqual(ax.extents(self.at(table, 3, 5)).width, before.width - 30)

        # The program ends as usual with every cell a reader asked for still described.
        main.key("alt+d", "b")
        question = self.wait_dialog(app, QUESTION)
        ax.press(self.button(question, "Möu"))
        self.assertEqual(program.wait_exit(), 0, program.describe())


if __name__ == "__main__":
    desktop.main()
