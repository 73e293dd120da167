#!/usr/bin/env python3
"""Writes the scene descriptions of the game's scene flow into Data/Bundle/Scenes: the intro
("Intro"), the loading overlay ("Loading"), and the title
scene ("Title"). The start-up scene is level 0 and lives in Data/Bundle/mainData.json.

Placements are in pixels of a 640 x 1136 portrait screen, turned into world units of the
game's cameras (orthographic size 0.9: 0.9 / 568 units a pixel), as the board scene's are.

Run it after changing the scenes: python3 Tools/SceneContent/make-app-scenes.py (with --check it
writes nothing and fails, naming them, when the checked-in files differ from what it writes)
"""
import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
UNIT = 0.9 / 568.0
# Atlas quads are built flat; this turns them to face the camera (as the board scene's buttons).
FACING = {"x": 0.0, "y": 0.7071068, "z": -0.7071068, "w": 0.0}
QUAD = "sharedassets0.assets:@Quad"
HUD_MATERIAL = "hud.assets:@HUD Atlas Material"
PANEL_MATERIAL = "resources.assets:@Highlight Material"


# With --check the generators write nothing and list the checked-in files that differ from what
# they would write (STALE), so that a test can fail naming them.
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


def px(v):
    return round(v * UNIT, 6)


def vec(x=0.0, y=0.0, z=0.0):
    return {"x": x, "y": y, "z": z}


def euler_x(degrees):
    r = math.radians(degrees) / 2.0
    return {"x": round(math.sin(r), 7), "y": 0.0, "z": 0.0, "w": round(math.cos(r), 7)}


class Scene:
    def __init__(self):
        self.objects = []

    def add(self, name, parent=None, position=None, rotation=None, scale=None, active=True, components=()):
        """A game object with its transform and the given components: (class id, class or
        script, fields) each; a script is given as "script:Name"."""
        label = name.split("/")[-1]
        comps = [{"first": 4, "second": "@%s/Transform" % name}]
        described = []
        for cid, kind, fields in components:
            short = kind.split(":")[-1]
            comps.append({"first": cid, "second": "@%s/%s" % (name, short)})
            o = {"class": "MonoBehaviour" if kind.startswith("script:") else kind, "name": "%s/%s" % (name, short),
                 "fields": dict({"m_GameObject": "@" + name}, **fields)}
            if kind.startswith("script:"):
                o["script"] = short
                o["fields"]["m_Enabled"] = fields.get("m_Enabled", True)
            described.append(o)
        self.objects.append({"class": "GameObject", "name": name, "fields": {"m_Component": comps, "m_Name": label, "m_IsActive": active}})
        t = {"m_GameObject": "@" + name}
        if parent:
            t["m_Father"] = "@%s/Transform" % parent
        if position:
            t["m_LocalPosition"] = position
        if rotation:
            t["m_LocalRotation"] = rotation
        if scale:
            t["m_LocalScale"] = scale
        self.objects.append({"class": "Transform", "name": name + "/Transform", "fields": t})
        self.objects.extend(described)
        return name

    def children(self):
        """m_Children of every transform, from the m_Father links, in description order."""
        kids = {}
        for o in self.objects:
            if o["class"] == "Transform" and "m_Father" in o["fields"]:
                kids.setdefault(o["fields"]["m_Father"], []).append("@" + o["name"])
        for o in self.objects:
            if o["class"] == "Transform" and ("@" + o["name"]) in kids:
                o["fields"]["m_Children"] = kids["@" + o["name"]]

    def write(self, name):
        self.children()
        path = os.path.join(ROOT, "Data", "Bundle", "Scenes", name + ".json")
        emit(path, '{\n  "objects": [\n' + ",\n".join("    " + json.dumps(o) for o in self.objects) + "\n  ]\n}\n")


