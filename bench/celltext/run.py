#!/usr/bin/env python3
"""Counts the instructions of a key press in the editor, a repaint of a cell and a move onto it,
with callgrind, for a cell text of 10 characters, of 100 KB and at the editor's limit, each plain,
with line breaks and with zero-width characters, and prints each against the same step at
10 characters. The goal is at most twice as much.

    python3 bench/celltext/run.py build/bench/celltextbench

The benchmark program (bench/celltext/celltextbench.cpp) runs under
valgrind --tool=callgrind --collect-atstart=no on the offscreen platform; it switches collection
on around each step and the repaint that follows, and dumps the counts under the step's name.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "grid"))
from run import read_dumps  # noqa: E402

STEPS = ["key press in the editor", "repaint of the cell", "move onto it"]
LENGTHS = ["10 characters", "100 KB", "the limit"]
KINDS = ["plain", "line breaks", "zero-width"]
GOAL = 2.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program", help="the celltextbench executable")
    parser.add_argument("--keep", help="keep the callgrind files in this directory")
    args = parser.parse_args()
    if shutil.which("valgrind") is None:
        sys.exit("valgrind is missing: apt-get install -y valgrind")
    directory = args.keep or tempfile.mkdtemp(prefix="tabli-celltextbench-")
    os.makedirs(directory, exist_ok=True)
    command = ["valgrind", "--tool=callgrind", "--collect-atstart=no",
               "--callgrind-out-file=" + os.path.join(directory, "callgrind.out"),
               os.path.abspath(args.program)]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    counts = read_dumps(directory)
    if not args.keep:
        shutil.rmtree(directory, ignore_errors=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr.decode("utf-8", "replace")[-3000:])
        sys.exit("the benchmark program failed (exit code %d)" % result.returncode)

    missed = []
    print("%-24s %-12s %-14s %12s %7s" % ("step", "text", "length", "instructions", "ratio"))
    for step in STEPS:
        for kind in KINDS:
            base = counts.get("%s | %s, %s" % (step, LENGTHS[0], kind))
            for length in LENGTHS:
                name = "%s | %s, %s" % (step, length, kind)
                if name not in counts or not base:
                    missed.append(name + ": not measured")
                    continue
                ratio = counts[name] / base
                flag = "" if ratio <= GOAL else "  (goal: at most %.1f)" % GOAL
                print("%-24s %-12s %-14s %12d %7.2f%s" % (step, kind, length, counts[name], ratio, flag))
                if ratio > GOAL:
                    missed.append(name)
    if missed:
        print("missed: " + "; ".join(missed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
