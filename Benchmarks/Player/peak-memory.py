#!/usr/bin/env python3
"""The player's memory over a long run of seeded random taps and swipes: its peak RSS, its RSS
in the run's later part, and what each mapping held at the peak sample and in that later part.

    Benchmarks/Player/peak-memory.py build/release [--frames 10000] [--seed 7] [--play 7]

Without --play the run starts in the start-up scene and goes through the menus. Each run has an
empty data home of its own, so it plays as a new player. Run an old and a new build side by side
in one sitting (their peaks move by several MB from run to run): the peak is often the start's
shader compiles, in the first seconds.
"""
import argparse
import os
import random
import resource
import subprocess
import sys
import tempfile
import time


def timeline(seed, frames):
    """Taps anywhere and one-cell swipes on the board, and the level start panel's Play button
    now and then (a tap on the board otherwise), one event a line."""
    r = random.Random(seed)
    out = []
    f = 120
    while f < frames - 10:
        if r.random() < 0.6:
            x, y = r.randint(40, 600), r.randint(300, 980)
            dx, dy = r.choice([(70, 0), (-70, 0), (0, 76), (0, -76)])
            out.append((f, "down 0 %d %d" % (x, y)))
            for i in range(1, 4):
                out.append((f + i, "move 0 %d %d" % (x + dx * i // 3, y + dy * i // 3)))
            out.append((f + 4, "up 0 %d %d" % (x + dx, y + dy)))
            f += 4
        else:
            x, y = r.randint(0, 639), r.randint(0, 1135)
            out.append((f, "down 0 %d %d" % (x, y)))
            out.append((f + 2, "up 0 %d %d" % (x, y)))
            f += 2
        f += r.randint(10, 40)
    for p in range(150, frames - 10, 1000):
        out.append((p, "down 0 320 757"))
        out.append((p + 2, "up 0 320 757"))
    out.sort(key=lambda e: e[0])
    return "".join("%d %s\n" % e for e in out)


def sample(pid):
    """Resident kilobytes of each mapping group (file name and permissions, or [anon])."""
    groups, key = {}, None
    try:
        with open("/proc/%d/smaps" % pid) as f:
            for line in f:
                head = line.split()
                if "-" in head[0] and len(head) >= 5 and not head[0].endswith(":"):
                    key = (os.path.basename(head[5]) if len(head) > 5 else "[anon]") + " " + head[1]
                elif head[0] == "Rss:" and key:
                    groups[key] = groups.get(key, 0) + int(head[1])
    except OSError:
        return None
    return groups


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--frames", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--play", type=int)
    args = parser.parse_args()
    player = os.path.join(args.build, "QuarnPlayer")
    with tempfile.TemporaryDirectory() as work:
        timeline_path = os.path.join(work, "input.txt")
        with open(timeline_path, "w") as f:
            f.write(timeline(args.seed, args.frames))
        env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"), HOME=work)
        command = [player, "--data", os.path.join(args.build, "Data"), "--headless", "--frames", str(args.frames),
                   "--input", timeline_path, "--screen", "640x1136"] + (["--play", str(args.play)] if args.play else [])
        process = subprocess.Popen(command, cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        start, samples = time.time(), []
        while process.poll() is None:
            groups = sample(process.pid)
            if groups:
                samples.append((time.time() - start, groups))
            time.sleep(0.5)
        peak_kb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    if process.returncode != 0 or not samples:
        sys.exit("the player ended with %d" % process.returncode)
    total = [sum(g.values()) for _, g in samples]
    at = max(range(len(samples)), key=lambda i: total[i])
    later = [i for i, (t, _) in enumerate(samples) if t > 0.4 * samples[-1][0]]
    median = sorted(total[i] for i in later)[len(later) // 2]
    print("peak RSS %.1f MB; highest sample %.1f MB at %.1f s; later part's median %.1f MB over %d samples"
          % (peak_kb / 1024, total[at] / 1024, samples[at][0], median / 1024, len(later)))
    keys = set(k for _, g in samples for k in g)
    typical = {k: sorted(samples[i][1].get(k, 0) for i in later)[len(later) // 2] for k in keys}
    print("%-44s %10s %10s" % ("mapping", "peak (KB)", "later (KB)"))
    for k in sorted(keys, key=lambda k: -max(samples[at][1].get(k, 0), typical[k]))[:16]:
        print("%-44s %10d %10d" % (k, samples[at][1].get(k, 0), typical[k]))


if __name__ == "__main__":
    main()
