using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // The development panels of the social side, drawn in real frames and probed.
    public class PanelTests
    {
        // The frame's pixel at GUI coordinates (origin top left).
        static Color32 Pixel(int x, int y)
        {
            Texture2D grab = new Texture2D(1, 1);
            grab.ReadPixels(new Rect(x, Screen.height - 1 - y, 1, 1), 0, 0);
            Color32 c = grab.GetPixels32()[0];
            QuarnEngine.Object.Destroy(grab);
            return c;
        }

        static bool Same(Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

        [Test(ReadsPixels = true)]
        public static IEnumerator TheSocialPanelDrawsOnlyWhenLoggedInAndFeedsMadeUpFriendData()
        {
            using (SocialFixture f = new SocialFixture("user = u1 Una\nlogin = ok\n"))
            {
                SocialDebugPanel panel = f.hub.gameObject.AddComponent<SocialDebugPanel>();
                yield return new WaitForEndOfFrame();
                Color32 background = Pixel(Screen.width - 20, Screen.height - 20);
                Assert.IsTrue(Same(background, Pixel(40, 35)), "logged out: nothing drawn");
                f.LogIn("u1", "Una");
                yield return null;
                yield return new WaitForEndOfFrame();
                Assert.IsFalse(Same(background, Pixel(40, 35)), "logged in: the first button");
                Assert.IsFalse(Same(background, Pixel(40, 10 + 4 * 60 + 25)), "the row of three");
                Assert.IsTrue(Same(background, Pixel(Screen.width - 50, 35)), "the column leaves the right edge free");

                f.SetFriends(4, false);
                int level = GameState.level;
                try
                {
                    GameState.level = 17;
                    panel.FakeGateHelpers(2);
                    Assert.AreEqual("f0=17,f1=17", Pairs(f.app.gateHelpers), "two helpers at the level reached");
                    panel.FakeIncomingRequests(3);
                    Assert.AreEqual("f0=45,f1=45,f2=45", Pairs(f.app.incomingRequests), "three requests for level 45");
                }
                finally
                {
                    GameState.level = level;
                }
                panel.OnProgressFound("quarn", 3, 4);
                Assert.IsTrue(panel.progressFound, "the apply button shows");
            }
        }

        static string Pairs(Dictionary<string, string> map)
        {
            List<string> s = new List<string>();
            foreach (KeyValuePair<string, string> e in map)
                s.Add(e.Key + "=" + e.Value);
            return string.Join(",", s.ToArray());
        }

        [Test(ReadsPixels = true)]
        public static IEnumerator TheResultsPanelShowsTheRankingAroundThePlayer()
        {
            using (SocialFixture f = new SocialFixture(""))
            {
                foreach (object s in SocialFixture.Frames(() => f.app.initialised, "the controller's start")) yield return s;
                f.SetFriends(3, false);
                f.app.friendResults = new List<SocialRecordB>[GameState.levelCount];
                for (int i = 0; i < f.app.friendResults.Length; i++)
                    f.app.friendResults[i] = new List<SocialRecordB>();
                int current = PlaySession.currentLevel;
                try
                {
                    PlaySession.currentLevel = 5;
                    GameState.SetLevelResult(4, 2, 250, false);
                    f.app.friendResults[4].Add(new SocialRecordB { userId = "f0", name = "Anna", score = 400 });
                    f.app.friendResults[4].Add(new SocialRecordB { userId = "f1", name = "Bert", score = 100 });
                    DebugGuiPanelA panel = new GameObject("Results").AddComponent<DebugGuiPanelA>();
                    yield return new WaitForEndOfFrame();
                    Color32 background = Pixel(30, Screen.height * 2 / 3 + 12);
                    panel.Open();
                    Assert.AreEqual("1,2,3", panel.ranks[0] + "," + panel.ranks[1] + "," + panel.ranks[2], "ranks");
                    Assert.AreEqual("400,250,100", panel.scores[0] + "," + panel.scores[1] + "," + panel.scores[2], "the player between");
                    Assert.AreEqual(GameAppController.PlayerOwnName, panel.names[1], "the player's line");
                    yield return null;
                    yield return new WaitForEndOfFrame();
                    Assert.IsFalse(Same(background, Pixel(22, Screen.height * 2 / 3 + 12)), "the back button is drawn");
                    panel.Close();
                }
                finally
                {
                    PlaySession.currentLevel = current;
                }
            }
        }

        [Test(ReadsPixels = true)]
        public static IEnumerator TheServerPanelStartsEveryRequestAndShowsTheSwitch()
        {
            using (SocialFixture f = new SocialFixture("user = u1 Una\nlogin = ok\n"))
            {
                f.LogIn("u1", "Una");
                ServerDebugPanel panel = new GameObject("Server Panel").AddComponent<ServerDebugPanel>();
                yield return new WaitForEndOfFrame();
                Assert.IsFalse(Same(Pixel(Screen.width - 3, Screen.height - 3), Pixel(20, 75)), "the first request's button is drawn");
                for (int n = 1; n <= 12; n++)
                    panel.StartRequest(n);
                // Other requests (the log-in's own) reach the server too: wait for these twelve
                // by their numbers, not for a count.
                List<int> numbers = new List<int>();
                Func<bool> allArrived = () =>
                {
                    numbers.Clear();
                    foreach (GameServerStandIn.Received r in f.Server.Requests())
                        if (!numbers.Contains(r.number))
                            numbers.Add(r.number);
                    for (int n = 2; n <= 12; n++)
                        if (!numbers.Contains(n))
                            return false;
                    return numbers.Contains(0);
                };
                foreach (object s in SocialFixture.Frames(allArrived, "twelve requests")) yield return s;
                for (int n = 2; n <= 12; n++)
                    Assert.IsTrue(numbers.Contains(n), "request " + n + " reached the server");
                Assert.IsTrue(numbers.Contains(0), "the test request reached its address");
                Assert.AreEqual(12, panel.started, "twelve started");
            }
        }

        [Test(ReadsPixels = true)]
        public static IEnumerator TheMapPanelDrawsItsSliderAndButtonsOverTheMap()
        {
            WorldMapDebugPanel panel = new GameObject("Map Panel").AddComponent<WorldMapDebugPanel>();
            yield return new WaitForEndOfFrame();
            Color32 background = Pixel(Screen.width / 2, Screen.height - 20);
            Assert.IsFalse(Same(background, Pixel(Screen.width / 2, 15)), "the slider");
            Assert.IsTrue(Same(background, Pixel(Screen.width - 45, 65)), "no map: no buttons");
            QuarnEngine.Object.Destroy(panel.gameObject);
        }
    }
}
