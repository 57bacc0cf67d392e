"""The exit question and the about box on a real desktop: opening them from the menus, every
way of answering and leaving, where they show, the main window while they show, and the
hidden picture."""

import os
import signal
import struct

import desktop
from desktop import Rect

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
QUESTION = "Tabli beände"
ABOUT = "Info über..."

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
SHADOW = (128, 128, 128)

# Client-area rectangles of the dialogs' controls, as their descriptions place them.
MOEU = Rect(88, 88, 75, 25)
NEI = Rect(216, 88, 75, 25)
PANEL = Rect(8, 8, 361, 161)
OK = Rect(159, 178, 77, 27)
PRODUCT_NAME = Rect(PANEL.x + 85, PANEL.y + 16, 55, 19)
ICON = Rect(PANEL.x + 13, PANEL.y + 16, 32, 32)
HIDDEN = Rect(PANEL.x + 13, PANEL.y + 16, 64, 64)

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")


def read_bmp(path):
    """The pixels of an uncompressed 8-bit Windows bitmap, as rows of RGB tuples, top first."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    header, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if bits != 8 or compression != 0:
        raise ValueError("%s is not an uncompressed 8-bit bitmap" % path)
    used, = struct.unpack_from("<I", data, 46)
    palette = [(data[i + 2], data[i + 1], data[i])
               for i in range(14 + header, 14 + header + 4 * (used or 256), 4)]
    stride = (width + 3) & ~3
    rows = [[palette[data[offset + y * stride + x]] for x in range(width)]
            for y in range(abs(height))]
    return rows if height < 0 else rows[::-1]


def centre(rect):
    return rect.x + rect.width // 2, rect.y + rect.height // 2


class DialogsTest(desktop.DesktopTestCase):

    # --- helpers ----------------------------------------------------------------------

    def start(self):
        program = self.start_program()
        main = program.wait_titled(CAPTION)
        main.activate()
        return program, main

    def open_question(self, program, main):
        main.key("alt+d", "b")
        return self.wait_shown(program, QUESTION)

    def open_about(self, program, main):
        # The Help menu is the last title: Left from the first wraps round to it, and its last
        # entry is the about box.
        main.key("alt+d", "Left", "Up", "Return")
        return self.wait_shown(program, ABOUT)

    def wait_shown(self, program, title):
        dialog = program.wait_titled(title)
        desktop.wait_until(lambda: self.desktop.active_window() == dialog,
                           message=lambda: "%s to become active\n%s" % (title, program.describe()))
        return dialog

    def wait_gone(self, program, dialog, what):
        desktop.wait_until(lambda: not dialog.viewable(),
                           message=lambda: "%s: the dialog to close\n%s" % (what, program.describe()))

    def wait_back(self, program, main, dialog, what):
        """The dialog closed and the main window active again, the program running."""
        self.wait_gone(program, dialog, what)
        desktop.wait_until(lambda: self.desktop.active_window() == main,
                           message=lambda: "%s: the main window to be active again\n%s"
                           % (what, program.describe()))
        self.assertTrue(program.running(), "%s: the program goes on" % what)

    def shot_pixel(self, window, x, y, shot=None):
        g = window.geometry()
        return (shot or self.desktop.screenshot()).pixel(g.x + x, g.y + y)

    def active_button(self, dialog):
        """Which of the two answers shows the heavy frame of the active button."""
        shot = self.desktop.screenshot()
        corners = {name: self.shot_pixel(dialog, rect.x, rect.y, shot)
                   for name, rect in (("Möu", MOEU), ("Nei", NEI))}
        framed = [name for name, colour in corners.items() if colour == BLACK]
        return framed[0] if len(framed) == 1 else corners

    def wait_active_button(self, dialog, name, what):
        desktop.wait_until(lambda: self.active_button(dialog) == name,
                           message=lambda: "%s: %s to be the active button (seen: %s)"
                           % (what, name, self.active_button(dialog)))

    def all_handled(self, about):
        """Waits until everything sent to the about box so far has been handled: a press on
        OK, which comes after it, shows at once. It is released off the button, which
        presses nothing."""
        g = about.geometry()
        self.desktop.move_pointer(g.x + OK.x + 30, g.y + OK.y + 12)
        self.desktop.tool("xdotool", "mousedown", "1")
        desktop.wait_until(lambda: self.shot_pixel(about, OK.x + 1, OK.y + 1) == SHADOW,
                           message="OK to show itself held down")
        self.desktop.move_pointer(g.x + 5, g.y + 5)
        self.desktop.tool("xdotool", "mouseup", "1")
        desktop.wait_until(lambda: self.shot_pixel(about, OK.x + 1, OK.y + 1) == WHITE,
                           message="OK to come up again")
        self.assertTrue(about.viewable(), "released off the button, OK pressed nothing")

    def click_in(self, window, rect, repeat=1):
        window.click(*centre(rect), repeat=repeat)

    def close_box(self, window):
        box = window.frame_part("Close")
        self.desktop.click(*centre(box))

    def drag_title(self, window, dx, dy):
        """Drags the window by its title bar, as a user moves it."""
        frame = window.frame_geometry()
        client = window.geometry()
        x, y = frame.x + frame.width // 3, frame.y + (client.y - frame.y) // 2
        self.desktop.move_pointer(x, y)
        self.desktop.tool("xdotool", "mousedown", "1")
        for step in range(1, 5):
            self.desktop.move_pointer(x + dx * step // 4, y + dy * step // 4)
        self.desktop.tool("xdotool", "mouseup", "1")
        wanted = Rect(frame.x + dx, frame.y + dy, frame.width, frame.height)
        desktop.wait_until(lambda: window.frame_geometry() == wanted,
                           message=lambda: "the dragged window at %s (it is at %s)"
                           % (wanted, window.frame_geometry()))
        return wanted

    def assert_centred(self, window, what):
        width, height, _ = self.desktop_size
        frame = window.frame_geometry()
        self.assertEqual((frame.x, frame.y),
                         (max(0, (width - frame.width) // 2), max(0, (height - frame.height) // 2)),
                         "%s: centred on the screen by its outer size %s" % (what, frame))

    def picture_of(self, window, rect, shot=None):
        g = window.geometry()
        return (shot or self.desktop.screenshot()).crop(
            Rect(g.x + rect.x, g.y + rect.y, rect.width, rect.height))

    # --- the exit question --------------------------------------------------------------

    def test_answers_that_end_the_program(self):
        def space_on_moeu(dialog):
            dialog.activate()
            self.desktop.tool("xdotool", "keydown", "space")
            # Held down, the button shows it; the answer comes only with the release, however
            # long the key is held and repeats meanwhile.
            desktop.wait_until(lambda: self.shot_pixel(dialog, MOEU.x + 1, MOEU.y + 1) == SHADOW,
                               message="Möu to show itself held down")
            self.assertTrue(dialog.viewable(), "Space: the dialog waits for the release")
            self.desktop.tool("xdotool", "keyup", "space")

        rows = [
            ("Enter at once", lambda dialog: dialog.key("Return")),
            ("keypad Enter", lambda dialog: dialog.key("KP_Enter")),
            ("click on Möu", lambda dialog: self.click_in(dialog, MOEU)),
            ("Space on Möu", space_on_moeu),
            ("Tab twice, then Enter", lambda dialog: dialog.key("Tab", "Tab", "Return")),
        ]
        for name, answer in rows:
            with self.subTest(name):
                program, main = self.start()
                dialog = self.open_question(program, main)
                self.wait_active_button(dialog, "Möu", name)
                answer(dialog)
                self.assertEqual(program.wait_exit(), 0, "%s: exit code" % name)

    def test_ways_back_to_the_main_window(self):
        program, main = self.start()

        def space_on_nei(dialog):
            dialog.key("Tab")
            self.wait_active_button(dialog, "Nei", "Space on Nei")
            self.desktop.tool("xdotool", "keydown", "space")
            desktop.wait_until(lambda: self.shot_pixel(dialog, NEI.x + 1, NEI.y + 1) == SHADOW,
                               message="Nei to show itself held down")
            self.assertTrue(dialog.viewable(), "Space: the dialog waits for the release")
            self.desktop.tool("xdotool", "keyup", "space")

        def system_menu_close(dialog):
            dialog.key("alt+space")
            self.desktop.key("c")

        def press_nei_release_elsewhere_then_enter(dialog):
            g = dialog.geometry()
            self.desktop.move_pointer(*(v + o for v, o in zip(centre(NEI), (g.x, g.y))))
            self.desktop.tool("xdotool", "mousedown", "1")
            self.desktop.move_pointer(g.x + 20, g.y + 20)
            self.desktop.tool("xdotool", "mouseup", "1")
            # The press moved the focus to Nei, the release elsewhere pressed nothing.
            self.wait_active_button(dialog, "Nei", "a press on Nei")
            self.assertTrue(dialog.viewable(), "a release elsewhere presses nothing")
            dialog.key("Return")

        # Each row: what the user does, and which button is active when the dialog opens
        # next: the one that had the focus when it closed.
        rows = [
            ("Tab, then Enter", lambda dialog: dialog.key("Tab", "Return"), "Nei"),
            ("Enter on the remembered Nei", lambda dialog: dialog.key("Return"), "Nei"),
            ("close box", self.close_box, "Nei"),
            ("Left wraps to Möu, Right comes back, Enter",
             lambda dialog: dialog.key("Left", "Right", "Return"), "Nei"),
            ("Tab to Möu, then Alt+F4", lambda dialog: dialog.key("Tab", "alt+F4"), "Möu"),
            ("close in the system menu", system_menu_close, "Möu"),
            ("click on Nei", lambda dialog: self.click_in(dialog, NEI), "Nei"),
            ("Up arrow to Möu, then the close box",
             lambda dialog: (dialog.key("Up"), self.close_box(dialog)), "Möu"),
            ("Space on Nei", space_on_nei, "Nei"),
            ("Tab to Möu, a press on Nei released elsewhere, Enter",
             lambda dialog: (dialog.key("Tab"), press_nei_release_elsewhere_then_enter(dialog)), "Nei"),
        ]
        starts = "Möu"
        for name, leave, next_start in rows:
            with self.subTest(name):
                dialog = self.open_question(program, main)
                self.wait_active_button(dialog, starts, "%s: at the start" % name)
                leave(dialog)
                self.wait_back(program, main, dialog, name)
                starts = next_start

    def test_keys_that_press_nothing(self):
        program, main = self.start()
        dialog = self.open_question(program, main)
        self.wait_active_button(dialog, "Möu", "at the start")
        dialog.key("Escape", "Escape", "Escape", "shift+Return", "ctrl+Return", "alt+Return",
                   "alt+m", "alt+n", "alt+d", "alt+b")
        # Keys are handled in order: once Tab has moved the frame, all of the above were seen.
        dialog.key("Tab")
        self.wait_active_button(dialog, "Nei", "after the keys and Tab")
        dialog.key("shift+Return", "ctrl+KP_Enter", "Escape", "Tab")
        self.wait_active_button(dialog, "Möu", "after more keys and Tab")
        self.assertTrue(dialog.viewable(), "the dialog is still open")
        self.assertTrue(program.running())
        self.assertEqual([w for w in program.windows() if w.title() == QUESTION], [dialog])
        dialog.key("Tab", "Return")
        self.wait_back(program, main, dialog, "Nei at last")

    def test_centred_at_the_first_showing_then_where_it_was_left(self):
        program, main = self.start()
        dialog = self.open_question(program, main)
        self.assert_centred(dialog, "first showing")
        dragged = self.drag_title(dialog, -150, 170)
        dialog.key("Tab", "Return")
        self.wait_back(program, main, dialog, "Nei after the drag")
        again = self.open_question(program, main)
        self.assertEqual(again, dialog, "the same window shows again")
        self.assertEqual(again.frame_geometry(), dragged, "shown where it was dragged")
        self.close_box(again)
        self.wait_back(program, main, again, "close box")
        # Moved again, it keeps the new place.
        third = self.open_question(program, main)
        self.assertEqual(third.frame_geometry(), dragged)
        moved = self.drag_title(third, 200, -100)
        third.key("Return")
        self.wait_back(program, main, third, "Nei")
        fourth = self.open_question(program, main)
        self.assertEqual(fourth.frame_geometry(), moved, "kept at the last place")
        fourth.key("Return")
        self.wait_back(program, main, fourth, "Nei")

        # The about box has a place of its own: centred at its first showing.
        about = self.open_about(program, main)
        self.assert_centred(about, "the about box's first showing")
        about.key("Return")
        self.wait_back(program, main, about, "OK")

    def test_main_window_takes_no_input_and_still_paints(self):
        program, main = self.start()
        client = main.geometry()
        # Some text in the grid, where the grid takes it, away from where the dialog shows.
        main.click(client.width - 100, client.height - 60)
        main.type("Gruess")
        main.key("Return")
        before = self.settled(lambda: self.picture_of(main, Rect(0, 0, client.width, client.height)))

        dialog = self.open_question(program, main)
        frame = dialog.frame_geometry()
        g = main.geometry()
        covered = Rect(frame.x - g.x, frame.y - g.y, frame.width, frame.height)
        open_picture = self.desktop.screenshot()

        # Clicks on the grid and on the menu bar, then keys, a menu key and the grid's
        # editing keys, which the dialog would ignore too, wherever the focus went.
        main.click(client.width - 100, client.height - 40)
        main.click(client.width - 100, client.height - 40, repeat=2)
        main.click(15, 8)
        self.desktop.key("x", "alt+d", "F2", "Delete", "BackSpace")
        self.desktop.type("abc")
        # The dialog still takes its keys, in order after everything above.
        dialog.activate()
        dialog.key("Tab")
        self.wait_active_button(dialog, "Nei", "Tab after the input to the main window")
        after = self.desktop.screenshot()
        for y in range(client.height):
            for x in range(client.width):
                if covered.x <= x < covered.x + covered.width and covered.y <= y < covered.y + covered.height:
                    continue
                here = (g.x + x, g.y + y)
                if after.pixel(*here) != open_picture.pixel(*here):
                    self.fail("the main window changed at %d,%d while the dialog showed: %s, "
                              "was %s" % (x, y, after.pixel(*here), open_picture.pixel(*here)))

        # Moved away, the dialog uncovers the main window, which paints that part again.
        self.drag_title(dialog, 0, 768 - frame.y - frame.height - 60)
        uncovered = Rect(covered.x, covered.y, covered.width, 60)
        self.assertEqual(self.picture_of(main, uncovered).rgb,
                         before.crop(uncovered).rgb,
                         "the part of the main window that the dialog uncovered")
        dialog.key("Return")
        self.wait_back(program, main, dialog, "Nei")
        after_nei = self.settled(lambda: self.picture_of(main, Rect(0, 0, client.width, client.height)))
        self.assertEqual(after_nei.rgb, before.rgb, "after Nei the main window and its grid are as before")

    def test_many_showings_in_a_row(self):
        program, main = self.start()
        first = None
        for i in range(15):
            dialog = self.open_question(program, main)
            if first is None:
                first = (dialog, dialog.frame_geometry())
                dialog.key("Tab")
                self.wait_active_button(dialog, "Nei", "first showing")
            else:
                self.assertEqual(dialog, first[0], "showing %d: the same window" % (i + 1))
                self.assertEqual(dialog.frame_geometry(), first[1], "showing %d: the same place" % (i + 1))
                self.assertEqual(dialog.title(), QUESTION)
                self.wait_active_button(dialog, "Nei", "showing %d" % (i + 1))
            dialog.key("Return")
            self.wait_back(program, main, dialog, "showing %d" % (i + 1))
        titled = [w for w in program.windows() if w.title() in (QUESTION, ABOUT)]
        self.assertEqual(titled, [], "no dialog stays on the desktop")

    def test_asked_to_end_while_a_dialog_shows(self):
        # The session ending, or a signal, asks the program to end: the dialog closes and
        # the program ends normally, with no question.
        rows = [("the exit question", self.open_question), ("the about box", self.open_about)]
        for name, open_dialog in rows:
            with self.subTest(name):
                program, main = self.start()
                open_dialog(program, main)
                program.signal(signal.SIGTERM)
                self.assertEqual(program.wait_exit(), 0, "%s: exit code" % name)

    # --- the about box --------------------------------------------------------------

    def test_hidden_picture(self):
        program, main = self.start()
        hidden = read_bmp(os.path.join(RESOURCES, "hidden.bmp"))
        self.assertEqual((len(hidden), len(hidden[0])), (64, 64))

        def shows_hidden(about):
            picture = self.picture_of(about, HIDDEN)
            return all(picture.pixel(x, y) == hidden[y][x] for y in range(64) for x in range(64))

        about = self.open_about(program, main)
        self.assert_centred(about, "first showing")
        icon_before = self.picture_of(about, ICON)
        self.assertFalse(shows_hidden(about), "at first the box shows the program icon")

        # The icon first, then the name: nothing yet.
        self.click_in(about, ICON, repeat=2)
        self.click_in(about, PRODUCT_NAME, repeat=2)
        self.all_handled(about)
        self.assertEqual(self.picture_of(about, ICON).rgb, icon_before.rgb, "icon, then name")
        about.key("Return")
        self.wait_back(program, main, about, "Enter closes the box")

        # The name in one showing, the icon in the next: reopening started the sequence anew.
        about = self.open_about(program, main)
        self.click_in(about, PRODUCT_NAME, repeat=2)
        self.close_box(about)
        self.wait_back(program, main, about, "the close box")
        about = self.open_about(program, main)
        self.click_in(about, ICON, repeat=2)
        self.all_handled(about)
        self.assertEqual(self.picture_of(about, ICON).rgb, icon_before.rgb, "name, reopen, icon")

        # Esc does nothing; the name, then a visit to another program, then the icon swaps.
        about.key("Escape")
        self.click_in(about, Rect(PRODUCT_NAME.x + PRODUCT_NAME.width - 3, PRODUCT_NAME.y + 15, 1, 1), repeat=2)
        other = self.start_program()
        other.wait_titled(CAPTION).activate()
        about.activate()
        self.click_in(about, ICON, repeat=2)
        desktop.wait_until(lambda: shows_hidden(about),
                           message="the hidden picture in place of the icon, 64 x 64 at 13,16 of the panel")
        self.assertTrue(about.viewable(), "Esc left the box open")
        # Beside the picture the panel and the labels are as they were.
        g = about.geometry()
        shot = self.desktop.screenshot()
        self.assertEqual(shot.pixel(g.x + HIDDEN.x + 64, g.y + HIDDEN.y + 10), (192, 192, 192))
        about.key("alt+F4")
        self.wait_back(program, main, about, "Alt+F4")

        # The swap lasts: the next showing shows the picture from the start, and so on.
        about = self.open_about(program, main)
        desktop.wait_until(lambda: shows_hidden(about), message="the hidden picture at the next showing")
        self.click_in(about, PRODUCT_NAME, repeat=2)
        self.click_in(about, HIDDEN, repeat=2)
        self.all_handled(about)
        self.assertTrue(shows_hidden(about), "the sequence again changes nothing")
        self.click_in(about, OK)
        self.wait_back(program, main, about, "OK")
        # The application keeps its own icon: the main window's is unchanged.
        self.assertTrue(main.has_property("_NET_WM_ICON"))

    def test_about_box_keys(self):
        program, main = self.start()
        # Every row but the last leaves the focus on OK, where the next showing starts; the
        # focus on the panel is remembered just the same, so that row comes last.
        rows = [
            ("Enter", lambda about: about.key("Return")),
            ("Tab, then Space", lambda about: about.key("Tab", "space")),
            ("the close box", self.close_box),
            ("Alt+F4", lambda about: about.key("alt+F4")),
            ("close in the system menu", lambda about: (about.key("alt+space"), self.desktop.key("c"))),
            ("an arrow to the panel, then Enter", lambda about: about.key("Right", "Return")),
        ]
        for name, leave in rows:
            with self.subTest(name):
                about = self.open_about(program, main)
                # Esc and Space on the panel do nothing; the OK button keeps its frame.
                about.key("Escape", "Down", "space", "Escape", "Up")
                self.all_handled(about)
                self.assertTrue(about.viewable(), "%s: Esc and Space on the panel keep the box open" % name)
                self.assertEqual(self.shot_pixel(about, OK.x, OK.y), BLACK, "OK drawn as the active button")
                leave(about)
                self.wait_back(program, main, about, name)

    def settled(self, grab):
        """A picture from `grab` once two in a row agree."""
        last = [None]

        def same():
            picture = grab()
            result = picture if last[0] is not None and picture.rgb == last[0].rgb else None
            last[0] = picture
            return result
        return desktop.wait_until(same, message="the picture to stop changing")


if __name__ == "__main__":
    desktop.main()
