using System;
using QuarnEngine;

namespace QuarnTests
{
    // Swaps resolved into moves or undone, combinations, the end of a move, the possible-move
    // search, the reshuffle and the end-of-level bonus, on drawn boards run headless.
    public class MoveTests
    {
        static Match3 Board(params string[] rows)
        {
            Match3 board = BoardDrawing.Make(rows);
            board.noRefill = true;
            board.ResetVisuals();
            board.playSession = BoardDrawing.New<PlaySession>();
            board.playSession.board = board;
            PlaySession.moveCounted = false;
            return board;
        }

        // The player drags the piece at from onto to: the swap is made, then resolved.
        static void Swap(Match3 board, int fx, int fy, int tx, int ty)
        {
            Match3.Int2 from = BoardDrawing.At(fx, fy), to = BoardDrawing.At(tx, ty);
            board.SwapPieces(from, to);
            board.GetPiece(from).movedBySwap = true;
            board.GetPiece(to).movedBySwap = true;
            board.selected = from;
            board.swapTarget = to;
            board.lastDragHorizontal = fy == ty;
            board.ResolveMove();
        }

        [Test]
        public static void AScheduledStepKeepsTheLaterHoldAndACascadeUnderWay()
        {
            // state before, step time before and asked for (from now): state and step time after
            object[][] cases =
            {
                new object[] { 0, 0.0f, 0.5f, 1, 0.5f },
                new object[] { 0, 1.15f, 0.0f, 1, 1.15f },
                new object[] { 1, 1.15f, 0.0625f, 1, 1.15f },
                new object[] { 2, 0.0f, 0.5f, 2, 0.5f },
                new object[] { 2, 1.15f, 0.0f, 2, 1.15f },
            };
            foreach (object[] c in cases)
            {
                string what = "state " + c[0] + ", held " + c[1] + ", asked " + c[2];
                Match3 board = Board("1 2", "3 4");
                board.simulating = false;
                float now = Time.time;
                board.state = (int)c[0];
                board.stepTime = now + (float)c[1];
                board.ScheduleStep(now + (float)c[2]);
                Assert.AreEqual((int)c[3], board.state, what + ": state");
                Assert.AreNear(now + (float)c[4], board.stepTime, 1e-5f, what + ": step time");
            }
        }

        [Test]
        public static void TheEndOfACascadeWaitsOutTheHoldOfADissolvedExit()
        {
            Match3 board = Board("1 2", "3 4");
            board.simulating = false;
            float now = Time.time;
            board.ScheduleStep(now + 1.15f);
            board.ResetCascadeState();
            board.settleTime = now - 1.0f;
            board.Step();
            Assert.AreEqual(1, board.state, "the cascade ended: a resolution is pending");
            Assert.AreNear(now + 1.15f, board.stepTime, 1e-5f, "the exit's hold is kept");
            board.Step();
            Assert.AreEqual(1, board.state, "the resolution waits for the hold");
        }

        [Test]
        public static void ASimulatedBoardResolvesAScheduledStepAtOnce()
        {
            Match3 board = Board("1 2", "3 4");
            Assert.IsTrue(board.simulating, "a board starts out simulating");
            board.ScheduleStep(Time.time + 5.0f);
            board.simulating = false;
            Assert.AreEqual(0, board.state, "resolved without waiting");
        }

        [Test]
        public static void ASwapWithoutARunIsUndoneAndCostsNothing()
        {
            Match3 board = Board("1 2 3", "4 5 6");
            Swap(board, 0, 0, 1, 0);
            Assert.AreEqual("1 2 3 / 4 5 6", BoardDrawing.Draw(board), "pieces back");
            Assert.AreEqual(0, board.playSession.settings.movesUsed, "no move counted");
            Assert.IsTrue(board.boardReady, "ready again");
            Assert.IsTrue(!board.moveResolved, "not committed");
        }

