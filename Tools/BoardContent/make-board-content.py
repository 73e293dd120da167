#!/usr/bin/env python3
"""Writes the board's content descriptions: Data/Bundle/board.assets.json (the looks of pieces,
cells, frame and background tiles, the editor's looks, the piece holder, rockets and the
board's effect prefabs), the board part of the test bundle's Board scene
(Data/TestBundle/Scenes/Board.json), and in both that scene and the game scene
(Data/Bundle/Scenes/Game.json) the board's looks and effect prefabs and the row and column
highlight. Run it again after changing the tables below, then Tools/SceneContent/make-editor-scene.py
(the editor's scene is the game scene's copy); the bundle builder makes the images when the
bundle is built.

Every flat look is a quad in the x-z plane sized for a 68 x 74 pixel cell on a 640 x 1136
screen, cut from one atlas ("Board Looks"): the atlas generator draws each look's figure (the
"shape" generator's) at the place packed here, and the look's plane mesh spans that place of
the texture, so every look draws with one material. The hint, selection and copy materials
draw the same atlas additively, so a copy of a look glows in the look's own image.

    python3 Tools/BoardContent/make-board-content.py

With --check it writes nothing and fails, naming them, when the checked-in files differ from what
it writes.
"""
import json
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")

CHECK = "--check" in sys.argv[1:]
STALE = []


def emit(path, text):
    """Writes a generated file, or with --check notes it when its checked-in text differs."""
    if CHECK:
        try:
            with open(path) as f:
                current = f.read()
        except OSError:
            current = None
        if current != text:
            STALE.append(os.path.relpath(path, ROOT))
        return
    with open(path, "w") as f:
        f.write(text)


# One cell at 640x1136: 68 x 74 pixels of 1.8 / 1136 world units.
PIXEL = 1.8 / 1136
CELL_W, CELL_H = 68 * PIXEL, 74 * PIXEL
PIECE = 62 * PIXEL
STRIP = 8 * PIXEL

COLOURS = {0: [150, 150, 150, 255], 1: [220, 50, 50, 255], 2: [240, 140, 30, 255], 3: [240, 220, 50, 255],
           4: [60, 190, 70, 255], 5: [50, 120, 230, 255], 6: [170, 80, 210, 255]}
BACKGROUND = [30, 45, 85, 255]
# The ground of a look in the atlas: the background's colour, drawn opaque by the looks'
# material, but clear to the additive copies, which glow only where the look's figure is.
LOOK_GROUND = BACKGROUND[:3] + [0]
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
             52: ("square", "frame", [70, 95, 150, 255], FRAME),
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


# The art sources (Data/Art, see Tools/ArtContent/make-art.py) of the coloured pieces: per block
# of six colours (index = base + colour), the special drawn over the colour's own figure.
ART_COLOURS = ["red", "orange", "yellow", "green", "blue", "purple"]
ART_BLOCKS = ["", "-rows", "-columns", "-bomb", "-colourbomb", "-cycling", "-goal", ""]


