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

The HUD atlas: Hud/<image>.svg for the images of hud.assets' "HUD Atlas" (goal pieces, buttons,
boosters, stars empty and earned, coins, toggles that show on and off by their icon, the map's
gate, the offers' variant mark, the six languages' flags, the information and language buttons,
the friends' requests' picture tiles and the
placeholder picture of a friend without one, the debug button, ...).

Effects: Effects/rocket.svg (the line specials' dart, 40 x 64, on a clear ground) and
Effects/coin.svg.

Figures: Figures/disc.svg, bar.svg, star.svg and sparkle.svg, the parts of the level's and the
boosters' mesh animation clips, and the map's figures, whole or in parts that their clips move:
the player's figure (Figures/hero.svg, and hero-sleepy.svg for its tired pose), the episode
figure (an owl, Figures/owl.svg, with owl-lids.svg that its clip closes over the eyes to blink),
the companion (a chick, Figures/chick.svg) and the soft shadow they stand on (shadow.svg); all
in the figures' atlas.

Board: Cells/ground.svg (a cell's ground), Blockers/crate.svg (the spreading blocker's crate) and
the other blockers and fixed pieces (Blockers/crate-broken, stone, rock, block, shield, swap,
charge, spark and the three timer bombs), and the charge pieces of each colour
(Pieces/<colour>-rowcharge.svg, -columncharge.svg).

Map pages: Map/world<n>.svg, the ground and road of each of the map's five worlds (a meadow, a
lagoon, a canyon, a snowfield, a night wood), and Map/Deco/<name>.svg, the trees, rocks, patches
of light and the pale digits of the levels ahead that make each episode's page its own picture.

Backdrops: Title/backdrop.svg (the title screen's dusk sky and hills, pieces round the name) and
Intro/backdrop.svg (the intro's sunburst).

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


def stripes(name, upright, suffix=""):
    """White stripes across the figure, clipped to it."""
    bars = "".join('<rect x="%d" y="0" width="5" height="64"/>' % x if upright else '<rect x="0" y="%d" width="64" height="5"/>' % x
                   for x in (18, 29.5, 41))
    return ('<clipPath id="c%s"><path d="%s"/></clipPath><g clip-path="url(#c%s)" fill="#ffffff" opacity="0.85">%s</g>'
            % (suffix, FIGURES[name], suffix, bars))


def piece(name, special="", suffix=""):
    """The 64 x 64 drawing of a coloured piece, plain or with its special's mark; `suffix` keeps
    its gradient and clip names apart from those of other pieces drawn in the same picture."""
    rgb = COLOURS[name]
    if special == "":
        return body(name, rgb, 1.0, suffix)
    if special in ("rows", "columns"):
        return body(name, rgb, 1.0, suffix) + stripes(name, special == "columns", suffix)
    if special == "bomb":
        light = mix(rgb, (255, 255, 255), 0.35)
        return ('<rect x="4" y="4" width="56" height="56" rx="12" fill="%s" stroke="#ffffff" stroke-width="3"/>'
                '<path d="M32 4 L32 60 M4 32 L60 32" stroke="#ffffff" stroke-width="4" opacity="0.7"/>' % hexc(light)
                + body(name, rgb, 0.72, "b" + suffix))
    if special == "colourbomb":
        dots = "".join('<circle cx="%.1f" cy="%.1f" r="3" fill="%s"/>' % (32 + 20 * math.cos(a), 32 + 20 * math.sin(a),
                                                                         hexc(rgb) if k % 2 else "#ffffff")
                       for k, a in enumerate(math.radians(d) for d in range(0, 360, 45)))
        return '<circle cx="32" cy="32" r="28" fill="#2b2440" stroke="#ffffff" stroke-width="2.5"/>' + dots + body(name, rgb, 0.45, "s" + suffix)
    if special == "cycling":
        return (body(name, rgb, 0.82, "y" + suffix) +
                '<circle cx="32" cy="32" r="29" fill="none" stroke="#ffffff" stroke-width="3.5" stroke-dasharray="9 5"/>')
    if special == "goal":
        return ('<circle cx="32" cy="32" r="29" fill="none" stroke="#f5c518" stroke-width="4"/>' + body(name, rgb, 0.8, "o" + suffix) +
                '<path d="%s" fill="#f5c518" stroke="#8a6400" stroke-width="1.2"/>' % star_points(50, 50, 10, 4.5))
    raise ValueError(special)


def pieces():
    out = {}
    for name, rgb in COLOURS.items():
        out["Pieces/%s.svg" % name] = svg(piece(name))
        if name == "grey":
            continue
        for special in ("rows", "columns", "bomb", "colourbomb", "cycling", "goal"):
            out["Pieces/%s-%s.svg" % (name, special)] = svg(piece(name, special))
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



# ---- the HUD atlas (Hud/<image>.svg, one per image of the "HUD Atlas" in hud.assets, drawn at
# that image's size).

def box(w, h, content, view=None):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%g" height="%g" viewBox="%s">%s</svg>\n'
            % (w, h, view or "0 0 %g %g" % (w, h), content))


def number(text, cx, cy, height, colour="#ffffff", line=None):
    """`text`'s digits as the HUD digits' strokes, centred on (cx, cy), `height` high."""
    k = height / 30.0
    advance = 17 * k
    x0 = cx - advance * (len(text) - 1) / 2 - 11 * k
    out = ""
    for i, c in enumerate(text):
        t = 'translate(%.2f %.2f) scale(%.4f)' % (x0 + i * advance, cy - 15 * k, k)
        if line:
            out += ('<path d="%s" transform="%s" fill="none" stroke="%s" stroke-width="8.5" stroke-linecap="round" '
                    'stroke-linejoin="round"/>' % (DIGITS[c], t, line))
        out += ('<path d="%s" transform="%s" fill="none" stroke="%s" stroke-width="4.5" stroke-linecap="round" '
                'stroke-linejoin="round"/>' % (DIGITS[c], t, colour))
    return out


def tile(w, h, rgb, radius, border="#ffffff", gid="t"):
    """A button's or tile's ground: its own flat colour over all but a lit top edge and a shaded
    bottom edge (wherever a finger or a probe lands it shows its colour), in a white rim."""
    light, dark = mix(rgb, (255, 255, 255), 0.3), mix(rgb, (0, 0, 0), 0.2)
    return ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/><stop offset="0.1" stop-color="%s"/>'
            '<stop offset="0.88" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
            '<rect x="2" y="2" width="%g" height="%g" rx="%g" fill="url(#%s)" stroke="%s" stroke-width="3"/>'
            % (gid, hexc(light), hexc(rgb), hexc(rgb), hexc(dark), w - 4, h - 4, radius, gid, border))


STAR = star_points(24, 25.5, 22, 9.5)
GOLD_STAR = ('<radialGradient id="s" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#fff3a0"/><stop offset="0.6" stop-color="#f8c820"/>'
             '<stop offset="1" stop-color="#d08a00"/></radialGradient><path d="%s" fill="url(#s)" stroke="#8a5a00" stroke-width="2" '
             'stroke-linejoin="round"/>' % STAR)
COIN = ('<radialGradient id="c" cx="0.38" cy="0.32" r="0.75"><stop offset="0" stop-color="#fff4b0"/><stop offset="0.6" stop-color="#f5c518"/>'
        '<stop offset="1" stop-color="#c08a10"/></radialGradient><circle cx="32" cy="32" r="28" fill="url(#c)" stroke="#8a6400" stroke-width="3"/>'
        '<circle cx="32" cy="32" r="19" fill="none" stroke="#c08a10" stroke-width="2.5"/>')
HEART = FIGURES["red"]
# The finger's pointer in a 34 x 34 box.
POINTER = ('<path d="M6 4 L28 18 L18 20 L24 31 L19 33 L13 22 L6 28 Z" fill="#ffffff" stroke="#2a3550" '
           'stroke-width="2" stroke-linejoin="round"/>')
SPEAKER = '<path d="M12 25 L22 25 L34 14 L34 50 L22 39 L12 39 Z" fill="#ffffff" stroke="#2a3550" stroke-width="2.5" stroke-linejoin="round"/>'
NOTE = ('<path d="M26 46 L26 16 L48 11 L48 40" fill="none" stroke="#ffffff" stroke-width="4.5" stroke-linejoin="round"/>'
        '<ellipse cx="21" cy="46" rx="7" ry="5.5" fill="#ffffff"/><ellipse cx="43" cy="40" rx="7" ry="5.5" fill="#ffffff"/>')
SLASH = '<path d="M12 52 L52 12" stroke="#e03c3c" stroke-width="6" stroke-linecap="round"/>'
CLOCK = ('<circle cx="32" cy="32" r="26" fill="#fff4e0" stroke="%s" stroke-width="6"/>'
         '<path d="M32 16 L32 32 L43 39" fill="none" stroke="#5a3a20" stroke-width="5" stroke-linecap="round"/>')
# What each booster does, drawn on its tile: the hammer, the column and row blasts, the free swap
# (boosters 1-4 and their offers) and the pre-level line clearers, area bombs and colour bomb
# (offers 7-9: the pre-level buttons of counters 2, 3 and 1).
BOOSTER_ICONS = {
    1: '<path d="M22 50 L40 30" stroke="#8a5a30" stroke-width="7" stroke-linecap="round"/>'
       '<rect x="30" y="12" width="26" height="16" rx="3" transform="rotate(42 43 20)" fill="#c8ccd8" stroke="#2a2a40" stroke-width="2.5"/>',
    2: '<path d="M36 12 L36 60 M28 20 L36 12 L44 20 M28 52 L36 60 L44 52" fill="none" stroke="#ffffff" stroke-width="5" '
       'stroke-linecap="round" stroke-linejoin="round"/>',
    3: '<path d="M12 36 L60 36 M20 28 L12 36 L20 44 M52 28 L60 36 L52 44" fill="none" stroke="#ffffff" stroke-width="5" '
       'stroke-linecap="round" stroke-linejoin="round"/>',
    4: '<path d="M16 28 C 24 14, 46 14, 54 26 M48 18 L54 26 L45 29 M56 44 C 48 58, 26 58, 18 46 M24 54 L18 46 L27 43" fill="none" '
       'stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>',
    7: '<circle cx="36" cy="36" r="20" fill="#3278e6" stroke="#ffffff" stroke-width="2.5"/>'
       '<path d="M18 30 L54 30 M17 37 L55 37 M18 44 L54 44" stroke="#ffffff" stroke-width="3.5"/>',
    8: '<rect x="16" y="16" width="40" height="40" rx="9" fill="#f08c1e" stroke="#ffffff" stroke-width="3"/>'
       '<path d="M36 16 L36 56 M16 36 L56 36" stroke="#ffffff" stroke-width="4" opacity="0.8"/>',
    9: '<circle cx="36" cy="36" r="20" fill="#2b2440" stroke="#ffffff" stroke-width="2.5"/>'
       + "".join('<circle cx="%.1f" cy="%.1f" r="3.2" fill="%s"/>' % (36 + 13 * math.cos(math.radians(a)), 36 + 13 * math.sin(math.radians(a)), c)
                 for a, c in zip(range(0, 360, 60), ["#dc3232", "#f08c1e", "#f0dc32", "#3cbe46", "#3278e6", "#aa50d2"])),
}
# The HUD's gift in a 72 x 72 box.
GIFT = ('<rect x="12" y="30" width="48" height="34" rx="4" fill="#e65aa0" stroke="#ffffff" stroke-width="3"/>'
        '<rect x="8" y="20" width="56" height="14" rx="4" fill="#f07ab8" stroke="#ffffff" stroke-width="3"/>'
        '<path d="M36 20 L36 64" stroke="#f8d840" stroke-width="7"/>'
        '<path d="M36 20 C 26 4, 14 14, 36 20 C 58 14, 46 4, 36 20 Z" fill="#f8d840" stroke="#a07800" stroke-width="2"/>')
