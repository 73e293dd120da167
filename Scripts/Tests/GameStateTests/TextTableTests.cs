using System;
using System.Collections.Generic;
using System.Reflection;
using QuarnEngine;

namespace QuarnTests
{
    public class TextTableTests
    {
        [Test]
        public static void TheLineFormatKeepsWhatTheTablesSay()
        {
            Dictionary<string, string> table = new Dictionary<string, string>();
            TextTable.Parse("a = one\nb = two = three=four\nno entry here\n\na = later\nxy=zy\nc = cr\r\nd = line\\nbreak\nq=x\nk =", table);
            Assert.AreEqual("later", table["a"], "a later line wins");
            Assert.AreEqual("two = three=four".Replace("=", TextTable.JoinText), table["b"], "further '=' kept");
            Assert.AreEqual("", table[""], "a one-character key part gives the empty key and text");
            Assert.AreEqual("cr\r", table["c"], "carriage return kept");
            Assert.AreEqual("line" + TextTable.LineBreakText + "break", table["d"], "escape replaced");
            Assert.AreEqual("", table["k"], "empty text");
            Assert.AreEqual("y", table["x"], "one character dropped on each side");
            Assert.AreEqual(7, table.Count, "entries");
        }

        [Test]
        public static void ALanguageOverlaysTheBaseAndAMissingTableChangesNothing()
        {
            TextTable.Load(LanguageCode.Spanish);
            Assert.AreEqual("Jugar", TextTable.Get(TextKeys.TitlePlay), "Spanish");
            int count = TextTable.Count;
            Assert.Throws<System.IO.FileNotFoundException>(delegate { TextTable.Load("nl"); }, "missing language");
            Assert.AreEqual(LanguageCode.Spanish, TextTable.currentLanguage, "language kept");
            Assert.AreEqual("Jugar", TextTable.Get(TextKeys.TitlePlay), "texts kept");
            Assert.AreEqual(count, TextTable.Count, "count kept");
            TextTable.Load(TextTable.BaseTableName);
            Assert.AreEqual(LanguageCode.Spanish, TextTable.currentLanguage, "base alone keeps the language");
            Assert.AreEqual("Play", TextTable.Get(TextKeys.TitlePlay), "base over the table");
            List<string> log = StateFixture.Logged(delegate { Assert.AreEqual("", TextTable.Get("no_such_key"), "missing key"); });
            Assert.Contains(TextTable.MissingKeyPrefix + "no_such_key", string.Join("|", log.ToArray()), "warning");
        }

        [Test]
        public static void EveryKeyOfTheCodeIsInEveryTable()
        {
            foreach (string language in LanguageCode.all)
            {
                TextTable.Load(language);
                Dictionary<string, string> own = new Dictionary<string, string>();
                TextAsset asset = (TextAsset)Resources.Load(language, typeof(TextAsset));
                TextTable.Parse(asset.text, own);
                foreach (FieldInfo f in typeof(TextKeys).GetFields(BindingFlags.Public | BindingFlags.Static))
                {
                    string key = (string)f.GetValue(null);
                    Assert.IsTrue(TextTable.Contains(key), language + " has " + key);
                    Assert.IsTrue(own.ContainsKey(key), language + " translates " + key);
                }
            }
            TextTable.Load(LanguageCode.English);
        }

        [Test]
        public static void NumbersAndDurations()
        {
            TextTable.Load(LanguageCode.English);
            object[][] counts = { new object[] { 0, "0" }, new object[] { 999, "999" }, new object[] { 1000, "1,000" }, new object[] { 1234567, "1,234,567" } };
            foreach (object[] c in counts)
                Assert.AreEqual(c[1], TextTable.Format((int)c[0]), "English " + c[0]);
            long s = TimeSpan.TicksPerSecond;
            object[][] spans =
            {
                new object[] { 59 * s, 3, "0h 0m 59s" },
                new object[] { 59 * s, 2, "0m 59s" },
                new object[] { 5 * s, 0, "00:00:05" },
                new object[] { (2 * 60 + 5) * s, 2, "02m 05s" },
                new object[] { (2 * 60 + 5) * s, 3, "0h 02m 05s" },
                new object[] { (3600 + 120 + 5) * s, 2, "01h 02m" },
                new object[] { (3600 + 120 + 5) * s, 3, "01h 02m 05s" },
                new object[] { 86400 * s, 3, "01d 00:00:00" },
                new object[] { (86400 - 1) * s, 0, "23:59:59" },
            };
            foreach (object[] c in spans)
                Assert.AreEqual(c[2], TextTable.FormatDuration((long)c[0], (int)c[1]), "English " + c[0] + "/" + c[1]);
            TextTable.Load(LanguageCode.German);
            Assert.AreEqual("1000", TextTable.Format(1000), "German count");
            object[][] other =
            {
                new object[] { 59 * s, 3, "00:00:59" },
                new object[] { 59 * s, 2, "00:59" },
                new object[] { (2 * 60 + 5) * s, 2, " 02:05" },
                new object[] { (3600 + 120 + 5) * s, 2, " 01:02" },
                new object[] { (3600 + 120 + 5) * s, 3, " 01:02:05" },
            };
            foreach (object[] c in other)
                Assert.AreEqual(c[2], TextTable.FormatDuration((long)c[0], (int)c[1]), "German " + c[0] + "/" + c[1]);
            TextTable.Load(LanguageCode.English);
        }

