using System;
using System.Collections;
using System.IO;
using QuarnEngine;

namespace QuarnTests.Editor
{
    // The working level and its dated copy, the four-line state file read back under every
    // kind of damage, the save lock, and the names a level may have.
    public class FileTests
    {
        [Test]
        public static IEnumerator ASavedLevelLoadsBackAsItWasSaved() { return EditorScene.Guard(ASavedLevelLoadsBackAsItWasSavedSteps()); }

        static IEnumerator ASavedLevelLoadsBackAsItWasSavedSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            e.LoadLevel(e.levelName);
            e.editingEnabled = true;
            e.selectedBrush = 20;
            EditorScene.Stroke(EditorScene.P(3, 3), true);
            e.selectedBrush = 4;
            EditorScene.Stroke(EditorScene.P(5, 5), true);
            e.settings.moveLimit = 41;
            e.settings.starScore2 = 3333;
            e.saveAllowed = true;
            e.SaveLevel(e.levelPath);
            Assert.IsTrue(e.savedNoticeVisible && !e.saveAllowed, "the saved notice, and the lock on");
            string dated = e.BackupPath(DateTime.Now);
            Assert.IsTrue(File.Exists(e.levelFolder + e.SaveFileName) && File.Exists(dated), "the level and its dated copy");
            Assert.IsTrue(File.ReadAllBytes(dated).Length == File.ReadAllBytes(e.levelFolder + e.SaveFileName).Length, "the copy is the level");
            EditorScene.board.ClearBoard();
            e.settings.moveLimit = 1;
            e.RevertLevel();
            // What the designer set comes back; the colours left to chance come from the
            // level's seed, the same on every load.
            Match3.Piece painted = EditorScene.board.GetPiece(EditorScene.P(3, 3));
            Assert.IsTrue(painted.colour == Match3.PieceColor.C2 && painted.altLook, "the painted colour");
            Assert.AreEqual(Match3.CellKind.Blocked3, EditorScene.board.GetCell(EditorScene.P(5, 5)).kind, "the blocked cell");
            Assert.AreEqual("41,3333", e.settings.moveLimit + "," + e.settings.starScore2, "the record back as saved");
            string saved = EditorScene.board.BoardToText();
            e.RevertLevel();
            Assert.AreEqual(saved, EditorScene.board.BoardToText(), "reverting again loads the same board");
            // A second save within half a second is refused and writes no level; the state file
            // is written all the same.
            File.Delete(dated);
            e.runCount = 12;
            e.SaveLevel(e.levelPath);
            Assert.IsFalse(File.Exists(dated), "the refused save wrote nothing");
            Assert.Contains("\n12\n", File.ReadAllText(e.StateFilePath), "the state file written");
            // The editor's own saves (a rebuild, play, a series) pass the lock.
            e.SaveLevelNow();
            Assert.IsTrue(File.Exists(dated), "a save the editor makes itself");
            float until = Time.time + 0.8f;
            while (Time.time < until)
                yield return null;
            Assert.IsTrue(e.saveAllowed && !e.savedNoticeVisible, "the lock and the notice gone");
            e.runCount = 50;
            e.SaveEditorState();
            // No temporary file is left beside them.
            foreach (string f in Directory.GetFiles(e.levelFolder))
                Assert.IsFalse(f.EndsWith(".tmp", StringComparison.Ordinal) || Path.GetFileName(f).StartsWith(".", StringComparison.Ordinal), "a stray file: " + f);
        }

        [Test]
        public static void TheDatedCopyIsNamedByDayMonthAndYear()
        {
            LevelEditor e = UnityFree();
            string name = Path.GetFileName(e.BackupPath(new DateTime(2026, 1, 5)));
            Assert.AreEqual(LevelEditor.BackupPrefix + "5" + LevelEditor.DateSeparator + "1" + LevelEditor.DateSeparator + "2026" + LevelLoader.levelExtension, name, "5 January 2026");
            Assert.AreEqual("", LevelEditor.StripExtension(""), "an empty text");
            Assert.AreEqual("level", LevelEditor.StripExtension("level.txt"), "four characters off");
        }

        // The state file's reader over seeded mutations of a good file: it never throws, and
        // whatever it takes stays within the settings page's bounds.
        [Test]
        public static IEnumerator MutatedStateFilesNeverBreakTheReader() { return EditorScene.Guard(MutatedStateFilesNeverBreakTheReaderSteps()); }

