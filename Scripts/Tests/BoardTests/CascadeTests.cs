using System;
using QuarnEngine;

namespace QuarnTests
{
    // Falls, slides, links, the refill and the end of a cascade, pass by pass on drawn boards.
    public class CascadeTests
    {
        static Match3 Board(params string[] rows)
        {
            Match3 board = BoardDrawing.Make(rows);
            board.simulating = false;
            board.noRefill = true;
            board.ResetVisuals();
            return board;
        }

        // One cascade pass without its timing: shadows, falls, refill.
        static bool Pass(Match3 board)
        {
            board.ScanColumnsWithToggle(board.PlanShadowAt);
            bool moved = board.AnyCellByColumn(board.FallStep);
            bool spawned = board.RefillSpawners();
            return moved || spawned;
        }

        // The board's own cascade passes (the step machine) on one board and the pass above on a
        // copy of it give the same boards pass by pass, at most `passes` of them.
        delegate Match3 MakeBoard();

        static void StepPassesMatchTheRulePasses(MakeBoard make, int passes, string what)
        {
            Match3 reference = make(), stepped = make();
            stepped.state = 2;
            for (int i = 0; i < passes; i++)
            {
                bool changed = Pass(reference);
                stepped.settleTime = -1.0f;
                stepped.Step();
                Assert.AreEqual(BoardDrawing.Draw(reference), BoardDrawing.Draw(stepped), what + ": after pass " + (i + 1));
                Assert.AreEqual(changed, stepped.state == 2, what + ": the cascade goes on after pass " + (i + 1));
                if (!changed)
                    return;
            }
        }

        // The board with a link from the cell at (sx, sy) into the cell at (tx, ty).
        static Match3 Linked(Match3 board, int sx, int sy, int tx, int ty)
        {
            board.cells[tx, ty].linkIn = true;
            board.cells[tx, ty].linkSource = BoardDrawing.At(sx, sy);
            board.cells[sx, sy].linkOut = true;
            board.cells[sx, sy].linkTarget = BoardDrawing.At(tx, ty);
            return board;
        }

        // The step's passes look at a column only down to its lowest empty position: these
        // boards move an empty position lower than that within a pass, by a slide into a column
        // not yet visited and through a link from below.
        [Test]
        public static void TheStepsPassesFollowEmptyPositionsMovedBelowAColumnsLowestOne()
        {
            StepPassesMatchTheRulePasses(delegate { return Board("1 2 .", "3 4k12 5", "6 . 7", "8 9 1"); }, 8, "a slide into the next column");
            StepPassesMatchTheRulePasses(delegate { return Linked(Board(". 5", "1 6", "2 7", "3 8"), 0, 0, 0, 3); }, 6, "a link from the bottom of its own column");
            StepPassesMatchTheRulePasses(delegate { return Linked(Board("1 .", "2 6", "3 7", "4 8"), 0, 0, 1, 3); }, 6, "a link from an earlier column's bottom");
        }

        // The step's passes read a slide through the grid's copy, the rule passes through the
        // positions: the boards stay the same at the board's edges, beside a gap right above,
        // past a gap to the source, between exit pieces and under a row of fixed pieces.
        [Test]
        public static void TheStepsSlidesMatchTheRulePassesSlides()
        {
            string[][] boards =
            {
                new[] { "1k12 2 3", ". 4 5", ". 6 7" },
                new[] { "1 2 3k12", "4 5 .", "6 7 ." },
                new[] { "1 2k12 3", "4 1c4 5", "6 . 7" },
                new[] { "1 2 3", "4 5c4 6", "7 . 1" },
                new[] { "1 2k12 3", "4 5c4 6", "7 . 1" },
                new[] { "1k22 2k12 3k22", "4 . 5", "6 7 8" },
                new[] { "1 2k12 3k22", "4 . 5", "6 7 8" },
                new[] { "1 2 3 4", "4k12 5k12 6k12 1k12", ". . . ." },
                new[] { "1 2 3 4 5", "1 2 3k12 4 5", "1 2 . 4 5", "1 2 . 4 5" },
            };
            foreach (string[] rows in boards)
            {
                string[] drawn = rows;
                StepPassesMatchTheRulePasses(delegate { return Board(drawn); }, 8, string.Join(" / ", drawn));
            }
        }

        [Test]
        public static void PiecesAboveAGapFallOnePerPass()
        {
            Match3 board = Board("1", "2", "3", ".", ".");
            string[] expected = { "1 / 2 / . / . / 3", "1 / . / . / 2 / 3", ". / . / 1 / 2 / 3" };
            foreach (string e in expected)
            {
                Assert.IsTrue(Pass(board), "a pass that moves");
                Assert.AreEqual(e, BoardDrawing.Draw(board), "after a pass");
            }
            Assert.IsTrue(!Pass(board), "the fourth pass changes nothing");
        }