def camera(scene, name, colour, depth=0, clear=2, mask=None, position=None, listener=True, main=True):
    fields = {"m_Enabled": True, "m_ClearFlags": clear, "m_BackGroundColor": dict(zip("rgba", colour + [1])),
              "orthographic": True, "orthographic size": 0.9, "near clip plane": 0.3, "far clip plane": 100, "m_Depth": depth}
    if mask is not None:
        fields["m_CullingMask"] = {"m_Bits": mask}
    comps = [(20, "Camera", fields)]
    if listener:
        comps.append((81, "AudioListener", {}))
    scene.add(name, position=position or vec(0, 0, -10), components=comps)
    if main:
        scene.objects[-len(comps) - 2]["fields"]["m_Tag"] = 5


def quad(scene, name, material, parent=None, position=None, size=(1, 1), components=()):
    return scene.add(name, parent=parent, position=position, scale=vec(size[0], size[1], 1),
                     components=[(33, "MeshFilter", {"m_Mesh": QUAD}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [material]})] + list(components))


def hud_atlas(scene, names):
    """The HUD atlas: its description sets the world scale for the scene's camera and builds the
    atlas quads the scene shows."""
    scene.add("HUD Atlas", components=[
        (114, "script:PackedImage", {"material": HUD_MATERIAL, "descriptionSource": "hud.assets:@hud"}),
        (114, "script:MeshFromAtlas", {"atlas": "@HUD Atlas/PackedImage", "meshes": ["hud.assets:@HUD Mesh " + n for n in names], "names": names})])


