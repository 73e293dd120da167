using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using QuarnEngine;

namespace QuarnTests
{
    // The readers of outside bytes under truncations, boundary counts and seeded byte flips:
    // each input is loaded whole or refused with its message, and a refusal keeps the earlier
    // state. With QUARN_FUZZ_SECONDS set, fresh random mutations follow for that long.
    public class MutationTests
    {
        delegate void Check(byte[] input);

        static IEnumerable<byte[]> Mutations(byte[] seed, int flipSeeds)
        {
            for (int n = 0; n < seed.Length; n++)
            {
                byte[] cut = new byte[n];
                Array.Copy(seed, cut, n);
                yield return cut;
            }
            for (int s = 0; s < flipSeeds; s++)
                yield return Flip(seed, new System.Random(s));
        }

        static byte[] Flip(byte[] seed, System.Random random)
        {
            byte[] b = (byte[])seed.Clone();
            int flips = 1 + random.Next(4);
            for (int i = 0; i < flips && b.Length > 0; i++)
                b[random.Next(b.Length)] = (byte)random.Next(256);
            return b;
        }

        static void Run(string what, byte[] seed, Check check)
        {
            foreach (byte[] input in Mutations(seed, 300))
                RunOne(what, input, check);
            string text = Environment.GetEnvironmentVariable("QUARN_FUZZ_SECONDS");
            int seconds;
            if (text == null || !int.TryParse(text, out seconds) || seconds <= 0)
                return;
            System.Random random = new System.Random();
            DateTime end = DateTime.UtcNow.AddSeconds(seconds / 4.0);
            while (DateTime.UtcNow < end)
                RunOne(what, Flip(seed, random), check);
        }

        static void RunOne(string what, byte[] input, Check check)
        {
            try
            {
                check(input);
            }
            catch (AssertionException e)
            {
                throw new AssertionException(what + " input " + BitConverter.ToString(input) + ": " + e.Message);
            }
        }

        static byte[] AtlasSeed()
        {
            MemoryStream m = new MemoryStream();
            m.WriteByte(2);
            m.WriteByte(0);
            m.WriteByte(3);
            foreach (string name in new string[] { "A", "digit", "\u00e9t\u00e9" })
            {
                byte[] chars = Encoding.UTF8.GetBytes(name);
                m.WriteByte(0);
                m.WriteByte((byte)name.Length);
                m.Write(chars, 0, chars.Length);
                for (int i = 0; i < 16; i++)
                    m.WriteByte((byte)(i * 7));
            }
            return m.ToArray();
        }

        [Test]
        public static void AtlasDescriptions()
        {
            Run("atlas", AtlasSeed(), delegate(byte[] input)
            {
                PackedImage.SubImage[] images;
                Dictionary<string, int> names;
                string error = PackedImage.Parse(input, out images, out names);
                if (error != null)
                {
                    Assert.IsTrue(images == null && names.Count == 0, "refused and empty");
                    return;
                }
                Assert.IsTrue(images != null, "loaded");
                foreach (KeyValuePair<string, int> n in names)
                    Assert.AreEqual(n.Key, images[n.Value].name, "name table matches");
            });
        }

        [Test]
        public static void ResultsFiles()
        {
            StateFixture.Reset();
            for (int i = 0; i < 10; i++)
                GameState.SetLevelResult(i * 20, 1 + i % 3, 100 * i + 7, false);
            byte[] seed = StateFixture.ResultsFile();
            byte[] small = new byte[6 + 5 * 4];
            Array.Copy(seed, small, small.Length);
            small[4] = 4;
            small[5] = 0;
            foreach (byte[] s in new byte[][] { small, seed })
                Run("results", s, delegate(byte[] input)
                {
                    for (int i = 0; i < GameState.levelCount; i++)
                    {
                        GameState.levelStars[i] = 9;
                        GameState.levelScores[i] = -9;
                    }
                    StateFixture.WriteResultsFile(input);
                    try
                    {
                        GameState.LoadLevelTable();
                    }
                    catch (Exception e)
                    {
                        Assert.IsTrue(e is EndOfStreamException || e is InvalidDataException, "refused with its message: " + e.GetType().Name);
                        Assert.Contains(GameState.resultsFileName, e.Message, "message names the file");
                        for (int i = 0; i < GameState.levelCount; i++)
                            Assert.IsTrue(GameState.levelStars[i] == 9 && GameState.levelScores[i] == -9, "tables intact at " + i);
                        return;
                    }
                    int n = input.Length >= 6 && BitConverter.ToInt32(input, 0) == 1 ? BitConverter.ToUInt16(input, 4) : 0;
                    for (int i = n; i < GameState.levelCount; i++)
                        Assert.IsTrue(GameState.levelStars[i] == 9, "entries past N untouched at " + i);
                });
            StateFixture.Reset();
        }

