using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using ServerNamespace;

namespace QuarnTests
{
    // Friend requests and the friends' help at the episode gate.
    public class RequestTests
    {
        const string Script = "user = u1 Una\nlogin = ok\nfriend = f0 Anna\nfriend = f1 Bert\nfriend = f2 Cleo\nfriend = f3 Dan\n";

        static SocialFixture LoggedIn(string dialog)
        {
            SocialFixture f = new SocialFixture(Script + "dialog = " + dialog + "\n");
            f.LogIn("u1", "Una");
            f.SetFriends(4, false);
            return f;
        }

        [Test]
        public static IEnumerator SendingToTwoFriendsRegistersBothWithTheLevelReached()
        {
            using (SocialFixture f = LoggedIn("sent f0,f1"))
            {
                int saved = GameState.level;
                GameState.level = 37;
                try
                {
                    f.app.PostStory(SocialType.Primary);
                    foreach (object s in SocialFixture.Frames(() => f.Received(5) > 0, "the registration")) yield return s;
                    GameServerStandIn.Received r = f.First(5);
                    Assert.AreEqual("f0|f1|", r.Field(ServerProtocol.FieldData), "both recipients");
                    Assert.AreEqual("37", r.Field(ServerProtocol.FieldValue), "the level as text");
                    Assert.Contains("request " + TextTable.Get(TextKeys.RequestMessage), string.Join("|", f.sdk.calls.ToArray()), "the dialog had the message");
                    foreach (object s in SocialFixture.Frames(() => f.app.alerts.Count > 0, "the sent notice")) yield return s;
                    Assert.Contains(TextTable.Get(TextKeys.RequestSent), f.app.alerts[0], "told");
                }
                finally
                {
                    GameState.level = saved;
                }
            }
            string[] nothing = { "cancel", "sent " };
            foreach (string answer in nothing)
                using (SocialFixture f = LoggedIn(answer))
                {
                    f.app.PostStory(SocialType.Primary);
                    for (int i = 0; i < 5; i++)
                        yield return null;
                    Assert.AreEqual(0, f.Received(5), answer + ": nothing registered");
                }
            using (SocialFixture f = LoggedIn("fail dialog broke"))
            {
                f.app.PostStory(SocialType.Primary);
                Assert.Contains(TextTable.Get(TextKeys.RequestFailedMessage), f.app.alerts[0], "a failed dialog is shown");
            }
        }

        [Test]
        public static IEnumerator OnlyFriendsRequestsAreKeptHandedOverThreeAtATimeAndReported()
        {
            using (SocialFixture f = LoggedIn("cancel"))
            {
                Dictionary<string, string> map = new Dictionary<string, string>();
                map["f0"] = "20";
                map["stranger"] = "30";
                map["f1"] = "45";
                map["f2"] = "";
                map["f3"] = "60";
                f.app.OnIncomingRequests(map);
                Assert.AreEqual("f0,f1,f2,f3", string.Join(",", new List<string>(f.app.incomingRequests.Keys).ToArray()), "the stranger dropped");
                Assert.IsTrue(f.app.IsBusyB(), "requests waiting");
                SocialUserRecord r1 = null, r2 = null, r3 = null;
                string v1 = "x", v2 = "x", v3 = "x";
                f.app.ProcessIncomingRequests(ref r1, ref v1, ref r2, ref v2, ref r3, ref v3);
                Assert.AreEqual("f0 20 f1 45 f2 ", r1.userId + " " + v1 + " " + r2.userId + " " + v2 + " " + r3.userId + " " + v3, "the first three");

                // Without a user id the requests stay; with one they are reported at once.
                f.network.Logout();
                f.app.SyncProgress();
                Assert.AreEqual(4, f.app.incomingRequests.Count, "kept without a user id");
                f.LogIn("u1", "Una");
                f.SetFriends(4, false);
                f.app.SyncProgress();
                Assert.AreEqual(0, f.app.incomingRequests.Count, "forgotten at once");
                foreach (object s in SocialFixture.Frames(() => f.Received(7) > 0, "the report")) yield return s;
            }
        }

        [Test]
        public static IEnumerator GateHelpCountsOnlyHelpAtTheLevelReached()
        {
            using (SocialFixture f = LoggedIn("cancel"))
            {
                int level = GameState.level, unlocked = GameState.unlockedLevel;
                try
                {
                    GameState.level = 30;
                    GameState.unlockedLevel = 30;
                    Dictionary<string, string> table = new Dictionary<string, string>();
                    table["A"] = "30";
                    table["B"] = "29";
                    table["C"] = "thirty";
                    table["D"] = "30";
                    table["E"] = "30";
                    f.app.OnGateHelpers(table);
                    Assert.AreEqual("A,D,E", string.Join(",", new List<string>(f.app.gateHelpers.Keys).ToArray()), "help at the level reached");
                    string[] ids = new string[2];
                    Assert.AreEqual(3, f.app.ShareLevelResult(ref ids), "all three counted");
                    Assert.AreEqual("A,D", string.Join(",", ids), "as many ids as fit");
                    GameState.unlockedLevel = 45;
                    Assert.AreEqual(0, f.app.ShareLevelResult(ref ids), "the gate moved on");

                    // Not logged in: the table request only logs; using the help still empties the
                    // table and starts its request, which reports itself invalid.
                    f.network.Logout();
                    f.app.RequestGateHelpers();
                    string status = "";
                    f.app.FetchServerData();
                    Assert.AreEqual(0, f.app.gateHelpers.Count, "emptied");
                    for (int i = 0; i < 5; i++)
                        yield return null;
                    Assert.AreEqual(0, f.Received(8) + f.Received(9) + status.Length, "nothing sent without a user id");
                    Assert.Contains("Server status InvalidRequest", f.app.LogText(), "the use of the help was tried");
                }
                finally
                {
                    GameState.level = level;
                    GameState.unlockedLevel = unlocked;
                }
            }
        }
    }
}
