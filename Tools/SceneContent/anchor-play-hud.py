#!/usr/bin/env python3
"""Gives the play scene's HUD (Data/Bundle/Scenes/Game.json) its place on landscape screens and
the scene its screen-size watcher. In portrait everything stays where the phone layout puts it
(world positions of a 640 x 1136 screen, so the HUD keeps its share of the screen's height); in
landscape the board stands right of the middle and the HUD takes the two columns beside it, and
the panels shrink to the screen's height:

- left, from the top: the pause button, the goal slots, the score with its target, the moves
  (or the time), and along the left edge the score bar standing upright with its star marks;
- right: the gift (with its progress strip) at the top and the boosters from the bottom up.

Groups that carry screen anchors hold the HUD's world-placed parts, so that a group moves its
parts together; a group stands where its parts' reference point lies in portrait, and its
landscape anchor puts that point at a pixel of the screen. Run it again after changing the
scene (it rewrites only what it owns):

    python3 Tools/SceneContent/anchor-play-hud.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCENE = os.path.join(ROOT, "Data", "Bundle", "Scenes", "Game.json")

# World units of the phone layout: 1.8 over 1136 pixels.
UNIT = 1.8

# The panels that pop up over the board.
PANELS = ["Won Panel", "Continue Offer", "Lost Panel", "Pre-Level Panel", "Pause Panel", "Quit Confirmation", "Booster Offer", "Lives Panel",
          "Store Offer Panel", "Offer Result Panel", "Alternative Result Panel", "Tip Panel"]


def vec(x, y, z):
    return {"x": x, "y": y, "z": z}


class SceneFile:
    def __init__(self, path):
        self.path = path
        with open(path) as f:
            self.data = json.load(f)
        self.by = {o["name"]: o for o in self.data["objects"]}

    def save(self):
        with open(self.path, "w") as f:
            f.write(json.dumps(self.data) + "\n")

    def transform(self, name):
        return self.by[name + "/Transform"]["fields"]

    def add(self, obj):
        self.data["objects"].append(obj)
        self.by[obj["name"]] = obj

    def set_anchor(self, name, fields):
        """Writes (or adds) the object's screen anchor with the fields."""
        self.set_component(name, "ScreenAnchor", fields)

    def set_component(self, name, script, fields):
        """Writes (or adds) the object's script component with the fields."""
        component = self.by.get(name + "/" + script)
        if component is None:
            self.by[name]["fields"]["m_Component"].append({"first": 114, "second": "@%s/%s" % (name, script)})
            component = {"class": "MonoBehaviour", "name": name + "/" + script, "fields": {"m_GameObject": "@" + name, "m_Enabled": True},
                         "script": script}
            self.add(component)
        component["fields"].update(fields)

    def group(self, name, parent, children, ref, keep_x=True):
        """A plain group at the reference point holding the children, each keeping its world
        position in portrait. With keep_x the group stands at x = 0, so that its parts keep their
        world x on every portrait screen."""
        if name not in self.by:
            self.add({"class": "GameObject", "name": name, "fields": {
                "m_Component": [{"first": 4, "second": "@%s/Transform" % name}], "m_Name": name, "m_IsActive": True}})
            fields = {"m_GameObject": "@" + name, "m_LocalPosition": vec(0.0, 0.0, 0.0), "m_Children": []}
            if parent:
                fields["m_Father"] = "@%s/Transform" % parent
                self.transform(parent)["m_Children"].append("@%s/Transform" % name)
            self.add({"class": "Transform", "name": name + "/Transform", "fields": fields})
        g = self.transform(name)
        gx = 0.0 if keep_x else ref[0]
        g["m_LocalPosition"] = vec(gx, ref[1], 0.0)
        for child in children:
            t = self.transform(child)
            old = t.get("m_Father")
            mine = "@%s/Transform" % name
            if old != mine:
                if old:
                    self.by[old[1:]]["fields"]["m_Children"].remove("@%s/Transform" % child)
                t["m_Father"] = mine
                g["m_Children"].append("@%s/Transform" % child)
                p = t["m_LocalPosition"]
                t["m_LocalPosition"] = vec(round(p["x"] - gx, 6), round(p["y"] - ref[1], 6), p["z"])


def block(prefix, anchor, position, ox=0, oy=0, turn=None):
    b = {prefix + "Anchor": anchor, prefix + "Position": position, prefix + "OffsetX": ox, prefix + "OffsetY": oy}
    if turn is not None:
        b[prefix + "Turn"] = turn
    return b