GOAL_COLOURS = {1: "red", 2: "blue", 3: "green", 4: "yellow", 5: "purple", 6: "orange"}


def hud():
    out = {}
    piece_rgb = [(230, 80, 70), (70, 140, 230), (90, 200, 110), (240, 200, 60), (170, 90, 220), (240, 140, 60)]
    for n in range(1, 23):
        if n in GOAL_COLOURS:
            # A piece to collect: the piece's own figure.
            name = GOAL_COLOURS[n]
            out["Hud/goal%02d.svg" % n] = box(44, 44, body(name, COLOURS[name]), "0 0 64 64")
        else:
            rgb = piece_rgb[(n - 1) % 6]
            out["Hud/goal%02d.svg" % n] = box(44, 44, '<circle cx="22" cy="22" r="19" fill="%s" stroke="#ffffff" stroke-width="2.5"/>'
                                              % hexc(rgb) + number(str(n), 22, 22, 18 if n < 10 else 15, line=hexc(mix(rgb, (0, 0, 0), 0.5))))
    out["Hud/goal_blank.svg"] = box(44, 44, '<circle cx="22" cy="22" r="18" fill="#3c3c50" stroke="#8088a0" stroke-width="2" stroke-dasharray="5 4"/>')
    out["Hud/tick.svg"] = box(24, 24, '<path d="M4 13 L10 19 L20 5" fill="none" stroke="#1a5a28" stroke-width="6" stroke-linecap="round" '
                              'stroke-linejoin="round"/><path d="M4 13 L10 19 L20 5" fill="none" stroke="#5ce070" stroke-width="3.2" '
                              'stroke-linecap="round" stroke-linejoin="round"/>')
    for name, rgb in (("green", (60, 180, 90)), ("blue", (60, 120, 220)), ("red", (210, 70, 70))):
        out["Hud/btn_%s.svg" % name] = box(170, 64, tile(170, 64, rgb, 20))
    # The wide button of captions that are long in some language (the options' four buttons).
    out["Hud/btn_wide.svg"] = box(400, 64, tile(400, 64, (60, 120, 220), 20))
    out["Hud/btn_close.svg"] = box(56, 56, '<circle cx="28" cy="28" r="25" fill="#d24646" stroke="#ffffff" stroke-width="3"/>'
                                   '<path d="M19 19 L37 37 M37 19 L19 37" stroke="#ffffff" stroke-width="5.5" stroke-linecap="round"/>')
    out["Hud/btn_pause.svg"] = box(64, 64, tile(64, 64, (230, 232, 245), 16, "#5a6480") +
                                   '<rect x="21" y="18" width="8" height="28" rx="2" fill="#3a4260"/><rect x="35" y="18" width="8" height="28" rx="2" fill="#3a4260"/>')
    out["Hud/btn_coins.svg"] = box(150, 50, tile(150, 50, (250, 200, 60), 18, "#8a6400") +
                                   '<g transform="translate(8 7) scale(0.56)">%s</g>' % COIN +
                                   '<circle cx="128" cy="25" r="12" fill="#3cb45a" stroke="#ffffff" stroke-width="2.5"/>'
                                   '<path d="M128 18 L128 32 M121 25 L135 25" stroke="#ffffff" stroke-width="3.5" stroke-linecap="round"/>')
    for n in (1, 2, 3, 4):
        out["Hud/booster%d.svg" % n] = box(72, 72, tile(72, 72, (120, 90, 200), 16) + BOOSTER_ICONS[n])
    for n in (1, 2, 3, 4, 7, 8, 9):
        out["Hud/offer%d.svg" % n] = box(72, 72, tile(72, 72, (120, 90, 200), 16) + BOOSTER_ICONS[n])
    out["Hud/gift.svg"] = box(72, 72, GIFT)
    # The offers' panels' mark of the store's variant: a gold starburst sticker with a white star.
    burst = " L".join("%.2f %.2f" % (30 + (28 if k % 2 == 0 else 22) * math.cos(math.radians(k * 15 - 90)),
                                     30 + (28 if k % 2 == 0 else 22) * math.sin(math.radians(k * 15 - 90))) for k in range(24))
    out["Hud/variant.svg"] = box(60, 60, '<radialGradient id="v" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#ffe27a"/>'
                                 '<stop offset="1" stop-color="#f08c1e"/></radialGradient><path d="M%s Z" fill="url(#v)" stroke="#a05a10" '
                                 'stroke-width="2" stroke-linejoin="round"/><path d="%s" fill="#ffffff" stroke="#c07018" stroke-width="1.5" '
                                 'stroke-linejoin="round"/>' % (burst, star_points(30, 31, 13, 5.5)))
    out["Hud/badge.svg"] = box(30, 30, '<circle cx="15" cy="15" r="13" fill="#e63c3c" stroke="#ffffff" stroke-width="2.5"/>')
    out["Hud/highlight.svg"] = box(88, 88, '<radialGradient id="h" cx="0.5" cy="0.5" r="0.5"><stop offset="0.55" stop-color="#fff096" '
                                   'stop-opacity="0"/><stop offset="0.8" stop-color="#fff096" stop-opacity="0.9"/><stop offset="1" '
                                   'stop-color="#fff096" stop-opacity="0"/></radialGradient><circle cx="44" cy="44" r="44" fill="url(#h)"/>')
    out["Hud/light.svg"] = box(12, 12, '<radialGradient id="l" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fffac8"/>'
                               '<stop offset="1" stop-color="#fffac8" stop-opacity="0"/></radialGradient><circle cx="6" cy="6" r="6" fill="url(#l)"/>')
    out["Hud/star_on.svg"] = box(48, 48, GOLD_STAR)
    out["Hud/star_off.svg"] = box(48, 48, '<path d="%s" fill="#3a3c58" stroke="#8a8ca8" stroke-width="2" stroke-linejoin="round"/>' % STAR)
    out["Hud/star_mark.svg"] = box(20, 20, GOLD_STAR, "0 0 48 48")
    out["Hud/coin.svg"] = box(28, 28, COIN, "0 0 64 64")
    out["Hud/sound_on.svg"] = box(64, 64, tile(64, 64, (90, 200, 120), 16) + SPEAKER +
                                  '<path d="M40 24 C 45 28, 45 36, 40 40 M45 18 C 54 25, 54 39, 45 46" fill="none" stroke="#ffffff" '
                                  'stroke-width="3.5" stroke-linecap="round"/>')
    out["Hud/sound_off.svg"] = box(64, 64, tile(64, 64, (120, 120, 130), 16) + SPEAKER + SLASH)
    out["Hud/music_on.svg"] = box(64, 64, tile(64, 64, (90, 160, 230), 16) + NOTE)
    out["Hud/music_off.svg"] = box(64, 64, tile(64, 64, (120, 120, 130), 16) + NOTE + SLASH)
    out["Hud/pack.svg"] = box(120, 96, "".join('<g transform="translate(%g %g) scale(0.6)">%s</g>' % (x, y, COIN.replace('id="c"', 'id="c%d"' % i)
                                                                                                   .replace("url(#c)", "url(#c%d)" % i))
                                               for i, (x, y) in enumerate([(8, 40), (42, 44), (76, 40), (24, 18), (58, 20), (41, 0)])))
    # The map's gate at the end of an episode's road: a stone arch with two wooden doors shut
    # and a golden lock where they meet.
    stones = "".join('<path d="M%.1f %.1f L%.1f %.1f" stroke="#5a5a6e" stroke-width="2"/>'
                     % (60 + 44 * math.cos(math.radians(a)), 60 - 44 * math.sin(math.radians(a)),
                        60 + 58 * math.cos(math.radians(a)), 60 - 58 * math.sin(math.radians(a))) for a in range(15, 180, 30))
    planks = "".join('<path d="M%g 62 L%g 118" stroke="#5a3414" stroke-width="1.5" opacity="0.7"/>' % (x, x) for x in (30, 44, 76, 90))
    out["Hud/gate.svg"] = box(120, 120, '<path d="M2 118 L2 60 A 58 58 0 0 1 118 60 L118 118 L104 118 L104 60 A 44 44 0 0 0 16 60 L16 118 Z" '
                              'fill="#9a9ab0" stroke="#4a4a5e" stroke-width="3" stroke-linejoin="round"/>' + stones +
                              '<path d="M16 118 L16 60 A 44 44 0 0 1 104 60 L104 118 Z" fill="#8a5a2c" stroke="#4a2a10" stroke-width="2.5"/>'
                              + planks + '<path d="M60 17 L60 118" stroke="#3a2008" stroke-width="3"/>'
                              '<path d="M18 74 L102 74 M18 104 L102 104" stroke="#3a3a48" stroke-width="5"/>'
                              '<rect x="50" y="80" width="20" height="17" rx="3" fill="#f5c542" stroke="#7a5a10" stroke-width="2"/>'
                              '<path d="M54 80 L54 74 A 6 6 0 0 1 66 74 L66 80" fill="none" stroke="#7a5a10" stroke-width="3"/>'
                              '<circle cx="60" cy="87" r="2.2" fill="#5a3a08"/>')
    out["Hud/mark.svg"] = box(20, 20, '<circle cx="10" cy="10" r="8" fill="#e63c3c" stroke="#ffffff" stroke-width="2"/>')
    out["Hud/pointer.svg"] = box(34, 34, POINTER)
    out["Hud/tap.svg"] = box(30, 30, '<circle cx="15" cy="15" r="12" fill="none" stroke="#ffffff" stroke-width="3.5"/>'
                             '<circle cx="15" cy="15" r="4" fill="#ffffff"/>')
    for n in (1, 2, 3):
        out["Hud/count%d.svg" % n] = box(96, 96, '<circle cx="48" cy="48" r="44" fill="#fac83c" stroke="#ffffff" stroke-width="4"/>'
                                         + number(str(n), 48, 49, 56, colour="#3c2814"))
    out["Hud/caption_moves.svg"] = box(18, 18, '<path d="M2 9 L12 9 M8 4 L13 9 L8 14" fill="none" stroke="#5ac8fa" stroke-width="3" '
                                       'stroke-linecap="round" stroke-linejoin="round"/>')
    out["Hud/caption_time.svg"] = box(18, 18, CLOCK % "#faa05a", "0 0 64 64")
    out["Hud/caption_score.svg"] = box(18, 18, GOLD_STAR, "0 0 48 48")
    out["Hud/time_icon.svg"] = box(26, 26, CLOCK % "#faa05a", "0 0 64 64")
    for n in range(7):
        rgb = piece_rgb[n % 6]
        out["Hud/tip%d.svg" % n] = box(64, 64, tile(64, 64, rgb, 16) + number(str(n + 1), 32, 32, 34, line=hexc(mix(rgb, (0, 0, 0), 0.5))))
    out["Hud/bar_back.svg"] = box(335, 24, '<rect x="1" y="1" width="333" height="22" rx="11" fill="#28284a" stroke="#8088b0" stroke-width="2"/>')
    out["Hud/bar_fill.svg"] = box(329, 16, '<linearGradient id="f" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff0a0"/>'
                                  '<stop offset="0.5" stop-color="#fad246"/><stop offset="1" stop-color="#d89a10"/></linearGradient>'
                                  '<rect width="329" height="16" fill="url(#f)"/>')
    out.update(option_icons())
    out.update(request_tiles())
    out["Hud/avatar.svg"] = avatar()
    # The debug shortcut's button: a beetle on a grey tile.
    out["Hud/debug.svg"] = box(40, 40, tile(40, 40, (110, 116, 136), 10) +
                               '<path d="M13 14 L9 10 M27 14 L31 10 M12 20 L7 20 M28 20 L33 20 M12 26 L8 30 M28 26 L32 30" '
                               'stroke="#1e1e28" stroke-width="2.2" stroke-linecap="round"/>'
                               '<ellipse cx="20" cy="22" rx="8.5" ry="10" fill="#d83a3a" stroke="#1e1e28" stroke-width="1.8"/>'
                               '<path d="M20 12.5 L20 32" stroke="#1e1e28" stroke-width="1.6"/>'
                               '<circle cx="20" cy="12" r="4.2" fill="#1e1e28"/>'
                               '<circle cx="16.5" cy="20" r="1.8" fill="#1e1e28"/><circle cx="23.5" cy="25" r="1.8" fill="#1e1e28"/>'
                               '<circle cx="16.5" cy="27" r="1.5" fill="#1e1e28"/><circle cx="23.5" cy="18" r="1.5" fill="#1e1e28"/>')
    out["Hud/intro_icon.svg"] = box(56, 56, GOLD_STAR, "0 0 48 48")
    out["Hud/effect.svg"] = box(120, 120, '<radialGradient id="e" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fffac8"/>'
                                '<stop offset="0.4" stop-color="#fffac8" stop-opacity="0.6"/><stop offset="1" stop-color="#fffac8" '
                                'stop-opacity="0"/></radialGradient><circle cx="60" cy="60" r="60" fill="url(#e)"/>'
                                + "".join('<path d="M60 60 L%.1f %.1f" stroke="#ffffff" stroke-width="3" opacity="0.6" stroke-linecap="round"/>'
                                          % (60 + 52 * math.cos(math.radians(a)), 60 + 52 * math.sin(math.radians(a))) for a in range(0, 360, 30)))
    return out


