#!/usr/bin/env python3
"""Start-up benchmark: time from exec to the first painted main window, and peak memory.

Usage: python3 bench/startup/run.py build/bench/startup_tabli build/bench/startup_minimal [--runs N] [--reader]

Both programs run in turn, run by run (tabli, minimal, minimal, tabli, ...), under one Xvfb with
icewm, so that a change of load on a shared machine falls on both alike. Each is started with
TABLI_BENCH_EXIT_AFTER_PAINT=1, which makes it print "painted <nanoseconds>" (CLOCK_MONOTONIC)
as soon as the first paint of its main window has reached the X server, and quit. The start
time is taken from the same clock just before the fork and exec. Peak resident memory is the
kernel's high-water mark for the process (ru_maxrss from wait4, what /usr/bin/time -v shows
as "Maximum resident set size").

With --reader the desktop has a session bus, at-spi2-core's accessibility bus on it, and
accessibility switched on as a screen reader switches it on, so that both programs start with a
reader listening (the desktop tests' accessibility desktop; it needs at-spi2-core and
python3-pyatspi).
"""

import argparse
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "desktop"))
import desktop  # noqa: E402

BENCH_ENV = {"TABLI_BENCH_EXIT_AFTER_PAINT": "1"}


def program_env(d, extra=None):
    """What both programs get. The desktop has no session bus, and a plain Qt program would
    have the D-Bus library start one (dbus-launch) where none runs: both are pointed at the
    place where the session's bus would be, which is what tabli does by itself, so that
    neither starts a bus and both go without one alike."""
    env = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(d.runtime, "bus")}
    env.update(extra or {})
    return env


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])
PAINTED = re.compile(r"^painted (\d+)\s*$", re.M)


class Measurement:
    def __init__(self, start_ns, painted_ns, max_rss_kib):
        self.millis = (painted_ns - start_ns) / 1e6
        self.mib = max_rss_kib / 1024.0


def outer_geometry(d, exe):
    """The outer frame of the program's main window, from a run without the exit variable;
    None for a build that always quits after its first paint."""
    program = d.run([exe], env=program_env(d))
    try:
        window = program.wait_window(lambda w: w.frame_geometry().width > 100,
                                     "a main window of %s" % exe)
        # The program may still move its window into place just after mapping it.
        try:
            desktop.wait_until(lambda: window.frame_geometry() == desktop.Rect(196, 94, 796, 581),
                               timeout=2)
        except desktop.DesktopError:
            pass
        return window.frame_geometry()
    except desktop.DesktopError:
        # A build that quits after its first paint may vanish while its window is looked at.
        if program.running():
            program.wait_exit(timeout=5)
        return None
    finally:
        program.kill()


def measure(d, exe):
    start = time.monotonic_ns()
    program = d.run([exe], env=program_env(d, BENCH_ENV))
    deadline = time.monotonic() + desktop.DEFAULT_TIMEOUT
    while True:
        pid, status, usage = os.wait4(program.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            program.kill()
            raise SystemExit("%s did not quit after its first paint within %.0f s; does it honour "
                             "TABLI_BENCH_EXIT_AFTER_PAINT=1?\n%s"
                             % (exe, desktop.DEFAULT_TIMEOUT, program.output()))
        time.sleep(0.002)
    # wait4 reaped the process behind Popen's back: tell it the outcome.
    program.process.returncode = os.waitstatus_to_exitcode(status)
    output = program.output()
    if program.process.returncode != 0:
        raise SystemExit("%s ended with %d\n%s" % (exe, program.process.returncode, output))
    painted = PAINTED.findall(output)
    if len(painted) != 1:
        raise SystemExit("%s printed %d 'painted <ns>' lines, expected one:\n%s"
                         % (exe, len(painted), output))
    return Measurement(start, int(painted[0]), usage.ru_maxrss)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("tabli")
    parser.add_argument("minimal")
    parser.add_argument("--runs", type=int, default=31)
    parser.add_argument("--reader", action="store_true",
                        help="start both with accessibility switched on, as a screen reader does")
    parser.add_argument("--warm-up", type=int, default=2,
                        help="uncounted runs of each program first (disk cache, font cache)")
    args = parser.parse_args()
    programs = [("tabli", os.path.abspath(args.tabli)), ("minimal", os.path.abspath(args.minimal))]
    for _, exe in programs:
        if not os.access(exe, os.X_OK):
            raise SystemExit("%s does not exist or cannot be run" % exe)

    results = {name: [] for name, _ in programs}
    with desktop.Desktop(name="bench-startup", accessibility=args.reader) as d:
        print("Xvfb %s with icewm; %d runs of each program (after %d warm-up runs), alternating."
              % (d.display, args.runs, args.warm_up))
        if args.reader:
            print("A screen reader listens: accessibility bus running, accessibility switched on.")
        print("Load average at the start: %s" % load_average())
        print("First painted: the program prints CLOCK_MONOTONIC once its first paint of the main")
        print("window has reached the X server (TABLI_BENCH_EXIT_AFTER_PAINT=1), then quits.")
        for name, exe in programs:
            g = outer_geometry(d, exe)
            if g is None:
                print("  %-8s quits after its first paint even without the variable; its outer "
                      "frame is not measured" % name)
            else:
                print("  %-8s main window outer frame %dx%d+%d+%d" % (name, g.width, g.height, g.x, g.y))
        for _ in range(args.warm_up):
            for _, exe in programs:
                measure(d, exe)
        for i in range(args.runs):
            # Alternate the order so that neither program always runs right after the other.
            order = programs if i % 2 == 0 else programs[::-1]
            for name, exe in order:
                results[name].append(measure(d, exe))

    def summary(name):
        times = [m.millis for m in results[name]]
        mem = [m.mib for m in results[name]]
        return statistics.median(times), min(times), max(times), statistics.median(mem), max(mem)

    print("Load average at the end: %s" % load_average())
    print()
    print("%-10s %28s   %s" % ("", "exec to first paint (ms)", "peak resident memory (MiB)"))
    print("%-10s %9s %8s %8s   %9s %8s" % ("", "median", "min", "max", "median", "max"))
    rows = {}
    for name, exe in programs:
        rows[name] = summary(name)
        t_med, t_min, t_max, m_med, m_max = rows[name]
        print("%-10s %9.1f %8.1f %8.1f   %9.1f %8.1f   %s"
              % (name, t_med, t_min, t_max, m_med, m_max, exe))
    t_ratio = rows["tabli"][0] / rows["minimal"][0]
    m_ratio = rows["tabli"][3] / rows["minimal"][3]
    print("%-10s %9.2f %17s   %9.2f" % ("ratio", t_ratio, "", m_ratio))
    print()
    print("tabli / minimal: start-up %.2f x, peak memory %.2f x (medians)" % (t_ratio, m_ratio))


if __name__ == "__main__":
    main()
