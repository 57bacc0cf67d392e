"""The main window on a real desktop: place, size, caption, the ways to close it, and the
tool-bar strip's pixels."""

import re
import signal

import desktop
from desktop import Rect

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
QUESTION = "Tabli beände"
ABOUT = "Info über..."
OUTER = Rect(196, 94, 796, 581)

LIGHT_GREY = (192, 192, 192)
DARK_GREY = (128, 128, 128)
WHITE = (255, 255, 255)
PICTURE_WIDTH = 645
STRIP_HEIGHT = 28
# The picture's raised edge runs down rows 0 to 25; rows 26 to 28 are plain.
EDGE_ROWS = 26


class MainWindowTest(desktop.DesktopTestCase):

    def open_main_window(self, *args):
        program = self.start_program(*args)
        window = program.wait_titled(CAPTION)
        return program, window

    def assert_outer_geometry(self, program, window, row):
        desktop.wait_until(lambda: window.frame_geometry() == OUTER,
                           message=lambda: "%s: outer frame %s, expected %s\n%s"
                           % (row, window.frame_geometry(), OUTER, program.describe()))

    def test_opens_at_its_place_and_size_with_its_caption(self):
        program, window = self.open_main_window()
        self.assert_outer_geometry(program, window, "plain start")
        self.assertEqual(window.title(), CAPTION)
        self.assertEqual(window.wm_state(), "Normal")
        unexpected = {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT",
                      "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN"} & window.net_wm_state()
        self.assertFalse(unexpected, "the main window opens in the normal state")
        # The outer frame is the client area with icewm's frame around it: the window manager
        # and the program agree on where the window is.
        client, extents = window.geometry(), window.frame_extents()
        self.assertIsNotNone(extents, "icewm sets _NET_FRAME_EXTENTS")
        self.assertEqual(Rect(client.x - extents.left, client.y - extents.top,
                              client.width + extents.left + extents.right,
                              client.height + extents.top + extents.bottom), OUTER)

    def test_every_close_request_ends_the_program_at_once_with_exit_code_0(self):
        def close_box(window):
            # Where icewm draws the close box in the title bar, found in its frame.
            box, frame = window.frame_part("Close"), window.frame_geometry()
            self.assertTrue(frame.x + frame.width // 2 < box.x < frame.x + frame.width
                            and frame.y <= box.y < window.geometry().y,
                            "close box %s lies in the right of the title bar of %s" % (box, frame))
            self.desktop.click(box.x + box.width // 2, box.y + box.height // 2)

        rows = [
            ("close box", close_box),
            ("Alt+F4", lambda window: window.key("alt+F4")),
            ("window manager close request", lambda window: window.close_request()),
        ]
        for name, close in rows:
            with self.subTest(name):
                program, window = self.open_main_window()
                self.assert_outer_geometry(program, window, name)
                close(window)
                # A question would keep the program running: waiting for the exit fails then,
                # and the failure lists the windows that are open.
                self.assertEqual(program.wait_exit(), 0, "%s: exit code" % name)

    def test_old_title_is_latin1_in_every_locale(self):
        # WM_NAME is of type STRING, Latin-1, for window managers and task bars that read no
        # other title; _NET_WM_NAME is UTF-8. A locale that is not installed counts as C.
        installed = self.desktop.tool("locale", "-a").split()
        missing = "de_CH.UTF-8"
        self.assertNotIn(missing, installed, "a locale that is not installed is needed here")
        rows = [
            ("LC_ALL=C", {"LC_ALL": "C"}),
            ("LC_ALL=POSIX", {"LC_ALL": "POSIX"}),
            ("LC_ALL=%s, not installed" % missing, {"LC_ALL": missing}),
            ("LANG=C.UTF-8", {}),
        ]

        def old_title(window):
            out = self.desktop.xprop("-id", str(window.id), "-f", "WM_NAME", "8x", "WM_NAME")
            match = re.match(r"WM_NAME\((\w+)\) = (.*)", out.strip())
            self.assertIsNotNone(match, "WM_NAME of %s: %r" % (window, out))
            return match.group(1), bytes(int(v, 16) for v in match.group(2).split(", "))

        for name, env in rows:
            with self.subTest(name):
                program = self.start_program(env=env)
                main = program.wait_titled(CAPTION)
                main.activate()
                windows = [(CAPTION, main)]
                main.key("alt+d", "b")
                question = program.wait_titled(QUESTION)
                windows.append((QUESTION, question))
                for title, window in windows:
                    self.assertEqual(old_title(window), ("STRING", title.encode("latin-1")),
                                     "%s: WM_NAME of %r" % (name, title))
                    self.assertEqual(window.title(), title, "%s: _NET_WM_NAME" % name)
                # The about box, shown after the question was answered with "Nei".
                desktop.wait_until(lambda: self.desktop.active_window() == question,
                                   message="%s: the question active" % name)
                self.desktop.key("Tab", "Return")
                desktop.wait_until(lambda: self.desktop.active_window() == main,
                                   message="%s: the main window back" % name)
                main.key("alt+d", "Left", "Up", "Return")
                about = program.wait_titled(ABOUT)
                self.assertEqual(old_title(about), ("STRING", ABOUT.encode("latin-1")),
                                 "%s: WM_NAME of the about box" % name)
                program.signal(signal.SIGKILL)
                program.wait_exit()

    def test_sigterm_ends_the_program_with_exit_code_0(self):
        program, window = self.open_main_window()
        self.assert_outer_geometry(program, window, "before SIGTERM")
        program.signal(signal.SIGTERM)
        self.assertEqual(program.wait_exit(), 0, "exit code after SIGTERM")

    def test_command_line_options_change_nothing(self):
        program, window = self.open_main_window()
        self.assert_outer_geometry(program, window, "no options")
        plain = self.settled_picture(window)
        program.signal(signal.SIGKILL)
        program.wait_exit()

        rows = [
            ("-geometry", ["-geometry", "10x10+0+0"]),
            ("-style", ["-style", "fusion"]),
        ]
        for name, args in rows:
            with self.subTest(name):
                program, window = self.open_main_window(*args)
                self.assert_outer_geometry(program, window, " ".join(args))
                picture = self.settled_picture(window)
                if picture.rgb != plain.rgb:
                    wrong = [(x, y) for y in range(picture.height) for x in range(picture.width)
                             if picture.pixel(x, y) != plain.pixel(x, y)]
                    x, y = wrong[0]
                    self.fail("%s: the window looks different with %s: %d pixels differ, first "
                              "at %d,%d inside the frame: %s instead of %s"
                              % (name, " ".join(args), len(wrong), x, y, picture.pixel(x, y),
                                 plain.pixel(x, y)))
                program.signal(signal.SIGKILL)
                program.wait_exit()

    def test_a_launchers_start_up_notice_is_ended_and_nothing_else_changes(self):
        # A launcher that shows a busy cursor until the program's window comes hands its
        # notice down in DESKTOP_STARTUP_ID; the program's first window ends it with a message
        # on the root window. Such a start reads the font configuration at the first font, not
        # while the display opens, and must look the same.
        def heard(spy):
            with open(spy.log, errors="replace") as f:
                return f.read()

        def notices(spy):
            return heard(spy).count("_NET_STARTUP_INFO_BEGIN")

        # xev reports what reaches the root window, each event as it comes.
        spy = self.desktop.run(["stdbuf", "-oL", "xev", "-root", "-event", "property"])
        # Listening once it reports a root property set after it started.
        def listening():
            self.desktop.xprop("-root", "-f", "_TABLI_SPY", "8s", "-set", "_TABLI_SPY", "1")
            return "_TABLI_SPY" in heard(spy)
        desktop.wait_until(listening, message="xev to listen on the root window", interval=0.05)

        program, window = self.open_main_window()
        self.assert_outer_geometry(program, window, "plain start")
        plain = self.settled_picture(window)
        self.assertEqual(notices(spy), 0, "a plain start sends no start-up message")
        program.signal(signal.SIGKILL)
        program.wait_exit()

        program = self.start_program(env={"DESKTOP_STARTUP_ID": "tabli-launcher-4711_TIME1234"})
        window = program.wait_titled(CAPTION)
        self.assert_outer_geometry(program, window, "start with a start-up notice")
        desktop.wait_until(lambda: notices(spy) > 0, message="the start-up notice to be ended")
        self.assertEqual(self.settled_picture(window).rgb, plain.rgb,
                         "the window looks the same when started with a start-up notice")
        program.signal(signal.SIGKILL)
        program.wait_exit()
        spy.kill()

    def settled_picture(self, window):
        """The window's outer frame from screenshots, once two in a row agree."""
        last = [None]

        def settled():
            picture = self.desktop.screenshot().crop(window.frame_geometry())
            same = last[0] is not None and picture.rgb == last[0].rgb
            last[0] = picture
            return picture if same else None
        return desktop.wait_until(settled, message="the window's picture to stop changing")

    def test_tool_bar_picture_lies_directly_below_the_menu_bar(self):
        program, window = self.open_main_window()
        self.assert_outer_geometry(program, window, "picture")
        client = window.geometry()
        image = self.settled_picture(window)
        frame = window.frame_geometry()
        # Client coordinates inside the cropped frame picture.
        ox, oy = client.x - frame.x, client.y - frame.y

        def at(x, y):
            return image.pixel(ox + x, oy + y)

        # Right of every pictured button the picture is plain background with a white top
        # row; scanning down there finds the menu bar, then the picture's top edge.
        probe_x = 640
        column = [at(probe_x, y) for y in range(client.height)]
        self.assertTrue(WHITE in column, "no white top edge of the tool-bar picture at x=%d; "
                        "colours there: %s" % (probe_x, sorted(set(column))))
        top = column.index(WHITE)
        self.assertTrue(all(c == LIGHT_GREY for c in column[:top]),
                        "between the window's top and the picture (row %d) lies only the menu "
                        "bar's grey at x=%d: %s" % (top, probe_x, sorted(set(column[:top]))))
        # The menu bar holds the titles' dark text; the picture starts just below it.
        text_rows = [y for y in range(top) if any(
            sum(at(x, y)) < 3 * 100 for x in range(0, 400))]
        self.assertTrue(text_rows, "no menu titles above the picture (row %d)" % top)
        gap = top - 1 - text_rows[-1]
        self.assertTrue(0 <= gap <= 8, "the picture starts %d rows below the lowest row of menu "
                        "text (row %d); the menu bar ends a few rows below its text"
                        % (gap, text_rows[-1]))

        # The raised edge: white along the top and down the left, dark grey down the right
        # (which owns the top-right corner), and no line along the bottom.
        top_row = [at(x, top) for x in range(PICTURE_WIDTH - 1)]
        self.assertEqual(set(top_row), {WHITE}, "the picture's top row is white from x=0 to %d"
                         % (PICTURE_WIDTH - 2))
        for y in range(1, EDGE_ROWS):
            self.assertEqual(at(0, top + y), WHITE, "the picture's left column, picture row %d" % y)
            self.assertEqual(at(PICTURE_WIDTH - 1, top + y), DARK_GREY,
                             "the picture's right column, picture row %d" % y)
            self.assertEqual(at(probe_x, top + y), LIGHT_GREY,
                             "plain background right of the buttons at x=%d, picture row %d"
                             % (probe_x, y))
        for y in range(EDGE_ROWS, STRIP_HEIGHT):
            bottom = Rect(ox, oy + top + y, PICTURE_WIDTH, 1)
            self.assertEqual(image.colours(bottom), {LIGHT_GREY},
                             "picture row %d is plain light grey: it is drawn at its own size" % y)

        # Right of the picture the window's own light grey background shows, on every row of
        # the strip, up to the client area's right edge.
        beside = Rect(ox + PICTURE_WIDTH, oy + top, client.width - PICTURE_WIDTH, STRIP_HEIGHT)
        self.assertEqual(image.colours(beside), {LIGHT_GREY},
                         "right of the picture, x %d..%d, rows %d..%d of the client area"
                         % (PICTURE_WIDTH, client.width - 1, top, top + STRIP_HEIGHT - 1))


if __name__ == "__main__":
    desktop.main()