def piece_art(i):
    """The art source of piecePrefabs entry i, or None for a look drawn as a flat figure."""
    if i in (0, 57):
        return "Pieces/grey.svg"
    if 1 <= i <= 48:
        return "Pieces/%s%s.svg" % (ART_COLOURS[(i - 1) % 6], ART_BLOCKS[(i - 1) // 6])
    if i == 49:
        return "Blockers/crate.svg"
    if 59 <= i <= 64:
        return "Pieces/%s-rowcharge.svg" % ART_COLOURS[i - 59]
    if 65 <= i <= 70:
        return "Pieces/%s-columncharge.svg" % ART_COLOURS[i - 65]
    # The fixed pieces and blockers by their look: broken crate (kind 12), rock (20), timer bombs
    # (22, by colour), charge (25), swap (27), shield (28), spark (29), stone (24), block (31).
    fixed = {50: "crate-broken", 81: "rock", 83: "timer-red", 88: "timer-gold", 89: "timer-blue", 85: "charge", 87: "swap",
             90: "shield", 92: "spark", 91: "stone", 93: "block"}
    if i in fixed:
        return "Blockers/%s.svg" % fixed[i]
    return None


def editor_look(i):
    if i < 18 or 21 <= i <= 26:
        return ("disc", "frame" if 6 <= i < 12 else "none", COLOURS[i % 6 + 1], WHITE)
    if i == 20:
        return ("square", "none", DARK, WHITE)
    return ("cross", "dot", [200, 200, 90 + i * 4, 255], DARK)


objects = []


# The looks' atlas: images packed in rows from the top-left, one pixel apart; the texture's
# height is the next power of two the rows need.
ATLAS_WIDTH = 1024
atlas_images = []
atlas_places = {}
pen = {"x": 1, "y": 1, "row": 0}
looks_meshes = {}


def atlas_image(shape, mark, colour, mark_colour, background, w, h, art=None):
    """The atlas place (x, y, w, h) of a figure or art source; equal ones share one place."""
    key = json.dumps([art, background, w, h] if art else [shape, mark, colour, mark_colour, background, w, h])
    if key in atlas_places:
        return atlas_places[key]
    if pen["x"] + w + 1 > ATLAS_WIDTH:
        pen["x"] = 1
        pen["y"] += pen["row"] + 1
        pen["row"] = 0
    place = (pen["x"], pen["y"], w, h)
    pen["x"] += w + 1
    pen["row"] = max(pen["row"], h)
    image = {"name": "look %d" % len(atlas_images), "x": place[0], "y": place[1], "width": w, "height": h}
    if art:
        image.update({"svg": art, "background": background})
    else:
        image.update({"shape": shape, "colour": colour, "background": background, "mark": mark, "markColour": mark_colour})
    atlas_images.append(image)
    atlas_places[key] = place
    return place


def atlas_height():
    h = 1
    while h < pen["y"] + pen["row"] + 1:
        h *= 2
    return h


def look(shape, mark, colour, mark_colour, w_px, h_px, background=LOOK_GROUND, world=None, art=None):
    """A plane mesh showing the figure (or the art source) from the atlas; `world` overrides its
    world size."""
    place = atlas_image(shape, mark, colour, mark_colour, background, w_px, h_px, art)
    w, h = world if world else (w_px * PIXEL, h_px * PIXEL)
    key = (place, round(w, 9), round(h, 9))
    if key not in looks_meshes:
        name = "Look Quad %d" % len(looks_meshes)
        looks_meshes[key] = name
        x, y, pw, ph = place
        # The board's look rotation shows a look's plane with its texture turned by half a
        # turn: an art source's place is mapped onto the plane turned the other way, so that
        # a heart stands on its point as drawn.
        objects.append({"class": "Mesh", "name": name,
                        "fields": {"$generate": "mesh", "name": name, "shape": "plane", "size": [w, h], "cells": [1, 1],
                                   "colour": [255, 255, 255, 255], "uv": [(x + 0.5) / ATLAS_WIDTH, None, (x + pw - 0.5) / ATLAS_WIDTH, None],
                                   "$place": [y, ph, bool(art)]}})
    return "@" + looks_meshes[key]


def finish_atlas():
    """Gives the looks' meshes their v coordinates and writes the atlas and its material."""
    H = atlas_height()
    for o in objects:
        place = o["fields"].pop("$place", None) if o["class"] == "Mesh" else None
        if place:
            y, ph, turned = place
            uv = o["fields"]["uv"]
            uv[1] = 1.0 - (y + ph - 0.5) / H
            uv[3] = 1.0 - (y + 0.5) / H
            if turned:
                uv[0], uv[1], uv[2], uv[3] = uv[2], uv[3], uv[0], uv[1]
    params = {"width": ATLAS_WIDTH, "height": H, "padding": 1, "images": atlas_images}
    objects.append({"class": "Texture2D", "name": "Board Looks",
                    "fields": {"m_Name": "Board Looks", "m_IsReadable": False, "m_Width": ATLAS_WIDTH, "m_Height": H, "m_CompleteImageSize": ATLAS_WIDTH * H * 4,
                               "m_TextureFormat": 4, "m_ImageCount": 1, "m_TextureDimension": 2,
                               "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
                               "image data": dict({"$generate": "atlasImage"}, **params)}})
    objects.append({"class": "TextAsset", "name": "board_looks",
                    "fields": {"m_Name": "board_looks", "m_Script": dict({"$generate": "atlasDescription"}, **params)}})


def looks_material(name, shader, tint=None):
    colours = [{"first": {"name": "_TintColor"}, "second": tint}] if tint else []
    objects.append({"class": "Material", "name": name,
                    "fields": {"m_Name": name, "m_Shader": "Resources/quarn_builtin_extra:@" + shader, "m_CustomRenderQueue": -1,
                               "m_SavedProperties": {"m_TexEnvs": [{"first": {"name": "_MainTex"},
                                                                    "second": {"m_Texture": "@Board Looks", "m_Scale": {"x": 1, "y": 1},
                                                                               "m_Offset": {"x": 0, "y": 0}}}],
                                                     "m_Floats": [], "m_Colors": colours}}})
    return "@" + name


def texture(name, shape, mark, colour, mark_colour, background=BACKGROUND, size=32):
    """A look with a texture and material of its own (the additive glows)."""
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


def quad_object(name, mesh_ref, material, father=None, local=None, rotation=None, scale=None):
    fields = {"m_GameObject": "@" + name}
    if scale:
        fields["m_LocalScale"] = {"x": scale, "y": scale, "z": scale}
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


LOOKS = looks_material("Board Looks Material", "Unlit/Texture")
PIECE_PX, CELL_W_PX, CELL_H_PX, STRIP_PX, MARKER_PX = 62, 68, 74, 8, 19

# The look of an empty position (kind 17) draws nothing: the cell shows through, and so does a
# cleared piece's look while it shrinks away where its piece stood.
EMPTY_LOOK = 51
# Looks that are placed with rotation Euler(90, 0, 0) face away from the camera: their quad is a
# child turned half round about the look's local z.
FACING_AWAY = {54, 55, 56, 80}
# Looks with a look animation: area bombs (kind 3, entries 19-24) and colour-cycling pieces
# (kind 9, entries 31-36).
ANIMATED_LOOKS = set(range(19, 25)) | set(range(31, 37))
# Looks of the specials a move makes (line clearers, area bombs, colour bombs: kinds 1, 2, 3 and
# 7), which pop in when they appear; the pop renderer stays off until the board starts it.
POPPING_LOOKS = set(range(7, 31))
# Goal pieces (kind 11, entries 37-42) fly from their exit to the goal counter.
FLYING_LOOKS = set(range(37, 43))
# Caged pieces (kind 13, entries 43-48): the piece's own disc under a glassy cage (the look's
# child, drawn blended in front of it) that pops out when the piece is released.
CAGED_LOOKS = set(range(43, 49))
HALF_TURN_Z = [0, 0, 1, 0]
CAGES = looks_material("Board Cages Material", "Particles/Alpha Blended", {"r": 0.5, "g": 0.5, "b": 0.5, "a": 0.5})
cage_mesh = look("square", "frame", [190, 200, 225, 110], [235, 240, 250, 255], PIECE_PX, PIECE_PX, background=[0, 0, 0, 0])
# The overlay's figure, half see-through.
OVERLAY_COLOUR = [170, 180, 200, 150]


def add_script(owner, name, script, fields, enabled=True):
    """A script component on the game object described last-but-n as `owner` (its object)."""
    owner["fields"]["m_Component"].append({"first": 114, "second": "@" + name})
    f = {"m_GameObject": "@" + owner["name"], "m_Enabled": enabled}
    f.update(fields)
    objects.append({"class": "MonoBehaviour", "name": name, "script": script, "fields": f})


def game_object(name):
    return next(o for o in objects if o["class"] == "GameObject" and o["name"] == name)


# The figures' atlas that the looks' animations draw their parts from: the play scene carries it
# (its "Figures" object under the "Atlas" tag), which an animation naming this prefab takes by
# its name; a scene without it gets one copy of the prefab. (An animation naming no atlas took
# the first tagged one it found, and said so in the log each time a look was made.)
objects.append({"class": "GameObject", "name": "Figures",
                "fields": {"m_Component": [{"first": 4, "second": "@Figures/Transform"}, {"first": 114, "second": "@Figures/Atlas"}],
                           "m_Name": "Figures", "m_IsActive": True, "m_Tag": 20000}})
objects.append({"class": "Transform", "name": "Figures/Transform", "fields": {"m_GameObject": "@Figures"}})
objects.append({"class": "MonoBehaviour", "name": "Figures/Atlas", "script": "PackedImage",
                "fields": {"m_GameObject": "@Figures", "m_Enabled": True, "material": "resources.assets:@Figures Material",
                           "descriptionSource": "resources.assets:@figures"}})

piece_refs = []
for i in range(95):
    shape, mark, colour, mark_colour = piece_look(i)
    name = "Piece Look %d" % i
    if i == EMPTY_LOOK:
        holder_object(name)
    elif i in FACING_AWAY:
        # Overlays cover the cell; link and exit markers are small, at the cell's bottom edge.
        # An overlay is drawn blended, as the cages are, so that the piece it holds shows
        # through it: a player must see what an overlay holds to plan the match that frees it.
        holder_object(name, "@" + name + " Quad")
        small = i != 80
        size = MARKER_PX if small else PIECE_PX
        if small:
            mesh_ref, material = look(shape, mark, colour, mark_colour, size, size), LOOKS
        else:
            mesh_ref, material = look(shape, mark, OVERLAY_COLOUR, mark_colour, size, size, background=[0, 0, 0, 0]), CAGES
        quad_object(name + " Quad", mesh_ref, material, father="@" + name + "/Transform",
                    local=(0, 0, CELL_H * 0.42) if small else None, rotation=HALF_TURN_Z)
        if not small:
            # The overlay shakes and leaves with the release effect when it breaks, and shakes
            # briefly when a covering piece would cover it again. The board shows an overlay a
            # covering piece adds by its pop, after the covering's delay.
            quad = game_object(name + " Quad")
            add_script(quad, name + " Quad/Shake", "LocalPositionTween", {}, enabled=False)
            add_script(quad, name + " Quad/Pop", "PopRenderer", {}, enabled=False)
    elif i in CAGED_LOOKS:
        quad_object(name, look("disc", "none", colour, mark_colour, PIECE_PX, PIECE_PX, art=piece_art(i)), LOOKS)
        objects[-3]["fields"]["m_Children"] = ["@" + name + " Cage/Transform"]
        quad_object(name + " Cage", cage_mesh, CAGES, father="@" + name + "/Transform", local=(0, 0.01, 0))
        add_script(game_object(name + " Cage"), name + " Cage/Pop", "PopObject", {}, enabled=False)
    else:
        quad_object(name, look(shape, mark, colour, mark_colour, PIECE_PX, PIECE_PX, art=piece_art(i)), LOOKS)
    if i in ANIMATED_LOOKS:
        # The area bombs' and colour-cycling pieces' look animation: the board stills a bomb's
        # under an overlay, and copies of a cycling piece switch theirs off.
        # Its clip: a bomb's fuse spark, a cycling piece's two circling sparks (both looping,
        # drawn from the figures' atlas that the scene carries under the "Atlas" tag).
        clip = "bombSpark" if i < 31 else "cycleSpark"
        add_script(game_object(name), name + "/Animation", "MeshAnimation",
                   {"clipAsset": "resources.assets:@" + clip, "partPrefab": "hud.assets:@Figure Part", "atlasPrefab": "@Figures", "loop": True})
    if i in POPPING_LOOKS:
        add_script(game_object(name), name + "/Pop", "PopRenderer", {}, enabled=False)
    if i in FLYING_LOOKS:
        add_script(game_object(name), name + "/Flight", "FlyingEffect", {"duration": 0.3}, enabled=False)
    piece_refs.append("board.assets:@" + name)

editor_refs = []
for i in range(35):
    shape, mark, colour, mark_colour = editor_look(i)
    quad_object("Editor Look %d" % i, look(shape, mark, colour, mark_colour, PIECE_PX, PIECE_PX), LOOKS)
    editor_refs.append("board.assets:@Editor Look %d" % i)

# Frame tiles: strips along the side of the neighbour's cell that meets the board, wholly inside
# that neighbour (from the board's cells out to a strip's width beyond them), so that no strip
# covers a cell's own ground or piece (local x is world -x and local z world -y under the tiles'
# rotation); the strips are one solid image.
corner_mesh = look("square", "none", FRAME, FRAME, STRIP_PX, STRIP_PX, background=FRAME, world=(STRIP, STRIP))
upright_mesh = look("square", "none", FRAME, FRAME, STRIP_PX, STRIP_PX, background=FRAME, world=(STRIP, CELL_H))
level_mesh = look("square", "none", FRAME, FRAME, STRIP_PX, STRIP_PX, background=FRAME, world=(CELL_W, STRIP))
half_w, half_h = CELL_W / 2 - STRIP / 2, CELL_H / 2 - STRIP / 2
FRAME_STRIPS = {0: (corner_mesh, half_w, half_h), 1: (corner_mesh, -half_w, half_h), 2: (corner_mesh, half_w, -half_h),
                3: (corner_mesh, -half_w, -half_h), 4: (upright_mesh, half_w, 0), 5: (upright_mesh, half_w, 0),
                10: (upright_mesh, -half_w, 0), 11: (upright_mesh, -half_w, 0), 6: (level_mesh, 0, half_h),
                7: (level_mesh, 0, half_h), 8: (level_mesh, 0, -half_h), 9: (level_mesh, 0, -half_h)}
blocked_mesh = look("square", "none", DARK, DARK, STRIP_PX, STRIP_PX, background=DARK, world=(CELL_W, CELL_H))
highlight_mesh = look("square", "frame", [60, 80, 140, 255], GOLD, CELL_W_PX, CELL_H_PX)
gap_mesh = look("square", "frame", DARK, [50, 60, 90, 255], CELL_W_PX, CELL_H_PX, background=DARK)
# The tiles stand 0.14 behind the pieces' plane, the board's mask 0.07 and the raised looks 0.08
# in front of it: the strips above the board and beside it come to 0.085 in front of the pieces,
# in front of the mask and behind the HUD (0.1). A piece entering from the row above then shows
# from the board's top edge, not over the frame, and a piece drawn wider than its cell (the
# looks are sized for a screen 1136 pixels high, the cells in the interface's pixels) does not
# cover the side strips. The strips below the board stay behind the pieces, under the exit
# markers that hang over the board's bottom edge.
STRIP_LIFT = 0.225
LIFTED_STRIPS = {0, 1, 4, 5, 6, 7, 10, 11}
frame_refs = []
for i in range(24):
    name = "Frame Tile %d" % i
    if i in FRAME_STRIPS:
        m, x, z = FRAME_STRIPS[i]
        holder_object(name, "@" + name + " Strip")
        # Local y is world -z.
        lift = STRIP_LIFT if i in LIFTED_STRIPS else 0
        quad_object(name + " Strip", m, LOOKS, father="@" + name + "/Transform", local=(x, lift, z))
    elif i == 22:
        quad_object(name, highlight_mesh, LOOKS)
    elif i == 23:
        quad_object(name, gap_mesh, LOOKS)
    else:
        quad_object(name, blocked_mesh, LOOKS)
    frame_refs.append("board.assets:@" + name)

background_mesh = look("square", "frame", BACKGROUND, [40, 60, 110, 255], CELL_W_PX, CELL_H_PX, art="Cells/ground.svg")
background_refs = []
for i in range(22):
    quad_object("Background Tile %d" % i, background_mesh, LOOKS)
    background_refs.append("board.assets:@Background Tile %d" % i)


# Halos behind copies (by colour index, entry 6 for the colourless specials): additive glows
# with images of their own.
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
# The hint markers, the selection look and the tutorial's focus copy are copies of a look drawn
# additively over it: each brightens the piece under it in its own image by its pulse colour.
looks_material("Hint Material", "Particles/Additive", {"r": 0, "g": 0, "b": 0, "a": 0})
looks_material("Selection Material", "Particles/Additive", {"r": 0.5, "g": 0.5, "b": 0.5, "a": 0.5})
looks_material("Copy Material", "Particles/Additive", {"r": 0.5, "g": 0.5, "b": 0.5, "a": 0.5})

# Rockets of the line specials: a small flat dart that flies (FlyingEffect, on the eased path so
# that the board's kept coordinate follows the wobble) and wobbles (BounceTween); the board
# removes it when it lands.
# The dart and the other effects' looks draw blended from the same atlas: their clear ground
# shows the board under them.
EFFECTS = looks_material("Board Effects Material", "Particles/Alpha Blended", {"r": 0.5, "g": 0.5, "b": 0.5, "a": 0.5})
rocket_mesh = look("diamond", "dot", [255, 240, 200, 255], [255, 120, 40, 255], 31, 50, background=[0, 0, 0, 0], art="Effects/rocket.svg")
for name in ("Rocket", "Cross Rocket"):
    holder_object(name, "@" + name + " Dart")
    add_script(objects[-2], name + "/Flight", "FlyingEffect", {"easedPath": True})
    add_script(game_object(name), name + "/Bounce", "BounceTween", {"frequency": {"x": 30, "y": 30, "z": 0}})
    quad_object(name + " Dart", rocket_mesh, EFFECTS, father="@" + name + "/Transform", rotation=[-0.7071068, 0, 0, 0.7071068])

# The colour bomb's flights: a smaller flame of the rocket's look, flying from the bomb to each
# piece it clears (the board times each flight to land before its piece goes off).
holder_object("Colour Flight", "@Colour Flight Spark")
add_script(objects[-2], "Colour Flight/Flight", "FlyingEffect", {"easedPath": True, "duration": 0.35})
quad_object("Colour Flight Spark", rocket_mesh, EFFECTS, father="@Colour Flight/Transform", rotation=[-0.7071068, 0, 0, 0.7071068],
            scale=0.7)

# The piece and cell holder: an empty object with the piece's motion.
objects.append({"class": "GameObject", "name": "Holder",
                "fields": {"m_Component": [{"first": 4, "second": "@Holder/Transform"}, {"first": 114, "second": "@Holder/Motion"}],
                           "m_Name": "Holder", "m_IsActive": True}})
objects.append({"class": "Transform", "name": "Holder/Transform", "fields": {"m_GameObject": "@Holder"}})
objects.append({"class": "MonoBehaviour", "name": "Holder/Motion", "script": "PieceMotion",
                "fields": {"m_GameObject": "@Holder", "m_Enabled": True}})


# ---- effects: bursts of sparks in the board's particle material, each removing itself.

def packed_colour(rgba):
    return rgba[0] | rgba[1] << 8 | rgba[2] << 16 | rgba[3] << 24


def particle_objects(owner_name, name, colour, count, speed, size, lifetime, seed, play_on_awake, radius):
    """A one-burst particle system of `count` sparks and its renderer, on the game object named."""
    c = packed_colour(colour)
    return [{"class": "ParticleSystem", "name": name + "/ParticleSystem",
             "fields": {"m_GameObject": "@" + owner_name, "randomSeed": seed, "lengthInSec": 1, "looping": False,
                        "playOnAwake": play_on_awake,
                        "InitialModule": {"startLifetime": {"scalar": lifetime, "minMaxState": 0},
                                          "startSpeed": {"scalar": speed, "minMaxState": 0},
                                          "startSize": {"scalar": size, "minMaxState": 0},
                                          "startColor": {"minMaxState": 0, "maxGradient": {"key0": {"rgba": c}, "key1": {"rgba": c},
                                                                                            "ctime0": 0, "ctime1": 65535, "atime0": 0,
                                                                                            "atime1": 65535, "m_NumColorKeys": 2,
                                                                                            "m_NumAlphaKeys": 2}}},
                        "ShapeModule": {"type": 0, "radius": radius},
                        "EmissionModule": {"rate": {"scalar": 0, "minMaxState": 0}, "m_BurstCount": 1, "cnt0": count, "time0": 0}}},
            {"class": "ParticleSystemRenderer", "name": name + "/ParticleSystemRenderer",
             "fields": {"m_GameObject": "@" + owner_name, "m_Enabled": True, "m_Materials": ["sharedassets0.assets:@ParticleAdditive"]}}]


def particles(owner, name, colour, count, speed, size, lifetime, seed, play_on_awake, radius=0.03):
    """A particle system and its renderer on the game object `owner`."""
    owner["fields"]["m_Component"] += [{"first": 198, "second": "@" + name + "/ParticleSystem"},
                                       {"first": 199, "second": "@" + name + "/ParticleSystemRenderer"}]
    objects.extend(particle_objects(owner["name"], name, colour, count, speed, size, lifetime, seed, play_on_awake, radius))


def effect(name, colour, count, speed, size, lifetime, seed, play_on_awake, lives, children=()):
    """An effect prefab: a burst that removes its object after `lives` seconds at least."""
    holder_object(name)
    owner = objects[-2]
    if children:
        objects[-1]["fields"]["m_Children"] = ["@" + c + "/Transform" for c in children]
    particles(owner, name, colour, count, speed, size, lifetime, seed, play_on_awake)
    add_script(owner, name + "/Removal", "ParticleAutoDestroy", {"minLifetime": lives})
    return "board.assets:@" + name


# A cleared piece's look leaves on a flyer: its motion follows the rest of the piece's path and
# its sequencer swells and shrinks the look away, with a small burst as the shrink begins.
effect("Clear Burst", WHITE, 10, 0.6, 0.03, 0.35, 40, True, 1.0)
objects.append({"class": "GameObject", "name": "Flyer",
                "fields": {"m_Component": [{"first": 4, "second": "@Flyer/Transform"}, {"first": 114, "second": "@Flyer/Motion"},
                                           {"first": 114, "second": "@Flyer/Sequencer"}],
                           "m_Name": "Flyer", "m_IsActive": True}})
objects.append({"class": "Transform", "name": "Flyer/Transform", "fields": {"m_GameObject": "@Flyer"}})
objects.append({"class": "MonoBehaviour", "name": "Flyer/Motion", "script": "PieceMotion",
                "fields": {"m_GameObject": "@Flyer", "m_Enabled": True}})
objects.append({"class": "MonoBehaviour", "name": "Flyer/Sequencer", "script": "ChildSequencer",
                "fields": {"m_GameObject": "@Flyer", "m_Enabled": True, "burstPrefab": "@Clear Burst"}})

# Stage changes: a released cage or broken overlay, the three breaks of fixed pieces and
# dropped items, and a piece leaving by an exit; each started by the board after a delay.
effect("Release Effect", [200, 220, 255, 255], 18, 0.8, 0.04, 0.45, 41, False, 4.0)
effect("Break Effect A", [200, 170, 120, 255], 22, 0.9, 0.045, 0.5, 42, False, 4.0)
effect("Break Effect B", [170, 170, 190, 255], 14, 0.7, 0.035, 0.45, 43, False, 4.0)
effect("Break Effect C", [140, 120, 100, 255], 10, 0.6, 0.04, 0.4, 44, False, 4.0)
effect("Exit Effect", [120, 255, 180, 255], 20, 0.9, 0.04, 0.5, 45, False, 4.0)

# Blasts: the board colours a normal blast's sparks by the centre piece; a big one keeps gold.
effect("Blast", WHITE, 24, 1.2, 0.04, 0.5, 31, True, 1.5)
effect("Big Blast", GOLD, 48, 1.8, 0.06, 0.6, 32, True, 2.0)
effect("Drop Effect", WHITE, 30, 1.0, 0.05, 0.5, 33, True, 1.5)
# A stopped rocket's hit: started by the board after the rocket's flight.
effect("Rocket Hit", [255, 150, 60, 255], 16, 0.8, 0.035, 0.35, 34, False, 4.0)

# The coin effect: sparks after the piece's clear delay, a coin that the board pops in and out
# (its first child) and a second, finer burst (its second child).
coin_mesh = look("disc", "dot", GOLD, [200, 150, 20, 255], PIECE_PX, PIECE_PX, background=[0, 0, 0, 0], art="Effects/coin.svg")
effect("Coin Effect", GOLD, 20, 0.9, 0.045, 0.6, 35, False, 6.0, children=("Coin Effect Coin", "Coin Effect Sparkle"))
quad_object("Coin Effect Coin", coin_mesh, EFFECTS, father="@Coin Effect/Transform", rotation=[0, 0.7071068, -0.7071068, 0])
add_script(game_object("Coin Effect Coin"), "Coin Effect Coin/Pop", "PopObject", {})
holder_object("Coin Effect Sparkle")
objects[-1]["fields"]["m_Father"] = "@Coin Effect/Transform"
particles(objects[-2], "Coin Effect Sparkle", WHITE, 12, 0.5, 0.03, 0.8, 36, False)

# Floor effects: a burst where a floor layer goes, and a copy of the layer's look (the effect's
# first child) that removes itself when the burst starts (its AutoDestruct gets the delay).
FLOOR_LOOKS = {52: "Floor Clear Effect", 53: "Floor Crack Effect"}
for index, name in sorted(FLOOR_LOOKS.items()):
    shape, mark, colour, mark_colour = piece_look(index)
    effect(name, colour, 20 if index == 52 else 12, 0.7, 0.04, 0.5, 37 + index, False, 5.0, children=(name + " Layer",))
    quad_object(name + " Layer", look(shape, mark, colour, mark_colour, PIECE_PX, PIECE_PX), LOOKS, father="@" + name + "/Transform",
                local=(0, 0, 0.3), rotation=[0, 0.7071068, -0.7071068, 0])
    add_script(game_object(name + " Layer"), name + " Layer/Removal", "AutoDestruct", {}, enabled=False)

# Reward effects, three sets of three (index 3 x set + rewards collected): the reward's look,
# hidden until it pops in, shaken before it flies to the reward counter, popped out there and
# removed by its AutoDestruct.
REWARD_SHAPES = ["star", "diamond", "disc"]
REWARD_COLOURS = [[255, 200, 60, 255], [120, 220, 255, 255], [255, 120, 200, 255]]
reward_refs = []
for i in range(9):
    name = "Reward Effect %d" % i
    quad_object(name, look(REWARD_SHAPES[i // 3], "dot", REWARD_COLOURS[i % 3], WHITE, PIECE_PX, PIECE_PX, background=[0, 0, 0, 0]),
                EFFECTS)
    owner = game_object(name)
    add_script(owner, name + "/Flight", "FlyingEffect", {"duration": 0.6})
    add_script(owner, name + "/Pop", "PopRenderer", {"showOnStart": True, "keepHiddenUntilStart": True})
    add_script(owner, name + "/Shake", "BounceTween", {"amplitude": {"x": 0.02, "y": 0.02, "z": 0},
                                                       "frequency": {"x": 40, "y": 33, "z": 0}, "duration": 0.3}, enabled=False)
    add_script(owner, name + "/Removal", "AutoDestruct", {}, enabled=False)
    reward_refs.append("board.assets:@" + name)

finish_atlas()

emit(os.path.join(ROOT, "Data", "Bundle", "board.assets.json"),
     '{\n  "objects": [\n' + ",\n".join("    " + json.dumps(o) for o in objects) + "\n  ]\n}\n")

# The board's content, as both scenes' boards carry it: its looks, materials and effect prefabs.
BOARD_CONTENT = {
    "holderPrefab": "board.assets:@Holder", "piecePrefabs": piece_refs, "editorPrefabs": editor_refs,
    "frameTilePrefabs": frame_refs, "backgroundTilePrefabs": background_refs, "haloPrefabs": halo_refs,
    "hintMaterial": "board.assets:@Hint Material", "selectionMaterial": "board.assets:@Selection Material",
    "copyMaterial": "board.assets:@Copy Material", "rocketPrefab": "board.assets:@Rocket",
    "crossRocketPrefab": "board.assets:@Cross Rocket", "colourFlightPrefab": "board.assets:@Colour Flight",
    "blastPrefab": "board.assets:@Blast", "bigBlastPrefab": "board.assets:@Big Blast",
    "coinEffectPrefab": "board.assets:@Coin Effect", "rocketHitPrefab": "board.assets:@Rocket Hit",
    "dropEffectPrefab": "board.assets:@Drop Effect", "floorClearEffectPrefab": "board.assets:@Floor Clear Effect",
    "floorCrackEffectPrefab": "board.assets:@Floor Crack Effect", "rewardEffectPrefabs": reward_refs,
    "flyerPrefab": "board.assets:@Flyer", "releaseEffectPrefab": "board.assets:@Release Effect",
    "breakEffectPrefabA": "board.assets:@Break Effect A", "breakEffectPrefabB": "board.assets:@Break Effect B",
    "breakEffectPrefabC": "board.assets:@Break Effect C", "exitEffectPrefab": "board.assets:@Exit Effect",
}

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
     "fields": dict({"m_GameObject": "@Board", "m_Enabled": True, "boardRoot": "@Board Root/Transform",
                     "layoutReference": "@Layout Reference/Transform", "playSession": "@Board/PlaySession",
                     "swipeTrail": "@Swipe Trail/Trail",
                     "rowBoosterAnimation": "@Row Booster Animation/Animation", "columnBoosterAnimation": "@Column Booster Animation/Animation",
                     "dropBoosterAnimation": "@Drop Booster Animation/Animation", "pieceBoosterAnimation": "@Piece Booster Animation/Animation",
                     "columnBoosterEffect": "@Column Booster Effect/Effect", "rowBoosterEffect": "@Row Booster Effect/Effect",
                     "colourCastEffects": ["@Colour Cast %d" % i for i in range(6)], "centreEffect": "@Centre Effect"},
                    **BOARD_CONTENT)},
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
# The colour bomb's casts: a burst of sparks in the cast's colour, started by the board after the
# cast's delay (BoosterEffect.StartEffect by name).
for i in range(6):
    name = "Colour Cast %d" % i
    scene_object(name, "BoosterEffect", "Effect")
    scene[-3]["fields"]["m_Component"] += [{"first": 198, "second": "@" + name + "/ParticleSystem"},
                                           {"first": 199, "second": "@" + name + "/ParticleSystemRenderer"}]
    scene.extend(particle_objects(name, name, COLOURS[i + 1], 40, 0.9, 0.06, 0.8, 21 + i, False, 0.05))
scene_object("Centre Effect")
scene_object("Swipe Trail", "SwipeTrail", "Trail")

# The highlight under the finger: a column bar and a row bar, each a centre panel one cell
# across and nine long with a glow panel on either side that fades out towards its outer edge
# (the outer vertices of the unit quad take the clear colour A). Quad vertices: 0 (-,-),
# 1 (-,+), 2 (+,+), 3 (+,-). The bars are drawn in the highlight colour, lit by the component.
HIGHLIGHT = "Row Column Highlight"
HIGHLIGHT_COLOUR = {"r": 1.0, "g": 0.95, "b": 0.75, "a": 0.3}
GLOW = 0.5


def highlight_objects(board, show_row):
    out = []
    refs = {}

    def transform(name, father=None, children=(), local=(0.0, 0.0, 0.0), scale=None):
        fields = {"m_GameObject": "@" + name, "m_LocalPosition": {"x": local[0], "y": local[1], "z": local[2]}}
        if father:
            fields["m_Father"] = "@" + father + "/Transform"
        if children:
            fields["m_Children"] = ["@" + c + "/Transform" for c in children]
        if scale:
            fields["m_LocalScale"] = {"x": scale[0], "y": scale[1], "z": 1}
        out.append({"class": "Transform", "name": name + "/Transform", "fields": fields})

    def panel(bar, part, local, scale, outer):
        name = bar + "/" + part
        out.append({"class": "GameObject", "name": name,
                    "fields": {"m_Component": [{"first": 4, "second": "@" + name + "/Transform"},
                                               {"first": 33, "second": "@" + name + "/MeshFilter"},
                                               {"first": 23, "second": "@" + name + "/MeshRenderer"},
                                               {"first": 114, "second": "@" + name + "/PanelMesh"}],
                               "m_Name": part, "m_IsActive": True}})
        transform(name, bar, local=local, scale=scale)
        out.append({"class": "MeshFilter", "name": name + "/MeshFilter",
                    "fields": {"m_GameObject": "@" + name, "m_Mesh": "sharedassets0.assets:@Quad"}})
        out.append({"class": "MeshRenderer", "name": name + "/MeshRenderer",
                    "fields": {"m_GameObject": "@" + name, "m_Enabled": True,
                               "m_Materials": ["resources.assets:@Highlight Material"]}})
        clear = dict(HIGHLIGHT_COLOUR, a=0.0)
        out.append({"class": "MonoBehaviour", "name": name + "/PanelMesh", "script": "PanelMesh",
                    "fields": {"m_GameObject": "@" + name, "m_Enabled": True, "baseColor": HIGHLIGHT_COLOUR,
                               "indicesA": list(outer) if outer else [-1, -1], "colorA": clear,
                               "colorB": {"r": 1, "g": 1, "b": 1, "a": 1}}})
        return "@" + name + "/PanelMesh"

    def bar(name, across, along, vertical):
        transform(name, HIGHLIGHT, [name + "/Centre", name + "/Side A", name + "/Side B"])
        out.append({"class": "GameObject", "name": name,
                    "fields": {"m_Component": [{"first": 4, "second": "@" + name + "/Transform"}], "m_Name": name.split("/")[-1],
                               "m_IsActive": True}})
        glow = across * GLOW
        off = (across + glow) / 2.0
        if vertical:
            return (panel(name, "Centre", (0.0, 0.0, 0.0), (across, along), ()),
                    panel(name, "Side A", (off, 0.0, 0.0), (glow, along), (2, 3)),
                    panel(name, "Side B", (-off, 0.0, 0.0), (glow, along), (0, 1)))
        return (panel(name, "Centre", (0.0, 0.0, 0.0), (along, across), ()),
                panel(name, "Side A", (0.0, off, 0.0), (along, glow), (1, 2)),
                panel(name, "Side B", (0.0, -off, 0.0), (along, glow), (0, 3)))

    column = bar(HIGHLIGHT + "/Column Bar", CELL_W, 9 * CELL_H, True)
    row = bar(HIGHLIGHT + "/Row Bar", CELL_H, 9 * CELL_W, False)
    out.insert(0, {"class": "GameObject", "name": HIGHLIGHT,
                   "fields": {"m_Component": [{"first": 4, "second": "@" + HIGHLIGHT + "/Transform"},
                                              {"first": 114, "second": "@" + HIGHLIGHT + "/Highlight"}],
                              "m_Name": HIGHLIGHT, "m_IsActive": True}})
    transform(HIGHLIGHT, children=[HIGHLIGHT + "/Column Bar", HIGHLIGHT + "/Row Bar"])
    out.append({"class": "MonoBehaviour", "name": HIGHLIGHT + "/Highlight", "script": "RowColumnHighlight",
                "fields": {"m_GameObject": "@" + HIGHLIGHT, "m_Enabled": True, "board": board,
                           "columnCentre": column[0], "columnSideA": column[1], "columnSideB": column[2],
                           "rowCentre": row[0], "rowSideA": row[1], "rowSideB": row[2],
                           "showColumn": True, "showRow": show_row}})
    return out


# The test scene lights the row bar as well, so that its pictures show both bars.
scene.extend(highlight_objects("@Board/Match3", True))

# The game scene's board part: its board carries the same content (the scene's own references,
# its level flow, HUD and effect objects, stay as they are there), and the same highlight, whose
# objects there are written again where they stand (other scene tools write the rest of that
# file and add objects after them), or at the end when the scene has none yet. The file keeps
# its own final line break or lack of one.
game_path = os.path.join(ROOT, "Data", "Bundle", "Scenes", "Game.json")
with open(game_path) as f:
    game_text = f.read()
game = json.loads(game_text)
game_board = next(o for o in game["objects"] if o["name"] == "Board/Match3")
game_board["fields"].update(BOARD_CONTENT)
objects_at = [i for i, o in enumerate(game["objects"]) if o["name"].startswith(HIGHLIGHT)]
kept = [o for o in game["objects"] if not o["name"].startswith(HIGHLIGHT)]
at = objects_at[0] if objects_at else len(kept)
game["objects"] = kept[:at] + highlight_objects("@Board/Match3", False) + kept[at:]
emit(game_path, json.dumps(game) + ("\n" if game_text.endswith("\n") else ""))

emit(os.path.join(ROOT, "Data", "TestBundle", "Scenes", "Board.json"),
     '{\n  "objects": [\n' + ",\n".join("    " + json.dumps(o) for o in scene) + "\n  ]\n}\n")

if STALE:
    sys.exit("Not what the board content generator writes (run Tools/BoardContent/make-board-content.py): "
             + ", ".join(STALE))
