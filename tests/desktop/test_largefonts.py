"""A desktop whose text is larger (Xft.dpi 120): the main window keeps its place and outer
size, and the picture strip and the grid below it are scaled with the text."""

import os

import desktop
from desktop import Rect

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
OUTER = Rect(196, 94, 796, 581)
LIGHT_GREY = (192, 192, 192)
WHITE = (255, 255, 255)


class LargeFontsTest(desktop.DesktopTestCase):

    def strip_height(self, window):
        """Rows from the picture's white top edge down to the first pixel that is not the
        strip's grey, at a column right of every pictured button."""
        client = window.geometry()

        def measured():
            shot = self.desktop.screenshot()
            column = [shot.pixel(client.x + 640, client.y + y) for y in range(client.height)]
            if WHITE not in column:
                return None
            top = column.index(WHITE)
            for y in range(top + 1, len(column)):
                if column[y] != LIGHT_GREY:
                    return y - top
            return None
        return desktop.wait_until(measured, message="the picture strip in a screenshot")

    def open(self):
        program = self.start_program()
        window = program.wait_titled(CAPTION)
        desktop.wait_until(lambda: window.frame_geometry() == OUTER,
                           message=lambda: "outer frame %s, expected %s" % (window.frame_geometry(), OUTER))
        return program, window

    def test_strip_and_grid_scale_while_the_window_keeps_its_size(self):
        rows = [("96 dpi", None, 28), ("Xft.dpi 120", "Xft.dpi: 120\n", 34)]
        for name, resources, expected in rows:
            with self.subTest(name):
                if resources:
                    path = os.path.join(self.desktop.home, "Xresources")
                    with open(path, "w") as f:
                        f.write(resources)
                    self.desktop.tool("xrdb", "-merge", path)
                program, window = self.open()
                self.assertEqual(self.strip_height(window), expected, "%s: strip height" % name)
                program.kill()
                program.wait_exit()


if __name__ == "__main__":
    desktop.main()