        [Test]
        public static void PositionsUnderAFixedPieceFillBySlidingFromAlternatingSides()
        {
            Match3 board = Board("1 2 3k12 4 5 6 1 2 3", "1 2 . 4 5 6 1 2 3", "1 2 . 4 5 6 1 2 3");
            board.ScanColumnsWithToggle(board.PlanShadowAt);
            Assert.IsTrue(board.pieces[2, 1].fallMark && board.pieces[2, 0].fallMark, "below the fixed piece lies a shadow");
            Assert.IsTrue(!board.pieces[3, 1].fallMark, "beside it none");
            Pass(board);
            Assert.AreEqual("1 . 3k12 4 5 6 1 2 3 / 1 2 . 4 5 6 1 2 3 / 1 2 2 4 5 6 1 2 3", BoardDrawing.Draw(board), "first slide from column 1");
            Pass(board);
            Assert.AreEqual("1 . 3k12 . 5 6 1 2 3 / 1 2 4 4 5 6 1 2 3 / 1 2 2 4 5 6 1 2 3", BoardDrawing.Draw(board), "the next from column 3");
        }

        [Test]
        public static void SlidesAvoidExitPiecesWhenTheOtherSideHasAPiece()
        {
            // Column 1 of a 3-wide board prefers its right-hand neighbour.
            Match3 board = Board("1 1k12 2k22", "1 . 3");
            Pass(board);
            Assert.AreEqual(". 1k12 2k22 / 1 1 3", BoardDrawing.Draw(board), "the plain piece on the other side slides");
            Match3 both = Board("1k22 1k12 2k22", "1 . 3");
            Pass(both);
            Assert.AreEqual("1k22 1k12 . / 1 2k22 3", BoardDrawing.Draw(both), "both exit pieces: the preferred side slides");
        }

        [Test]
        public static void FallsAndSlidesBothReportGoalPiecesArriving()
        {
            Match3 straight = Board("2k11", ".");
            straight.ScanColumnsWithToggle(straight.PlanShadowAt);
            straight.pieces[0, 0].fallMark = true;
            straight.FallStep(BoardDrawing.At(0, 0));
            Assert.IsTrue(straight.moveHadEffect, "a goal piece falling inside FallOrSlide");
            Match3 slide = Board("2k11 1k12 3k12", "1 . 3");
            Pass(slide);
            Assert.AreEqual(". 1k12 3k12 / 1 2k11 3", BoardDrawing.Draw(slide), "the goal piece slid");
            Assert.IsTrue(slide.moveHadEffect, "a sliding goal piece");
        }

        [Test]
        public static void PortalsFeedTheirOutletFromTheEntry()
        {
            Match3 board = Board("4 5", "6 .", "1 2");
            board.cells[0, 1].linkOut = true;
            board.cells[0, 1].linkTarget = BoardDrawing.At(1, 1);
            board.cells[1, 1].linkIn = true;
            board.cells[1, 1].linkSource = BoardDrawing.At(0, 1);
            Pass(board);
            Assert.AreEqual("4 5 / . 6 / 1 2", BoardDrawing.Draw(board), "the entry's piece comes out of the outlet");
            Assert.IsTrue(board.pieces[1, 1].movedBySwap, "a fallen piece counts as moved this move");
        }

        [Test]
        public static void PiecesFallThroughGapCells()
        {
            Match3 board = Board("3", "1c4", ".");
            Pass(board);
            Assert.AreEqual(". / 1 / 3", BoardDrawing.Draw(board), "through the gap");
        }

        [Test]
        public static void ACascadeThatNeverSettlesEndsAfterIts201stPass()
        {
            Match3 board = Board(".", "1");
            board.cells[0, 1].linkIn = true;
            board.cells[0, 1].linkSource = BoardDrawing.At(0, 0);
            board.cells[0, 0].linkOut = true;
            board.cells[0, 0].linkTarget = BoardDrawing.At(0, 1);
            board.simulating = true;
            board.ResetCascadeState();
            Assert.AreEqual(201, board.cascadeSteps, "passes");
            Assert.AreEqual(0, board.state, "the board was resolved after it");
        }

        // A one-colour column refills into a new run after every clear, so by the cascade's
        // own bound the move would never end: the move's chain is cut after its bound of
        // passes and the board comes to rest, ready for the next move (without the cut this
        // test hangs).
        [Test]
        public static void AColumnThatRefillsIntoRunsForeverEndsAtTheMovesPassBound()
        {
            Match3 board = Board("1", "1", "1");
            board.noRefill = false;
            board.colourCount = 1;
            board.simulating = true;
            board.ResolveMove();
            Assert.AreEqual(Match3.chainPassLimit, board.cascadePasses, "passes of the move");
            Assert.AreEqual(0, board.state, "the board is at rest");
            Assert.IsTrue(board.boardReady, "ready for the next move");
            Assert.IsTrue(!board.chainCut && board.chainPasses == 0, "the next move's chain starts afresh");
        }

