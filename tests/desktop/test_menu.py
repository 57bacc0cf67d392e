"""The main window's menu bar on a real desktop: every menu opened by key and by click, read
from the screen (entries, separators, check marks, the greyed entry, sub-menus), choices that
change nothing, and the keys the bar keeps for itself.

Set TABLI_DESKTOP_SHOTS to a directory to keep a picture of every open menu there."""

import contextlib
import os
import re

import desktop
from desktop import Rect

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"

GREY = (192, 192, 192)
DARK_GREY = (128, 128, 128)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
NAVY = (0, 0, 128)

# The menus left to right, each with its title's keyboard route from F10 (Right presses) and
# its entries in order: c command, k checked command, g greyed command, m sub-menu, - separator.
MENUS = [
    ("File", "alt+d", 0, "ccc-ccc-cc-cmcc-cc-c"),
    ("Edit", "alt+b", 1, "cc-ccc-ccc-cc-cc"),
    ("View", "alt+a", 2, "kkc-c-c"),
    ("Insert", None, 3, "ccc-ccc-cccc-ccc"),
    ("Format", None, 4, "cccc-cc-c"),
    ("Tools", None, 5, "c-c-c-cc-cmc-c"),
    ("Window", None, 6, "cccg-cc"),
    ("Help", None, 7, "c-c"),
]
SUB_MENUS = {"File": "cc", "Tools": "ck"}


def centre(rect):
    return rect.x + rect.width // 2, rect.y + rect.height // 2


class Band:
    """One entry of an open menu as the screen shows it: the rows it covers, whether it is
    highlighted, and where its ink (text, marks) lies."""

    def __init__(self, top, bottom, highlighted):
        self.top = top
        self.bottom = bottom
        self.highlighted = highlighted
        self.ink_columns = set()
        self.colours = set()

    def left(self):
        return min(self.ink_columns)

    def clusters(self, gap):
        """Runs of ink columns separated by at least `gap` empty columns."""
        runs = []
        for x in sorted(self.ink_columns):
            if runs and x - runs[-1][1] <= gap:
                runs[-1][1] = x
            else:
                runs.append([x, x])
        return runs

    def __repr__(self):
        return "rows %d..%d%s" % (self.top, self.bottom, " highlighted" if self.highlighted else "")


def read_menu(image, rect):
    """The entries and separators of the menu drawn in rect: a list of Band or "-"."""
    inner = Rect(rect.x + 3, rect.y + 3, rect.width - 6, rect.height - 6)
    rows = []
    for y in range(inner.y, inner.y + inner.height):
        line = image.row(y, inner.x, inner.x + inner.width)
        navy = sum(1 for p in line if p == NAVY)
        if line.count(DARK_GREY) > 0.8 * len(line):
            rows.append(("line", y, line))
        elif navy > 0.5 * len(line):
            rows.append(("highlight", y, line))
        elif any(p != GREY for p in line):
            rows.append(("ink", y, line))
    items = []
    last_y = None
    for kind, y, line in rows:
        if kind == "line":
            items.append("-")
            last_y = None
            continue
        # The white row right under a separator line belongs to the line.
        if items and items[-1] == "-" and last_y is None and line.count(WHITE) > 0.8 * len(line):
            last_y = y
            continue
        highlighted = kind == "highlight"
        band = items[-1] if items and isinstance(items[-1], Band) else None
        # Rows of one entry lie close together (an access key's underline sits two rows under
        # the letters); entries are further apart, and a highlight is a band of its own.
        if band is None or y - band.bottom > 3 or band.highlighted != highlighted:
            band = Band(y, y, highlighted)
            items.append(band)
        band.bottom = y
        background = NAVY if highlighted else GREY
        for i, p in enumerate(line):
            if p != background:
                band.ink_columns.add(inner.x + i)
                band.colours.add(p)
        last_y = y
    return items


def pattern(items):
    return "".join("-" if item == "-" else "e" for item in items)


