using System;
using System.Collections.Generic;
using System.IO;
using QuarnEngine;

namespace QuarnTests
{
    public class ResultsTests
    {
        static byte[] FileOfEntries(int n)
        {
            byte[] b = new byte[6 + 5 * n];
            BitConverter.GetBytes(1).CopyTo(b, 0);
            BitConverter.GetBytes((ushort)n).CopyTo(b, 4);
            return b;
        }

        [Test]
        public static void AnOlderShorterFileGrowsAsResultsComeIn()
        {
            StateFixture.Reset();
            StateFixture.WriteResultsFile(FileOfEntries(75));
            GameState.SetLevelResult(75, 1, 300, false);
            byte[] file = StateFixture.ResultsFile();
            Assert.AreEqual(76, (int)BitConverter.ToUInt16(file, 4), "N 76");
            Assert.AreEqual(6 + 5 * 76, file.Length, "one entry appended");
            GameState.SetLevelResult(80, 3, 1234, false);
            file = StateFixture.ResultsFile();
            Assert.AreEqual(81, (int)BitConverter.ToUInt16(file, 4), "N 81");
            Assert.AreEqual(6 + 5 * 81, file.Length, "four zero entries and the entry");
            Assert.AreEqual((byte)0, file[6 + 5 * 78], "zero entry");
            Assert.AreEqual((byte)3, file[6 + 5 * 80], "stars of 80");
            Assert.AreEqual(1234, BitConverter.ToInt32(file, 6 + 5 * 80 + 1), "score of 80");
            Assert.IsFalse(File.Exists(GameState.ResultsFilePath() + GameFiles.temporarySuffix), "no temporary file left");
        }

        // A result reaches the disk before its file replaces the old one, and the folder's
        // entry for the rename after it (as every file of the game is written).
        [Test]
        public static void AResultIsOnTheDiskBeforeItsFileReplacesTheOld()
        {
            StateFixture.Reset();
            List<string> steps = new List<string>();
            GameFiles.stepHook = delegate(string path, GameFiles.Step step) { steps.Add(Path.GetFileName(path) + " " + step); };
            try
            {
                GameState.SetLevelResult(5, 1, 100, false);
            }
            finally
            {
                GameFiles.stepHook = null;
            }
            string file = GameState.resultsFileName + " ";
            Assert.AreEqual(file + "TemporaryWritten, " + file + "TemporarySynced, " + file + "Renamed, " + file + "FolderSynced",
                            string.Join(", ", steps.ToArray()), "the steps of the write");
        }

        // A results file that is there but cannot be read is not written over at the next result
        // from tables that hold none of its results; the log names it, and the result stays for
        // the run.
        [Test]
        public static void AnUnreadableResultsFileIsNotWrittenOver()
        {
            StateFixture.Reset();
            GameState.SetLevelResult(0, 3, 700, false);
            string path = GameState.ResultsFilePath();
            UnreadableFile.Make(path);
            try
            {
                List<string> lines = StateFixture.Logged(delegate
                {
                    GameState.Load();
                    GameState.SetLevelResult(1, 2, 500, false);
                });
                Assert.IsTrue(UnreadableFile.IsStill(path), "the file is not written over");
                Assert.IsTrue(lines.Exists(delegate(string l) { return l.Contains(path) && l.Contains("cannot be read"); }),
                              "the log names the file: " + string.Join(" | ", lines.ToArray()));
                Assert.AreEqual(2, GameState.GetLevelStars(1), "the result kept for the run");
            }
            finally
            {
                File.Delete(path);
            }
        }