# ---- the information page's how-to-play pictures (Help/<name>.svg), drawn at the size they
# stand at in the page's scroll view, each under the line it shows: pieces of the board, arrows
# and small boards in which the cells a move clears are lit. No words: the page's lines, from
# the text table, say what each shows in the player's language.

HELP_HEIGHT = 56
HELP_PIECE = 44


def at(x, y, size, content, side=64):
    """A drawing of `side` x `side` placed with its top-left corner at (x, y), `size` pixels a side."""
    return '<g transform="translate(%g %g) scale(%.4f)">%s</g>' % (x, y, size / float(side), content)


def arrow(x, y, length, colour="#ffffff"):
    """An arrow to the right from (x, y)."""
    return ('<path d="M%g %g L%g %g" stroke="%s" stroke-width="5" stroke-linecap="round"/>'
            '<path d="M%g %g L%g %g L%g %g Z" fill="%s" stroke="%s" stroke-width="2" stroke-linejoin="round"/>'
            % (x, y, x + length - 8, y, colour, x + length, y, x + length - 11, y - 8, x + length - 11, y + 8, colour, colour))


def swap_arrows(x, y, length):
    """Two arrows one above the other, right and left: the pieces beside them change places."""
    return (arrow(x, y - 7, length) +
            '<g transform="translate(%g %g) scale(-1 1) translate(%g %g)">%s</g>' % (x + length, y + 7, -x, -(y + 7), arrow(x, y + 7, length)))


def plus(x, y):
    return '<path d="M%g %g L%g %g M%g %g L%g %g" stroke="#ffffff" stroke-width="4.5" stroke-linecap="round"/>' % (
        x - 8, y, x + 8, y, x, y - 8, x, y + 8)


def mini_board(x, y, lit, n=5, cell=10.4, pieces=None):
    """A small board of n x n cells from (x, y): the cells of `lit` (column, row) glow as cleared;
    `pieces` maps a cell to a piece drawing standing on it."""
    out = '<rect x="%g" y="%g" width="%g" height="%g" rx="4" fill="#1e2d55" stroke="#c8d2eb" stroke-width="1.5"/>' % (
        x - 1.5, y - 1.5, n * cell + 3, n * cell + 3)
    for c in range(n):
        for r in range(n):
            on = (c, r) in lit
            out += '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="1.5" fill="%s"/>' % (
                x + c * cell + 0.8, y + r * cell + 0.8, cell - 1.6, cell - 1.6, "#fff3a0" if on else "#3a4a8a")
    for (c, r), drawing in (pieces or {}).items():
        out += at(x + c * cell, y + r * cell, cell, drawing)
    return out


def help_picture(w, content):
    return box(w, HELP_HEIGHT, content)


