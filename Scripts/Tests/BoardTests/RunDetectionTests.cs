using System;
using QuarnEngine;

namespace QuarnTests
{
    // Runs found on drawn boards and the specials made from them.
    public class RunDetectionTests
    {
        struct Case
        {
            public string name;
            public string[] board;
            public bool horizontalDrag;
            public string marks;
            public Case(string name, bool horizontalDrag, string marks, params string[] board)
            {
                this.name = name; this.horizontalDrag = horizontalDrag; this.marks = marks; this.board = board;
            }
        }

        [Test]
        public static void RunsMarkTheirPiecesAndPlaceTheirSpecial()
        {
            Case[] cases =
            {
                new Case("row of 3", true, "0 0 0 0 / 0x 0x 0x 0", "2 3 4 5", "1 1 1 6"),
                new Case("row of 4, horizontal swap: row clearer at the swapped piece", true, "0 0 0 0 / 0x 0x 1 0x",
                         "2 3 4 5", "1 1 1m 1"),
                new Case("row of 4, vertical swap: column clearer there", false, "0 0 0 0 / 0x 0x 2 0x", "2 3 4 5", "1 1 1m 1"),
                new Case("row of 4 nothing moved: column clearer at index 1", true, "0 0 0 0 / 0x 2 0x 0x", "2 3 4 5", "1 1 1 1"),
                new Case("row of 4 with a cycling piece", true, "0 0 0 0 / 0x 0x 0x 1", "2 3 4 5", "1 1 1 1k9"),
                new Case("row of 5 nothing moved: colour bomb first", true, "0 0 0 0 0 / 7 0x 0x 0x 0x", "2 3 4 5 6", "1 1 1 1 1"),
                new Case("row of 5 with a moved piece", true, "0 0 0 0 0 / 0x 0x 0x 7 0x", "2 3 4 5 6", "1 1 1 1m 1"),
                new Case("column of 5 nothing moved: colour bomb third", true, "0x 0 / 0x 0 / 7 0 / 0x 0 / 0x 0",
                         "1 2", "1 3", "1 4", "1 5", "1 6"),
                new Case("column of 4 nothing moved: column clearer second", true, "0x 0 / 0x 0 / 2 0 / 0x 0",
                         "1 2", "1 3", "1 4", "1 5"),
                new Case("L of 3 + 3: area bomb at the corner", true, "0x 0 0 / 0x 0 0 / 3 0x 0x",
                         "1 2 3", "1 4 5", "1 1 1"),
                // The stem, found after the bar, marks the joint's new bomb again; the
                // activation pass drops that mark from a special made in this move.
                new Case("T with a stem of 4: only the area bomb", true, "0 0x 0 / 0 0x 0 / 0 0x 0 / 0x 3x 0x",
                         "2 1 3", "4 1 5", "6 1 2", "1 1 1"),
                new Case("two runs in one row", true, "0x 0x 0x 0 0x 0x 0x", "1 1 1 2 3 3 3"),
                new Case("a colourless piece ends a run", true, "0 0 0 0", "1 1 0 1"),
                new Case("a colour bomb cannot match", true, "0 0 7 0", "1 1 1k7 1"),
                new Case("kind 13 matches", true, "0x 0x 13x", "1 1 1k13"),
            };
            foreach (Case c in cases)
            {
                Match3 board = BoardDrawing.Make(c.board);
                board.lastDragHorizontal = c.horizontalDrag;
                board.FindRuns();
                Assert.AreEqual(c.marks, BoardDrawing.Marks(board), c.name);
            }
        }

        // Rows of a board are searched as packed words of three bits a colour where they fit;
        // a board wider than that, or a colour code over seven, is searched position by
        // position, and finds the same runs.
        [Test]
        public static void RunsAreFoundOnBoardsTooWideToPackAndWithColourCodesOverSeven()
        {
            // 24 wide: a run at the right edge, past what one packed word holds.
            string[] rows = new string[2], marks = new string[2];
            for (int r = 0; r < 2; r++)
            {
                string[] colours = new string[24], marked = new string[24];
                for (int x = 0; x < 24; x++)
                {
                    bool run = r == 1 && x > 20;
                    colours[x] = run ? "6" : ((x % 2) + 2 * r + 2).ToString();
                    marked[x] = run ? "0x" : "0";
                }
                rows[r] = string.Join(" ", colours);
                marks[r] = string.Join(" ", marked);
            }
            Match3 wide = BoardDrawing.Make(rows);
            wide.FindRuns();
            Assert.AreEqual(string.Join(" / ", marks), BoardDrawing.Marks(wide), "24 wide");
            Case[] cases =
            {
                // Packed, 9 would spill a bit into its neighbour and read as three of colour 1.
                new Case("colour 9 beside two of colour 1", true, "0 0 0 0 / 0 0 0 0", "2 3 4 5", "9 1 1 2"),
                new Case("three of colour 9", true, "0 0 0 0 / 0x 0x 0x 0", "2 3 4 5", "9 9 9 2"),
                new Case("a column of colour 8", true, "0x 0 / 0x 0 / 0x 0", "8 1", "8 2", "8 1"),
            };
            foreach (Case c in cases)
            {
                Match3 board = BoardDrawing.Make(c.board);
                board.FindRuns();
                Assert.AreEqual(c.marks, BoardDrawing.Marks(board), c.name);
            }
        }

