"""Runs the real program on a private X server with a window manager and drives it.

Every desktop test starts its own Xvfb on a free display, icewm with a fixed private
configuration, and the program, and stops all three again however the test ends. The helpers
read windows through xprop and xwininfo, send input through xdotool (XTEST, so the window
manager sees it as a user would make it) and read pixels from screenshots, which ImageMagick
takes and reads.

Only the Python standard library is used; the X tools and ImageMagick come from Debian packages.

Environment:
  TABLI_EXE              the program under test (main() sets it from the first argument)
  TABLI_DESKTOP_TIMEOUT  seconds every wait may take before it fails (default 20)
  TABLI_DESKTOP_SHOTS    a directory: each desktop leaves a last screenshot there, named after
                         its test, when it closes
  TABLI_DESKTOP_KEEP     keep each desktop's directory (server, window manager and program
                         logs) instead of removing it
  QT_*                   reach the programs under test (not the server, the window manager or
                         the tools), so that a run with Qt's settings in the environment tries
                         the program with them; the platform stays xcb
"""

import atexit
import collections
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

# Tool name -> Debian package that provides it.
REQUIRED_TOOLS = {
    "Xvfb": "xvfb",
    "icewm": "icewm",
    "xdotool": "xdotool",
    "xprop": "x11-utils",
    "xwininfo": "x11-utils",
    "xev": "x11-utils",
    "wmctrl": "wmctrl",
    "import": "imagemagick",
    "convert": "imagemagick",
    "dbus-daemon": "dbus-daemon",
    "dbus-send": "dbus-bin",
}

# Generous, because a loaded build machine can be slow; a wait ends as soon as its
# condition holds, so the deadline only costs time when something is wrong.
DEFAULT_TIMEOUT = float(os.environ.get("TABLI_DESKTOP_TIMEOUT", "20"))

# Displays below this are left to people starting servers by hand.
FIRST_DISPLAY = 20
LAST_DISPLAY = 999

Rect = collections.namedtuple("Rect", "x y width height")
Extents = collections.namedtuple("Extents", "left right top bottom")


class DesktopError(AssertionError):
    """A desktop condition that did not come about; unittest reports it as a failure."""


def check_tools():
    """Fails with the list of missing tools and the packages that bring them."""
    missing = [(tool, pkg) for tool, pkg in REQUIRED_TOOLS.items() if shutil.which(tool) is None]
    if missing:
        names = ", ".join(tool for tool, _ in missing)
        packages = " ".join(sorted({pkg for _, pkg in missing}))
        raise DesktopError(
            "desktop tests need %s; install them with: apt-get install -y %s" % (names, packages))


def wait_until(condition, timeout=None, message="condition", interval=0.01):
    """Polls condition() until it returns a true value, which is returned.

    On the deadline raises DesktopError naming what was awaited; message may be a callable,
    so the failure can describe the state at that moment (the last geometry seen, ...).
    """
    deadline = time.monotonic() + (DEFAULT_TIMEOUT if timeout is None else timeout)
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            text = message() if callable(message) else message
            raise DesktopError("timed out after %.1f s waiting for %s"
                               % (DEFAULT_TIMEOUT if timeout is None else timeout, text))
        time.sleep(interval)
        interval = min(interval * 1.5, 0.1)


# Child processes die with the test process even when it is killed outright (a ctest timeout
# sends SIGKILL, which runs no clean-up of ours).
_PR_SET_PDEATHSIG = 1
try:
    _libc = ctypes.CDLL(None, use_errno=True)
except OSError:
    _libc = None


def _child_setup():
    if _libc is not None:
        _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _spawn(args, env, log_path, pass_fds=()):
    log = open(log_path, "ab")
    try:
        return subprocess.Popen(args, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                stderr=subprocess.STDOUT, pass_fds=pass_fds,
                                start_new_session=True, preexec_fn=_child_setup)
    finally:
        log.close()


def _stop(process, grace=5.0):
    """Ends a process we started, with its process group, and reaps it."""
    if process is None or process.poll() is not None:
        return
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, grace)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=wait)
            return
        except subprocess.TimeoutExpired:
            continue