        [Test]
        public static void FillOnlyHighStarsNegativeIndexesAndOtherVersions()
        {
            StateFixture.Reset();
            GameState.SetLevelResult(2, 2, 900, false);
            GameState.SetLevelResult(2, 3, 0, true);
            Assert.AreEqual(2, GameState.GetLevelStars(2), "fill only keeps stars");
            Assert.AreEqual(900, GameState.GetLevelScore(2), "fill only keeps score");
            GameState.SetLevelResult(3, 3, 0, true);
            Assert.AreEqual(3, GameState.GetLevelStars(3), "fill only fills");
            GameState.SetLevelResult(4, 258, 1, false);
            Assert.AreEqual((byte)2, StateFixture.ResultsFile()[6 + 20], "low 8 bits on disk");
            GameState.LoadLevelTable();
            Assert.AreEqual(2, GameState.GetLevelStars(4), "read back as the byte");
            byte[] before = StateFixture.ResultsFile();
            GameState.SetLevelResult(-1, 3, 3, false);
            GameState.SetLevelResult(225, 3, 3, false);
            Assert.AreEqual(Convert.ToBase64String(before), Convert.ToBase64String(StateFixture.ResultsFile()), "ignored indexes");
            Assert.AreEqual(0, GameState.GetLevelStars(-1) + GameState.GetLevelScore(225), "outside the tables");

            byte[] other = FileOfEntries(3);
            other[0] = 2;
            StateFixture.WriteResultsFile(other);
            GameState.LoadLevelTable();
            Assert.AreEqual(2, GameState.GetLevelStars(2), "version 2 ignored");
            Assert.AreEqual(-1, GameState.ReadLevelTableHeader(), "no header of version 1");
            GameState.SetLevelResult(1, 1, 1, false);
            Assert.AreEqual(1131, StateFixture.ResultsFile().Length, "rewritten whole from the tables");
        }

        static void PutEntry(byte[] file, int i, int stars, int score)
        {
            file[6 + 5 * i] = (byte)stars;
            BitConverter.GetBytes(score).CopyTo(file, 7 + 5 * i);
        }

        // Damaged entries are dropped and said once; the valid ones are kept; a file of another
        // version is not read, and says so.
        [Test]
        public static void DamagedEntriesAreDroppedAndSaidOnceAndAnotherVersionSaysSo()
        {
            StateFixture.Reset();
            byte[] file = FileOfEntries(5);
            PutEntry(file, 0, 2, 500);
            PutEntry(file, 1, 254, 10);
            PutEntry(file, 2, 1, -16776209);
            PutEntry(file, 3, 3, 7);
            PutEntry(file, 4, 4, 0);
            StateFixture.WriteResultsFile(file);
            List<string> log = StateFixture.Logged(GameState.LoadLevelTable);
            string tables = "";
            for (int i = 0; i < 5; i++)
                tables += GameState.GetLevelStars(i) + ":" + GameState.GetLevelScore(i) + " ";
            Assert.AreEqual("2:500 0:0 0:0 3:7 0:0 ", tables, "the valid entries kept, the damaged ones not played");
            Assert.AreEqual(1, log.Count, "one warning: " + string.Join(" | ", log.ToArray()));
            Assert.Contains("3 damaged entries", log[0], "how many");
            Assert.Contains("level 2 (stars 254, score 10), 3 (stars 1, score -16776209), 5 (stars 4", log[0], "which");
            log = StateFixture.Logged(GameState.LoadLevelTable);
            Assert.AreEqual(0, log.Count, "said once: the file was written again without them: " + string.Join(" | ", log.ToArray()));
            Assert.AreEqual("3:7", GameState.GetLevelStars(3) + ":" + GameState.GetLevelScore(3), "and read back");

            byte[] other = FileOfEntries(3);
            other[0] = 2;
            StateFixture.WriteResultsFile(other);
            log = StateFixture.Logged(GameState.LoadLevelTable);
            Assert.AreEqual(1, log.Count, "the other version is said");
            Assert.Contains("has version 2, not 1", log[0], "which version");
            Assert.AreEqual(2, GameState.GetLevelStars(0), "and its results not read");
        }

        [Test]
        public static void TheResultsTextAndItsItems()
        {
            StateFixture.Reset();
            GameState.level = 1;
            Assert.AreEqual("[]", GameState.BuildLevelResultsText(), "level 1");
            GameState.level = 4;
            GameState.levelScores[0] = 10; GameState.levelStars[0] = 1;
            GameState.levelScores[1] = 20; GameState.levelStars[1] = 2;
            GameState.levelScores[2] = 30; GameState.levelStars[2] = 3;
            string text = GameState.BuildLevelResultsText();
            Assert.AreEqual("[{level:0,score:10,stars:1};{level:1,score:20,stars:2};{level:2,score:30,stars:3}]", text, "level 4 unscored");
            int index, score, stars;
            GameState.ParseLevelResultItem("[{level:7,score:99,stars:2}]", 0, 0, out index, out score, out stars);
            Assert.AreEqual("7 99 2", index + " " + score + " " + stars, "one-item text");
            string[] items = text.Split(';');
            GameState.ParseLevelResultItem(items[1], 2, 1, out index, out score, out stars);
            Assert.AreEqual("1 20 2", index + " " + score + " " + stars, "middle item");
        }
    }

