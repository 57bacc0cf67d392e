"""The cell grid in the real main window on a desktop: how it looks at start, how the
highlight of the current cell follows the keyboard and the mouse, and what typing into the
in-place editor leaves in a cell, read from screenshots.

Typed text is checked against the grid drawn offscreen by the program's own code
(grid_reference, whose path TABLI_GRID_REFERENCE gives), so that the screenshot of a cell can
be compared pixel for pixel."""

import os
import subprocess
import tempfile

import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
SILVER = (192, 192, 192)
GREY = (128, 128, 128)
NAVY = (0, 0, 128)

# The grid's client area starts inside its 2-pixel sunken edge. Column c >= 1 starts at 76 * c
# and row r >= 1 at 17 * r, in client pixels; the cell's content is 75 x 16.
EDGE = 2


def cell_point(col, row, first_col=1, first_row=1, dx=30, dy=8):
    """A client pixel inside the content of a cell in view."""
    x = 76 + (col - first_col) * 76 if col >= 1 else 0
    y = 17 + (row - first_row) * 17 if row >= 1 else 0
    return x + dx, y + dy


def reference_program():
    path = os.environ.get("TABLI_GRID_REFERENCE")
    if not path or not os.access(path, os.X_OK):
        raise desktop.DesktopError("TABLI_GRID_REFERENCE must name the grid_reference program")
    return path