        [Test]
        public static void ASwapThatMakesARunIsAMove()
        {
            Match3 board = Board("2 3 1 4", "1 1 5 6");
            board.playSession.settings.moveLimit = 1;
            Swap(board, 2, 1, 2, 0);
            Assert.AreEqual(1, board.playSession.settings.movesUsed, "one move");
            Assert.AreEqual(1, board.movesMade, "movesMade");
            Assert.AreEqual(". . . 4 / 2 3 5 6", BoardDrawing.Draw(board), "the run is cleared and the column fell");
            Assert.IsTrue(PlaySession.moveCounted, "the level flow's flag");
            Swap(board, 3, 1, 3, 0);
            Assert.AreEqual(1, board.playSession.settings.movesUsed, "never above the limit");
        }

        [Test]
        public static void AColourBombAndAPlainPieceAreAMoveWithoutARun()
        {
            Match3 board = Board("2 1 3 1", "0k7 2 1 3");
            Swap(board, 0, 0, 0, 1);
            Assert.AreEqual(1, board.playSession.settings.movesUsed, "committed by the combination");
            Assert.AreEqual(". . 3 1 / . 1 1 3", BoardDrawing.Draw(board), "both colour-2 pieces and the bomb cleared, column 1 fell");
        }

        [Test]
        public static void FreeSwapsCommitDifferentPiecesAndRefuseIdenticalOnes()
        {
            Match3 board = Board("1 1 2", "3 4 5");
            board.boosterMode = 4;
            Swap(board, 0, 1, 1, 1);
            Assert.AreEqual(4, board.boosterMode, "identical pieces: refused");
            Swap(board, 1, 1, 2, 1);
            Assert.AreEqual("1 2 1 / 3 4 5", BoardDrawing.Draw(board), "different pieces stay swapped");
            Assert.AreEqual(0, board.boosterMode, "the booster is used");
            Assert.IsTrue(PlaySession.moveCounted, "counts as an action");
        }

        [Test]
        public static void ColourCyclingPiecesStepOnceAfterEachCommittedMove()
        {
            Match3 board = Board("2 3 1 4k9", "1 1 5 6");
            board.colourCount = 6;
            Swap(board, 0, 0, 1, 0);
            Assert.AreEqual(Match3.PieceColor.C4, board.pieces[3, 1].colour, "a refused swap leaves it");
            Swap(board, 2, 1, 2, 0);
            Assert.AreEqual(Match3.PieceColor.C5, board.pieces[3, 1].colour, "4 -> 5 after a move");
        }

        [Test]
        public static void TheEndOfAMoveFindsEveryDelayedSpecialAndCyclingPieceHoweverItGotItsKind()
        {
            // The sweeps pass over kinds no piece has: each piece here must still be found,
            // drawn with its kind, given it afterwards, or given it where the last piece of the
            // kind has just lost it.
            object[][] cases =
            {
                new object[] { "kind 4 drawn", "1 2 3 / 2 3k4 4 / 3 4 5", null },
                new object[] { "kind 21 drawn", "1 2 3 / 2 3k21 4 / 3 4 5", null },
                new object[] { "kind 26 drawn", "1 2 3 / 2 3k26 4 / 3 4 5", null },
                new object[] { "kind 30 drawn", "1 2 3 / 2 3k30 4 / 3 4 5", null },
                new object[] { "kind 5 given", "1 2 3 / 2 3 4 / 3 4 5", Match3.PieceKind.DoubleAreaBomb },
                new object[] { "kind 30 given as the last one goes", "1 2 3 / 2 3 4 / 3 4 5k30", Match3.PieceKind.K30 },
                new object[] { "kind 9 drawn", "1 2 3 / 2 3k9 4 / 3 4 5", null },
                new object[] { "kind 9 given as the last one goes", "1 2 3 / 2 3 4 / 3 4 5k9", Match3.PieceKind.Cycling },
            };
            foreach (object[] c in cases)
            {
                string name = (string)c[0];
                Match3 board = Board(((string)c[1]).Split('/'));
                Match3.Piece piece = board.pieces[1, 1];
                if (c[2] != null)
                {
                    board.pieces[2, 0].kind = Match3.PieceKind.Plain;
                    piece.kind = (Match3.PieceKind)c[2];
                }
                Match3.PieceKind kind = piece.kind;
                board.moveMade = true;
                board.SettleMove();
                if (kind == Match3.PieceKind.Cycling)
                    Assert.AreEqual(Match3.PieceColor.C4, piece.colour, name + ": the colour steps");
                else
                    Assert.IsTrue(piece.kind != kind, name + ": the special acts");
            }
        }

