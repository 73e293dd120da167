using QuarnEngine;

namespace QuarnTests
{
    // Checks over the captions that a scene gives from the text table: in every language the
    // language screen offers, each key is in the table, and its text, set and fitted as the game
    // sets it, lies inside the label's box (or, for a label without a box, inside the screen).
    public static class CaptionChecks
    {
        // A fit ends within a rounding step of its box.
        const float Slack = 1.01f;

        public static void EveryCaptionFitsItsBox(BitmapText[] labels, string[] keys, string where)
        {
            Assert.IsTrue(labels != null && keys != null && labels.Length == keys.Length && labels.Length > 0,
                          where + ": captions paired with their keys");
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    for (int i = 0; i < labels.Length; i++)
                    {
                        Assert.IsTrue(labels[i] != null, where + ": caption " + i);
                        Assert.IsTrue(TextTable.Contains(keys[i]), where + ", " + language + ": the table has " + keys[i]);
                        TextMeshFitter.SetLabelText(labels[i], TextTable.Get(keys[i]));
                        LabelFits(labels[i], where + ", " + language + ", " + keys[i]);
                    }
                }
            }
            finally
            {
                TextTable.Load(before);
                for (int i = 0; i < labels.Length; i++)
                    TextMeshFitter.SetLabelText(labels[i], TextTable.Get(keys[i]));
            }
        }

        // The label's measured text inside its fitter's box, or inside the screen.
        public static void LabelFits(BitmapText label, string what)
        {
            TextMeshFitter fitter = label.GetComponent<TextMeshFitter>();
            float width = fitter != null ? fitter.BoxWidth : Screen.width * ScreenUtil.worldPerPixel;
            float height = fitter != null ? fitter.BoxHeight : Screen.height * ScreenUtil.worldPerPixel;
            Assert.IsTrue(label.extent.x > 0, what + ": \"" + label.text + "\" is drawn");
            Assert.IsTrue(label.extent.x <= width * Slack && label.extent.y <= height * Slack,
                          what + ": \"" + label.text + "\" (" + Pixels(label.extent.x) + " x " + Pixels(label.extent.y) + " px) fits its box (" +
                              Pixels(width) + " x " + Pixels(height) + " px)");
        }

        // A text mesh's drawn bounds inside its panel's (kept `leftInset` and `rightInset` world
        // units off its left and right edges) and inside the screen.
        public static void TextInside(TextMesh text, Renderer panel, float leftInset, float rightInset, string what)
        {
            Bounds t = text.GetComponent<Renderer>().bounds, p = panel.bounds;
            string shown = "\"" + text.text.Replace("\n", "|") + "\"";
            Assert.IsTrue(t.extents.x > 0, what + ": " + shown + " is drawn");
            Assert.IsTrue(t.min.x >= p.min.x + leftInset && t.max.x <= p.max.x - rightInset && t.min.y >= p.min.y && t.max.y <= p.max.y,
                          what + ": " + shown + " (" + Pixels(2 * t.extents.x) + " x " + Pixels(2 * t.extents.y) + " px) lies inside its panel (" + Pixels(2 * p.extents.x) +
                              " x " + Pixels(2 * p.extents.y) + " px; " + Pixels(t.min.x - p.min.x - leftInset) + ", " + Pixels(p.max.x - rightInset - t.max.x) + ", " +
                              Pixels(t.min.y - p.min.y) + ", " + Pixels(p.max.y - t.max.y) + " px inside)");
            Camera c = ScreenUtil.GetCamera();
            Vector3 lo = c.WorldToScreenPoint(t.min), hi = c.WorldToScreenPoint(t.max);
            Assert.IsTrue(lo.x >= 0 && lo.y >= 0 && hi.x <= Screen.width && hi.y <= Screen.height, what + ": " + shown + " lies inside the screen");
        }

        // Every goal description in the current language, at its longest: six-figure scores
        // and three-figure limits.
        public static string[] GoalTexts()
        {
            LevelSettings level = new LevelSettings();
            level.starScore1 = 250000;
            level.moveLimit = 120;
            level.timeLimit = 300;
            return new string[] { TextTable.Get(TextKeys.SpecialGoal), TextTable.Get(TextKeys.OddTargets), TextTable.Get(TextKeys.ItemGoal),
                                  TextTable.Get(TextKeys.DropGoal), PlaySession.ScoreInMoves(level), PlaySession.ScoreInTime(level),
                                  PlaySession.ItemsInTime(level) };
        }

        public static int Pixels(float world) { return Mathf.RoundToInt(world / ScreenUtil.worldPerPixel); }
    }
}
