#!/usr/bin/env python3
"""Writes the world map into the menu scenes and its assets into Data/Bundle/map.assets.json:

- "Menu" (the map of phones): the episode carousel (MapEpisodeView) with its four level-path
  pages (LevelPathView: path, fifteen labels, markers and slots, friend slots, the gate), the
  four slot anchors, the player's figure, its companion and the episode figure, the world
  configuration text and the two world backgrounds;
- "MenuLarge" (the map of large screens): the same menu scene with the page carousel
  (WorldMap) of fifteen pages in place of the episode carousel: waypoints, node prefabs, the
  figures and their poses, the camera heights, pieces 13 and 14 left to the map-piece loader;
- "LevelSelect" (test bundle): forty level buttons (LevelButton) over the map's assets.

The menus' own objects in "Menu" are kept: only objects whose names begin with "Map " are
written here, so the menus and the map each regenerate their part. The map is laid out around
world x = 0.5 (its pages mirror about it on alternate episodes): the menu camera stands there.

Run it after the menus' scene changes: python3 Tools/SceneContent/make-map-scenes.py
With --check it writes nothing and fails, naming them, when the checked-in files differ from
what it would write (a test runs it so).
"""
import importlib.util
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("app_scenes", os.path.join(HERE, "make-app-scenes.py"))
app = importlib.util.module_from_spec(spec)
spec.loader.exec_module(app)
Scene, vec, px, FACING, HUD_MATERIAL = app.Scene, app.vec, app.px, app.FACING, app.HUD_MATERIAL
ROOT = app.ROOT
PREFIX = "Map "
CENTRE_X = 0.5
MAP = "map.assets:@"
FIGURE_PART = "hud.assets:@Figure Part"
# The menus' controller, whose arrows, range labels and screens the map views drive.
MENU = "@Menu/MenuController"
NUMBER_FONT = "hud.assets:@DejaVu Sans Dynamic"
NUMBER_MATERIAL = "hud.assets:@DejaVu Sans Dynamic Material"
NUMBER_SIZE = 0.0011
HUD_IMAGES = ["highlight", "star_on", "star_off", "pointer", "pack", "gate", "btn_green", "btn_blue", "mark", "goal_blank"]


def hud_mesh(image):
    return "hud.assets:@HUD Mesh " + image


def turned_x(degrees):
    r = math.radians(degrees) / 2.0
    return {"x": round(math.sin(r), 7), "y": 0.0, "z": 0.0, "w": round(math.cos(r), 7)}


# Flat atlas quads face the camera turned about x: slots so that their stars' depth offsets lie
# below them, markers so that the figure standing on one is drawn in front of the page.
SLOT_FACING = turned_x(-90)
MARKER_FACING = turned_x(90)


def atlas_quad(s, name, image, parent=None, position=None, scale=None, components=(), active=True, rotation=FACING, shown=True):
    return s.add(name, parent=parent, position=position, rotation=rotation, scale=scale, active=active,
                 components=[(33, "MeshFilter", {"m_Mesh": hud_mesh(image)}),
                             (23, "MeshRenderer", {"m_Enabled": shown, "m_Materials": [HUD_MATERIAL]})] + list(components))


