#!/usr/bin/env python3
"""Sets two things of the play scene's panels (Data/Bundle/Scenes/Game.json) that their texts
need: the pre-level panel's caption of the third star's score ends right-aligned a little before
the score, so that a caption long in some language ("3 estrellas:") grows towards the panel's
edge instead of into the score; and the lost panel's picture is the empty star, a level lost
having earned none (a gold star there read as a star won). Run it again after changing the
scene (it rewrites only those fields):

    python3 Tools/SceneContent/play-panel-texts.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCENE = os.path.join(ROOT, "Data", "Bundle", "Scenes", "Game.json")

# World units per pixel of the 1136-pixel layout (the camera's orthographic size 0.9).
PIXEL = 1.8 / 1136
# The caption's right edge: 20 pixels right of the panel's middle, clear of a five-digit score
# centred 80 pixels right of it (whose left edge stands some 35 pixels right of the middle).
CAPTION_RIGHT = round(20 * PIXEL, 6)
MIDDLE_RIGHT, ALIGN_RIGHT = 5, 2


def main():
    with open(SCENE) as f:
        scene = json.load(f)
    named = {o["name"]: o for o in scene["objects"]}
    caption = named["Pre-Level Panel/Caption/TextMesh"]["fields"]
    caption["m_Anchor"] = MIDDLE_RIGHT
    caption["m_Alignment"] = ALIGN_RIGHT
    named["Pre-Level Panel/Caption/Transform"]["fields"]["m_LocalPosition"]["x"] = CAPTION_RIGHT
    named["Lost Panel/Normal Art/MeshFilter"]["fields"]["m_Mesh"] = "hud.assets:@HUD Mesh star_off"
    with open(SCENE, "w") as f:
        f.write(json.dumps(scene) + "\n")


if __name__ == "__main__":
    main()
