#!/usr/bin/env python3
"""Builds mesh animation clips: every Data/Clips/<name>.json becomes <out>/<name>.bytes.

A clip description:
  {"atlas": ["disc", "bar", ...],   the sub-image names of the atlas, in the atlas's order
   "frames": 12,                     the frame count
   "colour": [r, g, b],              the clip's colour word
   "parts": [{"image": "disc",       one textured quad per part, by sub-image name
              "keys": [{"frame": 0, "x": 0, "y": 0, "width": 40, "height": 40, "angle": 0}, ...]}]}

Key frames place a part's quad (centre x, y in screen pixels at scale 1, y down; size; angle in
degrees); frames between keys are interpolated linearly, frames outside them hold the nearest
key. Corners are stored in 1/20 pixel, big-endian, in the order top-left, top-right,
bottom-left, bottom-right (the order the atlas gives texture corners in).
"""
import json
import math
import os
import struct
import sys


def fail(path, message):
    sys.exit("build-clips: %s: %s" % (path, message))


def interpolate(keys, frame):
    if frame <= keys[0]["frame"]:
        return keys[0]
    for a, b in zip(keys, keys[1:]):
        if a["frame"] <= frame <= b["frame"]:
            t = (frame - a["frame"]) / float(b["frame"] - a["frame"])
            return {k: a[k] + (b[k] - a[k]) * t for k in ("x", "y", "width", "height", "angle")}
    return keys[-1]


def corners(key):
    c, s = math.cos(math.radians(key["angle"])), math.sin(math.radians(key["angle"]))
    hw, hh = key["width"] / 2.0, key["height"] / 2.0
    out = []
    # Texture corners come as (u0, v bottom), (u0, v top), (u1, v bottom), (u1, v top); with y
    # down the bottom of the image is +hh.
    for dx, dy in ((-hw, hh), (-hw, -hh), (hw, hh), (hw, -hh)):
        x = key["x"] + dx * c - dy * s
        y = key["y"] + dx * s + dy * c
        out += [int(round(x * 20)), int(round(y * 20))]
    return out


def build(path):
    with open(path) as f:
        clip = json.load(f)
    atlas, frames, parts = clip.get("atlas"), clip.get("frames"), clip.get("parts")
    if not isinstance(atlas, list) or not isinstance(frames, int) or not isinstance(parts, list):
        fail(path, "needs \"atlas\" (names), \"frames\" (a count) and \"parts\"")
    if not 0 < frames < 32768 or not 0 < len(parts) < 32768:
        fail(path, "frame and part counts must lie in 1..32767")
    r, g, b = clip.get("colour", [255, 255, 255])
    out = struct.pack(">hh", frames, len(parts)) + bytes(8) + struct.pack(">I", (r << 16) | (g << 8) | b) + b"\0"
    for part in parts:
        if part.get("image") not in atlas:
            fail(path, "part image %r is not in the atlas" % part.get("image"))
        out += struct.pack(">h", atlas.index(part["image"]))
    for frame in range(frames):
        for part in parts:
            keys = sorted(part["keys"], key=lambda k: k["frame"])
            values = corners(interpolate(keys, frame))
            if any(not -32768 <= v <= 32767 for v in values):
                fail(path, "a corner lies outside the stored range at frame %d" % frame)
            out += struct.pack(">8h", *values)
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: build-clips.py <Data/Clips folder> <output folder>")
    source, target = sys.argv[1], sys.argv[2]
    os.makedirs(target, exist_ok=True)
    for name in sorted(os.listdir(source)):
        if name.endswith(".json"):
            data = build(os.path.join(source, name))
            with open(os.path.join(target, name[:-5] + ".bytes"), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