def help_pictures():
    out = {}
    p, h, mid = HELP_PIECE, HELP_HEIGHT, HELP_HEIGHT / 2.0
    top = (h - p) / 2.0
    # A swipe: two neighbours change places.
    out["Help/swipe.svg"] = help_picture(2 * p + 44, at(0, top, p, piece("red")) + swap_arrows(p + 6, mid, 32) +
                                         at(p + 44, top, p, piece("blue", "", "2")))
    # Three of a colour in a line, lit as they clear, beside a piece of another colour.
    glow = ('<rect x="1" y="%g" width="%g" height="%g" rx="14" fill="#fff3a0" fill-opacity="0.18" stroke="#ffe680" stroke-width="3"/>'
            % (top - 5, 3 * (p + 4) + 6, p + 10))
    out["Help/match.svg"] = help_picture(4 * (p + 4) + 14, glow + "".join(at(4 + i * (p + 4), top, p, piece("green", "", str(i))) for i in range(3)) +
                                         at(14 + 3 * (p + 4), top, p, piece("purple")))

    def made(name, count, special, size=p):
        """`count` pieces of a colour in a line, an arrow, and the special piece they make."""
        row = "".join(at(i * (size + 2), (h - size) / 2.0, size, piece(name, "", str(i))) for i in range(count))
        x = count * (size + 2) + 6
        return help_picture(x + 40 + p, row + arrow(x, mid, 32) + at(x + 40, top, p, piece(name, special, "m")))

    out["Help/line-clearer.svg"] = made("yellow", 4, "rows")
    out["Help/colour-bomb.svg"] = made("purple", 5, "colourbomb", 38)
    # Five in an L: three down and two more along the bottom row.
    small = 18
    ell = "".join(at(c * small, 1 + r * small, small, piece("orange", "", "%d%d" % (c, r))) for c, r in ((0, 0), (0, 1), (0, 2), (1, 2), (2, 2)))
    out["Help/area-bomb.svg"] = help_picture(3 * small + 46 + p, ell + arrow(3 * small + 6, mid, 32) +
                                             at(3 * small + 46, top, p, piece("orange", "bomb", "m")))

    def combo(first, second, lit, extra=None):
        """Two specials swapped, an arrow, and the small board with the cells they clear lit."""
        return help_picture(2 * p + 44 + 40 + 56, at(0, top, p, first) + swap_arrows(p + 6, mid, 32) + at(p + 44, top, p, second) +
                            arrow(2 * p + 50, mid, 30) + mini_board(2 * p + 88, 1.5, lit, pieces=extra))

    cross = set([(2, r) for r in range(5)] + [(c, 2) for c in range(5)])
    wide = set([(c, r) for c in range(5) for r in range(5) if 1 <= c <= 3 or 1 <= r <= 3])
    out["Help/two-lines.svg"] = combo(piece("red", "rows", "a"), piece("blue", "columns", "b"), cross)
    out["Help/line-and-bomb.svg"] = combo(piece("green", "rows", "a"), piece("orange", "bomb", "b"), wide)
    # A colour bomb with a line clearer: every piece of that colour becomes a line clearer.
    yellows = {(0, 1): piece("yellow", "rows", "p"), (3, 0): piece("yellow", "rows", "q"), (1, 3): piece("yellow", "rows", "r"),
               (4, 4): piece("yellow", "rows", "t")}
    out["Help/bomb-and-line.svg"] = combo(piece("red", "colourbomb", "a"), piece("yellow", "rows", "b"), set(), yellows)
    out["Help/two-colour-bombs.svg"] = combo(piece("blue", "colourbomb", "a"), piece("green", "colourbomb", "b"),
                                             set((c, r) for c in range(5) for r in range(5)))
    # The score bar filling towards its three stars, the first two reached.
    stars = "".join(at(x, 2, 26, GOLD_STAR.replace('id="s"', 'id="s%d"' % i).replace("url(#s)", "url(#s%d)" % i), 48) if i < 2 else
                    at(x, 2, 26, '<path d="%s" fill="#3a3c58" stroke="#8a8ca8" stroke-width="2" stroke-linejoin="round"/>' % STAR, 48)
                    for i, x in enumerate((84, 136, 188)))
    out["Help/score.svg"] = help_picture(216, '<rect x="2" y="30" width="212" height="20" rx="10" fill="#28284a" stroke="#8088b0" stroke-width="2"/>'
                                         '<rect x="6" y="34" width="160" height="12" rx="6" fill="#fad246"/>' + stars)
    # Pieces standing on floor tiles: the tiles go as the pieces on them are matched.
    tile_ground = ('<rect x="2" y="2" width="60" height="60" rx="8" fill="#46609a" stroke="#c8d2eb" stroke-width="4"/>'
                   '<rect x="12" y="12" width="40" height="40" rx="5" fill="none" stroke="#c8d2eb" stroke-width="2" opacity="0.6"/>')
    floor = "".join(at(i * (p + 6), top - 3, p + 6, tile_ground) + at(i * (p + 6) + 3, top, p, piece(n, "", str(i)))
                    for i, n in enumerate(("red", "red", "red")))
    out["Help/floor.svg"] = help_picture(3 * (p + 6) + 40 + p + 6, floor + arrow(3 * (p + 6) + 6, mid, 30) +
                                         at(3 * (p + 6) + 40, top - 3, p + 6, tile_ground.replace("#46609a", "#1e2d55")))
    # A goal piece leaving at the bottom of the board.
    out["Help/goal-pieces.svg"] = help_picture(140, at(0, top, p, piece("blue", "goal")) +
                                               '<path d="M54 10 C 80 10, 92 18, 92 40" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>'
                                               '<path d="M92 52 L83 38 L101 38 Z" fill="#ffffff"/>'
                                               '<path d="M70 54 L78 54 M106 54 L136 54" stroke="#c8d2eb" stroke-width="4" stroke-linecap="round"/>')
    # The goal of specials to make: each special piece with the number still to make.
    goal = "".join(at(4 + i * 76, top, p, piece(n, k, str(i))) + number(str(c), 4 + i * 76 + p + 12, mid + 6, 22, line="#1e2d55")
                   for i, (n, k, c) in enumerate((("red", "rows", 3), ("orange", "bomb", 2), ("purple", "colourbomb", 1))))
    out["Help/specials-goal.svg"] = help_picture(3 * 76, goal)
    # The four boosters of the bar, a finger's tap on the first.
    boosters = "".join(at(i * 54, 2, 52, tile(72, 72, (120, 90, 200), 16, gid="t%d" % i) + BOOSTER_ICONS[i + 1], 72) for i in range(4))
    out["Help/boosters.svg"] = help_picture(4 * 54 + 4, boosters + at(28, 24, 30, POINTER, 34))
    # Three gift pieces cleared fill the gift, which gives a free blast.
    rays = "".join('<path d="M%.1f %.1f L%.1f %.1f" stroke="#fff3a0" stroke-width="3" stroke-linecap="round"/>'
                   % (170 + 22 * math.cos(math.radians(a)), 28 + 22 * math.sin(math.radians(a)),
                      170 + 28 * math.cos(math.radians(a)), 28 + 28 * math.sin(math.radians(a))) for a in range(-150, 180, 60))
    out["Help/gift.svg"] = help_picture(200, "".join(at(i * 34, mid - 15, 30, GIFT.replace('id="', 'id="%d' % i), 72) for i in range(3)) +
                                        arrow(3 * 34 + 2, mid, 30) + rays + at(148, 6, 44, GIFT, 72))
    # A heart and the clock that brings it back.
    out["Help/lives.svg"] = help_picture(p + 40 + 52, at(0, top, p, body("red", COLOURS["red"], 1.0, "h")) +
                                         '<path d="M%g %g C %g %g, %g %g, %g %g" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>'
                                         % (p + 34, mid - 10, p + 26, mid - 22, p + 10, mid - 22, p + 4, mid - 12) +
                                         '<path d="M%g %g L%g %g L%g %g Z" fill="#ffffff"/>' % (p + 1, mid - 5, p - 1, mid - 17, p + 9, mid - 12) +
                                         at(p + 40, 2, 52, CLOCK % "#faa05a"))
    return out


# The flags of the six languages the language screen offers, as the options' language button
# shows the current one: stripes (and the British union's crosses) in a 3:2 box with rounded
# corners and a white rim.
FLAG_W, FLAG_H = 72, 48


def flag(stripes, vertical=False, extra=""):
    n = sum(w for w, c in stripes)
    out, at = "", 0.0
    for w, c in stripes:
        if vertical:
            out += '<rect x="%.2f" y="0" width="%.2f" height="%g" fill="%s"/>' % (at * FLAG_W / n, w * FLAG_W / n + 0.5, FLAG_H, c)
        else:
            out += '<rect x="0" y="%.2f" width="%g" height="%.2f" fill="%s"/>' % (at * FLAG_H / n, FLAG_W, w * FLAG_H / n + 0.5, c)
        at += w
    return box(FLAG_W, FLAG_H, '<clipPath id="f"><rect x="2" y="2" width="%g" height="%g" rx="6"/></clipPath>'
               '<g clip-path="url(#f)">%s%s</g><rect x="2" y="2" width="%g" height="%g" rx="6" fill="none" stroke="#ffffff" '
               'stroke-width="3"/>' % (FLAG_W - 4, FLAG_H - 4, out, extra, FLAG_W - 4, FLAG_H - 4))


def union_flag():
    # Drawn in a 60 x 30 field stretched over the box: the blue ground, the white and red
    # diagonals, then the white and red upright cross.
    field = ('<svg x="0" y="0" width="%g" height="%g" viewBox="0 0 60 30" preserveAspectRatio="none">'
             '<rect width="60" height="30" fill="#1f3a8a"/>'
             '<path d="M0 0 L60 30 M60 0 L0 30" stroke="#ffffff" stroke-width="6"/>'
             '<path d="M0 0 L60 30 M60 0 L0 30" stroke="#c8102e" stroke-width="2"/>'
             '<path d="M30 0 L30 30 M0 15 L60 15" stroke="#ffffff" stroke-width="10"/>'
             '<path d="M30 0 L30 30 M0 15 L60 15" stroke="#c8102e" stroke-width="6"/></svg>' % (FLAG_W, FLAG_H))
    return flag([], extra=field)


def option_icons():
    out = {
        "Hud/flag_de.svg": flag([(1, "#1e1e1e"), (1, "#d81e1e"), (1, "#f5c800")]),
        "Hud/flag_es.svg": flag([(1, "#c8102e"), (2, "#f8c300"), (1, "#c8102e")]),
        "Hud/flag_fr.svg": flag([(1, "#1f3a9a"), (1, "#ffffff"), (1, "#e0202e")], vertical=True),
        "Hud/flag_it.svg": flag([(1, "#13924a"), (1, "#ffffff"), (1, "#d6262e")], vertical=True),
        "Hud/flag_en.svg": union_flag(),
        "Hud/flag_pt.svg": flag([(2, "#046a38"), (3, "#da291c")], vertical=True,
                                extra='<circle cx="28.8" cy="24" r="9" fill="#ffe000" stroke="#8a6a00" stroke-width="1.2"/>'
                                      '<path d="M25 19 L32.6 19 L32.6 26 A 3.8 4 0 0 1 25 26 Z" fill="#ffffff" stroke="#da291c" '
                                      'stroke-width="1.5"/>'),
    }
    # The information button: a tile like the music and sound toggles' with an "i" in a ring.
    out["Hud/info.svg"] = box(64, 64, tile(64, 64, (90, 160, 230), 16) +
                              '<circle cx="32" cy="32" r="19" fill="none" stroke="#ffffff" stroke-width="4"/>'
                              '<circle cx="32" cy="22.5" r="3.4" fill="#ffffff"/>'
                              '<path d="M32 29.5 L32 43" stroke="#ffffff" stroke-width="5.5" stroke-linecap="round"/>')
    # The language button: a globe on its left, the current language's flag standing beside it.
    meridians = ('<circle cx="32" cy="32" r="17" fill="#3fa7e0" stroke="#ffffff" stroke-width="3"/>'
                 '<ellipse cx="32" cy="32" rx="7.5" ry="17" fill="none" stroke="#ffffff" stroke-width="2"/>'
                 '<path d="M15 32 L49 32 M18 23 L46 23 M18 41 L46 41" stroke="#ffffff" stroke-width="2"/>')
    out["Hud/btn_language.svg"] = box(170, 64, tile(170, 64, (60, 120, 220), 20) + '<g transform="translate(6 0)">%s</g>' % meridians)
    return out


# The friends' requests' level pictures: the requested band's key picture (the gate's) stands
# on one of three framed tiles, a sunburst of its own colour each.
REQUEST_TILE_COLOURS = [(250, 170, 60), (110, 200, 120), (230, 110, 170)]


def request_tiles():
    out = {}
    for k, rgb in enumerate(REQUEST_TILE_COLOURS):
        rays = "".join('<path d="M45 45 L%.2f %.2f L%.2f %.2f Z" fill="%s" opacity="0.55"/>'
                       % (45 + 70 * math.cos(math.radians(a - 9)), 45 + 70 * math.sin(math.radians(a - 9)),
                          45 + 70 * math.cos(math.radians(a + 9)), 45 + 70 * math.sin(math.radians(a + 9)),
                          hexc(mix(rgb, (255, 255, 255), 0.55))) for a in range(0, 360, 36))
        out["Hud/request_tile%d.svg" % k] = box(90, 90, '<clipPath id="r"><rect x="3" y="3" width="84" height="84" rx="16"/></clipPath>'
                                                '<rect x="3" y="3" width="84" height="84" rx="16" fill="%s"/><g clip-path="url(#r)">%s</g>'
                                                '<rect x="3" y="3" width="84" height="84" rx="16" fill="none" stroke="#ffffff" '
                                                'stroke-width="4"/>' % (hexc(rgb), rays))
    return out


