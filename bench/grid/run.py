#!/usr/bin/env python3
"""Counts the instructions of the grid's repaints with callgrind and prints each step against
a full repaint of the grid, with the goal it should meet.

    python3 bench/grid/run.py build/bench/gridbench [--platform xcb]

The benchmark program (bench/grid/gridbench.cpp) runs under
valgrind --tool=callgrind --collect-atstart=no; it switches collection on around each step
and the repaint that follows, and dumps the counts under the step's name. It runs on the
offscreen platform, or with --platform xcb on a private Xvfb with icewm (the desktop tests'
harness), where the X server shifts the pixels of a scroll instead of the program.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

BASE = "full repaint"
# Step name -> the largest ratio to the full repaint it may reach.
GOALS = {
    "move within the view": 0.03,
    "stretch by one cell": 0.03,
    "one-row scroll": 0.10,
    "full repaint, one megabyte in a cell": 1.1,
}
ORDER = [BASE, "move within the view", "stretch by one cell", "one-row scroll",
         "full repaint, one megabyte in a cell", "move by the Right key", "stretch by Shift+Down"]


def read_dumps(directory):
    counts = {}
    for path in glob.glob(os.path.join(directory, "callgrind.out*")):
        name = None
        total = None
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                m = re.match(r"desc: Trigger: Client Request: (.*)$", line)
                if m:
                    name = m.group(1).strip()
                m = re.match(r"(?:summary|totals): (\d+)", line)
                if m and total is None:
                    total = int(m.group(1))
        if name is not None and total is not None:
            counts[name] = total
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the gridbench executable")
    parser.add_argument("--keep", help="keep the callgrind files in this directory")
    parser.add_argument("--platform", choices=("offscreen", "xcb"), default="offscreen")
    args = parser.parse_args()
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is missing: apt-get install -y valgrind")

    directory = args.keep or tempfile.mkdtemp(prefix="tabli-gridbench-")
    os.makedirs(directory, exist_ok=True)
    command = ["valgrind", "--tool=callgrind", "--collect-atstart=no",
               "--callgrind-out-file=" + os.path.join(directory, "callgrind.out"),
               os.path.abspath(args.program)]
    if args.platform == "xcb":
        sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "desktop"))
        import desktop
        with desktop.Desktop(name="gridbench") as screen:
            result = subprocess.run(command, env=screen.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    else:
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    counts = read_dumps(directory)
    if not args.keep:
        shutil.rmtree(directory, ignore_errors=True)
    if result.returncode != 0 or BASE not in counts:
        sys.stderr.write(result.stderr.decode("utf-8", "replace")[-3000:])
        sys.exit("the benchmark program failed (exit code %d)" % result.returncode)

    base = counts[BASE]
    missed = []
    print("%-40s %14s %8s %8s" % ("step", "instructions", "ratio", "goal"))
    for name in ORDER:
        if name not in counts:
            missed.append(name)
            print("%-40s %14s" % (name, "missing"))
            continue
        ratio = counts[name] / base
        goal = GOALS.get(name)
        verdict = ""
        if goal is not None:
            verdict = "<= %.2f %s" % (goal, "met" if ratio <= goal else "MISSED")
            if ratio > goal:
                missed.append(name)
        print("%-40s %14s %8.3f %s" % (name, "{:,}".format(counts[name]), ratio, verdict))
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
