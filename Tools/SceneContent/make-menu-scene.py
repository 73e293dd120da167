#!/usr/bin/env python3
"""Writes the menu scenes ("Menu" and its large-screen variant "MenuLarge", Data/Bundle/Scenes):
the menu controller with the
objects of its screens (the title screen under the backdrop shown off the map, the level start
screens, the options, languages, information and exit screens, the options overlay and the
social connect offer), the shared dimmed backdrop, the music, the fonts and the atlas quads,
and the level table. The world map (objects named "Map ...") is written by the map's own content and kept. It
also writes the test bundle's "Information" scene (the information and text panels).

Placements are in pixels of a 640 x 1136 portrait screen, turned into world units of the
camera (orthographic size 0.9), as the play scene's panels are.

Run it after changing the scene: python3 Tools/SceneContent/make-menu-scene.py
With --check it writes nothing and fails, naming them, when the checked-in files differ from
what it would write.
"""
import importlib.util
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("app_scenes", os.path.join(HERE, "make-app-scenes.py"))
app = importlib.util.module_from_spec(spec)
spec.loader.exec_module(app)
Scene, vec, px, FACING, QUAD = app.Scene, app.vec, app.px, app.FACING, app.QUAD

HUD_MATERIAL = "hud.assets:@HUD Atlas Material"
# The map's side buttons (Back, Next, Options), from the screen's middle.
SIDE_X = 225
BUTTON_CAPTION_BOX = app.BUTTON_CAPTION_BOX
# A gate panel's caption: the panel's width less the close button's corner on both sides.
GATE_CAPTION_BOX = (420, 60)
# The map is laid out around world x = 0.5 (its pages mirror about it); the camera stands there.
CENTRE_X = 0.5
MAP_PREFIX = "Map "
MAP_ROOT = "Menus Map Root"
PANEL_MATERIAL = "resources.assets:@Highlight Material"
DYNAMIC_FONT = "hud.assets:@DejaVu Sans Dynamic"
DYNAMIC_MATERIAL = "hud.assets:@DejaVu Sans Dynamic Material"
WHITE = (1, 1, 1, 1)
GOLD = (1, 0.9, 0.4, 1)
PANEL_BLUE = (0.18, 0.22, 0.48, 1.0)
IMAGES = ["btn_green", "btn_blue", "btn_red", "btn_close", "star_on", "star_off", "tick", "mark", "offer7", "offer8", "offer9",
          "music_on", "music_off", "sound_on", "sound_off", "tip0", "time_icon", "coin", "badge", "pack", "btn_coins", "gift", "star_mark",
          "btn_wide", "info", "btn_language", "flag_de", "flag_es", "flag_fr", "flag_it", "flag_en", "flag_pt", "avatar"]

# The options overlay's group, twice its farthest reach from its middle (pixels): the close
# button's top edge at 125 + 28 and the fourth button's bottom edge at 70 + 32.
OVERLAY_HEIGHT = 2 * (125 + 28)

# The level table: the file the bundle's build writes from the level plan.
LEVEL_TABLE = {"$generate": "builtFile", "path": "Levels/level-table.txt"}


def colour(c):
    return dict(zip("rgba", c))


class Menu:
    def __init__(self):
        self.s = Scene()
        self.refs = {}
        self.caption_keys = []

    def obj(self, name, parent=None, x=0, y=0, z=-0.01, active=True, rotation=None, scale=None, components=()):
        # Objects at the root stand around the camera, over the map's centre line.
        wx = px(x) + (CENTRE_X if parent is None else 0.0)
        return self.s.add(name, parent=parent, position=vec(wx, px(y), z), rotation=rotation, scale=scale, active=active,
                          components=list(components))

    def image(self, name, image, parent=None, x=0, y=0, z=-0.02, active=True, enabled=True, extra=()):
        self.obj(name, parent, x, y, z, active=active, rotation=FACING, components=[
            (33, "MeshFilter", {"m_Mesh": "hud.assets:@HUD Mesh " + image}),
            (23, "MeshRenderer", {"m_Enabled": enabled, "m_Materials": [HUD_MATERIAL]})] + list(extra))
        return "@%s/MeshRenderer" % name

    def toggle(self, name, off, on, parent, x, y, extra=()):
        """A two-look toggle: its own renderer the off look, its first child's the on look."""
        ref = self.image(name, off, parent, x, y, extra=[(114, "script:PopRenderer", {"m_Enabled": False})] + list(extra))
        self.s.add(name + "/On", parent=name, position=vec(0, 0.005, 0), components=[
            (33, "MeshFilter", {"m_Mesh": "hud.assets:@HUD Mesh " + on}),
            (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [HUD_MATERIAL]}),
            (114, "script:PopRenderer", {"m_Enabled": False})])
        return ref

    def label(self, name, text, parent=None, x=0, y=0, size=1.0, large=False, col=WHITE, z=-0.03, active=True):
        self.obj(name, parent, x, y, z, active=active, components=[(114, "script:BitmapText", {
            "text": text, "font": "@Sans Large/BitmapFont" if large else "@Sans/BitmapFont",
            "glyphTemplate": "@Sans Large Glyph" if large else "@Sans Glyph", "size": size, "lineSpacing": 1, "letterSpacing": 1,
            "color": colour(col), "centreVertically": True, "scaleX": 1, "scaleY": 1})])
        return "@%s/BitmapText" % name

    def text(self, name, parent, x, y, size=0.0022, active=True, z=-0.03):
        self.obj(name, parent, x, y, z, active=active, components=[
            (102, "TextMesh", {"m_Text": "", "m_Anchor": 4, "m_Alignment": 1, "m_CharacterSize": size, "m_FontSize": 24,
                               "m_Font": DYNAMIC_FONT, "m_Color": {"rgba": 4294967295}}),
            (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [DYNAMIC_MATERIAL]})])
        return "@%s/TextMesh" % name

    def ground(self, name, w, h, col=PANEL_BLUE, z=0.01, y=0):
        self.s.add(name, parent=name.rsplit("/", 1)[0], position=vec(0, px(y) if y else 0, z), scale=vec(px(w), px(h), 1), components=[
            (33, "MeshFilter", {"m_Mesh": QUAD}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [PANEL_MATERIAL]}),
            (114, "script:PanelMesh", {"baseColor": colour(col), "indicesA": [0, 1, 2, 3], "colorA": colour(col), "colorB": colour(WHITE)})])

    def panel(self, name, w, h, y=0, z=-0.7, pop=True):
        """A screen's panel: inactive until its screen pops it in. It hangs under a holder on the
        camera's centre line that scales it down to fit a landscape screen's height."""
        holder = name + " Holder"
        self.obj(holder, None, 0, 0, 0.0, components=[(114, "script:PanelHolder", {"height": 2 * abs(y) + h})])
        comps = [(114, "script:PopObject", {"m_Enabled": False})] if pop else []
        self.obj(name, holder, 0, y, z, active=False, components=comps)
        self.ground(name + "/Ground", w, h)
        return "@" + name

    def button(self, name, image, caption, parent, x, y, large=False, keyed=True):
        ref = self.image(name, image, parent, x, y)
        if caption:
            label = self.label(name + " Label", caption, parent, x, y, size=0.8 if not large else 1.0)
            if keyed and not is_symbol(caption):
                self.caption(name + " Label", caption)
        return ref

    def caption(self, name, text, box=BUTTON_CAPTION_BOX):
        """A caption that no operation sets: the controller gives it its key's text from the
        text table whenever a screen shows, fitted into its box (pixels)."""
        self.refs.setdefault("captionLabels", []).append("@%s/BitmapText" % name)
        self.caption_keys.append(CAPTION_KEYS[text])
        app.fitted(self.s, name, box)


# The text table's key of each button caption (and other fixed caption) of the menus.
CAPTION_KEYS = {"Play": "caption_play", "Yes": "caption_yes", "No": "caption_no", "Buy": "caption_buy", "Continue": "caption_continue",
                "OK": "alert_ok", "Cancel": "alert_cancel", "Connect": "title_connect", "Refill": "caption_refill",
                "No thanks": "caption_no_thanks", "More lives": "caption_more_lives", "Later": "caption_later",
                "Ask friends": "caption_ask_friends", "Search": "caption_search", "Remind me": "caption_remind_me",
                "Episode complete!": "caption_episode_complete", "Home": "caption_home"}


def is_symbol(caption):
    """A caption that is a sign or a number ("i", "?", "+5") and the same in every language."""
    return sum(c.isalpha() for c in caption) < 2


# A booster count's badge: its centre's offset from the button's centre, right and up (pixels).
BADGE_OFFSET = 28


