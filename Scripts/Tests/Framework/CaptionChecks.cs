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

        // Every text shown under `root` (each text mesh with its renderer on, each bitmap label
        // by its glyphs drawn) lies inside the screen and, given a panel, inside the panel's
        // bounds, allowed a pixel for rounding. Texts under an object named in `outside` (a
        // caption under its button, a ribbon above the panel) are held to the screen alone.
        // Returns the number of texts checked.
        public static int EveryTextInside(GameObject root, Renderer panel, string what, params string[] outside)
        {
            int checkedTexts = 0;
            Camera c = ScreenUtil.GetCamera();
            float px = ScreenUtil.worldPerPixel;
            foreach (TextMesh mesh in root.GetComponentsInChildren<TextMesh>())
            {
                Renderer r = mesh.GetComponent<Renderer>();
                if (!mesh.gameObject.activeInHierarchy || r == null || !r.enabled || mesh.text == null || mesh.text.Trim().Length == 0)
                    continue;
                BoundsInside(r.bounds, mesh.text, mesh.transform, root, panel, c, px, what, outside);
                checkedTexts++;
            }
            foreach (BitmapText label in root.GetComponentsInChildren<BitmapText>())
            {
                if (!label.gameObject.activeInHierarchy || label.text == null || label.text.Trim().Length == 0)
                    continue;
                Bounds glyphs;
                if (!GlyphBounds(label, out glyphs))
                    continue;
                BoundsInside(glyphs, label.text, label.transform, root, panel, c, px, what, outside);
                checkedTexts++;
            }
            return checkedTexts;
        }

        // Every booster count shown under `root` (a bitmap label named "Count ..." with a child
        // "Badge", or beside a "Badge ..." of the same suffix) lies on its badge: each corner of its drawn glyphs within
        // the disc the badge's picture holds, so no digit reaches past the badge's round edge.
        // Returns the number of counts checked.
        public static int EveryCountOnItsBadge(GameObject root, string what)
        {
            int checkedCounts = 0;
            foreach (BitmapText label in root.GetComponentsInChildren<BitmapText>())
            {
                if (!label.gameObject.activeInHierarchy || !label.name.StartsWith("Count ") || label.transform.parent == null)
                    continue;
                string shown = what + ": count \"" + label.text + "\" (" + PathOf(label.transform, root.transform) + ")";
                Transform badge = label.transform.Find(BadgeName);
                if (badge == null)
                    badge = label.transform.parent.Find(BadgeName + " " + label.name.Substring("Count ".Length));
                Renderer b = badge != null ? badge.GetComponent<Renderer>() : null;
                Assert.IsTrue(b != null && b.enabled && badge.gameObject.activeInHierarchy, shown + " has its badge shown");
                Bounds t;
                Assert.IsTrue(GlyphBounds(label, out t), shown + " is drawn");
                Vector3 centre = b.bounds.center;
                float radius = Mathf.Min(b.bounds.extents.x, b.bounds.extents.y);
                float dx = Mathf.Max(Mathf.Abs(t.min.x - centre.x), Mathf.Abs(t.max.x - centre.x));
                float dy = Mathf.Max(Mathf.Abs(t.min.y - centre.y), Mathf.Abs(t.max.y - centre.y));
                float reach = Mathf.Sqrt(dx * dx + dy * dy);
                Assert.IsTrue(reach <= radius, shown + " lies on its badge (its farthest corner " + Pixels(reach) + " px from the badge's centre, the badge's radius " +
                                                   Pixels(radius) + " px)");
                Assert.IsTrue(t.center.z < b.bounds.center.z, shown + " is drawn in front of its badge");
                checkedCounts++;
            }
            return checkedCounts;
        }

        // A count's badge drawn under it.
        const string BadgeName = "Badge";

        // The bounds of a bitmap label's drawn glyphs (not its badge's); false when none is drawn.
        public static bool GlyphBounds(BitmapText label, out Bounds bounds)
        {
            bool any = false;
            Vector3 lo = Vector3.zero, hi = Vector3.zero;
            foreach (Renderer g in label.GetComponentsInChildren<Renderer>())
            {
                if (!g.enabled || !g.gameObject.activeInHierarchy || g.gameObject == label.gameObject || g.gameObject.name == BadgeName)
                    continue;
                Bounds gb = g.bounds;
                lo = any ? Min(lo, gb.min) : gb.min;
                hi = any ? Max(hi, gb.max) : gb.max;
                any = true;
            }
            bounds = new Bounds((lo + hi) * 0.5f, hi - lo);
            return any;
        }

        static Vector3 Min(Vector3 a, Vector3 b) { return new Vector3(Mathf.Min(a.x, b.x), Mathf.Min(a.y, b.y), Mathf.Min(a.z, b.z)); }
        static Vector3 Max(Vector3 a, Vector3 b) { return new Vector3(Mathf.Max(a.x, b.x), Mathf.Max(a.y, b.y), Mathf.Max(a.z, b.z)); }

        static bool Under(Transform t, Transform root, string[] names)
        {
            for (; t != null && t != root; t = t.parent)
                foreach (string n in names)
                    if (t.name == n)
                        return true;
            return false;
        }

        static string PathOf(Transform t, Transform root)
        {
            string path = t.name;
            for (t = t.parent; t != null && t != root; t = t.parent)
                path = t.name + "/" + path;
            return path;
        }

        static void BoundsInside(Bounds t, string text, Transform at, GameObject root, Renderer panel, Camera c, float px, string what, string[] outside)
        {
            string shown = what + ": \"" + text.Replace("\n", "|") + "\" (" + PathOf(at, root.transform) + ")";
            Vector3 lo = c.WorldToScreenPoint(t.min), hi = c.WorldToScreenPoint(t.max);
            // Without a panel, a text wholly off the screen is one parked there (the other
            // orientation's layout): not shown.
            if (panel == null && (hi.x < 0 || hi.y < 0 || lo.x > Screen.width || lo.y > Screen.height))
                return;
            Assert.IsTrue(lo.x >= -1 && lo.y >= -1 && hi.x <= Screen.width + 1 && hi.y <= Screen.height + 1,
                          shown + " lies inside the screen (" + Mathf.RoundToInt(lo.x) + ", " + Mathf.RoundToInt(lo.y) + " - " + Mathf.RoundToInt(hi.x) + ", " +
                              Mathf.RoundToInt(hi.y) + " px)");
            if (panel == null || Under(at, root.transform, outside))
                return;
            Bounds p = panel.bounds;
            Assert.IsTrue(t.min.x >= p.min.x - px && t.max.x <= p.max.x + px && t.min.y >= p.min.y - px && t.max.y <= p.max.y + px,
                          shown + " lies inside its panel (" + Pixels(t.min.x - p.min.x) + ", " + Pixels(p.max.x - t.max.x) + ", " + Pixels(t.min.y - p.min.y) + ", " +
                              Pixels(p.max.y - t.max.y) + " px inside its left, right, bottom and top)");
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
                                  PlaySession.ItemsInTime(level), PlaySession.FloorsInTime(level) };
        }

        public static int Pixels(float world) { return Mathf.RoundToInt(world / ScreenUtil.worldPerPixel); }
    }
}
