using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using ServerNamespace;

namespace QuarnTests
{
    // The progress copy on the game server: uploads, the evaluation of the server's copy, the
    // restore question, and the restore through a reload of the map scene.
    public class ProgressTests
    {
        const string Me = "u1";

        static string Summary(string name, string user, string level, string coins)
        {
            return GameAppController.SummaryNameKey + ":" + name + ";" + GameAppController.SummaryUserKey + ":" + user + ";" +
                   GameAppController.SummaryLevelKey + ":" + level + ";" + GameAppController.SummaryCoinsKey + ":" + coins;
        }

        [Test]
        public static void TheServersCopyIsReportedOnlyWhenWholeAndTheOwnUsers()
        {
            object[][] cases = {
                new object[] { "a good summary", Summary("quarn", Me, "41", "120"), "s", "r", "found quarn 41 120" },
                new object[] { "three items", "summary_name:a;summary_user:u1;summary_level:3", "s", "r", "error " + GameAppController.BadSummaryError },
                new object[] { "an item without ':'", Summary("a", Me, "3", "4").Replace("summary_coins:", "summary_coins"), "s", "r",
                               "error " + GameAppController.BadItemError + "summary_coins4" },
                new object[] { "another user", Summary("a", "u2", "3", "4"), "s", "r", "error " + GameAppController.OtherUserError },
                new object[] { "no name", Summary("", Me, "3", "4"), "s", "r", "error " + GameAppController.BadSummaryError },
                new object[] { "a level that is no number", Summary("a", Me, "x", "4"), "s", "r", "error " + GameAppController.BadSummaryError },
                new object[] { "no summary", "", "s", "r", "error " + GameAppController.NoSummaryError },
                new object[] { "no state", Summary("a", Me, "3", "4"), "", "r", "error " + GameAppController.NoStateError },
                new object[] { "no results", Summary("a", Me, "3", "4"), "s", "", "error " + GameAppController.NoResultsError },
            };
            using (SocialFixture f = new SocialFixture("user = u1 Una\nlogin = ok\n"))
            {
                f.LogIn(Me, "Una");
                foreach (object[] c in cases)
                {
                    string seen = "";
                    f.app.onServerProgressFound = delegate(string n, int l, int k) { seen = "found " + n + " " + l + " " + k; };
                    f.app.onServerProgressError = delegate(string e) { seen = "error " + e; };
                    f.app.progressNetwork = 1;
                    f.app.serverSummaryText = null;
                    f.app.serverStateText = null;
                    f.app.serverLevelResultsText = null;
                    f.app.OnSummaryFetched((string)c[1], 0);
                    f.app.OnStateTextFetched((string)c[2], 0);
                    Assert.AreEqual("", seen, c[0] + ": nothing before the last reply");
                    f.app.OnLevelResultsFetched((string)c[3], 0);
                    Assert.AreEqual(c[4], seen, (string)c[0]);
                }
            }
        }

        [Test]
        public static void TheQuestionIsAskedOnlyWhenTheServerIsAtLeastAsFar()
        {
            using (SocialFixture f = new SocialFixture(""))
            {
                int saved = GameState.level;
                try
                {
                    GameState.level = 41;
                    f.app.OnServerProgressFound("quarn", 40, 10);
                    Assert.AreEqual(0, f.app.alerts.Count, "level 40 against 41: no question");
                    f.app.OnServerProgressFound("quarn", 41, 10);
                    Assert.AreEqual(1, f.app.alerts.Count, "level 41 against 41: asked");
                    Assert.Contains(TextTable.Get(TextKeys.SummaryLevel) + ": 41\n" + TextTable.Get(TextKeys.SummaryCoins) + ": 10\n" +
                                    TextTable.Get(TextKeys.SummaryName) + ": quarn", f.app.alerts[0], "the question's lines");
                }
                finally
                {
                    GameState.level = saved;
                }
            }
        }