def start_screen(m, panel, prefix, social):
    """A level start screen: screen 8 (prefix "retryStart") or screen 9 ("levelStart")."""
    r = m.refs
    r[prefix + "Panel"] = m.panel(panel, 560, 760 if not social else 900, y=20 if not social else -20)
    top = 330 if not social else 400
    # Each caption stands over what it names: the subtitle over the third star's score, the
    # title (shown with the goals) over the goals.
    title = m.text(panel + "/Title", panel, 0, top - 185)
    r["retryStartRef" if not social else "levelStartRef2"] = title
    r[prefix + "Label1"] = m.label(panel + "/Caption", "", panel, 0, top, large=True, col=GOLD)
    for i in range(1, 4):
        x = (i - 2) * 90
        m.image("%s/Star Slot %d" % (panel, i), "star_off", panel, x, top - 50, z=-0.005)
        r["%sRenderer%d" % (prefix, i)] = m.image("%s/Star %d" % (panel, i), "star_on", panel, x, top - 50, enabled=False)
    r[prefix + "Label2"] = m.label(panel + "/Star Score", "", panel, 0, top - 140, size=0.9)
    r[prefix + "Label3"] = m.label(panel + "/Subtitle", "", panel, 0, top - 100, size=0.8)
    r[prefix + "Text"] = m.text(panel + "/Goal", panel, 0, top - 240, size=0.0019)
    # The goal or the hint, fitted between the decorations beside it (half-extents, pixels).
    m.s.objects.append({"class": "MonoBehaviour", "name": panel + "/Goal/TextMeshFitter", "script": "TextMeshFitter",
                        "fields": {"m_GameObject": "@%s/Goal" % panel, "m_Enabled": True, "boxSize": {"x": 165, "y": 45}, "wrapLines": False}})
    next(o for o in m.s.objects if o["class"] == "GameObject" and o["name"] == panel + "/Goal")["fields"]["m_Component"].append(
        {"first": 114, "second": "@%s/Goal/TextMeshFitter" % panel})
    r[prefix + "Renderer4"] = m.image(panel + "/Hint Decoration", "tip0", panel, -200, top - 240)
    r["retryStartObject1" if not social else "levelStartRef1"] = "@" + panel + "/Level 11 Decoration"
    # Level 11 teaches the boosters: its decoration is the hammer it starts with.
    m.image(panel + "/Level 11 Decoration", "booster1", panel, 200, top - 240, active=False)
    marks = ["retryStartObject2", "retryStartObject3", "retryStartObject4"] if not social else ["levelStartObject1", "levelStartObject2", "levelStartObject3"]
    for i, image in enumerate(["offer7", "offer8", "offer9"]):
        x = (i - 1) * 120
        holder = "%s/Booster %d" % (panel, i + 3)
        m.obj(holder, panel, x, top - 330, components=[(114, "script:ScaleTween", {"m_Enabled": False})])
        r["%sButton%d" % (prefix, i + 3)] = m.image(holder + "/Button", image, holder, 0, 0, z=0.0)
        m.image("%s/Check %d" % (panel, i + 3), "tick", panel, x + 26, top - 356, z=-0.03, active=False)
        r[marks[i]] = "@%s/Check %d" % (panel, i + 3)
        # The count stands on a badge at the button's top-right corner, clear of its rim, as in
        # the level's booster bar; the badge is the count's child, so that a level without start
        # boosters, which hides the counts, hides their badges too.
        count = "%s/Count %d" % (panel, i + 3)
        r["%sLabel%d" % (prefix, i + 4)] = m.label(count, "0", panel, x + BADGE_OFFSET, top - 330 + BADGE_OFFSET, size=0.65)
        m.image(count + "/Badge", "badge", count, 0, 0, z=0.01)
    if social:
        r["levelStartModeButtonA"] = m.image(panel + "/Friends View A", "btn_blue", panel, 200, top - 420)
        r["levelStartModeButtonB"] = m.image(panel + "/Friends View B", "btn_blue", panel, -200, top - 420)
        for i in range(1, 4):
            slot = "%s/Friend %d" % (panel, i)
            y = top - 420 - 60 * i
            m.obj(slot, panel, 0, y, active=False)
            r["friendSlot%d" % i] = "@" + slot
            r["friendName%d" % i] = m.text(slot + "/Name", slot, -40, 0, size=0.0018)
            r["friendScore%d" % i] = m.label(slot + "/Score", "", slot, 180, 0, size=0.7)
            m.image(slot + "/Picture", "badge", slot, -200, 0)
            m.image(slot + "/Mark", "mark", slot, -200, 0, z=-0.03)
            r["friendPicture%d" % i] = "@" + slot + "/Picture"
            r["friendMark%d" % i] = "@" + slot + "/Mark"
    bottom = -330 if not social else -410
    r[prefix + "Button1"] = m.button(panel + "/Play", "btn_green", "Play", panel, 0, bottom, large=True)
    r[prefix + "Button2"] = m.image(panel + "/Close", "btn_close", panel, 240, top + 30)


def fitter(w, h, wrap):
    return (114, "script:TextMeshFitter", {"boxSize": {"x": w, "y": h}, "wrapLines": wrap})


def screen_anchored(x, y, z, vx=0.5, vy=0.5):
    """A screen anchor at a viewport point, offset by pixels, at a depth of its own."""
    return (114, "script:ScreenAnchor", {"portraitAnchor": 4, "portraitPosition": vec(vx, vy, z), "portraitOffsetX": x, "portraitOffsetY": y,
                                         "landscapeAnchor": 4, "landscapePosition": vec(vx, vy, z), "landscapeOffsetX": x, "landscapeOffsetY": y})


def title_anchor(y, z, landscape_x, landscape_y):
    """A title element's anchor: in portrait at the phone layout's height y (pixels of 1136 from
    the centre); in landscape at the viewport's x, landscape_y pixels from the middle."""
    return (114, "script:ScreenAnchor", {"portraitAnchor": 4, "portraitPosition": vec(0.5, 0.5 + y / 1136.0, z),
                                         "landscapeAnchor": 4, "landscapePosition": vec(landscape_x, 0.5, z), "landscapeOffsetY": landscape_y})


def price_row(m, panel, name, y):
    """A coin and the bitmap label of a price in coins beside it."""
    m.image("%s/%s Coin" % (panel, name), "coin", panel, -40, y)
    return m.label("%s/%s" % (panel, name), "0", panel, 20, y, size=1.0, large=True, col=GOLD)


