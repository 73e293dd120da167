using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Text;
using QuarnEngine;

namespace QuarnTests
{
    // The friends' results cache file: what it holds, what a load hands over, and that a
    // damaged or unwritable file never leaves half a cache behind.
    public class CacheTests
    {
        static SocialFixture Ready()
        {
            SocialFixture f = new SocialFixture("", true);
            f.SetFriends(3, false);
            f.app.friendResults = new List<SocialRecordB>[GameState.levelCount];
            for (int i = 0; i < f.app.friendResults.Length; i++)
                f.app.friendResults[i] = new List<SocialRecordB>();
            return f;
        }

        static void Put(GameAppController app, string id, int level, int score, int stars)
        {
            app.friendResults[level].Add(new SocialRecordB { userId = id, name = id, levelIndex = level, score = score, stars = stars });
        }

        static string Cache(params string[] entries)
        {
            StringBuilder b = new StringBuilder("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<friends>\n");
            foreach (string e in entries)
                b.Append(e).Append('\n');
            return b.Append("</friends>\n").ToString();
        }

        static string Entry(string key, string value) { return "<entry key=\"" + key + "\" value=\"" + value + "\" />"; }

        [Test]
        public static void TheCacheKeepsEachFriendsResultsAndALoadRebuildsTheSameLists()
        {
            using (SocialFixture f = Ready())
            {
                Put(f.app, "f0", 7, 700, 3);
                Put(f.app, "f0", 3, 300, 2);
                Put(f.app, "f1", 3, 310, 1);
                f.app.SaveFriendResultsCache();
                Dictionary<string, string> stored = GameAppController.ReadFriendResultsCache(f.app.FriendResultsCachePath());
                Assert.AreEqual("[{level:3,score:300,stars:2};{level:7,score:700,stars:3}]", stored["f0"], "level 3 first");
                Assert.AreEqual("[{level:3,score:310,stars:1}]", stored["f1"], "one item");
                Assert.AreEqual(2, stored.Count, "a friend without results has no entry");
                string file = File.ReadAllText(f.app.FriendResultsCachePath());
                Assert.Contains("\n", file.Substring(file.IndexOf("<entry")), "an attribute a line");

                for (int i = 0; i < f.app.friendResults.Length; i++)
                    f.app.friendResults[i].Clear();
                Assert.IsTrue(f.app.LoadFriendResultsCache(), "handed over");
                Assert.AreEqual(2, f.app.friendResults[3].Count, "level 3 rebuilt");
                Assert.AreEqual("f1", f.app.friendResults[3][0].userId, "highest score first");
                Assert.IsTrue(f.app.friendResults[7][0].isCurrent, "f0 stands at level 7");
            }
        }

        // The save closes only the texts of friends still in the friend list; the one who left
        // costs the others nothing on the next start.
        [Test]
        public static void AFriendWhoLeftTheListLeavesTheOthersResultsInTheCache()
        {
            using (SocialFixture f = Ready())
            {
                Put(f.app, "f0", 3, 300, 2);
                Put(f.app, "left", 4, 400, 3);
                Put(f.app, "f1", 5, 500, 1);
                f.app.SaveFriendResultsCache();
                Assert.Contains("value=\"[{level:4,score:400,stars:3}\"", File.ReadAllText(f.app.FriendResultsCachePath()), "the leaver's text is unclosed");
                for (int i = 0; i < f.app.friendResults.Length; i++)
                    f.app.friendResults[i].Clear();
                using (LogCapture log = new LogCapture())
                {
                    Assert.IsTrue(f.app.LoadFriendResultsCache(), "handed over");
                    Assert.IsTrue(log.Has(GameAppController.CacheEntrySkippedLabel + "left"), "the skipped entry is named: " + log.All);
                }
                Assert.AreEqual(1, f.app.friendResults[3].Count, "f0's results are back");
                Assert.AreEqual(1, f.app.friendResults[5].Count, "f1's results are back");
                Assert.AreEqual(0, f.app.friendResults[4].Count, "nothing of the leaver");
            }
        }

