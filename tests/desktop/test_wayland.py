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
    XWayland when asked; a context manager."""

    def __init__(self, xwayland):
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
