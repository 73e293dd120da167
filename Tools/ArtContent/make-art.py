#!/usr/bin/env python3
"""Writes the game's art sources, SVG drawings under Data/Art, which the bundle builder
rasterises (librsvg over cairo) into the atlases at the sizes their descriptions ask for.

Pieces: one figure per colour as well as one colour per figure, so that a player who cannot
tell the colours apart tells the pieces by their outline (red heart, orange diamond, yellow
star, green leaf, blue ball, purple drop). Each special piece is its colour's figure with the
special's mark: stripes across (clears its row) or upright (clears its column), a wrapper (area
bomb), a dark sprinkled ball (colour bomb), a dashed ring (cycling), a gold ring and star (goal
piece). Files: Pieces/<colour>[-<special>].svg, and Pieces/grey.svg for the colourless piece.

HUD digits: Digits/<c>.svg and Digits/<c>-outline.svg for c in 0-9 and "slash", strokes with
round ends in a 22 x 30 box (the outline: the same strokes 2.5 pixels wider on every side, in a
box 5 pixels larger, so both centre on one point); white, tinted by the labels.

Effects: Effects/rocket.svg (the line specials' dart, 40 x 64, on a clear ground) and
Effects/coin.svg.

    python3 Tools/ArtContent/make-art.py
"""
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ART = os.path.join(ROOT, "Data", "Art")

COLOURS = {"red": (220, 50, 50), "orange": (240, 140, 30), "yellow": (240, 220, 50), "green": (60, 190, 70),
           "blue": (50, 120, 230), "purple": (170, 80, 210), "grey": (150, 150, 150)}


def star_points(cx, cy, outer, inner, n=5, turn=-90):
    pts = []
    for k in range(2 * n):
        r = outer if k % 2 == 0 else inner
        a = math.radians(turn + k * 180 / n)
        pts.append("%.2f %.2f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join(pts) + " Z"


# Outlines in a 64 x 64 box.
FIGURES = {
    "red": "M32 57 C 14 44, 4 33, 5 21 C 6 11, 15 6, 22 7 C 27 8, 30 11, 32 15 C 34 11, 37 8, 42 7 C 49 6, 58 11, 59 21 C 60 33, 50 44, 32 57 Z",
    "orange": "M32 3 L61 32 L32 61 L3 32 Z",
    "yellow": star_points(32, 34, 31, 13),
    "green": "M7 57 C 5 27, 27 5, 57 7 C 59 37, 37 59, 7 57 Z",
    "blue": "M32 5 A 27 27 0 1 1 31.99 5 Z",
    "purple": "M32 3 C 40 16, 54 28, 54 41 A 22 22 0 0 1 10 41 C 10 28, 24 16, 32 3 Z",
    "grey": "M32 5 A 27 27 0 1 1 31.99 5 Z",
}
# The leaf's vein, drawn over its body.
DETAILS = {"green": '<path d="M14 50 L48 16" stroke="%s" stroke-width="2.5" stroke-linecap="round" fill="none" opacity="0.6"/>'}


def hexc(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(c)))) for c in rgb)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def body(name, rgb, scale=1.0, suffix=""):
    """The figure of colour `name`, filled with a lit gradient and outlined, scaled about the centre."""
    light, dark, line = mix(rgb, (255, 255, 255), 0.5), mix(rgb, (0, 0, 0), 0.25), mix(rgb, (0, 0, 0), 0.55)
    gid = "g" + suffix
    transform = "" if scale == 1.0 else ' transform="translate(32 32) scale(%.3f) translate(-32 -32)"' % scale
    detail = DETAILS.get(name, "") % hexc(dark) if name in DETAILS else ""
    return ('<radialGradient id="%s" cx="0.38" cy="0.3" r="0.75"><stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></radialGradient>'
            '<clipPath id="k%s"><path d="%s"/></clipPath>'
            '<g%s><path d="%s" fill="url(#%s)" stroke="%s" stroke-width="2.5" stroke-linejoin="round"/>%s'
            '<ellipse cx="23" cy="20" rx="8" ry="4.5" transform="rotate(-35 23 20)" fill="#ffffff" opacity="0.55" clip-path="url(#k%s)"/></g>'
            % (gid, hexc(light), hexc(rgb), hexc(dark), suffix, FIGURES[name], transform, FIGURES[name], gid, hexc(line), detail, suffix))