def _tail(path, limit=3000):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return ""
    return data[-limit:].decode("utf-8", "replace")


_live_desktops = []


def _close_all():
    for desktop in list(_live_desktops):
        desktop.close(check=False)


atexit.register(_close_all)


def _exit_on_sigterm():
    # Turn SIGTERM into a normal exit so that the atexit clean-up runs.
    if signal.getsignal(signal.SIGTERM) == signal.SIG_DFL:
        signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(128 + signum))


ICEWM_PREFERENCES = """\
# Nothing on the task bar that changes by itself, so screenshots repeat.
TaskBarShowClock=0
TaskBarShowAPMStatus=0
TaskBarShowCPUStatus=0
TaskBarShowMEMStatus=0
TaskBarShowNetStatus=0
TaskBarShowMailboxStatus=0
TaskBarShowWorkspaces=0
ShowWorkspaceStatus=0
WorkspaceNames=" 1 "
ShowTaskBar=1
ClickToFocus=1
FocusOnAppRaise=1
ShowMoveSizeStatus=0
ToolTipDelay=5000
"""


class Desktop:
    """One Xvfb with icewm and the programs started on it; a context manager."""

    def __init__(self, width=1024, height=768, depth=24, window_manager=True, name="desktop",
                 session_bus=False, dpi=96, accessibility=False):
        self.size = (width, height, depth)
        # The screen's physical resolution, from which X derives its size in millimetres.
        self.dpi = dpi
        self.with_window_manager = window_manager
        # Accessibility needs the session bus, on which its own bus is found.
        self.with_accessibility = accessibility
        self.with_session_bus = session_bus or accessibility
        self.name = name
        self.display = None
        self.xvfb = None
        self.icewm = None
        self.bus = None
        self.accessibility_bus = None
        self.programs = []
        self.dir = None
        self._closed = False

    # --- life cycle -------------------------------------------------------------------

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self):
        check_tools()
        _exit_on_sigterm()
        _live_desktops.append(self)
        self.dir = tempfile.mkdtemp(prefix="tabli-desktop-")
        self.home = os.path.join(self.dir, "home")
        self.runtime = os.path.join(self.dir, "runtime")
        os.makedirs(self.home)
        os.makedirs(self.runtime, mode=0o700)
        try:
            if self.with_session_bus:
                self._start_session_bus()
            self._start_xvfb()
            if self.with_window_manager:
                self._start_icewm()
            if self.with_accessibility:
                import accessibility
                accessibility.check_tools()
                self.accessibility_bus = accessibility.start_accessibility_bus(self)
        except BaseException:
            self.close(check=False)
            raise

    def close(self, check=True):
        """Stops every program, icewm and Xvfb; safe to call more than once.

        Anything else still running in this desktop's environment (a process that left its
        process group, such as a daemon a program started) is killed too, and with check
        a DesktopError names it: a test leaves nothing running.
        """
        if self._closed:
            return
        self._closed = True
        shots = os.environ.get("TABLI_DESKTOP_SHOTS")
        if shots and self.xvfb is not None and self.xvfb.poll() is None:
            try:
                os.makedirs(shots, exist_ok=True)
                self.screenshot_file(os.path.join(shots, re.sub(r"[^\w.-]", "_", self.name) + ".png"))
            except Exception:
                pass
        for program in self.programs:
            program.kill()
        # The launcher takes its accessibility bus with it (one process group); the registry
        # daemon that bus started ends once the bus is gone.
        _stop(self.accessibility_bus)
        _stop(self.icewm)
        _stop(self.xvfb)
        _stop(self.bus)
        if self.accessibility_bus is not None:
            try:
                wait_until(lambda: not [e for e in self.leftovers() if "at-spi" in e[1]], timeout=5)
            except DesktopError:
                pass
        left = self.leftovers()
        for pid, _ in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if self in _live_desktops:
            _live_desktops.remove(self)
        if self.dir and not os.environ.get("TABLI_DESKTOP_KEEP"):
            shutil.rmtree(self.dir, ignore_errors=True)
        if check and left:
            raise DesktopError("left running after the desktop closed (now killed):\n"
                               + "\n".join("  %d %s" % entry for entry in left))

    def leftovers(self):
        """(pid, command line) of the live processes that carry this desktop's environment
        (its private home), other than those the desktop stops itself."""
        if self.dir is None:
            return []
        mark = ("HOME=" + self.home).encode()
        own = {p.pid for p in (self.xvfb, self.icewm, self.bus, self.accessibility_bus)
               if p is not None and p.poll() is None}
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) in own or int(entry) == os.getpid():
                continue
            try:
                with open("/proc/%s/environ" % entry, "rb") as f:
                    if mark not in f.read().split(b"\0"):
                        continue
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    command = f.read().replace(b"\0", b" ").decode("utf-8", "replace").strip()
                with open("/proc/%s/stat" % entry) as f:
                    state = f.read().rsplit(")", 1)[1].split()[0]
            except OSError:
                continue  # gone meanwhile, or not ours to read
            if state != "Z":
                found.append((int(entry), command))
        return found

    def _start_session_bus(self):
        # A private session bus where the session would have it, in the runtime directory.
        # Programs find it there without being told; close() stops it.
        path = os.path.join(self.runtime, "bus")
        log = os.path.join(self.dir, "bus.log")
        self.bus = _spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                           "--address=unix:path=" + path], self._base_env(), log)

        def ready():
            if self.bus.poll() is not None:
                raise DesktopError("dbus-daemon ended with %s:\n%s" % (self.bus.returncode, _tail(log)))
            return os.path.exists(path)

        wait_until(ready, message="the session bus at %s" % path)

    def session_bus_address(self):
        return "unix:path=" + os.path.join(self.runtime, "bus")

    def session_bus_pids(self):
        """The process ids of the clients connected to this desktop's session bus."""
        def call(method, *args):
            return self.tool("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                             "/org/freedesktop/DBus", "org.freedesktop.DBus." + method, *args)
        names = re.findall(r'string "(:[0-9.]+)"', call("ListNames"))
        pids = set()
        for name in names:
            reply = self.tool("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                              "/org/freedesktop/DBus", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                              "string:" + name, check=False)
            found = re.search(r"uint32 (\d+)", reply)
            if found:
                pids.add(int(found.group(1)))
        return pids

    def _start_xvfb(self):
        width, height, depth = self.size
        log = os.path.join(self.dir, "xvfb.log")
        for number in range(FIRST_DISPLAY, LAST_DISPLAY + 1):
            if (os.path.exists("/tmp/.X11-unix/X%d" % number)
                    or os.path.exists("/tmp/.X%d-lock" % number)):
                continue
            # With -displayfd the server writes the display number once it accepts
            # connections, and closes the pipe unwritten when the display is taken (two
            # tests racing for the same number): then we try the next one.
            read_end, write_end = os.pipe()
            try:
                process = _spawn(["Xvfb", ":%d" % number, "-displayfd", str(write_end),
                                  "-screen", "0", "%dx%dx%d" % (width, height, depth),
                                  "-dpi", str(self.dpi), "-nolisten", "tcp", "-noreset"],
                                 self._base_env(), log, pass_fds=(write_end,))
            finally:
                os.close(write_end)
            answer = self._read_line(read_end)
            os.close(read_end)
            if answer.strip() == str(number):
                self.xvfb = process
                self.display = ":%d" % number
                return
            _stop(process)
        raise DesktopError("no free X display between :%d and :%d; Xvfb said:\n%s"
                           % (FIRST_DISPLAY, LAST_DISPLAY, _tail(log)))

    @staticmethod
    def _read_line(fd):
        data = b""
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        while not data.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0:
                return ""
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                return ""
            chunk = os.read(fd, 64)
            if not chunk:
                break
            data += chunk
        return data.decode("ascii", "replace")

    def _start_icewm(self, replace=False):
        config = os.path.join(self.home, ".icewm")
        if not os.path.isdir(config):
            os.makedirs(config)
            with open(os.path.join(config, "preferences"), "w") as f:
                f.write(ICEWM_PREFERENCES)
            with open(os.path.join(config, "focus_mode"), "w") as f:
                f.write("FocusMode=1\n")
            with open(os.path.join(config, "theme"), "w") as f:
                f.write('Theme="default/default.theme"\n')
        env = self.env()
        env["ICEWM_PRIVCFG"] = config
        log = os.path.join(self.dir, "icewm.log")
        previous = self.root_property("_NET_SUPPORTING_WM_CHECK")
        self.icewm = _spawn(["icewm"] + (["--replace"] if replace else []), env, log)

        def ready():
            if self.icewm.poll() is not None:
                raise DesktopError("icewm ended with %s:\n%s" % (self.icewm.returncode, _tail(log)))
            check = self.root_property("_NET_SUPPORTING_WM_CHECK")
            return check and check != previous and "TaskPane" in self.tree("-root")

        wait_until(ready, message=lambda: "icewm and its task bar on %s:\n%s"
                   % (self.display, _tail(log)))

    def restart_window_manager(self, replace):
        """Starts icewm anew under the running programs: with replace, a second one takes over
        from the first (icewm --replace), which then ends; without, the first one is ended and
        then another started."""
        previous = self.icewm
        if not replace:
            _stop(previous)
            wait_until(lambda: not self.root_property("_NET_SUPPORTING_WM_CHECK")
                       or "TaskPane" not in self.tree("-root"), message="icewm gone")
        self._start_icewm(replace=replace)
        if replace:
            try:
                previous.wait(timeout=DEFAULT_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise DesktopError("the replaced icewm did not end")

    # --- environment and tools --------------------------------------------------------

    def _base_env(self):
        env = {k: v for k, v in os.environ.items()
               if not (k.startswith("QT_") or k.startswith("LC_") or k in (
                   "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "LANGUAGE",
                   "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "XDG_SESSION_TYPE",
                   "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "TABLI_BENCH_EXIT_AFTER_PAINT"))}
        env["LANG"] = "C.UTF-8"
        return env

    def env(self):
        """The environment every client of this desktop gets."""
        env = self._base_env()
        env["DISPLAY"] = self.display
        env["HOME"] = self.home
        env["XDG_RUNTIME_DIR"] = self.runtime
        env["XDG_CONFIG_HOME"] = os.path.join(self.home, ".config")
        env["QT_QPA_PLATFORM"] = "xcb"
        return env

    def tool(self, *args, check=True, timeout=None, binary=False):
        """Runs an X tool against this display and returns its standard output, as bytes if
        binary, else as text."""
        try:
            result = subprocess.run(args, env=self.env(), stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=timeout or DEFAULT_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise DesktopError("%s did not finish within %s s" % (" ".join(args), timeout or DEFAULT_TIMEOUT))
        if check and result.returncode != 0:
            raise DesktopError("%s failed (%d): %s" % (" ".join(args), result.returncode,
                                                       result.stderr.decode("utf-8", "replace").strip()))
        if binary:
            return result.stdout
        return result.stdout.decode("utf-8", "surrogateescape")

    def xwininfo(self, *args):
        return self.tool("xwininfo", *args)

    def tree(self, *args):
        """'xwininfo -tree' output. A window that vanishes while the tree is walked makes
        xwininfo fail; the walk is then simply repeated."""
        last = None
        for _ in range(20):
            try:
                return self.tool("xwininfo", "-tree", *args)
            except DesktopError as e:
                last = e
        raise last

    def xprop(self, *args, check=True):
        return self.tool("xprop", *args, check=check)

    def root_property(self, name):
        """The value part of one root window property, or None when it is not set."""
        return _property_value(self.xprop("-root", "-notype", name, check=False), name)

    # --- windows ----------------------------------------------------------------------

    def client_list(self):
        """The top-level windows icewm manages, in mapping order."""
        return [Window(self, wid) for wid in _ids(self.root_property("_NET_CLIENT_LIST") or "")]

    def root_children(self):
        """Every child of the root window, bottom to top: managed frames, override-redirect
        windows such as open menus, and unmapped windows."""
        out = self.xwininfo("-root", "-children")
        return [Window(self, wid) for wid in _ids(out.split("children:", 1)[-1])[::-1]]

    def active_window(self):
        ids = _ids(self.root_property("_NET_ACTIVE_WINDOW") or "")
        return Window(self, ids[0]) if ids and ids[0] else None

    def taskbar_buttons(self):
        """Screen rectangles of icewm's task-bar buttons, left to right."""
        tree = self.tree("-root")
        pane = re.search(r"^( *)0x[0-9a-f]+ \"TaskPane\".*$", tree, re.M)
        if not pane:
            raise DesktopError("icewm's TaskPane window is missing from the window tree")
        buttons = []
        indent = len(pane.group(1))
        for line in tree[pane.end():].splitlines()[1:]:
            stripped = line.lstrip()
            depth = len(line) - len(stripped)
            if not stripped:
                continue
            if depth <= indent:
                break
            if depth > indent + 3 or not stripped.startswith("0x"):
                continue
            rect = _tree_rect(stripped)
            if rect:
                buttons.append(rect)
        return sorted(buttons)

    # --- input ------------------------------------------------------------------------

    def key(self, *keys):
        """Presses key combinations (xdotool names, e.g. "alt+F4") on the focused window."""
        self.tool("xdotool", "key", "--delay", "20", *keys)

    def type(self, text):
        self.tool("xdotool", "type", "--delay", "20", "--", text)

    def move_pointer(self, x, y):
        # xdotool's own --sync waits for a motion event, which never comes when the pointer
        # is already there; ask where the pointer is instead.
        self.tool("xdotool", "mousemove", str(x), str(y))

        def arrived():
            out = self.tool("xdotool", "getmouselocation", "--shell")
            place = dict(line.split("=", 1) for line in out.split() if "=" in line)
            return place.get("X") == str(x) and place.get("Y") == str(y)
        wait_until(arrived, message="the pointer at %d,%d" % (x, y))

    def click(self, x, y, button=1, repeat=1):
        """Clicks at screen coordinates."""
        self.move_pointer(x, y)
        self.tool("xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button))

    # --- pictures ---------------------------------------------------------------------

    def screenshot_file(self, path):
        self.tool("import", "-window", "root", "png24:" + path)
        return path

    def screenshot(self):
        """The whole screen as an Image."""
        return Image.from_ppm(self.tool("import", "-window", "root", "-depth", "8", "ppm:-", binary=True))

    # --- programs ---------------------------------------------------------------------

    def run(self, args, env=None):
        """Starts a program on this desktop; args[0] is the executable. It gets Qt's settings
        from the caller's environment, then `env` on top."""
        program_env = self.env()
        if self.with_accessibility:
            # As a desktop session with a screen reader starts its programs.
            program_env["DBUS_SESSION_BUS_ADDRESS"] = self.session_bus_address()
        program_env.update({k: v for k, v in os.environ.items()
                            if k.startswith("QT_") and k != "QT_QPA_PLATFORM"})
        if env:
            program_env.update(env)
        log = os.path.join(self.dir, "program-%d.log" % len(self.programs))
        program = Program(self, _spawn(list(args), program_env, log), log)
        self.programs.append(program)
        return program


class Program:
    """A started program: its process, output and windows."""

    def __init__(self, desktop, process, log):
        self.desktop = desktop
        self.process = process
        self.pid = process.pid
        self.log = log

    def output(self):
        return _tail(self.log)

    def running(self):
        return self.process.poll() is None

    def windows(self):
        """This program's managed top-level windows (by _NET_WM_PID)."""
        return [w for w in self.desktop.client_list() if w.pid() == self.pid]

    def taskbar_windows(self):
        """The program's managed windows that ask for a task-bar entry (no SKIP_TASKBAR)."""
        return [w for w in self.windows() if "_NET_WM_STATE_SKIP_TASKBAR" not in w.net_wm_state()]

    def popups(self):
        """The program's mapped override-redirect windows (open menus, tooltips), top first."""
        found = []
        for w in self.desktop.root_children()[::-1]:
            try:
                info = w._info()
            except DesktopError:
                continue  # gone meanwhile
            if "Override Redirect State: yes" in info and "IsViewable" in info and w.pid() == self.pid:
                found.append(w)
        return found

    def describe(self):
        """A description of the program's state for failure messages."""
        lines = ["program %d %s" % (self.pid, "running" if self.running()
                                    else "ended with %s" % self.process.returncode)]
        try:
            for w in self.windows():
                lines.append("  window %s %r state=%s net_state=%s frame=%s"
                             % (w, w.title(), w.wm_state(), sorted(w.net_wm_state()),
                                w.frame_geometry()))
        except DesktopError as e:
            lines.append("  (windows unreadable: %s)" % e)
        out = self.output().strip()
        if out:
            lines.append("  output:\n    " + out.replace("\n", "\n    "))
        return "\n".join(lines)

    def wait_window(self, predicate=lambda w: True, what="a window", timeout=None):
        """Waits for a mapped, viewable window of this program that satisfies predicate."""
        def found():
            if not self.running():
                raise DesktopError("%s ended with %s before showing %s\n%s"
                                   % (self.process.args[0], self.process.returncode, what,
                                      self.describe()))
            for w in self.windows():
                if w.wm_state() == "Normal" and w.viewable() and predicate(w):
                    return w
            return None
        return wait_until(found, timeout, lambda: "%s\n%s" % (what, self.describe()))

    def wait_titled(self, title, timeout=None):
        return self.wait_window(lambda w: w.title() == title, "the window %r" % title, timeout)

    def wait_exit(self, timeout=None):
        """Waits for the process to end and returns its exit code (negative: signal)."""
        limit = DEFAULT_TIMEOUT if timeout is None else timeout
        try:
            return self.process.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise DesktopError("the program did not end within %.1f s\n%s" % (limit, self.describe()))

    def signal(self, sig):
        self.process.send_signal(sig)

    def kill(self):
        # The program gets no grace: clean-up only has to make sure nothing is left.
        if self.process.poll() is None:
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            self.process.wait(timeout=DEFAULT_TIMEOUT)
        except subprocess.TimeoutExpired:
            pass


class Window:
    """An X window on a desktop, read through xprop and xwininfo."""

    def __init__(self, desktop, wid):
        self.desktop = desktop
        self.id = wid

    def __repr__(self):
        return "0x%x" % self.id

    def __eq__(self, other):
        return isinstance(other, Window) and other.id == self.id

    def __hash__(self):
        return self.id

    def property(self, name):
        out = self.desktop.xprop("-id", str(self.id), "-notype", name, check=False)
        return _property_value(out, name)

    def pid(self):
        value = self.property("_NET_WM_PID")
        return int(value) if value and value.strip().isdigit() else None

    def title(self):
        value = self.property("_NET_WM_NAME")
        return _parse_strings(value)[0] if value else None

    def icon_name(self):
        value = self.property("_NET_WM_ICON_NAME") or self.property("WM_ICON_NAME")
        return _parse_strings(value)[0] if value else None

    def net_wm_state(self):
        value = self.property("_NET_WM_STATE")
        return {s.strip() for s in value.split(",") if s.strip()} if value else set()

    def wm_state(self):
        """"Normal", "Iconic", "Withdrawn" from the ICCCM WM_STATE, or None."""
        out = self.desktop.xprop("-id", str(self.id), "WM_STATE", check=False)
        match = re.search(r"window state:\s*(\w+)", out)
        return match.group(1) if match else None

    def has_property(self, name):
        out = self.desktop.xprop("-id", str(self.id), "-len", "4", name, check=False)
        return bool(out.strip()) and "not found" not in out and "no such atom" not in out

    def _info(self):
        return self.desktop.xwininfo("-id", str(self.id))

    def viewable(self):
        return "IsViewable" in self._info()

    def geometry(self):
        """The client area's rectangle on the screen (inside the window manager's frame)."""
        return _info_rect(self._info())

    def frame_extents(self):
        value = self.property("_NET_FRAME_EXTENTS")
        if not value:
            return None
        return Extents(*[int(v) for v in value.split(",")])

    def frame(self):
        """The window manager's frame around this window: the ancestor that is a child of root."""
        wid = self.id
        while True:
            out = self.desktop.xwininfo("-children", "-id", str(wid))
            root = int(re.search(r"Root window id: (0x[0-9a-f]+)", out).group(1), 16)
            parent = int(re.search(r"Parent window id: (0x[0-9a-f]+)", out).group(1), 16)
            if parent in (root, 0):
                return Window(self.desktop, wid)
            wid = parent

    def frame_geometry(self):
        """The outer rectangle: frame, title bar and all, as the user sees the window."""
        return self.frame().geometry()

    def frame_part(self, name):
        """Screen rectangle of a named part of icewm's frame ("TitleBar", "Close", ...)."""
        tree = self.desktop.tree("-id", str(self.frame().id))
        match = re.search(r"^\s*0x[0-9a-f]+ \"%s\": .*$" % re.escape(name), tree, re.M)
        if not match:
            raise DesktopError("icewm's frame of %s has no part %r:\n%s" % (self, name, tree))
        return _tree_rect(match.group(0).strip())

    def settled_frame_picture(self, message="the window's picture to stop changing"):
        """The window with its frame as the screen shows it, once two screenshots in a row agree."""
        last = [None]

        def settled():
            picture = self.desktop.screenshot().crop(self.frame_geometry())
            same = last[0] is not None and picture.rgb == last[0].rgb
            last[0] = picture
            return picture if same else None
        return wait_until(settled, message=message)

    def activate(self, timeout=None):
        """Asks the window manager to activate the window and waits until it has the focus."""
        self.desktop.tool("xdotool", "windowactivate", str(self.id), check=False)
        wait_until(lambda: self.desktop.active_window() == self, timeout,
                   lambda: "%s to become active (active: %s)" % (self, self.desktop.active_window()))

    def key(self, *keys):
        """Activates the window, then presses the keys as a user would."""
        self.activate()
        self.desktop.key(*keys)

    def type(self, text):
        self.activate()
        self.desktop.type(text)

    def click(self, x, y, button=1, repeat=1):
        """Clicks at a point given relative to the client area's top-left corner."""
        g = self.geometry()
        self.desktop.click(g.x + x, g.y + y, button, repeat)

    def close_request(self):
        """A window manager close request (_NET_CLOSE_WINDOW), like Close in a task-bar menu."""
        self.desktop.tool("wmctrl", "-i", "-c", "0x%x" % self.id)


def _ids(text):
    return [int(x, 16) for x in re.findall(r"0x[0-9a-fA-F]+", text)]


def _property_value(out, name):
    """The value text of 'NAME = value' or 'NAME: value' xprop output, None if absent."""
    for line in out.splitlines():
        if line.startswith(name):
            rest = line[len(name):]
            if "not found" in rest or "no such atom" in rest:
                return None
            match = re.match(r"\s*(?:=|:)\s*(.*)$", rest, re.S)
            if match:
                value = match.group(1)
                # Window ids come as "window id # 0x..".
                return value.replace("window id #", "").strip()
    return None


def _parse_strings(value):
    """The strings of a quoted, comma-separated xprop value, decoded from UTF-8."""
    result = []
    i = 0
    while True:
        start = value.find('"', i)
        if start < 0:
            break
        data = bytearray()
        j = start + 1
        while j < len(value) and value[j] != '"':
            c = value[j]
            if c == "\\" and j + 1 < len(value):
                octal = re.match(r"[0-7]{3}", value[j + 1:j + 4])
                if octal:
                    data.append(int(octal.group(0), 8))
                    j += 4
                    continue
                data += value[j + 1].encode("utf-8", "surrogateescape")
                j += 2
                continue
            data += c.encode("utf-8", "surrogateescape")
            j += 1
        result.append(data.decode("utf-8", "replace"))
        i = j + 1
    return result or [value]


def _info_rect(info):
    def field(label):
        return int(re.search(r"%s:\s*(-?\d+)" % label, info).group(1))
    return Rect(field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))


def _tree_rect(line):
    """The absolute rectangle of one 'xwininfo -tree' line: 'WxH+x+y  +absx+absy'."""
    match = re.search(r"(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)\s*$", line)
    if not match:
        return None
    w, h, x, y = (int(v) for v in match.groups())
    return Rect(x, y, w, h)


class Image:
    """An RGB picture with pixel access."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # bytes, 3 per pixel, rows top to bottom

    def pixel(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError("pixel %d,%d outside %dx%d" % (x, y, self.width, self.height))
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def row(self, y, x0=0, x1=None):
        """Pixels of row y from x0 up to, not including, x1."""
        x1 = self.width if x1 is None else x1
        return [self.pixel(x, y) for x in range(x0, x1)]

    def column(self, x, y0=0, y1=None):
        y1 = self.height if y1 is None else y1
        return [self.pixel(x, y) for y in range(y0, y1)]

    def crop(self, rect):
        rows = []
        for y in range(rect.y, rect.y + rect.height):
            i = (y * self.width + rect.x) * 3
            rows.append(self.rgb[i:i + rect.width * 3])
        return Image(rect.width, rect.height, b"".join(rows))

    def colours(self, rect=None):
        """The set of colours in rect (the whole picture by default)."""
        img = self.crop(rect) if rect else self
        data = img.rgb
        return {tuple(data[i:i + 3]) for i in range(0, len(data), 3)}

    # ImageMagick reads and writes the picture files; pixels come and go as binary PPM, a
    # short header and the RGB bytes as they are.

    def to_png(self):
        return _imagemagick(["-size", "%dx%d" % (self.width, self.height), "-depth", "8", "rgb:-", "png24:-"],
                            self.rgb)

    @staticmethod
    def from_png(data):
        """The picture in a picture file's bytes (any format ImageMagick reads), as 8-bit RGB."""
        return Image.from_ppm(_imagemagick(["-", "-depth", "8", "ppm:-"], data))

    @staticmethod
    def from_ppm(data):
        """The picture in binary PPM (P6) with 8-bit samples."""
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        magic, width, height, maximum = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
        if magic != b"P6" or maximum != 255:
            raise ValueError("not an 8-bit binary PPM: %r, maximum %d" % (magic, maximum))
        rgb = data[pos + 1:pos + 1 + width * height * 3]
        if len(rgb) != width * height * 3:
            raise ValueError("PPM of %dx%d with %d bytes of pixels" % (width, height, len(rgb)))
        return Image(width, height, rgb)


def _imagemagick(args, data):
    """ImageMagick's convert with data on its standard input; its standard output."""
    result = subprocess.run(["convert", *args], input=data, capture_output=True, timeout=DEFAULT_TIMEOUT)
    if result.returncode != 0:
        raise DesktopError("convert %s failed: %s" % (" ".join(args), result.stderr.decode(errors="replace")))
    return result.stdout


# --- running tests --------------------------------------------------------------------

def program_path():
    """The program under test: TABLI_EXE, set from the first command-line argument by main()."""
    path = os.environ.get("TABLI_EXE")
    if not path:
        raise DesktopError("no program to test: pass its path as the first argument or set TABLI_EXE")
    if not os.access(path, os.X_OK):
        raise DesktopError("the program %s does not exist or cannot be run" % path)
    return os.path.abspath(path)


def sanitized(path):
    """Whether the program at path is built with the address sanitizer, whose run-time reserves
    far more address space than any ulimit -v leaves and ends the program where memory runs out,
    instead of letting it fail an allocation."""
    with open(path, "rb") as f:
        return b"__asan_init" in f.read()


class DesktopTestCase(unittest.TestCase):
    """Each test gets a fresh desktop (self.desktop), closed again however the test ends."""

    desktop_size = (1024, 768, 24)
    # Whether the desktop runs a session bus of its own for its programs.
    session_bus = False
    desktop_dpi = 96

    def setUp(self):
        self.exe = program_path()
        width, height, depth = self.desktop_size
        self.desktop = Desktop(width, height, depth, name=self.id(), session_bus=self.session_bus,
                               dpi=self.desktop_dpi)
        self.addCleanup(self.desktop.close)
        self.desktop.start()

    def start_program(self, *args, env=None):
        return self.desktop.run([self.exe, *args], env=env)


def main():
    """Runs the calling module's tests; the first argument, if not an option, is the program."""
    argv = list(sys.argv)
    if len(argv) > 1 and not argv[1].startswith("-"):
        os.environ["TABLI_EXE"] = argv.pop(1)
    unittest.main(module="__main__", argv=argv, verbosity=2)
