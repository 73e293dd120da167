#!/usr/bin/env python3
"""Plans the moves of a level inside a scripted play-through (an --input timeline), one settled
board at a time, and appends them to the timeline: for the play-through test's
Classes/Tests/Golden/new-player.txt when the game's boards or rules change.

Each round runs the player on the fixed wall clock (the boards and their refills are then the
same every run) up to the frame of the next move, with screenshots 40 frames and 3 frames before
it. When both show the same board, the board has settled: each cell's piece is told by its
colour, the swap that makes the most runs of three is taken (top rows first on a tie), and a
swipe line for it is appended. A board still moving moves the frame 60 frames on. It stops when
the player logs "Level finished" for the level or after --moves swipes.

    Tools/PlayThrough/plan-moves.py --player build/test/QuarnPlayer --data build/test/Data \\
        --clock build/test/Classes/Tests/libquarn_fixed_wall_clock.so \\
        --timeline new-player.txt --level 2 --first 12100 --moves 2

Cells are those of the game's 9 x 9 board on a 640 x 1136 screen (column c at x 48 + 68c, row r
at y 246 + 74r, from the top left). A special piece is told by its colour too, so a planned
swap may set one off; the rounds go on from whatever board follows.
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

FIXED_CLOCK = "1767268800"  # 2026-01-01 12:00:00 UTC, the play-through test's clock


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG file")
    at, idat = 8, b""
    while at < len(data):
        n, = struct.unpack(">I", data[at:at + 4])
        kind, chunk = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        at += 12 + n
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"IDAT":
            idat += chunk
    bpp = {2: 3, 6: 4}[colour]
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return bpp, rows


def cell_x(c): return 48 + 68 * c
def cell_y(r): return 246 + 74 * r


def piece(image, r, c):
    """The piece's colour class in a cell: B, G, Y, O or R, or '.' for no piece."""
    bpp, rows = image
    total, n = [0, 0, 0], 0
    for dy in range(-16, 17, 2):
        for dx in range(-16, 17, 2):
            row, x = rows[cell_y(r) + dy], (cell_x(c) + dx) * bpp
            px = row[x:x + 3]
            if max(px) < 100:
                continue
            total = [total[i] + px[i] for i in range(3)]
            n += 1
    if n < 40:
        return "."
    red, green, blue = (v / n for v in total)
    if blue > red and blue > green:
        return "B"
    if green > red and green > blue:
        return "G"
    return "Y" if green / red > 0.8 else "O" if green / red > 0.5 else "R"


def board_of(path):
    image = read_png(path)
    return [[piece(image, r, c) for c in range(9)] for r in range(9)]


def runs(b):
    n = 0
    for r in range(9):
        for c in range(9):
            k = b[r][c]
            if k == ".":
                continue
            n += c <= 6 and b[r][c + 1] == k and b[r][c + 2] == k
            n += r <= 6 and b[r + 1][c] == k and b[r + 2][c] == k
    return n


def best_move(b):
    found = []
    for r in range(9):
        for c in range(9):
            for dr, dc in ((0, 1), (1, 0)):
                r2, c2 = r + dr, c + dc
                if r2 > 8 or c2 > 8 or "." in (b[r][c], b[r2][c2]) or b[r][c] == b[r2][c2]:
                    continue
                t = [row[:] for row in b]
                t[r][c], t[r2][c2] = t[r2][c2], t[r][c]
                n = runs(t)
                if n:
                    found.append((-n, r, c, r2, c2))
    return min(found)[1:] if found else None


def swipe(frame, r, c, r2, c2):
    x0, y0, x1, y1 = cell_x(c), cell_y(r), cell_x(c2), cell_y(r2)
    lines = ["%d down 0 %d %d" % (frame, x0, y0)]
    for i in (1, 2):
        lines.append("%d move 0 %d %d" % (frame + i, x0 + (x1 - x0) * i // 3, y0 + (y1 - y0) * i // 3))
    lines.append("%d up 0 %d %d" % (frame + 3, x1, y1))
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--player", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--clock", required=True, help="the fixed wall clock library of the test build")
    ap.add_argument("--timeline", required=True, help="the timeline to extend (written back)")
    ap.add_argument("--level", type=int, required=True)
    ap.add_argument("--first", type=int, required=True, help="the timeline frame of the first move to plan")
    ap.add_argument("--moves", type=int, default=60)
    ap.add_argument("--gap", type=int, default=240, help="frames from one move to the next")
    a = ap.parse_args()
    timeline = open(a.timeline).read()
    frame, planned = a.first, 0
    finished = "Level finished: frontier True, reached %d, level %d," % (a.level, a.level)
    with tempfile.TemporaryDirectory() as home:
        while planned < a.moves:
            shots = [os.path.join(home, n) for n in ("before.png", "now.png")]
            run = os.path.join(home, "timeline.txt")
            with open(run, "w") as f:
                f.write(timeline + "%d screenshot %s\n%d screenshot %s\n" % (frame - 40, shots[0], frame - 3, shots[1]))
            for d in ("Quarn", "quarn-preferences"):
                subprocess.run(["rm", "-rf", os.path.join(home, d)])
            env = dict(os.environ, XDG_DATA_HOME=home, LD_PRELOAD=a.clock, QUARN_FIXED_WALL_CLOCK=FIXED_CLOCK,
                       QUARN_SKIP_UNSEEN_FRAMES="1")
            # Waits hold frames that the frame count includes: a margin for them.
            out = subprocess.run([a.player, "--data", a.data, "--headless", "--screen", "640x1136", "--frames", str(frame + 400),
                                  "--input", run, "--screenshot", "/dev/null"], env=env, capture_output=True, text=True)
            log = out.stdout + out.stderr
            if finished in log:
                print("level %d finished after %d planned moves" % (a.level, planned))
                break
            if out.returncode != 0 or not all(os.path.exists(s) for s in shots):
                sys.exit("the run failed or saved no frame %d:\n%s" % (frame, log[-3000:]))
            board = board_of(shots[1])
            if board_of(shots[0]) != board:
                frame += 60
                continue
            move = best_move(board)
            if move is None:
                sys.exit("no move found on the board at frame %d:\n%s" % (frame, "\n".join("".join(r) for r in board)))
            timeline += swipe(frame, *move)
            planned += 1
            print("frame %d: r%dc%d -> r%dc%d" % ((frame,) + move), flush=True)
            with open(a.timeline, "w") as f:
                f.write(timeline)
            frame += a.gap
            for s in shots:
                os.remove(s)


if __name__ == "__main__":
    main()