def shops(m):
    """The screens that sell: the booster shop (10), the coin shop (15), the lives screens (21,
    25) and the upgrade shop (26)."""
    s, r = m.s, m.refs
    # Screen 15: the coin shop, six packs in rows.
    p = "Coin Shop Panel"
    r["coinShopPanel"] = m.panel(p, 560, 900)
    r["coinShopTitle"] = m.text(p + "/Title", p, 0, 400, size=0.0028)
    r["coinShopCloseButton"] = m.image(p + "/Close", "btn_close", p, 240, 420)
    m.image(p + "/Balance Coin", "coin", p, -50, 340)
    r["coinShopBalance"] = m.label(p + "/Balance", "0", p, 10, 340, size=0.9, large=True, col=GOLD)
    rows = {"coinPackTexts": [], "coinPackPrices": [], "coinPackAmounts": [], "coinPackButtons": []}
    for k in range(6):
        row = "%s/Row %d" % (p, k + 1)
        y = 240 - 110 * k
        m.obj(row, p, 0, y)
        m.ground(row + "/Band", 520, 96, col=(0.24, 0.29, 0.6, 1), z=0.005)
        m.obj(row + "/Icon", row, -210, 0, -0.02, scale=vec(0.7, 0.7, 0.7))
        m.image(row + "/Icon/Pack", "pack", row + "/Icon", 0, 0)
        rows["coinPackTexts"].append(m.text(row + "/Name", row, -50, 18, size=0.0019))
        rows["coinPackAmounts"].append(m.label(row + "/Amount", "0", row, -50, -20, size=0.8, large=True, col=GOLD))
        rows["coinPackButtons"].append(m.image(row + "/Buy", "btn_green", row, 160, 0))
        rows["coinPackPrices"].append(m.text(row + "/Price", row, 160, 0, size=0.0022, z=-0.06))
    r.update(rows)
    # The decorations of the three offer variants: the best-value row of each.
    for key, rows_marked in (("coinShopMarksA", [6]), ("coinShopMarksB", [4, 6]), ("coinShopMarksC", [1])):
        marks = []
        for k in rows_marked:
            name = "%s/Row %d/Mark %s" % (p, k, key[-1])
            m.image(name, "star_mark", "%s/Row %d" % (p, k), -250, 30, z=-0.04, active=False)
            marks.append("@" + name)
        r[key] = marks

    # Screen 21: lives for coins (owners of the extra-lives upgrade).
    p = "Lives Panel"
    r["livesPanel"] = m.panel(p, 560, 620)
    r["livesLabel1"] = m.label(p + "/Title", "", p, 0, 230, large=True, col=GOLD)
    add_component(s, p + "/Title", fitter(440, 60, False))
    r["livesButton1"] = m.image(p + "/Close", "btn_close", p, 240, 270)
    r["livesRef"] = m.text(p + "/Caption", p, 0, 130, size=0.002)
    r["livesLabel2"] = price_row(m, p, "Price", 50)
    r["livesButton2"] = m.button(p + "/Buy", "btn_green", "Refill", p, 0, -90, large=True)
    r["livesButton3"] = m.button(p + "/No", "btn_red", "No thanks", p, 0, -200)

    # Screen 25: lives for coins, with the extra-lives upgrade advertised.
    p = "Lives Offer Panel"
    r["screen25Panel"] = m.panel(p, 560, 860)
    r["screen25Label1"] = m.label(p + "/Title", "", p, 0, 360, large=True, col=GOLD)
    add_component(s, p + "/Title", fitter(440, 60, False))
    r["screen25Button1"] = m.image(p + "/Close", "btn_close", p, 240, 400)
    r["screen25Ref3"] = m.text(p + "/Caption", p, 0, 270, size=0.002)
    r["screen25Label2"] = price_row(m, p, "Price", 200)
    r["screen25Button2"] = m.button(p + "/Buy", "btn_green", "Refill", p, 0, 100, large=True)
    m.ground(p + "/Offer Band", 520, 330, col=(0.24, 0.29, 0.6, 1), z=0.005, y=-175)
    r["screen25Ref1"] = m.text(p + "/Offer Caption", p, 0, -40, size=0.0019)
    r["screen25Ref2"] = m.text(p + "/Upgrade Caption", p, 0, -90, size=0.0019)
    r["screen25Button4"] = m.image(p + "/Upgrade Picture", "gift", p, -150, -200)
    r["screen25Button3"] = m.button(p + "/Upgrade", "btn_blue", "More lives", p, 80, -200)

    # Screen 10: the booster shop; the description is anchored to the screen (its height
    # follows its number of lines).
    p = "Booster Shop Panel"
    r["boosterShopPanel"] = m.panel(p, 560, 780)
    r["boosterShopRef2"] = m.text(p + "/Title", p, 0, 330, size=0.0028)
    r["boosterShopButton1"] = m.image(p + "/Close", "btn_close", p, 240, 360)
    m.image(p + "/Balance Coin", "coin", p, -50, 270)
    r["boosterShopRef3"] = m.text(p + "/Balance", p, 10, 270, size=0.0022)
    for k, image in enumerate(["offer7", "offer8", "offer9"]):
        name = "%s/Booster %d" % (p, k + 1)
        m.obj(name, p, 0, 195, scale=vec(1.4, 1.4, 1.4), active=False)
        m.image(name + "/Picture", image, name, 0, 0)
        r["boosterShopObject%d" % (k + 1)] = "@" + name
    r["boosterShopRef1"] = m.text(p + "/Name", p, 0, 118, size=0.0024)
    r["boosterShopLabel1"] = m.label(p + "/Description", "", p, 0, 40, size=1.0)
    add_component(s, p + "/Description", screen_anchored(0, BOOSTER_DESCRIPTION_Y, -0.73, 0.5, 0.25))
    r["boosterShopLabel2"] = price_row(m, p, "Price", -90)
    r["boosterShopButton2"] = m.button(p + "/Buy", "btn_green", "Buy", p, 0, -190, large=True)
    r["boosterShopButton3"] = m.button(p + "/No", "btn_red", "No thanks", p, 0, -300)

    # Screen 26: the extra-lives upgrade for real money.
    p = "Upgrade Shop Panel"
    r["screen26Panel"] = m.panel(p, 560, 660)
    r["screen26Label"] = m.label(p + "/Title", "", p, 0, 260, large=True, col=GOLD)
    add_component(s, p + "/Title", fitter(440, 60, False))
    r["screen26Button1"] = m.image(p + "/Close", "btn_close", p, 240, 290)
    m.obj(p + "/Picture", p, 0, 160, scale=vec(1.5, 1.5, 1.5))
    m.image(p + "/Picture/Gift", "gift", p + "/Picture", 0, 0)
    r["screen26Fitter"] = m.label(p + "/Description", "", p, 0, 40, size=0.8)
    add_component(s, p + "/Description", fitter(480, 120, True))
    r["screen26Ref1"] = m.text(p + "/Caption", p, 0, -60, size=0.0019)
    r["screen26Button2"] = m.image(p + "/Buy", "btn_green", p, 0, -180)
    r["screen26Ref2"] = m.text(p + "/Price", p, 0, -180, size=0.0022, z=-0.06)


# The booster description's height over the lower quarter of the screen, one line.
BOOSTER_DESCRIPTION_Y = 331


def add_component(s, name, component):
    """Adds a component to an object already written."""
    cid, cls, fields = component
    fields = dict(fields)
    fields["m_GameObject"] = "@" + name
    fields.setdefault("m_Enabled", True)
    short = cls.split(":")[-1]
    for o in s.objects:
        if o["class"] == "GameObject" and o["name"] == name:
            o["fields"]["m_Component"].append({"first": cid, "second": "@%s/%s" % (name, short)})
    s.objects.append({"class": "MonoBehaviour", "name": name + "/" + short, "script": short, "fields": fields})
# The coin button's and the coin counter's depths at rest (the controller's own values).
COINS_BUTTON_DEPTH = -0.9
COINS_COUNTER_DEPTH = -0.901


# The screens each menu scene is laid out for (portrait): phones, and the large screens.
PHONE_SCREEN = (640, 1136)
LARGE_SCREEN = (1536, 2048)
# The map HUD's screen anchors: object, phone pixel offset from the screen's centre, depth.
HUD_ANCHORS = []


def viewport_anchored(x, y, z, screen=PHONE_SCREEN):
    """A screen anchor at the viewport point where the phone layout's pixel (x, y) from the
    centre falls on `screen`: the map HUD keeps the phone's layout (the camera shows the same
    world height on every portrait screen)."""
    w, h = screen
    return screen_anchored(0, 0, z, 0.5 + x * h / (1136.0 * w), 0.5 + y / 1136.0)


# In landscape the coins and the lives stand in the screen's top corners, their middles this
# many pixels in from the side edges (the buttons are 168 wide): a panel takes nearly all of a
# landscape screen's height in its middle, and buttons kept at the phone layout's 190 pixels
# from the centre would stand over its top corners.
LANDSCAPE_CORNER_X = 100


def landscape_pixels(anchor, x, y, corner=False):
    """The anchor's landscape block: the phone layout's pixel (x, y) from the centre, kept at
    its distance in pixels from the nearer of the top and bottom edges; with `corner`, x is
    measured from the nearer side edge instead (LANDSCAPE_CORNER_X in from it)."""
    fields = anchor[2]
    side = 0.5
    if corner:
        side = 0.0 if x < 0 else 1.0
        x = LANDSCAPE_CORNER_X if x < 0 else -LANDSCAPE_CORNER_X
    fields["landscapePosition"] = vec(side, 1.0 if y > 0 else 0.0, fields["landscapePosition"]["z"])
    fields["landscapeOffsetX"] = x
    fields["landscapeOffsetY"] = y - 568 if y > 0 else y + 568
    return anchor


def hud_anchor(m, name, parent, x, y, z, corner=False):
    HUD_ANCHORS.append((name, x, y, z, corner))
    m.obj(name, parent, x, y, components=[landscape_pixels(viewport_anchored(x, y, z), x, y, corner)])


