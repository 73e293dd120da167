using System;
using System.IO;
using QuarnEngine;

namespace QuarnTests
{
    // The level file reader and writer against the level builder's bytes.
    public class LevelLoaderTests
    {
        static Match3 Load(string name, LevelSettings settings)
        {
            Match3 board = LevelFiles.NewBoard();
            LevelLoader.ReadLevel(name, LevelFiles.Folder, board, settings);
            return board;
        }

        [Test]
        public static void ReadingFillsPiecesCellsPortalsAndSettings()
        {
            LevelSettings settings = new LevelSettings();
            Match3 board = Load("obstacles", settings);
            Assert.AreEqual(4, settings.colourCount, "colour count");
            Assert.AreEqual(12, settings.dropTarget, "collect target");
            Assert.AreEqual(35, settings.moveLimit, "move limit");
            Assert.IsTrue(!settings.boosterEnabled1, "the file's HUD switch is read after the default true");
            int[][] kinds = { new int[] { 1, 6, 12 }, new int[] { 2, 6, 12 }, new int[] { 3, 6, 20 }, new int[] { 4, 6, 23 },
                              new int[] { 5, 6, 24 }, new int[] { 6, 6, 31 }, new int[] { 1, 4, 27 }, new int[] { 3, 4, 28 },
                              new int[] { 5, 4, 14 }, new int[] { 7, 4, 29 } };
            foreach (int[] k in kinds)
                Assert.AreEqual((Match3.PieceKind)k[2], board.pieces[k[0], k[1]].kind, "kind at " + k[0] + ", " + k[1]);
            Assert.AreEqual(Match3.PieceColor.None, board.pieces[1, 6].colour, "colour 0");
            Assert.IsTrue(board.pieces[1, 6].altLook, "colour 0 fixes the look");
            Assert.AreEqual(Match3.PieceColor.C2, board.pieces[2, 6].colour, "fixed colour 2 in a 4-colour level");
            Assert.IsTrue(!board.pieces[0, 0].altLook, "seeded position");
            Assert.AreEqual(Match3.PieceColor.None, board.pieces[5, 4].colour, "kind 14 loses its colour");
            int[][] cells = { new int[] { 0, 5, 3 }, new int[] { 8, 5, 4 }, new int[] { 0, 4, 1 }, new int[] { 2, 4, 2 },
                              new int[] { 5, 4, 5 }, new int[] { 6, 4, 6 }, new int[] { 7, 4, 7 }, new int[] { 4, 2, 1 } };
            foreach (int[] c in cells)
                Assert.AreEqual((Match3.CellKind)c[2], board.cells[c[0], c[1]].kind, "cell at " + c[0] + ", " + c[1]);
            Assert.IsTrue(board.cells[0, 6].linkOut && board.cells[0, 6].linkTarget.Is(0, 4), "portal entry");
            Assert.IsTrue(board.cells[8, 4].linkIn && board.cells[8, 4].linkSource.Is(8, 6), "portal outlet");
            Assert.IsTrue(!board.AnyCell(board.BreakMatchAt), "no initial run");
        }

        [Test]
        public static void SpawnCodesSetAllFlagsAndCodesFromElevenKeepTheDefaults()
        {
            LevelSettings settings = new LevelSettings();
            Match3 board = Load("goalpieces", settings);
            // code: spawner, spawnsGoalPieces, exit, dropsKind9, alwaysDropsKind9, 14, 22, 25, 29
            string[] expected = { "100000000", "110000000", "100100000", "110100000", "100010000", "100001000", "100000100", "100000010", "100000001" };
            for (int x = 0; x < 9; x++)
                Assert.AreEqual(expected[x], Flags(board.cells[x, 8]), "top row code " + (x + 1));
            Assert.AreEqual("000000000", Flags(board.cells[0, 0]), "code 0");
            Assert.AreEqual("001000000", Flags(board.cells[1, 0]), "code 3");
            Assert.AreEqual("011000000", Flags(board.cells[8, 0]), "code 11 keeps the bottom row's exit");
            Assert.AreEqual("010000000", Flags(board.cells[4, 4]), "code 11 in the middle");
            Assert.AreEqual(Match3.PieceKind.K22, board.pieces[7, 5].kind, "kind 22");
            Assert.AreEqual(Match3.PieceKind.K25, board.pieces[4, 4].kind, "kind 25");
            Assert.AreEqual(4, settings.convertLimit, "dropped item limit");
            Assert.AreEqual(3, settings.itemTarget1, "goal piece target");
            Assert.AreEqual(30, settings.spawnTierTo[1], "band high");
            Assert.AreEqual(3, board.goalPieceCount + 0 * board.kind10Count - 2, "recount after the read: five goal pieces");
        }