        [Test]
        public static void ALoadTakesEveryWholeEntryOfAReadableFileOrNothing()
        {
            string good = "[{level:1,score:10,stars:1}]";
            object[][] cases = {
                new object[] { "an empty value is an absent entry", Cache(Entry("f0", ""), Entry("f1", good)), true, 1 },
                new object[] { "a user id twice", Cache(Entry("f0", good), Entry("f0", good)), false, 0 },
                new object[] { "not XML", "<friends><entry key=", false, 0 },
                new object[] { "a results text cut short is skipped, the others taken", Cache(Entry("f0", good), Entry("f1", "[{level:1,score:1")), true, 1 },
                new object[] { "an unclosed text is skipped", Cache(Entry("f1", "[{level:1,score:10,stars:1}"), Entry("f0", good)), true, 1 },
                new object[] { "an item that is no number, the only entry", Cache(Entry("f0", "[{level:x,score:1,stars:1}]")), false, 0 },
                new object[] { "a user id twice, the first skipped", Cache(Entry("f0", "[{level:1"), Entry("f0", good)), false, 0 },
                new object[] { "no entries", Cache(), false, 0 },
                new object[] { "an outside entity", "<?xml version=\"1.0\"?><!DOCTYPE f [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><friends><entry key=\"f0\" value=\"&e;\"/></friends>", false, 0 },
            };
            using (SocialFixture f = Ready())
            {
                Directory.CreateDirectory(SocialHub.CacheFolder());
                foreach (object[] c in cases)
                {
                    for (int i = 0; i < f.app.friendResults.Length; i++)
                        f.app.friendResults[i].Clear();
                    Put(f.app, "f2", 0, 5, 1);
                    File.WriteAllText(f.app.FriendResultsCachePath(), (string)c[1]);
                    bool taken = f.app.LoadFriendResultsCache();
                    Assert.AreEqual(c[2], taken, (string)c[0]);
                    Assert.AreEqual(taken ? 0 : 1, f.app.friendResults[0].Count, (string)c[0] + ": the lists before stay unless taken");
                    Assert.AreEqual(c[3], f.app.friendResults[1].Count, (string)c[0] + ": records taken");
                }
                // Truncations at every length and seeded flips of a good file.
                Put(f.app, "f0", 3, 300, 2);
                Put(f.app, "f1", 4, 410, 1);
                f.app.SaveFriendResultsCache();
                byte[] whole = File.ReadAllBytes(f.app.FriendResultsCachePath());
                List<byte[]> inputs = new List<byte[]>();
                for (int n = 0; n < whole.Length; n++)
                {
                    byte[] cut = new byte[n];
                    Array.Copy(whole, cut, n);
                    inputs.Add(cut);
                }
                System.Random random = new System.Random(7);
                for (int n = 0; n < 300; n++)
                    inputs.Add(Flip(whole, random));
                foreach (byte[] input in inputs)
                    CheckWholeOrNothing(f, input);
                string text = Environment.GetEnvironmentVariable("QUARN_FUZZ_SECONDS");
                int seconds;
                if (text != null && int.TryParse(text, out seconds) && seconds > 0)
                {
                    System.Random fresh = new System.Random();
                    DateTime end = DateTime.UtcNow.AddSeconds(seconds / 4.0);
                    while (DateTime.UtcNow < end)
                        CheckWholeOrNothing(f, Flip(whole, fresh));
                }
            }
        }

        static byte[] Flip(byte[] whole, System.Random random)
        {
            byte[] m = (byte[])whole.Clone();
            int flips = 1 + random.Next(3);
            for (int k = 0; k < flips; k++)
                m[random.Next(m.Length)] ^= (byte)(1 << random.Next(8));
            return m;
        }

        // Either nothing is handed over (the lists stay as they were), or every item of every
        // entry becomes a record.
        static void CheckWholeOrNothing(SocialFixture f, byte[] input)
        {
            File.WriteAllBytes(f.app.FriendResultsCachePath(), input);
            Dictionary<string, string> read = GameAppController.ReadFriendResultsCache(f.app.FriendResultsCachePath());
            for (int i = 0; i < f.app.friendResults.Length; i++)
                f.app.friendResults[i].Clear();
            Put(f.app, "marker", 0, 1, 1);
            bool taken = f.app.LoadFriendResultsCache();
            int records = 0;
            foreach (List<SocialRecordB> l in f.app.friendResults)
                records += l.Count;
            if (!taken)
            {
                Assert.AreEqual(1, records, "nothing handed over: the lists stay");
                return;
            }
            int items = 0;
            foreach (KeyValuePair<string, string> e in read)
                if (f.network.friends.ContainsKey(e.Key))
                    items += e.Value.Split(';').Length;
            Assert.AreEqual(items, records, "every item taken: " + Encoding.UTF8.GetString(input));
        }

        [Test]
        public static void AnEmptyFriendListOrAFailedWriteKeepsTheOldFileAndNoNameMeansNoCache()
        {
            using (SocialFixture f = Ready())
            {
                Put(f.app, "f0", 3, 300, 2);
                f.app.SaveFriendResultsCache();
                string path = f.app.FriendResultsCachePath();
                byte[] before = File.ReadAllBytes(path);

                f.network.friends.Clear();
                Put(f.app, "f1", 4, 1, 1);
                f.app.SaveFriendResultsCache();
                Assert.AreEqual(Convert.ToBase64String(before), Convert.ToBase64String(File.ReadAllBytes(path)), "no friends: kept");

                f.SetFriends(3, false);
                Directory.CreateDirectory(path + GameFiles.temporarySuffix);
                Assert.Throws<Exception>(delegate { f.app.SaveFriendResultsCache(); }, "the write fails to its caller");
                Assert.AreEqual(Convert.ToBase64String(before), Convert.ToBase64String(File.ReadAllBytes(path)), "a failed write keeps the old file");
                Directory.Delete(path + GameFiles.temporarySuffix);

                SocialFixture.ClearCache();
                f.app.friendsCacheName = "";
                f.app.SaveFriendResultsCache();
                Assert.IsFalse(Directory.Exists(SocialHub.CacheFolder()), "no folder made");
                Assert.IsFalse(f.app.LoadFriendResultsCache(), "nothing read");
            }
        }
    }
}
