using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // The full-screen pictures (the title's and the intro's) follow the screen: one whose longer
    // side is over 1136 pixels (the phone layout's pixel drawn larger than a screen pixel) takes
    // the textures of twice the size, every other one (640x1136 among them) the plain ones, and
    // the texture replaced is unloaded. The screens come one after another, so each case also
    // turns the pictures back from the other density.
    public class ArtDensityTests
    {
        static bool Loaded(string name)
        {
            foreach (Texture t in QuarnEngine.Object.FindObjectsOfType<Texture>())
                if (t.name == name)
                    return true;
            return false;
        }

        [Test]
        public static IEnumerator AScreenDrawnAboveOnePixelAUnitTakesTheDoubledPictures()
        {
            int keptW = Screen.width, keptH = Screen.height;
            // (The map's pages come once, at about the pixels the largest phones show them: their
            // road pictures and decorations have no doubled textures.)
            string[] paths = { "art/title backdrop", "art/intro backdrop" };
            int[] plainWidths = { 1024, 1024 }, plainHeights = { 1024, 1024 };
            Texture[] pictures = new Texture[paths.Length];
            for (int i = 0; i < paths.Length; i++)
            {
                pictures[i] = Resources.Load(paths[i], typeof(Texture)) as Texture;
                Assert.IsTrue(pictures[i] != null, paths[i]);
            }
            // width, height, density
            // Upright screens (the run allows portrait only); landscape ones by the rule alone.
            int[][] screens = {
                new[] { 640, 1136, 1 }, new[] { 750, 1334, 2 }, new[] { 768, 1024, 1 }, new[] { 1024, 1366, 2 }, new[] { 640, 1137, 2 },
                new[] { 320, 480, 1 },
            };
            int[][] landscape = { new[] { 1136, 640, 1 }, new[] { 1137, 640, 2 }, new[] { 1334, 750, 2 }, new[] { 1024, 768, 1 } };
            foreach (int[] s in landscape)
                Assert.AreEqual(s[2], ArtDensity.For(s[0], s[1]), s[0] + "x" + s[1] + ": the density");
            try
            {
                foreach (int[] s in screens)
                {
                    string key = s[0] + "x" + s[1];
                    Screen.SetResolution(s[0], s[1], true);
                    yield return null;
                    yield return null;
                    Assert.AreEqual(key, Screen.width + "x" + Screen.height, key + ": the screen");
                    Assert.AreEqual(s[2], ArtDensity.Current(), key + ": the density");
                    string[] before = Array.ConvertAll(pictures, t => t.name);
                    ArtDensity.Apply(pictures);
                    for (int i = 0; i < paths.Length; i++)
                    {
                        Assert.AreEqual(plainWidths[i] * s[2] + "x" + plainHeights[i] * s[2], pictures[i].width + "x" + pictures[i].height,
                                        key + ": " + paths[i]);
                        if (before[i] != pictures[i].name)
                            Assert.IsFalse(Loaded(before[i]), key + ": " + before[i] + ", the texture replaced, is unloaded");
                    }
                }
            }
            finally
            {
                Screen.SetResolution(keptW, keptH, true);
            }
            yield return null;
        }
    }
}
