using System;
using QuarnEngine;

namespace QuarnTests
{
    // Pre-level boosters on drawn boards. The boards are simulated, so the shared generator
    // keeps the stream each test seeds.
    public class StartBoosterTests
    {
        static PlaySession SessionFor(Match3 board)
        {
            PlaySession session = BoardDrawing.New<PlaySession>();
            session.board = board;
            board.playSession = session;
            return session;
        }

        static int Count(Match3 board, Match3.PieceKind kind, bool popped)
        {
            int n = 0;
            foreach (Match3.Piece p in board.pieces)
                if (p.kind == kind && (!popped || (p.popPending && p.popDelayed)))
                    n++;
            return n;
        }

        [Test]
        public static void WhenEveryPlainPieceTouchesASpecialTheSecondPhasePlacesBesideThem()
        {
            // An area bomb in the middle, fixed pieces in the corners, plain pieces on the edges.
            Match3 board = BoardDrawing.Make("1k12 2 1k12", "3 4k3 5", "1k12 6 1k12");
            SessionFor(board);
            GameState.boosterB3 = 5;
            QuarnEngine.Random.seed = 12;
            board.ApplyStartBoosterC(3.5f);
            Assert.AreEqual(2, Count(board, Match3.PieceKind.AreaBomb, true), "two new area bombs popping in");
            Assert.AreEqual(3, Count(board, Match3.PieceKind.AreaBomb, false), "beside the old one");
            Assert.AreEqual(4, GameState.boosterB3, "booster C charged once");
        }

        [Test]
        public static void OneQualifyingPlaceInTheFirstPhaseIsEnough()
        {
            // (2, 0) and (3, 0) qualify until one of them holds a special.
            Match3 board = BoardDrawing.Make("1k7 2 3 4");
            SessionFor(board);
            GameState.boosterB2 = 1;
            QuarnEngine.Random.seed = 4;
            board.ApplyStartBoosterB(1.0f);
            int lines = Count(board, Match3.PieceKind.RowClearer, true) + Count(board, Match3.PieceKind.ColumnClearer, true);
            Assert.AreEqual(1, lines, "one line clearer");
            Assert.AreEqual(Match3.PieceKind.Plain, board.pieces[1, 0].kind, "the piece beside the bomb stays plain");
            Assert.AreEqual(0, GameState.boosterB2, "booster B charged once");
        }

        [Test]
        public static void ABoosterWithNoPlaceRaisesItsFailureFlagAndCostsNothing()
        {
            object[][] cases = { new object[] { 0 }, new object[] { 1 }, new object[] { 2 } };
            foreach (object[] c in cases)
            {
                int booster = (int)c[0];
                Match3 board = BoardDrawing.Make("1k12 2k13", "3c5 4k10");
                board.simulating = false;
                PlaySession session = SessionFor(board);
                GameState.AddBoosterB(booster + 1, 2 - GameState.GetBoosterB(booster + 1));
                string before = BoardDrawing.Draw(board);
                if (booster == 0)
                    board.ApplyStartBoosterA(1.0f);
                else if (booster == 1)
                    board.ApplyStartBoosterB(1.0f);
                else
                    board.ApplyStartBoosterC(1.0f);
                for (int i = 0; i < 3; i++)
                    Assert.AreEqual(i == booster, session.startBoosterFailed[i], "booster " + booster + ": flag " + i);
                Assert.AreEqual(2, GameState.GetBoosterB(booster + 1), "booster " + booster + ": not charged");
                Assert.AreEqual(before, BoardDrawing.Draw(board), "booster " + booster + ": board");
            }
        }

        [Test]
        public static void BoosterADoesNothingDuringAutomaticPlayWhileBAndCAct()
        {
            Match3 board = MoveFinderTests.Filled(9, 9);
            board.simulating = false;
            board.autoPlay = true;
            SessionFor(board);
            GameState.boosterB1 = 3;
            board.ApplyStartBoosterA(1.0f);
            Assert.AreEqual(0, Count(board, Match3.PieceKind.ColourBomb, false), "no colour bomb");
            Assert.AreEqual(3, GameState.boosterB1, "A not charged");
            board.simulating = true;
            board.autoPlay = false;
            board.ApplyStartBoosterA(1.0f);
            Assert.AreEqual(0, Count(board, Match3.PieceKind.ColourBomb, false), "no colour bomb while simulating");
            board.simulating = false;
            board.autoPlay = true;
            board.ApplyStartBoosterC(1.0f);
            Assert.AreEqual(2, Count(board, Match3.PieceKind.AreaBomb, true), "C places its two bombs");
        }

        [Test]
        public static void TheFirstPhaseNeverPutsTwoPiecesSideBySide()
        {
            for (int seed = 0; seed < 30; seed++)
            {
                Match3 board = MoveFinderTests.Filled(4, 3);
                SessionFor(board);
                QuarnEngine.Random.seed = seed;
                board.ApplyStartBoosterC(1.0f);
                int n = 0;
                for (int y = 0; y < 3; y++)
                    for (int x = 0; x < 4; x++)
                        if (board.pieces[x, y].kind == Match3.PieceKind.AreaBomb)
                        {
                            n++;
                            Assert.IsTrue(board.IsNotSpecialAt(new Match3.Int2(x + 1, y)) && board.IsNotSpecialAt(new Match3.Int2(x, y + 1)),
                                "seed " + seed + ": bombs side by side at (" + x + ", " + y + ")");
                        }
                Assert.AreEqual(2, n, "seed " + seed + ": bombs");
            }
        }

        [Test]
        public static void OnlyABoardThatALevelStartWouldSeedFromTheClockIsReseeded()
        {
            // board state: simulating, autoPlay, useLevelSeed, tutorialActive; reseeded
            object[][] cases =
            {
                new object[] { true, false, false, false, false },
                new object[] { false, true, false, false, false },
                new object[] { false, false, true, false, false },
                new object[] { false, false, true, true, true },
                new object[] { false, false, false, false, true },
            };
            foreach (object[] c in cases)
            {
                Match3 board = BoardDrawing.Make("1 2");
                board.simulating = (bool)c[0];
                board.autoPlay = (bool)c[1];
                board.useLevelSeed = (bool)c[2];
                board.tutorialActive = (bool)c[3];
                QuarnEngine.Random.seed = 77;
                QuarnEngine.Random.seed = 77;
                float running = QuarnEngine.Random.value;
                QuarnEngine.Random.seed = 77;
                board.SeedFromClock();
                float next = QuarnEngine.Random.value;
                string what = c[0] + " " + c[1] + " " + c[2] + " " + c[3];
                Assert.AreEqual(!(bool)c[4], next == running, what + ": the running stream kept");
            }
        }
    }
}
