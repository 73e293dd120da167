using System;
using System.Collections;
using System.Reflection;
using QuarnEngine;
using QuarnEngine.SocialPlatforms;
using QuarnEngine.SocialPlatforms.GameCenter;
using QuarnEngine.SocialPlatforms.Records;

namespace QuarnTests
{
    // The GameCenter platform over the fake kit of the native test (ScriptServicesTests), which
    // checks afterwards what reached the kit. The tests run in this order.
    public class GameCenterTests
    {
        static readonly DateTime After2038 = new DateTime(2106, 2, 7, 6, 28, 16);
        const long BigScore = (1L << 33) + 5;

        [Test]
        public static void WithoutAuthenticationRequestsAnswerAtOnce()
        {
            GameCenterPlatform platform = new GameCenterPlatform();
            Assert.IsFalse(platform.localUser.authenticated, "not authenticated");
            int answers = 0;
            platform.LoadAchievements(delegate(IAchievement[] a) { Assert.AreEqual(0, a.Length, "achievements"); ++answers; });
            platform.LoadAchievementDescriptions(delegate(IAchievementDescription[] d) { Assert.AreEqual(0, d.Length, "descriptions"); ++answers; });
            platform.LoadUsers(new string[] { "p1" }, delegate(IUserProfile[] u) { Assert.AreEqual(0, u.Length, "users"); ++answers; });
            platform.ReportProgress("first", 10, delegate(bool ok) { Assert.IsFalse(ok, "progress"); ++answers; });
            platform.ReportScore(BigScore, "board", delegate(bool ok) { Assert.IsFalse(ok, "score"); ++answers; });
            platform.LoadScores("board", delegate(IScore[] s) { Assert.AreEqual(0, s.Length, "scores"); ++answers; });
            IScoreBoard board = platform.CreateLeaderboard();
            platform.LoadScores(board, delegate(bool ok) { Assert.IsFalse(ok, "board"); ++answers; });
            Assert.AreEqual(7, answers, "every callback ran before its request returned");
            Assert.IsFalse(platform.GetLoading(board), "loading");
        }

        [Test]
        public static IEnumerator AuthenticationFillsTheLocalPlayer()
        {
            GameCenterPlatform platform = new GameCenterPlatform();
            int result = -1;
            platform.Authenticate(platform.localUser, delegate(bool ok) { result = ok ? 1 : 0; });
            for (int i = 0; i < 10 && result < 0; ++i)
                yield return null;
            Assert.AreEqual(1, result, "authenticated");
            Assert.IsTrue(platform.localUser.authenticated, "local player");
            Assert.AreEqual("me", platform.localUser.userName, "name");
            Assert.AreEqual("G:1", platform.localUser.id, "id");
            // Already authenticated: the answer comes before the call returns.
            result = -1;
            platform.Authenticate(platform.localUser, delegate(bool ok) { result = ok ? 1 : 0; });
            Assert.AreEqual(1, result, "at once");
        }

        [Test]
        public static IEnumerator ScoresKeepAllSixtyFourBitsAndDatesPass2038()
        {
            GameCenterPlatform platform = new GameCenterPlatform();
            int reported = 0;
            platform.ReportScore(BigScore, "board", delegate(bool ok) { Assert.IsTrue(ok, "reported"); ++reported; });
            platform.ReportScore(-BigScore, "board", delegate(bool ok) { Assert.IsTrue(ok, "reported"); ++reported; });
            for (int i = 0; i < 10 && reported < 2; ++i)
                yield return null;
            Assert.AreEqual(2, reported, "both reports answered");

            IScore[] scores = null;
            platform.LoadScores("board", delegate(IScore[] s) { scores = s; });
            for (int i = 0; i < 10 && scores == null; ++i)
                yield return null;
            Assert.AreEqual(2, scores.Length, "scores");
            Assert.AreEqual((1L << 31) + 7, scores[0].value, "a score of 2^31 and more");
            Assert.AreEqual(-5L, scores[1].value, "a negative score");
            Assert.AreEqual(After2038, scores[0].date, "a date after 2038");
            Assert.AreEqual("G:1", scores[0].userID, "player");
            Assert.AreEqual(1, scores[0].rank, "rank");

            IAchievement[] achievements = null;
            platform.LoadAchievements(delegate(IAchievement[] a) { achievements = a; });
            for (int i = 0; i < 10 && achievements == null; ++i)
                yield return null;
            Assert.AreEqual(1, achievements.Length, "achievements");
            Assert.AreEqual("first", achievements[0].id, "id");
            Assert.AreEqual(50.0, achievements[0].percentCompleted, "percent");
            Assert.IsTrue(achievements[0].hidden, "hidden");
            Assert.AreEqual(After2038, achievements[0].lastReportedDate, "date");
        }

