"""The program on a Wayland desktop, with weston's headless back end started by the test: with
XWayland it runs on X11 through it, as its place, its one task-bar entry and its sizing line
need; where no X server can be reached it runs as an ordinary Wayland client.

weston is started with its screenshot interface (--debug), so that the test sees what a
Wayland client shows.
"""

import glob
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

import desktop

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
TOOLBAR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "toolbar.bmp")
STRIP_HEIGHT = 28


def read_bmp_rows(path):
    """The rows of an uncompressed 4- or 8-bit Windows bitmap, top first, as RGB bytes."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    header, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if bits not in (4, 8) or compression != 0:
        raise ValueError("%s is not an uncompressed 4- or 8-bit bitmap" % path)
    used, = struct.unpack_from("<I", data, 46)
    palette = [bytes((data[i + 2], data[i + 1], data[i]))
               for i in range(14 + header, 14 + header + 4 * (used or (1 << bits)), 4)]
    stride = ((width * bits + 31) // 32) * 4
    rows = []
    for y in range(abs(height)):
        line = data[offset + y * stride:offset + (y + 1) * stride]
        if bits == 8:
            indices = line[:width]
        else:
            indices = [(b >> shift) & 15 for b in line for shift in (4, 0)][:width]
        rows.append(b"".join(palette[i] for i in indices))
    return rows if height < 0 else rows[::-1]


def make_x_socket_directory():
    """The directory where X servers put their sockets, as the system makes it at boot and X
    servers make it where it is missing. weston 14 (Debian 13) ends with a segmentation fault
    when it cannot put XWayland's socket there, as in a fresh container or root."""
    path = "/tmp/.X11-unix"
    try:
        os.mkdir(path)
    except FileExistsError:
        return
    os.chmod(path, 0o1777)


