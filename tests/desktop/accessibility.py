"""Reads the program as a screen reader does: through the AT-SPI bus of a private desktop.

A desktop made with accessibility=True runs a private session bus, the accessibility bus
launcher of at-spi2-core on it, and switches accessibility on the way a screen reader does (the
launcher's org.a11y.Status IsEnabled and ScreenReaderEnabled). Programs started on it find the
session bus through DBUS_SESSION_BUS_ADDRESS. The client side is libatspi through Debian's
python3-gi (package python3-pyatspi brings it with its type library), loaded only by
connect(): it talks to the first accessibility bus it meets for the rest of the process, so
one test process reads one desktop.

Debian's python modules belong to Debian's own interpreter, /usr/bin/python3; the tests that
use this module run under it.
"""

import os
import time
import warnings

import desktop

# Tool name -> Debian package.
REQUIRED_TOOLS = {
    "/usr/libexec/at-spi-bus-launcher": "at-spi2-core",
}

_atspi = None
_glib = None
_connected_bus = None


def check_tools():
    missing = sorted({pkg for tool, pkg in REQUIRED_TOOLS.items() if not os.access(tool, os.X_OK)})
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi  # noqa: F401
    except (ImportError, ValueError):
        missing.append("python3-pyatspi")
    if missing:
        raise desktop.DesktopError("reading the accessibility tree needs: apt-get install -y %s"
                                   % " ".join(missing))


def connect(desk):
    """The libatspi module, talking to the accessibility bus of `desk`."""
    global _atspi, _glib, _connected_bus
    if _connected_bus is not None and _connected_bus != desk.session_bus_address():
        raise desktop.DesktopError("libatspi already reads another desktop's bus")
    if _atspi is None:
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = desk.session_bus_address()
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        _atspi, _glib = Atspi, GLib
        _connected_bus = desk.session_bus_address()
    return _atspi


def pump():
    """Handles what libatspi has received (events) without waiting."""
    context = _glib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_until(condition, timeout=None, message="condition"):
    """desktop.wait_until, delivering libatspi's events while it waits."""
    def step():
        pump()
        return condition()
    return desktop.wait_until(step, timeout, message)


# --- reading the tree ---------------------------------------------------------------

def role(acc):
    """The name of the object's role. libatspi 2.56 (Debian 13) names the push button's role
    "button", 2.46 (Debian 12) "push button"; it is the same role, which the tests call by the
    older name on both."""
    if acc.get_role() == _atspi.Role.PUSH_BUTTON:
        return "push button"
    return acc.get_role_name()


def name(acc):
    return acc.get_name()


def children(acc):
    return [acc.get_child_at_index(i) for i in range(acc.get_child_count())]


def states(acc):
    """The names of the states an object reports ("focused", "default", ...)."""
    state_set = acc.get_state_set()
    return {_atspi.StateType(s).value_nick for s in state_set.get_states()}


def walk(acc, limit=2000):
    """Every object below acc, depth first, acc itself first. Tables are not entered: their
    cells are read through the table interface."""
    found = []
    pending = [acc]
    while pending and len(found) < limit:
        node = pending.pop()
        found.append(node)
        if role(node) == "table":
            continue
        pending.extend(reversed(children(node)))
    return found


def find(acc, predicate):
    return [node for node in walk(acc) if predicate(node)]


def find_one(acc, wanted_role, wanted_name=None):
    """The one object of a role (and name) below acc; fails naming what is there."""
    found = find(acc, lambda n: role(n) == wanted_role and (wanted_name is None or name(n) == wanted_name))
    if len(found) != 1:
        raise desktop.DesktopError("%d objects %s %r below %s:\n%s"
                                   % (len(found), wanted_role, wanted_name, describe(acc, 0),
                                      describe_tree(acc)))
    return found[0]


def describe(acc, depth=0):
    try:
        return "%s%s %r %s" % ("  " * depth, role(acc), name(acc), sorted(states(acc)))
    except Exception as e:  # an object gone meanwhile
        return "%s(unreadable: %s)" % ("  " * depth, e)