def map_hud(m):
    """The map screen's own buttons over the map (under the map's root, so the title hides them):
    the coin and lives counters with the lives countdown at the top, the episode arrows with
    the level ranges they lead to, and the play button; each with its caption."""
    s, r = m.s, m.refs
    hud = MAP_ROOT + "/HUD"
    s.add(hud, parent=MAP_ROOT, position=vec(CENTRE_X, 0, -0.35))
    # The buttons at the bottom stand in a row under a screen anchor. In portrait the row stands
    # where the phone layout puts it (a share of the screen's height); in landscape it keeps the
    # same distance in pixels from the screen's bottom edge.
    bottom = hud + "/Bottom Row"
    s.add(bottom, parent=hud, position=vec(0, px(-480), 0), components=[(114, "script:ScreenAnchor", {
        "portraitAnchor": 4, "portraitPosition": vec(0.5, 0.5 - 480 / 1136.0, -0.35),
        "landscapeAnchor": 4, "landscapePosition": vec(0.5, 0.0, -0.35), "landscapeOffsetY": -480 + 568})])
    # The counters and their captions stand on the front page of the map, which fills the screen.
    captions = []

    def caption(name, x, y, parent=hud):
        captions.append(m.label(name, "", parent, x, y, size=0.7))

    # The coin button and the coin counter each stand under a screen anchor of their own: the
    # shops that sell for coins (10, 21, 25) bring both in front of their panel and take them
    # back when they close. At rest both are in front of the dimmed backdrop.
    anchor = hud + "/Coins Anchor"
    hud_anchor(m, anchor, hud, -190, 500, COINS_BUTTON_DEPTH, corner=True)
    r["coinsButton"] = m.image(anchor + "/Coins", "btn_blue", anchor, 0, 0)
    counter = hud + "/Coins Counter"
    hud_anchor(m, counter, hud, -190, 500, COINS_COUNTER_DEPTH, corner=True)
    r["coinsCounterAnchor"] = "@%s/ScreenAnchor" % counter
    m.image(counter + "/Coins Icon", "coin", counter, -60, 0, z=-0.03)
    r["coinsText"] = m.text(counter + "/Coins Count", counter, 20, 6, size=0.0021)
    # The lives, their count, badge, countdown and caption stand at the top under an anchor of
    # their own, behind the panels (in landscape in the top right corner).
    lives = hud + "/Lives Anchor"
    hud_anchor(m, lives, hud, 190, 500, -0.35, corner=True)
    r["livesButton"] = m.image(hud + "/Lives", "btn_red", lives, 0, 0)
    m.obj(hud + "/Lives Count", lives, -60, 0, -0.04, components=[(114, "script:AtlasSprite", {
        "atlas": "@%sCharacters/PackedImage" % MAP_PREFIX, "glyphPrefab": "@%sGlyph" % MAP_PREFIX, "text": "5", "size": 30, "spacing": 25,
        "alignment": 1, "scale": 0.55, "startScaleFactor": 1, "frontColor": colour(WHITE), "outlineColor": colour((0.16, 0.14, 0.3, 1))})])
    r["livesIcon"] = "@%s/Lives Count/AtlasSprite" % hud
    # The extra-lives upgrade's badge on the lives button, shown by the counters' refresh.
    m.image(hud + "/Lives Badge", "badge", lives, 55, 30, z=-0.05, active=False)
    r["livesBadge"] = "@%s/Lives Badge" % hud
    # The countdown's first child carries the second text the timers clear; its fitter keeps
    # the lives-full text inside the button.
    timer = hud + "/Lives Timer"
    m.obj(timer, lives, 20, 6, -0.03, components=[
        (102, "TextMesh", {"m_Text": "", "m_Anchor": 4, "m_Alignment": 1, "m_CharacterSize": 0.0019, "m_FontSize": 24,
                           "m_Font": DYNAMIC_FONT, "m_Color": {"rgba": 4294967295}}),
        (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [DYNAMIC_MATERIAL]}),
        (114, "script:TextMeshFitter", {"boxSize": {"x": 110, "y": 40}, "minScale": 0.5})])
    m.text(timer + "/Second Line", timer, 0, -30, size=0.0016)
    r["livesTimerText"] = "@%s/TextMesh" % timer
    caption(anchor + "/Coins Caption", 0, -45, anchor)
    caption(hud + "/Lives Caption", 0, -45, lives)

    # The play button: the level reached (or its episode's gate).
    r["playButton"] = m.image(hud + "/Play", "btn_green", bottom, 0, 0)
    caption(hud + "/Play Caption", 0, 0, bottom)
    # The side buttons are 168 pixels wide: at 225 from the middle they end 11 pixels inside a
    # 640-pixel screen's edges.
    for key, label, name, x in (("nextEpisodeButton", "nextRangeLabel", "Next", SIDE_X), ("previousEpisodeButton", "previousRangeLabel", "Back", -SIDE_X)):
        r[key] = m.image("%s/%s Episode" % (hud, name), "btn_blue", bottom, x, 100)
        r[label] = m.label("%s/%s Range" % (hud, name), "", bottom, x, 150, size=0.6)
        caption("%s/%s Caption" % (hud, name), x, 100, bottom)
    r["mapOptionsButton"] = m.image(MAP_ROOT + "/Options Corner", "btn_blue", bottom, SIDE_X, -20)
    # Captions in the order the controller fills them: options, coins, lives, play, next, back.
    # The options caption stands on its button, as the other buttons' captions do.
    options_caption = m.label(hud + "/Options Caption", "", bottom, SIDE_X, -20, size=0.6)
    r["mapCaptions"] = [options_caption] + captions