        [Test]
        public static void TheClearOfACrossingSparesItsNewBomb()
        {
            Match3 board = BoardDrawing.Make("2 1 3", "4 1 5", "6 1 2", "1 1 1");
            board.simulating = false;
            board.FindRuns();
            board.ActivateSpecials();
            board.ClearPass();
            Assert.AreEqual("0 . 0 / 0 . 0 / 0 . 0 / . 3 .", BoardDrawing.Marks(board), "only the bomb stays, unmarked");
            Assert.AreEqual(100.0f, board.runningScore, "five pieces scored");
        }

        [Test]
        public static void ANewClearerThatCannotReplaceAClearerMovesAlongTheRun()
        {
            // The swapped piece is already a row clearer; the new one searches back to index 1
            // (index 0 is not examined backwards), then forward.
            Match3 board = BoardDrawing.Make("2 3 4 5", "1 1k1 1k1m 1");
            board.lastDragHorizontal = true;
            board.FindRuns();
            Assert.AreEqual("0 0 0 0 / 0x 1x 1x 1", BoardDrawing.Marks(board), "placed on the last plain piece");
            Match3 full = BoardDrawing.Make("2 3 4 5", "1 1k1 1k1m 1k2");
            full.lastDragHorizontal = true;
            full.FindRuns();
            Assert.AreEqual("0 0 0 0 / 0x 1x 1x 2x", BoardDrawing.Marks(full), "no special when none can be replaced");
        }

        [Test]
        public static void ReplacementFollowsTheTable()
        {
            Match3 board = BoardDrawing.Make("1");
            int[] newKinds = { 1, 2, 3, 7 };
            // rows: existing kind; columns: new kind 1, 2, 3, 7
            int[][] table =
            {
                new int[] { 0, 1, 1, 1, 1 }, new int[] { 9, 1, 1, 1, 1 }, new int[] { 1, 0, 0, 1, 1 }, new int[] { 2, 0, 0, 1, 1 },
                new int[] { 3, 0, 0, 0, 1 }, new int[] { 4, 0, 0, 0, 0 }, new int[] { 7, 0, 0, 0, 0 }, new int[] { 10, 0, 0, 0, 0 },
                new int[] { 13, 0, 0, 0, 0 },
            };
            foreach (int[] row in table)
                for (int i = 0; i < 4; i++)
                    Assert.AreEqual(row[i + 1] == 1, board.CanReplace(newKinds[i], row[0]), "CanReplace(" + newKinds[i] + ", " + row[0] + ")");
        }

        [Test]
        public static void NeighboursOfARunAreMarkedExceptGoalPiecesBesideAnOverlay()
        {
            Match3 board = BoardDrawing.Make("2 2k29 3", "1c5 1 1");
            board.FindRuns();
            Assert.IsTrue(board.pieces[2, 1].nextToMatch, "above the run");
            Assert.IsTrue(board.pieces[1, 1].nextToMatch, "kind 29 above a plain cell of the run");
            Match3 covered = BoardDrawing.Make("2k29 2 3", "1c5 1 1");
            covered.FindRuns();
            Assert.IsTrue(!covered.pieces[0, 1].nextToMatch, "kind 29 above the overlaid piece stays unmarked");
        }

        [Test]
        public static void ASpecialMadeOnAFloorTakesOneLayer()
        {
            Match3 board = BoardDrawing.Make("2 3 4 5", "1 1c2 1 1");
            board.FindRuns();
            Assert.AreEqual(Match3.CellKind.Floor1, board.cells[1, 0].kind, "two layers become one under the new special");
            Assert.IsTrue(board.moveHadEffect, "a special made is an effect");
        }
    }
}