def font(scene, name, size):
    scene.add(name, components=[(114, "script:BitmapFont", {"descriptor": "resources.assets:@dejavu_sans_bold_%d_font" % size,
                                                             "material": "resources.assets:@DejaVuSansBold%dMaterial" % size, "useLetterNames": True})])
    glyph = name + " Glyph"
    scene.add(glyph, position=vec(0, 0, 50), components=[(33, "MeshFilter", {}),
                                                         (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": ["resources.assets:@DejaVuSansBold%dMaterial" % size]})])
    return name, glyph


def label(scene, name, text, fontinfo, parent=None, position=None, size=1.0, colour=(1, 1, 1, 1), rotation=None):
    f, glyph = fontinfo
    return scene.add(name, parent=parent, position=position, rotation=rotation, components=[(114, "script:BitmapText", {
        "text": text, "font": "@%s/BitmapFont" % f, "glyphTemplate": "@" + glyph, "size": size, "lineSpacing": 1, "letterSpacing": 1,
        "color": dict(zip("rgba", colour)), "centreVertically": True, "scaleX": 1, "scaleY": 1})])


def atlas_quad(scene, name, image, parent=None, position=None, components=()):
    return scene.add(name, parent=parent, position=position, rotation=FACING,
                     components=[(33, "MeshFilter", {"m_Mesh": "hud.assets:@HUD Mesh " + image}),
                                 (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [HUD_MATERIAL]})] + list(components))


def anchored(x, y, anchor=4, landscape=None):
    """A screen anchor at the screen's centre, offset by pixels (in landscape by its own offsets
    when given)."""
    lx, ly = landscape or (x, y)
    return (114, "script:ScreenAnchor", {"portraitAnchor": anchor, "portraitPosition": vec(0.5, 0.5, 0), "portraitOffsetX": x, "portraitOffsetY": y,
                                         "landscapeAnchor": anchor, "landscapePosition": vec(0.5, 0.5, 0), "landscapeOffsetX": lx, "landscapeOffsetY": ly})


def intro():
    s = Scene()
    camera(s, "Intro Camera", [0.05, 0.04, 0.12])
    hud_atlas(s, ["star_on", "coin"])
    large = font(s, "Title Font", 40)
    # The content is laid out for a landscape screen of 1136 x 640 pixels and scaled to the
    # screen's width, so that it fits a landscape screen's height and stands in the middle of a
    # portrait one.
    content = s.add("Intro Content")
    # The backdrop reaches past every side of any screen (a tall phone's 1136 x 2016 of the
    # content's pixels), so that its image is drawn at about the screen's own resolution.
    quad(s, "Intro Content/Backdrop", "scenes.assets:@Intro Backdrop Material", parent=content, position=vec(0, 0, 5), size=(px(2048), px(2048)))
    label(s, "Intro Content/Title", "Quarn", large, parent=content, position=vec(0, px(40), -0.1), size=3.0, colour=(1.0, 0.86, 0.35, 1))
    # The two layout objects: a star above the title and a coin under it, placed by pixels (the
    # portrait offsets follow the screen's height; the landscape ones keep inside 640 pixels).
    atlas_quad(s, "Intro Star", "star_on", position=vec(0, 0, -0.2), components=[anchored(0, 330, landscape=(0, 190))])
    atlas_quad(s, "Intro Coin", "coin", position=vec(0, 0, -0.2), components=[anchored(0, -260, landscape=(0, -200))])
    s.add("Intro", components=[
        (82, "AudioSource", {"m_Enabled": False, "m_audioClip": "scenes.assets:@Intro Music", "m_PlayOnAwake": False, "Loop": True, "m_Volume": 0.6}),
        (114, "script:SceneLoader", {"content": "@Intro Content/Transform", "layoutA": "@Intro Star/ScreenAnchor", "layoutB": "@Intro Coin/ScreenAnchor",
                                     "skipAfter": 1.5, "continueAfter": 12.0})])
    s.write("Intro")


def loading():
    """The overlay lies 1000 units to the right of every scene, so that only its own camera,
    drawn last and clearing depth alone, shows it; a second camera drawn first clears to black
    while no scene is in. Everything is under the overlay's object, which goes when it is done."""
    s = Scene()
    root = s.add("Loading Overlay", position=vec(1000, 0, 0))
    s.add("Loading Overlay/Backdrop Camera", parent=root, position=vec(0, 0, -10),
          components=[(20, "Camera", {"m_Enabled": True, "m_ClearFlags": 2, "m_BackGroundColor": {"r": 0, "g": 0, "b": 0, "a": 1}, "orthographic": True,
                                      "orthographic size": 0.9, "near clip plane": 0.3, "far clip plane": 100, "m_Depth": -20, "m_CullingMask": {"m_Bits": 0}})])
    s.add("Loading Overlay/Overlay Camera", parent=root, position=vec(0, 0, -10),
          components=[(20, "Camera", {"m_Enabled": True, "m_ClearFlags": 3, "m_BackGroundColor": {"r": 0, "g": 0, "b": 0, "a": 0}, "orthographic": True,
                                      "orthographic size": 0.9, "near clip plane": 0.3, "far clip plane": 100, "m_Depth": 50})])
    panel = quad(s, "Loading Overlay/Panel", "scenes.assets:@Loading Panel Material", parent=root, position=vec(0, 0, 1), size=(4, 4),
                 components=[(114, "script:PanelMesh", {"indicesA": [0, 1, 2, 3], "indicesB": [-1, -1], "colorA": {"r": 0.1, "g": 0.07, "b": 0.2, "a": 1},
                                                        "colorB": {"r": 1, "g": 1, "b": 1, "a": 1}, "baseColor": {"r": 0.1, "g": 0.07, "b": 0.2, "a": 1}})])
    # The spinner turns about its own y axis, which its holder points at the camera; the
    # spokes, fanned about their z axis, lie in the screen.
    holder = s.add("Loading Overlay/Spinner Holder", parent=root, position=vec(0, px(-120), 0), rotation=euler_x(-90))
    spinner = s.add("Loading Overlay/Spinner", parent=holder)
    spokes = s.add("Loading Overlay/Spokes", parent=spinner, rotation=euler_x(90))
    for i in range(12):
        pivot = s.add("Loading Overlay/Spoke %d" % i, parent=spokes)
        a = round((i + 1) / 12.0, 4)
        quad(s, "Loading Overlay/Spoke %d/Bar" % i, "scenes.assets:@Loading Spoke Material", parent=pivot, position=vec(0, px(34), 0),
             size=(px(10), px(26)), components=[(114, "script:PanelMesh", {"indicesA": [-1, -1], "indicesB": [-1, -1],
                                                                         "baseColor": {"r": 1, "g": 1, "b": 1, "a": a}})])
    s.objects.append({"class": "MonoBehaviour", "name": "Loading Overlay/DisplayBootstrap", "script": "DisplayBootstrap",
                      "fields": {"m_GameObject": "@Loading Overlay", "m_Enabled": True, "panel": "@Loading Overlay/Panel/PanelMesh",
                                 "spinner": "@Loading Overlay/Spinner/Transform", "spokes": "@Loading Overlay/Spokes/Transform",
                                 "tintMaterial": "scenes.assets:@Loading Spoke Material"}})
    s.objects[0]["fields"]["m_Component"].append({"first": 114, "second": "@Loading Overlay/DisplayBootstrap"})
    s.write("Loading")


def title():
    s = Scene()
    camera(s, "Title Camera", [0.05, 0.04, 0.12])
    hud_atlas(s, ["btn_green", "btn_blue", "btn_red", "btn_close", "sound_on", "sound_off", "music_on", "music_off"])
    large, sans = font(s, "Title Font", 40), font(s, "Item Font", 24)
    quad(s, "Title Backdrop", "scenes.assets:@Title Backdrop Material", position=vec(0, 0, 5), size=(px(1136), px(1136)))
    label(s, "Title Name", "Quarn", large, position=vec(0, px(380), -0.1), size=2.0, colour=(1.0, 0.86, 0.35, 1))
    items = [("Play", "btn_green", 150, "title_play"), ("Settings", "btn_blue", 20, "title_settings"), ("Connect", "btn_blue", -90, "title_connect"),
             ("Help", "btn_blue", -200, "title_help"), ("About", "btn_blue", -310, "title_about")]
    captions = []
    for n, (text, image, y, key) in enumerate(items, 1):
        item = atlas_quad(s, "Item %d" % n, image, position=vec(0, px(y), -0.2))
        label(s, "Item %d Label" % n, text, sans, position=vec(0, px(y), -0.3))
        captions.append(("Item %d Label" % n, key))
    captions += settings_panel(s, sans)
    for name, key in captions:
        fitted(s, name, BUTTON_CAPTION_BOX)
    fields = dict(("item%d" % n, "@Item %d/Transform" % n) for n in range(1, 6))
    fields["captionLabels"] = ["@%s/BitmapText" % name for name, key in captions]
    fields["captionKeys"] = [key for name, key in captions]
    s.add("Title", components=[(114, "script:TitleScreen", fields)])
    s.write("Title")


# The box that a button's caption is fitted into (pixels): the 170 x 64 button less its rim.
BUTTON_CAPTION_BOX = (150, 50)


def fitted(scene, name, box):
    """Puts a text fitter with a box (pixels) beside the bitmap label of the named object."""
    owner = next(o for o in scene.objects if o["class"] == "GameObject" and o["name"] == name)
    owner["fields"]["m_Component"].append({"first": 114, "second": "@%s/TextMeshFitter" % name})
    scene.objects.append({"class": "MonoBehaviour", "name": name + "/TextMeshFitter", "script": "TextMeshFitter",
                          "fields": {"m_GameObject": "@" + name, "m_Enabled": True, "boxSize": {"x": box[0], "y": box[1]}, "wrapLines": False}})


def panel_ground(scene, name, parent, w, h, colour=(0.18, 0.22, 0.48, 0.97)):
    c = dict(zip("rgba", colour))
    scene.add(name, parent=parent, position=vec(0, 0, 0.01), scale=vec(px(w), px(h), 1), components=[
        (33, "MeshFilter", {"m_Mesh": QUAD}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [PANEL_MATERIAL]}),
        (114, "script:PanelMesh", {"baseColor": c, "indicesA": [0, 1, 2, 3], "colorA": c, "colorB": {"r": 1, "g": 1, "b": 1, "a": 1}})])


def toggle(scene, name, off, on, parent, x, y):
    """A two-look toggle: its own renderer the off look, its first child's the on look; each pops."""
    atlas_quad(scene, name, off, parent=parent, position=vec(px(x), px(y), -0.02), components=[(114, "script:PopRenderer", {"m_Enabled": False})])
    # Shown on, as a fresh game state's settings are: the toggle reads its state from its looks.
    for o in scene.objects:
        if o["name"] == name + "/MeshRenderer":
            o["fields"]["m_Enabled"] = False
    scene.add(name + "/On", parent=name, position=vec(0, 0.005, 0), components=[
        (33, "MeshFilter", {"m_Mesh": "hud.assets:@HUD Mesh " + on}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [HUD_MATERIAL]}),
        (114, "script:PopRenderer", {"m_Enabled": False})])


