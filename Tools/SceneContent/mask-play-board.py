#!/usr/bin/env python3
"""Gives the play scene (Data/Bundle/Scenes/Game.json) the mask around its board: one object,
"Board Mask", drawn with the background's material in front of the pieces and the board's
effects and behind the HUD (its BoardMask component builds the mesh for the screen and the
board's layout). Pieces entering from the rows above the board then appear at its top edge, and
rockets flying past its ends vanish at its edge. Run it again after changing the scene (it
rewrites only the mask's objects):

    python3 Tools/SceneContent/mask-play-board.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCENE = os.path.join(ROOT, "Data", "Bundle", "Scenes", "Game.json")

NAME = "Board Mask"
# In front of the rockets (0.05 before the pieces) and behind the HUD (0.1 before them).
DEPTH = -0.07


def mask_objects():
    ref = lambda part: "@%s/%s" % (NAME, part)
    return [
        {"class": "GameObject", "name": NAME, "fields": {
            "m_Component": [{"first": 4, "second": ref("Transform")}, {"first": 33, "second": ref("MeshFilter")},
                            {"first": 23, "second": ref("MeshRenderer")}, {"first": 114, "second": ref("BoardMask")}],
            "m_Name": NAME, "m_IsActive": True}},
        {"class": "Transform", "name": NAME + "/Transform", "fields": {
            "m_GameObject": "@" + NAME, "m_LocalPosition": {"x": 0.0, "y": 0.0, "z": DEPTH}}},
        {"class": "MeshFilter", "name": NAME + "/MeshFilter", "fields": {"m_GameObject": "@" + NAME}},
        {"class": "MeshRenderer", "name": NAME + "/MeshRenderer", "fields": {
            "m_GameObject": "@" + NAME, "m_Enabled": True, "m_Materials": ["hud.assets:@Background Material"]}},
        {"class": "MonoBehaviour", "name": NAME + "/BoardMask", "script": "BoardMask", "fields": {
            "m_GameObject": "@" + NAME, "m_Enabled": True, "board": "@Board/Match3", "background": "@Background/MeshRenderer",
            "frameWidth": 8.0}},
    ]


def main():
    with open(SCENE) as f:
        data = json.load(f)
    kept = [o for o in data["objects"] if o["name"] != NAME and not o["name"].startswith(NAME + "/")]
    # The mask stands right after the background it copies.
    at = next(i for i, o in enumerate(kept) if o["name"] == "Background/ScreenAnchor") + 1
    data["objects"] = kept[:at] + mask_objects() + kept[at:]
    with open(SCENE, "w") as f:
        f.write(json.dumps(data))


if __name__ == "__main__":
    main()