def svg(content):
    return '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">%s</svg>\n' % content


def stripes(name, upright):
    """White stripes across the figure, clipped to it."""
    bars = "".join('<rect x="%d" y="0" width="5" height="64"/>' % x if upright else '<rect x="0" y="%d" width="64" height="5"/>' % x
                   for x in (18, 29.5, 41))
    return ('<clipPath id="c"><path d="%s"/></clipPath><g clip-path="url(#c)" fill="#ffffff" opacity="0.85">%s</g>'
            % (FIGURES[name], bars))


def pieces():
    out = {}
    for name, rgb in COLOURS.items():
        out["Pieces/%s.svg" % name] = svg(body(name, rgb))
        if name == "grey":
            continue
        out["Pieces/%s-rows.svg" % name] = svg(body(name, rgb) + stripes(name, False))
        out["Pieces/%s-columns.svg" % name] = svg(body(name, rgb) + stripes(name, True))
        light = mix(rgb, (255, 255, 255), 0.35)
        out["Pieces/%s-bomb.svg" % name] = svg(
            '<rect x="4" y="4" width="56" height="56" rx="12" fill="%s" stroke="#ffffff" stroke-width="3"/>'
            '<path d="M32 4 L32 60 M4 32 L60 32" stroke="#ffffff" stroke-width="4" opacity="0.7"/>' % hexc(light)
            + body(name, rgb, 0.72, "b"))
        dots = "".join('<circle cx="%.1f" cy="%.1f" r="3" fill="%s"/>' % (32 + 20 * math.cos(a), 32 + 20 * math.sin(a),
                                                                         hexc(rgb) if k % 2 else "#ffffff")
                       for k, a in enumerate(math.radians(d) for d in range(0, 360, 45)))
        out["Pieces/%s-colourbomb.svg" % name] = svg(
            '<circle cx="32" cy="32" r="28" fill="#2b2440" stroke="#ffffff" stroke-width="2.5"/>' + dots + body(name, rgb, 0.45, "s"))
        out["Pieces/%s-cycling.svg" % name] = svg(
            body(name, rgb, 0.82, "y") +
            '<circle cx="32" cy="32" r="29" fill="none" stroke="#ffffff" stroke-width="3.5" stroke-dasharray="9 5"/>')
        out["Pieces/%s-goal.svg" % name] = svg(
            '<circle cx="32" cy="32" r="29" fill="none" stroke="#f5c518" stroke-width="4"/>' + body(name, rgb, 0.8, "o") +
            '<path d="%s" fill="#f5c518" stroke="#8a6400" stroke-width="1.2"/>' % star_points(50, 50, 10, 4.5))
    return out


def effects():
    # The rockets fly along their long axis either way (the cross rockets keep one turn), so the
    # dart is drawn alike at both ends: a white-hot core in an orange glow that fades to clear.
    rocket = ('<svg xmlns="http://www.w3.org/2000/svg" width="40" height="64" viewBox="0 0 40 64">'
              '<radialGradient id="h" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffb040" stop-opacity="0.9"/>'
              '<stop offset="0.6" stop-color="#ff6010" stop-opacity="0.45"/><stop offset="1" stop-color="#ff4000" stop-opacity="0"/>'
              '</radialGradient>'
              '<ellipse cx="20" cy="32" rx="20" ry="32" fill="url(#h)"/>'
              '<path d="M20 4 C 27 20, 27 44, 20 60 C 13 44, 13 20, 20 4 Z" fill="#fff2b0" stroke="#ffa030" stroke-width="1.5"/>'
              '<ellipse cx="20" cy="32" rx="3.5" ry="14" fill="#ffffff"/></svg>\n')
    coin = svg('<radialGradient id="g" cx="0.38" cy="0.32" r="0.75"><stop offset="0" stop-color="#fff4b0"/>'
               '<stop offset="0.6" stop-color="#f5c518"/><stop offset="1" stop-color="#c08a10"/></radialGradient>'
               '<circle cx="32" cy="32" r="27" fill="url(#g)" stroke="#8a6400" stroke-width="2.5"/>'
               '<circle cx="32" cy="32" r="19" fill="none" stroke="#c08a10" stroke-width="2"/>'
               '<path d="M32 20 L32 44 M26 26 L38 26 M26 38 L38 38" stroke="#8a6400" stroke-width="3" stroke-linecap="round"/>')
    return {"Effects/rocket.svg": rocket, "Effects/coin.svg": coin}


