using System.Collections;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // The pause panel at the screen sizes a player meets, and the goal line it shows.
    public class PauseTests
    {
        // width, height
        static readonly int[][] Sizes = { new[] { 640, 1136 }, new[] { 750, 1334 }, new[] { 768, 1024 }, new[] { 320, 480 }, new[] { 1136, 640 } };

        static Rect OnScreen(Renderer r)
        {
            Camera c = ScreenUtil.GetCamera();
            Vector3 lo = c.WorldToScreenPoint(r.bounds.min), hi = c.WorldToScreenPoint(r.bounds.max);
            return Rect.MinMaxRect(Mathf.Min(lo.x, hi.x), Mathf.Min(lo.y, hi.y), Mathf.Max(lo.x, hi.x), Mathf.Max(lo.y, hi.y));
        }

        // The dimming layers behind the panels, the tips and a chosen booster cover the whole
        // screen in both orientations (one as wide as the phone's screen left the board's
        // right columns and the HUD beside it undimmed in landscape, and a tablet's sides).
        [Test]
        public static IEnumerator TheDimmingBehindThePausePanelCoversTheWholeScreenAtEverySize()
        {
            return Scene.Guard(DimmingSteps());
        }

        static IEnumerator DimmingSteps()
        {
            IEnumerator begin = Scene.FindAndPlayLevel7();
            while (begin.MoveNext())
                yield return begin.Current;
            GameHud hud = Scene.hud;
            int keptW = Screen.width, keptH = Screen.height;
            try
            {
                foreach (int[] s in Sizes)
                {
                    string size = s[0] + "x" + s[1];
                    Screen.orientation = s[0] > s[1] ? ScreenOrientation.LandscapeLeft : ScreenOrientation.Portrait;
                    Screen.SetResolution(s[0], s[1], true);
                    yield return null;
                    yield return null;
                    Assert.AreEqual(size, Screen.width + "x" + Screen.height, size + ": the screen");
                    hud.CloseAllPanels();
                    hud.ShowPausePanel(true, false);
                    yield return null;
                    Assert.AreEqual(2, hud.state, size + ": paused");
                    FadeGroup[] dimmers = { hud.panelDimmer, hud.tipDimmer, hud.boosterDimmer };
                    string[] names = { "the panels' dimming", "the tips' dimming", "the boosters' dimming" };
                    for (int i = 0; i < dimmers.Length; i++)
                    {
                        Renderer r = dimmers[i] != null ? dimmers[i].GetComponent<Renderer>() : null;
                        Assert.IsTrue(r != null, size + ": " + names[i]);
                        Rect covered = OnScreen(r);
                        Assert.IsTrue(covered.xMin <= 0 && covered.yMin <= 0 && covered.xMax >= Screen.width && covered.yMax >= Screen.height,
                                      size + ": " + names[i] + " (" + Mathf.RoundToInt(covered.xMin) + ", " + Mathf.RoundToInt(covered.yMin) + " - " +
                                          Mathf.RoundToInt(covered.xMax) + ", " + Mathf.RoundToInt(covered.yMax) + ") covers the screen");
                    }
                    Assert.IsTrue(hud.panelDimmer.GetComponent<Renderer>().enabled, size + ": the pause panel dims the screen");
                    hud.ShowPausePanel(false, true);
                    yield return null;
                }
            }
            finally
            {
                Screen.orientation = ScreenOrientation.Portrait;
                Screen.SetResolution(keptW, keptH, true);
                hud.CloseAllPanels();
            }
            yield return null;
            yield return null;
        }

        // The pause panel shows the level's goal line on its own strip, with one icon beside it
        // and nothing above it (the level start shows the goal's pieces above its line, the
        // pause panel and the level's opening strip do not): no goal line may point the player
        // to pieces shown above it, in any language.
        [Test]
        public static void NoGoalLinePointsToPiecesShownElsewhereInAnyLanguage()
        {
            // "Shown above" in each language (the goal pieces' way down to the board's exit is
            // not a place on the panel).
            string[] places = { "above", "en haut", "ci-dessus", "oben", "in alto", "sopra", "acima", "arriba" };
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    foreach (string text in CaptionChecks.GoalTexts())
                    {
                        Assert.IsTrue(text.Length > 0, language + ": a goal line");
                        foreach (string place in places)
                            Assert.IsFalse(text.ToLowerInvariant().Contains(place), language + ": \"" + text + "\" points to pieces shown \"" + place + "\"");
                    }
                }
            }
            finally
            {
                TextTable.Load(before);
            }
        }
    }
}