class MenuTest(desktop.DesktopTestCase):

    # --- helpers ----------------------------------------------------------------------

    def start(self):
        program = self.start_program()
        main = program.wait_titled(CAPTION)
        main.activate()
        self.program = program
        self.main = main
        self.strip_top = self.find_strip_top()
        self.titles = self.find_titles()
        return program, main

    def settled(self, rect):
        """The screen inside rect once two screenshots in a row agree."""
        last = [None]

        def same():
            picture = self.desktop.screenshot()
            part = picture.crop(rect)
            agree = last[0] is not None and part.rgb == last[0].rgb
            last[0] = part
            return picture if agree else None
        return desktop.wait_until(same, message="the screen at %s to stop changing" % (rect,))

    def client_picture(self):
        return self.settled(self.main.geometry()).crop(self.main.geometry())

    def find_strip_top(self):
        """Screen row of the tool-bar picture's white top edge, right below the menu bar."""
        client = self.main.geometry()
        image = self.settled(client)
        for y in range(client.y, client.y + 60):
            if all(image.pixel(client.x + x, y) == WHITE for x in range(0, 640, 16)):
                return y
        self.fail("no tool-bar picture below the menu bar")

    def find_titles(self):
        """Screen rectangles of the titles' text on the bar, left to right."""
        client = self.main.geometry()
        image = self.settled(client)
        columns = [x for x in range(client.x, client.x + client.width)
                   if any(image.pixel(x, y) == BLACK for y in range(client.y, self.strip_top))]
        runs = []
        for x in columns:
            if runs and x - runs[-1][1] <= 6:
                runs[-1][1] = x
            else:
                runs.append([x, x])
        titles = [Rect(a, client.y, b - a + 1, self.strip_top - client.y) for a, b in runs]
        self.assertEqual(len(titles), 8, "eight titles on the bar, found text at %s" % titles)
        return titles

    def popups(self):
        """The program's open menus: its override-redirect windows on the screen."""
        out = self.desktop.tool("xwininfo", "-root", "-children")
        found = []
        for wid in re.findall(r"^\s+(0x[0-9a-f]+) ", out, re.M):
            info = self.desktop.tool("xwininfo", "-id", wid, check=False)
            if "Override Redirect State: yes" not in info or "IsViewable" not in info:
                continue
            window = desktop.Window(self.desktop, int(wid, 16))
            if window.pid() == self.program.pid:
                found.append(desktop._info_rect(info))
        return sorted(found)

    def wait_popups(self, count, what):
        return desktop.wait_until(lambda: (lambda p: p if len(p) == count else None)(self.popups()),
                                  message=lambda: "%s: %d open menu(s), seen %s\n%s"
                                  % (what, count, self.popups(), self.program.describe()))

    def wait_no_popup(self, what):
        desktop.wait_until(lambda: not self.popups(),
                           message=lambda: "%s: every menu to close, open: %s" % (what, self.popups()))

    def open_by_key(self, name):
        _, key, right, _ = next(m for m in MENUS if m[0] == name)
        if key:
            self.main.key(key)
        else:
            self.main.key("F10", *(["Right"] * right), "Down")
        return self.wait_popups(1, "%s by key" % name)[0]

    def open_by_click(self, name):
        index = next(m[2] for m in MENUS if m[0] == name)
        self.main.activate()
        self.desktop.click(*centre(self.titles[index]))
        return self.wait_popups(1, "%s by click" % name)[0]

    def read(self, rect, what):
        image = self.settled(rect)
        shots = os.environ.get("TABLI_DESKTOP_SHOTS")
        if shots:
            os.makedirs(shots, exist_ok=True)
            with open(os.path.join(shots, "menu-%s.png" % re.sub(r"[^\w.-]", "_", what)), "wb") as f:
                f.write(image.crop(rect).to_png())
        return image, read_menu(image, rect)

    def close_menus(self):
        """Esc until every menu is closed, and once more for the bar to let go of the keys."""
        for _ in range(3):
            open_now = self.popups()
            if not open_now:
                break
            self.desktop.key("Escape")
            desktop.wait_until(lambda: len(self.popups()) < len(open_now),
                               message="Esc to close a menu of %s" % open_now)
        self.wait_no_popup("Esc")
        self.desktop.key("Escape")

    @contextlib.contextmanager
    def row(self, *args, **kwargs):
        """A sub-test that leaves no menu open behind it, however it ends, so that the next
        row starts from the plain window."""
        with self.subTest(*args, **kwargs):
            try:
                yield
            finally:
                try:
                    self.close_menus()
                except desktop.DesktopError as e:
                    self.fail("the menus did not close after the row: %s" % e)

    # --- tests ------------------------------------------------------------------------

    def test_every_menu_opens_below_its_title_with_its_entries(self):
        self.start()
        for name, _, index, kinds in MENUS:
            for how in ("key", "click"):
                with self.row(menu=name, how=how):
                    rect = self.open_by_key(name) if how == "key" else self.open_by_click(name)
                    title = self.titles[index]
                    # Directly below the bar, its left edge just left of the title's text.
                    self.assertTrue(self.strip_top - 2 <= rect.y <= self.strip_top,
                                    "%s: the menu's top %d lies at the bar's bottom (picture from %d)"
                                    % (name, rect.y, self.strip_top))
                    self.assertTrue(title.x - 12 <= rect.x <= title.x,
                                    "%s: the menu's left %d lies just left of its title at %d"
                                    % (name, rect.x, title.x))
                    image, items = self.read(rect, "%s-by-%s" % (name, how))
                    self.assertEqual(pattern(items), re.sub(r"[^-]", "e", kinds),
                                     "%s: entries and separators as read from the screen: %s"
                                     % (name, items))
                    # Opened from the keyboard the first entry is highlighted; by a click none.
                    highlighted = [i for i, item in enumerate(items) if item != "-" and item.highlighted]
                    self.assertEqual(highlighted, [0] if how == "key" else [],
                                     "%s by %s: highlighted entries" % (name, how))

    def test_check_marks_greyed_entry_and_sub_menus_as_drawn(self):
        self.start()
        for name, _, _, kinds in MENUS:
            with self.row(menu=name):
                rect = self.open_by_click(name)
                image, items = self.read(rect, "%s-marks" % name)
                entries = [item for item in items if item != "-"]
                entry_kinds = kinds.replace("-", "")
                self.assertEqual(len(entries), len(entry_kinds), "%s: %s" % (name, items))
                # Text starts at the same column in every entry; a check mark lies left of it.
                plain = [e.left() for e, k in zip(entries, entry_kinds) if k != "k"]
                text_left = min(plain)
                for number, (entry, kind) in enumerate(zip(entries, entry_kinds), 1):
                    where = "%s entry %d (%s)" % (name, number, kind)
                    checked = entry.left() < text_left - 4
                    self.assertEqual(checked, kind == "k", "%s: check mark left of the text" % where)
                    if kind == "g":
                        self.assertNotIn(BLACK, entry.colours, "%s: greyed, no black text" % where)
                        self.assertTrue({DARK_GREY, WHITE} <= entry.colours,
                                        "%s: greyed text with its white shadow: %s" % (where, entry.colours))
                    else:
                        self.assertIn(BLACK, entry.colours, "%s: black text" % where)
                    # A sub-menu's arrow stands apart at the right, away from its text.
                    runs = entry.clusters(gap=12)
                    self.assertEqual(len(runs) > 1 + checked, kind == "m",
                                     "%s: an arrow at the right only on a sub-menu entry: %s"
                                     % (where, runs))

    def test_sub_menus_open_by_pointing_and_by_click(self):
        self.start()
        for name, how in (("File", "pointing"), ("File", "click"), ("Tools", "pointing"), ("Tools", "click")):
            with self.row(menu=name, how=how):
                rect = self.open_by_click(name)
                image, items = self.read(rect, "%s-before-sub" % name)
                kinds = next(m[3] for m in MENUS if m[0] == name)
                entries = [item for item in items if item != "-"]
                parent = entries[kinds.replace("-", "").index("m")]
                x, y = rect.x + rect.width // 2, (parent.top + parent.bottom) // 2
                if how == "pointing":
                    self.desktop.move_pointer(x, y)
                else:
                    self.desktop.click(x, y)
                menus = self.wait_popups(2, "%s: the sub-menu" % name)
                sub = [m for m in menus if m != rect]
                self.assertEqual(len(sub), 1, "%s: one sub-menu besides %s: %s" % (name, rect, menus))
                sub = sub[0]
                self.assertTrue(sub.x >= rect.x + rect.width - 8,
                                "%s: the sub-menu %s opens right of its menu %s" % (name, sub, rect))
                self.assertTrue(abs(sub.y - parent.top) <= 8,
                                "%s: the sub-menu %s starts by its entry at row %d" % (name, sub, parent.top))
                image, sub_items = self.read(sub, "%s-sub-menu" % name)
                self.assertEqual(pattern(sub_items), "ee", "%s: %s" % (name, sub_items))
                if SUB_MENUS[name] == "ck":
                    first, second = sub_items
                    self.assertTrue(second.left() < first.left() - 4,
                                    "%s: the second entry has its check mark" % name)

    def test_choices_that_change_nothing(self):
        program, main = self.start()
        before = self.client_picture()
        windows = program.windows()

        def unchanged(what):
            self.wait_no_popup(what)
            self.assertTrue(program.running(), "%s: the program goes on" % what)
            self.assertEqual(program.windows(), windows, "%s: no window opens" % what)
            desktop.wait_until(lambda: self.client_picture().rgb == before.rgb,
                               message="%s: the window to look as before" % what)

        rows = [
            ("Enter on File's first entry", lambda: main.key("alt+d", "Return")),
            ("N in File", lambda: main.key("alt+d", "n")),
            ("Enter on Window's last entry", lambda: main.key("F10", "Left", "Left", "Down", "Up", "Return")),
            ("Enter on a checked entry", lambda: main.key("alt+a", "Return")),
        ]
        for what, act in rows:
            with self.row(what):
                act()
                unchanged(what)

        # A click on the greyed entry or on a separator chooses nothing and leaves the menu open.
        for name, target in (("Window", "g"), ("File", "-")):
            with self.row("click on %s in %s" % (target, name)):
                rect = self.open_by_click(name)
                image, items = self.read(rect, "%s-click-target" % name)
                kinds = next(m[3] for m in MENUS if m[0] == name)
                if target == "-":
                    # Midway between the entries above and below the first separator line.
                    first = items.index("-")
                    y = (items[first - 1].bottom + items[first + 1].top) // 2
                else:
                    entries = [item for item in items if item != "-"]
                    greyed = entries[kinds.replace("-", "").index("g")]
                    y = (greyed.top + greyed.bottom) // 2
                self.desktop.click(rect.x + rect.width // 2, y)
                # Whatever was sent has been handled once a later key shows: Down moves the
                # highlight, which the menu can do only while it is open.
                self.desktop.key("Down")
                desktop.wait_until(lambda: any(item != "-" and item.highlighted
                                               for item in self.read(rect, "%s-after-click" % name)[1]),
                                   message="%s: the menu, still open, to highlight an entry" % name)
                self.assertEqual(self.popups(), [rect], "%s: the menu stays open" % name)
                self.assertEqual(program.windows(), windows, "%s: no window opens" % name)
                self.close_menus()
                unchanged("after the click in %s" % name)

        # A checked entry keeps its mark, drawn the same, after it is chosen.
        rect = self.open_by_click("View")
        first, _ = self.read(rect, "View-before-choice")
        self.close_menus()
        main.key("alt+a", "Return")
        self.wait_no_popup("choosing the checked entry")
        rect = self.open_by_click("View")
        again, _ = self.read(rect, "View-after-choice")
        self.assertEqual(again.crop(rect).rgb, first.crop(rect).rgb,
                         "the View menu looks the same after its checked entry was chosen")
        self.close_menus()

    def test_a_narrow_window_wraps_its_bar(self):
        """At a client width of 250 the titles wrap onto a second line of a taller bar, the
        client area starts below it, and every title opens its menu under it, by click and by
        key."""
        program, main = self.start()
        wide = main.geometry()
        wide_titles = self.titles
        wide_strip = self.settled(wide).crop(Rect(wide.x, self.strip_top, 240, 28))

        # Where each menu opens from the wide bar, relative to its title and to the client area.
        offsets = []
        for name, _, index, _ in MENUS:
            with self.row(menu=name, width="wide"):
                rect = self.open_by_click(name)
                offsets.append((rect.x - wide_titles[index].x, rect.y - wide.y))

        self.desktop.tool("xdotool", "windowsize", str(main.id), "250", str(wide.height))
        desktop.wait_until(lambda: main.geometry().width == 250,
                           message=lambda: "a client width of 250, it is %s" % (main.geometry(),))
        client = main.geometry()
        image = self.settled(client)

        def strip_top():
            for y in range(client.y, client.y + 80):
                if all(image.pixel(client.x + x, y) == WHITE for x in range(0, 240, 16)):
                    return y
            return None
        top = strip_top()
        self.assertIsNotNone(top, "no tool-bar picture below the narrow bar")
        pitch = top - client.y - (self.strip_top - wide.y)
        self.assertGreater(pitch, 0, "the bar grows taller")
        # The picture strip begins right below the taller bar, unchanged.
        self.assertEqual(image.crop(Rect(client.x, top, 240, 28)).rgb, wide_strip.rgb,
                         "the picture strip below the bar")

        # Each line of the bar is as high as the one line was; the titles keep their widths.
        lines = (top - client.y) // pitch
        found = []
        for line in range(lines):
            y0 = client.y + line * pitch
            columns = [x for x in range(client.x, client.x + client.width)
                       if any(image.pixel(x, y) == BLACK for y in range(y0, y0 + pitch))]
            runs = []
            for x in columns:
                if runs and x - runs[-1][1] <= 6:
                    runs[-1][1] = x
                else:
                    runs.append([x, x])
            found += [(line, Rect(a, y0, b - a + 1, pitch)) for a, b in runs]
        self.assertGreaterEqual(lines, 2, "the titles take more than one line")
        self.assertEqual([r.width for _, r in found], [r.width for r in wide_titles],
                         "all eight titles, in order and whole, on %d lines: %s" % (lines, found))
        self.titles = [r for _, r in found]

        def expected(index):
            line = found[index][0]
            dx, dy = offsets[index]
            return found[index][1].x + dx, client.y + dy + line * pitch

        for name, _, index, _ in MENUS:
            with self.row(menu=name, width="narrow", how="click"):
                rect = self.open_by_click(name)
                self.assertEqual((rect.x, rect.y), expected(index),
                                 "%s: the menu opens under its title" % name)
        # Access keys and the arrows reach the titles on every line.
        routes = [("alt+a", 2), ("alt+f", 4), ("alt+f", 6), ("F10 Right*7 Down", 7),
                  ("F10 Left Down", 7), ("F10 Left Left Down", 6), ("alt+b Right Right Right Right", 5)]
        for keys, index in routes:
            with self.row(keys=keys, width="narrow"):
                presses = []
                for key in keys.split():
                    name, _, times = key.partition("*")
                    presses += [name] * int(times or 1)
                main.key(*presses)
                rect = self.wait_popups(1, keys)[0]
                self.assertEqual((rect.x, rect.y), expected(index),
                                 "%s: the menu of title %d opens under it" % (keys, index))

    def test_menus_open_under_their_titles_after_the_window_manager_restarts(self):
        program, main = self.start()
        outer = main.frame_geometry()
        ways = (("File", self.open_by_key), ("Help", self.open_by_click))
        before = {}
        for name, way in ways:
            with self.row(menu=name, when="before"):
                before[name] = way(name)
        for replace in (True, False):
            how = "icewm --replace" if replace else "icewm ended and started again"
            old_frame = main.frame()
            self.desktop.restart_window_manager(replace)
            desktop.wait_until(lambda: main.frame() != old_frame and main.viewable()
                               and main.frame_geometry() == outer,
                               message=lambda: "%s: the window framed anew at %s, it is at %s"
                               % (how, outer, main.frame_geometry()))
            main.activate()
            for name, way in ways:
                with self.row(menu=name, when=how):
                    self.assertEqual(way(name), before[name], "%s: the %s menu opens under its title"
                                     % (how, name))

    def highlighted_title(self, bar):
        """The index of the title drawn raised or pressed on the bar (white and dark grey
        edges around it), or None."""
        image = self.settled(bar)
        edges = [x for x in range(bar.x, bar.x + bar.width)
                 if any(image.pixel(x, y) == WHITE for y in range(bar.y, bar.y + bar.height))]
        if not edges:
            return None
        left, right = min(edges), max(edges)
        inside = [i for i, t in enumerate(self.titles) if left <= t.x and t.x + t.width - 1 <= right]
        return inside[0] if len(inside) == 1 else ("edges at %d..%d" % (left, right))

    def test_a_shared_access_key_moves_between_its_titles(self):
        """In keyboard mode F, which Format and Fäischtär share, moves the highlight between
        them and opens nothing; a key that one title holds opens its menu."""
        program, main = self.start()
        geometry = main.geometry()
        bar = Rect(geometry.x, geometry.y, geometry.width, self.strip_top - geometry.y)
        for start, steps, opens in ((("F10",), [("f", 4), ("f", 6), ("f", 4)], "b"),
                                    (("alt",), [("f", 4), ("f", 6)], "a"),
                                    (("F10", "Right", "Right", "Right", "Right", "Right"), [("f", 6), ("f", 4)], None)):
            with self.row(start=start):
                main.key(*start)
                desktop.wait_until(lambda: self.highlighted_title(bar) is not None,
                                   message="%s: a title to be highlighted" % (start,))
                for key, index in steps:
                    self.desktop.key(key)
                    desktop.wait_until(lambda: self.highlighted_title(bar) == index,
                                       message=lambda: "%s, %s: title %d to be highlighted, it is %s"
                                       % (start, key, index, self.highlighted_title(bar)))
                    self.assertEqual(self.popups(), [], "%s, %s: nothing opens" % (start, key))
                if opens:
                    self.desktop.key(opens)
                    rect = self.wait_popups(1, "%s: %s opens its title's menu" % (start, opens))[0]
                    index = {"b": 1, "a": 2}[opens]
                    self.assertTrue(self.titles[index].x - 12 <= rect.x <= self.titles[index].x,
                                    "%s: the menu of title %d opens, at %s" % (opens, index, rect))

    def test_the_pointer_on_the_bar_while_a_menu_is_open(self):
        """With a menu open, moving the pointer onto another title opens that title's menu,
        and a click on the title of the open menu closes it."""
        program, main = self.start()
        before = self.client_picture()

        def opened_under(index, what):
            def under():
                menus = self.popups()
                return menus if len(menus) == 1 and self.titles[index].x - 12 <= menus[0].x <= self.titles[index].x \
                    else None
            return desktop.wait_until(under, message=lambda: "%s: the menu of title %d, open: %s"
                                      % (what, index, self.popups()))[0]

        with self.row("moving along the bar"):
            self.open_by_click("File")
            for index in (1, 2, 6, 0):
                self.desktop.move_pointer(*centre(self.titles[index]))
                opened_under(index, "moved onto title %d" % index)
        with self.row("a click on the open title"):
            self.open_by_click("Edit")
            self.desktop.click(*centre(self.titles[1]))
            self.wait_no_popup("a click on the open title")
            self.desktop.move_pointer(*centre(self.titles[4]))
            self.assertEqual(self.popups(), [], "with no menu open, the pointer opens none")
            self.desktop.click(*centre(self.titles[4]))
            opened_under(4, "a click on Format")
        self.desktop.move_pointer(self.main.geometry().x + 400, self.main.geometry().y + 300)
        desktop.wait_until(lambda: self.client_picture().rgb == before.rgb,
                           message="the window to look as before")

    def test_entries_chosen_by_click(self):
        """A click on an entry chooses it: an inert one closes the menu and changes nothing,
        the last entry of Hiuf opens the about box."""
        program, main = self.start()
        before = self.client_picture()
        windows = program.windows()
        for name, entry in (("File", 0), ("Edit", 3), ("View", 0)):
            with self.row(menu=name, entry=entry):
                rect = self.open_by_click(name)
                _, items = self.read(rect, "%s-choose" % name)
                chosen = [item for item in items if item != "-"][entry]
                self.desktop.click(rect.x + rect.width // 2, (chosen.top + chosen.bottom) // 2)
                self.wait_no_popup("%s entry %d clicked" % (name, entry))
                self.assertEqual(program.windows(), windows, "%s: no window opens" % name)
                desktop.wait_until(lambda: self.client_picture().rgb == before.rgb,
                                   message="%s: the window to look as before" % name)
        rect = self.open_by_click("Help")
        _, items = self.read(rect, "Help-choose")
        last = [item for item in items if item != "-"][-1]
        self.desktop.click(rect.x + rect.width // 2, (last.top + last.bottom) // 2)
        about = program.wait_titled("Info über...")
        self.wait_no_popup("Info übär... clicked")
        about.key("Return")
        desktop.wait_until(lambda: not about.viewable(), message="the about box to close on Enter")

    def test_keys_the_bar_keeps(self):
        program, main = self.start()
        bar = Rect(self.main.geometry().x, self.main.geometry().y, self.main.geometry().width,
                   self.strip_top - self.main.geometry().y)
        plain_bar = self.settled(bar).crop(bar)
        before = self.client_picture()

        # Alt alone and F10 highlight the first title with nothing open; Esc lets go again.
        for keys in (("alt",), ("F10",), ("alt", "Escape", "F10")):
            with self.row("+".join(keys)):
                main.key(*keys)
                desktop.wait_until(lambda: self.settled(bar).crop(bar).rgb != plain_bar.rgb,
                                   message="%s: the bar to show its keyboard mode" % (keys,))
                self.assertEqual(self.popups(), [], "%s: nothing opens" % (keys,))
                self.desktop.key("Escape")
                desktop.wait_until(lambda: self.settled(bar).crop(bar).rgb == plain_bar.rgb,
                                   message="%s, Esc: the bar to look as before" % (keys,))

        # Alt or F10 in an open menu ends menu mode at once: the menu closes, no title stays
        # highlighted, and the next Down moves the grid's current cell instead of opening a menu.
        into_sub_menu = ("Down",) * 9 + ("Right",)
        for keys in (("alt+d", "F10"), ("alt+d", "alt"), ("alt+d",) + into_sub_menu + ("F10",)):
            with self.row("+".join(keys)):
                main.key(keys[0])
                self.wait_popups(1, "%s: the File menu" % (keys,))
                self.desktop.key(*keys[1:])
                self.wait_no_popup("%s" % (keys,))
                desktop.wait_until(lambda: self.settled(bar).crop(bar).rgb == plain_bar.rgb,
                                   message="%s: the bar to look as before" % (keys,))
                self.desktop.key("Down")
                desktop.wait_until(lambda: self.client_picture().rgb != before.rgb,
                                   message="%s, Down: the current cell to move" % (keys,))
                self.assertEqual(self.popups(), [], "%s, Down: nothing opens" % (keys,))
                self.desktop.key("Up")
                desktop.wait_until(lambda: self.client_picture().rgb == before.rgb,
                                   message="%s, Up: the window as before" % (keys,))

        # Alt with a letter no title has opens nothing and types nothing, into the grid or into
        # its editor. Alt+D afterwards is the sign that those keys have been handled: once its
        # menu shows, everything typed before has been, and closing it must leave the window
        # as it was.
        def letters_change_nothing(what, reference):
            for key in ("alt+i", "alt+x", "alt+h", "alt+q", "alt+1"):
                main.key(key)
                self.assertEqual(self.popups(), [], "%s: %s opens nothing" % (what, key))
            main.key("alt+d")
            self.wait_popups(1, "%s: Alt+D after the letters" % what)
            self.close_menus()
            desktop.wait_until(lambda: self.client_picture().rgb == reference.rgb,
                               message="%s: the window to look as before the letters" % what)

        with self.row("Alt+letters on the grid"):
            letters_change_nothing("on the grid", before)
        with self.row("Alt+letters in the editor"):
            # A plain letter does reach the grid, which starts editing with it.
            main.key("i")
            desktop.wait_until(lambda: self.client_picture().rgb != before.rgb,
                               message="a plain i to show in the grid")
            editing = self.client_picture()
            letters_change_nothing("in the editor", editing)
            main.key("Escape")

        # Alt+F takes turns between the two titles that share F.
        seen = []
        for _ in range(3):
            main.key("alt+f")
            seen.append(self.wait_popups(1, "Alt+F")[0])
            self.close_menus()
        format_x, window_x = self.titles[4].x, self.titles[6].x
        lefts = [min((abs(r.x - format_x), "Format"), (abs(r.x - window_x), "Window"))[1] for r in seen]
        self.assertTrue(lefts[0] != lefts[1] and lefts[2] == lefts[0], "Alt+F three times opened %s" % lefts)

        # And Alt+F4 still reaches the window manager.
        main.key("alt+F4")
        self.assertEqual(program.wait_exit(), 0, "Alt+F4 ends the program")


if __name__ == "__main__":
    desktop.main()
