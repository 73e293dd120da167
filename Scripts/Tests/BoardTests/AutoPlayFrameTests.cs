using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // Visible automatic play over real frames of 1/60 s: the board's own Update plays the moves.
    public class AutoPlayFrameTests
    {
        static Match3 PreparedBoard(string level, int moves, int seed)
        {
            Match3 board = LevelFiles.NewBoard();
            PlaySession session = board.gameObject.AddComponent<PlaySession>();
            session.board = board;
            board.playSession = session;
            LevelLoader.ReadLevel(level, LevelFiles.Folder, board, session.settings);
            board.ResetWithMode(true, true);
            board.PrepareRandomSequence(moves, seed);
            board.RestartLevel();
            return board;
        }

        [Test]
        public static IEnumerator AVisibleRunPlaysOneMoveAtLeastEvery075SecondsAndStopsAfterItsLast()
        {
            Match3 board = PreparedBoard("plain6", 30, 3);
            List<float> times = new List<float>();
            board.autoMoveObserver = delegate(int index, float value, int count, Match3.Int2 from, Match3.Int2 to, bool committed)
            {
                times.Add(Time.time);
            };
            board.Simulate(3, true);
            Assert.IsTrue(board.autoPlay && !board.simulating, "a visible run plays with autoPlay, not simulating");
            while (board.autoPlay)
                yield return null;
            Assert.AreEqual(3, times.Count, "moves played");
            Assert.AreEqual(3, board.GetAutoMovesPlayed(), "the counter stays at n after the run");
            for (int i = 1; i < times.Count; i++)
                Assert.IsTrue(times[i] - times[i - 1] >= 0.75f, "move " + i + " came " + (times[i] - times[i - 1]) + " s after the one before");
            // No further move is played once the run ended.
            for (int f = 0; f < 120; f++)
                yield return null;
            Assert.AreEqual(3, times.Count, "moves after the run");
        }

        [Test]
        public static IEnumerator WithNoCandidateTheBoardStaysReadyAndRetriesTheSameEntry()
        {
            Match3 board = MoveFinderTests.Filled(5, 4);
            board.PrepareRandomSequence(2, 1);
            int tries = 0;
            board.autoMoveObserver = delegate(int index, float value, int count, Match3.Int2 from, Match3.Int2 to, bool committed)
            {
                Assert.AreEqual(0, index, "the entry tried");
                tries++;
            };
            board.boardReady = true;
            board.Simulate(2, true);
            for (int f = 0; f < 200 && tries < 2; f++)
                yield return null;
            Assert.AreEqual(2, tries, "tries within 200 frames");
            Assert.IsTrue(board.boardReady, "the board is ready again");
            Assert.IsTrue(board.autoPlay, "the run goes on");
            board.StopAutoPlay();
            yield return null;
            Assert.IsFalse(board.autoPlay, "stopped");
        }

        [Test]
        public static IEnumerator StepModePlaysOnlyRequestedMoves()
        {
            Match3 board = PreparedBoard("plain6", 30, 8);
            board.SetAutoPlayStepMode(true);
            board.Simulate(5, true);
            for (int f = 0; f < 150; f++)
                yield return null;
            Assert.AreEqual(0, board.GetAutoMovesPlayed(), "moves without a request");
            board.RequestAutoPlayStep();
            for (int f = 0; f < 150; f++)
                yield return null;
            Assert.AreEqual(1, board.GetAutoMovesPlayed(), "moves after one request");
            board.StopAutoPlay();
        }
    }
}

namespace QuarnTests
{
    public class LevelStartTests
    {
        [Test]
        public static void ALevelBegunByTheLevelFlowTakesThePlayersMoves()
        {
            Match3 board = LevelFiles.NewBoard();
            PlaySession session = board.gameObject.AddComponent<PlaySession>();
            session.board = board;
            board.playSession = session;
            Assert.IsTrue(board.simulating, "a new board simulates");
            string before = PlaySession.levelFileName;
            PlaySession.levelFileName = "plain6";
            try
            {
                session.BeginLevel();
                board.Reset(true);
            }
            finally
            {
                PlaySession.levelFileName = before;
            }
            Assert.AreEqual(30, session.settings.moveLimit, "the level's settings");
            Assert.IsFalse(board.simulating || board.autoPlay, "neither simulating nor playing itself");
            Assert.IsTrue(board.CanAcceptInput(), "input accepted");
        }
    }
}