        [Test]
        public static void ABlockerSpreadsWhenAMoveClearsNone()
        {
            Match3 board = Board("2 3 1 4 5", "1 1 5 6 0k10");
            Swap(board, 2, 1, 2, 0);
            int blockers = 0;
            board.ForEachCell(delegate(Match3.Int2 p) { if (board.GetPiece(p).kind == Match3.PieceKind.Blocker) blockers++; });
            Assert.AreEqual(2, blockers, "one neighbour became a blocker");
            Assert.IsTrue(board.pieces[4, 1].kind == Match3.PieceKind.Blocker || board.pieces[3, 0].kind == Match3.PieceKind.Blocker, "next to it");
            Match3 cleared = Board("2 3 1 4 5", "1 1 5 0k10 6");
            Swap(cleared, 2, 1, 2, 0);
            int left = 0;
            cleared.ForEachCell(delegate(Match3.Int2 p) { if (cleared.GetPiece(p).kind == Match3.PieceKind.Blocker) left++; });
            Assert.AreEqual(0, left, "a move that clears a blocker lets none grow");
        }

        // An automatic run's moves are moves of their own: a blocker cleared by one of them
        // stops the spread after that move only.
        [Test]
        public static void AnAutomaticMoveThatClearsNoBlockerLetsOneSpreadAfterOneThatDid()
        {
            Match3 board = Board("2 3 1 4 5", "1 1 5 6 0k10");
            board.playSession.settings.moveLimit = 10;
            board.playSession.settings.starScore1 = 1000000;
            board.blockerCleared = true;
            board.randomSequence = new float[] { 0.0f };
            bool committed = false;
            board.autoMoveObserver = delegate(int index, float value, int count, Match3.Int2 from, Match3.Int2 to, bool made) { committed = made; };
            board.Simulate(1, false);
            int blockers = 0;
            board.ForEachCell(delegate(Match3.Int2 p) { if (board.GetPiece(p).kind == Match3.PieceKind.Blocker) blockers++; });
            Assert.IsTrue(committed, "the automatic move was made");
            Assert.AreEqual(2, blockers, "the blocker grew after a move that cleared none");
        }

        struct ComboCase
        {
            public string name, before, after;
            public int sx, sy, tx, ty;
            public ComboCase(string name, string before, int sx, int sy, int tx, int ty, string after)
            {
                this.name = name; this.before = before; this.sx = sx; this.sy = sy; this.tx = tx; this.ty = ty; this.after = after;
            }
        }

