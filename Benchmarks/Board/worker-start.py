#!/usr/bin/env python3
"""A play-tester worker's start: from the spawn of `--board-sim LEVEL --runs 1` to its first
result line, to the process's end, and its processor time (user + system), for one or more
builds taken in turn (old, new, old, new, ...) so that all see the same moments of a shared
machine. Prints each build's median and spread and, for every build after the first, the
median of the paired ratios to the first. Pin it to the CPUs to measure on:
  taskset -c 0,1 Benchmarks/Board/worker-start.py 10 build/old build/release
Usage: worker-start.py REPS BUILD [BUILD...] (a build folder holds QuarnPlayer and TestData)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(build, home):
    env = dict(os.environ, XDG_DATA_HOME=home)
    start = time.monotonic()
    # Line-buffered output, so that the result line arrives when it is printed.
    p = subprocess.Popen(["stdbuf", "-oL", os.path.join(build, "QuarnPlayer"), "--data", os.path.join(build, "TestData"),
                          "--headless", "--board-sim", "plain6", "--first-seed", "0", "--runs", "1", "--moves", "30"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
    first = None
    for line in p.stdout:
        if first is None and line.startswith(b"result "):
            first = time.monotonic() - start
    _, status, usage = os.wait4(p.pid, 0)
    end = time.monotonic() - start
    if first is None or status != 0:
        sys.exit("worker-start: %s gave no result (exit status %d)" % (build, status))
    return {"first result": 1000 * first, "end": 1000 * end, "cpu": 1000 * (usage.ru_utime + usage.ru_stime)}


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    reps, builds = int(sys.argv[1]), sys.argv[2:]
    runs = {b: [] for b in builds}
    with tempfile.TemporaryDirectory() as home:
        for _ in range(reps):
            for b in builds:
                runs[b].append(run_once(b, home))
    for key in ("first result", "end", "cpu"):
        for b in builds:
            values = sorted(r[key] for r in runs[b])
            line = "%-14s %-24s median %7.1f ms (%.1f-%.1f) of %d" % (key, b, statistics.median(values), values[0], values[-1], len(values))
            if b != builds[0]:
                ratios = sorted(n[key] / o[key] for o, n in zip(runs[builds[0]], runs[b]))
                line += "; paired ratio %.3f (%.3f-%.3f)" % (statistics.median(ratios), ratios[0], ratios[-1])
            print(line)


main()