        static string Flags(Match3.Cell c)
        {
            bool[] f = { c.spawner, c.spawnsGoalPieces, c.exit, c.dropsKind9, c.alwaysDropsKind9, c.dropsKind14, c.dropsKind22, c.dropsKind25, c.dropsKind29 };
            string s = "";
            foreach (bool b in f)
                s += b ? "1" : "0";
            return s;
        }

        [Test]
        public static void APreviewReadsOnlyTheSettings()
        {
            LevelSettings settings = new LevelSettings();
            LevelLoader.ReadLevel("timed", LevelFiles.Folder, null, settings);
            Assert.AreEqual(7, settings.width, "width");
            Assert.AreEqual(8, settings.height, "height");
            Assert.AreEqual(90, settings.timeLimit, "time limit");
            Assert.AreEqual(20, settings.specialTarget1, "colour goal");
            Assert.AreEqual(2, settings.comboGoal2[0], "pair goal code");
            Assert.AreEqual(-1, settings.comboGoal2[1], "pair goal any partner");
            Assert.AreEqual(1, settings.comboGoal2[2], "pair goal target");
            Assert.AreEqual(LevelFiles.Folder + "timed" + LevelLoader.levelExtension, settings.name, "source path");
        }

        [Test]
        public static void WrittenLevelsReadBackTheSame()
        {
            foreach (string name in LevelFiles.builtIn)
            {
                LevelSettings first = new LevelSettings();
                Match3 a = Load(name, first);
                first.movesUsed = 7;
                first.score = 1234;
                string path = LevelFiles.Scratch + "copy" + LevelLoader.levelExtension;
                LevelLoader.WriteBoard(path, a, first);
                int seeds = first.seeds == null ? 0 : first.seeds.Length;
                int portals = 0;
                a.ForEachCell(delegate(Match3.Int2 p) { if (a.GetCell(p).linkOut) portals++; });
                Assert.AreEqual((long)(446 + 4 * seeds + 4 * portals), new FileInfo(path).Length, name + " record length");

                LevelSettings second = new LevelSettings();
                Match3 b = LevelFiles.NewBoard();
                LevelLoader.ReadLevel("copy", LevelFiles.Scratch, b, second);
                a.ForEachCell(delegate(Match3.Int2 p)
                {
                    Assert.AreEqual(a.GetPiece(p).kind, b.GetPiece(p).kind, name + " kind at " + p);
                    if (a.GetPiece(p).altLook)
                        Assert.AreEqual(a.GetPiece(p).colour, b.GetPiece(p).colour, name + " fixed colour at " + p);
                });
                // A seeded colour is stored as "seeded" and drawn again on reading, beside the
                // colourless pieces that are now stored as fixed: from the first written copy on,
                // the board repeats exactly.
                LevelLoader.WriteBoard(path, b, second);
                Match3 c = LevelFiles.NewBoard();
                LevelLoader.ReadLevel("copy", LevelFiles.Scratch, c, new LevelSettings());
                Assert.AreEqual(BoardDrawing.Draw(b), BoardDrawing.Draw(c), name + " pieces");
                a.ForEachCell(delegate(Match3.Int2 p)
                {
                    Assert.AreEqual(Stored(a.GetCell(p)), Stored(b.GetCell(p)), name + " cell " + p);
                    Match3.Int2 ta = a.GetCell(p).linkTarget, tb = b.GetCell(p).linkTarget;
                    Assert.AreEqual(ta == null ? "" : ta.ToString(), tb == null ? "" : tb.ToString(), name + " link " + p);
                });
                Assert.AreEqual(first.movesUsed, second.movesUsed, name + " moves used");
                Assert.AreEqual(first.score, second.score, name + " score");
                Assert.AreEqual(first.timeLimit > 0 ? first.timeUsed : 0, second.timeUsed, name + " time used");
                Assert.AreEqual(first.spawnTierWeight[2], second.spawnTierWeight[2], name + " band factor");
                Assert.AreEqual(first.convertLimit, second.convertLimit, name + " dropped item limit");
                Assert.AreEqual(first.comboGoal1[1], second.comboGoal1[1], name + " pair goal");
            }
        }

        // What a level file keeps of a cell: the spawn code has no row for the goal-piece
        // permission of a cell that is not a spawner, so it is left out there.
        static string Stored(Match3.Cell c)
        {
            bool goal = c.spawnsGoalPieces;
            if (!c.spawner)
                c.spawnsGoalPieces = false;
            string text = c.ToString();
            c.spawnsGoalPieces = goal;
            return text;
        }