# A friend's picture when the friend has none: a head and shoulders in a soft grey-blue on a
# framed round tile, the size of the picture quads the requests screen builds (96 pixels).
def avatar():
    return box(96, 96, '<clipPath id="a"><circle cx="48" cy="48" r="43"/></clipPath>'
               '<circle cx="48" cy="48" r="43" fill="#8ea4c8"/>'
               '<g clip-path="url(#a)"><circle cx="48" cy="38" r="17" fill="#e8eef8"/>'
               '<ellipse cx="48" cy="90" rx="32" ry="30" fill="#e8eef8"/></g>'
               '<circle cx="48" cy="48" r="43" fill="none" stroke="#ffffff" stroke-width="5"/>')


# ---- the title and intro backdrops (Title/backdrop.svg, Intro/backdrop.svg), drawn as squares
# in the screen pixels of the quads that show them.

def sparkles(seed, count, x0, y0, x1, y1, size=(1.5, 4.0)):
    """`count` soft dots of starlight scattered over the box, the same ones every build."""
    state = seed
    out = ""
    for _ in range(count):
        values = []
        for _ in range(4):
            state = (state * 1103515245 + 12345) % 2147483648
            values.append(state / 2147483648.0)
        x, y = x0 + (x1 - x0) * values[0], y0 + (y1 - y0) * values[1]
        r = size[0] + (size[1] - size[0]) * values[2]
        out += '<circle cx="%.1f" cy="%.1f" r="%.2f" fill="#fff6d8" opacity="%.2f"/>' % (x, y, r, 0.25 + 0.6 * values[3])
    return out


def placed(name, x, y, scale, turn, suffix):
    """A piece's figure (as the board draws it) centred on (x, y), `scale` times 64 pixels wide."""
    return ('<g transform="translate(%g %g) rotate(%g) scale(%g) translate(-32 -32)">%s</g>'
            % (x, y, turn, scale, body(name, COLOURS[name], 1.0, suffix)))


def backdrops():
    # The title: a dusk sky over rolling hills, the game's name (drawn by the scene, 380 pixels
    # above the centre) in a warm glow with pieces around it; the menu's buttons stand on the
    # plain sky below. The portrait screen shows the middle 640 pixels of the 1136 across.
    title = ('<svg xmlns="http://www.w3.org/2000/svg" width="1136" height="1136" viewBox="0 0 1136 1136">'
             '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#7a3f9e"/>'
             '<stop offset="0.35" stop-color="#3b2470"/><stop offset="0.75" stop-color="#1d1648"/><stop offset="1" stop-color="#120e30"/>'
             '</linearGradient><rect width="1136" height="1136" fill="url(#sky)"/>'
             '<radialGradient id="glow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffd46a" stop-opacity="0.55"/>'
             '<stop offset="0.5" stop-color="#ff9a5a" stop-opacity="0.2"/><stop offset="1" stop-color="#ff9a5a" stop-opacity="0"/>'
             '</radialGradient><ellipse cx="568" cy="190" rx="330" ry="190" fill="url(#glow)"/>'
             + sparkles(7, 90, 0, 0, 1136, 760)
             + '<path d="M0 1010 C 140 950, 260 960, 380 1000 C 500 1040, 620 960, 760 975 C 900 990, 1010 950, 1136 985 L1136 1136 L0 1136 Z" '
               'fill="#2a1f5c"/>'
               '<path d="M0 1060 C 160 1020, 300 1050, 460 1070 C 620 1090, 760 1030, 920 1045 C 1020 1055, 1080 1040, 1136 1050 '
               'L1136 1136 L0 1136 Z" fill="#1b1540"/>'
             + placed("red", 330, 140, 1.05, -14, "t1") + placed("yellow", 806, 130, 1.1, 12, "t2")
             + placed("blue", 290, 262, 0.7, 0, "t3") + placed("green", 846, 268, 0.75, 8, "t4")
             + placed("orange", 404, 300, 0.55, 0, "t5") + placed("purple", 732, 306, 0.6, -6, "t6")
             + '</svg>\n')
    # The intro: a sunburst behind the name at the centre of a square of 2048 x 2048 design
    # pixels (two to a unit of the drawing), which covers every screen's share of it: the
    # middle 568 x 1008 units on a tall phone, 568 x 320 in landscape.
    rays = "".join('<path d="M512 512 L%.1f %.1f L%.1f %.1f Z" fill="#ffe6a0" opacity="0.06"/>'
                   % (512 + 800 * math.cos(math.radians(a - 6)), 512 + 800 * math.sin(math.radians(a - 6)),
                      512 + 800 * math.cos(math.radians(a + 6)), 512 + 800 * math.sin(math.radians(a + 6)))
                   for a in range(0, 360, 24))
    intro = ('<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024">'
             '<radialGradient id="bg" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#5a2f96"/><stop offset="0.55" stop-color="#2e1c66"/>'
             '<stop offset="1" stop-color="#130f34"/></radialGradient><rect width="1024" height="1024" fill="url(#bg)"/>' + rays +
             '<radialGradient id="core" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffd46a" stop-opacity="0.6"/>'
             '<stop offset="1" stop-color="#ffd46a" stop-opacity="0"/></radialGradient><circle cx="512" cy="512" r="250" fill="url(#core)"/>'
             + sparkles(11, 90, 228, 16, 796, 1008, (1.4, 3.4)) + '</svg>\n')
    return {"Title/backdrop.svg": title, "Intro/backdrop.svg": intro}


# ---- the figures' atlas (Figures/<image>.svg): the parts that the mesh animation clips move
# (the player's figure on the map, the level's figures and the boosters' effects), each in its
# own colour, lit from the top left, on a clear ground.

def figures():
    def lit(gid, rgb):
        return ('<radialGradient id="%s" cx="0.36" cy="0.3" r="0.8"><stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/>'
                '<stop offset="1" stop-color="%s"/></radialGradient>' % (gid, hexc(mix(rgb, (255, 255, 255), 0.55)), hexc(rgb),
                                                                          hexc(mix(rgb, (0, 0, 0), 0.3))))
    disc, bar, star, sparkle = (240, 90, 60), (90, 200, 250), (250, 230, 80), (120, 210, 255)
    return {
        "Figures/disc.svg": box(48, 48, lit("d", disc) + '<circle cx="24" cy="24" r="21.5" fill="url(#d)" stroke="%s" stroke-width="2"/>'
                                '<ellipse cx="17" cy="14" rx="7" ry="4" transform="rotate(-30 17 14)" fill="#ffffff" opacity="0.6"/>'
                                % hexc(mix(disc, (0, 0, 0), 0.5))),
        "Figures/bar.svg": box(96, 20, '<linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s" stop-opacity="0.2"/>'
                               '<stop offset="0.5" stop-color="#ffffff"/><stop offset="1" stop-color="%s" stop-opacity="0.2"/></linearGradient>'
                               '<rect x="1" y="1" width="94" height="18" rx="9" fill="%s" opacity="0.55"/>'
                               '<rect x="5" y="5" width="86" height="10" rx="5" fill="url(#b)"/>' % (hexc(bar), hexc(bar), hexc(bar))),
        "Figures/star.svg": box(40, 40, lit("s", star) + '<path d="%s" fill="url(#s)" stroke="%s" stroke-width="1.8" stroke-linejoin="round"/>'
                                % (star_points(20, 21.5, 18.5, 8), hexc(mix(star, (0, 0, 0), 0.5)))),
        # A four-pointed twinkle in a soft glow: what flies in, turns and shines in the clips.
        "Figures/sparkle.svg": box(32, 32, '<radialGradient id="g" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="%s" stop-opacity="0.7"/>'
                                   '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient><circle cx="16" cy="16" r="15" fill="url(#g)"/>'
                                   '<radialGradient id="q" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff"/><stop offset="0.35" '
                                   'stop-color="#ffffff"/><stop offset="1" stop-color="%s"/></radialGradient>'
                                   '<path d="M16 1 C 17.4 11, 21 14.6, 31 16 C 21 17.4, 17.4 21, 16 31 C 14.6 21, 11 17.4, 1 16 C 11 14.6, 14.6 11, 16 1 Z" '
                                   'fill="url(#q)" stroke="%s" stroke-width="0.8" stroke-linejoin="round"/>'
                                   % (hexc(sparkle), hexc(sparkle), hexc(sparkle), hexc(mix(sparkle, (0, 0, 0), 0.35)))),
    }