def social_screens(m):
    """Screens 17 (links), 20 (gift code), 22 (friends' requests) and 23 (the reload question)."""
    s, r = m.s, m.refs
    # Screen 17: links.
    p = "Links Page"
    m.panel(p, 560, 520, pop=False)
    r["screen17Object"] = "@" + p
    r["linksPanelObject"] = "@" + p
    r["screen17Label"] = m.label(p + "/Title", "", p, 0, 190, large=True, col=GOLD)
    r["screen17Button1"] = m.image(p + "/Back", "btn_close", p, 240, 230)
    # The wide button holds either caption in every language with a margin on both sides.
    r["screen17Button2"] = m.image(p + "/Link 1", "btn_wide", p, 0, 60)
    r["screen17Ref1"] = m.text(p + "/Link 1 Caption", p, 0, 60, size=0.0019)
    r["screen17Button3"] = m.image(p + "/Link 2", "btn_wide", p, 0, -60)
    r["screen17Ref2"] = m.text(p + "/Link 2 Caption", p, 0, -60, size=0.0019)

    # Screen 20: the gift code, typed into a small entry over the keyboard.
    p = "Code Page"
    m.panel(p, 560, 620, pop=False)
    r["screen20Object"] = "@" + p
    r["codePanelObject"] = "@" + p
    r["screen20Label"] = m.label(p + "/Title", "", p, 0, 250, large=True, col=GOLD)
    r["screen20Button1"] = m.image(p + "/Back", "btn_close", p, 240, 280)
    entry_text = m.text(p + "/Entry Text", p, 0, 150, size=0.0022)
    m.image(p + "/Entry", "btn_blue", p, 0, 150, z=-0.015, extra=[(114, "script:CodeEntry", {"display": entry_text})])
    r["codeEntry"] = "@%s/Entry/CodeEntry" % p
    r["screen20Button2"] = m.image(p + "/Submit", "btn_green", p, 0, 40)
    r["screen20Text1"] = m.text(p + "/Submit Caption", p, 0, 40, size=0.0019)
    r["screen20Text2"] = m.text(p + "/Result Heading", p, 0, -70, size=0.0022)
    r["screen20Text3"] = m.text(p + "/Result Line", p, 0, -130, size=0.0018)
    r["screen20Text4"] = m.text(p + "/Waiting", p, 0, -200, size=0.0018)

    # Screen 22: friends' requests, three rows with a picture, a name and one image per level
    # band (14 bands from level 30 on, 3 variants each).
    p = "Requests Panel"
    r["requestsPanel"] = m.panel(p, 560, 760)
    r["screen22Label2"] = m.label(p + "/Title", "", p, 0, 330, large=True, col=GOLD)
    r["screen22Label1"] = m.label(p + "/Description", "", p, 0, 260, size=0.7)
    r["screen22Button1"] = m.image(p + "/Close", "btn_close", p, 240, 360)
    r["screen22Button2"] = m.image(p + "/Accept", "btn_green", p, 0, -300)
    r["screen22Ref"] = m.text(p + "/Accept Caption", p, 0, -300, size=0.0019)
    for i in range(1, 4):
        row = "%s/Request %d" % (p, i)
        y = 160 - 130 * (i - 1)
        m.obj(row, p, 0, y, active=False)
        r["requestSlot%d" % i] = "@" + row
        # The friend's picture: no mesh until the picture loader builds its quad.
        s.add(row + "/Picture", parent=row, position=vec(px(-190), 0, -0.02), components=[
            (33, "MeshFilter", {}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": ["social.assets:@Friend Pictures Material"]})])
        r["requestPicture%d" % i] = "@%s/Picture/MeshFilter" % row
        # A friend without a picture shows a drawn placeholder in its place.
        m.image(row + "/Avatar", "avatar", row, -190, 0, z=-0.015, active=False)
        r["requestAvatar%d" % i] = "@%s/Avatar" % row
        r["requestName%d" % i] = m.text(row + "/Name", row, -20, 0, size=0.0018)
        images = row + "/Level Images"
        m.obj(images, row, 180, 0)
        r["requestImages%d" % i] = "@" + images
        # Each band's picture is the key picture of the gate that band leads to, on a tile of
        # the variant's colour.
        for band in range(14):
            for variant in range(3):
                name = "%s/Band %d Variant %d" % (images, band, variant)
                m.image(name, "request_tile%d" % variant, images, 0, 0, active=False)
                m.s.add(name + "/Key", parent=name, position=vec(0, 0.01, 0), scale=vec(1.5, 1.5, 1.5), components=[
                    (33, "MeshFilter", {"m_Mesh": "hud.assets:@HUD Mesh " + REQUEST_KEY_IMAGES[band]}),
                    (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [HUD_MATERIAL]})])

    # Screen 23: the reload question.
    p = "Reload Panel"
    r["screen23Panel"] = m.panel(p, 560, 460)
    r["screen23Label"] = m.label(p + "/Title", "", p, 0, 170, large=True, col=GOLD)
    r["screen23Ref"] = m.text(p + "/Question", p, 0, 60, size=0.0019)
    r["screen23Button1"] = m.image(p + "/Close", "btn_close", p, 240, 200)
    r["screen23Button2"] = m.button(p + "/Accept", "btn_green", "OK", p, -110, -120)
    r["screen23Button3"] = m.button(p + "/Cancel", "btn_red", "Cancel", p, 110, -120)
# The gates after levels 30, 45, ... 210 of the 225 levels: one key picture per gate each.
GATE_COUNT = 13
KEY_IMAGES = ["goal%02d" % (e + 1) for e in range(GATE_COUNT)]
# The requests' level bands run one past the last gate (levels from 225 on).
REQUEST_KEY_IMAGES = ["goal%02d" % (b + 1) for b in range(GATE_COUNT + 1)]
GATE_IMAGES = KEY_IMAGES + ["highlight", "gift", "bar_back", "bar_fill", "booster1", "booster2", "booster3"]


def key_slot_sets(m, holder, xs, y, pop=False):
    """Three key slot sets, one child per gate (inactive), each child's first child the key
    picture of that gate."""
    sets = []
    for k, x in enumerate(xs):
        slot = "%s/Key Slots %d" % (holder, k + 1)
        m.obj(slot, holder, x, y, z=-0.03)
        for e in range(GATE_COUNT):
            gate = "%s/Gate %d" % (slot, e)
            m.obj(gate, slot, 0, 0, z=-0.01, active=False, components=[(114, "script:PopObject", {"m_Enabled": False})] if pop else [])
            m.image(gate + "/Key", KEY_IMAGES[e], gate, 0, 0, z=0.0)
        sets.append("@%s/Transform" % slot)
    return sets


# The atlas quads face the camera turned half about (0, 1, -1): a child's local x, y, z are the
# world's -x, -z, -y, and the inverse turn stands a child label upright again.
UNTURNED = {"x": 0.0, "y": -0.7071068, "z": 0.7071068, "w": 0.0}


def turned_offset(x, y, z):
    return vec(-px(x), -z, -px(y))


def hiding_button(m, name, image, caption, parent, x, y, large=False, extra=()):
    """A button whose caption (and any extra picture) hides with it: they are its children."""
    ref = m.image(name, image, parent, x, y)
    if caption is not None:
        m.s.add(name + "/Label", parent=name, position=turned_offset(0, 0, -0.01), rotation=UNTURNED, components=[(114, "script:BitmapText", {
            "text": caption, "font": "@Sans Large/BitmapFont" if large else "@Sans/BitmapFont",
            "glyphTemplate": "@Sans Large Glyph" if large else "@Sans Glyph", "size": 1.0 if large else 0.8, "lineSpacing": 1,
            "letterSpacing": 1, "color": colour(WHITE), "centreVertically": True, "scaleX": 1, "scaleY": 1})])
        if caption and not is_symbol(caption):
            m.caption(name + "/Label", caption)
    for child, child_image, dx in extra:
        m.s.add(name + "/" + child, parent=name, position=turned_offset(dx, 0, -0.01), components=[
            (33, "MeshFilter", {"m_Mesh": "hud.assets:@HUD Mesh " + child_image}),
            (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [HUD_MATERIAL]})])
    return ref


def gate_bar(m, p, y):
    """A countdown and its bar (the bar's fill shortens as the wait runs out)."""
    m.image(p + "/Bar Back", "bar_back", p, 0, y, z=-0.02)
    m.image(p + "/Bar", "bar_fill", p, 0, y, z=-0.03, extra=[(114, "script:MeshTint", {})])
    return m.text(p + "/Time", p, 0, y + 32, size=0.0019), "@%s/Bar/MeshTint" % p


def gate_screen(m, p, prefix, first_button, first_caption):
    """Screen 2 (prefix "gateFriends") or 3 ("gateTimer"): the three keys of the gate, their
    frames and counts, the price of the missing keys and the buttons."""
    r = m.refs
    r[prefix + "Panel"] = m.panel(p, 560, 860)
    r[prefix + "Caption"] = m.label(p + "/Caption", "", p, 0, 370, large=True, col=GOLD)
    app.fitted(m.s, p + "/Caption", GATE_CAPTION_BOX)
    r[prefix + "Texts"] = [m.text("%s/Text %d" % (p, i + 1), p, 0, 300 - 40 * i, size=0.0019) for i in range(3)]
    xs = [-150, 0, 150]
    frames = [m.image("%s/Frame %d" % (p, k + 1), "highlight", p, x, 80, z=-0.02) for k, x in enumerate(xs)]
    r[prefix + "Frames"] = frames
    r[prefix + "KeySlots"] = key_slot_sets(m, p, xs, 80, pop=prefix == "gateTimer")
    counts = []
    for k in range(3):
        c = "%s/Count %d" % (p, k)
        # Above the countdown (at -58), clear of it.
        m.label(c, "%d / 3" % k, p, 0, -14, size=0.9, active=False)
        counts.append("@" + c)
    r[prefix + "Counts"] = counts
    time, bar = gate_bar(m, p, -90)
    r[first_button] = hiding_button(m, p + "/" + first_caption, "btn_blue", first_caption, p, 0, -310)
    r[prefix + "AskButton"] = hiding_button(m, p + "/Ask", "btn_blue", "Ask friends", p, -100, -200)
    r[prefix + "PayButton"] = hiding_button(m, p + "/Pay", "btn_green", "", p, 100, -200, extra=[("Coin", "coin", -40)])
    r[prefix + "Price"] = "@%s/Pay/Label/BitmapText" % p
    r[prefix + "ContinueButton"] = hiding_button(m, p + "/Continue", "btn_green", "Continue", p, 0, -310, large=True)
    r[prefix + "CloseButton"] = m.image(p + "/Close", "btn_close", p, 240, 400)
    return time, bar


def search_panel(m, p, panel, caption, text):
    """A panel of the search screens with its caption and its text."""
    m.refs[panel] = m.panel(p, 560, 640)
    m.refs[caption] = m.label(p + "/Caption", "", p, 0, 260, large=True, col=GOLD)
    app.fitted(m.s, p + "/Caption", GATE_CAPTION_BOX)
    m.refs[text] = m.text(p + "/Text", p, 0, 190, size=0.0019)
    add_component(m.s, p + "/Text", fitter(250, 45, True))


def gate_screens(m):
    """The episode gates (2-5, 13), the episode ends (6, 7) and the hidden-items search (28-30)."""
    r, s = m.refs, m.s
    times, bars = [], []
    for p, prefix, button, caption in (("Gate Friends Panel", "gateFriends", "gateFriendsLaterButton", "Later"),
                                       ("Gate Timer Panel", "gateTimer", "gateTimerSearchButton", "Search")):
        t, b = gate_screen(m, p, prefix, button, caption)
        times.append(t)
        bars.append(b)

    # Screen 4: the reminder of the timer gate's wait.
    p = "Gate Reminder Panel"
    r["gateReminderPanel"] = m.panel(p, 560, 560)
    r["gateReminderCaption"] = m.label(p + "/Caption", "", p, 0, 220, large=True, col=GOLD)
    app.fitted(m.s, p + "/Caption", GATE_CAPTION_BOX)
    r["gateReminderText"] = m.text(p + "/Text", p, 0, 150, size=0.0019)
    # Two lines at most between the caption and the bar, inside the panel's edges.
    add_component(m.s, p + "/Text", fitter(250, 45, True))
    t, b = gate_bar(m, p, 40)
    times.append(t)
    bars.append(b)
    r["gateReminderToggleButton"] = m.button(p + "/Remind", "btn_blue", "Remind me", p, 0, -120)
    # The tick stands left of the button, clear of its caption in every language.
    r["gateReminderCheck"] = m.image(p + "/Check", "tick", p, -115, -120, z=-0.05, enabled=False)
    r["gateReminderBackButton"] = m.image(p + "/Back", "btn_close", p, 240, 250)
    r["gateTimeTexts"] = times
    r["gateTimeBars"] = bars

    # Screen 5: a friend's help received; one key picture per key of every gate.
    p = "Gate Help Panel"
    r["gateHelpPanel"] = m.panel(p, 560, 640)
    r["gateHelpCaption"] = m.label(p + "/Caption", "", p, 0, 260, large=True, col=GOLD)
    app.fitted(m.s, p + "/Caption", GATE_CAPTION_BOX)
    m.obj(p + "/Friend", p, 0, 150, active=False)
    r["gateHelpFriend"] = "@%s/Friend" % p
    m.image(p + "/Friend/Picture", "badge", p + "/Friend", -120, 0)
    r["gateHelpPicture"] = "@%s/Friend/Picture/MeshRenderer" % p
    r["gateHelpName"] = m.text(p + "/Friend/Name", p + "/Friend", 40, 0, size=0.0022)
    m.obj(p + "/Keys", p, 0, 0)
    for e in range(GATE_COUNT):
        for k in range(3):
            m.image("%s/Keys/Key %d.%d" % (p, e, k + 1), KEY_IMAGES[e], p + "/Keys", 0, 0, active=False)
    r["gateHelpKeys"] = "@%s/Keys/Transform" % p
    r["gateHelpButton"] = m.button(p + "/Continue", "btn_green", "Continue", p, 0, -220, large=True)

    # Screen 13: the gate opened, its keys and the opening played over the map.
    p = "Gate Opened Panel"
    r["gateOpenedPanel"] = m.panel(p, 560, 700)
    r["gateOpenedCaption"] = m.label(p + "/Caption", "", p, 0, 290, large=True, col=GOLD)
    r["gateOpenedName"] = m.text(p + "/Episode", p, 0, 220, size=0.0022)
    r["gateOpenedKeySlots"] = key_slot_sets(m, p, [-150, 0, 150], 60)
    holders = []
    for e in range(GATE_COUNT):
        h = "%s/Opening %d" % (p, e)
        m.obj(h, p, 0, -90, z=-0.05, active=False)
        holders.append("@" + h)
    m.obj(p + "/Opening 0/Figure", p + "/Opening 0", 0, 0, z=0.0, components=[(114, "script:MeshAnimation", {
        "partPrefab": "hud.assets:@Figure Part", "vertexScale": 1.0, "loop": False, "autoPlay": False,
        "clearSourcesAfterLoad": True, "atlas": "@Gate Figures/PackedImage"})])
    r["gateOpenedAnimations"] = holders
    r["gateOpenedButton"] = m.button(p + "/Continue", "btn_green", "Continue", p, 0, -260, large=True)
    r["gateOpenedCloseButton"] = m.image(p + "/Close", "btn_close", p, 240, 320)

    # Screens 6 and 7: the episode end's picture and text, a panel each for even and odd ends.
    for ab in "AB":
        p = "Episode End Panel " + ab
        r["episodeEndPanel" + ab] = m.panel(p, 560, 560)
        m.label(p + "/Caption", "Episode complete!", p, 0, 180, large=True, col=GOLD)
        m.caption(p + "/Caption", "Episode complete!", box=(520, 60))
        for i, image in enumerate(["star_on", "pack", "star_on"] if ab == "A" else ["gift", "pack", "gift"]):
            m.image("%s/Picture %d" % (p, i), image, p, (i - 1) * 150, 0)
        p = "Episode Text Panel " + ab
        r["episodeTextPanel" + ab] = m.panel(p, 560, 480)
        m.image(p + "/Picture", "pack" if ab == "A" else "gift", p, 0, 120)
        r["episodeText" + ab] = m.text(p + "/Text", p, 0, -40, size=0.0019)
        # Wrapped into the panel below its picture (half-extents, pixels).
        add_component(m.s, p + "/Text", fitter(250, 110, True))

    # Screen 28: the finds toward the next key.
    p = "Gate Done Panel"
    search_panel(m, p, "gateDonePanel", "gateDoneCaption", "gateDoneText")
    marks = []
    for i in range(3):
        mark = "%s/Find %d" % (p, i + 1)
        x = (i - 1) * 110
        m.image("%s/Find Slot %d" % (p, i + 1), "star_off", p, x, 90, z=-0.02)
        m.obj(mark, p, x, 90, z=-0.03, active=False)
        m.image(mark + "/Star", "star_on", mark, 0, 0, z=0.0, extra=[(114, "script:PopRenderer", {"m_Enabled": False})])
        marks.append("@" + mark)
    r["huntMarks"] = marks
    r["huntOpenMark"] = "@%s/Open Mark" % p
    m.image(p + "/Open Mark", "gift", p, 0, -30)
    r["huntFullMark"] = "@%s/Full Mark" % p
    m.obj(p + "/Full Mark", p, 0, -30, active=False)
    m.image(p + "/Full Mark/Key", KEY_IMAGES[0], p + "/Full Mark", 0, 0, z=0.0)
    r["huntKeyPicture"] = "@%s/Full Mark/Key/MeshFilter" % p
    r["gateDoneButton"] = m.button(p + "/Search", "btn_green", "Search", p, 0, -200, large=True)
    r["gateDoneCloseButton"] = m.image(p + "/Close", "btn_close", p, 240, 290)

    # Screen 29: three items hidden about the screen, each under an anchor that places it.
    p = "Hunt Panel"
    search_panel(m, p, "huntPanel", "huntLabel", "huntText")
    items = []
    for i in range(3):
        a = "%s/Place %d" % (p, i + 1)
        m.obj(a, p, 0, 0, z=-0.02, components=[(114, "script:ScreenAnchor", {
            "portraitAnchor": 4, "landscapeAnchor": 4, "portraitPosition": vec(0.5, 0.5, -0.75), "landscapePosition": vec(0.5, 0.5, -0.75)})])
        items.append(m.image(a + "/Item", "booster%d" % (i + 1), a, 0, 0, z=0.0))
    r["huntItems"] = items

    # Screen 30: the search's result, a find or a miss.
    p = "Hunt Result Panel"
    search_panel(m, p, "huntResultPanel", "huntResultLabel", "huntResultText")
    for key, name, clip in (("huntFoundAnimation", "Found", "huntFound"), ("huntMissAnimation", "Miss", "huntMiss")):
        a = "%s/%s" % (p, name)
        m.obj(a, p, 0, -40, z=-0.05, components=[(114, "script:MeshAnimation", {
            "clipAsset": "resources.assets:@" + clip, "partPrefab": "hud.assets:@Figure Part", "vertexScale": 1.2, "loop": True,
            "autoPlay": False, "atlas": "@Gate Figures/PackedImage"})])
        r[key] = "@" + a
    s.add("Gate Figures", components=[(114, "script:PackedImage", {
        "material": "resources.assets:@Figures Material", "descriptionSource": "resources.assets:@figures"})])


def main():
    m = Menu()
    s, r = m.s, m.refs
    app.camera(s, "Menu Camera", [0.1, 0.16, 0.12], position=vec(CENTRE_X, 0, -10))
    # The screen-size watcher re-applies every screen anchor when the screen changes.
    add_component(s, "Menu Camera", (114, "script:ScreenScale", {}))
    extra = GATE_IMAGES + REQUEST_KEY_IMAGES + ["request_tile%d" % k for k in range(3)]
    app.hud_atlas(s, IMAGES + [n for k, n in enumerate(extra) if n not in IMAGES and n not in extra[:k]])
    app.font(s, "Sans", 24)
    app.font(s, "Sans Large", 40)

    # The map's root: the map's content goes under it; it is off while the title shows.
    # The map's root: the map's objects hang under it (at the origin, as the map lays itself out),
    # so the title screen hides the whole map and the map screen shows it.
    s.add("Menus Map Root", position=vec(0, 0, 0), active=False)
    r["mapRoot"] = "@Menus Map Root"
    map_hud(m)

    # Shown whenever the map is not: the backdrop with the title screen on it.
    m.obj("Off Map", z=0.0)
    r["nonMapBackdrop"] = "@Off Map"
    s.add("Off Map/Backdrop", parent="Off Map", position=vec(0, 0, 0.9), scale=vec(px(1136), px(1136), 1), components=[
        (33, "MeshFilter", {"m_Mesh": QUAD}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": ["scenes.assets:@Menu Backdrop Material"]})])
    m.label("Off Map/Title Name", "Quarn", "Off Map", 0, 330, size=2.0, large=True, col=GOLD, z=-0.1)
    titles = [("btn_green", "Play"), ("btn_blue", "Options"), ("btn_blue", "Help"), ("btn_blue", "About"), ("btn_blue", "Connect")]
    for i, (image, caption) in enumerate(titles):
        r["titleButton%d" % (i + 1)] = m.button("Off Map/Title Button %d" % (i + 1), image, caption, "Off Map", 0, 120 - 110 * i, large=i == 0, keyed=False)
    # The captions come from the text table each time the title shows, fitted into their button.
    r["titleLabels"] = []
    for i in range(len(titles)):
        name = "Off Map/Title Button %d Label" % (i + 1)
        app.fitted(s, name, BUTTON_CAPTION_BOX)
        r["titleLabels"].append("@%s/BitmapText" % name)
    # Screen anchors keep the title on every screen: in portrait where the phone layout puts it
    # (the camera shows the same world height on every portrait screen), in landscape the name
    # on the left and the buttons in a column on the right, so that all of it fits 640 pixels.
    add_component(s, "Off Map/Title Name", title_anchor(330, -0.1, 0.3, 0))
    for i in range(len(titles)):
        for suffix, z in (("", -0.02), (" Label", -0.03)):
            add_component(s, "Off Map/Title Button %d%s" % (i + 1, suffix), title_anchor(120 - 110 * i, z, 0.7, 220 - 110 * i))

    # The dimmed backdrop that screens over the map fade in.
    s.add("Backdrop Dimmer", position=vec(CENTRE_X, 0, -0.4), scale=vec(px(1136), px(1136), 1), components=[
        (33, "MeshFilter", {"m_Mesh": QUAD}), (23, "MeshRenderer", {"m_Enabled": False, "m_Materials": [PANEL_MATERIAL]}),
        (114, "script:PanelMesh", {"baseColor": colour((0, 0, 0, 0.55)), "indicesA": [0, 1, 2, 3], "colorA": colour((0, 0, 0, 0.55)), "colorB": colour(WHITE)}),
        (114, "script:FadeGroup", {"duration": 0.3})])
    r["backdropFade"] = "@Backdrop Dimmer/FadeGroup"

    start_screen(m, "Retry Start Panel", "retryStart", False)
    start_screen(m, "Level Start Panel", "levelStart", True)

    # Screen 16: options.
    p = "Options Panel"
    r["screen16Panel"] = m.panel(p, 560, 820)
    r["screen16Label"] = m.label(p + "/Title", "", p, 0, 350, large=True, col=GOLD)
    r["screen16Button1"] = m.image(p + "/Back", "btn_close", p, 240, 380)
    for i, y in enumerate([240, 150, 60, -30]):
        # Wide enough for the longest of these captions in any language.
        r["screen16Button%d" % (i + 2)] = m.image("%s/Button %d" % (p, i + 2), "btn_wide", p, 0, y)
        r["screen16Ref%d" % (i + 1)] = m.text("%s/Caption %d" % (p, i + 2), p, 0, y, size=0.0019)
    r["screen16Button6"] = m.toggle(p + "/Music Toggle", "music_off", "music_on", p, -130, -140)
    r["screen16Button7"] = m.toggle(p + "/Sound Toggle", "sound_off", "sound_on", p, 0, -140)
    r["screen16Button8"] = m.image(p + "/Information", "info", p, 130, -140)
    # The language button: a globe, and beside it the flag of the current language (the
    # controller shows one of the six).
    m.obj(p + "/Language", p, 0, -250)
    r["screen16Button9"] = m.image(p + "/Language/Button", "btn_language", p + "/Language", 0, 0)
    flags = []
    for code in ["de", "es", "fr", "it", "en", "pt"]:
        flags.append(m.image("%s/Language/Flag %s" % (p, code.upper()), "flag_" + code, p + "/Language", 30, 0, active=False, z=-0.04))
    r["languageFlags"] = [f.rsplit("/", 1)[0] for f in flags]

    # Screen 18: languages; each button's first child is its check mark.
    p = "Languages Panel"
    r["screen18Panel"] = m.panel(p, 560, 820)
    r["screen18Button1"] = m.image(p + "/Back", "btn_close", p, 240, 380)
    for i, name in enumerate(["English", "Français", "Italiano", "Deutsch", "Español", "Português"]):
        b = "%s/Language %d" % (p, i + 2)
        y = 280 - 105 * i
        r["screen18Button%d" % (i + 2)] = m.image(b, "btn_blue", p, 0, y)
        s.add(b + "/Check", parent=b, position=vec(px(-150), -0.01, 0), active=False, components=[
            (33, "MeshFilter", {"m_Mesh": "hud.assets:@HUD Mesh tick"}), (23, "MeshRenderer", {"m_Enabled": True, "m_Materials": [HUD_MATERIAL]})])
        m.label(b + " Label", name, p, -20, y, size=0.8)

    # Screen 19: information page: how to play, or the about text, under the page's title.
    information_page(m)

    # Screen 27: exit question.
    p = "Exit Panel"
    r["screen27Panel"] = m.panel(p, 560, 420)
    r["screen27Label"] = m.label(p + "/Question", "", p, 0, 80, size=0.7)
    r["screen27Button1"] = m.button(p + "/Yes", "btn_green", "Yes", p, -120, -110)
    r["screen27Button2"] = m.button(p + "/No", "btn_red", "No", p, 120, -110)

    # Screen 11: the options overlay over the map. Its buttons stand together in the screen's
    # middle over the dimmed map, clear of the map's own buttons along the edges: the music and
    # sound toggles side by side, under them the fourth button (to the title scene) with its
    # caption, and the close button at the group's top right corner. A holder shrinks the group
    # on a screen that shows fewer of the layout's pixels from top to bottom, as a panel's does.
    p = "Options Overlay"
    m.obj(p + " Holder", None, 0, 0, 0.0, components=[(114, "script:PanelHolder", {"height": OVERLAY_HEIGHT})])
    m.obj(p, p + " Holder", 0, 0, z=-0.7, active=False)
    r["optionsObject"] = "@" + p
    r["optionsButton1"] = m.image(p + "/Close", "btn_close", p, 150, 125, active=False)
    for name, off, on, x, key in (("Music", "music_off", "music_on", -60, "optionsButton2"), ("Sound", "sound_off", "sound_on", 60, "optionsButton3")):
        holder = "%s/%s" % (p, name)
        m.obj(holder, p, x, 45, components=[(114, "script:PopObject", {"m_Enabled": False})])
        r[key] = m.toggle(holder + "/Toggle", off, on, holder, 0, 0)
    r["optionsButton4"] = m.image(p + "/Fourth", "btn_blue", p, 0, -70, extra=[(114, "script:PopRenderer", {"m_Enabled": False})])
    # Its caption shows and hides with it.
    r["optionsButton4Caption"] = m.label(p + "/Fourth Label", "Home", p, 0, -70, size=0.8, active=False)
    m.caption(p + "/Fourth Label", "Home")

    # Screen 24: the social connect offer.
    p = "Social Offer Panel"
    r["socialOfferPanel"] = m.panel(p, 560, 520)
    r["socialOfferRef1"] = m.text(p + "/Title", p, 0, 180, size=0.0026)
    r["socialOfferRef2"] = m.text(p + "/Text", p, 0, 90, size=0.0018)
    r["socialOfferRef3"] = m.text(p + "/Reward", p, 0, 20, size=0.0018)
    r["socialOfferButton1"] = m.image(p + "/Close", "btn_close", p, 240, 230)
    r["socialOfferButton2"] = m.button(p + "/Connect", "btn_green", "Connect", p, 0, -150, large=True)

    shops(m)
    social_screens(m)
    gate_screens(m)

    # The level table and the controller with its music.
    s.add("Level Table", components=[(114, "script:LevelTable", {"tableAsset": "scenes.assets:@Menu Level Table"})])
    r["levelTableRef"] = "@Level Table/LevelTable"
    fields = {}
    for k, v in r.items():
        if isinstance(v, list):
            fields[k] = ["@" + x.lstrip("@") for x in v]
        else:
            fields[k] = v
    fields["captionKeys"] = list(m.caption_keys)
    fields["musicToggle"] = "@Menu/AudioSource"
    menu_objects = list(s.objects)
    for name in ("Menu", "MenuLarge"):
        write_scene(name, menu_objects, fields)
    write_level_table()


# The information page's panels are drawn by the immediate-mode GUI at the game's UI scale about
# the screen's centre, in GUI pixels: the information panel over 441 x 476 of them from 211 left
# and 210 above the centre, the text panel over 430 x 300 from 200 left and 210 above. The
# page's ground holds them, its title and its back button above them, on every screen: the
# panels come out up to 1.18 times as large as the layout's pixels (at 320 x 480, where the UI
# scale follows the width and the layout the height).
INFO_PAGE = (560, 680, 5)
# The panels' own font: its glyphs at their sizes fill a texture of their own, so that the
# menus' texts keep theirs as they were.
INFO_FONT = "scenes.assets:@Information Font"
INFO_TEXT_SIZE = 18
INFO_TITLE_SIZE = 26
# The information panel's layout in GUI pixels, as the immediate-mode GUI lays it out with the
# styles below: the title's box, the height of a line of the text, and the width the pictures
# are centred in (the scroll view's width less its scroll bar).
INFO_TITLE_HEIGHT = 44
INFO_LINE_HEIGHT = 21
INFO_CONTENT_WIDTH = 422
INFO_VIEW_HEIGHT = 476
# The drawn entries of the information text (InfoScrollPanel.Lines), in order, each with its
# picture (Data/Art/Help/<name>.svg): "H" a heading, "U" the upper-cased heading, "P" a line
# without a picture. Every line entry fills two lines of the text; a drawn one leaves three
# empty lines of room under it, the picture standing in their middle.
INFO_ENTRIES = ["H", "swipe", "match", "H", "line-clearer", "area-bomb", "colour-bomb", "P", "two-lines", "line-and-bomb", "P",
                "bomb-and-line", "two-colour-bombs", "U", "score", "P", "floor", "goal-pieces", "specials-goal", "H", "boosters", "P",
                "gift", "lives"]
PICTURE_LINES = 3


def info_text_lines():
    """The information text with every entry standing for its lines (two for a line entry), as
    the panel assembles it, and the first empty line under each drawn entry."""
    text = "Version\n" + "\n" + "Goals:\n" + "X\nX\n\n" + "X\nX\n\n" + "X\nX\n"
    gaps = []
    for e in INFO_ENTRIES:
        if e == "H":
            text += "\nHeading:\n"
        elif e == "U":
            text += "HEADING:\n"
        elif e == "P":
            text += "X\nX\n\n"
        else:
            text += "X\nX\n"
            gaps.append((e, text.count("\n")))
            text += "\n" * PICTURE_LINES
    text += "\n"
    return text, gaps


def svg_size(name):
    with open(os.path.join(app.ROOT, "Data", "Art", "Help", name + ".svg")) as f:
        head = f.read(300)
    w = float(head.split('width="', 1)[1].split('"', 1)[0])
    h = float(head.split('height="', 1)[1].split('"', 1)[0])
    return int(w), int(h)


def info_styles():
    """The information page's text style (read as rich text for its headings' colour) and its
    title's style."""
    text = {"m_Name": "info text", "m_Normal": {"m_TextColor": colour((1, 1, 1, 1))}, "m_Padding": {"m_Left": 8, "m_Right": 4, "m_Top": 0, "m_Bottom": 0},
            "m_Font": INFO_FONT, "m_FontSize": INFO_TEXT_SIZE, "m_Alignment": 0, "m_WordWrap": True, "m_RichText": True}
    title = {"m_Name": "info title", "m_Normal": {"m_TextColor": colour(GOLD)}, "m_Padding": {"m_Left": 0, "m_Right": 0, "m_Top": 4, "m_Bottom": 10},
             "m_Font": INFO_FONT, "m_FontSize": INFO_TITLE_SIZE, "m_Alignment": 1}
    return text, title


def info_panel_fields():
    """The information panel's fields: its pictures, each on the empty lines under its entry,
    its styles and the scroll offset that just brings the text's end into view."""
    text, title = info_styles()
    body, gaps = info_text_lines()
    pictures, positions = [], []
    for name, line in gaps:
        pw, ph = svg_size(name)
        pictures.append("scenes.assets:@Help Picture " + name)
        positions.append({"x": (INFO_CONTENT_WIDTH - pw) // 2,
                          "y": INFO_TITLE_HEIGHT + line * INFO_LINE_HEIGHT + (PICTURE_LINES * INFO_LINE_HEIGHT - ph) // 2})
    # The title, the text's lines and the empty box under them.
    content = INFO_TITLE_HEIGHT + (body.count("\n") + 1) * INFO_LINE_HEIGHT + INFO_LINE_HEIGHT
    fields = {"pictures": pictures, "boxStyle": text, "titleStyle": title, "picturePositions": positions,
              "maxScroll": float(content - INFO_VIEW_HEIGHT)}
    return fields, [n for n, _ in gaps]


def information_page(m):
    s, r = m.s, m.refs
    p = "Information Page"
    w, h, y = INFO_PAGE
    m.panel(p, w, h, y=y, pop=False)
    top = y + h / 2
    r["screen19Object"] = "@" + p
    r["screen19Label"] = m.label(p + "/Title", "", p, 0, top - 45 - y, large=True, col=GOLD)
    r["screen19Button"] = m.image(p + "/Back", "btn_close", p, 240, top - 33 - y)
    fields, names = info_panel_fields()
    s.add(p + "/Help", parent=p, position=vec(0, 0, 0), components=[(114, "script:InfoScrollPanel", fields)])
    r["infoHelp"] = "@%s/Help" % p
    # The about text stands centred in its box.
    about = dict(info_styles()[0], m_Alignment=1)
    s.add(p + "/About", parent=p, position=vec(0, 0, 0), active=False, components=[(114, "script:TextGuiPanel", {"boxStyle": about})])
    r["infoAbout"] = "@%s/About" % p
    r["aboutVersion"] = m.label(p + "/About/Version", "", p + "/About", 0, -160 - y, size=0.8)
    write_help_pictures(names)


INFO_FONT_ASSETS = [
    {"class": "Texture2D", "name": "Information Font Texture",
     "fields": {"m_Name": "Information Font Texture", "m_Width": 1, "m_Height": 1, "m_CompleteImageSize": 4, "m_TextureFormat": 4, "m_ImageCount": 1,
                "m_TextureDimension": 2, "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
                "image data": {"$generate": "bands", "width": 1, "height": 1, "bands": [{"weight": 1, "colour": [0, 0, 0, 0]}]}}},
    {"class": "Material", "name": "Information Font Material",
     "fields": {"m_Name": "Information Font Material", "m_Shader": "quarn default resources:@GUI/Text Shader", "m_CustomRenderQueue": -1,
                "m_SavedProperties": {"m_TexEnvs": [{"first": {"name": "_MainTex"}, "second": {"m_Texture": "@Information Font Texture", "m_Scale": {"x": 1, "y": 1},
                                                                                            "m_Offset": {"x": 0, "y": 0}}}],
                                      "m_Floats": [], "m_Colors": [{"first": {"name": "_Color"}, "second": {"r": 1, "g": 1, "b": 1, "a": 1}}]}}},
    {"class": "Font", "name": "Information Font",
     "fields": {"m_Name": "Information Font", "m_AsciiStartOffset": 0, "m_Kerning": 1, "m_LineSpacing": 19, "m_CharacterSpacing": 1, "m_CharacterPadding": 0,
                "m_ConvertCase": -2, "m_DefaultMaterial": "@Information Font Material", "m_CharacterRects": [], "m_Texture": "@Information Font Texture",
                "m_KerningValues": [], "m_PixelScale": 1, "m_FontData": {"$generate": "builtFile", "path": "Fonts/DejaVuSans.ttf"}, "m_FontSize": 16,
                "m_Ascent": 15, "m_DefaultStyle": 0, "m_FontNames": ["DejaVu Sans"], "m_FallbackFonts": [], "m_FontRenderingMode": 0}},
]


def write_help_pictures(names):
    """The information page's pictures, one texture each in the scenes' asset file, drawn from
    their art sources at the size they stand at, and the panels' font."""
    path = os.path.join(app.ROOT, "Data", "Bundle", "scenes.assets.json")
    with open(path) as f:
        lines = f.read().split("\n")
    lines = [l for l in lines if '"name": "Help Picture ' not in l and '"name": "Information Font' not in l]
    # After the level table's line, which comes first.
    at = lines.index('  "objects": [') + 1
    if '"name": "Menu Level Table"' in lines[at]:
        at += 1
    for asset in reversed(INFO_FONT_ASSETS):
        lines.insert(at, "    " + json.dumps(asset) + ",")
    for name in reversed(names):
        w, h = svg_size(name)
        fields = {"m_Name": "Help Picture " + name, "m_IsReadable": False, "m_Width": w, "m_Height": h, "m_CompleteImageSize": 4 * w * h,
                  "m_TextureFormat": 4, "m_ImageCount": 1, "m_TextureDimension": 2,
                  "m_TextureSettings": {"m_FilterMode": 1, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 1},
                  "image data": {"$generate": "atlasImage", "width": w, "height": h, "padding": 0,
                                 "images": [{"name": name, "svg": "Help/%s.svg" % name, "width": w, "height": h, "x": 0, "y": 0}]}}
        lines.insert(at, '    {"class": "Texture2D", "name": "Help Picture %s", "fields": %s},' % (name, json.dumps(fields)))
    app.emit(path, "\n".join(lines))


def write_scene(name, menu_objects, fields):
    """A menu scene: the menus' objects and controller with the map's objects (names starting
    with "Map ", written by the map's content) kept as they are."""
    path = os.path.join(app.ROOT, "Data", "Bundle", "Scenes", name + ".json")
    kept = []
    if os.path.exists(path):
        with open(path) as f:
            kept = [o for o in json.load(f)["objects"] if o["name"].startswith(MAP_PREFIX)]
    s = Scene()
    s.objects = json.loads(json.dumps(menu_objects))
    if name == "MenuLarge":
        anchors = dict((a + "/ScreenAnchor", landscape_pixels(viewport_anchored(x, y, z, LARGE_SCREEN), x, y, corner)[2]) for a, x, y, z, corner in HUD_ANCHORS)
        for o in s.objects:
            if o["name"] in anchors:
                o["fields"].update(json.loads(json.dumps(anchors[o["name"]])))
    f = dict(fields)
    names = set(o["name"] for o in kept)
    if MAP_PREFIX + "Episode View/MapEpisodeView" in names:
        f["mapView"] = "@" + MAP_PREFIX + "Episode View/MapEpisodeView"
    s.add("Menu", components=[
        (82, "AudioSource", {"m_Enabled": GAME_MUSIC_ON, "m_audioClip": "scenes.assets:@Intro Music", "m_PlayOnAwake": True, "Loop": True, "m_Volume": 1.0}),
        (114, "script:MenuController", f)])
    for o in s.objects:
        if o["class"] == "Transform" and "m_Children" in o["fields"]:
            del o["fields"]["m_Children"]
    for o in kept:
        if o["class"] == "Transform" and "m_Father" not in o["fields"] and o["name"].count("/") == 1:
            o["fields"]["m_Father"] = "@" + MAP_ROOT + "/Transform"
    s.objects = s.objects + kept
    for o in s.objects:
        if o["class"] == "Transform" and "m_Children" in o["fields"]:
            del o["fields"]["m_Children"]
    s.children()
    app.emit(path, '{\n  "objects": [\n' + ",\n".join("    " + json.dumps(o) for o in s.objects) + "\n  ]\n}\n")


def write_level_table():
    """The level table's text asset, kept in the scenes' asset file as one line: the bundle's
    build fills it from the level table that it writes."""
    path = os.path.join(app.ROOT, "Data", "Bundle", "scenes.assets.json")
    with open(path) as f:
        lines = f.read().split("\n")
    entry = '    {"class": "TextAsset", "name": "Menu Level Table", "fields": {"m_Name": "Menu Level Table", "m_Script": %s}},' % json.dumps(LEVEL_TABLE)
    lines = [l for l in lines if '"name": "Menu Level Table"' not in l]
    lines.insert(lines.index('  "objects": [') + 1, entry)
    app.emit(path, "\n".join(lines))


GAME_MUSIC_ON = True


def information():
    """The test bundle's "Information" scene: the game's information panel over a camera (with
    the empty component beside it) and the text panel, off until a test turns it on."""
    s = Scene()
    app.camera(s, "Information Camera", [0.08, 0.1, 0.2])
    fields, _ = info_panel_fields()
    s.add("Information", components=[(114, "script:InfoScrollPanel", fields), (114, "script:EmptyBehaviourB", {})])
    s.add("Text Panel", active=False, components=[(114, "script:TextGuiPanel", {"boxStyle": info_styles()[0]})])
    s.children()
    path = os.path.join(app.ROOT, "Data", "TestBundle", "Scenes", "Information.json")
    app.emit(path, '{\n  "objects": [\n' + ",\n".join("    " + json.dumps(o) for o in s.objects) + "\n  ]\n}\n")

if __name__ == "__main__":
    main()
    information()
    if app.STALE:
        sys.exit("Not what the menu scene generator writes (run Tools/SceneContent/make-menu-scene.py): " + ", ".join(app.STALE))