def shared(s):
    """The atlases the map draws with: the HUD quads, the label characters, the figures."""
    s.add(PREFIX + "HUD Atlas", components=[
        (114, "script:PackedImage", {"material": HUD_MATERIAL, "descriptionSource": "hud.assets:@hud"}),
        (114, "script:MeshFromAtlas", {"atlas": "@%sHUD Atlas/PackedImage" % PREFIX, "meshes": [hud_mesh(n) for n in HUD_IMAGES], "names": HUD_IMAGES})])
    s.add(PREFIX + "Characters", components=[(114, "script:PackedImage", {
        "material": "resources.assets:@HudCharactersMaterial", "descriptionSource": "resources.assets:@hud_characters"})])
    s.add(PREFIX + "Glyph", position=vec(0, 0, 50), components=[
        (33, "MeshFilter", {}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": ["resources.assets:@HudCharactersMaterial"]})])
    s.add(PREFIX + "Figures", components=[(114, "script:PackedImage", {
        "material": "resources.assets:@Figures Material", "descriptionSource": "resources.assets:@figures"})])
    s.objects[-3]["fields"]["m_Tag"] = 20000


def figure(s, name, clip, parent=None, position=None, active=True, scale=1.5, extra=None, clips=()):
    fields = {"clipAsset": "resources.assets:@" + clip, "partPrefab": FIGURE_PART, "vertexScale": scale, "loop": True,
              "atlas": "@%sFigures/PackedImage" % PREFIX}
    if clips:
        fields["clipReferences"] = ["resources.assets:@" + c for c in clips]
    comps = [(114, "script:MeshAnimation", fields)]
    if extra:
        comps += extra
    return s.add(name, parent=parent, position=position, active=active, components=comps)


def level_place(i):
    """Pixel place of level i (0..14) on a page: a path winding up the page."""
    return 170.0 * math.sin(i * 0.85), -330.0 + 47.0 * i


# ---- the episodes' pictures
#
# A page is the picture of its episode: the ground and road of its world (one of five worlds of
# three episodes each, a texture of Data/Art/Map/world<n>.svg), stretched over the whole screen
# by a ground quad that shows the road picture's flat corner, and the episode's own decorations,
# quads of the map's decoration atlas that a page's vertex resource ("mappaths/background<n>")
# places: trees, rocks, patches of light, and on every stop the pale number of its level, which
# a reached level's label covers. The page carousel's pages take the same decorations without
# the numbers ("mappaths/scenery<n>"): its nodes carry their own.
import random

WORLD_COUNT = 5
EPISODES_PER_WORLD = 3
EPISODE_COUNT = 15
# The road picture's size and the height of its middle (layout pixels; it reaches from 700 below
# the page's middle, lower than any screen shows, to above the gate).
ROAD_SIZE = (420, 1150)
ROAD_MIDDLE = -125
# The ground quad: wider than a landscape screen's share of the pages at their smallest fit (of the
# pages behind too, while the stack turns), and taller than a portrait screen's height.
GROUND_SIZE = (4000, 1600)
# The road picture's top-left corner, flat ground beside the gate (texture coordinates).
GROUND_UV = [0.01, 0.97, 0.05, 0.99]
DECO_ATLAS = (512, 512)
DECO_PADDING = 2
DECO_IMAGES = [
    ("patch-light", 220, 90), ("patch-dark", 200, 80), ("pond", 150, 74), ("drift", 110, 36), ("palm", 80, 100), ("tree", 76, 86),
    ("ripples", 80, 24), ("tree-night", 70, 82), ("mesa", 70, 48), ("pine", 60, 86), ("rock", 64, 46), ("waves", 60, 20),
    ("bush", 54, 36), ("tree-small", 52, 60), ("snowman", 46, 62), ("dry-bush", 46, 30), ("cactus", 44, 70), ("coral-red", 44, 50),
    ("coral-orange", 44, 50), ("flowers-pink", 44, 34), ("flowers-white", 44, 34), ("flowers-yellow", 44, 34), ("crystal", 40, 60),
    ("lily", 40, 30), ("ice", 36, 44), ("rock-small", 36, 26), ("stump", 36, 26), ("glow-mushroom", 34, 36), ("mushroom", 30, 30),
    ("shell", 28, 24), ("lantern", 26, 52), ("sparkle", 22, 22),
] + [("digit%d" % d, 14, 19) for d in range(10)]
# What grows in each world: (image, how many on a page), the patches first.
WORLD_SCENERY = [
    [("patch-light", 4), ("pond", 1), ("tree", 9), ("tree-small", 8), ("bush", 7), ("flowers-pink", 4), ("flowers-white", 4),
     ("flowers-yellow", 4), ("mushroom", 4), ("stump", 3)],
    [("patch-light", 3), ("waves", 10), ("palm", 5), ("rock", 5), ("rock-small", 6), ("coral-red", 5), ("coral-orange", 5), ("shell", 5),
     ("lily", 5)],
    [("patch-dark", 3), ("ripples", 8), ("mesa", 5), ("cactus", 9), ("dry-bush", 7), ("rock-small", 7), ("palm", 2)],
    [("patch-dark", 3), ("drift", 7), ("pine", 12), ("snowman", 3), ("ice", 6), ("rock-small", 4)],
    [("patch-light", 3), ("tree-night", 9), ("crystal", 7), ("glow-mushroom", 7), ("lantern", 5), ("sparkle", 10)],
]
# Where the episode figure stands on each episode's page (design pixels), kept clear.
FIGURE_PLACES = [(265, -16), (-287, -10), (226, 2), (-217, -44), (186, 14), (-230, -35), (289, 164), (-282, 15), (-258, 225),
                 (-237, 44), (-300, 178), (170, 231), (-170, 233), (270, 170), (-165, 231)]
# The map's buttons and their captions on a portrait screen (layout pixels from the page's
# middle, as x0, y0, x1, y1): the coins and the lives at the top, the arrows with their range
# labels, Play and the options at the foot. Decorations stand clear of them.
KEEP_CLEAR = [(-290, 430, -90, 560), (90, 430, 290, 560), (-320, -420, -130, -300), (130, -420, 320, -300), (-100, -560, 100, -420),
              (130, -560, 320, -450)]
DIGIT_ADVANCE = 11
PICTURE_Z = 0.05


def pack_decorations():
    """Shelf-packs the decoration images into the atlas: name -> (x, y from the top, w, h)."""
    places, x, y, row = {}, DECO_PADDING, DECO_PADDING, 0
    for name, w, h in DECO_IMAGES:
        if x + w + DECO_PADDING > DECO_ATLAS[0]:
            x, y, row = DECO_PADDING, y + row + DECO_PADDING, 0
        places[name] = (x, y, w, h)
        x += w + DECO_PADDING
        row = max(row, h)
    assert y + row + DECO_PADDING <= DECO_ATLAS[1], "the decorations do not fit their atlas"
    return places


def uv_rect(place, mirrored=False):
    """The texture rectangle of an atlas place (rows from the top), half a texel inside."""
    x, y, w, h = place
    W, H = DECO_ATLAS
    u0, u1 = (x + 0.5) / W, (x + w - 0.5) / W
    v0, v1 = 1.0 - (y + h - 0.5) / H, 1.0 - (y + 0.5) / H
    if mirrored:
        u0, u1 = u1, u0
    return [round(u0, 6), round(v0, 6), round(u1, 6), round(v1, 6)]


def road_samples():
    """Points along the road (layout pixels from the page's middle, y up), a few per bend."""
    stops = [level_place(i) for i in range(15)]
    pts = [(0.0, -640.0), (0.0, -470.0)] + stops + [(0.0, 395.0)]
    out = []
    for a, b in zip(pts, pts[1:]):
        for k in range(8):
            t = k / 8.0
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return out + [pts[-1]]


def episode_decorations(n):
    """The decorations of episode n (1-15): (image, centre x, centre y, mirrored), in layout
    pixels from the page's middle, drawn in this order."""
    world = (n - 1) // EPISODES_PER_WORLD
    rng = random.Random(1000 + n)
    road = road_samples()
    figure = FIGURE_PLACES[n - 1]
    taken = []
    out = []

    def clear(x, y, r, patch):
        if patch:
            return all(math.hypot(x - tx, y - ty) > (r + tr) * 0.6 for tx, ty, tr in taken if tr > 80)
        if min(math.hypot(x - rx, y - ry) for rx, ry in road) < r + 34:
            return False
        if abs(x) < 80 and 320 < y < 470:
            return False
        for x0, y0, x1, y1 in KEEP_CLEAR:
            if x0 - r < x < x1 + r and y0 - r < y < y1 + r:
                return False
        if math.hypot(x - figure[0], y - figure[1]) < r + 40:
            return False
        return all(math.hypot(x - tx, y - ty) > r + tr + 6 for tx, ty, tr in taken if tr <= 80)

    sizes = {name: (w, h) for name, w, h in DECO_IMAGES}
    for name, count in WORLD_SCENERY[world]:
        w, h = sizes[name]
        r = math.hypot(w, h) / 2.0 * 0.8
        patch = name.startswith("patch")
        placed = 0
        for attempt in range(600):
            if placed >= count:
                break
            # Most of a page's decorations stand on the portrait screen's share of the page; a few
            # beside it, which only a landscape screen shows.
            if attempt % 4 == 3:
                x = rng.choice((-1, 1)) * rng.uniform(440, 1100)
                y = rng.uniform(-640, 640)
            else:
                x = rng.uniform(-400, 400)
                y = rng.uniform(-440, 540)
            if clear(x, y, r, patch):
                taken.append((x, y, r))
                out.append((name, round(x, 1), round(y, 1), rng.random() < 0.5))
                placed += 1
    return out


def episode_quads(n, numbered):
    """The vertex resource's quads of episode n: its decorations and, when numbered, the digits
    of each stop's level centred on the stop."""
    places = pack_decorations()
    quads = []
    for name, x, y, mirrored in episode_decorations(n):
        _, _, w, h = places[name]
        quads.append([px(x), px(y), px(w), px(h), PICTURE_Z] + uv_rect(places[name], mirrored and not name.startswith("digit")))
    if numbered:
        for i in range(15):
            text = str(15 * (n - 1) + i + 1)
            sx, sy = level_place(i)
            x0 = sx - DIGIT_ADVANCE * (len(text) - 1) / 2.0
            for k, c in enumerate(text):
                _, _, w, h = places["digit" + c]
                quads.append([px(x0 + k * DIGIT_ADVANCE), px(sy), px(w), px(h), PICTURE_Z] + uv_rect(places["digit" + c]))
    return [[round(v, 6) for v in q] for q in quads]


def world_of_episode(n):
    return (n - 1) // EPISODES_PER_WORLD + 1


def picture_assets():
    """The worlds' road textures, the decoration atlas and its material, the ground mesh and
    every episode's two vertex resources."""
    objects = []
    for w in range(1, WORLD_COUNT + 1):
        name = "Map World %d" % w
        objects.append({"class": "Texture2D", "name": name, "fields": {
            "m_Name": name, "m_IsReadable": False, "m_Width": 512, "m_Height": 1024, "m_CompleteImageSize": 2097152, "m_TextureFormat": 4,
            "m_ImageCount": 1, "m_TextureDimension": 2, "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
            "image data": {"$generate": "atlasImage", "width": 512, "height": 1024, "padding": 0,
                           "images": [{"name": "page", "svg": "Map/world%d.svg" % w, "width": 512, "height": 1024, "x": 0, "y": 0}]}}})
    places = pack_decorations()
    W, H = DECO_ATLAS
    objects.append({"class": "Texture2D", "name": "Map Decoration Texture", "fields": {
        "m_Name": "Map Decoration Texture", "m_IsReadable": False, "m_Width": W, "m_Height": H, "m_CompleteImageSize": W * H * 4,
        "m_TextureFormat": 4, "m_ImageCount": 1, "m_TextureDimension": 2,
        "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
        "image data": {"$generate": "atlasImage", "width": W, "height": H, "padding": DECO_PADDING, "images": [
            {"name": name, "svg": "Map/Deco/%s.svg" % name, "width": w, "height": h, "x": places[name][0], "y": places[name][1]}
            for name, w, h in DECO_IMAGES]}}})
    objects.append({"class": "Material", "name": "Map Decoration Material", "fields": {
        "m_Name": "Map Decoration Material", "m_Shader": "Resources/quarn_builtin_extra:@Particles/Alpha Blended", "m_CustomRenderQueue": -1,
        "m_SavedProperties": {"m_TexEnvs": [{"first": {"name": "_MainTex"}, "second": {"m_Texture": "@Map Decoration Texture",
                                                                                       "m_Scale": {"x": 1, "y": 1}, "m_Offset": {"x": 0, "y": 0}}}],
                              "m_Floats": [], "m_Colors": [{"first": {"name": "_TintColor"}, "second": {"r": 0.5, "g": 0.5, "b": 0.5, "a": 0.5}}]}}})
    objects.append({"class": "Mesh", "name": "Map Ground Mesh", "fields": {
        "$generate": "mesh", "name": "Map Ground Mesh", "shape": "plane", "size": [1, 1], "cells": [1, 1], "uv": GROUND_UV}})
    for n in range(1, EPISODE_COUNT + 1):
        for kind, numbered in (("Picture", True), ("Scenery", False)):
            name = "Map Episode %s %d" % (kind, n)
            objects.append({"class": "TextAsset", "name": name, "fields": {"m_Name": name, "m_Script": {
                "$generate": "vertexResource", "quads": episode_quads(n, numbered)}}})
    return objects


def ground_and_road(s, root, material, z=0.3):
    """A page's ground quad and road picture under root, both in the material of its world."""
    s.add(root + "/Ground", parent=root, position=vec(0, 0, z + 0.05), rotation=FACING,
          scale=vec(px(GROUND_SIZE[0]), 1, px(GROUND_SIZE[1])),
          components=[(33, "MeshFilter", {"m_Mesh": MAP + "Map Ground Mesh"}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [material]})])
    return s.add(root + "/Path", parent=root, position=vec(0, px(ROAD_MIDDLE), z), scale=vec(px(ROAD_SIZE[0]), px(ROAD_SIZE[1]), 1),
                 components=[(33, "MeshFilter", {"m_Mesh": app.QUAD}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [material]})])


def decorations(s, root, resource):
    """A page's decorations: a pool mesh filled from the vertex resource."""
    return s.add(root + "/Picture", parent=root, components=[
        (33, "MeshFilter", {}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [MAP + "Map Decoration Material"]}),
        (114, "script:ResourceMeshLoader", {"resourceName": resource, "buildOnStart": True, "quadCount": 256})])