# The map's figures, drawn in a 64 x 64 box, lit from the top left: the player's figure (a round
# berry-red creature with a sprout, big eyes and feet), its tired face, the episode figure (an
# owl, its eyelids apart), the companion (a chick) and a shadow.
def map_figures():
    def lit(gid, rgb, light=0.55, dark=0.3):
        return ('<radialGradient id="%s" cx="0.36" cy="0.3" r="0.8"><stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/>'
                '<stop offset="1" stop-color="%s"/></radialGradient>' % (gid, hexc(mix(rgb, (255, 255, 255), light)), hexc(rgb),
                                                                          hexc(mix(rgb, (0, 0, 0), dark))))
    ink = "#2a1c2e"
    hero = (232, 84, 112)
    line = hexc(mix(hero, (0, 0, 0), 0.55))

    def hero_body(face):
        return (lit("h", hero) +
                '<ellipse cx="21" cy="57" rx="8" ry="4.5" fill="%s" stroke="%s" stroke-width="1.8"/>'
                '<ellipse cx="43" cy="57" rx="8" ry="4.5" fill="%s" stroke="%s" stroke-width="1.8"/>'
                '<path d="M32 16 C 31 11, 32 8, 34 5" fill="none" stroke="#7a4a22" stroke-width="4" stroke-linecap="round"/>'
                '<path d="M33 7 C 38 0, 49 1, 50 7 C 44 12, 37 12, 33 7 Z" fill="#5cc85a" stroke="#2f7a34" stroke-width="1.8"/>'
                '<ellipse cx="32" cy="35" rx="24" ry="21.5" fill="url(#h)" stroke="%s" stroke-width="2.2"/>'
                '<ellipse cx="32" cy="44" rx="14" ry="9" fill="#ffd6dc" opacity="0.45"/>'
                '<ellipse cx="22" cy="21" rx="7" ry="3.5" transform="rotate(-30 22 21)" fill="#ffffff" opacity="0.5"/>'
                '<ellipse cx="16.5" cy="39" rx="4" ry="2.5" fill="#ff9db2" opacity="0.8"/>'
                '<ellipse cx="47.5" cy="39" rx="4" ry="2.5" fill="#ff9db2" opacity="0.8"/>'
                % (hexc(mix(hero, (0, 0, 0), 0.3)), line, hexc(mix(hero, (0, 0, 0), 0.3)), line, line) + face)

    awake = ('<ellipse cx="24" cy="30" rx="6.5" ry="7.5" fill="#ffffff" stroke="%s" stroke-width="1.5"/>'
             '<ellipse cx="40" cy="30" rx="6.5" ry="7.5" fill="#ffffff" stroke="%s" stroke-width="1.5"/>'
             '<circle cx="25.5" cy="31" r="3.8" fill="%s"/><circle cx="41.5" cy="31" r="3.8" fill="%s"/>'
             '<circle cx="27" cy="29.2" r="1.4" fill="#ffffff"/><circle cx="43" cy="29.2" r="1.4" fill="#ffffff"/>'
             '<path d="M27 41 Q 32 46.5 37 41" fill="none" stroke="%s" stroke-width="2.2" stroke-linecap="round"/>'
             % (line, line, ink, ink, line))
    sleepy = ('<ellipse cx="24" cy="31" rx="6.5" ry="6" fill="#ffffff" stroke="%s" stroke-width="1.5"/>'
              '<ellipse cx="40" cy="31" rx="6.5" ry="6" fill="#ffffff" stroke="%s" stroke-width="1.5"/>'
              '<circle cx="24.5" cy="33.5" r="3.2" fill="%s"/><circle cx="40.5" cy="33.5" r="3.2" fill="%s"/>'
              '<path d="M17.3 31 A 6.7 6.2 0 0 1 30.7 31 Z M33.3 31 A 6.7 6.2 0 0 1 46.7 31 Z" fill="%s" stroke="%s" stroke-width="1.5"/>'
              '<ellipse cx="32" cy="43" rx="2.6" ry="2" fill="%s"/>'
              % (line, line, ink, ink, hexc(mix(hero, (0, 0, 0), 0.1)), line, line))
    owl = (150, 100, 62)
    oline = hexc(mix(owl, (0, 0, 0), 0.55))
    owl_svg = (lit("o", owl) +
               '<path d="M13 18 L16 3 L26 12 Z M51 18 L48 3 L38 12 Z" fill="%s" stroke="%s" stroke-width="1.5" stroke-linejoin="round"/>'
               '<ellipse cx="11" cy="40" rx="5" ry="11" transform="rotate(15 11 40)" fill="%s" stroke="%s" stroke-width="1.5"/>'
               '<ellipse cx="53" cy="40" rx="5" ry="11" transform="rotate(-15 53 40)" fill="%s" stroke="%s" stroke-width="1.5"/>'
               '<ellipse cx="32" cy="36" rx="21" ry="23" fill="url(#o)" stroke="%s" stroke-width="2.2"/>'
               '<ellipse cx="32" cy="45" rx="12.5" ry="12" fill="#ecd6ae"/>'
               '<path d="M25 42 q 2.5 2.5 5 0 M34 42 q 2.5 2.5 5 0 M29.5 48 q 2.5 2.5 5 0 M25 53 q 2.5 2 5 0 M34 53 q 2.5 2 5 0" '
               'fill="none" stroke="#b08a5a" stroke-width="1.4" stroke-linecap="round"/>'
               '<circle cx="23" cy="28" r="9" fill="#fbeecb" stroke="%s" stroke-width="1.5"/>'
               '<circle cx="41" cy="28" r="9" fill="#fbeecb" stroke="%s" stroke-width="1.5"/>'
               '<circle cx="23.5" cy="28.5" r="5.5" fill="#f2a62a"/><circle cx="40.5" cy="28.5" r="5.5" fill="#f2a62a"/>'
               '<circle cx="23.5" cy="28.5" r="3" fill="%s"/><circle cx="40.5" cy="28.5" r="3" fill="%s"/>'
               '<circle cx="25" cy="27" r="1.2" fill="#ffffff"/><circle cx="42" cy="27" r="1.2" fill="#ffffff"/>'
               '<path d="M29 34 L35 34 L32 40 Z" fill="#f0962a" stroke="#8a4a10" stroke-width="1.2" stroke-linejoin="round"/>'
               '<path d="M24 59 l 2 -3 l 2 3 M36 59 l 2 -3 l 2 3" fill="none" stroke="#f0962a" stroke-width="2.2" stroke-linecap="round"/>'
               % tuple([hexc(mix(owl, (0, 0, 0), 0.3)), oline] * 3 + [oline, oline, oline, ink, ink]))
    # The lids, 36 x 18: they cover the eyes' discs (centres 18 apart) from their top half down.
    lids = ('<linearGradient id="l" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
            '<circle cx="9" cy="9" r="8.6" fill="url(#l)" stroke="%s" stroke-width="1.2"/><circle cx="27" cy="9" r="8.6" fill="url(#l)" '
            'stroke="%s" stroke-width="1.2"/><path d="M3 11 Q 9 14 15 11 M21 11 Q 27 14 33 11" fill="none" stroke="%s" stroke-width="1.4" '
            'stroke-linecap="round"/>' % (hexc(mix(owl, (255, 255, 255), 0.2)), hexc(owl), oline, oline, oline))
    chick = (250, 214, 70)
    cline = hexc(mix(chick, (0, 0, 0), 0.55))
    chick_svg = (lit("c", chick, 0.6) +
                 '<path d="M22 60 L24 54 M28 60 L28 54 M36 60 L34 54 M42 60 L38 54" stroke="#e0841e" stroke-width="2.4" stroke-linecap="round"/>'
                 '<path d="M28 16 C 26 10, 30 8, 32 12 C 33 7, 38 8, 35 16" fill="%s" stroke="%s" stroke-width="1.4"/>'
                 '<ellipse cx="31" cy="36" rx="21" ry="19" fill="url(#c)" stroke="%s" stroke-width="2.2"/>'
                 '<ellipse cx="24" cy="41" rx="9" ry="6" transform="rotate(-20 24 41)" fill="%s" stroke="%s" stroke-width="1.4"/>'
                 '<path d="M50 32 L61 36 L50 40 Z" fill="#f08c1e" stroke="#8a4a10" stroke-width="1.2" stroke-linejoin="round"/>'
                 '<circle cx="40" cy="30" r="3.6" fill="%s"/><circle cx="41.2" cy="28.8" r="1.2" fill="#ffffff"/>'
                 '<ellipse cx="43" cy="38" rx="3.2" ry="2" fill="#ff9d7a" opacity="0.8"/>'
                 % (hexc(chick), cline, cline, hexc(mix(chick, (0, 0, 0), 0.15)), cline, ink))
    shadow = ('<radialGradient id="w" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#000000" stop-opacity="0.3"/><stop offset="0.6" stop-color="#000000" stop-opacity="0.18"/>'
              '<stop offset="1" stop-color="#000000" stop-opacity="0"/></radialGradient><ellipse cx="24" cy="6" rx="24" ry="6" fill="url(#w)"/>')
    return {
        "Figures/hero.svg": box(96, 96, hero_body(awake), "0 0 64 64"),
        "Figures/hero-sleepy.svg": box(96, 96, hero_body(sleepy), "0 0 64 64"),
        "Figures/owl.svg": box(96, 96, owl_svg, "0 0 64 64"),
        "Figures/owl-lids.svg": box(54, 27, lids, "0 0 36 18"),
        "Figures/chick.svg": box(64, 64, chick_svg, "0 0 64 64"),
        "Figures/shadow.svg": box(72, 18, shadow, "0 0 48 12"),
    }


# ---- the map: the road of each world (Map/world<n>.svg) and the decorations that make each
# episode's page its own picture (Map/Deco/<name>.svg).
#
# A world's road picture is 420 x 1150 pixels of the phone layout (x from -210 to 210 about the
# page's middle, y from -700 to 450, y up): its flat ground and the road that winds up through
# the fifteen level stops (x = 170 sin(0.85 i), y = 47 i - 330) to the gate's door at y = 395.
# The road comes up through the picture's lower edge, which no screen shows, and ends under the
# door; the ground is flat to the picture's edges, so that the page stretches it beyond the
# picture (the page fills every screen) without a seam. The five worlds of three episodes each:
# a meadow, a lagoon, a canyon, a snowfield and a night wood.

WORLDS = [
    # ground, road, road edge, the road's dashed middle
    ("#3c8a52", "#e8d49a", "#b89a5a", "#ffffff"),
    ("#3a6aa8", "#f0e0b0", "#c0a070", "#ffffff"),
    ("#b8713a", "#f2dcae", "#86522a", "#ffffff"),
    ("#d2e0ee", "#9fb4cf", "#6a7fa2", "#ffffff"),
    ("#3b2f66", "#d8c8f0", "#8f78c0", "#fff4a0"),
]
ROAD_WIDTH, ROAD_TOP, ROAD_BOTTOM = 420, 450, -700


def road_points():
    """The road's points in the picture's pixels (y down): from below the picture through the
    fifteen stops to the gate's door."""
    def at(x, y):
        return (ROAD_WIDTH / 2.0 + x, ROAD_TOP - y)
    stops = [at(170 * math.sin(i * 0.85), -330 + 47 * i) for i in range(15)]
    return [at(0, ROAD_BOTTOM - 60), at(0, -470)] + stops + [at(0, 395)]


def smooth(points):
    """A path through the points, each bend rounded (Catmull-Rom as cubic Beziers)."""
    ext = [points[0]] + points + [points[-1]]
    d = "M%.1f %.1f" % points[0]
    for k in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[k - 1], ext[k], ext[k + 1], ext[k + 2]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += " C %.1f %.1f, %.1f %.1f, %.1f %.1f" % (c1 + c2 + p2)
    return d


def world_road(ground, road, edge, dash):
    d = smooth(road_points())
    height = ROAD_TOP - ROAD_BOTTOM
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" preserveAspectRatio="none">'
            '<rect width="%d" height="%d" fill="%s"/>'
            '<path d="%s" fill="none" stroke="%s" stroke-width="46" stroke-linecap="round" stroke-linejoin="round"/>'
            '<path d="%s" fill="none" stroke="%s" stroke-width="36" stroke-linecap="round" stroke-linejoin="round"/>'
            '<path d="%s" fill="none" stroke="%s" stroke-width="3" stroke-dasharray="10 14" opacity="0.4"/></svg>\n'
            % (ROAD_WIDTH, height, ROAD_WIDTH, height, ROAD_WIDTH, height, ground, d, edge, d, road, d, dash))


def map_pages():
    return {"Map/world%d.svg" % (n + 1): world_road(*w) for n, w in enumerate(WORLDS)}


