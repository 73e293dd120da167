using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;
using ServerNamespace;

namespace QuarnTests
{
    // The friends' results per level: how the server's texts become the per-level lists and
    // the friends on the map, the queries over the lists, and the result-screen ranking.
    public class FriendTests
    {
        static string Item(int level, int score, int stars)
        {
            return "{level:" + level + ",score:" + score + ",stars:" + stars + "}";
        }

        static string Text(params string[] items) { return "[" + string.Join(";", items) + "]"; }

        static SocialFixture Ready(int friends)
        {
            SocialFixture f = new SocialFixture("", true);
            f.SetFriends(friends, false);
            f.app.friendResults = new List<SocialRecordB>[GameState.levelCount];
            new GameObject("Map").AddComponent<WorldMap>();
            return f;
        }

        static string Scores(List<SocialRecordB> list)
        {
            List<string> s = new List<string>();
            foreach (SocialRecordB r in list)
                s.Add(r.userId + ":" + r.score);
            return string.Join(",", s.ToArray());
        }

        [Test]
        public static void EachFriendStandsAtItsLastLevelAndEveryListIsSortedHighestFirst()
        {
            using (SocialFixture f = Ready(4))
            {
                Dictionary<string, string> map = new Dictionary<string, string>();
                map["f0"] = Text(Item(0, 10, 1), Item(1, 20, 2), Item(2, 100, 3));
                map["stranger"] = Text(Item(2, 999, 3));
                map["f1"] = Text(Item(2, 200, 1));
                map["f2"] = Text(Item(0, 5, 1), "{no marker}", Item(3, 7, 1));
                map["f3"] = Text(Item(GameState.levelCount + 5, 1, 1));
                f.app.OnFriendsProgress(map);
                List<SocialRecordB>[] r = f.app.friendResults;
                int ofF0 = 0;
                foreach (List<SocialRecordB> l in r)
                    foreach (SocialRecordB x in l)
                        if (x.userId == "f0")
                            ofF0++;
                Assert.AreEqual(3, ofF0, "three records of f0");
                Assert.IsFalse(r[0][0].isCurrent || r[1][0].isCurrent, "f0's earlier levels are not current");
                // A pair is sorted too: 200 before 100.
                Assert.AreEqual("f1:200,f0:100", Scores(r[2]), "level 2 ordered by score");
                Assert.IsTrue(r[2][1].isCurrent && r[2][0].isCurrent, "both stand at level 2");
                Assert.AreEqual("f0:10,f2:5", Scores(r[0]), "level 0");
                Assert.AreEqual(1, r[3].Count, "the item without the marker is skipped");
                WorldMap map0 = WorldMap.Instance;
                Assert.AreEqual("f1", map0.friendsShown[2], "the last friend placed at level index 2");
                Assert.AreEqual("f2", map0.friendsShown[3], "f2 at level index 3");
                Assert.IsFalse(map0.friendsShown.ContainsValue("stranger"), "no stranger on the map");
                Assert.IsFalse(map0.friendsShown.ContainsValue("f3"), "a level outside the game places nobody");

                // A third friend between the two.
                map = new Dictionary<string, string>();
                map["f0"] = Text(Item(2, 100, 1));
                map["f1"] = Text(Item(2, 200, 1));
                map["f2"] = Text(Item(2, 150, 1));
                map["f3"] = Text(Item(2, 150, 2));
                f.app.OnFriendsProgress(map);
                Assert.AreEqual("f1:200,f2:150,f3:150,f0:100", Scores(f.app.friendResults[2]), "equal scores keep their order");
                Assert.AreEqual(0, f.app.friendResults[0].Count, "every list is rebuilt");
            }
        }

        // The exchange over every pair of places: equal scores are never swapped with each
        // other, but a higher score passing them can reverse them.
        [Test]
        public static void TheFriendsOfALevelAreOrderedByTheExchangeOfEveryPair()
        {
            string[][] cases =
            {
                // scores as they come (name:score), then as ordered
                new string[] { "a:100,b:200", "b:200,a:100" },
                new string[] { "a:200,b:100", "a:200,b:100" },
                new string[] { "a:100,b:200,c:150,d:150", "b:200,c:150,d:150,a:100" },
                new string[] { "a:150,b:150,c:200", "c:200,b:150,a:150" },
                new string[] { "a:5,b:5,c:5", "a:5,b:5,c:5" },
                new string[] { "a:1,b:2,c:3,d:4,e:5", "e:5,d:4,c:3,b:2,a:1" },
            };
            foreach (string[] c in cases)
            {
                List<SocialRecordB> list = new List<SocialRecordB>();
                foreach (string item in c[0].Split(','))
                {
                    SocialRecordB r = new SocialRecordB();
                    r.userId = item.Split(':')[0];
                    r.score = int.Parse(item.Split(':')[1]);
                    list.Add(r);
                }
                GameAppController.SortByScore(list);
                Assert.AreEqual(c[1], Scores(list), c[0]);
            }
        }