def path_page(s, k, parent):
    """One level-path page of the episode carousel, under the object that fits the pages to the
    screen (on the camera's centre line)."""
    root = s.add(PREFIX + "Page %d" % k, parent=parent, position=vec(0, 0, 0))
    ground_and_road(s, root, MAP + "Map Path Material %d" % k)
    # The page's decorations start as those of the episode the page shows first (the episode
    # before the first one, 4, then 1, 2 and 3).
    decorations(s, root, "mappaths/background%d" % [4, 1, 2, 3][k])
    labels = s.add(root + "/Labels", parent=root)
    markers = s.add(root + "/Markers", parent=root)
    slots = s.add(root + "/Slots", parent=root)
    friends = s.add(root + "/Friends", parent=root)
    # The gate's door stands at the road's end: its holder there, since showing the gate puts the
    # door back at its holder's place.
    gate = s.add(root + "/Gate", parent=root, position=vec(0, px(395), -0.05))
    # The path itself: a stop for every level, reached or not, and two steps between stops. A
    # reached level's slot and number cover its stop; a level ahead shows the bare stop.
    stops = s.add(root + "/Stops", parent=root)
    for i in range(15):
        x, y = level_place(i)
        atlas_quad(s, root + "/Stops/Stop %d" % i, "goal_blank", parent=stops, position=vec(px(x), px(y), 0.1), scale=vec(0.9, 0.9, 0.9))
        if i < 14:
            nx, ny = level_place(i + 1)
            for t in (1.0 / 3.0, 2.0 / 3.0):
                atlas_quad(s, root + "/Stops/Step %d %d" % (i, int(t * 3)), "goal_blank", parent=stops,
                           position=vec(px(x + (nx - x) * t), px(y + (ny - y) * t), 0.15), scale=vec(0.3, 0.3, 0.3))
    for i in range(15):
        x, y = level_place(i)
        atlas_quad(s, root + "/Slots/Slot %d" % i, "highlight", parent=slots, position=vec(px(x), px(y), -0.02), scale=vec(0.55, 0.55, 0.55),
                   rotation=SLOT_FACING)
        s.add(root + "/Labels/Label %d" % i, parent=labels, position=vec(px(x), px(y), -0.08), components=[(114, "script:AtlasSprite", {
            "atlas": "@%sCharacters/PackedImage" % PREFIX, "glyphPrefab": "@%sGlyph" % PREFIX, "text": str(i + 1), "size": 30, "spacing": 25,
            "alignment": 1, "scale": 0.55, "startScaleFactor": 1, "frontColor": {"r": 1, "g": 1, "b": 1, "a": 1},
            "outlineColor": {"r": 0.16, "g": 0.14, "b": 0.3, "a": 1}})])
        # Only the level reached shows its marker: a page starts with none.
        atlas_quad(s, root + "/Markers/Marker %d" % i, "pointer", parent=markers, position=vec(px(x), px(y + 34), -0.1), rotation=MARKER_FACING,
                   shown=False)
        s.add(root + "/Friends/Friend %d" % i, parent=friends, position=vec(px(x), px(y), -0.03))
    atlas_quad(s, root + "/Gate/Gate Object", "gate", parent=gate, position=vec(0, 0, 0), scale=vec(0.8, 0.8, 0.8))
    s.objects.append({"class": "MonoBehaviour", "name": root + "/LevelPathView", "script": "LevelPathView", "fields": {
        "m_GameObject": "@" + root, "m_Enabled": True, "pathRenderer": "@%s/Path/MeshRenderer" % root, "episodeView": "@%sEpisode View/MapEpisodeView" % PREFIX,
        "labelRoot": "@%s/Labels/Transform" % root, "markerRoot": "@%s/Markers/Transform" % root, "gateRoot": "@%s/Gate/Transform" % root,
        "slotRoot": "@%s/Slots/Transform" % root, "friendRoot": "@%s/Friends/Transform" % root,
        "slotPrefabs": [MAP + "Map Star", MAP + "Map Star", MAP + "Map Star", MAP + "Map Frame"],
        "nodeRoot": "@%s/Markers/Transform" % root, "mirrored": k % 2 == 1, "background": "@%s/Picture/ResourceMeshLoader" % root}})
    s.objects[-1 - 0]  # keep
    for o in s.objects:
        if o["class"] == "GameObject" and o["name"] == root:
            o["fields"]["m_Component"].append({"first": 114, "second": "@%s/LevelPathView" % root})
    return root