# The decorations, each in a box of its size in the phone layout's pixels (the map's atlas
# holds them at that size). A tree, a bush and so on for each world; soft light and shade
# patches that vary a ground; and the digits of the numbers of the levels not yet reached,
# pale on their stop.
def deco_art():
    def g(w, h, content):
        return box(w, h, content)

    def tree(w, h, leaf, light, trunk="#6b4a2a"):
        r = w * 0.42
        return g(w, h, '<rect x="%g" y="%g" width="%g" height="%g" rx="2" fill="%s"/>' % (w / 2 - r * 0.16, h - r * 1.0, r * 0.32, r * 0.95, trunk) +
                 '<circle cx="%g" cy="%g" r="%g" fill="%s"/><circle cx="%g" cy="%g" r="%g" fill="%s"/>'
                 '<circle cx="%g" cy="%g" r="%g" fill="#ffffff" opacity="0.12"/>'
                 % (w / 2, h - r * 1.25 - 2, r, leaf, w / 2 - r * 0.25, h - r * 1.5, r * 0.6, light, w / 2 - r * 0.35, h - r * 1.7, r * 0.3))

    def flowers(colour):
        return g(44, 34, "".join('<circle cx="%g" cy="%g" r="4.5" fill="%s"/><circle cx="%g" cy="%g" r="1.8" fill="#fff4a0"/>'
                                 % (x, y, colour, x, y) for x, y in ((10, 10), (26, 14), (14, 26), (34, 26))))

    def rock(w, h, body, light):
        return g(w, h, '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"/><ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" opacity="0.6"/>'
                 % (w / 2, h * 0.55, w * 0.46, h * 0.42, body, w * 0.42, h * 0.42, w * 0.24, h * 0.16, light))

    def coral(colour):
        return g(44, 50, '<path d="M22 48 C 18 30, 8 24, 8 8 M22 48 C 24 28, 36 24, 36 10 M22 40 C 22 30, 22 20, 22 14" fill="none" stroke="%s" '
                 'stroke-width="6" stroke-linecap="round"/>' % colour)

    def patch(w, h, colour, opacity):
        return g(w, h, '<radialGradient id="p" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="%s" stop-opacity="%g"/>'
                 '<stop offset="0.7" stop-color="%s" stop-opacity="%g"/><stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>'
                 '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="url(#p)"/>' % (colour, opacity, colour, opacity * 0.7, colour, w / 2, h / 2, w / 2, h / 2))

    out = {
        "tree": tree(76, 86, "#1f6a36", "#2f8a46"),
        "tree-small": tree(52, 60, "#2a7a3e", "#3c9a52"),
        "bush": g(54, 36, '<ellipse cx="16" cy="22" rx="15" ry="12" fill="#2a7a3e"/><ellipse cx="36" cy="20" rx="17" ry="14" fill="#2f8a46"/>'
                          '<ellipse cx="30" cy="14" rx="9" ry="5" fill="#ffffff" opacity="0.15"/>'),
        "flowers-pink": flowers("#f06a8a"),
        "flowers-white": flowers("#ffffff"),
        "flowers-yellow": flowers("#f8d040"),
        "pond": g(150, 74, '<ellipse cx="75" cy="37" rx="72" ry="34" fill="#2c6fb0"/><ellipse cx="66" cy="30" rx="48" ry="16" fill="#6fb4e8" opacity="0.6"/>'),
        "mushroom": g(30, 30, '<rect x="12" y="14" width="6" height="14" rx="2" fill="#f0e8d8"/><path d="M2 16 A 13 12 0 0 1 28 16 Z" fill="#d83a3a"/>'
                              '<circle cx="10" cy="10" r="2" fill="#ffffff"/><circle cx="19" cy="8" r="2.2" fill="#ffffff"/>'),
        "stump": g(36, 26, '<path d="M5 24 L8 8 L28 8 L31 24 Z" fill="#7a5430"/><ellipse cx="18" cy="8" rx="10" ry="4" fill="#c8a070"/>'),
        "rock": rock(64, 46, "#3a4a6a", "#7a8cb0"),
        "rock-small": rock(36, 26, "#4a5670", "#8a96b4"),
        "coral-red": coral("#ff7a8a"),
        "coral-orange": coral("#ffb060"),
        "palm": g(80, 100, '<path d="M42 98 C 40 70, 44 50, 40 30" fill="none" stroke="#8a6032" stroke-width="7" stroke-linecap="round"/>'
                           + "".join('<path d="M40 30 Q %g %g %g %g" fill="none" stroke="#2f8a46" stroke-width="9" stroke-linecap="round"/>'
                                     % (40 + dx * 0.5, 30 + dy - 14, 40 + dx, 30 + dy) for dx, dy in ((-34, 14), (34, 12), (-24, -8), (26, -10), (0, -22)))),
        "shell": g(28, 24, '<path d="M4 20 A 10 14 0 0 1 24 20 Z" fill="#f8d8c0" stroke="#c89878" stroke-width="1.5"/>'
                           '<path d="M14 20 L8 9 M14 20 L14 7 M14 20 L20 9" stroke="#c89878" stroke-width="1.2"/>'),
        "waves": g(60, 20, '<path d="M4 12 q 7 -8 14 0 t 14 0 t 14 0 t 10 0" fill="none" stroke="#cfe6ff" stroke-width="3" opacity="0.55"/>'),
        "lily": g(40, 30, '<ellipse cx="20" cy="16" rx="18" ry="12" fill="#3e9a5a"/><path d="M20 16 L36 8" stroke="#3a6aa8" stroke-width="3"/>'
                          '<circle cx="14" cy="13" r="4" fill="#f8a8c8"/>'),
        "cactus": g(44, 70, '<path d="M22 68 L22 12" stroke="#3a8a4a" stroke-width="12" stroke-linecap="round"/>'
                            '<path d="M22 40 L10 40 L10 26 M22 32 L34 32 L34 20" fill="none" stroke="#3a8a4a" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>'
                            '<path d="M19 16 L19 60" stroke="#5aaa6a" stroke-width="2" opacity="0.7"/>'),
        "mesa": g(70, 48, '<path d="M4 46 L12 14 L28 8 L50 10 L62 18 L66 46 Z" fill="#8e4a28"/><path d="M12 14 L28 8 L50 10 L62 18 L56 22 L16 20 Z" fill="#c0703e"/>'),
        "dry-bush": g(46, 30, '<path d="M23 28 L10 8 M23 28 L23 4 M23 28 L36 8 M23 28 L4 18 M23 28 L42 18" stroke="#8a6a3a" stroke-width="2.5" stroke-linecap="round"/>'),
        "ripples": g(80, 24, '<path d="M4 8 q 18 -6 36 0 t 36 0 M10 18 q 16 -5 32 0 t 30 0" fill="none" stroke="#e8b880" stroke-width="2.5" opacity="0.6"/>'),
        "pine": g(60, 86, '<rect x="26" y="70" width="8" height="14" fill="#6b4a2a"/><path d="M30 4 L52 40 L40 40 L56 70 L4 70 L20 40 L8 40 Z" fill="#2a6a4a"/>'
                          '<path d="M30 4 L40 20 L20 20 Z M30 30 L44 50 L16 50 Z" fill="#ffffff" opacity="0.8"/>'),
        "snowman": g(46, 62, '<circle cx="23" cy="44" r="16" fill="#ffffff" stroke="#a8b8d0" stroke-width="2"/><circle cx="23" cy="18" r="11" fill="#ffffff" stroke="#a8b8d0" stroke-width="2"/>'
                             '<circle cx="19" cy="16" r="1.8" fill="#2a2a3a"/><circle cx="27" cy="16" r="1.8" fill="#2a2a3a"/><path d="M23 19 L31 21 L23 22 Z" fill="#f08a30"/>'
                             '<path d="M14 27 L32 27" stroke="#d83a3a" stroke-width="4" stroke-linecap="round"/>'),
        "drift": g(110, 36, '<path d="M2 34 C 16 8, 40 6, 56 18 C 70 4, 96 8, 108 34 Z" fill="#ffffff"/><path d="M20 24 C 30 16, 44 16, 52 22" fill="none" stroke="#b8c8e0" stroke-width="2"/>'),
        "ice": g(36, 44, '<path d="M18 2 L32 16 L24 42 L12 42 L4 16 Z" fill="#b8e0f8" stroke="#ffffff" stroke-width="2"/><path d="M18 2 L18 42 M4 16 L32 16" stroke="#ffffff" stroke-width="1.2" opacity="0.8"/>'),
        "crystal": g(40, 60, '<path d="M20 2 L32 20 L26 58 L14 58 L8 20 Z" fill="#b070e0" stroke="#e8c8ff" stroke-width="2"/><path d="M20 2 L20 58" stroke="#f0d8ff" stroke-width="1.5" opacity="0.8"/>'
                             '<path d="M8 38 L2 30 L4 56 L12 56 Z" fill="#8a50c0"/>'),
        "glow-mushroom": g(34, 36, '<rect x="14" y="16" width="6" height="18" rx="2" fill="#d8d0f0"/><path d="M2 18 A 15 13 0 0 1 32 18 Z" fill="#4ad8c8"/>'
                                   '<circle cx="17" cy="11" r="9" fill="#9ffff0" opacity="0.35"/>'),
        "lantern": g(26, 52, '<path d="M13 2 L13 10" stroke="#3a3048" stroke-width="2"/><rect x="5" y="10" width="16" height="22" rx="4" fill="#ffd060"/>'
                             '<circle cx="13" cy="21" r="11" fill="#fff0a0" opacity="0.35"/><rect x="11" y="32" width="4" height="18" fill="#3a3048"/>'),
        "sparkle": g(22, 22, '<path d="M11 1 C 12 8, 14 10, 21 11 C 14 12, 12 14, 11 21 C 10 14, 8 12, 1 11 C 8 10, 10 8, 11 1 Z" fill="#fff4c0"/>'),
        "tree-night": tree(70, 82, "#5a3e9a", "#7a5cc0", trunk="#2a1e3a"),
        "patch-light": patch(220, 90, "#ffffff", 0.18),
        "patch-dark": patch(200, 80, "#000000", 0.12),
    }
    files = {"Map/Deco/%s.svg" % name: text for name, text in out.items()}
    # The numbers of the levels ahead: the HUD digits' strokes, pale over a dark rim, 14 x 19.
    for c in "0123456789":
        files["Map/Deco/digit%s.svg" % c] = box(14, 19, '<path d="%s" fill="none" stroke="#262638" stroke-width="7.5" stroke-linecap="round" '
                                                         'stroke-linejoin="round"/><path d="%s" fill="none" stroke="#d6dcf0" stroke-width="4" '
                                                         'stroke-linecap="round" stroke-linejoin="round"/>' % (DIGITS[c], DIGITS[c]), "-2 -2 26 34")
    return files