        [Test]
        public static IEnumerator AnUploadSendsLevelOneForLevelZeroAndNothingWhileARestoreRuns()
        {
            using (SocialFixture f = new SocialFixture("user = u1 Una\nlogin = ok\n"))
            {
                f.LogIn(Me, "Una");
                int saved = GameState.level;
                try
                {
                    GameState.level = 0;
                    f.app.PostProgress(false);
                    foreach (object s in SocialFixture.Frames(() => f.Received(2) > 0, "the upload")) yield return s;
                    GameServerStandIn.Received upload = f.First(2);
                    Assert.AreEqual("1", upload.Field(ServerProtocol.FieldLevel), "level 0 goes as 1");
                    Assert.Contains(GameAppController.SummaryUserKey + ":" + Me, upload.Field(ServerProtocol.FieldSummary), "the summary names the user");
                    f.app.restoringProgress = true;
                    f.app.PostProgress(false);
                    f.network.Logout();
                    f.app.restoringProgress = false;
                    f.app.PostProgress(false);
                    for (int i = 0; i < 5; i++)
                        yield return null;
                    Assert.AreEqual(1, f.Received(2), "nothing during a restore or without a user");
                }
                finally
                {
                    GameState.level = saved;
                }
            }
        }

        // A failed summary fetch must not overwrite what the server holds with this device's
        // progress: nothing is uploaded.
        [Test]
        public static IEnumerator AFailedSummaryFetchUploadsNothing()
        {
            using (SocialFixture f = new SocialFixture("user = u1 Una\nlogin = ok\n"))
            {
                f.LogIn(Me, "Una");
                f.Server.SetUser(Me, Summary("quarn", Me, "90", "5"), "[]", "level:90;", 1);
                f.Server.Script(3, GameServerStandIn.Fault.HttpError);
                f.app.FetchServerProgress(SocialType.Primary, null, null, false);
                foreach (object s in SocialFixture.Frames(() => f.Received(3) >= 3, "the three fetches")) yield return s;
                for (int i = 0; i < 10; i++)
                    yield return null;
                Assert.AreEqual(0, f.Received(2), "no upload");
                Assert.AreEqual("level:90;", f.Server.State(Me), "the server's copy stays");
            }
        }

        // After a restore the uploads wait for the map scene it loads; from then on they carry
        // the restored state.
        [Test]
        public static IEnumerator ARestoreReloadsTheMapAndTheNextUploadCarriesTheRestoredState()
        {
            using (SocialFixture f = new SocialFixture("user = u1 Una\nlogin = ok\n"))
            {
                f.LogIn(Me, "Una");
                string map = ProgramSettings.Current.mapScene;
                ProgramSettings.Current.mapScene = "Placement";
                int level = GameState.level, coins = GameState.coins;
                try
                {
                    GameState.level = 3;
                    GameState.coins = 7;
                    string state = GameState.SaveAll();
                    string serverState = state.Replace("level:3;", "level:12;").Replace("coins:7;", "coins:345;");
                    string results = "[{level:0,score:100,stars:3};{level:1,score:90,stars:2}]";
                    f.Server.SetUser(Me, Summary("quarn", Me, "12", "345"), results, serverState, 1);
                    bool found = false;
                    f.app.FetchServerProgress(SocialType.Primary, delegate { found = true; }, null, false);
                    foreach (object s in SocialFixture.Frames(() => found, "the server's copy")) yield return s;
                    f.app.ApplyServerProgress();
                    Assert.IsTrue(f.app.restoringProgress, "restoring");
                    Assert.IsTrue(MenuController.reloadAfterRestore, "the menus are told");
                    Assert.AreEqual(12, GameState.level, "the level taken over");
                    Assert.AreEqual(345, GameState.coins, "the coins taken over");
                    f.app.PostProgress(false);
                    foreach (object s in SocialFixture.Frames(() => !f.app.restoringProgress, "the map scene")) yield return s;
                    Assert.AreEqual("Placement", Application.loadedLevelName, "the map scene loaded");
                    Assert.AreEqual(0, f.Received(2), "no upload while the restore ran");
                    f.app.PostProgress(false);
                    foreach (object s in SocialFixture.Frames(() => f.Received(2) > 0, "the next upload")) yield return s;
                    GameServerStandIn.Received upload = f.First(2);
                    Assert.AreEqual("12", upload.Field(ServerProtocol.FieldLevel), "the restored level");
                    Assert.Contains("coins:345;", upload.Field(ServerProtocol.FieldState), "the restored state");
                }
                finally
                {
                    ProgramSettings.Current.mapScene = map;
                    MenuController.reloadAfterRestore = false;
                    GameState.level = level;
                    GameState.coins = coins;
                    GameState.SaveAll();
                }
            }
        }
    }
}
