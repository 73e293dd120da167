#!/usr/bin/env python3
"""Gives the goal slots of a floor-tile level the floor tile it counts: the HUD atlas's image
"goal_floor" (Data/Art/Hud/goal_floor.svg, drawn by Tools/ArtContent/make-art.py) and its mesh
in Data/Bundle/hud.assets.json, shown by the three thirds' icons of the play scene's goal slots
(Data/Bundle/Scenes/Game.json) and by the three flying pieces that carry a cleared tile to its
slot. (They showed three coloured pieces, which read as pieces to collect.) Run it again after
changing those files (it rewrites only these entries), then Tools/SceneContent/make-editor-scene.py:

    python3 Tools/SceneContent/floor-goal-icons.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
HUD = os.path.join(ROOT, "Data", "Bundle", "hud.assets.json")
SCENE = os.path.join(ROOT, "Data", "Bundle", "Scenes", "Game.json")

IMAGE = {"name": "goal_floor", "svg": "Hud/goal_floor.svg", "width": 44, "height": 44}
MESH = "HUD Mesh goal_floor"
# The slots' children that show the thirds of a floor-tile goal (its icons 2, 3 and 4).
THIRDS = (19, 20, 21)


def load(path):
    with open(path) as f:
        return json.load(f)


def save(path, data, end):
    with open(path, "w") as f:
        f.write(json.dumps(data) + end)


def main():
    hud = load(HUD)
    named = {o["name"]: o for o in hud["objects"]}
    texture = named["HUD Atlas Texture"]["fields"]["image data"]["images"]
    description = named["hud"]["fields"]["m_Script"]["images"]
    for images in (texture, description):
        images[:] = [i for i in images if i["name"] != IMAGE["name"]] + [dict(IMAGE)]
    hud["objects"] = [o for o in hud["objects"] if o["name"] != MESH]
    at = next(i for i, o in enumerate(hud["objects"]) if o["name"] == "HUD Mesh goal_blank") + 1
    hud["objects"].insert(at, {"class": "Mesh", "name": MESH, "fields": {"$generate": "mesh", "name": MESH, "shape": "plane",
                                                                         "size": [0.05, 0.05], "cells": [1, 1], "colour": [255, 255, 255, 255]}})
    for i in range(3):
        {o["name"]: o for o in hud["objects"]}["Flying Piece %d/MeshFilter" % i]["fields"]["m_Mesh"] = "@" + MESH
    save(HUD, hud, "")

    scene = load(SCENE)
    named = {o["name"]: o for o in scene["objects"]}
    for slot in range(3):
        for child in THIRDS:
            named["Goal Slot %d/Icon %d/MeshFilter" % (slot, child)]["fields"]["m_Mesh"] = "hud.assets:@" + MESH
    # The atlas's meshes, each with its image's name.
    builder = named["HUD Atlas/MeshFromAtlas"]["fields"]
    if "hud.assets:@" + MESH not in builder["meshes"]:
        builder["meshes"].append("hud.assets:@" + MESH)
        builder["names"].append(IMAGE["name"])
    save(SCENE, scene, "\n")


if __name__ == "__main__":
    main()