# Where the panel's open button stands (pixels from the screen's middle): the top right corner,
# its 170 x 64 button inside a 640 x 1136 screen with a margin, clear of the title's star.
SETTINGS_OPEN_AT = (220, 510)


def settings_panel(s, sans):
    """The title's own settings panel: a gear button, the main panel (sound, music, exit,
    close), a second panel and an exit confirmation. Answers its captions and their keys."""
    # The button that opens the panel is a blue caption button reading "Options" (the map's
    # options caption), not an icon: the atlas has no gear, and its close cross reads as "close".
    # The caption is the button's child, so it hides and presses with it; turned by the button's
    # own half-turn, it faces the camera again, and its local y is the world's -z (in front).
    atlas_quad(s, "Settings Gear", "btn_blue", position=vec(px(SETTINGS_OPEN_AT[0]), px(SETTINGS_OPEN_AT[1]), -0.2))
    label(s, "Settings Gear/Caption", "Options", sans, parent="Settings Gear", position=vec(0, 0.1, 0), size=0.8, rotation=FACING)
    s.add("Settings Main", position=vec(0, 0, -0.6), active=False)
    panel_ground(s, "Settings Main/Ground", "Settings Main", 420, 360)
    toggle(s, "Settings Main/Sound", "sound_off", "sound_on", "Settings Main", -80, 60)
    toggle(s, "Settings Main/Music", "music_off", "music_on", "Settings Main", 80, 60)
    atlas_quad(s, "Settings Main/Exit", "btn_red", parent="Settings Main", position=vec(0, px(-80), -0.02), components=[(114, "script:PopRenderer", {"m_Enabled": False})])
    label(s, "Settings Main/Exit Label", "Exit", sans, parent="Settings Main", position=vec(0, px(-80), -0.03), size=0.8)
    atlas_quad(s, "Settings Main/Close", "btn_close", parent="Settings Main", position=vec(px(170), px(150), -0.02))
    s.add("Settings Second", position=vec(0, 0, -0.7), active=False, components=[(114, "script:PopObject", {"m_Enabled": False})])
    panel_ground(s, "Settings Second/Ground", "Settings Second", 420, 360)
    atlas_quad(s, "Settings Second/Accept", "btn_green", parent="Settings Second", position=vec(0, px(40), -0.02))
    atlas_quad(s, "Settings Second/Close B", "btn_blue", parent="Settings Second", position=vec(0, px(-80), -0.02))
    atlas_quad(s, "Settings Second/Close", "btn_close", parent="Settings Second", position=vec(px(170), px(150), -0.02))
    label(s, "Settings Second/Extra A", "?", sans, parent="Settings Second", position=vec(0, px(40), -0.03), size=0.8)
    label(s, "Settings Second/Extra B", "x", sans, parent="Settings Second", position=vec(0, px(-80), -0.03), size=0.8)
    s.add("Settings Confirm", position=vec(0, 0, -0.7), active=False, components=[(114, "script:PopObject", {"m_Enabled": False})])
    panel_ground(s, "Settings Confirm/Ground", "Settings Confirm", 520, 320)
    s.add("Settings Confirm/Question", parent="Settings Confirm", position=vec(0, px(60), -0.02), components=[
        (102, "TextMesh", {"m_Text": "", "m_Anchor": 4, "m_Alignment": 1, "m_CharacterSize": 0.0018, "m_FontSize": 24,
                           "m_Font": "hud.assets:@DejaVu Sans Dynamic", "m_Color": {"rgba": 4294967295}}),
        (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": ["hud.assets:@DejaVu Sans Dynamic Material"]})])
    atlas_quad(s, "Settings Confirm/Yes", "btn_green", parent="Settings Confirm", position=vec(px(-110), px(-70), -0.02))
    label(s, "Settings Confirm/Yes Label", "Yes", sans, parent="Settings Confirm", position=vec(px(-110), px(-70), -0.03), size=0.8)
    atlas_quad(s, "Settings Confirm/No", "btn_red", parent="Settings Confirm", position=vec(px(110), px(-70), -0.02))
    label(s, "Settings Confirm/No Label", "No", sans, parent="Settings Confirm", position=vec(px(110), px(-70), -0.03), size=0.8)
    c = {"r": 0, "g": 0, "b": 0, "a": 0.55}
    s.add("Settings Dimmer", position=vec(0, 0, -0.5), scale=vec(px(1136), px(1136), 1), components=[
        (33, "MeshFilter", {"m_Mesh": QUAD}), (23, "MeshRenderer", {"m_Enabled": False, "m_Materials": [PANEL_MATERIAL]}),
        (114, "script:PanelMesh", {"baseColor": c, "indicesA": [0, 1, 2, 3], "colorA": c, "colorB": {"r": 1, "g": 1, "b": 1, "a": 1}}),
        (114, "script:FadeGroup", {"duration": 0.3})])
    s.add("Settings", components=[(114, "script:SettingsPanel", {
        "pausedBehaviour": "@Title/TitleScreen", "mainPanel": "@Settings Main/Transform", "openButton": "@Settings Gear/MeshRenderer",
        "soundButton": "@Settings Main/Sound/MeshRenderer", "musicButton": "@Settings Main/Music/MeshRenderer",
        "exitButton": "@Settings Main/Exit/MeshRenderer", "closeButton": "@Settings Main/Close/MeshRenderer",
        "secondPanel": "@Settings Second/Transform", "secondAcceptButton": "@Settings Second/Accept/MeshRenderer",
        "secondCloseButtonB": "@Settings Second/Close B/MeshRenderer", "secondCloseButton": "@Settings Second/Close/MeshRenderer",
        "secondExtraA": "@Settings Second/Extra A/Transform", "secondExtraB": "@Settings Second/Extra B/Transform",
        "confirmPanel": "@Settings Confirm/Transform", "confirmYesButton": "@Settings Confirm/Yes/MeshRenderer",
        "confirmNoButton": "@Settings Confirm/No/MeshRenderer", "confirmLabel": "@Settings Confirm/Question/TextMesh",
        "backdrop": "@Settings Dimmer/FadeGroup"})])
    return [("Settings Gear/Caption", "options_title"), ("Settings Main/Exit Label", "caption_exit"), ("Settings Confirm/Yes Label", "caption_yes"), ("Settings Confirm/No Label", "caption_no")]


if __name__ == "__main__":
    intro()
    loading()
    title()
    if STALE:
        sys.exit("Not what the app scene generator writes (run Tools/SceneContent/make-app-scenes.py): " + ", ".join(STALE))
