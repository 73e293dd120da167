using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // The map's options overlay at the screen sizes a player meets: each of its buttons stands
    // whole on the screen, none of them covers another or one of the map's buttons that stay on
    // screen with it, and the fourth button carries its caption from the text table on it in
    // every language.
    public class OverlayTests
    {
        // width, height
        static readonly int[][] Sizes = { new[] { 640, 1136 }, new[] { 750, 1334 }, new[] { 768, 1024 }, new[] { 320, 480 }, new[] { 1136, 640 } };

        // The look a toggle shows: its own renderer (off) or its first child's (on).
        static Renderer Shown(Renderer toggle)
        {
            if (toggle.enabled)
                return toggle;
            Renderer on = toggle.transform.childCount > 0 ? toggle.transform.GetChild(0).GetComponent<Renderer>() : null;
            return on != null && on.enabled ? on : null;
        }

        static Rect OnScreen(Renderer r)
        {
            Camera c = ScreenUtil.GetCamera();
            Vector3 lo = c.WorldToScreenPoint(r.bounds.min), hi = c.WorldToScreenPoint(r.bounds.max);
            return Rect.MinMaxRect(Mathf.Min(lo.x, hi.x), Mathf.Min(lo.y, hi.y), Mathf.Max(lo.x, hi.x), Mathf.Max(lo.y, hi.y));
        }

        static bool Overlap(Rect a, Rect b) { return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax; }

        static string Describe(Rect r)
        {
            return "(" + Mathf.RoundToInt(r.xMin) + ", " + Mathf.RoundToInt(r.yMin) + " - " + Mathf.RoundToInt(r.xMax) + ", " + Mathf.RoundToInt(r.yMax) + ")";
        }

        // Screen 11 shown over the map as the map's button shows it, its pops settled at once.
        static IEnumerator ShowOverlay(ScriptedMenu m)
        {
            m.CancelInvoke();
            m.ShowScreen(1);
            yield return null;
            m.ShowScreen(11);
            yield return null;
            foreach (PopRenderer pop in m.optionsObject.GetComponentsInChildren<PopRenderer>())
                if (pop.enabled)
                    pop.Step(Time.time + 10.0f);
            foreach (PopObject pop in m.optionsObject.GetComponentsInChildren<PopObject>())
                pop.Step(Time.time + 10.0f);
            yield return null;
        }

        [Test]
        public static IEnumerator TheMapsOptionsOverlayStandsWholeAndClearOfEveryButtonAtEveryScreenSize()
        {
            return Menu.Guard(Steps());
        }

        static IEnumerator Steps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            int keptW = Screen.width, keptH = Screen.height;
            string before = TextTable.currentLanguage;
            try
            {
                // The caption in every language, at the run's screen size (labels take their
                // glyphs' size when the scene starts).
                foreach (string language in LanguageCode.all)
                {
                    Menu.FreshState(5, 120);
                    GameState.SetLanguage(language);
                    yield return ShowOverlay(m);
                    BitmapText caption = m.optionsButton4Caption;
                    Assert.IsTrue(caption != null && caption.gameObject.activeInHierarchy, language + ": the fourth button's caption shows");
                    Assert.AreEqual(TextTable.Get("caption_home"), caption.text, language + ": its text");
                    Assert.IsTrue(CaptionChecks.EveryTextInside(caption.gameObject, m.optionsButton4, language + ", the fourth button") == 1,
                                  language + ": its caption is drawn");
                }
                foreach (int[] s in Sizes)
                {
                    string size = s[0] + "x" + s[1];
                    // A landscape size holds only with the phone turned.
                    Screen.orientation = s[0] > s[1] ? ScreenOrientation.LandscapeLeft : ScreenOrientation.Portrait;
                    Screen.SetResolution(s[0], s[1], true);
                    yield return null;
                    yield return null;
                    Assert.AreEqual(size, Screen.width + "x" + Screen.height, size + ": the screen");
                    Menu.FreshState(5, 120);
                    GameState.SetLanguage(LanguageCode.English);
                    yield return ShowOverlay(m);
                    Assert.AreEqual(11, m.CurrentScreen, size + ": the overlay shows");
                    Assert.IsFalse(m.mapOptionsButton.gameObject.activeInHierarchy, size + ": the map's options button makes way for it");
                    Assert.IsFalse(m.mapCaptions[0].gameObject.activeInHierarchy, size + ": and its caption with it");

                    Dictionary<string, Renderer> overlay = new Dictionary<string, Renderer>();
                    overlay["close"] = m.optionsButton1;
                    overlay["music"] = Shown(m.optionsButton2);
                    overlay["sound"] = Shown(m.optionsButton3);
                    overlay["fourth"] = m.optionsButton4;
                    Dictionary<string, Renderer> map = new Dictionary<string, Renderer>();
                    map["map's play"] = m.playButton;
                    map["map's next"] = m.nextEpisodeButton;
                    map["map's back"] = m.previousEpisodeButton;
                    map["map's coins"] = m.coinsButton;
                    map["map's lives"] = m.livesButton;
                    List<KeyValuePair<string, Rect>> buttons = new List<KeyValuePair<string, Rect>>();
                    foreach (KeyValuePair<string, Renderer> b in overlay)
                    {
                        Assert.IsTrue(b.Value != null && b.Value.enabled && b.Value.gameObject.activeInHierarchy, size + ": the overlay's " + b.Key + " button shows");
                        Rect r = OnScreen(b.Value);
                        Assert.IsTrue(r.xMin >= 0 && r.yMin >= 0 && r.xMax <= Screen.width && r.yMax <= Screen.height,
                                      size + ": the overlay's " + b.Key + " button " + Describe(r) + " lies whole on the screen");
                        buttons.Add(new KeyValuePair<string, Rect>("the overlay's " + b.Key, r));
                    }
                    int overlayButtons = buttons.Count;
                    foreach (KeyValuePair<string, Renderer> b in map)
                        if (b.Value != null && b.Value.enabled && b.Value.gameObject.activeInHierarchy)
                            buttons.Add(new KeyValuePair<string, Rect>("the " + b.Key, OnScreen(b.Value)));
                    for (int i = 0; i < overlayButtons; i++)
                        for (int j = i + 1; j < buttons.Count; j++)
                            Assert.IsFalse(Overlap(buttons[i].Value, buttons[j].Value),
                                           size + ": " + buttons[i].Key + " button " + Describe(buttons[i].Value) + " stands clear of " + buttons[j].Key + " button " +
                                               Describe(buttons[j].Value));

                    m.ShowScreen(1);
                    yield return null;
                    Assert.IsFalse(m.optionsButton4Caption.gameObject.activeInHierarchy, size + ": the caption goes with the overlay");
                    Assert.IsTrue(m.mapOptionsButton.gameObject.activeInHierarchy && m.mapCaptions[0].gameObject.activeInHierarchy,
                                  size + ": the map's options button is back with its caption");
                }
            }
            finally
            {
                Screen.orientation = ScreenOrientation.Portrait;
                Screen.SetResolution(keptW, keptH, true);
                GameState.SetLanguage(before);
                Menu.FreshState(5, 120);
                m.ShowScreen(0);
            }
            yield return null;
            yield return null;
        }
    }
}