        [Test]
        public static void TextTables()
        {
            byte[] seed = Encoding.UTF8.GetBytes("a = one\nb = two=three\nc = line\\nbreak\n\u00e9 = \u00fc\n");
            Run("text", seed, delegate(byte[] input)
            {
                Dictionary<string, string> table = new Dictionary<string, string>();
                TextTable.Parse(Encoding.UTF8.GetString(input), table);
                foreach (string v in table.Values)
                    Assert.IsTrue(v != null && v.IndexOf(TextTable.EscapeText, StringComparison.Ordinal) < 0, "escapes replaced");
            });
        }

        [Test]
        public static void StoredState()
        {
            StateFixture.Reset();
            string[] keys = { GameState.Keys.level, GameState.Keys.lives, GameState.Keys.unlockedLevel, GameState.Keys.rewardKind,
                "lifeTimeDay", "lifeTimeMonth", "lifeTimeYear", "lifeTimeHour", "gateTimeDay", "gateTimeMonth", "reminderTimeYear",
                GameState.Keys.extraLivesOwned, GameState.Keys.lossStreakLimit, GameState.Keys.gateStage };
            int[] edges = { int.MinValue, -1, 0, 1, 2, 3, 12, 13, 31, 32, 60, 225, 226, 9999, 10000, int.MaxValue };
            System.Random random = new System.Random(5);
            for (int round = 0; round < 150; round++)
            {
                foreach (string k in keys)
                    PlayerPrefs.SetInt(k, random.Next(3) == 0 ? random.Next() - int.MaxValue / 2 : edges[random.Next(edges.Length)]);
                PlayerPrefs.SetString(GameState.Keys.language, random.Next(2) == 0 ? "fr" : "\u0000../" + random.Next());
                GameState.Load();
                Assert.IsTrue(GameState.level <= GameState.levelCount, "level clamped in round " + round);
                Assert.IsTrue(GameState.lives >= 0 && GameState.lives <= GameState.maxLives || GameState.lives == PlayerPrefs.GetInt(GameState.Keys.lives, 0), "lives in round " + round);
                Assert.IsTrue(GameState.rewardKind >= 0 && GameState.rewardKind <= 2, "reward kind in round " + round);
                Assert.IsTrue(GameState.IsLanguageCode(GameState.language), "language in round " + round);
                Assert.IsTrue(GameState.IsLanguageCode(TextTable.currentLanguage), "text table in round " + round);
            }
            StateFixture.Reset();
        }
    }

    public class TestHub : Singleton<GameBehaviour> {}

    public class TestPart : GameBehaviour {}

    public class SingletonTests
    {
        [Test]
        public static System.Collections.IEnumerator ASecondCopyGoesAndTheFirstInitialisesItsParts()
        {
            GameObject first = new GameObject("first hub", typeof(TestPart), typeof(TestHub));
            TestHub hub = first.GetComponent<TestHub>();
            Assert.IsTrue(hub != null, "the hub was added");
            GameObject second = new GameObject("second hub", typeof(TestHub));
            yield return null;
            yield return null;
            Assert.IsTrue(Singleton<GameBehaviour>.Instance == hub, "the first registered");
            Assert.IsTrue(second == null, "the second's object destroyed");
            Assert.IsTrue(first != null, "the first stays");
            Assert.AreEqual(2, hub.components.Count, "the part and the hub itself");
            Assert.IsTrue(hub.AllInitialized(), "all initialised");
            hub.logEnabled = false;
            hub.Log("quiet");
            Assert.AreEqual("", hub.LogText(), "no log while disabled");
            hub.logEnabled = true;
            hub.Log("one");
            Assert.AreEqual(Singleton<GameBehaviour>.logSeparator + "one", hub.LogText(), "logged");
        }
    }
}