        [Test]
        public static IEnumerator ScoreBoardsLoadTheirRangeOrTheirUsers()
        {
            GameCenterPlatform platform = new GameCenterPlatform();
            IScoreBoard ranged = platform.CreateLeaderboard();
            ranged.id = "board";
            ranged.range = new Range(3, 4);
            IScoreBoard filtered = platform.CreateLeaderboard();
            filtered.id = "board";
            filtered.SetUserFilter(new string[] { "G:2" });
            int answers = 0;
            platform.LoadScores(ranged, delegate(bool ok) { Assert.IsTrue(ok, "ranged"); ++answers; });
            for (int i = 0; i < 10 && answers < 1; ++i)
                yield return null;
            platform.LoadScores(filtered, delegate(bool ok) { Assert.IsTrue(ok, "filtered"); ++answers; });
            for (int i = 0; i < 10 && answers < 2; ++i)
                yield return null;
            Assert.AreEqual(2, answers, "both loaded");
            Assert.IsFalse(platform.GetLoading(ranged), "no longer loading");
            Assert.AreEqual(2, ranged.scores.Length, "scores");
            Assert.AreEqual((1L << 31) + 7, ranged.scores[0].value, "top score");
            Assert.AreEqual(-5L, ranged.localUserScore.value, "local score");
            Assert.AreEqual(3u, ranged.maxRange, "max range");
            Assert.AreEqual("Best", ranged.title, "title");
        }

        [Test]
        public static IEnumerator UsersArriveWithTheirProfiles()
        {
            GameCenterPlatform platform = new GameCenterPlatform();
            IUserProfile[] users = null;
            platform.LoadUsers(new string[] { "p1" }, delegate(IUserProfile[] u) { users = u; });
            for (int i = 0; i < 10 && users == null; ++i)
                yield return null;
            Assert.AreEqual(1, users.Length, "users");
            Assert.AreEqual("Ann", users[0].userName, "name");
            Assert.AreEqual("p1", users[0].id, "id");
            Assert.IsTrue(users[0].isFriend, "friend");
            Assert.IsTrue(users[0].image != null, "a placeholder picture");
        }
    }

    // The glue's entry points, called as the glue calls them (by name).
    public class GameCenterEntryPointTests
    {
        const BindingFlags Static = BindingFlags.Static | BindingFlags.NonPublic;

        static void Call(string name, params object[] args)
        {
            typeof(GameCenterPlatform).GetMethod(name, Static).Invoke(null, args);
        }

        static AchievementDescription[] Cache()
        {
            return (AchievementDescription[])typeof(GameCenterPlatform).GetField("s_adCache", Static).GetValue(null);
        }

        [Test]
        public static void TheDescriptionCacheIsReplacedOnlyForANewSize()
        {
            GcAchievementDescriptionData d = new GcAchievementDescriptionData();
            d.m_Identifier = "a";
            d.m_Title = "A";
            d.m_Hidden = 2;
            d.m_Points = 10;
            Call("ClearAchievementDescriptions", 1);
            Call("SetAchievementDescription", d, 0);
            Call("SetAchievementDescription", d, 5); // outside the cache: logged, nothing stored
            Call("SetAchievementDescriptionImage", null, 3);
            Call("ClearAchievementDescriptions", 1);
            Assert.AreEqual(1, Cache().Length, "same size");
            Assert.AreEqual("a", Cache()[0].id, "the entry is kept");
            Assert.IsTrue(Cache()[0].hidden, "any non-zero hidden flag");
            Assert.AreEqual(10, Cache()[0].points, "points");
            Call("ClearAchievementDescriptions", 2);
            Assert.AreEqual(2, Cache().Length, "a new size");
            Assert.IsTrue(Cache()[0] == null, "replaced");
        }
    }

    // Local notifications; the native test reads the schedule that is left.
    public class NotificationTests
    {
        [Test]
        public static void NotificationsAreScheduledCancelledAndRefusedWhenNull()
        {
            LocalNotification dropped = new LocalNotification();
            dropped.alertBody = "dropped";
            NotificationServices.ScheduleLocalNotification(dropped);
            NotificationServices.CancelAllLocalNotifications();

            LocalNotification n = new LocalNotification();
            n.fireDate = new DateTime(2031, 1, 1, 0, 0, 0, DateTimeKind.Utc);
            n.alertBody = "Come back";
            n.alertAction = "Play";
            n.alertAction = null;
            n.hasAction = false;
            NotificationServices.ScheduleLocalNotification(n);
            NotificationServices.ClearLocalNotifications();
            NullReferenceException e = Assert.Throws<NullReferenceException>(delegate { NotificationServices.ScheduleLocalNotification(null); }, "null");
            Assert.AreEqual("(null)", e.Message, "message");
        }
    }
}