        [Test]
        public static void WriterDifferencesAreTheListedOnes()
        {
            LevelSettings settings = new LevelSettings();
            Match3 a = Load("plain6", settings);
            a.pieces[0, 0].kind = Match3.PieceKind.K13;
            a.pieces[1, 0].kind = Match3.PieceKind.Coin;
            a.pieces[2, 0].kind = Match3.PieceKind.ChargedBomb;
            settings.extraTable2[1] = 9;
            settings.timeUsed = 44;
            string path = LevelFiles.Scratch + "diff" + LevelLoader.levelExtension;
            LevelLoader.WriteBoard(path, a, settings);
            LevelSettings back = new LevelSettings();
            back.extraTable2[1] = 5;
            Match3 b = LevelFiles.NewBoard();
            LevelLoader.ReadLevel("diff", LevelFiles.Scratch, b, back);
            Assert.AreEqual(Match3.CellKind.Overlay, b.cells[0, 0].kind, "kind 13 comes back as an overlay cell");
            Assert.AreEqual(Match3.PieceKind.Plain, b.pieces[0, 0].kind, "and a plain piece");
            Assert.AreEqual(Match3.PieceKind.Plain, b.pieces[1, 0].kind, "kind 18 is not stored");
            Assert.AreEqual(Match3.PieceKind.Plain, b.pieces[2, 0].kind, "kind 8 is not stored");
            Assert.AreEqual(0, back.extraTable2[1], "the spare triples are written as zeros");
            Assert.AreEqual(0, back.timeUsed, "time used is not kept in a move level");
        }

        [Test]
        public static void WritingAShorterRecordLeavesNoOldBytesBehind()
        {
            LevelSettings settings = new LevelSettings();
            Match3 board = Load("obstacles", settings);
            string path = LevelFiles.Scratch + "shrink" + LevelLoader.levelExtension;
            File.WriteAllBytes(path, new byte[2000]);
            LevelLoader.WriteBoard(path, board, settings);
            Assert.AreEqual(458L, new FileInfo(path).Length, "a 9 x 9 record with one seed and two portals");
        }

        [Test]
        public static void AWriteThatFailsMidwayLeavesTheOldFileWhole()
        {
            LevelSettings settings = new LevelSettings();
            Match3 board = Load("plain6", settings);
            string path = LevelFiles.Scratch + "keep" + LevelLoader.levelExtension;
            LevelLoader.WriteBoard(path, board, settings);
            byte[] before = File.ReadAllBytes(path);
            settings.comboGoal2 = null;   // the writer fails after the board layers
            settings.moveLimit = 3;
            bool threw = false;
            try
            {
                LevelLoader.WriteBoard(path, board, settings);
            }
            catch (NullReferenceException)
            {
                threw = true;
            }
            Assert.IsTrue(threw, "the failure reaches the caller");
            Assert.AreEqual(Convert.ToBase64String(before), Convert.ToBase64String(File.ReadAllBytes(path)), "old file unchanged");
            Assert.IsTrue(!File.Exists(path + ".tmp"), "no temporary file left");
        }

        struct BadHeader
        {
            public int offset, value;
            public string message;
            public BadHeader(int offset, int value, string message) { this.offset = offset; this.value = value; this.message = message; }
        }

        [Test]
        public static void HeadersOutsideTheBoardsRangeAreRefusedBeforeUse()
        {
            byte[] good = LevelFiles.Bytes("plain6");
            BadHeader[] cases =
            {
                new BadHeader(4, 10, "width 10"), new BadHeader(4, 0, "width 0"), new BadHeader(5, 255, "height 255"),
                new BadHeader(6, 1, "colour count 1"), new BadHeader(6, 2, "colour count 2"), new BadHeader(6, 7, "colour count 7"),
                // goal band count: after 12 header bytes, four 81-byte layers, the portal count and 4 bytes of limits
                new BadHeader(12 + 4 * 81 + 1 + 4, 4, "goal band count 4"),
            };
            foreach (BadHeader c in cases)
            {
                byte[] bytes = (byte[])good.Clone();
                bytes[c.offset] = (byte)c.value;
                string message = null;
                try
                {
                    LevelFiles.Read(bytes, LevelFiles.NewBoard(), new LevelSettings());
                }
                catch (LevelDataException e)
                {
                    message = e.Message;
                }
                Assert.Contains(c.message, message, "refusal of " + c.message);
            }
        }