def describe_tree(acc, depth=0, limit=200):
    lines = [describe(acc, depth)]
    if role(acc) != "table" and depth < 8:
        for child in children(acc):
            if len(lines) >= limit:
                break
            lines.append(describe_tree(child, depth + 1, limit - len(lines)))
    return "\n".join(lines)


def application(program, timeout=None):
    """The accessible application object of a started program, once it is on the bus."""
    Atspi = _atspi

    def found():
        desk = Atspi.get_desktop(0)
        for app in children(desk):
            try:
                if app is not None and app.get_process_id() == program.pid:
                    return app
            except Exception:
                continue
        if not program.running():
            raise desktop.DesktopError("the program ended before it was on the accessibility bus\n"
                                       + program.describe())
        return None
    return wait_until(found, timeout, lambda: "the program on the accessibility bus\n" + program.describe())


def extents(acc):
    """The object's rectangle on the screen."""
    r = acc.get_extents(_atspi.CoordType.SCREEN)
    return desktop.Rect(r.x, r.y, r.width, r.height)


def text_of(acc):
    """The whole text of an object with a text interface."""
    return _atspi.Text.get_text(acc, 0, _atspi.Text.get_character_count(acc))


def caret_and_selection(acc):
    """The caret's offset and the (start, end) of the first selection, (0, 0) without one."""
    selection = (0, 0)
    if _atspi.Text.get_n_selections(acc) > 0:
        r = _atspi.Text.get_selection(acc, 0)
        selection = (r.start_offset, r.end_offset)
    return _atspi.Text.get_caret_offset(acc), selection


def press(acc, action_name="Press"):
    """Carries out a named action of the object, as a screen reader's command does."""
    with warnings.catch_warnings():
        # libatspi 2.46 marks its action names deprecated without offering another way to them.
        warnings.simplefilter("ignore", DeprecationWarning)
        names = [acc.get_action_name(i) for i in range(acc.get_n_actions())]
    if action_name not in names:
        raise desktop.DesktopError("%s has no action %r, only %s" % (describe(acc), action_name, names))
    acc.do_action(names.index(action_name))


class EventLog:
    """The events of some kinds libatspi delivers, in order, as (type, source, detail1)."""

    def __init__(self, *kinds):
        self.events = []
        self._listener = _atspi.EventListener.new(self._record)
        self._kinds = kinds
        for kind in kinds:
            self._listener.register(kind)

    def _record(self, event):
        self.events.append((event.type, event.source, event.detail1))

    def clear(self):
        pump()
        self.events = []

    def close(self):
        for kind in self._kinds:
            self._listener.deregister(kind)

    def wait_for(self, predicate, message, timeout=None):
        """The first recorded event that satisfies predicate(type, source, detail1)."""
        def found():
            for event in self.events:
                try:
                    if predicate(*event):
                        return event
                except Exception:
                    continue
            return None
        return wait_until(found, timeout,
                          lambda: "%s; seen:\n%s" % (message, "\n".join(
                              "  %s %s %s" % (t, describe(s), d) for t, s, d in self.events[-20:])))


def accessibility_launcher_env(desk):
    env = desk.env()
    env["DBUS_SESSION_BUS_ADDRESS"] = desk.session_bus_address()
    # The launcher keeps the screen-reader switch in the desktop's settings; in memory they go
    # with it, and no settings service is started for it.
    env["GSETTINGS_BACKEND"] = "memory"
    return env


def start_accessibility_bus(desk):
    """Starts at-spi2-core's bus launcher on the desktop's session bus and switches
    accessibility on as a screen reader does. Returns the launcher's process."""
    log = os.path.join(desk.dir, "at-spi-bus-launcher.log")
    env = accessibility_launcher_env(desk)
    launcher = desktop._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env, log)

    def owned():
        if launcher.poll() is not None:
            raise desktop.DesktopError("at-spi-bus-launcher ended with %s:\n%s"
                                       % (launcher.returncode, desktop._tail(log)))
        reply = desk.tool("dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                          "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                          "string:org.a11y.Bus", check=False)
        return "boolean true" in reply
    desktop.wait_until(owned, message="the accessibility bus launcher on the session bus")
    for switch in ("IsEnabled", "ScreenReaderEnabled"):
        desk.tool("dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                  "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                  "string:" + switch, "variant:boolean:true")
    return launcher
