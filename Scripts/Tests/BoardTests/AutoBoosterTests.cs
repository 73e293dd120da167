using System;
using QuarnEngine;

namespace QuarnTests
{
    // The boosters that choose their own target, on simulated boards without refill (so a
    // clear leaves a trace that only that clear can have left).
    public class AutoBoosterTests
    {
        static Match3 Plain9()
        {
            Match3 board = MoveFinderTests.Filled(9, 9);
            board.noRefill = true;
            return board;
        }

        static float Row(Match3 board, int y, bool specials)
        {
            float s = 0.0f;
            for (int x = 0; x < board.width; x++)
                s += board.GetBoosterCellValue(new Match3.Int2(x, y), specials);
            return s;
        }

        [Test]
        public static void CellValuesFollowFloorsKindsOverlaysAndTheMiddle()
        {
            object[][] cases =
            {
                // token at (0, 0) (no centre bias), countSpecials, value
                new object[] { "4", false, 0.25f },
                new object[] { "4c1", false, 10.25f },
                new object[] { "4c2k1", false, 8.25f },
                new object[] { "4c3", false, 0.0f },
                new object[] { "4c4k10", false, 1.0f },
                new object[] { "4k3", false, -3.75f },
                new object[] { "4k7", false, -7.75f },
                new object[] { "4k11", false, 0.25f },
                new object[] { "4k11", true, 8.25f },
                new object[] { "4k22", false, 0.25f },
                new object[] { "4k22", true, -99.75f },
                new object[] { "4k14", false, 0.75f },
                new object[] { "4k25", false, -1.75f },
                new object[] { "4c5", false, 1.25f },
                new object[] { "4k31", false, 1.25f },
            };
            foreach (object[] c in cases)
            {
                Match3 board = MoveFinderTests.Filled(9, 9, "0,0=" + c[0]);
                Assert.AreNear((float)c[2], board.GetBoosterCellValue(BoardDrawing.At(0, 0), (bool)c[1]), 1e-5f, c[0] + " " + c[1]);
            }
            Match3 plain = Plain9();
            Assert.AreNear(0.45f, plain.GetBoosterCellValue(BoardDrawing.At(4, 4), false), 1e-5f, "the middle cell");
            Assert.AreNear(3.29f, Row(plain, 4, false), 1e-4f, "row 4");
            Assert.AreNear(2.57f, Row(plain, 3, false), 1e-4f, "row 3");
            Assert.AreNear(2.57f, Row(plain, 5, false), 1e-4f, "row 5");
            Assert.AreNear(2.39f, Row(plain, 0, false), 1e-4f, "row 0");
        }

        [Test]
        public static void TheBestRowBoosterClearsTheMiddleRowOfAPlainBoard()
        {
            Match3 board = Plain9();
            board.BoosterClearBestRow();
            Assert.IsTrue(board.moveResolved, "moveResolved");
            Assert.AreEqual(180.0f, board.runningScore, "nine pieces cleared");
            // The rows above the cleared row 4 fell by one; the top row is empty.
            Assert.AreEqual(". . . . . . . . .", BoardDrawing.Draw(board).Substring(0, 17), "top row");
            Assert.AreEqual(MoveFinderTests.Filled(9, 9).pieces[0, 5].colour, board.pieces[0, 4].colour, "row 5 fell to row 4");
        }

        [Test]
        public static void AmongEqualRowsTheLowestIsCleared()
        {
            // One floor in row 0 and one in row 1 in the same column: equal rows.
            Match3 board = MoveFinderTests.Filled(5, 3, "1,0=4c1", "1,1=5c1");
            board.noRefill = true;
            board.BoosterClearBestRow();
            Assert.AreEqual(Match3.CellKind.Plain, board.cells[1, 0].kind, "row 0's floor was cleared");
            Assert.AreEqual(Match3.CellKind.Floor1, board.cells[1, 1].kind, "row 1's floor stays");
        }

        [Test]
        public static void AKind22PieceKeepsTheBestColumnBoosterAwayFromItsColumnOnly()
        {
            // Column 4 has the most centre bias; with a kind-22 piece it is passed over for column 3.
            Match3 board = MoveFinderTests.Filled(9, 9, "4,6=4k22");
            board.noRefill = true;
            board.BoosterClearBestColumn();
            Assert.AreEqual(Match3.PieceKind.Empty, board.pieces[3, 8].kind, "column 3 cleared (its top is empty)");
            Assert.AreEqual(Match3.PieceKind.K22, board.pieces[4, 6].kind, "column 4 untouched");
            // A row holding it is not penalised: row 6 scores as a plain row does.
            Assert.AreNear(Row(Plain9(), 6, false), Row(MoveFinderTests.Filled(9, 9, "4,6=4k22"), 6, false), 1e-5f, "row 6");
        }

        [Test]
        public static void WhenEveryColumnScoresMinus100TheBestColumnBoosterOnlyResolvesTheMove()
        {
            // Two kind-22 pieces in every column: each column scores about -198.
            string[] places = new string[10];
            for (int x = 0; x < 5; x++)
            {
                places[2 * x] = x + ",2=4k22";
                places[2 * x + 1] = x + ",1=5k22";
            }
            Match3 board = MoveFinderTests.Filled(5, 4, places);
            board.noRefill = true;
            string before = BoardDrawing.Draw(board);
            board.motionStartTime = 0.0f;
            board.BoosterClearBestColumn();
            Assert.IsTrue(board.moveResolved, "moveResolved");
            Assert.AreEqual(before, BoardDrawing.Draw(board), "board");
            Assert.AreEqual(0.0f, board.motionStartTime, "no motion hold");
        }