        [Test]
        public static void TheRefillDropsSeededPiecesAndItsSpecialDrops()
        {
            string[] runs = new string[2];
            for (int run = 0; run < 2; run++)
            {
                Match3 board = Board(". . . . .", "1 2 3 4 5");
                board.noRefill = false;
                QuarnEngine.Random.seed = 99;
                Assert.IsTrue(board.RefillSpawners(), "five spawners filled");
                runs[run] = BoardDrawing.Draw(board);
                Assert.IsTrue(board.pieces[0, 1].swapCommitted, "new pieces are marked");
            }
            Assert.AreEqual(runs[0], runs[1], "the same seed drops the same colours");
            Match3 items = Board(". .", "1 2");
            items.noRefill = false;
            items.cells[0, 1].dropsKind14 = true;
            items.cells[1, 1].alwaysDropsKind9 = true;
            items.playSession = BoardDrawing.New<PlaySession>();
            items.playSession.settings.spawnChance = 1.0f;
            items.RefillSpawners();
            Assert.AreEqual(Match3.PieceKind.K14, items.pieces[0, 1].kind, "dropped item");
            Assert.AreEqual(Match3.PieceColor.None, items.pieces[0, 1].colour, "without colour");
            Assert.AreEqual(Match3.PieceKind.Cycling, items.pieces[1, 1].kind, "always a cycling piece");
        }

        [Test]
        public static void NoRefillBeforeTheFirstActionWhenTheThirdBandEndsAt999()
        {
            Match3 board = Board(".", "1");
            board.noRefill = false;
            board.playSession = BoardDrawing.New<PlaySession>();
            board.playSession.settings.spawnTierTo[2] = 999;
            PlaySession.moveCounted = false;
            Assert.IsTrue(!board.RefillSpawners(), "held back");
            PlaySession.moveCounted = true;
            Assert.IsTrue(board.RefillSpawners(), "after the first action");
            PlaySession.moveCounted = false;
        }

        [Test]
        public static void GoalPiecesDropOnlyForColoursBelowTheirTarget()
        {
            Match3 board = Board(".", "1");
            board.playSession = BoardDrawing.New<PlaySession>();
            board.playSession.settings.itemTarget2 = 1;
            board.SpawnGoalPiece(BoardDrawing.At(0, 1));
            Assert.AreEqual("2k11 / 1", BoardDrawing.Draw(board), "a goal piece of colour index 1");
            board.pieces[0, 1].kind = Match3.PieceKind.Empty;
            board.pieces[0, 1].colour = Match3.PieceColor.None;
            board.SpawnGoalPiece(BoardDrawing.At(0, 1));
            Assert.AreEqual(". / 1", BoardDrawing.Draw(board), "its target is reached");
            Assert.AreEqual(1, board.goalPieceCount, "one goal piece counted");
        }

        [Test]
        public static void GoalPiecesAtAnExitAreCollected()
        {
            Match3 board = Board("1 2", "2k11 3");
            board.playSession = BoardDrawing.New<PlaySession>();
            board.goalPieceCount = 1;
            Assert.IsTrue(board.CollectAtExits(), "collected");
            Assert.AreEqual(1, board.playSession.settings.itemCount2, "colour index 1");
            Assert.AreEqual(0, board.goalPieceCount, "count falls");
            Assert.AreEqual(Match3.PieceKind.Empty, board.pieces[0, 0].kind, "the piece leaves");
        }

        // Every kind an exit collects, drawn on the board or given to a piece afterwards (as a
        // refill does), and a board whose other collectable piece has just become plain.
        [Test]
        public static void EveryKindAnExitCollectsLeavesThere()
        {
            object[][] cases =
            {
                new object[] { "kind 11", "2k11 3", null },
                new object[] { "kind 15", "2k15 3", null },
                new object[] { "kind 16", "2k16 3", null },
                new object[] { "kind 22", "2k22 3", null },
                new object[] { "kind 11 given", ". 3", (Action<Match3>)(b =>
                {
                    b.pieces[0, 0].colour = Match3.PieceColor.C2;
                    b.pieces[0, 0].kind = Match3.PieceKind.K11;
                }) },
                new object[] { "kind 16 beside one made plain", "2k16 3k11", (Action<Match3>)(b => b.pieces[1, 0].kind = Match3.PieceKind.Plain) },
            };
            foreach (object[] c in cases)
            {
                Match3 board = Board("1 2", (string)c[1]);
                board.playSession = BoardDrawing.New<PlaySession>();
                // A goal still open: an exit takes kind 22 only then.
                board.playSession.settings.itemTarget2 = 1;
                if (c[2] != null)
                    ((Action<Match3>)c[2])(board);
                Assert.IsTrue(board.CollectAtExits(), (string)c[0] + ": collected");
                Assert.AreEqual(Match3.PieceKind.Empty, board.pieces[0, 0].kind, (string)c[0] + ": the piece leaves");
            }
        }
    }
}
