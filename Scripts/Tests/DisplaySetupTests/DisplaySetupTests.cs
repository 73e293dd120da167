using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // A set-up that records its loads and has a density of its own.
    public class RecordingSetup : DisplaySetup
    {
        public float dpi = 440.0f;
        public int frame;
        public readonly List<int> loadFrames = new List<int>();

        public override void LoadFirstScene() { loadFrames.Add(frame); }

        public override float ScreenDpi() { return dpi; }
    }

    // The start-up display set-up on the screen this run was started with (--screen) and the
    // platform QUARN_TEST_PLATFORM names (8, the device, or 11, Android), against the cases of
    // its rules: the resolution after the set-up, when the first scene loads, and (Android)
    // the orientations allowed and asked for.
    public class DisplaySetupTests
    {
        sealed class Case
        {
            public int width, height;       // after the set-up
            public bool loadAtStart;
            public int orientationAsked;    // 0: none
            public bool[] autorotate;       // null: left alone
        }

        static Case Expect(int w, int h, bool atStart, int orientation, bool[] autorotate)
        {
            Case c = new Case();
            c.width = w;
            c.height = h;
            c.loadAtStart = atStart;
            c.orientationAsked = orientation;
            c.autorotate = autorotate;
            return c;
        }

        static readonly bool[] Phone = { true, true, false, false };

        static Dictionary<string, Case> Cases()
        {
            Dictionary<string, Case> cases = new Dictionary<string, Case>();
            cases["8:1136x640"] = Expect(1136, 640, true, 0, null);
            cases["8:2048x1536"] = Expect(1024, 768, false, 0, null);
            cases["8:2047x1535"] = Expect(1023, 767, false, 0, null);
            cases["11:1080x1920"] = Expect(1080, 1920, true, 0, Phone);
            cases["11:1440x2560"] = Expect(720, 1280, true, 0, Phone);
            cases["11:2560x1440"] = Expect(720, 1280, false, 1, Phone);
            return cases;
        }

        [Test]
        public static IEnumerator TheSetUpFollowsItsRulesOnThisScreen()
        {
            string platform = Environment.GetEnvironmentVariable("QUARN_TEST_PLATFORM") ?? "8";
            string key = platform + ":" + Screen.width + "x" + Screen.height;
            Case c;
            Assert.IsTrue(Cases().TryGetValue(key, out c), "a case for " + key);
            GameState.devicePlatform = int.Parse(platform);
            GameState.autorotate = null;
            // A device held upright stands in portrait.
            if (Screen.height > Screen.width)
            {
                Screen.orientation = ScreenOrientation.Portrait;
                yield return null;
                yield return null;
            }
            RecordingSetup setup = new GameObject("Setup").AddComponent<RecordingSetup>();
            setup.enabled = false; // its messages are sent by the test, in the engine's order
            setup.Start();
            Assert.AreEqual(c.loadAtStart ? 1 : 0, setup.loadFrames.Count, key + ": loaded at start");
            Assert.AreEqual(!c.loadAtStart, setup.deferLoad, key + ": deferred");
            for (int i = 1; i <= 4; i++)
            {
                yield return null;
                setup.frame = i;
                setup.Update();
            }
            Assert.AreEqual(1, setup.loadFrames.Count, key + ": loaded once");
            Assert.AreEqual(c.loadAtStart ? 0 : 1, setup.loadFrames[0], key + ": the frame of the load");
            Assert.AreEqual(c.width + "x" + c.height, Screen.width + "x" + Screen.height, key + ": the resolution");
            if (c.orientationAsked != 0)
                Assert.AreEqual(c.orientationAsked, setup.pendingOrientation, key + ": the orientation asked for");
            Assert.AreEqual(c.autorotate == null ? "left alone" : string.Join(",", Array.ConvertAll(c.autorotate, b => b.ToString())),
                            GameState.autorotate == null ? "left alone" : string.Join(",", Array.ConvertAll(GameState.autorotate, b => b.ToString())),
                            key + ": allowed orientations");
        }

        // The size rule on Android: longer than 6 inches is a tablet; exactly 6, a phone; no
        // density, a tablet.
        [Test]
        public static void SixInchesIsAPhoneAndNoDensityATablet()
        {
            GameState.devicePlatform = 11;
            int longer = Math.Max(Screen.width, Screen.height);
            object[][] cases = {
                new object[] { longer / 6.0f, false },
                new object[] { longer / 6.5f, true },
                new object[] { 0.0f, true },
            };
            foreach (object[] k in cases)
            {
                RecordingSetup setup = new GameObject("Setup").AddComponent<RecordingSetup>();
                setup.enabled = false;
                setup.dpi = (float)k[0];
                setup.Configure();
                bool tablet = GameState.autorotate[2];
                Assert.AreEqual((bool)k[1], tablet, "dpi " + k[0] + " gives a tablet");
                QuarnEngine.Object.Destroy(setup.gameObject);
            }
            GameState.devicePlatform = -1;
        }
    }
}