        // A countdown's text read every frame: the text of its time, the style and the language
        // asked now, and the very string of the frame before while that text would not change.
        [Test]
        public static void ACountdownsTextIsFormattedAgainOnlyWhenItChanges()
        {
            long s = TimeSpan.TicksPerSecond, step = s / 7;
            DurationText countdown = new DurationText();
            try
            {
                string[] languages = { LanguageCode.English, LanguageCode.German, LanguageCode.English };
                int[] styles = { DurationStyle.TwoFields, DurationStyle.ThreeFields, 0 };
                // Six seconds down from two seconds before a day, an hour, a minute and zero, in
                // every style and in a language whose texts differ.
                long[] starts = { 86400 * s + 2 * s, 3600 * s + 2 * s, 60 * s + 2 * s, 2 * s };
                for (int l = 0; l < languages.Length; l++)
                {
                    TextTable.Load(languages[l]);
                    foreach (int style in styles)
                        foreach (long start in starts)
                        {
                            string previous = null;
                            long previousSeconds = 0;
                            for (long ticks = start; ticks > start - 6 * s; ticks -= step)
                            {
                                string text = countdown.Format(ticks, style);
                                string what = languages[l] + " " + style + " " + ticks;
                                Assert.AreEqual(TextTable.FormatDuration(ticks, style), text, what);
                                if (previous != null && ticks / s == previousSeconds)
                                    Assert.IsTrue(ReferenceEquals(previous, text), what + ": the same string within a second");
                                previous = text;
                                previousSeconds = ticks / s;
                            }
                        }
                }
            }
            finally
            {
                TextTable.Load(LanguageCode.English);
            }
        }

        [Test]
        public static void SetLanguageStoresAndLoadsOnlyTheGamesCodes()
        {
            StateFixture.Reset();
            GameState.SetLanguage(LanguageCode.Portuguese);
            Assert.AreEqual(LanguageCode.Portuguese, PlayerPrefs.GetString(GameState.Keys.language, ""), "stored");
            Assert.AreEqual("Jogar", TextTable.Get(TextKeys.TitlePlay), "loaded");
            GameState.SetLanguage("zz");
            Assert.AreEqual(LanguageCode.Portuguese, GameState.language, "unknown code ignored");
            GameState.SetLanguage(LanguageCode.English);
        }

        // Each special piece goes by one name in every text that names it, in each language: the
        // level start's hint, the tutorial, the tips, the information page, the booster offers
        // and the booster shop (a plural or a longer form holds the name: "effaceurs de ligne").
        [Test]
        public static void EachSpecialPieceHasOneNameInEveryTextThatNamesIt()
        {
            string[] lineClearer = { "tutorial_1_1", "tutorial_1_3", "tutorial_6_0", "level_hint_2", "info_line_3", "info_line_7", "info_line_8", "info_line_10", "tip_1", "tip_12",
                                     "pre_booster_b_1", "offer_title_pre_booster_2", "offer_text_pre_booster_2", "booster_shop_name_1", "booster_shop_text_1" };
            string[] colourBomb = { "tutorial_2_0", "tutorial_2_2", "tutorial_4_2", "level_hint_3", "info_line_5", "info_line_10", "info_line_11", "tip_2", "tip_11",
                                    "pre_booster_a_1", "offer_title_pre_booster_1", "offer_text_pre_booster_1", "booster_shop_name_3", "booster_shop_text_3" };
            // (The booster shop's line under the area bombs' name says "two bombs" in most languages.)
            string[] areaBomb = { "tip_3", "tip_10", "info_line_4", "info_line_8", "info_line_9", "pre_booster_c_1", "offer_title_pre_booster_3", "offer_text_pre_booster_3", "booster_shop_name_2" };
            // language, then the line clearer's, the colour bomb's and the area bomb's name
            string[][] names = {
                new[] { LanguageCode.English, "line clearer", "colour bomb", "area bomb" },
                new[] { LanguageCode.French, "effaceur", "bombe couleur", "de zone" },
                new[] { LanguageCode.German, "linienräumer", "farbbombe", "flächenbombe" },
                new[] { LanguageCode.Italian, "spazzalinee", "bomba colore", "d'area" },
                new[] { LanguageCode.Portuguese, "limpa-linhas", "bomba de cor", "de área" },
                new[] { LanguageCode.Spanish, "barredor", "bomba de color", "de área" },
            };
            Assert.AreEqual(LanguageCode.all.Length, names.Length, "every shipped language");
            string[][] keys = { lineClearer, colourBomb, areaBomb };
            try
            {
                foreach (string[] n in names)
                {
                    TextTable.Load(n[0]);
                    for (int piece = 0; piece < keys.Length; piece++)
                        foreach (string key in keys[piece])
                        {
                            string text = TextTable.Get(key);
                            string name = n[piece + 1];
                            // Also capitalised, as at the start of a title (ASCII initials only).
                            string initial = (char)(name[0] - 'a' + 'A') + name.Substring(1);
                            Assert.IsTrue(text.Contains(name) || text.Contains(initial),
                                          n[0] + ", " + key + ": \"" + text + "\" names the piece \"" + name + "\"");
                        }
                }
            }
            finally
            {
                TextTable.Load(LanguageCode.English);
            }
        }
    }
}