def episode_map(s):
    """The episode carousel of the phones' map."""
    shared(s)
    # The pages, their slots and the figures hang under one object on the camera's centre line,
    # which the view scales to fit a landscape screen's height (the stack's offset stays at the
    # origin outside it).
    content = s.add(PREFIX + "Content", position=vec(CENTRE_X, 0, 0))
    # The page that left waits below the screen, far enough that no part of its ground shows,
    # and a little nearer than the front page: a turn slides it over the page coming in, but
    # behind the map's buttons (at -0.35), which stay in front of every page.
    anchors = [(0.0, -2.6, -0.15), (0.0, -0.02, 0.0), (0.3, 0.46, 1.0), (-0.32, 0.62, 2.0)]
    for i, (x, y, z) in enumerate(anchors):
        s.add(PREFIX + "Slot %d" % i, parent=content, position=vec(x, y, z))
    s.add(PREFIX + "Stack")
    pages = [path_page(s, k, content) for k in range(4)]
    figure(s, PREFIX + "Character", "heroRest", parent=content)
    figure(s, PREFIX + "Companion", "chickRest", parent=content, active=False)
    figure(s, PREFIX + "Episode Figure", "owlRest", parent=content, scale=1.2)
    # Rest clips of pose A (the player's figure, the episode figure), of pose B (the player's
    # figure tired), then the player's figure's two reactions in each pose.
    clips = ["heroRest", "owlRest", "heroRestTired", "owlRest", "heroHop", "heroSpin", "heroHopTired", "heroSpin"]
    s.add(PREFIX + "Episode View", parent=content, components=[(114, "script:MapEpisodeView", {
        "fitRoot": "@%s/Transform" % content,
        "configText": MAP + "map_worlds", "backgroundTextures": [MAP + "Map World 1", MAP + "Map World 2"], "backgroundIds": [1, 2],
        "backgroundAtlases": [], "pageRoots": ["@%s/Transform" % p for p in pages], "pages": ["@%s/LevelPathView" % p for p in pages],
        "slotAnchors": ["@%sSlot %d/Transform" % (PREFIX, i) for i in range(4)], "stackAnchor": "@%sStack/Transform" % PREFIX,
        "slotScales": [1.0, 1.0, 0.62, 0.45], "character": "@%sCharacter/MeshAnimation" % PREFIX,
        "companion": "@%sCompanion/MeshAnimation" % PREFIX, "episodeFigure": "@%sEpisode Figure/MeshAnimation" % PREFIX,
        "figureClips": ["resources.assets:@" + c for c in clips], "pageWidth": 120.0, "menu": MENU})])