class Weston:
    """weston with its headless back end, on a socket and runtime directory of its own, and
    XWayland when asked; or, given an X display, nested in a window there, which takes that
    display's pointer and keys as its seat's. A context manager."""

    def __init__(self, xwayland, x_display=None):
        self.dir = tempfile.mkdtemp(prefix="tabli-weston-")
        self.runtime = os.path.join(self.dir, "runtime")
        self.home = os.path.join(self.dir, "home")
        os.makedirs(self.runtime, mode=0o700)
        os.makedirs(self.home)
        self.socket = "tabli-%d" % os.getpid()
        self.log = os.path.join(self.dir, "weston.log")
        self.display = None
        args = ["weston", "--backend=headless-backend.so", "--socket=" + self.socket, "--width=1024",
                "--height=768", "--use-pixman", "--idle-time=0", "--debug", "--no-config"]
        if xwayland:
            args.append("--xwayland")
            make_x_socket_directory()
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
               "XDG_RUNTIME_DIR": self.runtime, "LANG": "C.UTF-8"}
        if x_display:
            # No panel, whose launcher would open a terminal where a click lands on it, and no
            # fading in of the whole output at the start, which would change every picture.
            config = os.path.join(self.dir, "weston.ini")
            with open(config, "w") as f:
                f.write("[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\n"
                        "startup-animation=none\nclose-animation=none\n")
            args[1] = "--backend=x11-backend.so"
            args[-1] = "--config=" + config
            env["DISPLAY"] = x_display
        self.process = desktop._spawn(args, env, self.log)
        try:
            desktop.wait_until(self._ready, message=lambda: "weston on %s:\n%s" % (self.socket, desktop._tail(self.log)))
            if xwayland:
                found = desktop.wait_until(lambda: re.search(r"xserver listening on display (:\d+)", self.log_text()),
                                           message=lambda: "XWayland's display:\n%s" % desktop._tail(self.log))
                self.display = found.group(1)
        except BaseException:
            self.close()
            raise

    def log_text(self):
        return desktop._tail(self.log, 100000)

    def _ready(self):
        if self.process.poll() is not None:
            raise desktop.DesktopError("weston ended with %s:\n%s" % (self.process.returncode, desktop._tail(self.log)))
        return os.path.exists(os.path.join(self.runtime, self.socket))

    def env(self):
        """What a program in this Wayland session finds."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home, "LANG": "C.UTF-8",
               "XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket, "XDG_SESSION_TYPE": "wayland"}
        if self.display:
            env["DISPLAY"] = self.display
        return env

    def run(self, args, log_name):
        return desktop._spawn(args, self.env(), os.path.join(self.dir, log_name))

    def x_tool(self, *args):
        result = subprocess.run(args, env=self.env(), stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=desktop.DEFAULT_TIMEOUT)
        return result.stdout.decode("utf-8", "replace")

    def screenshot(self):
        """The output as weston shows it, through its screenshot interface."""
        for old in glob.glob(os.path.join(self.dir, "wayland-screenshot-*.png")):
            os.remove(old)
        subprocess.run(["weston-screenshooter"], env=self.env(), cwd=self.dir, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=desktop.DEFAULT_TIMEOUT, check=True)
        shots = glob.glob(os.path.join(self.dir, "wayland-screenshot-*.png"))
        if not shots:
            raise desktop.DesktopError("weston-screenshooter wrote no picture")
        with open(shots[0], "rb") as f:
            data = f.read()
        keep = os.environ.get("TABLI_DESKTOP_SHOTS")
        if keep:
            os.makedirs(keep, exist_ok=True)
            with open(os.path.join(keep, "wayland-%s.png" % ("xwayland" if self.display else "native")), "wb") as f:
                f.write(data)
        return desktop.Image.from_png(data)

    def debug_tool(self, *args):
        result = subprocess.run(["weston-debug", *args], env=self.env(), stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=desktop.DEFAULT_TIMEOUT)
        return result.stdout.decode("utf-8", "replace")

    def toplevels(self):
        """Each top-level window weston shows, by title: its rectangle on the output as
        (left, top, width, height), from weston's account of its scene."""
        found = {}
        for match in re.finditer(r"top-level window '(.*?)' of .*?\n\s*position: \((-?\d+), (-?\d+)\) -> "
                                 r"\((-?\d+), (-?\d+)\)", self.debug_tool("scene-graph")):
            x0, y0, x1, y1 = (int(v) for v in match.group(2, 3, 4, 5))
            found[match.group(1)] = (x0, y0, x1 - x0, y1 - y0)
        return found

    def close(self):
        desktop._stop(self.process)
        if not os.environ.get("TABLI_DESKTOP_KEEP"):
            shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def exit_code(process, log=None):
    try:
        return process.wait(timeout=desktop.DEFAULT_TIMEOUT)
    except subprocess.TimeoutExpired:
        raise desktop.DesktopError("the program did not end%s" % (":\n" + desktop._tail(log) if log else ""))