def reference_picture(current, texts):
    """The grid drawn offscreen with the current cell and the texts {(col, row): text}."""
    args = [reference_program(), "picture", "", str(current[0]), str(current[1])]
    for (col, row), text in texts.items():
        args += [str(col), str(row), text]
    with tempfile.TemporaryDirectory() as directory:
        args[2] = os.path.join(directory, "grid.png")
        subprocess.run(args, check=True, timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(args[2], "rb") as f:
            return desktop.Image.from_png(f.read())


def text_width(text):
    out = subprocess.run([reference_program(), "width", text], check=True, timeout=60,
                         capture_output=True).stdout
    return int(out.split()[0])


class GridTest(desktop.DesktopTestCase):

    def open(self, keyboard=None, *options, env=None):
        if keyboard:
            # A layout with the letters typed, so that xdotool presses their own keys rather
            # than remapping a spare one, which the program may not have heard of in time.
            self.desktop.tool("setxkbmap", "-option", "", keyboard, *options)
        program = self.start_program(env=env)
        window = program.wait_titled(CAPTION)
        self.program = program
        self.window = window
        self.origin = desktop.wait_until(self.find_grid, message=lambda: "the grid's sunken edge in the window\n%s"
                                         % program.describe())
        return window

    def find_grid(self):
        """The screen position of the grid's client area, found by its sunken edge: a grey and a
        black line above the header row's white top edge."""
        g = self.window.geometry()
        shot = self.desktop.screenshot()
        x = g.x + 300
        for y in range(g.y, g.y + g.height - 3):
            if (shot.pixel(x, y) == GREY and shot.pixel(x, y + 1) == BLACK and shot.pixel(x, y + 2) == WHITE
                    and shot.pixel(g.x, y) == GREY and shot.pixel(g.x + 1, y + 1) == BLACK):
                return (g.x + EDGE, y + EDGE)
        return None

    def pixel(self, shot, x, y):
        return shot.pixel(self.origin[0] + x, self.origin[1] + y)

    def wait_highlight(self, col, row, first_col=1, first_row=1, what=""):
        """Waits until exactly the given cell shows the highlight among the cells of its row and
        column that are in view."""
        def shown():
            shot = self.desktop.screenshot()
            x, y = cell_point(col, row, first_col, first_row)
            if self.pixel(shot, x, y) != NAVY:
                return None
            for other in range(first_col, first_col + 9):
                ox, _ = cell_point(other, row, first_col, first_row)
                if other != col and self.pixel(shot, ox, y) == NAVY:
                    return None
            for other in range(first_row, first_row + 27):
                _, oy = cell_point(col, other, first_col, first_row)
                if other != row and self.pixel(shot, x, oy) == NAVY:
                    return None
            return shot
        return desktop.wait_until(shown, message=lambda: "%s: the highlight on cell (%d, %d)\n%s"
                                  % (what, col, row, self.program.describe()))

    def test_looks_as_at_start(self):
        self.open()
        shot = self.wait_highlight(1, 1, what="start")
        rows = [
            ("header row face", (300, 8), SILVER),
            ("header row, raised edge at the top", (300, 0), WHITE),
            ("header row, shadow at the bottom", (300, 15), GREY),
            ("header row's black line", (300, 16), BLACK),
            ("header column's black line", (75, 100), BLACK),
            ("column line in the header row", (151, 8), BLACK),
            ("silver column line between data cells", (151, 40), SILVER),
            ("silver row line between data cells", (200, 50), SILVER),
            ("blank data cell", (200, 100), WHITE),
            ("current cell", (100, 25), NAVY),
            # The focus rectangle's dot at the current cell's corner: navy inverted.
            ("focus rectangle", (76, 17), (255, 255, 127)),
        ]
        for what, (x, y), colour in rows:
            self.assertEqual(self.pixel(shot, x, y), colour, "%s at client %d,%d" % (what, x, y))

    def test_keys_move_the_highlight(self):
        window = self.open()
        self.wait_highlight(1, 1, what="start")
        rows = [
            ("Down, Down, Right", ["Down", "Down", "Right"], (2, 3), (1, 1)),
            ("Tab and Escape change nothing", ["Tab", "Escape", "shift+Tab"], (2, 3), (1, 1)),
            ("Home", ["Home"], (1, 3), (1, 1)),
            ("Ctrl+End", ["ctrl+End"], (31, 298), (23, 272)),
            ("Ctrl+Home", ["ctrl+Home"], (1, 1), (1, 1)),
            ("PgDn", ["Next"], (1, 27), (1, 27)),
        ]
        for what, keys, (col, row), (first_col, first_row) in rows:
            with self.subTest(what):
                window.key(*keys)
                self.wait_highlight(col, row, first_col, first_row, what)

    def test_far_corner_leaves_room_past_the_cells(self):
        window = self.open()
        self.wait_highlight(1, 1, what="start")
        window.key("ctrl+End")
        shot = self.wait_highlight(31, 298, 23, 272, "Ctrl+End")
        # Columns 23 to 31 end at 760 and rows 272 to 298 at 476: the window colour lies past them.
        self.assertEqual(self.pixel(shot, 764, 100), WHITE, "right of the last column")
        self.assertEqual(self.pixel(shot, 764, 8), WHITE, "right of the last column, in the header row")
        self.assertEqual(self.pixel(shot, 300, 480), WHITE, "below the last row")
        self.assertEqual(self.pixel(shot, 759, 100), SILVER, "the last column's own line")

    def test_clicks_move_the_highlight(self):
        window = self.open()
        self.wait_highlight(1, 1, what="start")
        g = window.geometry()
        to_window = lambda x, y: (self.origin[0] - g.x + x, self.origin[1] - g.y + y)
        window.click(*to_window(*cell_point(3, 5)))
        self.wait_highlight(3, 5, what="click on (3, 5)")
        # Right clicks and clicks on header cells leave the current cell.
        window.click(*to_window(*cell_point(5, 2)), button=3)
        window.click(*to_window(300, 8))
        window.click(*to_window(30, 100))
        self.wait_highlight(3, 5, what="right click and header clicks")
        # Column 10 shows in part; a click makes it current and fully visible.
        window.click(*to_window(76 * 10 + 3, 17 + 8))
        self.wait_highlight(10, 1, 2, 1, "click on the partly shown column 10")


    def cell_picture(self, shot, col, row, from_reference=False):
        """The content of a cell in the first view, from a screenshot or a reference picture."""
        x, y = cell_point(col, row, dx=0, dy=0)
        if from_reference:
            return shot.crop(desktop.Rect(EDGE + x, EDGE + y, 75, 16))
        return shot.crop(desktop.Rect(self.origin[0] + x, self.origin[1] + y, 75, 16))

    def wait_cell_like_reference(self, col, row, reference, what):
        expected = self.cell_picture(reference, col, row, from_reference=True)
        last = [None]

        def same():
            picture = self.cell_picture(self.desktop.screenshot(), col, row)
            last[0] = picture
            return picture.rgb == expected.rgb

        def describe():
            picture = last[0]
            wrong = [(x, y) for y in range(16) for x in range(75)
                     if picture.pixel(x, y) != expected.pixel(x, y)]
            x, y = wrong[0]
            return ("%s: cell (%d, %d) as drawn offscreen; %d pixels differ, first at %d,%d: %s instead of %s"
                    % (what, col, row, len(wrong), x, y, picture.pixel(x, y), expected.pixel(x, y)))
        desktop.wait_until(same, message=describe)

    def test_typing_stores_the_text_in_the_cell(self):
        window = self.open(keyboard="ch")
        self.wait_highlight(1, 1, what="start")
        text = "Grüezi mitenand"
        # The first character opens the editor over the current cell; Enter closes it, and
        # Down leaves the cell, which then shows its text in ordinary colours.
        window.type(text)
        window.key("Return", "Down")
        self.wait_highlight(1, 2, what="after typing")
        self.wait_cell_like_reference(1, 1, reference_picture((1, 2), {(1, 1): text}), "typed text")

        # Typing on a cell with text replaces it; Backspace in the editor takes a character.
        window.key("Up")
        window.type("Sali")
        window.key("BackSpace", "Escape", "Down")
        self.wait_highlight(1, 2, what="after the second typing")
        self.wait_cell_like_reference(1, 1, reference_picture((1, 2), {(1, 1): "Sal"}), "replaced text")

    def test_dead_keys_and_compose_make_accented_letters(self):
        # The Swiss German layout has a dead circumflex (the key left of Backspace); with a
        # Compose key on the right Alt key, Compose a e makes the ligature.
        window = self.open("ch", "-option", "compose:ralt")
        self.wait_highlight(1, 1, what="start")
        rows = [
            ("dead circumflex, then e", ["dead_circumflex", "e"], "\u00ea"),
            ("dead circumflex, then Shift+a", ["dead_circumflex", "shift+a"], "\u00c2"),
            ("dead diaeresis, then u", ["dead_diaeresis", "u"], "\u00fc"),
            ("Compose, a, e", ["Multi_key", "a", "e"], "\u00e6"),
            ("Compose, o, slash", ["Multi_key", "o", "slash"], "\u00f8"),
            ("t opens the editor, then dead circumflex, e in it", ["t", "dead_circumflex", "e"], "t\u00ea"),
        ]
        texts = {}
        for row, (what, keys, letter) in enumerate(rows, start=1):
            with self.subTest(what):
                # The first letter opens the editor; Enter stores the text and Down moves on.
                window.key(*keys)
                window.key("Return", "Down")
                self.wait_highlight(1, row + 1, what=what)
                texts[(1, row)] = letter
                self.wait_cell_like_reference(1, row, reference_picture((1, row + 1), texts), what)

    def click_cell(self, col, row):
        g = self.window.geometry()
        x, y = cell_point(col, row)
        self.window.click(self.origin[0] - g.x + x, self.origin[1] - g.y + y)

    def clipboard_text(self):
        reader = self.desktop.run([os.environ["TABLI_CLIPBOARD_EXE"], "text"])
        self.assertEqual(reader.wait_exit(), 0, reader.describe())
        return reader.output()

    def compose_outcomes(self, rows):
        """Types each row's steps from a cell of its own, in the grid, and returns, row by row, the
        menu open afterwards (by its left edge in the window, None for none) and the text the
        current cell's editor holds, read through the clipboard."""
        outcomes = []
        for row, (what, steps) in enumerate(rows, start=1):
            for step in steps:
                if isinstance(step, tuple):
                    self.click_cell(*step)
                else:
                    self.desktop.key(step)
            menu = None
            if any("alt+" in step for step in steps if not isinstance(step, tuple)):
                # The program owns the clipboard since the last row: its answer to the request
                # for the text comes after the keys before it. A menu the keys opened shows
                # within moments then; none may open at all.
                self.clipboard_text()
                try:
                    popup = desktop.wait_until(lambda: self.program.popups(), timeout=1.5)
                    menu = popup[0].geometry().x - self.window.geometry().x
                except desktop.DesktopError:
                    pass
            # Escape closes a menu and leaves the grid and the editor as they are. F2 opens the
            # editor on the cell, or keeps it open; a marker of the row's own makes each copy
            # tell apart from the last one.
            marker = "q%d" % row
            self.desktop.key("Escape", "Escape", "F2")
            self.desktop.type(marker)
            self.desktop.key("ctrl+a", "ctrl+c")
            seen = []

            def copied():
                seen.append(self.clipboard_text())
                return seen[-1].endswith(marker)
            desktop.wait_until(copied, message=lambda: "%s: the copied text ending in %r, seen %r\n%s"
                               % (what, marker, seen[-3:], self.program.describe()))
            # The text stays in the cell, and the next row starts in the first column below.
            self.desktop.key("Return")
            self.desktop.key(*["Left" for step in steps if isinstance(step, tuple)], "Down")
            outcomes.append((menu, seen[-1][:-len(marker)]))
        return outcomes

    def test_dead_keys_and_compose_beside_the_menu_keys(self):
        # Qt's compose input context has each key press before Qt tries it as a shortcut: a key
        # that goes on a dead key or a Compose sequence makes its letter, also with Alt held,
        # and only a key that the sequence does not take opens a menu. Each row gives the menu
        # open afterwards (its left edge in the window, None for none) and the cell's text.
        if not os.environ.get("TABLI_CLIPBOARD_EXE"):
            self.skipTest("TABLI_CLIPBOARD_EXE names no clipboard helper")
        rows = [
            ("dead circumflex, e", ["dead_circumflex", "e"], (None, "\u00ea")),
            ("dead circumflex, Alt+a (the View menu's key, a letter the circumflex takes)",
             ["dead_circumflex", "alt+a"], (None, "\u00e2")),
            ("dead circumflex, Alt+d (the File menu's key, a letter the circumflex does not take)",
             ["dead_circumflex", "alt+d"], (0, "")),
            ("in the editor: t, dead circumflex, Alt+a", ["t", "dead_circumflex", "alt+a"], (None, "t\u00e2")),
            ("Compose, Alt+a, e", ["Multi_key", "alt+a", "e"], (None, "\u00e6")),
            ("Compose, a, Alt+e", ["Multi_key", "a", "alt+e"], (None, "\u00e6")),
            ("dead circumflex, a click on another cell, e", ["dead_circumflex", (2, 7), "e"], (None, "\u00ea")),
            ("in the editor: t, dead circumflex, a click on another cell, e",
             ["t", "dead_circumflex", (2, 8), "e"], (None, "\u00ea")),
            ("dead circumflex, Return", ["dead_circumflex", "Return"], (None, "")),
            ("dead circumflex, Escape, e", ["dead_circumflex", "Escape", "e"], (None, "e")),
            ("dead circumflex, space", ["dead_circumflex", "space"], (None, "^")),
            ("in the editor: t, dead circumflex, e", ["t", "dead_circumflex", "e"], (None, "t\u00ea")),
            ("dead circumflex, F10 and Escape (the menu bar and back), e",
             ["dead_circumflex", "F10", "Escape", "e"], (None, "e")),
        ]
        self.open("ch", "-option", "compose:ralt")
        self.wait_highlight(1, 1, what="start")
        outcomes = self.compose_outcomes([(what, steps) for what, steps, _ in rows])
        for (what, _, expected), outcome in zip(rows, outcomes):
            print("%-90s %-16r expected %r" % (what, outcome, expected))
        for (what, _, expected), outcome in zip(rows, outcomes):
            with self.subTest(what):
                self.assertEqual(outcome, expected, "(menu open at, text in the cell)")

    def test_double_click_selects_a_word(self):
        window = self.open(keyboard="ch")
        self.wait_highlight(1, 1, what="start")
        window.type("Guete Tag Wält")
        window.key("Return")
        g = window.geometry()
        before, through = text_width("Guete "), text_width("Guete Tag")
        x, y = cell_point(1, 1, dx=2 + (before + through) // 2, dy=8)
        window.click(self.origin[0] - g.x + x, self.origin[1] - g.y + y, repeat=2)

        def word_selected():
            shot = self.desktop.screenshot()
            cell_x, cell_y = cell_point(1, 1, dx=0, dy=0)
            row = [self.pixel(shot, cell_x + dx, cell_y + 9) for dx in range(75)]
            inside = any(p == NAVY for p in row[2 + before + 1:2 + through - 1])
            outside = any(p == NAVY for p in row[:2 + before - 1] + row[2 + through + 2:])
            return inside and not outside
        desktop.wait_until(word_selected, message=lambda: "the word Tag selected in the editor\n%s"
                           % self.program.describe())

    def test_editor_shows_all_its_text_after_the_view_moves(self):
        """Moving the view shifts the pixels on screen, the editor's too, and the editor goes
        along with its cell: at its new place it shows all of its text, as before the move.
        Only the caret, which blinks, may differ: one column of pixels."""
        window = self.open()
        self.wait_highlight(1, 1, what="start")
        window.key("Right", "Right", "Down", "Down", "Down", "Down")
        self.wait_highlight(3, 5, what="(3, 5) current")
        window.key("F2")
        window.type("mnopqr")
        window.key("Left", "Left")

        def content(shot, first_row):
            x, y = cell_point(3, 5, first_row=first_row, dx=0, dy=0)
            return shot.crop(desktop.Rect(self.origin[0] + x, self.origin[1] + y, 75, 16))

        def inked_columns(picture):
            return {x for y in range(16) for x in range(75) if picture.pixel(x, y) == BLACK}

        # "mnopqr" inks well over a dozen columns; the caret alone inks one.
        before = desktop.wait_until(
            lambda: (lambda c: c if len(inked_columns(c)) > 12 else None)(content(self.desktop.screenshot(), 1)),
            message=lambda: "the typed text in the editor on (3, 5)\n%s" % self.program.describe())

        g = window.geometry()
        down_arrow = (self.origin[0] - g.x + 768 + 8, self.origin[1] - g.y + 485 - 8)
        steps = [
            ("Ctrl+Down", lambda: window.key("ctrl+Down"), 2),
            ("the scroll bar's down arrow", lambda: window.click(*down_arrow), 3),
            ("Ctrl+Up", lambda: window.key("ctrl+Up"), 2),
        ]
        for what, act, first_row in steps:
            with self.subTest(what):
                act()
                last = [None]

                def same_text():
                    picture = content(self.desktop.screenshot(), first_row)
                    last[0] = picture
                    columns = {x for y in range(16) for x in range(75)
                               if picture.pixel(x, y) != before.pixel(x, y)}
                    return len(columns) <= 1

                desktop.wait_until(same_text, message=lambda: "%s: the editor on (3, 5) with all of its text, "
                                   "%d inked columns instead of %d\n%s"
                                   % (what, len(inked_columns(last[0])), len(inked_columns(before)),
                                      self.program.describe()))

    def test_presses_off_the_cells_leave_the_editor(self):
        """A click on the grid's sunken border or on the square between its scroll bars is no
        click on a cell: the editor keeps its caret, so what is typed next goes in there."""
        window = self.open()
        self.wait_highlight(1, 1, what="start")
        g = window.geometry()
        to_window = lambda x, y: (self.origin[0] - g.x + x, self.origin[1] - g.y + y)
        window.type("abc")
        window.key("Left")
        # The border's outer pixel left of the header column, then the square right of the
        # horizontal bar and below the vertical one.
        window.click(*to_window(-2, 200))
        window.type("X")
        window.click(*to_window(768 + 8, 485 + 8))
        window.type("Y")
        window.key("Left", "Left", "Left")
        window.click(*to_window(300, -1))
        window.type("Z")
        window.key("Return", "Down")
        self.wait_highlight(1, 2, what="after typing")
        self.wait_cell_like_reference(1, 1, reference_picture((1, 2), {(1, 1): "aZbXYc"}), "text typed at the caret")

    def grid_picture(self, shot):
        return shot.crop(desktop.Rect(self.origin[0], self.origin[1], 768, 485))

    def test_menus_leave_the_grid_alone(self):
        """A menu opened with the mouse and left with Esc, Esc changes no pixel of the grid:
        after the first Esc the bar keeps its title highlighted, and the current cell its focus
        rectangle; the editor keeps its text, caret and selection. Only the editor's caret, which
        blinks, may differ: one column of pixels."""
        window = self.open()
        self.wait_highlight(1, 1, what="start")
        g = window.geometry()
        datei = (22, 9)  # the first title on the bar, in client pixels
        rows = [
            ("cells", ["Right", "Down", "shift+Down", "shift+Right"], None),
            ("editor", ["Escape", "Down", "F2"], "Guete"),
        ]
        for what, keys, typed in rows:
            with self.subTest(what):
                window.key(*keys)
                if typed:
                    window.type(typed)
                    window.key("Left", "shift+Left")
                if not typed:
                    desktop.wait_until(lambda: self.pixel(self.desktop.screenshot(), *cell_point(3, 3)) == NAVY, message="%s: the selection to (3, 3)" % what)
                before = [None]

                def steady():
                    picture = self.grid_picture(self.desktop.screenshot())
                    same = before[0] is not None and picture.rgb == before[0].rgb
                    before[0] = picture
                    return same or (typed and before[0] is not None and self.one_column_apart(picture, before[0]))
                desktop.wait_until(steady, message="%s: the grid steady" % what)
                window.click(*datei)
                desktop.wait_until(self.program.popups, message="%s: the Datei menu open" % what)
                for step in ("first Esc", "second Esc"):
                    self.desktop.key("Escape")
                    if step == "first Esc":
                        desktop.wait_until(lambda: not self.program.popups(), message="%s: the menu closed" % what)
                    last = [None]

                    def unchanged():
                        picture = self.grid_picture(self.desktop.screenshot())
                        last[0] = picture
                        if typed:
                            return self.one_column_apart(picture, before[0])
                        return picture.rgb == before[0].rgb
                    desktop.wait_until(unchanged, message=lambda: "%s, %s: the grid as before the menu, %d pixels differ"
                                       % (what, step, sum(1 for y in range(485) for x in range(768)
                                                          if last[0].pixel(x, y) != before[0].pixel(x, y))))

    @staticmethod
    def one_column_apart(a, b):
        columns = {x for y in range(a.height) for x in range(a.width) if a.pixel(x, y) != b.pixel(x, y)}
        return len(columns) <= 1


if __name__ == "__main__":
    desktop.main()
