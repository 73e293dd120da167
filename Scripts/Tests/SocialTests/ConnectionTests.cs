using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using ServerNamespace;

namespace QuarnTests
{
    // Logging out and opening the network's page while logged in.
    public class ConnectionTests
    {
        // Logging out uploads the progress first, while the network still names the player,
        // then logs the network out and empties the friends' lists and requests.
        [Test]
        public static IEnumerator LoggingOutUploadsTheProgressFirstThenForgetsTheFriends()
        {
            using (SocialFixture f = new SocialFixture("user = u1 Una\nlogin = ok\n"))
            {
                f.LogIn("u1", "Una");
                f.app.socialLoggedIn = true;
                SocialRecordB friend = new SocialRecordB();
                friend.userId = "u2";
                f.app.friendResults[4] = new List<SocialRecordB> { friend };
                f.app.RefreshFriends(SocialType.Primary);
                Assert.IsFalse(f.app.IsSocialConnected(), "logged out");
                Assert.IsFalse(f.app.socialLoggedIn, "and known to be");
                Assert.AreEqual(0, f.app.friendResults[4].Count, "the friends forgotten");
                // Waited for within the runner's frame limit: an upload never sent must fail here.
                System.DateTime end = System.DateTime.UtcNow.AddSeconds(15);
                for (int i = 0; i < 2000 && f.Received(2) == 0 && System.DateTime.UtcNow < end; i++)
                    yield return null;
                Assert.AreEqual(1, f.Received(2), "the progress uploaded");
                Assert.Contains(GameAppController.SummaryUserKey + ":u1", f.First(2).Field(ServerProtocol.FieldSummary), "the upload names the player logged out after it");
            }
        }

        // Connecting while logged in opens the network page's app address, and its web address
        // a second later unless the game was paused in between (the app took over).
        [Test]
        public static IEnumerator ConnectingWhileLoggedInOpensTheAppPageThenTheWebPageUnlessTheGamePaused()
        {
            System.Action<string> opener = OpenUrlRoutine.opener;
            List<string> opened = new List<string>();
            OpenUrlRoutine.opener = delegate(string address) { opened.Add(address); };
            try
            {
                foreach (bool paused in new[] { false, true })
                    using (SocialFixture f = new SocialFixture("user = u1 Una\nlogin = ok\n"))
                    {
                        f.LogIn("u1", "Una");
                        // The fixture's program settings name the network's page.
                        ProgramSettings.Current.socialPageApp = "https://example.org/app";
                        ProgramSettings.Current.socialPageWeb = "https://example.org/web";
                        opened.Clear();
                        f.app.ConnectSocial(SocialType.Primary);
                        Assert.AreEqual("https://example.org/app", string.Join(" ", opened.ToArray()), "the app address at once");
                        float start = Time.time;
                        yield return null;
                        if (paused)
                            f.app.appWasPaused = true;
                        while (Time.time < start + 1.2f)
                            yield return null;
                        Assert.AreEqual(paused ? "https://example.org/app" : "https://example.org/app https://example.org/web",
                                        string.Join(" ", opened.ToArray()), paused ? "paused: the app took over" : "not paused: the web address after a second");
                    }
            }
            finally
            {
                OpenUrlRoutine.opener = opener;
            }
        }
    }
}