# ---- the board's cells and blockers: Cells/ground.svg (a cell's ground, 68 x 74, a tile sunk
# a little into the board's grout) and Blockers/crate.svg (the blocker, a wooden crate).

def board_art():
    ground = box(68, 74, '<rect width="68" height="74" fill="#28375f"/>'
                         '<linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#17223f"/>'
                         '<stop offset="0.5" stop-color="#1e2d55"/><stop offset="1" stop-color="#24356a"/></linearGradient>'
                         '<rect x="2" y="2" width="64" height="70" rx="7" fill="url(#g)"/>'
                         '<rect x="2.5" y="2.5" width="63" height="69" rx="6.5" fill="none" stroke="#3a4e88" stroke-width="1" opacity="0.7"/>')
    boards = "".join('<rect x="6" y="%g" width="52" height="12" rx="2" fill="%s" stroke="#5a3414" stroke-width="1.5"/>'
                     % (y, c) for y, c in ((9, "#c08850"), (21, "#b07a44"), (33, "#c08850"), (45, "#b07a44")))
    crate = box(62, 62, '<rect x="3" y="3" width="56" height="56" rx="5" fill="#8a5a2c" stroke="#4a2a10" stroke-width="3"/>' + boards +
                '<path d="M9 53 L53 9" stroke="#d8a868" stroke-width="7" stroke-linecap="round"/>'
                '<path d="M9 53 L53 9" stroke="#5a3414" stroke-width="1.5" stroke-linecap="round" opacity="0.6"/>'
                + "".join('<circle cx="%g" cy="%g" r="2.2" fill="#3a2008"/>' % (x, y) for x, y in ((9, 9), (53, 9), (9, 53), (53, 53))))
    return {"Cells/ground.svg": ground, "Blockers/crate.svg": crate}


# ---- the other fixed pieces and blockers the levels use (Blockers/<name>.svg, 62 x 62) and the
# charge pieces of each colour (Pieces/<colour>-rowcharge.svg, -columncharge.svg): each with an
# outline of its own, so none reads as a coloured piece.

def blocker_art():
    def lit(gid, rgb):
        return ('<radialGradient id="%s" cx="0.36" cy="0.3" r="0.8"><stop offset="0" stop-color="%s"/><stop offset="0.55" stop-color="%s"/>'
                '<stop offset="1" stop-color="%s"/></radialGradient>' % (gid, hexc(mix(rgb, (255, 255, 255), 0.5)), hexc(rgb),
                                                                          hexc(mix(rgb, (0, 0, 0), 0.35))))
    out = {}
    # The crate's last stage: the same wood, split by a crack and missing a plank.
    boards = "".join('<rect x="6" y="%g" width="52" height="12" rx="2" fill="%s" stroke="#5a3414" stroke-width="1.5"/>'
                     % (y, c) for y, c in ((9, "#b88048"), (33, "#b88048"), (45, "#a8723e")))
    out["Blockers/crate-broken.svg"] = box(62, 62, '<rect x="3" y="3" width="56" height="56" rx="5" fill="#6a4220" stroke="#4a2a10" stroke-width="3"/>'
                                           + boards + '<path d="M14 6 L24 20 L19 31 L30 44 L26 58" fill="none" stroke="#2a1606" stroke-width="3" '
                                           'stroke-linejoin="round"/>')
    # Stone: a block of grey bricks (two stages: it breaks into the broken crate's place).
    bricks = "".join('<rect x="%g" y="%g" width="%g" height="12" rx="2" fill="%s" stroke="#4a4a58" stroke-width="1.5"/>' % (x, y, w, c)
                     for x, y, w, c in ((5, 6, 25, "#a0a0b0"), (32, 6, 25, "#9090a0"), (5, 20, 12, "#9090a0"), (19, 20, 25, "#a8a8b8"),
                                        (46, 20, 11, "#a0a0b0"), (5, 34, 25, "#a8a8b8"), (32, 34, 25, "#a0a0b0"), (5, 48, 12, "#a0a0b0"),
                                        (19, 48, 25, "#9090a0"), (46, 48, 11, "#a8a8b8")))
    out["Blockers/stone.svg"] = box(62, 62, '<rect x="2" y="2" width="58" height="58" rx="6" fill="#5a5a6a" stroke="#33333e" stroke-width="3"/>' + bricks)
    # Rock: a rough boulder.
    out["Blockers/rock.svg"] = box(62, 62, lit("r", (125, 110, 95)) +
                                   '<path d="M8 44 L5 28 L15 11 L33 5 L50 12 L58 30 L53 50 L36 58 L18 56 Z" fill="url(#r)" stroke="#3a2e24" '
                                   'stroke-width="2.5" stroke-linejoin="round"/><path d="M20 22 L29 28 L26 38 M40 18 L44 30 M36 44 L46 46" fill="none" '
                                   'stroke="#3a2e24" stroke-width="2" opacity="0.6"/>')
    # Block: a riveted steel plate.
    rivets = "".join('<circle cx="%g" cy="%g" r="3" fill="#dfe6f0" stroke="#4a5568" stroke-width="1"/>' % (x, y)
                     for x, y in ((11, 11), (51, 11), (11, 51), (51, 51)))
    out["Blockers/block.svg"] = box(62, 62, '<linearGradient id="m" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#c8d2e0"/>'
                                    '<stop offset="0.5" stop-color="#8894a8"/><stop offset="1" stop-color="#5a6478"/></linearGradient>'
                                    '<rect x="3" y="3" width="56" height="56" rx="4" fill="url(#m)" stroke="#2e3646" stroke-width="3"/>'
                                    '<rect x="17" y="17" width="28" height="28" rx="2" fill="none" stroke="#2e3646" stroke-width="2" opacity="0.6"/>' + rivets)
    # Shield: a fixed piece behind a silver shield.
    out["Blockers/shield.svg"] = box(62, 62, lit("h", (90, 130, 210)) +
                                     '<path d="M31 4 L55 12 C 55 34, 47 50, 31 58 C 15 50, 7 34, 7 12 Z" fill="url(#h)" stroke="#e8eef8" stroke-width="3.5" '
                                     'stroke-linejoin="round"/><path d="M31 14 L31 50 M17 26 L45 26" stroke="#e8eef8" stroke-width="4" stroke-linecap="round"/>')
    # Swap: two arrows chasing round a violet disc.
    out["Blockers/swap.svg"] = box(62, 62, lit("w", (150, 90, 200)) + '<circle cx="31" cy="31" r="27" fill="url(#w)" stroke="#ffffff" stroke-width="2.5"/>'
                                   '<path d="M16 27 A 16 16 0 0 1 44 22 M46 35 A 16 16 0 0 1 18 40" fill="none" stroke="#ffffff" stroke-width="4.5" '
                                   'stroke-linecap="round"/><path d="M38 15 L46 22 L37 27 Z M24 47 L16 40 L25 35 Z" fill="#ffffff"/>')
    # Charge: a bolt on an amber disc (a goal piece that acts once hit).
    out["Blockers/charge.svg"] = box(62, 62, lit("c", (240, 170, 40)) + '<circle cx="31" cy="31" r="27" fill="url(#c)" stroke="#7a4a00" stroke-width="2.5"/>'
                                     '<path d="M35 7 L17 34 L29 34 L25 55 L45 26 L33 26 Z" fill="#fffbe0" stroke="#7a4a00" stroke-width="2" stroke-linejoin="round"/>')
    # Spark: a four-pointed sparkle on a teal gem (a goal piece).
    out["Blockers/spark.svg"] = box(62, 62, lit("p", (40, 190, 180)) +
                                    '<path d="M31 3 L57 31 L31 59 L5 31 Z" fill="url(#p)" stroke="#0e5a54" stroke-width="2.5" stroke-linejoin="round"/>'
                                    '<path d="M31 13 C 33 27, 35 29, 49 31 C 35 33, 33 35, 31 49 C 29 35, 27 33, 13 31 C 27 29, 29 27, 31 13 Z" fill="#ffffff"/>')
    # Timer bombs in three body colours: a round bomb with a fuse and a clock face.
    for name, rgb in (("timer-red", (200, 60, 50)), ("timer-gold", (200, 160, 30)), ("timer-blue", (60, 100, 200))):
        gid = "t" + name[6]
        out["Blockers/%s.svg" % name] = box(62, 62, lit(gid, rgb) +
                                            '<path d="M40 12 C 44 5, 50 5, 54 8" fill="none" stroke="#5a3414" stroke-width="3" stroke-linecap="round"/>'
                                            '<circle cx="55" cy="7" r="4" fill="#ffd040"/>'
                                            '<rect x="33" y="10" width="10" height="8" rx="2" fill="#3a3a48" transform="rotate(35 38 14)"/>'
                                            '<circle cx="29" cy="35" r="24" fill="url(#%s)" stroke="#1e1e28" stroke-width="2.5"/>' % gid +
                                            '<circle cx="29" cy="35" r="13" fill="#ffffff" stroke="#1e1e28" stroke-width="2"/>'
                                            '<path d="M29 26 L29 35 L35 39" fill="none" stroke="#1e1e28" stroke-width="2.5" stroke-linecap="round"/>')
    # Charge pieces: the colour's figure under an arrow pair along the row or the column.
    for name, rgb in COLOURS.items():
        if name == "grey":
            continue
        for suffix, turn in (("rowcharge", 0), ("columncharge", 90)):
            out["Pieces/%s-%s.svg" % (name, suffix)] = svg(
                '<circle cx="32" cy="32" r="30" fill="#1e1e30" stroke="#f5c518" stroke-width="3"/>' + body(name, rgb, 0.7, suffix[0]) +
                '<g transform="rotate(%d 32 32)"><path d="M6 32 L58 32" stroke="#ffffff" stroke-width="4" stroke-linecap="round"/>'
                '<path d="M4 32 L13 25 L13 39 Z M60 32 L51 25 L51 39 Z" fill="#ffffff"/></g>' % turn)
    return out


if __name__ == "__main__":
    files = {}
    files.update(board_art())
    files.update(blocker_art())
    files.update(map_pages())
    files.update(deco_art())
    files.update(figures())
    files.update(map_figures())
    files.update(backdrops())
    files.update(pieces())
    files.update(effects())
    files.update(digits())
    files.update(hud())
    files.update(help_pictures())
    for path, text in sorted(files.items()):
        full = os.path.join(ART, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