        [Test]
        public static void QueriesAnswerNoneOutsideTheLevelsAndForLevelsWithoutCurrentFriends()
        {
            using (SocialFixture f = Ready(2))
            {
                f.network.friends["f0"].picture = SocialFixture.Picture(2, 2, Color.red);
                f.app.defaultPicture = SocialFixture.Picture(2, 2, new Color(0, 0, 1, 1));
                Dictionary<string, string> map = new Dictionary<string, string>();
                map["f0"] = Text(Item(4, 10, 1), Item(5, 20, 2));
                map["f1"] = Text(Item(5, 30, 2));
                f.app.OnFriendsProgress(map);
                int[] outside = { -1, GameState.levelCount, int.MaxValue, int.MinValue };
                foreach (int level in outside)
                {
                    Assert.IsFalse(f.app.HasFriendResultsAtLevel(level), "has at " + level);
                    Assert.IsTrue(f.app.GetFriendResultsAtLevel(level) == null, "list at " + level);
                    Assert.IsFalse(f.app.AnyFriendCurrentAtLevel(level), "current at " + level);
                    Assert.AreEqual("", f.app.GetFriendsAtLevel(level), "friend at " + level);
                    Assert.IsTrue(f.app.GetFriendIdsAtLevel(level) == null, "ids at " + level);
                    Texture none = null;
                    f.app.GetFriendPictureAtLevel(level, ref none);
                    Assert.IsTrue(none == null, "picture at " + level);
                }
                Assert.IsTrue(f.app.HasFriendResultsAtLevel(4), "a record at 4");
                Assert.IsTrue(f.app.GetFriendIdsAtLevel(4) == null, "records but none current: none, not an empty array");
                Assert.AreEqual("f1,f0", string.Join(",", f.app.GetFriendIdsAtLevel(5)), "current friends at 5 in list order");
                Assert.AreEqual("f1", f.app.GetFriendsAtLevel(5), "the first current friend");
                Texture picture = null;
                f.app.GetFriendPictureAtLevel(5, ref picture);
                Assert.IsTrue(picture == f.network.friends["f0"].picture, "the last current friend's own picture");
                f.network.friends["f0"].picture = null;
                f.app.GetFriendPictureAtLevel(5, ref picture);
                Assert.IsTrue(picture == f.app.defaultPicture, "the default picture without one");
            }
        }

        sealed class RankCase
        {
            public string what;
            public int reached, own, page;
            public int[] friends;
            public string[] names;
            public string ranks, scores, labels, ids;
            public int total;
        }

        [Test]
        public static void TheRankingMergesThePlayerIntoTheFriendsAndShowsItsWindow()
        {
            int level = 9;
            string me = "@";
            RankCase[] cases = {
                new RankCase { what = "a passed level, equal scores: the player first", reached = 20, own = 300, page = 0,
                               friends = new int[] { 500, 300 }, names = new string[] { "Anna", "Bert" },
                               ranks = "1,2,3", scores = "500,300,300", labels = "Anna,@,Bert", ids = "f0,*me*,f1", total = 3 },
                new RankCase { what = "no score yet on the level being played: the player last", reached = level + 1, own = 0, page = 0,
                               friends = new int[] { 0, 0 }, names = new string[] { "Anna", "Bert" },
                               ranks = "1,2,3", scores = "0,0,0", labels = "Anna,Bert,@", ids = "f0,f1,*me*", total = 3 },
                new RankCase { what = "the second page with the player last of seven", reached = level + 1, own = 0, page = 1,
                               friends = new int[] { 60, 50, 40, 30, 20, 10 }, names = new string[] { "A", "B", "C", "D", "E", "F" },
                               ranks = "5,6,7", scores = "20,10,0", labels = "E,F,@", ids = "f4,f5,*me*", total = 7 },
                new RankCase { what = "the second page with fewer than four entries", reached = 20, own = 5, page = 1,
                               friends = new int[] { 9 }, names = new string[] { "A" },
                               ranks = "-1,-1,-1", scores = "-1,-1,-1", labels = ",,", ids = "-,-,-", total = 2 },
                new RankCase { what = "a long name is cut to eight characters", reached = 20, own = 1, page = 0,
                               friends = new int[] { 2 }, names = new string[] { "Maximilian Berg" },
                               ranks = "1,2,-1", scores = "2,1,-1", labels = "Maximili,@,", ids = "f0,*me*,-", total = 2 },
            };
            using (SocialFixture f = Ready(6))
            {
                int savedLevel = GameState.level, savedCurrent = PlaySession.currentLevel;
                try
                {
                    foreach (RankCase c in cases)
                    {
                        GameState.level = c.reached;
                        PlaySession.currentLevel = level + 1;
                        GameState.SetLevelResult(level, 1, c.own, false);
                        List<SocialRecordB> list = new List<SocialRecordB>();
                        for (int i = 0; i < c.friends.Length; i++)
                            list.Add(new SocialRecordB { userId = "f" + i, name = c.names[i], score = c.friends[i], levelIndex = level });
                        for (int i = 0; i < f.app.friendResults.Length; i++)
                            f.app.friendResults[i] = new List<SocialRecordB>();
                        f.app.friendResults[level] = list;
                        int[] ranks = null, scores = null;
                        string[] labels = null;
                        string id0, id1, id2;
                        int total;
                        f.app.BuildFriendScores(level, c.page, out id0, out id1, out id2, ref ranks, ref scores, ref labels, out total);
                        string ownName = TextTable.Get(TextKeys.PlayerOwnName);
                        Assert.AreEqual(c.ranks, Join(ranks), c.what + ": ranks");
                        Assert.AreEqual(c.scores, Join(scores), c.what + ": scores");
                        Assert.AreEqual(c.labels, string.Join(",", labels).Replace(ownName.Length > 8 ? ownName.Substring(0, 8) : ownName, me), c.what + ": labels");
                        Assert.AreEqual(c.ids, id0 + "," + id1 + "," + id2, c.what + ": ids");
                        Assert.AreEqual(c.total, total, c.what + ": total");
                    }
                }
                finally
                {
                    GameState.level = savedLevel;
                    PlaySession.currentLevel = savedCurrent;
                }
            }
        }

        static string Join(int[] values)
        {
            string[] s = new string[values.Length];
            for (int i = 0; i < values.Length; i++)
                s[i] = values[i].ToString();
            return string.Join(",", s);
        }
    }
}