def page_content(s, page, p, atlas):
    """A carousel page's picture and its path of sixteen waypoints under the object page; the
    waypoints' animation takes its atlas from atlas (a scene reference or an atlas prefab).
    Returns the waypoints' object."""
    ground_and_road(s, page, MAP + "Map Carousel Material %d" % world_of_episode(p + 1))
    decorations(s, page, "mappaths/scenery%d" % (p + 1))
    waypoints = s.add(page + "/Waypoints", parent=page)
    targets = []
    for w in range(16):
        # The waypoint list runs from the end of the path back to its start.
        x, y = level_place(15 - w) if w > 0 else (0.0, 390.0)
        # A stop of the road, which the level's node stands on and covers.
        # The first waypoint, past the last level, only gives the intro its height: no stop.
        wp = atlas_quad(s, "%s/Waypoint %d" % (waypoints, w), "goal_blank", parent=waypoints, position=vec(px(x), px(y), 0.1), scale=vec(0.9, 0.9, 0.9),
                        shown=w > 0)
        for o in s.objects:
            if o["class"] == "GameObject" and o["name"] == wp:
                o["fields"]["m_Name"] = "wp:goal_blank"
        targets.append("@%s" % wp)
    s.objects.append({"class": "MonoBehaviour", "name": waypoints + "/MeshAnimation", "script": "MeshAnimation", "fields": dict({
        "m_GameObject": "@" + waypoints, "m_Enabled": True, "autoPlay": False, "targets": targets}, **atlas)})
    for o in s.objects:
        if o["class"] == "GameObject" and o["name"] == waypoints:
            o["fields"]["m_Component"].append({"first": 114, "second": "@%s/MeshAnimation" % waypoints})
    return waypoints


