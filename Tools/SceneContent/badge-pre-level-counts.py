#!/usr/bin/env python3
"""Gives the play scene's pre-level panel (Data/Bundle/Scenes/Game.json) a badge under each
booster's count: the booster bar's round badge at the button's top-right corner, with the count
in its middle, clear of the button's rim. Run it again after changing the scene (it rewrites
only the badges' objects and the counts' places):

    python3 Tools/SceneContent/badge-pre-level-counts.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCENE = os.path.join(ROOT, "Data", "Bundle", "Scenes", "Game.json")

PANEL = "Pre-Level Panel"
BOOSTERS = ("B2", "B3", "B1")
# The badge's centre from the button's centre, right and up: 28 pixels of the 1136-pixel layout
# (1.8 world units high), as in the booster bar.
OFFSET = round(28 * 1.8 / 1136, 6)
# In front of the button (-0.01) and behind the count and the selection mark (-0.03).
DEPTH = -0.02
# The HUD's images face the camera with this turn.
FACING = {"x": 0.0, "y": 0.7071068, "z": -0.7071068, "w": 0.0}


def badge_objects(name, position):
    ref = lambda part: "@%s/%s" % (name, part)
    return [
        {"class": "GameObject", "name": name, "fields": {
            "m_Component": [{"first": 4, "second": ref("Transform")}, {"first": 33, "second": ref("MeshFilter")},
                            {"first": 23, "second": ref("MeshRenderer")}],
            "m_Name": name.split("/")[-1], "m_IsActive": True}},
        {"class": "Transform", "name": name + "/Transform", "fields": {
            "m_GameObject": "@" + name, "m_Father": "@%s/Transform" % PANEL, "m_LocalPosition": position, "m_LocalRotation": FACING}},
        {"class": "MeshFilter", "name": name + "/MeshFilter", "fields": {"m_GameObject": "@" + name, "m_Mesh": "hud.assets:@HUD Mesh badge"}},
        {"class": "MeshRenderer", "name": name + "/MeshRenderer", "fields": {
            "m_GameObject": "@" + name, "m_Enabled": True, "m_Materials": ["hud.assets:@HUD Atlas Material"]}},
    ]


def main():
    with open(SCENE) as f:
        data = json.load(f)
    badges = ["%s/Badge %s" % (PANEL, b) for b in BOOSTERS]
    objects = [o for o in data["objects"] if not any(o["name"] == n or o["name"].startswith(n + "/") for n in badges)]
    by = {o["name"]: o for o in objects}
    panel = by[PANEL + "/Transform"]["fields"]
    panel["m_Children"] = [c for c in panel["m_Children"] if c[1:-len("/Transform")] not in badges]
    for booster, badge in zip(BOOSTERS, badges):
        button = by["%s/Booster %s/Transform" % (PANEL, booster)]["fields"]["m_LocalPosition"]
        x, y = round(button["x"] + OFFSET, 6), round(button["y"] + OFFSET, 6)
        count = "%s/Count %s" % (PANEL, booster)
        by[count + "/Transform"]["fields"]["m_LocalPosition"] = {"x": x, "y": y, "z": -0.03}
        # The badge stands right before its count, which is drawn over it.
        at = next(i for i, o in enumerate(objects) if o["name"] == count)
        objects[at:at] = badge_objects(badge, {"x": x, "y": y, "z": DEPTH})
        children = panel["m_Children"]
        children.insert(children.index("@%s/Transform" % count), "@%s/Transform" % badge)
    data["objects"] = objects
    with open(SCENE, "w") as f:
        f.write(json.dumps(data) + "\n")


if __name__ == "__main__":
    main()
