"""The grid's in-place editor in the real main window on a desktop: the habits of a text box
that a user of the platform expects. Undo after deleting, drags that go on past the box's edge
and by words after a double click, the word a double click on a closed cell selects, the
primary selection and the middle click, the view after deleting at the end, and the keyboard's
ways to the context menu.

What the editor holds is read through the clipboard (Ctrl+C, then the clipboard helper named
by TABLI_CLIPBOARD_EXE), the rest from screenshots; cells are compared with the grid drawn
offscreen by grid_reference (TABLI_GRID_REFERENCE)."""

import os
import time

import desktop
import test_grid

NAVY = test_grid.NAVY
BLACK = test_grid.BLACK
cell_point = test_grid.cell_point
reference_picture = test_grid.reference_picture
text_width = test_grid.text_width

ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyz"
# The box over cell (1, 1), in client pixels: the cell's content, 75 x 16.
BOX = (76, 17, 75, 16)
INSET = 2


class EditorTest(desktop.DesktopTestCase):

    # The grid's own ways of opening the program and reading the grid.
    open = test_grid.GridTest.open
    find_grid = test_grid.GridTest.find_grid
    pixel = test_grid.GridTest.pixel
    wait_highlight = test_grid.GridTest.wait_highlight
    cell_picture = test_grid.GridTest.cell_picture
    wait_cell_like_reference = test_grid.GridTest.wait_cell_like_reference
    clipboard_text = test_grid.GridTest.clipboard_text

    def setUp(self):
        super().setUp()
        self.helper = os.environ.get("TABLI_CLIPBOARD_EXE")
        if not self.helper:
            self.skipTest("TABLI_CLIPBOARD_EXE names no clipboard helper")

    def start(self):
        window = self.open()
        self.wait_highlight(1, 1, what="start")
        return window

    def screen_point(self, x, y):
        """A client pixel of the grid on the screen."""
        return self.origin[0] + x, self.origin[1] + y

    def in_box(self, x, y=8):
        """A pixel of the box over cell (1, 1) on the screen."""
        return self.screen_point(BOX[0] + x, BOX[1] + y)

    def wait_closed(self):
        """Waits until the grid draws cell (1, 1) again, in the highlight: its top margin, above
        any text, is navy."""
        desktop.wait_until(lambda: self.pixel(self.desktop.screenshot(), BOX[0] + 40, BOX[1] + 1) == NAVY,
                           message=lambda: "cell (1, 1) closed and highlighted\n%s" % self.program.describe())

    def xdotool(self, *args):
        self.desktop.tool("xdotool", *args)

    def box_picture(self, shot=None):
        shot = shot or self.desktop.screenshot()
        return shot.crop(desktop.Rect(*self.screen_point(BOX[0], BOX[1]), BOX[2], BOX[3]))

    def copied(self, what, condition):
        """Copies the editor's selection with Ctrl+C until the copy meets the condition; each
        copy is marked by the helper's reading of it, so the last one read is the last made."""
        seen = []

        def read():
            self.desktop.key("ctrl+c")
            seen.append(self.clipboard_text())
            return seen[-1] if condition(seen[-1]) else None
        return desktop.wait_until(read, message=lambda: "%s: the copied selection, last %r\n%s"
                                  % (what, seen[-1:], self.program.describe()))

    def cell_text(self, what, expected):
        """The editor's whole text, selected and copied, is what is expected."""
        self.desktop.key("ctrl+a")
        self.copied(what, lambda text: text == expected)

    def primary_selection(self):
        reader = self.desktop.run([self.helper, "selection"])
        self.assertEqual(reader.wait_exit(), 0, reader.describe())
        return reader.output()

    def test_a_run_of_deletions_is_one_step_of_undo(self):
        window = self.start()
        rows = [
            ("typing, then Backspace three times", ["ctrl+End"], "abc", ["BackSpace"] * 3, "Hallo XY fooabc"),
            ("Delete twice at the start", ["Home"], "", ["Delete", "Delete"], "Hallo XY foo"),
        ]
        texts = {}
        for row, (what, before, typed, deletions, after) in enumerate(rows, start=1):
            with self.subTest(what):
                window.type("Hallo XY foo")
                window.key(*before)
                if typed:
                    window.type(typed)
                window.key(*deletions, "ctrl+z")
                # Every change is in the cell at once: closed and left, it shows the text.
                window.key("Return", "Down")
                self.wait_highlight(1, row + 1, what=what)
                texts[(1, row)] = after
                self.wait_cell_like_reference(1, row, reference_picture((1, row + 1), texts), what)

    def test_a_drag_held_past_the_edge_goes_on_selecting(self):
        window = self.start()
        rows = [
            # keys after the text, the press in the box, the pointer held at, the selection then
            ("right", ["Home"], INSET + text_width("01") + 1, BOX[2] + 40, ALPHABET[2:]),
            ("left", ["End"], BOX[2] - INSET, -40, ALPHABET),
        ]
        for what, keys, press_x, held_x, selected in rows:
            with self.subTest(what):
                window.type(ALPHABET)
                window.key(*keys)
                self.desktop.move_pointer(*self.in_box(press_x))
                self.xdotool("mousedown", "1")
                self.desktop.move_pointer(*self.in_box(held_x))
                # Once the program has taken the move (it answers a copy after it), the text
                # moves by itself: more than the caret's one column changes...
                self.copied(what + ", the pointer outside", lambda text: True)
                moved = self.box_picture()

                def scrolled():
                    picture = self.box_picture()
                    return len({x for y in range(BOX[3]) for x in range(BOX[2])
                                if picture.pixel(x, y) != moved.pixel(x, y)}) > 1
                desktop.wait_until(scrolled, message="%s: the text scrolling by itself" % what)
                # ...until all of it on that side is selected.
                self.copied(what, lambda text: text == selected)
                # Back inside, the selection follows the pointer and stays.
                self.desktop.move_pointer(*self.in_box(BOX[2] // 2))
                inside = self.copied(what + ", back inside", lambda text: text != selected)
                # Five steps of the timer: nothing may change meanwhile.
                time.sleep(0.5)
                self.copied(what + ", still inside", lambda text: text == inside)
                self.xdotool("mouseup", "1")
                self.assertEqual(self.primary_selection(), inside, what)
                # The next row types over the text in the same cell.
                window.key("Return")

    def test_a_double_click_on_a_closed_cell_selects_the_word_drawn_there(self):
        window = self.start()
        text = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk"
        window.type(text)
        window.key("Return")
        self.wait_closed()
        before, through = text_width("aaaa "), text_width("aaaa bbbb")
        self.desktop.move_pointer(*self.in_box(INSET + (before + through) // 2))
        self.xdotool("click", "--repeat", "2", "--delay", "80", "1")
        # The word stays where it was drawn, selected.
        def word_selected():
            row = self.box_picture().row(9)
            inside = any(p == NAVY for p in row[INSET + before + 1:INSET + through - 1])
            outside = any(p == NAVY for p in row[:INSET + before - 1] + row[INSET + through + 2:])
            return inside and not outside
        desktop.wait_until(word_selected, message=lambda: "bbbb selected where it was drawn\n%s"
                           % self.program.describe())
        self.copied("the double-clicked word", lambda copied: copied == "bbbb")

    def test_a_drag_after_a_double_click_goes_by_words_and_becomes_the_primary_selection(self):
        window = self.start()
        window.type("ab cd ef gh")
        window.key("Return")
        self.wait_closed()
        self.desktop.move_pointer(*self.in_box(INSET + text_width("ab c") + 1))
        # The second press of the double click stays down and drags onto the "e" of "ef".
        self.xdotool("click", "1", "mousedown", "1")
        self.desktop.move_pointer(*self.in_box(INSET + text_width("ab cd ") + 1))
        self.copied("dragged by words", lambda copied: copied == "cd ef")
        self.xdotool("mouseup", "1")
        self.assertEqual(self.primary_selection(), "cd ef")
        # Selected with the keyboard, too.
        window.key("End", "shift+Left", "shift+Left")
        desktop.wait_until(lambda: self.primary_selection() == "gh", message="Shift+Left twice: the primary selection")

    def test_a_middle_click_pastes_the_primary_selection_at_the_pointer(self):
        window = self.start()
        window.type("Grueezi")
        owner = self.desktop.run([self.helper, "select", "x\u20ac\u0416y"])
        self.addCleanup(owner.kill)
        desktop.wait_until(lambda: "ready" in owner.output(), message=lambda: "the selection's owner\n" + owner.describe())
        # A middle click on the grid, not on the editor, pastes nothing: it stores and hides the
        # editor, and its release brings it back.
        window.click(*self.to_window(*cell_point(3, 4)), button=2)
        # On the editor, between "Gru" and "eezi", with the code page's rules of any paste.
        self.desktop.click(*self.in_box(INSET + text_width("Gru")), button=2)
        self.cell_text("the middle click", "Grux\u20ac?yeezi")
        window.key("Return", "Down")
        self.wait_highlight(1, 2, what="closed")
        self.wait_cell_like_reference(1, 1, reference_picture((1, 2), {(1, 1): "Grux\u20ac?yeezi"}), "pasted")

    def to_window(self, x, y):
        g = self.window.geometry()
        return self.origin[0] - g.x + x, self.origin[1] - g.y + y

    def test_deleting_at_the_end_leaves_no_room_empty_while_text_is_hidden(self):
        window = self.start()
        window.type(ALPHABET)
        window.key("End", *["BackSpace"] * 8)
        self.cell_text("after deleting", ALPHABET[:-8])
        window.key("End")
        # The text reaches the caret at the right edge: ink in most columns of the right half.
        def filled():
            picture = self.box_picture()
            inked = [x for x in range(BOX[2] // 2, BOX[2] - INSET)
                     if any(picture.pixel(x, y) == BLACK for y in range(BOX[3]))]
            return len(inked) >= (BOX[2] // 2 - INSET) * 2 // 3
        desktop.wait_until(filled, message=lambda: "the right half of the box filled with text\n%s"
                           % self.program.describe())

    def test_the_keyboard_opens_the_context_menu_at_the_caret(self):
        window = self.start()
        window.type("Grueezi")
        window.key("Left", "Left", "Left")
        caret_x, _ = self.in_box(INSET + text_width("Grue"))
        _, box_top = self.in_box(0, 0)
        for what, key in [("the Menu key", "Menu"), ("Shift+F10", "shift+F10")]:
            with self.subTest(what):
                window.key(key)
                popup = desktop.wait_until(self.program.popups, message="%s: a menu open\n%s"
                                           % (what, self.program.describe()))
                g = popup[0].geometry()
                self.assertEqual(len(popup), 1, what)
                self.assertEqual(g.x, caret_x, what)
                self.assertTrue(box_top + INSET <= g.y <= box_top + BOX[3], "%s: the menu's top at %d" % (what, g.y))
                self.desktop.key("Escape")
                desktop.wait_until(lambda: not self.program.popups(), message="%s: the menu closed" % what)
        # The text is as it was, the caret too.
        window.type("!")
        self.cell_text("after the menus", "Grue!ezi")


if __name__ == "__main__":
    desktop.main()
