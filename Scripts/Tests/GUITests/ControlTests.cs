using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // The controls over real frames: events queued through the player's runner-only call reach
    // them in the next frame's GUI pass, after a layout pass; every frame ends with a repaint.
    public class ControlTests
    {
        static readonly Rect kButton = new Rect(20, 20, 80, 30);

        [Test]
        public static IEnumerator AButtonClicksOncePerPressAndReleaseInsideIt()
        {
            int clicks = 0;
            GUIProbe.Make(() => {
                if (GUI.Button(kButton, "Press"))
                    clicks++;
            });
            yield return null;
            PlayerHooks.Press(40, 30);
            PlayerHooks.Release(45, 35);
            yield return null;
            Assert.AreEqual(1, clicks, "a press and a release inside");
            PlayerHooks.Press(40, 30);
            PlayerHooks.Release(300, 200);
            yield return null;
            Assert.AreEqual(1, clicks, "a release outside does not click");
            PlayerHooks.Press(300, 200);
            PlayerHooks.Release(40, 30);
            yield return null;
            Assert.AreEqual(1, clicks, "nor does a press outside");
        }

        [Test]
        public static IEnumerator ARepeatButtonIsTrueOnEveryRepaintWhileHeldOverIt()
        {
            int repaintsTrue = 0, releasesTrue = 0;
            GUIProbe.Make(() => {
                bool down = GUI.RepeatButton(kButton, "Hold");
                if (down && Event.current.type == EventType.Repaint)
                    repaintsTrue++;
                if (down && Event.current.type == EventType.MouseUp)
                    releasesTrue++;
            });
            yield return null;
            PlayerHooks.Press(40, 30);
            for (int f = 0; f < 5; ++f) yield return null;
            Assert.AreEqual(4, repaintsTrue, "one per repaint while held (four frames' repaints have run)");
            Assert.IsTrue(GUIUtility.hotControl != 0, "it holds the pointer");
            PlayerHooks.Drag(300, 200, 260, 170);
            for (int f = 0; f < 2; ++f) yield return null;
            Assert.AreEqual(4, repaintsTrue, "none while the pointer is off it");
            PlayerHooks.Release(300, 200);
            yield return null;
            Assert.AreEqual(0, releasesTrue, "a release outside is false");
            Assert.AreEqual(0, GUIUtility.hotControl, "and lets go of the pointer");
        }

        [Test(ReadsPixels = true)]
        public static void ScaleModesCropAndFitTheImage()
        {
            Rect position = new Rect(10, 20, 100, 50);
            Rect screen = new Rect(), source = new Rect();
            Assert.IsTrue(GUI.CalculateScaledTextureRects(position, ScaleMode.ScaleAndCrop, 1, ref screen, ref source), "crop");
            Assert.AreEqual(position, screen, "crop fills the rectangle");
            Assert.AreEqual(new Rect(0, 0.25f, 1, 0.5f), source, "with the middle half of the image");
            Assert.IsTrue(GUI.CalculateScaledTextureRects(position, ScaleMode.ScaleToFit, 1, ref screen, ref source), "fit");
            Assert.AreEqual(new Rect(35, 20, 50, 50), screen, "fit is centred");
            Assert.AreEqual(new Rect(0, 0, 1, 1), source, "with the whole image");
            Assert.IsTrue(GUI.CalculateScaledTextureRects(position, ScaleMode.ScaleToFit, 2, ref screen, ref source), "equal aspects");
            Assert.AreEqual(position, screen, "take the second branch, the whole rectangle");
            screen = new Rect(1, 2, 3, 4);
            Assert.IsFalse(GUI.CalculateScaledTextureRects(position, (ScaleMode)7, 1, ref screen, ref source), "an unknown mode");
            Assert.AreEqual(new Rect(1, 2, 3, 4), screen, "leaves the rectangles alone");
        }

        static Texture2D White()
        {
            Texture2D t = new Texture2D(4, 4);
            Color32[] pixels = new Color32[16];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = new Color32(255, 255, 255, 255);
            t.SetPixels32(pixels);
            t.Apply();
            return t;
        }

        // The frame's pixel at GUI coordinates (origin top left).
        static Color32 Pixel(int x, int y)
        {
            Texture2D grab = new Texture2D(1, 1);
            grab.ReadPixels(new Rect(x, Screen.height - 1 - y, 1, 1), 0, 0);
            Color32 c = grab.GetPixels32()[0];
            QuarnEngine.Object.Destroy(grab);
            return c;
        }

        [Test(ReadsPixels = true)]
        public static IEnumerator DrawTextureFitsAndTintsWithClampedColourChannels()
        {
            Texture2D white = White();
            using (LogCapture log = new LogCapture())
            {
                GUIProbe.Make(() => {
                    GUI.DrawTexture(new Rect(100, 100, 100, 50), null);
                    GUI.color = new Color(1.5f, -0.2f, 0.5f, 1);
                    GUI.DrawTexture(new Rect(100, 100, 100, 50), white, ScaleMode.ScaleToFit);
                });
                yield return null;
                yield return new WaitForEndOfFrame();
                Color32 inside = Pixel(150, 125);
                Assert.AreEqual(255, (int)inside.r, "1.5 gives 255");
                Assert.AreEqual(0, (int)inside.g, "-0.2 gives 0");
                Assert.AreEqual(127, (int)inside.b, "0.5 truncates to 127");
                Color32 beside = Pixel(110, 125);
                Assert.IsFalse(beside.r == 255 && beside.g == 0, "the fitted image leaves the rectangle's sides");
                Assert.IsTrue(log.Has("null texture"), "a null texture is reported on repaint: " + log.All);
            }
        }

        // A 4 x 4 image whose rows are blue, green, green, red from the bottom: cropped into a
        // 2:1 rectangle only its green middle shows; fitted it is a 50 x 50 square in the middle.
        [Test(ReadsPixels = true)]
        public static IEnumerator CropAndFitDrawExactlyTheirPixels()
        {
            Texture2D bands = new Texture2D(4, 4);
            Color32[] pixels = new Color32[16];
            for (int i = 0; i < 16; ++i)
            {
                int row = i / 4;
                pixels[i] = row == 0 ? new Color32(0, 0, 255, 255) : row == 3 ? new Color32(255, 0, 0, 255) : new Color32(0, 255, 0, 255);
            }
            bands.SetPixels32(pixels);
            bands.Apply();
            bands.filterMode = FilterMode.Point;
            GUIProbe.Make(() => {
                GUI.DrawTexture(new Rect(20, 20, 100, 50), bands, ScaleMode.ScaleAndCrop);
                GUI.DrawTexture(new Rect(200, 20, 100, 50), bands, ScaleMode.ScaleToFit);
            });
            yield return null;
            yield return new WaitForEndOfFrame();
            var cases = new[] {
                new { x = 20, y = 20, green = true, what = "crop, top left" },
                new { x = 119, y = 69, green = true, what = "crop, bottom right" },
                new { x = 225, y = 45, green = true, what = "fit, first column" },
                new { x = 274, y = 45, green = true, what = "fit, last column" },
                new { x = 224, y = 45, green = false, what = "fit, left of the square" },
                new { x = 275, y = 45, green = false, what = "fit, right of the square" },
            };
            foreach (var c in cases)
            {
                Color32 p = Pixel(c.x, c.y);
                bool isGreen = p.g == 255 && p.r == 0 && p.b == 0;
                Assert.AreEqual(c.green, isGreen, c.what + " at (" + c.x + ", " + c.y + "): " + p);
            }
            Color32 top = Pixel(250, 20), bottom = Pixel(250, 69);
            Assert.AreEqual(255, (int)top.r, "fit shows the red top row");
            Assert.AreEqual(255, (int)bottom.b, "and the blue bottom row");
        }

        [Test]
        public static IEnumerator AToggleFlipsOnAClickAndSetsChanged()
        {
            bool value = false, changedSeen = false;
            GUIProbe.Make(() => {
                value = GUI.Toggle(kButton, value, "Sound");
                if (GUI.changed)
                    changedSeen = true;
            });
            yield return null;
            PlayerHooks.Press(40, 30);
            PlayerHooks.Release(40, 30);
            yield return null;
            Assert.IsTrue(value, "on");
            Assert.IsTrue(changedSeen, "changed");
        }

        [Test]
        public static IEnumerator ASkinSetInOnGUILastsForThatCallOnly()
        {
            GUISkin custom = ScriptableObject.CreateInstance<GUISkin>();
            GUISkin atStart = null, seen = null, defaultSkin = null;
            int calls = 0;
            GUIProbe.Make(() => {
                atStart = GUI.skin;
                if (calls++ == 0)
                    GUI.skin = custom;
                seen = GUI.skin;
                GUI.skin = null;
                defaultSkin = GUI.skin;
                GUI.skin = seen;
            });
            for (int f = 0; f < 2; ++f) yield return null;
            Assert.IsTrue(atStart == defaultSkin, "each GUI call starts with the default skin");
            Assert.IsTrue(defaultSkin != null && defaultSkin != custom, "null installs the default skin");
        }

        [Test]
        public static IEnumerator ExitGUIEndsTheCallQuietly()
        {
            int after = 0;
            using (LogCapture log = new LogCapture())
            {
                GUIProbe.Make(() => {
                    GUIUtility.ExitGUI();
                    after++;
                });
                for (int f = 0; f < 2; ++f) yield return null;
                Assert.AreEqual(0, after, "nothing after ExitGUI runs");
                Assert.IsFalse(log.Has("ExitGUIException"), "nothing is logged: " + log.All);
            }
        }

        [Test]
        public static IEnumerator AToolbarReleaseSelectsTheNearestButtonAndSetsChanged()
        {
            int selected = 0;
            bool changedSeen = false;
            string[] texts = { "A", "B", "C" };
            GUIProbe.Make(() => {
                selected = GUI.Toolbar(new Rect(30, 40, 300, 30), selected, texts);
                if (GUI.changed)
                    changedSeen = true;
            });
            yield return null;
            PlayerHooks.Press(240, 50);
            PlayerHooks.Release(400, 300);
            yield return null;
            Assert.AreEqual(2, selected, "the button nearest the release");
            Assert.IsTrue(changedSeen, "changed");
            PlayerHooks.Press(10, 10);
            PlayerHooks.Release(60, 50);
            yield return null;
            Assert.AreEqual(2, selected, "a press outside the toolbar does nothing");
        }

        [Test]
        public static void ButtonGridRectsMeetAtRoundedEdges()
        {
            GUIStyle plain = new GUIStyle();
            Rect[] rects = GUI.ButtonGridRects(new Rect(0, 0, 300, 30), 3, 3, 100, 30, plain, plain, plain, plain, false);
            Assert.AreEqual(new Rect(0, 0, 100, 30), rects[0], "first");
            Assert.AreEqual(new Rect(200, 0, 100, 30), rects[2], "last");
            GUIStyle spaced = new GUIStyle();
            spaced.margin.left = spaced.margin.right = spaced.margin.top = spaced.margin.bottom = 4;
            int spacing = GUI.ButtonGridRowSpacing(3, spaced, spaced, spaced, spaced);
            Assert.AreEqual(8, spacing, "two gaps of 4");
            float width = (300 - spacing) / 3f;
            rects = GUI.ButtonGridRects(new Rect(0, 0, 300, 30), 3, 3, width, 30, spaced, spaced, spaced, spaced, false);
            Assert.AreEqual(rects[0].xMax + 4, rects[1].x, "a gap of 4");
            Assert.AreEqual(Mathf.Round(width + 4), rects[1].x, "x rounded");
            Assert.AreEqual(Mathf.Round(2 * width + 8 + width) - Mathf.Round(2 * width + 8), rects[2].width, "right edge rounded on its own");
            rects = GUI.ButtonGridRects(new Rect(0, 0, 200, 90), 5, 2, 100, 30, plain, plain, plain, plain, false);
            Assert.AreEqual(new Rect(0, 60, 100, 30), rects[4], "five in two columns: the last row holds one");
            Assert.AreEqual(1, GUI.ButtonGridHitIndex(rects, new Vector2(150, 5), false), "a hit");
            Assert.AreEqual(-1, GUI.ButtonGridHitIndex(rects, new Vector2(150, 70), false), "a miss");
            Assert.AreEqual(3, GUI.ButtonGridHitIndex(rects, new Vector2(150, 70), true), "the nearest");
        }
    }
}