# Digit strokes in a 22 x 30 box.
DIGITS = {
    "0": "M11 4 C 4 4, 4.5 12, 4.5 15 C 4.5 18, 4 26, 11 26 C 18 26, 17.5 18, 17.5 15 C 17.5 12, 18 4, 11 4 Z",
    "1": "M6.5 8.5 L12 4 L12 26 M7 26 L17 26",
    "2": "M5 9.5 C 5.5 3, 16.5 3, 16.5 9.5 C 16.5 15, 6 18.5, 5 26 L17.5 26",
    "3": "M5 7 C 7.5 3, 16.5 3, 16 9.5 C 15.7 13, 12.5 14.5, 9.5 14.5 C 13.5 14.5, 17 16.5, 17 20.5 C 17 27, 7.5 27.5, 4.5 23.5",
    "4": "M14 26 L14 4 L4.5 19 L18 19",
    "5": "M16.5 4 L7 4 L6 13.5 C 10 11.5, 17 12.5, 17 19.5 C 17 27, 8 27.5, 4.5 23.5",
    "6": "M15.5 5.5 C 8.5 2.5, 4.5 9.5, 4.5 18.5 C 4.5 24, 7.5 26, 11 26 C 15 26, 17 23, 17 19.5 C 17 15.5, 14 13, 11 13 C 7.5 13, 4.5 15.5, 4.5 18.5",
    "7": "M4.5 4 L17.5 4 L9 26",
    "8": "M11 14.5 C 6 14.5, 5.5 11.5, 5.5 9.5 C 5.5 5.5, 8 4, 11 4 C 14 4, 16.5 5.5, 16.5 9.5 C 16.5 11.5, 16 14.5, 11 14.5 "
         "C 5 14.5, 4.5 18.5, 4.5 20.5 C 4.5 24.5, 7.5 26, 11 26 C 14.5 26, 17.5 24.5, 17.5 20.5 C 17.5 18.5, 17 14.5, 11 14.5 Z",
    "9": "M6.5 24.5 C 13.5 27.5, 17.5 20.5, 17.5 11.5 C 17.5 6, 14.5 4, 11 4 C 7 4, 5 7, 5 10.5 C 5 14.5, 8 17, 11 17 C 14.5 17, 17.5 14.5, 17.5 11.5",
    "slash": "M16 3.5 L6 26.5",
}


def digits():
    out = {}
    for name, d in DIGITS.items():
        out["Digits/%s.svg" % name] = ('<svg xmlns="http://www.w3.org/2000/svg" width="22" height="30" viewBox="0 0 22 30">'
                                        '<path d="%s" fill="none" stroke="#ffffff" stroke-width="4.5" stroke-linecap="round" '
                                        'stroke-linejoin="round"/></svg>\n' % d)
        out["Digits/%s-outline.svg" % name] = ('<svg xmlns="http://www.w3.org/2000/svg" width="27" height="35" viewBox="-2.5 -2.5 27 35">'
                                                '<path d="%s" fill="none" stroke="#ffffff" stroke-width="9.5" stroke-linecap="round" '
                                                'stroke-linejoin="round"/></svg>\n' % d)
    return out


if __name__ == "__main__":
    files = {}
    files.update(pieces())
    files.update(effects())
    files.update(digits())
    for path, text in sorted(files.items()):
        full = os.path.join(ART, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
