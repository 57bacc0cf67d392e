"""Resizing the grid's columns and rows by dragging the lines in its headers, in the real main
window: the dotted line during the drag and the new line after it, read from screenshots, and
the mouse cursor over the grab zones and during a drag, read from the X server.

Grid coordinates here are the grid's client pixels: inside its 2-pixel sunken edge, where the
header row runs from y 0 to 16 and the header column from x 0 to 75. Column c's line lies at
x 76 * c + 75 and row r's at y 17 * r + 16 until something is resized.

The cursor is read with the X server's XFixes extension (libXfixes, which icewm brings along),
since screenshots do not show it.
"""

import ctypes
import os
import subprocess

import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
SILVER = (192, 192, 192)
NAVY = (0, 0, 128)
PICTURE_TOP_PROBE = 640  # a client x right of every pictured tool-bar button
STRIP_HEIGHT = 28
GRID_EDGE = 2


def xor_silver(colour):
    return tuple(c ^ 192 for c in colour)


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class CursorReader:
    """The cursor the X server shows, as hot spot and rows of '#' (black), '.' (white),
    ' ' (clear) and '?' (any other colour)."""

    def __init__(self, display):
        try:
            self.x11 = ctypes.CDLL("libX11.so.6")
            self.xfixes = ctypes.CDLL("libXfixes.so.3")
        except OSError as e:
            raise desktop.DesktopError("reading the cursor needs libX11 and libXfixes "
                                       "(apt-get install -y libx11-6 libxfixes3): %s" % e)
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        self.xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise desktop.DesktopError("cannot open the display %s" % display)

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None

    def read(self):
        image = self.xfixes.XFixesGetCursorImage(self.display)
        if not image:
            raise desktop.DesktopError("the X server gave no cursor image")
        try:
            c = image.contents
            names = {0xff000000: "#", 0xffffffff: ".", 0: " "}
            rows = tuple("".join(names.get(c.pixels[y * c.width + x] & 0xffffffff, "?")
                                 for x in range(c.width)) for y in range(c.height))
            return (c.xhot, c.yhot), rows
        finally:
            self.x11.XFree(ctypes.cast(image, ctypes.c_void_p))


def picture_cursor(path, hot_spot):
    """A cursor as the program's picture draws it, in CursorReader's terms."""
    colours = desktop.Image.from_png(subprocess.run(
        ["convert", path, "-alpha", "off", "png24:-"], check=True, capture_output=True).stdout)
    alpha = desktop.Image.from_png(subprocess.run(
        ["convert", path, "-alpha", "extract", "png24:-"], check=True, capture_output=True).stdout)
    rows = []
    for y in range(colours.height):
        row = ""
        for x in range(colours.width):
            if alpha.pixel(x, y)[0] == 0:
                row += " "
            else:
                row += {BLACK: "#", WHITE: "."}.get(colours.pixel(x, y), "?")
        rows.append(row)
    return hot_spot, tuple(rows)


