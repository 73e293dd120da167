using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // Booster modes and the targeted boosters on simulated boards: the rules and the delayed
    // finishing steps run, the presentation does not.
    public class BoosterTests
    {
        [Test]
        public static void BoosterModesWriteTheTrailBandsAndTheTargetingFlag()
        {
            object[][] cases =
            {
                // mode, show trail, trail active, column band, row band, targeting flag
                new object[] { 2, true, true, true, false, true },
                new object[] { 2, false, false, true, false, true },
                new object[] { 3, true, true, false, true, true },
                new object[] { 7, true, false, false, true, false },
                new object[] { 0, true, false, false, true, false },
            };
            bool show = GameState.boosterModeFlag;
            try
            {
                Match3 board = BoardDrawing.Make("1 2", "3 4");
                PlaySession session = BoardDrawing.New<PlaySession>();
                board.playSession = session;
                board.swipeTrail = BoardDrawing.New<SwipeTrail>();
                foreach (object[] c in cases)
                {
                    string what = "mode " + c[0] + (bool)c[1];
                    GameState.boosterModeFlag = (bool)c[1];
                    board.selected = new Match3.Int2(1, 1);
                    board.swapTarget = new Match3.Int2(0, 1);
                    board.touchPending = true;
                    board.pressMissed = true;
                    board.SetBoosterMode((int)c[0]);
                    Assert.AreEqual(c[2], board.swipeTrail.gameObject.activeSelf, what + ": trail shown");
                    Assert.AreEqual(c[3], board.swipeTrail.columnBand, what + ": column band");
                    Assert.AreEqual(c[4], board.swipeTrail.rowBand, what + ": row band");
                    Assert.AreEqual(c[5], session.boosterTargeting, what + ": targeting flag");
                    Assert.IsTrue(board.selected.Is(-1, -1) && board.swapTarget.Is(-1, -1), what + ": selection cleared");
                    Assert.IsFalse(board.touchPending || board.pressMissed, what + ": touch state cleared");
                    Assert.AreNear(Time.time + 0.25f, board.inputUnlockTime, 1e-4f, what + ": input delay");
                    Assert.AreEqual((int)c[0] == 0, board.IsBoosterModeOff(), what + ": mode off");
                }
            }
            finally
            {
                GameState.boosterModeFlag = show;
            }
        }

        [Test]
        public static void TheSinglePieceBoosterStepsFixedPiecesDownToAColourlessKind12()
        {
            object[][] cases =
            {
                // token at (1, 0), kind and colour after the action
                new object[] { "3k24", 12, 0 },
                new object[] { "3k23", 12, 0 },
                new object[] { "3k12", 12, 0 },
                new object[] { "2", 0, 2 },
            };
            foreach (object[] c in cases)
            {
                Match3 board = BoardDrawing.Make("4 5 6", "5 " + c[0] + " 4");
                PlaySession.moveCounted = false;
                board.BoosterClearPieceAt(BoardDrawing.At(1, 0));
                Match3.Piece piece = board.pieces[1, 0];
                string what = (string)c[0];
                Assert.AreEqual(c[1], (int)piece.kind, what + ": kind");
                Assert.AreEqual(c[2], (int)piece.colour, what + ": colour");
                Assert.IsTrue(piece.toClear && piece.hit && piece.clearDelay == 0.0f, what + ": marked to clear at once");
                Assert.IsTrue(board.moveResolved && PlaySession.moveCounted, what + ": a move was made");
                Assert.IsTrue(board.pieceBoosterTarget.Is(1, 0), what + ": target");
                board.CancelInvoke();
            }
        }

        [Test]
        public static void FinishingThePieceBoosterClearsTheTarget()
        {
            Match3 board = BoardDrawing.Make("4 5 6", "5 2 4");
            board.noRefill = true;
            board.BoosterClearPieceAt(BoardDrawing.At(1, 0));
            board.CancelInvoke();
            board.FinishPieceBooster();
            Assert.AreEqual(20.0f, board.runningScore, "the one piece's points");
            Assert.AreEqual("4 . 6 / 5 5 4", BoardDrawing.Draw(board), "board");
        }

        [Test]
        public static void FinishingTheRowBoosterPiercesItsStoppers()
        {
            Match3 board = BoardDrawing.Make("4 5 6 4", "5 6k27 4 5", "6 4 5 6");
            board.noRefill = true;
            board.BoosterClearRowFrom(BoardDrawing.At(3, 1));
            Assert.IsTrue(board.lineBoosterOrigin.Is(0, 1), "origin");
            board.CancelInvoke();
            board.FinishRowBooster();
            // The stopper is shielded and stays; the pieces on both sides of it are cleared and
            // the row above falls in.
            Assert.AreEqual(60.0f, board.runningScore, "three pieces' points");
            Assert.AreEqual(". 5 . . / 4 6k27 6 4 / 6 4 5 6", BoardDrawing.Draw(board), "board");
        }

        [Test]
        public static void TheBackKeyAndAReleaseInOneFrameCancelTheBoosterWithoutUsingIt()
        {
            // mode, then (back key, release): whether a booster is used and the board changes
            object[][] cases =
            {
                new object[] { 1, true, false },
                new object[] { 2, true, false },
                new object[] { 3, true, false },
                new object[] { 3, false, true },
            };
            foreach (object[] c in cases)
            {
                int mode = (int)c[0];
                bool back = (bool)c[1];
                string what = "mode " + mode + (back ? " with the back key" : " without it");
                Match3 board = BoardDrawing.Make("4 5 6", "5 2 4", "6 4 5");
                board.noRefill = true;
                board.boosterMode = mode;
                board.inputUnlockTime = Time.time - 1.0f;
                int before = GameState.GetBoosterA(mode);
                GameState.AddBoosterA(mode, 1);
                string drawn = BoardDrawing.Draw(board);
                board.TargetBoosterWith(back, true, BoardDrawing.At(1, 1), Time.time);
                board.CancelInvoke();
                bool used = (bool)c[2];
                Assert.AreEqual(0, board.boosterMode, what + ": booster mode left");
                Assert.AreEqual(before + (used ? 0 : 1), GameState.GetBoosterA(mode), what + ": boosters held");
                Assert.AreEqual(used, board.moveResolved, what + ": a move was made");
                if (!used)
                    Assert.AreEqual(drawn, BoardDrawing.Draw(board), what + ": board");
                GameState.AddBoosterA(mode, before - GameState.GetBoosterA(mode));
            }
        }

        [Test]
        public static void AMotionHoldWithinTwoFramesOfTheCurrentOneChangesNothing()
        {
            Match3 board = BoardDrawing.Make("1 2", "3 4");
            float hold = Time.time + 1.0f;
            board.motionStartTime = hold;
            board.DelayAllPieceMotion(hold + 1.5f * Time.deltaTime);
            Assert.AreEqual(hold, board.motionStartTime, "within two frames");
            board.DelayAllPieceMotion(hold - 0.5f);
            Assert.AreEqual(hold, board.motionStartTime, "earlier");
            board.DelayAllPieceMotion(hold + 0.5f);
            Assert.AreEqual(hold + 0.5f, board.motionStartTime, "later");
        }

        // A 9 x 9 board whose column 2 carries piece objects with wobbles.
        static Match3 BoardWithWobbles(PieceWobble[] wobbles)
        {
            Match3 board = MoveFinderTests.Filled(9, 9);
            board.noRefill = true;
            for (int y = 0; y < 9; y++)
            {
                wobbles[y] = BoardDrawing.New<PieceWobble>();
                wobbles[y].enabled = false; // a piece at rest: its wobble is off until started
                board.pieces[2, y].pieceObject = wobbles[y].gameObject;
            }
            return board;
        }

        [Test]
        public static IEnumerator TheColumnBoosterWobblesOutwardAndFinishesAfter225Seconds()
        {
            PieceWobble[] wobbles = new PieceWobble[9];
            Match3 board = BoardWithWobbles(wobbles);
            float start = Time.time;
            board.BoosterClearColumn(BoardDrawing.At(2, 4));
            Assert.IsTrue(wobbles[4].enabled, "the tapped row wobbles at once");
            Assert.IsFalse(wobbles[3].enabled || wobbles[5].enabled, "rows 3 and 5 wait");
            while (Time.time < start + 0.15f)
                yield return null;
            Assert.IsTrue(wobbles[3].enabled && wobbles[5].enabled, "rows 3 and 5 after 0.1 s");
            Assert.IsFalse(wobbles[0].enabled || wobbles[8].enabled, "rows 0 and 8 wait for 0.4 s");
            while (Time.time < start + 0.45f)
                yield return null;
            Assert.IsTrue(wobbles[0].enabled && wobbles[8].enabled, "rows 0 and 8 after 0.4 s");
            while (Time.time < start + 2.2f)
                yield return null;
            Assert.AreEqual(0.0f, board.runningScore, "nothing cleared before the finishing step");
            while (Time.time < start + 2.3f)
                yield return null;
            Assert.IsTrue(board.runningScore >= 180.0f, "the whole column cleared: " + board.runningScore);
        }
    }
}