        [Test]
        public static void TheDropBoosterMakesAColourBombNearTheMiddleAwayFromOtherBombs()
        {
            for (int seed = 1; seed <= 20; seed++)
            {
                Match3 board = MoveFinderTests.Filled(9, 9, "4,4=5k7");
                QuarnEngine.Random.seed = seed;
                board.BoosterDropAtRandomCell();
                Match3.Int2 t = board.dropBoosterTarget;
                Assert.IsTrue(t != null && t.x >= 2 && t.x <= 6 && t.y >= 2 && t.y <= 6, "seed " + seed + ": target " + t);
                Assert.AreEqual(Match3.PieceKind.ColourBomb, board.pieces[t.x, t.y].kind, "seed " + seed + ": kind");
                Assert.AreEqual(MoveFinderTests.Filled(9, 9).pieces[t.x, t.y].colour, board.pieces[t.x, t.y].colour, "seed " + seed + ": colour kept");
                Assert.IsTrue(Math.Abs(t.x - 4) + Math.Abs(t.y - 4) > 1, "seed " + seed + ": not next to the bomb at (4, 4)");
            }
        }

        [Test]
        public static void TheDropBoosterGivesUpAfter200Tries()
        {
            // Bombs on every other cell of the middle square: every other cell touches one.
            System.Collections.Generic.List<string> places = new System.Collections.Generic.List<string>();
            for (int y = 2; y <= 6; y++)
                for (int x = 2; x <= 6; x++)
                    if ((x + y) % 2 == 0)
                        places.Add(x + "," + y + "=5k7");
            Match3 board = MoveFinderTests.Filled(9, 9, places.ToArray());
            string before = BoardDrawing.Draw(board);
            QuarnEngine.Random.seed = 3;
            board.BoosterDropAtRandomCell();
            Assert.IsTrue(board.dropBoosterTarget == null, "no target");
            Assert.AreEqual(before, BoardDrawing.Draw(board), "board");
        }

        [Test]
        public static void FinishingTheDropGivesAColourlessTargetColour1()
        {
            Match3 board = MoveFinderTests.Filled(5, 5, "2,2=0k14");
            board.dropBoosterTarget = BoardDrawing.At(2, 2);
            board.FinishDropTransform();
            Assert.AreEqual("7 1", (int)board.pieces[2, 2].kind + " " + (int)board.pieces[2, 2].colour, "kind and colour");
        }

        [Test]
        public static void ChargePiecesFillTheirCountersAndAFullSetFiresOnce()
        {
            // kind, colour, counter it adds to and the entry
            object[][] cases =
            {
                new object[] { 15, 1, "row", 0 },
                new object[] { 15, 3, "row", 2 },
                new object[] { 15, 4, "drop", 0 },
                new object[] { 16, 2, "column", 1 },
                new object[] { 16, 5, "column2", 1 },
            };
            foreach (object[] c in cases)
            {
                Match3 board = Plain9();
                board.pieces[0, 0].kind = (Match3.PieceKind)(int)c[0];
                board.pieces[0, 0].colour = (Match3.PieceColor)(int)c[1];
                board.goalSlotPick = 2;
                board.CountChargePiece(BoardDrawing.At(0, 0));
                int[] counter = (string)c[2] == "row" ? board.rowCharges : (string)c[2] == "drop" ? board.dropCharges
                    : (string)c[2] == "column" ? board.columnCharges : board.columnCharges2;
                for (int i = 0; i < 3; i++)
                    Assert.AreEqual(i == (int)c[3] ? 1 : 0, counter[i], "kind " + c[0] + " colour " + c[1] + ": entry " + i);
                Assert.AreEqual(2, board.goalSlotPick, "no set fired");
            }

            Match3 full = Plain9();
            full.rowCharges = new int[] { 1, 1, 0 };
            full.pieces[0, 0].kind = Match3.PieceKind.K15;
            full.pieces[0, 0].colour = Match3.PieceColor.C3;
            full.goalSlotPick = 1;
            full.CountChargePiece(BoardDrawing.At(0, 0));
            Assert.AreEqual("0 0 0", full.rowCharges[0] + " " + full.rowCharges[1] + " " + full.rowCharges[2], "row charges");
            Assert.AreEqual(180.0f, full.runningScore, "the best row was cleared once");
            Assert.AreEqual(-1, full.goalSlotPick, "goal-slot pick");

            // A charge piece without a colour names no entry.
            Match3 colourless = Plain9();
            colourless.pieces[0, 0].kind = Match3.PieceKind.K16;
            colourless.pieces[0, 0].colour = Match3.PieceColor.None;
            colourless.CountChargePiece(BoardDrawing.At(0, 0));
            Assert.AreEqual(0, colourless.columnCharges[0] + colourless.columnCharges[1] + colourless.columnCharges[2]
                + colourless.columnCharges2[0] + colourless.columnCharges2[1] + colourless.columnCharges2[2], "column charges");
        }
    }
}
