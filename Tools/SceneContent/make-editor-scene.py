#!/usr/bin/env python3
"""Writes the test bundle's level editor scene (Data/TestBundle/Scenes/Editor.json) from the
game's play scene (Data/Bundle/Scenes/Game.json): the same scene with its `LevelEditor` on, the
board's fixed-seed option set, and the editor's strips, bars, marker, thumb and icons; and the
looks they use (Data/TestBundle/editor.assets.json). Run it again after the play scene changes:

    python3 Tools/SceneContent/make-editor-scene.py

With --check it writes nothing and fails, naming them, when the checked-in files differ from what
it would write (a test runs it so, and a play scene changed without the editor's fails it).

The screen is laid out for 640 x 1136 (portrait, orthographic size 0.9): the brush strip of 49
items lies along the bottom (five rows of ten, scrolled up by the strip's holder), the counter
strip of 19 items along the top, where the first settings page draws their numbers.
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
PIXEL = 1.8 / 1136
M = 640

assets = []
objects = []


def texture(name, shape, mark, colour, mark_colour, background, size=32):
    assets.append({"class": "Texture2D", "name": name,
                   "fields": {"m_Name": name, "m_Width": size, "m_Height": size, "m_CompleteImageSize": size * size * 4,
                              "m_TextureFormat": 4, "m_ImageCount": 1, "m_TextureDimension": 2,
                              "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
                              "image data": {"$generate": "shape", "size": size, "shape": shape, "colour": colour,
                                             "background": background, "mark": mark, "markColour": mark_colour}}})
    return "editor.assets:@" + name


def material(name, tex):
    assets.append({"class": "Material", "name": name,
                   "fields": {"m_Name": name, "m_Shader": "Resources/quarn_builtin_extra:@Unlit/Texture", "m_CustomRenderQueue": -1,
                              "m_SavedProperties": {"m_TexEnvs": [{"first": {"name": "_MainTex"},
                                                                   "second": {"m_Texture": "@" + tex.split("@")[1], "m_Scale": {"x": 1, "y": 1},
                                                                              "m_Offset": {"x": 0, "y": 0}}}],
                                                    "m_Floats": [], "m_Colors": []}}})
    return "editor.assets:@" + name


def mesh(name, w, h):
    assets.append({"class": "Mesh", "name": name,
                   "fields": {"$generate": "mesh", "name": name, "shape": "plane", "size": [w, h], "cells": [1, 1],
                              "colour": [255, 255, 255, 255]}})
    return "editor.assets:@" + name


GROUND = [30, 45, 85, 255]
WHITE = [255, 255, 255, 255]
DARK = [15, 20, 40, 255]
COLOURS = [[220, 50, 50, 255], [240, 140, 30, 255], [240, 220, 50, 255], [60, 190, 70, 255], [50, 120, 230, 255],
           [170, 80, 210, 255], [150, 150, 150, 255]]
SHAPES = ["disc", "square", "star", "ring", "diamond"]
MARKS = ["none", "dot", "rows", "columns", "frame"]

ITEM = 0.085
item_mesh = mesh("Editor Item Mesh", ITEM, ITEM)
kind_mesh = mesh("Editor Kind Mesh", ITEM * 0.6, ITEM * 0.6)
bar_mesh = mesh("Editor Bar Mesh", 1.2, 0.02)
marker_mesh = mesh("Editor Marker Mesh", ITEM * 1.2, ITEM * 1.2)
thumb_mesh = mesh("Editor Thumb Mesh", 0.02, 0.08)

brush_materials = []
for i in range(49):
    shape, mark = SHAPES[i % 5], MARKS[(i // 5) % 5]
    tex = texture("Editor Brush %d Image" % i, shape, mark, COLOURS[i % 7], WHITE, GROUND)
    brush_materials.append(material("Editor Brush %d" % i, tex))
counter_materials = []
for i in range(19):
    tex = texture("Editor Counter %d Image" % i, "square", "frame", COLOURS[(i + 3) % 7], WHITE, GROUND)
    counter_materials.append(material("Editor Counter %d" % i, tex))
kind_materials = [material("Editor Kind %d" % k, texture("Editor Kind %d Image" % k, "disc", "dot", COLOURS[k], DARK, [0, 0, 0, 0]))
                  for k in range(3)]
marker_material = material("Editor Marker", texture("Editor Marker Image", "ring", "none", [250, 230, 90, 255], WHITE, [0, 0, 0, 0]))
bar_material = material("Editor Bar", texture("Editor Bar Image", "square", "none", [90, 110, 160, 255], WHITE, [90, 110, 160, 255]))

ICONS = {"saveIcon": ("square", "dot", 3), "revertIcon": ("ring", "none", 1), "newLevelIcon": ("square", "frame", 6),
         "playIcon": ("diamond", "none", 3), "stopIcon": ("square", "none", 0), "testIcon": ("star", "none", 4),
         "testingIcon": ("star", "dot", 1), "pageIcon": ("square", "rows", 4), "paletteIcon": ("disc", "columns", 5),
         "resetIcon": ("ring", "dot", 6), "boosterIconA": ("star", "frame", 0), "boosterIconB": ("disc", "rows", 1),
         "boosterIconC": ("diamond", "dot", 2), "replayRestartIcon": ("ring", "frame", 4), "replayPlayIcon": ("diamond", "frame", 3),
         "replayPauseIcon": ("square", "columns", 6), "replayStepIcon": ("disc", "frame", 2)}
icon_refs = {}
for field, (shape, mark, colour) in ICONS.items():
    icon_refs[field] = texture("Editor Icon " + field, shape, mark, COLOURS[colour], WHITE, [60, 70, 100, 255])
panel_texture = texture("Editor Panel", "square", "none", WHITE, WHITE, WHITE, 8)


def holder(name, father=None, local=(0.0, 0.0, 0.0)):
    objects.append({"class": "GameObject", "name": name,
                    "fields": {"m_Component": [{"first": 4, "second": "@" + name + "/Transform"}], "m_Name": name.split("/")[-1],
                               "m_IsActive": True}})
    t = {"m_GameObject": "@" + name, "m_LocalPosition": {"x": local[0], "y": local[1], "z": local[2]}, "m_Children": []}
    if father:
        t["m_Father"] = "@" + father + "/Transform"
        transform(father)["fields"]["m_Children"].append("@" + name + "/Transform")
    objects.append({"class": "Transform", "name": name + "/Transform", "fields": t})


def quad(name, father, local, mesh_ref, mat, enabled=True):
    objects.append({"class": "GameObject", "name": name,
                    "fields": {"m_Component": [{"first": 4, "second": "@" + name + "/Transform"},
                                               {"first": 33, "second": "@" + name + "/MeshFilter"},
                                               {"first": 23, "second": "@" + name + "/MeshRenderer"}],
                               "m_Name": name.split("/")[-1], "m_IsActive": True}})
    # The plane meshes lie in x-z: turned to face the camera.
    objects.append({"class": "Transform", "name": name + "/Transform",
                    "fields": {"m_GameObject": "@" + name, "m_Father": "@" + father + "/Transform",
                               "m_LocalPosition": {"x": local[0], "y": local[1], "z": local[2]},
                               "m_LocalRotation": {"x": -0.7071068, "y": 0, "z": 0, "w": 0.7071068}, "m_Children": []}})
    transform(father)["fields"]["m_Children"].append("@" + name + "/Transform")
    objects.append({"class": "MeshFilter", "name": name + "/MeshFilter", "fields": {"m_GameObject": "@" + name, "m_Mesh": mesh_ref}})
    objects.append({"class": "MeshRenderer", "name": name + "/MeshRenderer",
                    "fields": {"m_GameObject": "@" + name, "m_Enabled": enabled, "m_Materials": [mat]}})


by_name = {}


def transform(name):
    return by_name[name + "/Transform"]


def index():
    for o in objects:
        by_name[o["name"]] = o


def world_x(px):
    return (px - M / 2) * PIXEL


def world_y(px_from_top):
    return 0.9 - px_from_top * PIXEL


# The bars, the strips and what hangs on them.
for name in ("Editor Bottom Bar", "Editor Top Bar"):
    holder(name)
    index()
holder("Editor Bottom Bar/Palette", "Editor Bottom Bar")
holder("Editor Bottom Bar/Scroll", "Editor Bottom Bar", (0.47, -0.74, 0.0))
holder("Editor Top Bar/Pages", "Editor Top Bar")
index()
quad("Editor Bottom Bar/Scroll/Thumb", "Editor Bottom Bar/Scroll", (0.0, 0.0, -1.751), thumb_mesh, bar_material)
quad("Editor Bottom Bar/Line", "Editor Bottom Bar", (0.0, -0.59, 0.1), bar_mesh, bar_material)
index()
brush_names = []
for i in range(49):
    row, col = i // 10, i % 10
    name = "Editor Bottom Bar/Palette/Brush %d" % i
    quad(name, "Editor Bottom Bar/Palette", (-0.45 + col * 0.1, -0.65 - row * 0.1, -0.5), item_mesh, brush_materials[i])
    brush_names.append(name)
    index()
quad("Editor Bottom Bar/Palette/Marker", "Editor Bottom Bar/Palette", (-100.0, 0.0, -0.4), marker_mesh, marker_material)
index()

counter_px = {0: (0.19, 0.27), 1: (0.275, 0.27), 2: (0.375, 0.27), 18: (0.45, 0.27)}
for k, x in enumerate((0.53, 0.62, 0.71, 0.80, 0.89, 0.99)):
    counter_px[3 + k] = (x, 0.27)
for g, x in enumerate((0.071, 0.432, 0.775)):
    counter_px[9 + 2 * g] = (x + 0.06, 0.37)
    counter_px[10 + 2 * g] = (x + 0.16, 0.37)
    counter_px[15 + g] = (x, 0.37)
counter_names = []
for i in range(19):
    x, y = counter_px[i]
    name = "Editor Top Bar/Pages/Counter %d" % i
    # A little below the number the page draws there.
    quad(name, "Editor Top Bar/Pages", (world_x(min(x, 0.96) * M), world_y(y * M + 0.06 * M), -0.5), item_mesh, counter_materials[i])
    counter_names.append(name)
    index()
    if 9 <= i <= 14:
        for k in range(3):
            quad(name + "/Kind %d" % k, name, (0.0, -0.01, 0.0), kind_mesh, kind_materials[k], enabled=False)
            index()

game = json.load(open(os.path.join(ROOT, "Data", "Bundle", "Scenes", "Game.json")))
scene = game["objects"]
for o in scene:
    if o["name"] == "Level Editor/LevelEditor":
        f = o["fields"]
        f["m_Enabled"] = True
        f.update({"board": "@Board/Match3", "playSession": "@Level/PlaySession", "hud": "@HUD/GameHud",
                  "brushItems": ["@" + n + "/Transform" for n in brush_names],
                  "counterItems": ["@" + n + "/Transform" for n in counter_names],
                  "paletteStrip": "@Editor Bottom Bar/Palette/Transform", "topBar": "@Editor Top Bar/Transform",
                  "pagePanel": "@Editor Top Bar/Pages/Transform", "bottomBar": "@Editor Bottom Bar/Transform",
                  "scrollThumb": "@Editor Bottom Bar/Scroll/Thumb/Transform", "brushMarker": "@Editor Bottom Bar/Palette/Marker/Transform",
                  "panelTexture": panel_texture,
                  # The scene's own series run on its board, so its frames never wait on other
                  # processes (its golden images); the tests run series on workers as well.
                  "useWorkers": False})
        f.update(icon_refs)
    if o["name"] == "Board/Match3":
        o["fields"]["useLevelSeed"] = True
        o["fields"]["levelEditorObject"] = "@Level Editor"

# A fresh data home opens on a copy of a bundle level that random play wins in different ways.
objects.append({"class": "GameObject", "name": "Editor Level Seed",
                "fields": {"m_Component": [{"first": 4, "second": "@Editor Level Seed/Transform"},
                                           {"first": 114, "second": "@Editor Level Seed/Seed"}],
                           "m_Name": "Editor Level Seed", "m_IsActive": True}})
objects.append({"class": "Transform", "name": "Editor Level Seed/Transform", "fields": {"m_GameObject": "@Editor Level Seed"}})
objects.append({"class": "MonoBehaviour", "name": "Editor Level Seed/Seed", "script": "QuarnTests.Board.EditorLevelSeed",
                "fields": {"m_GameObject": "@Editor Level Seed", "m_Enabled": True, "sourceLevel": "plain6",
                           "stateText": "editor-level\n8\n75\n0\n", "twoPass": 0}})

out = {"objects": scene + objects}
written = {os.path.join("Data", "TestBundle", "Scenes", "Editor.json"): json.dumps(out),
           os.path.join("Data", "TestBundle", "editor.assets.json"): json.dumps({"objects": assets}, indent=1)}
if "--check" in sys.argv[1:]:
    stale = []
    for path, text in written.items():
        try:
            with open(os.path.join(ROOT, path)) as fh:
                current = fh.read()
        except OSError:
            current = None
        if current != text:
            stale.append(path)
    if stale:
        sys.exit("make-editor-scene.py: not what the generator writes (run it again): " + ", ".join(stale))
else:
    for path, text in written.items():
        with open(os.path.join(ROOT, path), "w") as fh:
            fh.write(text)