        [Test]
        public static void SwapCombinationsActOnTheirTable()
        {
            // selected = (sx, sy) holds S after the swap; swapTarget = (tx, ty) holds T. The
            // marks are read right after ResolveMove's combination, before any pass.
            ComboCase[] cases =
            {
                new ComboCase("row 1: bomb and plain", "3 2 3 / 0k7 3 1", 0, 0, 1, 0, "0x 0 0x / 0x 0x 0"),
                new ComboCase("row 4: plain and bomb", "3 2 3 / 3 0k7 1", 0, 0, 1, 0, "0x 0 0x / 0x 0x 0"),
                new ComboCase("row 9: bomb and area bomb", "2 2 3 / 0k7 2k3 1", 0, 0, 1, 0, "0x 0x 0 / 8 0x 0"),
                // The double bomb is marked by its own blast; being shielded, the activation pass unmarks it.
                new ComboCase("row 11: two area bombs", "1 2 3 / 1k3 2k3 1", 0, 0, 1, 0, "0x 0x 0x / 0x 5x 0x"),
                new ComboCase("row 12: two line clearers", "1 2 3 / 1k1 2k2 1", 0, 0, 1, 0, "0 0x 0 / 0x 0x 0x"),
                new ComboCase("row 13: area bomb and line clearer at the edge", "1 2 3 / 2k1 1k3 1", 1, 0, 0, 0, "0x 0x 0x / 0x 0x 0x"),
                new ComboCase("row 15: two colour bombs", "1 2 3 / 0k7 0k7 1", 0, 0, 1, 0, "0x 0x 0x / 7x 7x 0x"),
                new ComboCase("row 2: a swap special", "1 2 3 / 1 0k27 5", 0, 0, 1, 0, "0 0 0 / 0 27 0"),
                new ComboCase("row 3: a swap special selected", "1 2 3 / 0k27 1 5", 0, 0, 1, 0, "0 0 0 / 27 0 0"),
                new ComboCase("row 10: area bomb and bomb", "2 2 3 / 2k3 0k7 1", 0, 0, 1, 0, "0x 0x 0 / 0x 8 0"),
                new ComboCase("row 14: line clearer and area bomb", "1 2 3 / 2k1 1k3 1", 0, 0, 1, 0, "0x 0x 0x / 0x 0x 0x"),
                new ComboCase("row 6, immediate form", "2 3 2 / 2k2 0k7 1", 0, 0, 1, 0, "2x 0 1x / 2x 0x 0"),
                new ComboCase("row 7, immediate form", "2 3 2 / 0k7 2k1 1", 0, 0, 1, 0, "2x 0 1x / 0x 1x 0"),
                new ComboCase("row 8, immediate form", "2 3 2 / 2k1 0k7 1", 0, 0, 1, 0, "2x 0 1x / 1x 0x 0"),
                new ComboCase("row 5, immediate form: every piece of the colour a line clearer", "2 3 2 / 0k7 2k2 1", 0, 0, 1, 0,
                              "2x 0 1x / 0x 2x 0"),
            };
            foreach (ComboCase c in cases)
            {
                Match3 board = Board(c.before.Split('/'));
                board.selected = BoardDrawing.At(c.sx, c.sy);
                board.swapTarget = BoardDrawing.At(c.tx, c.ty);
                Assert.IsTrue(board.ActivateSwapCombo(true), c.name + " is a combination");
                Assert.AreEqual(c.after, BoardDrawing.Marks(board), c.name);
            }
        }

        [Test]
        public static void NoCombinationForPlainPairsKind27PairsOrOutsidePositions()
        {
            string[][] none = { new string[] { "1 2" }, new string[] { "0k27 0k27" }, new string[] { "0k7 0k10" } };
            foreach (string[] rows in none)
            {
                Match3 board = Board(rows);
                board.selected = BoardDrawing.At(0, 0);
                board.swapTarget = BoardDrawing.At(1, 0);
                Assert.IsTrue(!board.ActivateSwapCombo(true), rows[0]);
            }
            Match3 outside = Board("0k7 1");
            outside.selected = BoardDrawing.At(0, 0);
            outside.swapTarget = BoardDrawing.At(-1, 0);
            Assert.IsTrue(!outside.ActivateSwapCombo(true) && !outside.moveHadEffect, "outside: false, no effect");
        }

        [Test]
        public static void AProbeChangesNothing()
        {
            Match3 board = Board("1 2 3", "0k7 2 4");
            board.selected = BoardDrawing.At(-1, -1);
            board.swapTarget = BoardDrawing.At(-1, -1);
            Assert.IsTrue(board.HasSpecialMoveAt(BoardDrawing.At(0, 0)), "the bomb has a combination");
            Assert.IsTrue(!board.moveHadEffect, "no effect recorded");
            Assert.IsTrue(!board.pieces[0, 0].movedBySwap && !board.pieces[1, 0].movedBySwap && !board.pieces[0, 1].movedBySwap,
                          "no piece marked as moved");
            Assert.AreEqual("(-1, -1)", board.swapTarget.ToString(), "the swap target is kept");
            Assert.AreEqual("0 0 0 / 7 0 0", BoardDrawing.Marks(board), "nothing marked");
            Assert.AreEqual("(0, 0)", board.hintPositions[0].ToString(), "hint from the bomb");
        }

        [Test]
        public static void TheSearchFindsRowGapAndColumnMoves()
        {
            Match3 row = Board("3 1 4 5", "1 2 1 6");
            Assert.IsTrue(row.FindMoveEx(false), "a gap move");
            Assert.AreEqual("(0, 0) (2, 0) (1, 1)", row.hintPositions[0] + " " + row.hintPositions[1] + " " + row.hintPositions[2], "anchor, partner, mover");
            Match3 none = Board("1 2 3", "2 3 1", "3 1 2");
            none.noRefill = true;
            Assert.IsTrue(!none.FindMoveEx(false), "no move");
            Match3 column = Board("2 3", "1 4", "5 1", "1 6");
            Assert.IsTrue(column.FindMoveEx(false), "a column gap move");
        }