        [Test]
        public static void PortalsWithAnEndOutsideTheFilesBoardAreRefused()
        {
            byte[] timed = LevelFiles.Bytes("timed");   // 7 x 8, one seed, no portals
            int portalCount = 12 + 4 * 56;
            int[][] ends = { new int[] { 7, 0, 0, 0 }, new int[] { 0, 8, 0, 0 }, new int[] { 0, 0, 8, 0 }, new int[] { 0, 0, 0, 200 } };
            foreach (int[] e in ends)
            {
                byte[] bytes = new byte[timed.Length + 4];
                Array.Copy(timed, bytes, portalCount);
                bytes[portalCount] = 1;
                for (int i = 0; i < 4; i++)
                    bytes[portalCount + 1 + i] = (byte)e[i];
                Array.Copy(timed, portalCount + 1, bytes, portalCount + 5, timed.Length - portalCount - 1);
                string message = null;
                try
                {
                    LevelFiles.Read(bytes, LevelFiles.NewBoard(), new LevelSettings());
                }
                catch (LevelDataException x)
                {
                    message = x.Message;
                }
                Assert.Contains("outside the 7 x 8 board", message, "portal " + e[0] + " " + e[1] + " " + e[2] + " " + e[3]);
            }
        }

        [Test]
        public static void ShortFilesFailOrKeepTheirOptionalFields()
        {
            byte[] good = LevelFiles.Bytes("goalpieces");
            LevelSettings s = new LevelSettings();
            s.convertLimit = 99;
            s.boosterEnabled2 = false;
            LevelFiles.Read(LevelFiles.Cut(good, good.Length - 14), LevelFiles.NewBoard(), s);
            Assert.IsTrue(s.boosterEnabled1 && s.boosterEnabled2 && s.boosterEnabled3, "ending after the band factors: switches true");
            Assert.AreEqual(99, s.convertLimit, "dropped item limit kept");
            s = new LevelSettings();
            LevelFiles.Read(LevelFiles.Cut(good, good.Length - 2), LevelFiles.NewBoard(), s);
            Assert.IsTrue(!s.boosterEnabled1, "ending after the switches: switches read");
            Assert.AreEqual(0, s.convertLimit, "limit keeps its fresh value");
            bool threw = false;
            try
            {
                LevelFiles.Read(LevelFiles.Cut(good, 100), LevelFiles.NewBoard(), new LevelSettings());
            }
            catch (EndOfStreamException)
            {
                threw = true;
            }
            Assert.IsTrue(threw, "a file ending inside the board layers fails");
        }

        [Test]
        public static void VersionOtherThanZeroLeavesTheBoardClearedAndTheSettingsAlone()
        {
            byte[] bytes = LevelFiles.Bytes("plain6");
            bytes[0] = 1;
            Match3 board = LevelFiles.NewBoard();
            board.pieces[3, 3].colour = Match3.PieceColor.C5;
            LevelSettings s = new LevelSettings();
            LevelFiles.Read(bytes, board, s);
            Assert.AreEqual(1, s.formatTag, "version stored");
            Assert.AreEqual(50, s.moveLimit, "settings untouched");
            Assert.AreEqual(Match3.PieceColor.None, board.pieces[3, 3].colour, "board cleared");
            Assert.AreEqual(9, board.spawnerCells.Count, "visuals reset with their recount");
        }

        [Test]
        public static void AMissingFileLeavesTheSettingsAndTheClearedBoard()
        {
            LevelSettings s = new LevelSettings();
            s.moveLimit = 12;
            Match3 board = LevelFiles.NewBoard();
            LevelLoader.ReadLevel("no-such-level", LevelFiles.Scratch, board, s);
            Assert.AreEqual(12, s.moveLimit, "settings untouched");
            Assert.AreEqual(LevelFiles.Scratch + "no-such-level" + LevelLoader.levelExtension, s.name, "attempted path");
        }

        [Test]
        public static void ASeedCountOfZeroSeedsWithTheBoardsDefault()
        {
            LevelSettings s = new LevelSettings();
            Match3 a = Load("plain6", s);
            s.seeds = null;
            string path = LevelFiles.Scratch + "noseed" + LevelLoader.levelExtension;
            LevelLoader.WriteBoard(path, a, s);
            Assert.AreEqual((byte)0, File.ReadAllBytes(path)[7], "seed count written as 0");
            LevelSettings back = new LevelSettings();
            Match3 b = LevelFiles.NewBoard();
            b.defaultSeed = 1001;
            LevelLoader.ReadLevel("noseed", LevelFiles.Scratch, b, back);
            Assert.IsTrue(back.seeds == null, "seeds absent");
            Assert.AreEqual(BoardDrawing.Draw(a), BoardDrawing.Draw(b), "the default seed 1001 gives plain6's board");
        }
    }
}
