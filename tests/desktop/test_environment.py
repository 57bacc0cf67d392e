"""Qt's settings in the environment change nothing: with each of them set, the main window, an
open menu and the about box come out at the same places and sizes, pixel for pixel, as without.
Only the screen's own text size (Xft.dpi) scales the windows, through the fonts' sizes and
the text height that scaling at creation compares with the stored one.

The screen has a physical resolution of 144 dpi, so that a setting that asks Qt to use it
would show."""

import os

import desktop
from desktop import Rect

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
ABOUT = "Info über..."
OUTER = Rect(196, 94, 796, 581)

# Each group starts the program once without any setting, then once per row; every row must
# give what the group's first run gave.
GROUPS = [
    ("96 dpi", None, [
        ("QT_SCALE_FACTOR=2", {"QT_SCALE_FACTOR": "2"}),
        ("QT_SCALE_FACTOR=1.25", {"QT_SCALE_FACTOR": "1.25"}),
        ("QT_SCREEN_SCALE_FACTORS=1.5", {"QT_SCREEN_SCALE_FACTORS": "1.5"}),
        ("QT_FONT_DPI=120", {"QT_FONT_DPI": "120"}),
        ("QT_USE_PHYSICAL_DPI=1", {"QT_USE_PHYSICAL_DPI": "1"}),
        ("QT_SCALE_FACTOR=1.25 rounded up",
         {"QT_SCALE_FACTOR": "1.25", "QT_SCALE_FACTOR_ROUNDING_POLICY": "Ceil"}),
    ]),
    ("Xft.dpi 120", "Xft.dpi: 120\n", [
        ("QT_FONT_DPI=96", {"QT_FONT_DPI": "96"}),
        ("QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough",
         {"QT_SCALE_FACTOR_ROUNDING_POLICY": "PassThrough"}),
        ("QT_ENABLE_HIGHDPI_SCALING=1", {"QT_ENABLE_HIGHDPI_SCALING": "1"}),
        ("QT_SCALE_FACTOR=2", {"QT_SCALE_FACTOR": "2"}),
    ]),
]

# How long a row may take to come out as the group's first run did; a row that never does
# fails with the difference.
ROW_TIMEOUT = 10


class View:
    """What one run showed: each window's place and size on the screen and its picture."""

    def __init__(self):
        self.places = {}
        self.pictures = {}


class EnvironmentTest(desktop.DesktopTestCase):

    desktop_dpi = 144

    def settled(self, rect):
        """The picture inside rect once two screenshots in a row agree."""
        last = [None]

        def same():
            part = self.desktop.screenshot().crop(rect)
            agree = last[0] is not None and part.rgb == last[0].rgb
            last[0] = part
            return part if agree else None
        return desktop.wait_until(same, message="the screen at %s to stop changing" % (rect,))

    def look(self, name, what, reference, read_place):
        """Reads a window's place and picture. Against a reference, waits until both match
        it, for a while, and then takes them as they are."""
        def read():
            place = read_place()
            return place, self.settled(place)
        if reference is None:
            return read()
        place_wanted = reference.places[what]
        picture_wanted = reference.pictures[what]
        seen = [None]

        def matches():
            seen[0] = read()
            place, picture = seen[0]
            return place == place_wanted and picture.rgb == picture_wanted.rgb
        try:
            desktop.wait_until(matches, timeout=ROW_TIMEOUT, message=what)
        except desktop.DesktopError:
            shots = os.environ.get("TABLI_DESKTOP_SHOTS")
            if shots:
                os.makedirs(shots, exist_ok=True)
                for label, image in (("wanted", picture_wanted), ("seen", seen[0][1])):
                    path = os.path.join(shots, "environment-%s-%s-%s.png" % (
                        "".join(c if c.isalnum() else "_" for c in name), what, label))
                    with open(path, "wb") as f:
                        f.write(image.to_png())
        return seen[0]

    def run_once(self, name, env, reference):
        view = View()
        program = self.start_program(env=env)
        main = program.wait_titled(CAPTION)
        if reference is None:
            desktop.wait_until(lambda: main.frame_geometry() == OUTER,
                               message=lambda: "the main window at %s, it is at %s"
                               % (OUTER, main.frame_geometry()))
        main.activate()

        def record(what, read_place):
            view.places[what], view.pictures[what] = self.look(name, what, reference, read_place)

        record("main window", main.frame_geometry)
        main.key("alt+d")
        popups = desktop.wait_until(program.popups, message="the File menu to open")
        record("File menu", lambda: program.popups()[0].geometry())
        self.desktop.key("Escape", "Escape")
        desktop.wait_until(lambda: not program.popups(), message="the File menu to close")
        # The Help menu is the last title: Left from the first wraps round to it, and its last
        # entry is the about box.
        main.key("alt+d", "Left", "Up", "Return")
        about = program.wait_titled(ABOUT)
        desktop.wait_until(lambda: self.desktop.active_window() == about,
                           message="the about box to become active")
        record("about box", about.frame_geometry)
        program.kill()
        program.wait_exit()
        return view

    def test_settings_change_no_pixel_place_or_size(self):
        for group, resources, rows in GROUPS:
            if resources:
                path = os.path.join(self.desktop.home, "Xresources")
                with open(path, "w") as f:
                    f.write(resources)
                self.desktop.tool("xrdb", "-merge", path)
            reference = self.run_once(group, {}, None)
            for name, env in rows:
                with self.subTest("%s, %s" % (group, name)):
                    view = self.run_once(name, env, reference)
                    for what, place in reference.places.items():
                        self.assertEqual(view.places[what], place, "%s: %s place and size" % (name, what))
                        wanted = reference.pictures[what].rgb
                        seen = view.pictures[what].rgb
                        differing = sum(1 for i in range(0, min(len(wanted), len(seen)), 3)
                                        if wanted[i:i + 3] != seen[i:i + 3])
                        self.assertTrue(wanted == seen, "%s: %s differs in %d pixels"
                                        % (name, what, differing))


if __name__ == "__main__":
    desktop.main()