        [Test]
        public static void TheSearchOrderRotatesEveryCall()
        {
            Match3 board = Board("1 2", "3 4");
            bool[][] toggles = new bool[4][];
            for (int i = 0; i < 4; i++)
            {
                board.FindMoveEx(false);
                toggles[i] = new bool[] { board.hintToggleA, board.hintToggleB };
            }
            Assert.AreEqual("TT TF FT FF", T(toggles[0]) + " " + T(toggles[1]) + " " + T(toggles[2]) + " " + T(toggles[3]), "toggles");
        }

        static string T(bool[] t) { return (t[0] ? "T" : "F") + (t[1] ? "T" : "F"); }

        [Test]
        public static void AReshuffleLeavesNoRunAndAMoveAndKeepsUnmovablePieces()
        {
            Match3 board = Board("1 3 4 1 3", "3 4 1k12 3 4", "4 1 3 4 1", "1 3 4 1k10 3", "3 4 1 3 4");
            board.colourCount = 3;
            board.noRefill = false;
            board.playSession.settings.spawnTierTo[2] = 0;
            QuarnEngine.Random.seed = 5;
            Assert.IsTrue(!board.FindMoveEx(false), "no move at first");
            board.Reshuffle();
            Assert.IsTrue(!board.AnyCell(board.MarkRunsAt), "no run after the reshuffle");
            Assert.IsTrue(board.FindMoveEx(false), "a move after the reshuffle");
            Assert.AreEqual(Match3.PieceKind.K12, board.pieces[2, 3].kind, "the fixed piece stays");
            Assert.AreEqual(Match3.PieceKind.Blocker, board.pieces[3, 1].kind, "the blocker stays");
        }

        [Test]
        public static void LineClearersJoinTheReshuffleFromTheThirdMove()
        {
            Match3 board = Board("1k1");
            Assert.IsTrue(!board.IsDropTarget(BoardDrawing.At(0, 0)), "first move");
            board.playSession.settings.movesUsed = 2;
            Assert.IsTrue(board.IsDropTarget(BoardDrawing.At(0, 0)), "from moves used 2");
        }

        [Test]
        public static void RemainingMovesBecomeBonusDetonations()
        {
            int[][] cases = { new int[] { 7, 2, 540 }, new int[] { 2, 1, 270 } };
            foreach (int[] c in cases)
            {
                Match3 board = Board("1 2 3 4", "2 3 4 1", "3 4 1 2");
                LevelSettings s = board.playSession.settings;
                s.moveLimit = 10;
                s.movesUsed = 10 - c[0];
                board.levelEndStep = 1;
                board.levelEndStarted = true;
                QuarnEngine.Random.seed = 3;
                board.ConvertMovesToBonus();
                Assert.AreEqual(c[2], Mathf.RoundToInt(board.runningScore - PlainScore(board)), c[0] + " moves left: bonus points");
                Assert.AreEqual(0, board.playSession.GetMovesLeft(), c[0] + " moves left: none after the bonus");
            }
        }

        // Points of the plain pieces the bonus detonations cleared.
        static float PlainScore(Match3 board)
        {
            int empty = 0;
            board.ForEachCell(delegate(Match3.Int2 p) { if (board.GetPiece(p).kind == Match3.PieceKind.Empty) empty++; });
            return 20.0f * empty;
        }

        [Test]
        public static void TheLastSpecialsDetonateLowestRowFirst()
        {
            Match3 board = Board("1 2 3 4 1k3", "2 3 4 1 2", "3 4 1 2 3", "4 1k3 2 3 4", "1 2 3 4 1");
            board.levelEndStep = 0;
            board.simulating = false;
            board.levelEndStarted = true;
            board.DetonateNextSpecial();
            Assert.AreEqual(Match3.PieceKind.AreaBomb, board.pieces[4, 4].kind, "the upper bomb waits");
            Assert.AreEqual(Match3.PieceKind.SpentAreaBomb, board.pieces[1, 1].kind, "the lower bomb went first");
            Assert.AreEqual(1, board.levelEndStep, "specials stage");
        }
    }
}