# Pages from this one on are map pieces: the scene holds their anchors, the resources their content.
FIRST_PIECE = 13


def piece_prefabs():
    """The content of the map pieces (prefabs "Map Piece 13", "Map Piece 14") and their text
    settings, which the map-piece loader fills the anchors with: the same picture and path as
    the scene's pages. A prefab cannot reach the scene's atlas: each piece carries the atlas
    its waypoints are drawn from, and it goes with the piece when the loader empties it."""
    s = Scene()
    for p in range(FIRST_PIECE, 15):
        root = s.add("Map Piece %d" % p)
        atlas = s.add(root + "/Atlas", parent=root, components=[
            (114, "script:PackedImage", {"material": HUD_MATERIAL, "descriptionSource": "hud.assets:@hud"})])
        waypoints = page_content(s, root, p, {"atlas": "@%s/PackedImage" % atlas})
        s.objects.append({"class": "MonoBehaviour", "name": root + "/WorldMapBuilder", "script": "WorldMapBuilder", "fields": {
            "m_GameObject": "@" + root, "m_Enabled": True, "waypointAnimation": "@%s/MeshAnimation" % waypoints,
            "contentRoot": "@%s/Path/Transform" % root, "animationScale": 1.0}})
        for o in s.objects:
            if o["class"] == "GameObject" and o["name"] == root:
                o["fields"]["m_Component"].append({"first": 114, "second": "@%s/WorldMapBuilder" % root})
        name = "Map Piece Text %d" % p
        s.objects.append({"class": "TextAsset", "name": name, "fields": {"m_Name": name, "m_Script": (
            "title = Episode %d\nline1 = Levels %d to %d\n" % (p + 1, 15 * p + 1, 15 * p + 15))}})
    s.children()
    return s.objects


def carousel(s):
    """The page carousel of the large screens' map: fifteen pages of sixteen waypoints."""
    shared(s)
    root = s.add(PREFIX + "Carousel Stack")
    map_root = s.add(PREFIX + "Carousel Stack/Root", parent=root, position=vec(CENTRE_X, 0, 0))
    page_names = []
    for p in range(15):
        page = "%s/Page %d" % (map_root, p)
        page_names.append(page)
        active = p < 2
        s.add(page, parent=map_root, position=vec(0, 0, 2.0 * p), active=active)
        if p >= FIRST_PIECE:
            # Pieces 13 and 14 hold no content of their own: the map-piece loader fills them.
            s.objects.append({"class": "MonoBehaviour", "name": page + "/WorldMapBuilder", "script": "WorldMapBuilder", "fields": {
                "m_GameObject": "@" + page, "m_Enabled": True, "levelNames": ["level%d" % (15 * p + i + 1) for i in range(15)]}})
        else:
            waypoints = page_content(s, page, p, {"atlas": "@%sHUD Atlas/PackedImage" % PREFIX})
            s.add(page + "/Marker Holder", parent=page, position=vec(0, px(420), -0.2))
            s.objects.append({"class": "MonoBehaviour", "name": page + "/WorldMapBuilder", "script": "WorldMapBuilder", "fields": {
                "m_GameObject": "@" + page, "m_Enabled": True, "waypointAnimation": "@%s/MeshAnimation" % waypoints,
                "levelNames": ["level%d" % (15 * p + i + 1) for i in range(15)], "markerHolder": "@%s/Marker Holder" % page}})
        for o in s.objects:
            if o["class"] == "GameObject" and o["name"] == page:
                o["fields"]["m_Component"].append({"first": 114, "second": "@%s/WorldMapBuilder" % page})
    figure(s, PREFIX + "Carousel Character", "heroRest", extra=[(114, "script:MapCharacterIdle", {
        "baseClip": "resources.assets:@heroRest", "idleClips": ["resources.assets:@heroHop"], "idleClipRefs": ["resources.assets:@heroHop"],
        "minDelay": 10, "maxDelay": 10})], clips=("heroRest", "heroHop", "owlRest"))
    figure(s, PREFIX + "Carousel Companion", "chickRest", active=False)
    figure(s, PREFIX + "Carousel Marker", "owlRest", scale=1.0)
    heights = {"height1": 0.0, "height2": 0.0, "height3": 0.0, "height4": 0.0, "height5": 0.0}
    pose = {"baseClip": "resources.assets:@heroRest", "idleClips": ["resources.assets:@heroHop"], "markerClip": "resources.assets:@owlRest"}
    s.add(PREFIX + "Carousel", components=[(114, "script:WorldMap", {
        "pages": ["@%s/WorldMapBuilder" % p for p in page_names], "mapRoot": "@%s/Transform" % map_root, "menu": MENU,
        "currentNodePrefab": MAP + "Map Node Current", "doneNodePrefab": MAP + "Map Node Done", "lockedNodePrefab": MAP + "Map Node Locked",
        "character": "@%sCarousel Character/MeshAnimation" % PREFIX, "companion": "@%sCarousel Companion/MeshAnimation" % PREFIX,
        "pageMarker": "@%sCarousel Marker/MeshAnimation" % PREFIX, "landscapeHeights": heights, "portraitHeights": heights,
        # The pages behind stand a page's depth behind the front one (the rest layout takes
        # their places' depths as given), so the front page's ground hides them.
        "poseA": pose, "poseB": pose, "nextScale": 0.55, "afterNextScale": 0.4, "leavingScale": 0.3,
        "nextPosition": vec(0.2, 0.45, 2.0), "afterNextPosition": vec(-0.25, 0.6, 2.0), "leavingPosition": vec(0, -2.6, 0)})])