def group_anchor(ref, left, top, z=0.0, turn=0.0):
    """A group's anchor: in portrait at its world reference point; in landscape the reference
    point lands `left` pixels from the screen's left (from its right when negative) and `top`
    pixels from its top (from its bottom when negative)."""
    fields = block("portrait", 4, vec(0.5, 0.5 + ref[1] / UNIT, z))
    vx = (1.0 if left < 0 else 0.0) - ref[0] / UNIT
    vy = 0.0 if top < 0 else 1.0
    fields.update(block("landscape", 4, vec(vx, vy, z), left, -top, turn))
    fields["turnAxis"] = vec(0.0, 0.0, 1.0)
    return fields


def main():
    s = SceneFile(SCENE)

    # The left column's middle, and the rows of its parts (pixels from the top).
    column = 130
    score = (0.190141, 0.782746)
    moves = (0.404049, 0.782746)
    s.group("Score Holder", "Top Bar", ["Caption Score", "Score Label", "Caption Group 2", "Caption Group 3"], score)
    # In portrait the score's caption stands a little left of its phone place, so that a gap
    # stays between it and the moves' icon on every screen (on a 320 x 480 screen the two
    # captions touched).
    score_anchor = group_anchor(score, column, 217)
    score_anchor["portraitOffsetX"] = -18
    s.set_anchor("Score Holder", score_anchor)
    s.group("Score Target Holder", None, ["Score Target"], score)
    s.set_anchor("Score Target Holder", group_anchor(score, column, 217))
    s.group("Moves Holder", "Top Bar", ["Caption Moves", "Moves Label", "Caption Group 0", "Caption Group 1", "Time Icon"], moves)
    s.set_anchor("Moves Holder", group_anchor(moves, column, 347))

    # The score bar stands upright along the left edge, its lower end 8 pixels over the bottom;
    # its star marks go up the bar (their landscape heights are the level flow's: 27 pixels
    # plus 294 times the share of the third star's score, which then lies within 7 pixels of
    # the fill's top, filling 3.8 % to 96.4 % of the 333 pixels).
    bar = (0.042782, 0.684507)
    # The group stands at the bar's middle (it turns about that point). The level flow places
    # the star marks by pixels from the screen's right edge (portrait) and bottom (landscape):
    # in portrait the bar's middle is a pixel offset from the right edge at its share of the
    # screen's height, and the marks stand at that height, so that they sit on the bar on every
    # screen (exact as before on a 640 x 1136 one).
    s.group("Score Bar Holder", None, ["Score Bar Back", "Score Bar"], bar, keep_x=False)
    half = 333 // 2
    bar_anchor = group_anchor(bar, 34, -(8 + half), turn=90.0)
    bar_anchor["portraitPosition"]["x"] = 1.0
    bar_anchor["portraitOffsetX"] = round(bar[0] * 1136 / UNIT) - 320
    bar_anchor["landscapePosition"]["x"] = 0.0
    s.set_anchor("Score Bar Holder", bar_anchor)
    bar_y = bar_anchor["portraitPosition"]["y"]
    # The marks' and their shadows' heights over the bar's middle on a 1136-pixel-high screen.
    mark_y, shadow_y = 136 - round((1.0 - bar_y) * 1136), 150 - round((1.0 - bar_y) * 1136)
    for i in (1, 2, 3):
        s.set_anchor("Star Mark %d" % i, dict(block("landscape", 4, vec(0.0, 0.0, -0.12), 34, 27 + 294 if i == 3 else 27),
                                              portraitPosition=vec(1.0, bar_y, -0.12), portraitOffsetY=-mark_y))
    for i in range(4):
        s.set_anchor("Star Mark Shadow %d" % i, dict(block("landscape", 4, vec(0.0, 0.0, -0.11), 48, 27),
                                                     portraitPosition=vec(1.0, bar_y, -0.11), portraitOffsetY=-shadow_y))

    # Goal slots in a row under the pause button (their landscape x is the level flow's).
    for i in range(3):
        s.set_anchor("Goal Slot %d" % i, {"landscapePosition": vec(0.0, 1.0, -0.1), "landscapeOffsetY": -115})
        s.set_anchor("Goal Label %d" % i, {"landscapePosition": vec(0.0, 1.0, -0.1), "landscapeOffsetY": -115})
        s.set_anchor("Goal Slot %d/Tick" % i, {"landscapePosition": vec(0.0, 1.0, -0.11), "landscapeOffsetX": (46, 119, 188)[i] + 18,
                                               "landscapeOffsetY": -133})

    # The right column: boosters from the bottom up, each with its badge and count.
    for k in (1, 2, 3, 4):
        y = 150 + 105 * (min(k, 3) - 1)
        s.set_anchor("Booster %d" % k, block("landscape", 4, vec(1.0, 0.0, -0.1), -60, y))
        for part, z in (("Badge", -0.101), ("Count", -0.12)):
            s.set_anchor("Booster %d %s" % (k, part), block("landscape", 4, vec(1.0, 0.0, z), -32, y + 28))
    gift = (0.380282, -0.662324)
    # The gift's progress strip stands with the gift, in landscape too: each reward kind's row
    # of five lights has its first three (one more lit than the rewards collected) as gold
    # stars in a row under the gift, and its fifth (lit alone once the gift is full) as a glow
    # behind the gift; the fourth is never lit.
    lights = ["Progress Light %d" % i for i in range(15)]
    s.group("Gift Holder", None, ["Gift"] + lights, gift)
    s.set_anchor("Gift Holder", group_anchor(gift, -60, 80))
    # (The holder stands at x = 0, the gift at its own x in it.)
    pixel = UNIT / 1136
    for i, light in enumerate(lights):
        k = i % 5
        t = s.transform(light)
        if k < 3:
            t["m_LocalPosition"] = vec(round(gift[0] + (k - 1) * 26 * pixel, 6), round(-46 * pixel, 6), -0.1)
            s.by[light + "/MeshFilter"]["fields"]["m_Mesh"] = "hud.assets:@HUD Mesh star_mark"
        else:
            t["m_LocalPosition"] = vec(gift[0], 0.0, -0.095)
            s.by[light + "/MeshFilter"]["fields"]["m_Mesh"] = "hud.assets:@HUD Mesh highlight"

    # The board's ground stands behind the board, which lies right of the middle in landscape.
    s.set_anchor("Background", dict(block("portrait", 4, vec(0.5, 0.5, 0.5)), **block("landscape", 4, vec(0.5, 0.5, 0.5), 63, 0)))

    # Each panel hangs under a holder on the camera's centre line that scales it down to fit a
    # landscape screen's height: its ground's reach from the centre line, up and down.
    for panel in PANELS:
        back = s.transform(panel + "/Back")
        reach = abs(s.transform(panel)["m_LocalPosition"]["y"] + back["m_LocalPosition"]["y"]) + back["m_LocalScale"]["y"] / 2
        holder = panel + " Holder"
        s.group(holder, None, [panel], (0.0, 0.0))
        s.set_component(holder, "PanelHolder", {"height": round(2 * reach * 1136 / UNIT, 1)})
    # The goal's strip stands over the pause panel while the level is paused, so it shrinks with
    # that panel (on its own at the level's start too).
    s.group("Goal Intro Holder", None, ["Goal Intro"], (0.0, 0.0))
    s.set_component("Goal Intro Holder", "PanelHolder", {"height": s.by["Pause Panel Holder/PanelHolder"]["fields"]["height"]})

    # The dimming layers (behind the panels, the tips and a chosen booster) cover the whole
    # screen at every size: a portrait screen shows the layout's 1136 pixels from top to bottom
    # and at most as many across, a landscape one 1136 across and at most as many down, so a
    # square 1136 pixels a side covers both (one of the phone's width left the sides of a
    # landscape or tablet screen undimmed).
    for dimmer in ("Panel Dimmer", "Tip Dimmer", "Booster Dimmer"):
        s.transform(dimmer)["m_LocalScale"] = {"x": UNIT, "y": UNIT, "z": 1}

    # The debug shortcut's button (shown with a debug flag) stands in the bottom right corner in
    # landscape, below the boosters, as the portrait one stands in the bottom left.
    s.set_anchor("Debug Button Landscape", block("landscape", 4, vec(1.0, 0.0, -0.1), -30, 30))

    # The tutorial's popups stand at the middle of the screen's width in portrait (not at 320
    # pixels from the left, the middle of a 640-pixel screen only) and under the board's middle
    # in landscape, at the heights the tutorial sets on their texts' anchors.
    for popup, portrait_y in (("Tutorial Popup", 215), ("Tutorial Booster Popup", 292)):
        for part, z in ((popup, -0.8), (popup + "/Text", -0.81)):
            s.set_anchor(part, dict(block("portrait", 4, vec(0.5, 0.0, z), 0, portrait_y), **block("landscape", 4, vec(0.5, 0.0, z), 63, 165)))

    # The screen-size watcher re-applies every anchor when the screen changes.
    camera = s.by["Main Camera"]["fields"]["m_Component"]
    if not any(c["second"] == "@Main Camera/ScreenScale" for c in camera):
        camera.append({"first": 114, "second": "@Main Camera/ScreenScale"})
        s.add({"class": "MonoBehaviour", "name": "Main Camera/ScreenScale", "fields": {"m_GameObject": "@Main Camera", "m_Enabled": True},
               "script": "ScreenScale"})
    s.save()


if __name__ == "__main__":
    main()
