using System;
using System.IO;
using QuarnEngine;

namespace QuarnTests.LevelSet
{
    // The level files the builder wrote from the small plan (Tools/LevelBuilder/Tests/small.plan,
    // one level of each goal kind, in the folder QUARN_SMALL_PLAN_DIR names) load through the
    // level loader with the settings their rows plan.
    public class SmallPlanTests
    {
        static LevelSettings Read(int level) { return Read(level, null); }

        static LevelSettings Read(int level, Match3 board)
        {
            string folder = Environment.GetEnvironmentVariable("QUARN_SMALL_PLAN_DIR");
            Assert.IsTrue(!string.IsNullOrEmpty(folder) && Directory.Exists(folder), "QUARN_SMALL_PLAN_DIR names the written plan");
            LevelSettings s = new LevelSettings();
            LevelLoader.ReadLevel("level" + level, folder + Path.DirectorySeparatorChar, board, s);
            return s;
        }

        // The placed pieces and cells as the board reads them, in sorted order: "kind:colour" of
        // each piece of the kinds asked for and "cell:kind" of each cell of the cell kinds asked
        // for; for each blocked cell that holds what falls onto it, whether the cell below it is
        // a spawner, and for each shielded fixed piece whether its column's spawner drops goal
        // pieces.
        static string Placed(int level, int[] kinds, int[] cellKinds)
        {
            Match3 board = BoardSimulation.Board;
            Read(level, board);
            System.Collections.Generic.List<string> s = new System.Collections.Generic.List<string>();
            for (int y = 0; y < board.height; y++)
                for (int x = 0; x < board.width; x++)
                {
                    Match3.Int2 p = new Match3.Int2(x, y);
                    Match3.Piece piece = board.GetPiece(p);
                    Match3.Cell cell = board.GetCell(p);
                    if (Array.IndexOf(kinds, (int)piece.kind) >= 0)
                        s.Add((int)piece.kind + ":" + (int)piece.colour + (piece.kind != Match3.PieceKind.K28 ? ""
                            : SpawnerAbove(board, x, y).spawnsGoalPieces ? "/goal drops above" : "/no goal drops above"));
                    if (Array.IndexOf(cellKinds, (int)cell.kind) >= 0)
                        s.Add("cell:" + (int)cell.kind + (cell.kind != Match3.CellKind.Blocked3 ? ""
                            : board.GetCell(new Match3.Int2(x, y - 1)).spawner ? "/spawner below" : "/no spawner below"));
                }
            s.Sort(string.CompareOrdinal);
            return string.Join(" ", s.ToArray());
        }

        static Match3.Cell SpawnerAbove(Match3 board, int x, int y)
        {
            for (int top = board.height - 1; top > y; top--)
                if (board.GetCell(new Match3.Int2(x, top)).spawner)
                    return board.GetCell(new Match3.Int2(x, top));
            Assert.IsTrue(false, "a spawner above (" + x + ", " + y + ")");
            return null;
        }

        [Test]
        public static void PlacedPiecesAndCellsLoadWithTheirColoursAndTheirSpawners()
        {
            // level, piece kinds, cell kinds, what the board holds
            object[][] cases = {
                new object[] { 20, new int[] { 15, 22 }, new int[] { 3 },
                    "15:1 15:2 15:3 22:1 22:2 cell:3/spawner below cell:3/spawner below" },
                new object[] { 21, new int[0], new int[] { 6, 7 }, "cell:6 cell:6 cell:7 cell:7" },
                new object[] { 22, new int[] { 11, 28 }, new int[0], "11:1 11:2 28:0/no goal drops above 28:0/no goal drops above" },
                new object[] { 24, new int[] { 16 }, new int[0], "16:1 16:2 16:3" },
            };
            foreach (object[] c in cases)
                Assert.AreEqual((string)c[3], Placed((int)c[0], (int[])c[1], (int[])c[2]), "level " + c[0]);
            TestRunner.Keep(BoardSimulation.Board.gameObject);
        }

        // Level 23's 7 x 8 rectangle on the board: '#' a blocked cell, '.' a playable one, the
        // top row first. The board plays every cell a file leaves out, so the rectangle comes as a
        // whole board with the cells around it blocked.
        [Test]
        public static void ARectangleStandsOnTheBottomRowCentredAndTheCellsAroundItAreBlocked()
        {
            Match3 board = BoardSimulation.Board;
            Read(23, board);
            System.Text.StringBuilder rows = new System.Text.StringBuilder();
            for (int y = board.height - 1; y >= 0; y--)
            {
                for (int x = 0; x < board.width; x++)
                    rows.Append(board.GetCell(new Match3.Int2(x, y)).kind == Match3.CellKind.Blocked4 ? '#' : '.');
                rows.Append(y > 0 ? "/" : "");
            }
            Assert.AreEqual("#########/#.......#/#.......#/#.......#/#.......#/#.......#/#.......#/#.......#/#.......#", rows.ToString(),
                "the rows from the top");
            TestRunner.Keep(BoardSimulation.Board.gameObject);
        }

        [Test]
        public static void EachGoalKindLoadsWithItsPlannedSettings()
        {
            // level, width, height, colours, move limit, time limit, star scores 1-3, floor tiles
            int[][] cases = {
                new int[] { 20, 9, 9, 5, 25, 0, 1500, 3000, 4500, 0 },
                new int[] { 21, 9, 9, 4, 30, 0, 600, 1800, 3000, 8 },
                new int[] { 22, 9, 9, 5, 30, 0, 500, 1750, 3000, 0 },
                new int[] { 23, 9, 9, 5, 25, 0, 500, 1750, 3000, 0 },
                new int[] { 24, 9, 9, 5, 30, 0, 500, 1750, 3000, 0 },
                new int[] { 25, 9, 9, 5, 0, 90, 400, 1700, 3000, 6 },
            };
            foreach (int[] c in cases)
            {
                LevelSettings s = Read(c[0]);
                string what = "level " + c[0] + ": ";
                Assert.AreEqual(c[1], s.width, what + "width");
                Assert.AreEqual(c[2], s.height, what + "height");
                Assert.AreEqual(c[3], s.colourCount, what + "colours");
                Assert.AreEqual(c[4], s.moveLimit, what + "move limit");
                Assert.AreEqual(c[5], s.timeLimit, what + "time limit");
                Assert.AreEqual(c[6], s.starScore1, what + "first star");
                Assert.AreEqual(c[7], s.starScore2, what + "second star, the midpoint");
                Assert.AreEqual(c[8], s.starScore3, what + "third star");
                Assert.AreEqual(c[9], s.dropTarget, what + "floor tiles to clear");
                Assert.AreEqual(10000 + c[0], s.seeds[0], what + "the board's seed comes from the level number");
            }
            LevelSettings pieces = Read(22);
            Assert.AreEqual("2 1 0", pieces.GetItemTarget(0) + " " + pieces.GetItemTarget(1) + " " + pieces.GetItemTarget(2), "goal pieces by colour");
            LevelSettings specials = Read(23);
            Assert.AreEqual("10 0 10 0 0 0", string.Join(" ", Array.ConvertAll(new int[] { 0, 1, 2, 3, 4, 5 }, k => specials.GetSpecialTarget(k).ToString())), "specials by kind");
            int[] pair = Read(24).GetComboGoal(0);
            Assert.AreEqual("0 -1 2", pair[0] + " " + pair[1] + " " + pair[2], "a pair goal of one special kind alone");
        }
    }
}