def write_objects(path, objects):
    app.emit(path, '{\n  "objects": [\n' + ",\n".join("    " + json.dumps(o) for o in objects) + "\n  ]\n}\n")


def merge_into(name, build, bundle="Bundle"):
    """Replaces the map's objects of a scene (created from the menu scene when missing)."""
    path = os.path.join(ROOT, "Data", bundle, "Scenes", name + ".json")
    source = path if os.path.exists(path) else os.path.join(ROOT, "Data", "Bundle", "Scenes", "Menu.json")
    with open(source) as f:
        kept = [o for o in json.load(f)["objects"] if not o["name"].startswith(PREFIX)]
    s = Scene()
    build(s)
    # The menus' map root, when the scene has one, holds the map: the title hides it whole.
    if any(o["name"] == "Menus Map Root" for o in kept):
        for o in s.objects:
            if o["class"] == "Transform" and "m_Father" not in o["fields"]:
                o["fields"]["m_Father"] = "@Menus Map Root/Transform"
    for o in kept:
        if o["class"] == "Transform" and o["name"] == "Menu Camera/Transform":
            o["fields"].setdefault("m_LocalPosition", vec(0, 0, -10))["x"] = CENTRE_X
        if o["class"] == "Transform" and o["name"] == "Menu Backdrop/Transform":
            o["fields"].setdefault("m_LocalPosition", vec(0, 0, 5))["x"] = CENTRE_X
    s.objects = kept + s.objects
    s.children()
    write_objects(path, s.objects)


def level_select(s):
    app.camera(s, "Level Select Camera", [0.1, 0.16, 0.12])
    shared(s)
    entries = []
    for i in range(40):
        row, col = divmod(i, 5)
        b = atlas_quad(s, PREFIX + "Level %d" % (i + 1), "btn_blue", position=vec(px(-230 + 115 * col), px(430 - 110 * row), 0), scale=vec(0.6, 1.2, 1.2),
                       components=[(114, "script:PanelMesh", {"indicesA": [0, 1, 2, 3], "indicesB": [-1, -1], "colorA": {"r": 1, "g": 1, "b": 1, "a": 1},
                                                              "colorB": {"r": 1, "g": 1, "b": 1, "a": 1}, "baseColor": {"r": 1, "g": 1, "b": 1, "a": 1}})])
        s.add(b + "/Number", parent=b, position=vec(0, 0.02, 0), rotation={"x": 0.7071068, "y": 0, "z": 0, "w": 0.7071068}, scale=vec(1.6, 0.8, 0.8),
              components=[(114, "script:AtlasSprite", {"atlas": "@%sCharacters/PackedImage" % PREFIX, "glyphPrefab": "@%sGlyph" % PREFIX,
                                                       "text": str(i + 1), "size": 30, "spacing": 25, "alignment": 1, "scale": 0.5, "startScaleFactor": 1,
                                                       "frontColor": {"r": 1, "g": 1, "b": 1, "a": 1}, "outlineColor": {"r": 0.16, "g": 0.14, "b": 0.3, "a": 1}})])
        stars = s.add(b + "/Stars", parent=b)
        for k in range(3):
            atlas_quad(s, "%s/Star %d" % (stars, k), "star_on", parent=stars, position=vec(px(-22 + 22 * k) / 0.6, 0.02, px(-40)), scale=vec(0.35 / 0.6, 0.35, 0.35 / 1.2))
        entries.append({"levelObject": "@" + b, "visual": "@%s/MeshRenderer" % b})
    s.add(PREFIX + "Level Buttons", components=[(114, "script:LevelButton", {"entries": entries})])