        static IEnumerator MutatedStateFilesNeverBreakTheReaderSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            string good = File.ReadAllText(e.StateFilePath);
            System.Random random = new System.Random(51);
            string alphabet = "0123456789-.e\n\r /\\x" + LevelEditor.DefaultLevelName;
            for (int i = 0; i < 150; i++)
            {
                char[] text = (good + "\n1\n").ToCharArray();
                int edits = 1 + random.Next(6);
                for (int k = 0; k < edits; k++)
                    text[random.Next(text.Length)] = alphabet[random.Next(alphabet.Length)];
                string mutated = new string(text, 0, random.Next(text.Length + 1));
                EditorScene.WriteState(mutated);
                e.LoadEditorState();
                Assert.IsTrue(e.runCount >= 0 && e.runCount <= e.maxRunCount && e.movesPerRun >= 0 && e.movesPerRun <= e.maxMoveLimit
                    && e.minPercent >= 0.0f && e.minPercent <= 100.0f, "bounded after \"" + mutated.Replace("\n", "|") + "\"");
                Assert.AreEqual(LevelEditor.DefaultLevelName, e.levelName, "no other level taken");
            }
            File.WriteAllText(e.StateFilePath, good);
            e.LoadEditorState();
        }

        [Test]
        public static void AFreshInstallationStoresTheTwoOptionsDefaults()
        {
            // Two keys a fresh data home has never stored.
            string a = "EditorTestOptionA", b = "EditorTestOptionB";
            Assert.IsFalse(LevelEditor.ReadOption(a, 0), "the first option off");
            Assert.AreEqual(0, PlayerPrefs.GetInt(a, -1), "and stored as 0");
            Assert.IsTrue(LevelEditor.ReadOption(b, 1), "the second option on");
            Assert.AreEqual(1, PlayerPrefs.GetInt(b, -1), "and stored as 1");
            PlayerPrefs.SetInt(b, 0);
            Assert.IsFalse(LevelEditor.ReadOption(b, 1), "a stored 0 is read back");
            // A toggled option is stored at once.
            LevelEditor e = UnityFree();
            bool option = e.twoPassOption, shown = e.twoPassOptionShown;
            e.twoPassOption = !e.twoPassOptionShown;
            e.StoreOptions();
            Assert.AreEqual(e.twoPassOption ? 1 : 0, PlayerPrefs.GetInt(LevelEditor.TwoPassKey, -1), "the toggled option stored");
            e.twoPassOption = option;
            e.twoPassOptionShown = shown;
            PlayerPrefs.SetInt(LevelEditor.TwoPassKey, option ? 1 : 0);
        }

        static LevelEditor UnityFree() { return EditorScene.editor ?? QuarnEngine.Object.FindObjectOfType<LevelEditor>(); }

        [Test]
        public static IEnumerator TheStateFileIsReadAsFarAsItIsGoodAndNoFurther() { return EditorScene.Guard(TheStateFileIsReadAsFarAsItIsGoodAndNoFurtherSteps()); }

        static IEnumerator TheStateFileIsReadAsFarAsItIsGoodAndNoFurtherSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            string good = File.ReadAllText(e.StateFilePath);
            // The file, then the run count, moves per run and least ratio it leaves.
            object[][] cases =
            {
                new object[] { null, "50,75,0" },
                new object[] { "editor-level\n7\n", "7,75,0" },
                new object[] { "editor-level\n7\nx\n3\n", "7,75,0" },
                new object[] { "editor-level\n7\n9\nnope\n", "7,9,0" },
                new object[] { "editor-level\n8\n10\n12.5\n", "8,10,12.5" },
                // A hand-edited file: numbers held as the settings page holds them.
                new object[] { "editor-level\n99999999999\n-5\n1e9\n", "2000,0,100" },
                new object[] { "editor-level\n2147483647\n300\n-1\n", "2000,200,0" },
                // A name reaching out of the level folder loads nothing, the numbers still read.
                new object[] { "../../outside\n3\n4\n5\n", "3,4,5" },
                new object[] { new string('x', 5000), "50,75,0" },
            };
            foreach (object[] c in cases)
            {
                e.runCount = 50;
                e.movesPerRun = 75;
                e.minPercent = 0.0f;
                if (c[0] == null)
                    File.Delete(e.StateFilePath);
                else
                    EditorScene.WriteState((string)c[0]);
                e.levelName = LevelEditor.DefaultLevelName;
                e.LoadEditorState();
                Assert.AreEqual((string)c[1], e.runCount + "," + e.movesPerRun + "," + e.minPercent.ToString(System.Globalization.CultureInfo.InvariantCulture),
                    "state file " + (c[0] == null ? "missing" : ((string)c[0]).Substring(0, Math.Min(30, ((string)c[0]).Length)).Replace("\n", "|")));
                Assert.AreEqual(LevelEditor.DefaultLevelName, e.levelName, "the level name stays the editor's own");
            }
            Assert.IsTrue(e.playSession.settings == e.settings, "the level flow shares the editor's record");
            File.WriteAllText(e.StateFilePath, good);
            e.LoadEditorState();
            Assert.IsTrue(e.IsNameAllowed("my-level"), "a plain name");
            object[] refused = { "a" + LevelEditor.DefaultLevelName, LevelEditor.StateFileName + "x", "../up", "sub/level", "..", "" };
            foreach (object n in refused)
                Assert.IsFalse(e.IsNameAllowed((string)n), "refused: " + n);
        }
    }
}