class SizingTest(desktop.DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.program = self.start_program()
        self.window = self.program.wait_titled(CAPTION)
        self.origin = desktop.wait_until(self.grid_origin, message="the grid below the picture strip")

    def grid_origin(self):
        """The screen point of the grid's client pixel 0,0, once the header cell of column 1
        shows there: its raised edge white and its line at x 151 black."""
        client = self.window.geometry()
        shot = self.desktop.screenshot()
        column = [shot.pixel(client.x + PICTURE_TOP_PROBE, client.y + y) for y in range(client.height)]
        if WHITE not in column:
            return None
        gx = client.x + GRID_EDGE
        gy = client.y + column.index(WHITE) + STRIP_HEIGHT + GRID_EDGE
        if shot.pixel(gx + 76, gy + 2) == WHITE and shot.pixel(gx + 151, gy + 8) == BLACK:
            return gx, gy
        return None

    def client_width(self):
        """The grid fills the window's width; its client area lies inside the sunken edge and
        left of the vertical scroll bar. The window manager's frame decides the window's
        width, so this is 768 only where the frame is as narrow as the stored layout's."""
        return self.window.geometry().width - 2 * GRID_EDGE - 16

    def screen(self, x, y):
        return self.origin[0] + x, self.origin[1] + y

    def pointer_to(self, x, y):
        self.desktop.move_pointer(*self.screen(x, y))

    def button(self, action):
        self.desktop.tool("xdotool", action, "1")

    def wait_picture(self, condition, what):
        """The first screenshot for which condition(pixel) holds; pixel reads grid coordinates."""
        def check():
            shot = self.desktop.screenshot()
            pixel = lambda x, y: shot.pixel(*self.screen(x, y))
            return shot if condition(pixel) else None
        return desktop.wait_until(check, message=what)

    def test_dragging_column_1_from_151_to_100_makes_it_24_wide(self):
        before = self.desktop.screenshot()
        under = lambda y: before.pixel(*self.screen(120, y))
        self.pointer_to(151, 8)
        self.button("mousedown")
        self.pointer_to(135, 60)
        self.pointer_to(120, 100)

        # The dotted line at x 120: every other pixel down the grid flipped by silver, from the
        # top of the header row to the bottom of the client area.
        def dotted(pixel):
            return all(pixel(120, y) == (xor_silver(under(y)) if y % 2 == 0 else under(y))
                       for y in range(0, 485))
        shot = self.wait_picture(dotted, "the dotted sizing line at x 120")
        shots = os.environ.get("TABLI_DESKTOP_SHOTS")
        if shots:
            os.makedirs(shots, exist_ok=True)
            self.desktop.screenshot_file(os.path.join(shots, "sizing-mid-drag.png"))
        self.assertEqual(shot.pixel(*self.screen(151, 8)), BLACK, "column 1's old line stays until the release")

        self.pointer_to(100, 8)
        self.button("mouseup")
        # Column 1's line now lies at 100, column 2's 51 pixels further left at 176.
        after = self.wait_picture(lambda pixel: pixel(100, 8) == BLACK and pixel(176, 8) == BLACK,
                                  "column 1's new line at x 100 and column 2's at 176")
        pixel = lambda x, y: after.pixel(*self.screen(x, y))
        self.assertEqual(pixel(100, 40), SILVER, "column 1's line among the data cells")
        self.assertNotEqual(pixel(151, 8), BLACK, "no line at 151 any more")
        self.assertNotEqual(pixel(227, 8), BLACK, "no line at 227 any more")
        self.assertEqual(pixel(120, 40), WHITE, "the dotted line is gone")
        self.assertEqual([pixel(x, 40) for x in range(101, 176)], [WHITE] * 75, "column 2 keeps its width")

    def test_dragging_row_1_down_and_clicking_the_cut_column(self):
        self.pointer_to(8, 33)
        self.button("mousedown")
        self.pointer_to(8, 50)
        self.pointer_to(8, 60)
        self.button("mouseup")
        self.wait_picture(lambda pixel: pixel(8, 60) == BLACK and pixel(8, 77) == BLACK
                          and pixel(200, 60) == SILVER,
                          "row 1's new line at y 60 and row 2's at 77")

        # Column 10, from x 760 on, is cut by the client edge; a click on the last pixels of its
        # header narrows it to the part that showed. A click on it then needs no scrolling: the
        # current cell is drawn right there.
        edge = self.client_width()
        self.assertTrue(763 <= edge < 760 + 75, "the client edge at %d cuts column 10" % edge)
        self.pointer_to(edge - 2, 8)
        self.button("click")
        self.pointer_to(edge - 2, 100)
        self.button("click")
        self.wait_picture(lambda pixel: pixel(edge - 2, 100) == NAVY and pixel(151, 8) == BLACK,
                          "the narrowed column 10 current, the view unmoved")

    def test_a_menu_opened_during_a_drag_ends_it_at_the_last_line_position(self):
        self.pointer_to(151, 8)
        self.button("mousedown")
        self.pointer_to(120, 8)
        self.pointer_to(100, 8)
        # The menu takes the mouse from the grid: the drag ends as if released at x 100. The
        # menu hangs over the left of the grid; further right, column 5's line has moved from
        # 455 to 404.
        self.desktop.key("alt+d")
        desktop.wait_until(self.program.popups, message="the Datei menu to open")
        self.wait_picture(lambda pixel: pixel(404, 8) == BLACK and pixel(455, 8) != BLACK,
                          "column 5's line at x 404 with the menu open")
        self.pointer_to(600, 300)
        self.button("mouseup")
        self.desktop.key("Escape", "Escape")
        desktop.wait_until(lambda: not self.program.popups(), message="the menu to close")
        # The release after the menu changes nothing any more.
        self.wait_picture(lambda pixel: pixel(100, 8) == BLACK and pixel(176, 8) == BLACK,
                          "column 1's line at x 100 and column 2's at 176 once the menu is closed")
        shot = self.desktop.screenshot()
        self.assertNotEqual(shot.pixel(*self.screen(600, 8)), BLACK, "no line where the mouse was released")

    def test_view_moved_during_a_drag(self):
        """The new size counts from where the resized cell starts once the view has moved: a
        column or row the view has left behind starts at the fixed end."""
        # Column 1's line dragged to x 200; End takes the view to column 23 meanwhile.
        self.pointer_to(151, 8)
        self.button("mousedown")
        self.pointer_to(180, 8)
        self.pointer_to(200, 8)
        self.desktop.key("End")
        # Column 31, current now, is the last fully visible one, from x 684.
        self.wait_picture(lambda pixel: pixel(700, 25) == NAVY, "the view at column 23 with column 31 current")
        self.button("mouseup")
        self.desktop.key("Home")
        self.wait_picture(lambda pixel: pixel(200, 8) == BLACK and pixel(151, 8) != BLACK and pixel(150, 25) == NAVY,
                          "column 1 124 pixels wide, its line at x 200")

        # Row 1's line dragged to y 120 while the view moves down, right and a page on.
        self.pointer_to(8, 33)
        self.button("mousedown")
        self.pointer_to(8, 80)
        self.pointer_to(8, 120)
        self.desktop.key("ctrl+Down", "ctrl+Right", "Next")
        # Column 1, 124 pixels wide, has left the view: the column lines are back at 76 apart.
        self.wait_picture(lambda pixel: pixel(151, 8) == BLACK and pixel(200, 8) != BLACK,
                          "the view moved away from column 1")
        self.button("mouseup")
        self.desktop.key("ctrl+Home")
        self.wait_picture(lambda pixel: pixel(8, 120) == BLACK and pixel(8, 33) != BLACK and pixel(100, 100) == NAVY,
                          "row 1 103 pixels high, its line at y 120")

    def test_editor_coming_back_during_a_drag_keeps_it(self):
        """The editor coming back takes the keyboard focus from the grid, but the grid keeps
        the mouse: the drag goes on, and its release sets the size."""
        self.desktop.key("Right", "Down", "F2")
        self.desktop.type("ab")
        editor_text = lambda top: lambda pixel: any(pixel(x, y) == BLACK for x in range(152, 227)
                                                    for y in range(top, top + 16))
        self.wait_picture(editor_text(34), "the editor on (2, 2) with its text")
        # Row 5's line from y 101 down to 150; Ctrl+Down moves the view one row on, and the
        # editor comes back with its text, one row higher.
        self.pointer_to(8, 101)
        self.button("mousedown")
        self.pointer_to(8, 130)
        self.pointer_to(8, 150)
        self.desktop.key("ctrl+Down")
        self.wait_picture(editor_text(17), "the editor back over (2, 2) in row 2's old place")
        self.pointer_to(8, 180)
        self.pointer_to(8, 200)
        self.button("mouseup")
        # Row 5 now starts at 68: it becomes 132 pixels high, and its line lies at y 200.
        self.wait_picture(lambda pixel: pixel(8, 200) == BLACK and pixel(200, 200) == SILVER,
                          "row 5's line where the mouse was released, at y 200")
        shot = self.desktop.screenshot()
        self.assertNotEqual(shot.pixel(*self.screen(8, 150)), BLACK, "no line where the drag was when the editor came back")
        self.assertEqual(shot.pixel(*self.screen(8, 67)), BLACK, "row 4's line, one row higher")

    def test_cursor_over_zones_and_held_during_a_drag(self):
        reader = CursorReader(self.desktop.display)
        self.addCleanup(reader.close)
        resources = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
        column = picture_cursor(os.path.join(resources, "hsplit.png"), (16, 14))
        row = picture_cursor(os.path.join(resources, "vsplit.png"), (14, 12))
        self.assertEqual(len(column[1]), 32)
        self.assertNotEqual(column, row)

        def shown():
            cursor = reader.read()
            return "column" if cursor == column else "row" if cursor == row else "normal"

        def expect(kind, where):
            desktop.wait_until(lambda: shown() == kind,
                               message=lambda: "%s at %s, found %s" % (kind, where, shown()))

        # Each point changes the cursor from the one before, so every wait sees a change.
        points = [
            ((300, 300), "normal", "a data cell"),
            ((148, 8), "column", "x 148, column 1's band start"),
            ((147, 8), "normal", "x 147"),
            ((155, 8), "column", "x 155, column 1's band end"),
            ((75, 8), "normal", "x 75, the header column's line"),
            ((8, 30), "row", "y 30, row 1's band start"),
            ((8, 38), "normal", "y 38"),
            ((40, 54), "row", "y 54, row 2's band end"),
            ((10, 8), "normal", "the corner cell"),
            ((300, 8), "column", "x 300, column 3's line"),
            ((151, 40), "normal", "column 1's line among the data cells"),
            ((self.client_width() - 1, 8), "column", "the cut column's edge"),
        ]
        for (x, y), kind, where in points:
            self.pointer_to(x, y)
            expect(kind, where)

        # During a drag the column cursor stays wherever the mouse goes: over data cells, the
        # header column, the tool-bar strip and outside the window.
        self.pointer_to(151, 8)
        expect("column", "column 1's line")
        self.button("mousedown")
        for (x, y), where in [((300, 300), "a data cell"), ((8, 33), "row 1's line"),
                              ((300, -20), "the tool-bar strip"), ((-150, 200), "left of the window")]:
            self.pointer_to(x, y)
            expect("column", "%s during the drag" % where)
            self.assertEqual(shown(), "column", "still the column cursor at %s" % where)
        self.pointer_to(300, 300)
        self.button("mouseup")
        expect("normal", "a data cell after the release")


if __name__ == "__main__":
    desktop.main()