def assets():
    objects = picture_assets()
    # The episode map's four pages each have a material of their own, whose texture the page
    # sets to its world's; the page carousel's fifteen pages stand in one material per world.
    for name, world in [("Map Path Material %d" % k, 1) for k in range(4)] + [("Map Carousel Material %d" % w, w) for w in range(1, WORLD_COUNT + 1)]:
        objects.append({"class": "Material", "name": name, "fields": {
            "m_Name": name, "m_Shader": "Resources/quarn_builtin_extra:@Unlit/Texture", "m_CustomRenderQueue": -1,
            "m_SavedProperties": {"m_TexEnvs": [{"first": {"name": "_MainTex"}, "second": {"m_Texture": "@Map World %d" % world, "m_Scale": {"x": 1, "y": 1},
                                                                                           "m_Offset": {"x": 0, "y": 0}}}],
                                  "m_Floats": [], "m_Colors": []}}})
    # Five worlds of three episodes (worlds 2 to 5 begin at episodes 3, 6, 9 and 12, counted from
    # 0); with two worlds' textures kept, the second one is the world before the episode's own
    # up to its world's second episode and the one after it from then on (the next two pages
    # reach into it), and world 5 keeps world 4.
    objects.append({"class": "TextAsset", "name": "map_worlds", "fields": {"m_Name": "map_worlds", "m_Script": "3,6,9,12\n4,7,10,15"}})

    def prefab(name, image, children=(), scripts=()):
        comps = [{"first": 4, "second": "@%s/Transform" % name}, {"first": 33, "second": "@%s/MeshFilter" % name},
                 {"first": 23, "second": "@%s/MeshRenderer" % name}]
        for sname, _ in scripts:
            comps.append({"first": 114, "second": "@%s/%s" % (name, sname)})
        objects.append({"class": "GameObject", "name": name, "fields": {"m_Component": comps, "m_Name": name.split("/")[-1], "m_IsActive": True}})
        t = {"m_GameObject": "@" + name, "m_LocalRotation": FACING, "m_Children": ["@%s/Transform" % c for c in children]}
        objects.append({"class": "Transform", "name": name + "/Transform", "fields": t})
        objects.append({"class": "MeshFilter", "name": name + "/MeshFilter", "fields": {"m_GameObject": "@" + name, "m_Mesh": hud_mesh(image)}})
        objects.append({"class": "MeshRenderer", "name": name + "/MeshRenderer", "fields": {"m_GameObject": "@" + name, "m_Enabled": True, "m_Materials": [HUD_MATERIAL]}})
        for sname, fields in scripts:
            objects.append({"class": "MonoBehaviour", "name": "%s/%s" % (name, sname), "script": sname, "fields": dict({"m_GameObject": "@" + name, "m_Enabled": True}, **fields)})

    prefab("Map Star", "star_on")
    prefab("Map Frame Picture", "mark")
    prefab("Map Frame", "btn_close", children=["Map Frame Picture"])
    for o in objects:
        if o["name"] == "Map Frame Picture/Transform":
            o["fields"]["m_Father"] = "@Map Frame/Transform"
    # Every node is a stop with its number, as on the episode map: a level played and the level
    # reached in a light ring with the number in white, a level ahead bare with it pale.
    for kind, ringed, ink in (("Current", True, 4294967295), ("Done", True, 4294967295), ("Locked", False, 4293975254)):
        name = "Map Node " + kind
        ring = []
        if ringed:
            ring = [name + " Ring"]
            prefab(ring[0], "highlight")
            for o in objects:
                if o["name"] == ring[0] + "/Transform":
                    o["fields"]["m_Father"] = "@%s/Transform" % name
                    o["fields"]["m_LocalPosition"] = vec(0, 0.01, 0)
                    o["fields"]["m_LocalScale"] = vec(0.6, 0.6, 0.6)
                    o["fields"]["m_LocalRotation"] = {"x": 0, "y": 0, "z": 0, "w": 1}
        stars = ["%s Star %d" % (name, i) for i in range(3)]
        for st in stars:
            prefab(st, "star_on")
            for o in objects:
                if o["name"] == st + "/Transform":
                    o["fields"]["m_Father"] = "@%s/Transform" % name
                    o["fields"]["m_LocalPosition"] = vec(0, -0.01, -0.05)
                    o["fields"]["m_LocalScale"] = vec(0.4, 0.4, 0.4)
                    o["fields"]["m_LocalRotation"] = {"x": 0, "y": 0, "z": 0, "w": 1}
        # The level number: a text mesh over the bundle's dynamic font (a prefab cannot reach
        # the scene's bitmap fonts), turned back to face the camera from under the node's turn.
        number = name + " Number"
        objects.append({"class": "GameObject", "name": number, "fields": {"m_Component": [
            {"first": 4, "second": "@%s/Transform" % number}, {"first": 102, "second": "@%s/TextMesh" % number},
            {"first": 23, "second": "@%s/MeshRenderer" % number}], "m_Name": "Number", "m_IsActive": True}})
        objects.append({"class": "Transform", "name": number + "/Transform", "fields": {
            "m_GameObject": "@" + number, "m_Father": "@%s/Transform" % name, "m_LocalRotation": FACING, "m_LocalPosition": vec(0, 0.02, 0)}})
        objects.append({"class": "TextMesh", "name": number + "/TextMesh", "fields": {
            "m_GameObject": "@" + number, "m_Text": "", "m_Anchor": 4, "m_Alignment": 1, "m_CharacterSize": NUMBER_SIZE, "m_FontSize": 24,
            "m_Font": NUMBER_FONT, "m_Color": {"rgba": ink}}})
        objects.append({"class": "MeshRenderer", "name": number + "/MeshRenderer", "fields": {
            "m_GameObject": "@" + number, "m_Enabled": True, "m_Materials": [NUMBER_MATERIAL]}})
        prefab(name, "goal_blank", children=stars + ring + [number], scripts=[("MapLevelNode", {"parts": ["@" + st for st in stars],
                                                                                 "numberText": "@%s/TextMesh" % number})])
    objects += piece_prefabs()
    write_objects(os.path.join(ROOT, "Data", "Bundle", "map.assets.json"), objects)


def main():
    assets()
    merge_into("Menu", episode_map)
    merge_into("MenuLarge", carousel)
    s = Scene()
    level_select(s)
    s.children()
    write_objects(os.path.join(ROOT, "Data", "TestBundle", "Scenes", "LevelSelect.json"), s.objects)
    if app.STALE:
        sys.exit("Not what the map generator writes (run Tools/SceneContent/make-map-scenes.py): " + ", ".join(app.STALE))


if __name__ == "__main__":
    main()