    public class LevelPackTests
    {
        static Dictionary<string, byte[]> Files(params string[] names)
        {
            Dictionary<string, byte[]> files = new Dictionary<string, byte[]>();
            foreach (string n in names)
                files[n] = new byte[] { 1, 2, 3 };
            return files;
        }

        [Test]
        public static void PackNamesThatAreNotPlainNamesAreRefused()
        {
            object[][] cases =
            {
                new object[] { "quarn3-7", true },
                new object[] { "", false },
                new object[] { ".", false },
                new object[] { "..", false },
                new object[] { "../x", false },
                new object[] { "a/b", false },
                new object[] { "a\\b", false },
                new object[] { new string('p', 65), false },
                new object[] { new string('p', 64), true },
                new object[] { null, false },
            };
            foreach (object[] c in cases)
                Assert.AreEqual(c[1], GameState.IsSafeStoredName((string)c[0]), "name " + c[0]);
        }

        [Test]
        public static void ANewPackReplacesTheOldOnlyWhenWhole()
        {
            StateFixture.Reset();
            string root = GameState.LevelPackRoot();
            GameState.StoreLevelPack("quarn3-1", Files("level1.bytes", "level2.bytes"));
            Assert.IsTrue(File.Exists(root + "quarn3-1" + Path.DirectorySeparatorChar + "level2.bytes"), "first pack stored");
            GameState.StoreLevelPack("quarn3-2", Files("level1.bytes", "../escape.bytes"));
            Assert.IsTrue(Directory.Exists(root + "quarn3-1"), "a refused pack leaves the old one");
            Assert.IsFalse(File.Exists(root + "escape.bytes") || File.Exists(root + ".." + Path.DirectorySeparatorChar + "escape.bytes"), "nothing escaped");
            GameState.StoreLevelPack("../../outside", Files("a"));
            Assert.IsTrue(Directory.Exists(root + "quarn3-1"), "a refused name leaves the old one");
            GameState.StoreLevelPack("quarn3-3", Files("level9.bytes"));
            Assert.IsFalse(Directory.Exists(root + "quarn3-1"), "the old pack is gone");
            Assert.IsTrue(File.Exists(root + "quarn3-3" + Path.DirectorySeparatorChar + "level9.bytes"), "the new pack is in");
            Assert.AreEqual(1, Directory.GetDirectories(root).Length, "only the newest pack remains");
            Assert.AreEqual("quarn3-3", PlayerPrefs.GetString(GameState.Keys.levelPackId, ""), "pack id stored");
        }

        // A staging folder that a store cut short left behind goes with the next store; a pack
        // named like a staging folder is refused before anything is written.
        [Test]
        public static void LeftStagingFoldersGoAndAStagingNameIsRefused()
        {
            StateFixture.Reset();
            string root = GameState.LevelPackRoot();
            string left = root + GameState.packStagingPrefix + "quarn3-0";
            Directory.CreateDirectory(left);
            File.WriteAllBytes(left + Path.DirectorySeparatorChar + "level1.bytes", new byte[] { 1 });
            GameState.StoreLevelPack("quarn3-4", Files("level1.bytes"));
            Assert.AreEqual(root + "quarn3-4", string.Join(",", Directory.GetDirectories(root)), "only the new pack remains");
            GameState.StoreLevelPack(GameState.packStagingPrefix + "quarn3-5", Files("level1.bytes"));
            Assert.AreEqual(root + "quarn3-4", string.Join(",", Directory.GetDirectories(root)), "a staging name is refused");
            Assert.AreEqual("quarn3-4", PlayerPrefs.GetString(GameState.Keys.levelPackId, ""), "the pack id kept");
        }
    }
}