class WaylandTest(unittest.TestCase):

    def setUp(self):
        missing = [tool for tool in ("weston", "weston-screenshooter") if shutil.which(tool) is None]
        if missing:
            self.skipTest("%s not installed (Debian package weston)" % ", ".join(missing))
        self.exe = desktop.program_path()

    def start(self, weston):
        program = weston.run([self.exe], "program.log")
        self.addCleanup(desktop._stop, program)
        return program

    def test_with_xwayland_the_program_runs_on_x11(self):
        if shutil.which("Xwayland") is None:
            self.skipTest("Xwayland not installed (Debian package xwayland)")
        with Weston(xwayland=True) as weston:
            program = self.start(weston)
            # The main window is an X window on XWayland's display, with its caption.
            desktop.wait_until(lambda: program.poll() is not None or CAPTION in weston.x_tool("xwininfo", "-root", "-tree"),
                               message=lambda: "the main window on %s\n%s" % (weston.display, weston.log_text()[-2000:]))
            self.assertIsNone(program.poll(), "the program runs")
            program.terminate()
            self.assertEqual(exit_code(program), 0, "exit code after SIGTERM")

    def test_without_an_x_server_the_program_is_a_wayland_client(self):
        with Weston(xwayland=False) as weston:
            program = self.start(weston)
            picture = read_bmp_rows(TOOLBAR)
            row = picture[10]

            def shown():
                if program.poll() is not None:
                    raise desktop.DesktopError("the program ended with %s:\n%s"
                                               % (program.returncode, desktop._tail(os.path.join(weston.dir, "program.log"))))
                shot = weston.screenshot()
                stride = shot.width * 3
                for y in range(shot.height):
                    x = shot.rgb[y * stride:(y + 1) * stride].find(row)
                    if x >= 0 and x % 3 == 0:
                        return shot, x // 3, y - 10
                return None
            shot, left, top = desktop.wait_until(shown, message="the tool-bar picture in weston's output")
            # The strip shows the picture pixel for pixel, 28 rows of it.
            for y in range(STRIP_HEIGHT):
                got = shot.rgb[((top + y) * shot.width + left) * 3:((top + y) * shot.width + left + len(picture[y]) // 3) * 3]
                self.assertEqual(got, picture[y], "tool-bar picture row %d at %d,%d" % (y, left, top + y))
            program.terminate()
            self.assertEqual(exit_code(program), 0, "exit code after SIGTERM")
            with open(os.path.join(weston.dir, "program.log"), "rb") as f:
                self.assertNotIn(b"abort", f.read().lower())

    def test_without_an_x_server_a_dialog_offers_only_closing_and_keeps_its_size(self):
        # weston runs in a window of an X server of the test's own, whose pointer and keys
        # are weston's seat; the program finds no X server.
        if shutil.which("weston-debug") is None:
            self.skipTest("weston-debug not installed (Debian package weston)")
        x = desktop.Desktop(width=1280, height=1024, window_manager=False, name=self.id())
        self.addCleanup(x.close)
        x.start()
        version = re.search(r"(\d+)\.", subprocess.run(["weston", "--version"], capture_output=True,
                                                         text=True).stdout)
        # What weston's keys ask of the active window, as a window manager's menu or a title
        # bar's buttons would. The key for maximising came after weston 10 (seen from 14 on).
        requests = [("full screen", "super+shift+f")]
        if version and int(version.group(1)) >= 14:
            requests.append(("maximise", "super+shift+m"))
        dialogs = [
            # name, caption, client size, keys that open it
            ("exit dialog", "Tabli beände", (391, 138), ["alt+d", "b"]),
            ("about box", "Info über...", (385, 218), ["alt+d", "Left", "Up", "Return"]),
        ]
        with Weston(xwayland=False, x_display=x.display) as weston:
            protocol = os.path.join(weston.dir, "protocol.log")
            spy = desktop._spawn(["weston-debug", "proto"], weston.env(), protocol)
            self.addCleanup(desktop._stop, spy)
            program = self.start(weston)
            log = os.path.join(weston.dir, "program.log")

            def alive(what):
                if program.poll() is not None:
                    raise desktop.DesktopError("%s: the program ended with %s:\n%s"
                                               % (what, program.returncode, desktop._tail(log)))

            def shown(title):
                alive(title)
                return weston.toplevels().get(title)

            def said():
                with open(protocol, encoding="utf-8", errors="replace") as f:
                    return f.read()

            left, top, width, height = desktop.wait_until(lambda: shown(CAPTION), message="the main window")
            # The seat's pointer comes into weston's window from outside it, as a user's does.
            x.move_pointer(1200, 1000)
            x.move_pointer(left + width // 2, top + height // 2)
            # The grid's top rows, below the main window's own title bar, menu bar and strip.
            grid = desktop.Rect(left + 40, top + 100, width - 80, 60)
            empty = x.screenshot().crop(grid)
            x.type("abc")
            x.key("Return")
            typed = desktop.wait_until(lambda: (lambda now: now if now.rgb != empty.rgb else None)(
                x.screenshot().crop(grid)), message="the typed text in the grid")

            for name, caption, client, keys in dialogs:
                with self.subTest(name):
                    x.key(*keys)
                    place = desktop.wait_until(lambda: shown(caption), message="%s shown" % name)
                    # Where the frame Qt draws has its maximise button, a click leaves the
                    # dialog as it is.
                    x.click(place[0] + place[2] - 40, place[1] + 15)
                    x.move_pointer(place[0] + place[2] // 2, place[1] + place[3] // 2)
                    self.assertEqual(shown(caption), place, "%s: a click at the right of the title bar" % name)
                    # Its own frame only: Qt's adds 3 pixels on each side and a title bar of 30,
                    # with the icon and buttons for minimising and maximising.
                    self.assertEqual(place[2:], (client[0], client[1] + 18),
                                     "%s: the client area and its caption bar, nothing more" % name)
                    for request, binding in requests:
                        mark = len(said())
                        x.key(binding)
                        # The compositor asked for the output's size, and the dialog went back.
                        desktop.wait_until(lambda: "configure(1024, 768" in said()[mark:],
                                           message="%s, %s: weston's request" % (name, request))
                        desktop.wait_until(lambda: shown(caption) == place,
                                           message=lambda: "%s, %s: back at %s, found %s"
                                           % (name, request, place, shown(caption)))
                    # The close box at the right end of the caption bar, pressed, is drawn in:
                    # a new picture of the dialog, which leaves it where it is. Released, it
                    # closes the dialog, and the keyboard comes back to the main window.
                    mark = len(said())
                    x.move_pointer(place[0] + place[2] - 10, place[1] + 9)
                    x.tool("xdotool", "mousedown", "1")
                    desktop.wait_until(lambda: ".commit()" in said()[mark:],
                                       message="%s: the pressed close box's picture" % name)
                    self.assertEqual(shown(caption), place, "%s: kept after its next picture" % name)
                    mark = len(said())
                    x.tool("xdotool", "mouseup", "1")
                    desktop.wait_until(lambda: shown(caption) is None, message="%s: closed by its close box" % name)
                    desktop.wait_until(lambda: re.search(r"wl_keyboard@\d+\.enter\(\d+, wl_surface", said()[mark:]),
                                       message="%s: the keyboard back in the main window" % name)

            # The program answers, with the typed text still in the grid; weston draws the
            # pointer where it was for that picture.
            x.move_pointer(left + width // 2, top + height // 2)
            desktop.wait_until(lambda: x.screenshot().crop(grid).rgb == typed.rgb,
                               message="the grid as it was after typing")
            program.terminate()
            self.assertEqual(exit_code(program), 0, "exit code after SIGTERM")
            with open(log, "rb") as f:
                output = f.read()
            self.assertNotIn(b"fatal", output.lower(), output)

    def test_without_an_x_server_menus_dialogs_and_the_grid_work(self):
        drive = os.environ.get("TABLI_WAYLAND_DRIVE_EXE")
        if not drive:
            self.skipTest("TABLI_WAYLAND_DRIVE_EXE names no program to drive")
        steps = ["main window shown", "Datei menu open", "Hiuf menu open", "menus closed", "text in the grid",
                 "Hiuf menu open again", "about box shown", "about box closed", "Datei menu open again",
                 "exit question shown"]
        with Weston(xwayland=False) as weston:
            program = weston.run([drive], "drive.log")
            self.addCleanup(desktop._stop, program)
            code = exit_code(program, os.path.join(weston.dir, "drive.log"))
            with open(os.path.join(weston.dir, "drive.log"), encoding="utf-8", errors="replace") as f:
                said = f.read()
            lines = said.splitlines()
            self.assertIn("platform wayland", lines, said)
            for step in steps:
                self.assertTrue(any(line.startswith("ok %s " % step) for line in lines),
                                "%r: not seen; the program said:\n%s" % (step, said))
            # Enter on "Möu" ends the program as it always ends.
            self.assertEqual(code, 0, "exit code after Möu\n%s" % said)


if __name__ == "__main__":
    desktop.main()
