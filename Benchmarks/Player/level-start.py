#!/usr/bin/env python3
"""The wall-clock time from a level's start to the first frame of its level scene, two ways:

- from the map: a player with level 5 reached taps the map's Play button, and the time runs
  from the frame of the Play tap on level 5's start screen to the first frame of the level
  scene (the board with its pre-level panel);
- through --play 5: from the process start to the same frame.

Usage: Benchmarks/Player/level-start.py build/release [--runs 10]

The two ways alternate run by run, each on a data home of its own written afresh (level 5
reached, three stars on levels 1-4), and the medians are printed. Each end is the moment the
player prints the line of a timeline screenshot to /dev/null (the same cost at both ends).
"""
import argparse
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib


def write_home(home, level):
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(os.path.join(home, "quarn-preferences"))
    os.makedirs(os.path.join(home, "Quarn"))
    prefs = {"level": level, "unlockedLevel": 30, "lives": 5, "flagA": 1, "coins": 500, "gateStage": -1, "gateStageSaved": -1}
    data = b"QPRF" + struct.pack("<II", 1, len(prefs))
    for key in sorted(prefs):
        data += b"i" + struct.pack("<I", len(key)) + key.encode() + struct.pack("<i", prefs[key])
    data += struct.pack("<I", zlib.crc32(data) & 0xFFFFFFFF)
    with open(os.path.join(home, "quarn-preferences", "PlayerPrefs"), "wb") as f:
        f.write(data)
    results = struct.pack("<IH", 1, level - 1) + b"".join(struct.pack("<Bi", 3, 3000) for _ in range(level - 1))
    with open(os.path.join(home, "Quarn", "levelresults.dat"), "wb") as f:
        f.write(results)


# Intro tap, the title's Play, the map's Play (level 5's start screen), its Play at frame 400.
FROM_MAP = """100 down 0 320 600
102 up 0 320 600
220 down 0 320 448
222 up 0 320 448
300 down 0 320 1068
302 up 0 320 1068
400 screenshot /dev/null
400 down 0 320 878
402 up 0 320 878
405 wait-level Game
406 screenshot /dev/null
"""
THROUGH_PLAY = """1 wait-level Game
2 screenshot /dev/null
"""


def run(build, home, timeline, extra):
    path = os.path.join(home, "timeline.txt")
    with open(path, "w") as f:
        f.write(timeline)
    env = dict(os.environ, XDG_DATA_HOME=home)
    command = [os.path.join(build, "QuarnPlayer"), "--data", os.path.join(build, "Data"), "--headless", "--screen", "640x1136",
               "--frames", "700" if not extra else "60", "--input", path] + extra
    start = time.monotonic()
    marks = []
    with subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace") as p:
        for line in p.stdout:
            if line.startswith("Saved frame ") and "/dev/null" in line:
                marks.append(time.monotonic())
    if p.returncode != 0 or len(marks) < 1:
        sys.exit("run failed: %s (exit %d, %d marks)" % (" ".join(command), p.returncode, len(marks)))
    return (marks[1] - marks[0]) if not extra else (marks[0] - start)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="level-start-")
    from_map, through_play = [], []
    try:
        for i in range(args.runs):
            for way in ((0, 1) if i % 2 == 0 else (1, 0)):
                home = os.path.join(work, "home")
                write_home(home, 5)
                if way == 0:
                    from_map.append(run(args.build, home, FROM_MAP, []))
                else:
                    through_play.append(run(args.build, home, THROUGH_PLAY, ["--play", "5"]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("from the map (Play on the level start -> first level frame): median %.0f ms  %s" %
          (1000 * statistics.median(from_map), " ".join("%.0f" % (1000 * t) for t in from_map)))
    print("through --play (process start -> first level frame):       median %.0f ms  %s" %
          (1000 * statistics.median(through_play), " ".join("%.0f" % (1000 * t) for t in through_play)))


if __name__ == "__main__":
    main()
