#!/usr/bin/env python3
"""Writes the board's content descriptions: Data/Bundle/board.assets.json (the looks of pieces,
cells, frame and background tiles, the editor's looks and the piece holder, each a flat quad in
the x-z plane with a texture from the bundle builder's "shape" generator) and the board part of
the test bundle's Board scene (Data/TestBundle/Scenes/Board.json). Run it again after changing
the tables below; the bundle builder makes the images when the bundle is built.

    python3 Tools/BoardContent/make-board-content.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

# One cell at 640x1136: 68 x 74 pixels of 1.8 / 1136 world units.
PIXEL = 1.8 / 1136
CELL_W, CELL_H = 68 * PIXEL, 74 * PIXEL
PIECE = 62 * PIXEL
STRIP = 8 * PIXEL

COLOURS = {0: [150, 150, 150, 255], 1: [220, 50, 50, 255], 2: [240, 140, 30, 255], 3: [240, 220, 50, 255],
           4: [60, 190, 70, 255], 5: [50, 120, 230, 255], 6: [170, 80, 210, 255]}
BACKGROUND = [30, 45, 85, 255]
WHITE = [255, 255, 255, 255]
DARK = [15, 20, 40, 255]
FRAME = [200, 210, 235, 255]
GOLD = [250, 200, 40, 255]

# Per block of six colours (index = base + colour): figure and mark.
BLOCKS = [("disc", "none"), ("disc", "rows"), ("disc", "columns"), ("square", "dot"), ("star", "dot"),
          ("ring", "none"), ("diamond", "none"), ("square", "frame")]


def piece_look(i):
    """(shape, mark, colour, markColour) of piecePrefabs entry i."""
    if i == 0:
        return ("disc", "none", COLOURS[0], WHITE)
    if 1 <= i <= 48:
        shape, mark = BLOCKS[(i - 1) // 6]
        return (shape, mark, COLOURS[(i - 1) % 6 + 1], WHITE)
    if 59 <= i <= 64:
        return ("star", "frame", COLOURS[i - 58], WHITE)
    if 65 <= i <= 70:
        return ("ring", "dot", COLOURS[i - 64], WHITE)
    if 71 <= i <= 76:
        return ("square", "none", COLOURS[i - 70], DARK)
    fixed = {49: ("square", "frame", [110, 90, 70, 255], DARK), 50: ("diamond", "frame", [90, 90, 110, 255], DARK),
             51: ("ring", "none", [60, 70, 100, 255], WHITE), 52: ("square", "frame", [70, 95, 150, 255], FRAME),
             53: ("square", "frame", [90, 120, 185, 255], WHITE), 54: ("diamond", "none", [120, 230, 230, 255], WHITE),
             55: ("diamond", "dot", [120, 230, 230, 255], DARK), 56: ("disc", "dot", [40, 200, 120, 255], WHITE),
             57: ("disc", "none", COLOURS[0], WHITE), 58: ("star", "none", [150, 100, 50, 255], WHITE),
             77: ("star", "dot", DARK, WHITE), 78: ("disc", "frame", GOLD, [200, 150, 20, 255]),
             79: ("star", "frame", GOLD, WHITE), 80: ("cross", "none", [170, 180, 200, 255], WHITE)}
    if i in fixed:
        return fixed[i]
    # Kinds 20-31: figures of their own in neutral colours.
    shapes = ["cross", "diamond", "ring", "square", "star", "disc", "cross"]
    return (shapes[i % len(shapes)], "frame" if i % 2 else "dot", [120 + (i * 37) % 120, 110 + (i * 53) % 130, 140, 255], WHITE)


def editor_look(i):
    if i < 18 or 21 <= i <= 26:
        return ("disc", "frame" if 6 <= i < 12 else "none", COLOURS[i % 6 + 1], WHITE)
    if i == 20:
        return ("square", "none", DARK, WHITE)
    return ("cross", "dot", [200, 200, 90 + i * 4, 255], DARK)


objects = []


def texture(name, shape, mark, colour, mark_colour, background=BACKGROUND, size=32):
    image = name + " Image"
    objects.append({"class": "Texture2D", "name": image,
                    "fields": {"m_Name": image, "m_Width": size, "m_Height": size, "m_CompleteImageSize": size * size * 4,
                               "m_TextureFormat": 4, "m_ImageCount": 1, "m_TextureDimension": 2,
                               "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
                               "image data": {"$generate": "shape", "size": size, "shape": shape, "colour": colour,
                                              "background": background, "mark": mark, "markColour": mark_colour}}})
    objects.append({"class": "Material", "name": name + " Material",
                    "fields": {"m_Name": name + " Material", "m_Shader": "Resources/quarn_builtin_extra:@Unlit/Texture",
                               "m_CustomRenderQueue": -1,
                               "m_SavedProperties": {"m_TexEnvs": [{"first": {"name": "_MainTex"},
                                                                    "second": {"m_Texture": "@" + image, "m_Scale": {"x": 1, "y": 1},
                                                                               "m_Offset": {"x": 0, "y": 0}}}],
                                                     "m_Floats": [], "m_Colors": []}}})
    return "@" + name + " Material"


def mesh(name, w, h):
    objects.append({"class": "Mesh", "name": name,
                    "fields": {"$generate": "mesh", "name": name, "shape": "plane", "size": [w, h], "cells": [1, 1],
                               "colour": [255, 255, 255, 255]}})
    return "@" + name


def quad_object(name, mesh_ref, material, father=None, local=None, rotation=None):
    fields = {"m_GameObject": "@" + name}
    if father:
        fields["m_Father"] = father
    if local:
        fields["m_LocalPosition"] = {"x": local[0], "y": local[1], "z": local[2]}
    if rotation:
        fields["m_LocalRotation"] = {"x": rotation[0], "y": rotation[1], "z": rotation[2], "w": rotation[3]}
    objects.append({"class": "GameObject", "name": name,
                    "fields": {"m_Component": [{"first": 4, "second": "@" + name + "/Transform"},
                                               {"first": 33, "second": "@" + name + "/MeshFilter"},
                                               {"first": 23, "second": "@" + name + "/MeshRenderer"}],
                               "m_Name": name, "m_IsActive": True}})
    objects.append({"class": "Transform", "name": name + "/Transform", "fields": fields})
    objects.append({"class": "MeshFilter", "name": name + "/MeshFilter", "fields": {"m_GameObject": "@" + name, "m_Mesh": mesh_ref}})
    objects.append({"class": "MeshRenderer", "name": name + "/MeshRenderer",
                    "fields": {"m_GameObject": "@" + name, "m_Enabled": True, "m_Materials": [material]}})


def holder_object(name, child=None):
    transform = {"m_GameObject": "@" + name}
    if child:
        transform["m_Children"] = [child + "/Transform"]
    objects.append({"class": "GameObject", "name": name,
                    "fields": {"m_Component": [{"first": 4, "second": "@" + name + "/Transform"}], "m_Name": name, "m_IsActive": True}})
    objects.append({"class": "Transform", "name": name + "/Transform", "fields": transform})


piece_mesh = mesh("Piece Quad", PIECE, PIECE)
tile_mesh = mesh("Tile Quad", CELL_W, CELL_H)
corner_mesh = mesh("Frame Corner", STRIP, STRIP)
upright_mesh = mesh("Frame Upright", STRIP, CELL_H)
level_mesh = mesh("Frame Level", CELL_W, STRIP)
marker_mesh = mesh("Marker Quad", PIECE * 0.3, PIECE * 0.3)

# Looks that are placed with rotation Euler(90, 0, 0) face away from the camera: their quad is a
# child turned half round about the look's local z.
FACING_AWAY = {54, 55, 56, 80}
# Looks with a look animation: area bombs (kind 3, entries 19-24) and colour-cycling pieces
# (kind 9, entries 31-36).
ANIMATED_LOOKS = set(range(19, 25)) | set(range(31, 37))
HALF_TURN_Z = [0, 0, 1, 0]

piece_refs = []
for i in range(95):
    shape, mark, colour, mark_colour = piece_look(i)
    material = texture("Look %d" % i, shape, mark, colour, mark_colour)
    name = "Piece Look %d" % i
    if i in FACING_AWAY:
        # Overlays cover the cell; link and exit markers are small, at the cell's bottom edge.
        holder_object(name, "@" + name + " Quad")
        small = i != 80
        quad_object(name + " Quad", marker_mesh if small else piece_mesh, material, father="@" + name + "/Transform",
                    local=(0, 0, CELL_H * 0.42) if small else None, rotation=HALF_TURN_Z)
    else:
        quad_object(name, piece_mesh, material)
    if i in ANIMATED_LOOKS:
        # The area bombs' and colour-cycling pieces' look animation: the board stills a bomb's
        # under an overlay, and copies of a cycling piece switch theirs off.
        objects[-4]["fields"]["m_Component"].append({"first": 114, "second": "@" + name + "/Animation"})
        objects.append({"class": "MonoBehaviour", "name": name + "/Animation", "script": "MeshAnimation",
                        "fields": {"m_GameObject": "@" + name, "m_Enabled": True}})
    piece_refs.append("board.assets:@" + name)

editor_refs = []
for i in range(35):
    shape, mark, colour, mark_colour = editor_look(i)
    material = texture("Editor Look %d" % i, shape, mark, colour, mark_colour)
    quad_object("Editor Look %d" % i, piece_mesh, material)
    editor_refs.append("board.assets:@Editor Look %d" % i)

# Frame tiles: strips along the side of the neighbour's cell that meets the board (local x is
# world -x and local z world -y under the tiles' rotation).
frame_material = texture("Frame", "square", "none", FRAME, FRAME, background=FRAME, size=8)
half_w, half_h = CELL_W / 2, CELL_H / 2
FRAME_STRIPS = {0: (corner_mesh, half_w, half_h), 1: (corner_mesh, -half_w, half_h), 2: (corner_mesh, half_w, -half_h),
                3: (corner_mesh, -half_w, -half_h), 4: (upright_mesh, half_w, 0), 5: (upright_mesh, half_w, 0),
                10: (upright_mesh, -half_w, 0), 11: (upright_mesh, -half_w, 0), 6: (level_mesh, 0, half_h),
                7: (level_mesh, 0, half_h), 8: (level_mesh, 0, -half_h), 9: (level_mesh, 0, -half_h)}
blocked_material = texture("Blocked Tile", "square", "none", DARK, DARK, background=DARK, size=8)
highlight_material = texture("Highlight Tile", "square", "frame", [60, 80, 140, 255], GOLD)
gap_material = texture("Gap Tile", "square", "frame", DARK, [50, 60, 90, 255], background=DARK)
frame_refs = []
for i in range(24):
    name = "Frame Tile %d" % i
    if i in FRAME_STRIPS:
        m, x, z = FRAME_STRIPS[i]
        holder_object(name, "@" + name + " Strip")
        quad_object(name + " Strip", m, frame_material, father="@" + name + "/Transform", local=(x, 0, z))
    elif i == 22:
        quad_object(name, tile_mesh, highlight_material)
    elif i == 23:
        quad_object(name, tile_mesh, gap_material)
    else:
        quad_object(name, tile_mesh, blocked_material)
    frame_refs.append("board.assets:@" + name)

background_material = texture("Background Tile", "square", "frame", BACKGROUND, [40, 60, 110, 255])
background_refs = []
for i in range(22):
    quad_object("Background Tile %d" % i, tile_mesh, background_material)
    background_refs.append("board.assets:@Background Tile %d" % i)

# Halos behind copies (by colour index, entry 6 for the colourless specials), and the
# materials of the hint markers, the selection look and the tutorial's focus copy: additive,
# so a copy brightens the piece under it by its pulse colour.
def additive(name, shape, mark, colour, mark_colour, tint):
    image = name + " Image"
    objects.append({"class": "Texture2D", "name": image,
                    "fields": {"m_Name": image, "m_Width": 32, "m_Height": 32, "m_CompleteImageSize": 4096,
                               "m_TextureFormat": 4, "m_ImageCount": 1, "m_TextureDimension": 2,
                               "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
                               "image data": {"$generate": "shape", "size": 32, "shape": shape, "colour": colour,
                                              "background": [0, 0, 0, 0], "mark": mark, "markColour": mark_colour}}})
    objects.append({"class": "Material", "name": name,
                    "fields": {"m_Name": name, "m_Shader": "Resources/quarn_builtin_extra:@Particles/Additive",
                               "m_CustomRenderQueue": -1,
                               "m_SavedProperties": {"m_TexEnvs": [{"first": {"name": "_MainTex"},
                                                                    "second": {"m_Texture": "@" + image, "m_Scale": {"x": 1, "y": 1},
                                                                               "m_Offset": {"x": 0, "y": 0}}}],
                                                     "m_Floats": [], "m_Colors": [{"first": {"name": "_TintColor"}, "second": tint}]}}})
    return "@" + name


halo_mesh = mesh("Halo Quad", PIECE * 5, PIECE * 5)
halo_refs = []
for i in range(7):
    colour = COLOURS[i + 1] if i < 6 else WHITE
    material = additive("Halo %d Material" % i, "disc", "none", [c // 2 for c in colour[:3]] + [255], WHITE,
                        {"r": 0.5, "g": 0.5, "b": 0.5, "a": 0.5})
    quad_object("Halo %d" % i, halo_mesh, material)
    halo_refs.append("board.assets:@Halo %d" % i)
additive("Hint Material", "ring", "none", [200, 200, 200, 255], WHITE, {"r": 0, "g": 0, "b": 0, "a": 0})
additive("Selection Material", "ring", "frame", [255, 255, 255, 255], [255, 255, 160, 255], {"r": 0.5, "g": 0.5, "b": 0.5, "a": 0.5})
additive("Copy Material", "disc", "none", [120, 120, 120, 255], WHITE, {"r": 0.5, "g": 0.5, "b": 0.5, "a": 0.5})

# Rockets of the line specials: a small flat dart that flies (FlyingEffect, on the eased path so
# that the board's kept coordinate follows the wobble) and wobbles (BounceTween); the board
# removes it when it lands.
rocket_material = texture("Rocket", "diamond", "dot", [255, 240, 200, 255], [255, 120, 40, 255])
rocket_mesh = mesh("Rocket Quad", PIECE * 0.5, PIECE * 0.8)
for name in ("Rocket", "Cross Rocket"):
    holder_object(name, "@" + name + " Dart")
    objects[-2]["fields"]["m_Component"] += [{"first": 114, "second": "@" + name + "/Flight"}, {"first": 114, "second": "@" + name + "/Bounce"}]
    objects.append({"class": "MonoBehaviour", "name": name + "/Flight", "script": "FlyingEffect",
                    "fields": {"m_GameObject": "@" + name, "m_Enabled": True, "easedPath": True}})
    objects.append({"class": "MonoBehaviour", "name": name + "/Bounce", "script": "BounceTween",
                    "fields": {"m_GameObject": "@" + name, "m_Enabled": True, "frequency": {"x": 30, "y": 30, "z": 0}}})
    quad_object(name + " Dart", rocket_mesh, rocket_material, father="@" + name + "/Transform", rotation=[-0.7071068, 0, 0, 0.7071068])

# The piece and cell holder: an empty object with the piece's motion.
objects.append({"class": "GameObject", "name": "Holder",
                "fields": {"m_Component": [{"first": 4, "second": "@Holder/Transform"}, {"first": 114, "second": "@Holder/Motion"}],
                           "m_Name": "Holder", "m_IsActive": True}})
objects.append({"class": "Transform", "name": "Holder/Transform", "fields": {"m_GameObject": "@Holder"}})
objects.append({"class": "MonoBehaviour", "name": "Holder/Motion", "script": "PieceMotion",
                "fields": {"m_GameObject": "@Holder", "m_Enabled": True}})

with open(os.path.join(ROOT, "Data", "Bundle", "board.assets.json"), "w") as f:
    f.write('{\n  "objects": [\n')
    f.write(",\n".join("    " + json.dumps(o) for o in objects))
    f.write("\n  ]\n}\n")

# The test bundle's Board scene: the camera, the board's root and the board with its looks; a
# fixture on the board starts the named level.
scene = [
    {"class": "GameObject", "name": "Main Camera",
     "fields": {"m_Component": [{"first": 4, "second": "@Main Camera/Transform"}, {"first": 20, "second": "@Main Camera/Camera"}],
                "m_Name": "Main Camera", "m_Tag": 5, "m_IsActive": True}},
    {"class": "Transform", "name": "Main Camera/Transform", "fields": {"m_GameObject": "@Main Camera", "m_LocalPosition": {"x": 0, "y": 0, "z": -10}}},
    {"class": "Camera", "name": "Main Camera/Camera",
     "fields": {"m_GameObject": "@Main Camera", "m_Enabled": True, "m_ClearFlags": 2,
                "m_BackGroundColor": {"r": 0.08, "g": 0.1, "b": 0.2, "a": 1},
                "orthographic": True, "orthographic size": 0.9, "near clip plane": 0.3, "far clip plane": 100, "m_Depth": -1}},
    {"class": "GameObject", "name": "Board Root",
     "fields": {"m_Component": [{"first": 4, "second": "@Board Root/Transform"}], "m_Name": "Board Root", "m_IsActive": True}},
    {"class": "Transform", "name": "Board Root/Transform", "fields": {"m_GameObject": "@Board Root"}},
    {"class": "GameObject", "name": "Layout Reference",
     "fields": {"m_Component": [{"first": 4, "second": "@Layout Reference/Transform"}], "m_Name": "Layout Reference", "m_IsActive": True}},
    {"class": "Transform", "name": "Layout Reference/Transform", "fields": {"m_GameObject": "@Layout Reference"}},
    {"class": "GameObject", "name": "Board",
     "fields": {"m_Component": [{"first": 4, "second": "@Board/Transform"}, {"first": 114, "second": "@Board/Match3"},
                                {"first": 114, "second": "@Board/PlaySession"}, {"first": 114, "second": "@Board/Starter"}],
                "m_Name": "Board", "m_IsActive": True}},
    {"class": "Transform", "name": "Board/Transform", "fields": {"m_GameObject": "@Board"}},
    {"class": "MonoBehaviour", "name": "Board/Match3", "script": "Match3",
     "fields": {"m_GameObject": "@Board", "m_Enabled": True, "boardRoot": "@Board Root/Transform",
                "layoutReference": "@Layout Reference/Transform", "playSession": "@Board/PlaySession",
                "holderPrefab": "board.assets:@Holder", "piecePrefabs": piece_refs, "editorPrefabs": editor_refs,
                "frameTilePrefabs": frame_refs, "backgroundTilePrefabs": background_refs, "haloPrefabs": halo_refs,
                "hintMaterial": "board.assets:@Hint Material", "selectionMaterial": "board.assets:@Selection Material",
                "copyMaterial": "board.assets:@Copy Material", "rocketPrefab": "board.assets:@Rocket",
                "crossRocketPrefab": "board.assets:@Cross Rocket", "swipeTrail": "@Swipe Trail/Trail",
                "rowBoosterAnimation": "@Row Booster Animation/Animation", "columnBoosterAnimation": "@Column Booster Animation/Animation",
                "dropBoosterAnimation": "@Drop Booster Animation/Animation", "pieceBoosterAnimation": "@Piece Booster Animation/Animation",
                "columnBoosterEffect": "@Column Booster Effect/Effect", "rowBoosterEffect": "@Row Booster Effect/Effect",
                "colourCastEffects": ["@Colour Cast %d" % i for i in range(6)], "centreEffect": "@Centre Effect"}},
    {"class": "MonoBehaviour", "name": "Board/PlaySession", "script": "PlaySession",
     "fields": {"m_GameObject": "@Board", "m_Enabled": True, "board": "@Board/Match3"}},
    {"class": "MonoBehaviour", "name": "Board/Starter", "script": "QuarnTests.Board.LevelStarter",
     "fields": {"m_GameObject": "@Board", "m_Enabled": True, "board": "@Board/Match3", "level": "plain6"}},
]


def scene_object(name, script=None, component=None):
    comps = [{"first": 4, "second": "@" + name + "/Transform"}]
    if script:
        comps.append({"first": 114, "second": "@" + name + "/" + component})
    scene.append({"class": "GameObject", "name": name, "fields": {"m_Component": comps, "m_Name": name, "m_IsActive": True}})
    scene.append({"class": "Transform", "name": name + "/Transform", "fields": {"m_GameObject": "@" + name}})
    if script:
        scene.append({"class": "MonoBehaviour", "name": name + "/" + component, "script": script,
                      "fields": {"m_GameObject": "@" + name, "m_Enabled": True}})


# The thirteen effect objects at the board's centre and the finger trail the line boosters show.
for name in ("Row Booster Animation", "Column Booster Animation", "Drop Booster Animation", "Piece Booster Animation"):
    scene_object(name, "MeshAnimation", "Animation")
for name in ("Column Booster Effect", "Row Booster Effect"):
    scene_object(name, "BoosterEffect", "Effect")
def packed_colour(rgba):
    return rgba[0] | rgba[1] << 8 | rgba[2] << 16 | rgba[3] << 24


# The colour bomb's casts: a burst of sparks in the cast's colour, started by the board after the
# cast's delay (BoosterEffect.StartEffect by name).
for i in range(6):
    name = "Colour Cast %d" % i
    scene_object(name, "BoosterEffect", "Effect")
    scene[-3]["fields"]["m_Component"] += [{"first": 198, "second": "@" + name + "/ParticleSystem"},
                                           {"first": 199, "second": "@" + name + "/ParticleSystemRenderer"}]
    colour = packed_colour(COLOURS[i + 1])
    scene.append({"class": "ParticleSystem", "name": name + "/ParticleSystem",
                  "fields": {"m_GameObject": "@" + name, "randomSeed": 21 + i, "lengthInSec": 1, "looping": False, "playOnAwake": False,
                             "InitialModule": {"startLifetime": {"scalar": 0.8, "minMaxState": 0}, "startSpeed": {"scalar": 0.9, "minMaxState": 0},
                                               "startSize": {"scalar": 0.06, "minMaxState": 0},
                                               "startColor": {"minMaxState": 0, "maxGradient": {"key0": {"rgba": colour}, "key1": {"rgba": colour},
                                                                                                 "ctime0": 0, "ctime1": 65535, "atime0": 0, "atime1": 65535,
                                                                                                 "m_NumColorKeys": 2, "m_NumAlphaKeys": 2}}},
                             "ShapeModule": {"type": 0, "radius": 0.05},
                             "EmissionModule": {"rate": {"scalar": 0, "minMaxState": 0}, "m_BurstCount": 1, "cnt0": 40, "time0": 0}}})
    scene.append({"class": "ParticleSystemRenderer", "name": name + "/ParticleSystemRenderer",
                  "fields": {"m_GameObject": "@" + name, "m_Enabled": True, "m_Materials": ["sharedassets0.assets:@ParticleAdditive"]}})
scene_object("Centre Effect")
scene_object("Swipe Trail", "SwipeTrail", "Trail")

with open(os.path.join(ROOT, "Data", "TestBundle", "Scenes", "Board.json"), "w") as f:
    f.write('{\n  "objects": [\n')
    f.write(",\n".join("    " + json.dumps(o) for o in scene))
    f.write("\n  ]\n}\n")
