using System;
using System.Text;
using QuarnEngine;

namespace QuarnTests
{
    // The move finder on small drawn boards. The filler colours 4-6 never put two equal
    // colours within reach of a scan, so every candidate comes from the pieces a case places.
    public class MoveFinderTests
    {
        // A width x height board of filler colours with the given "x,y=token" positions replaced.
        public static Match3 Filled(int width, int height, params string[] places)
        {
            string[,] tokens = new string[width, height];
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                    tokens[x, y] = (4 + (x + 2 * y) % 3).ToString();
            foreach (string place in places)
            {
                string[] parts = place.Split('=');
                string[] xy = parts[0].Split(',');
                tokens[int.Parse(xy[0]), int.Parse(xy[1])] = parts[1];
            }
            string[] rows = new string[height];
            for (int y = height - 1; y >= 0; y--)
            {
                StringBuilder row = new StringBuilder();
                for (int x = 0; x < width; x++)
                    row.Append(x > 0 ? " " : "").Append(tokens[x, y]);
                rows[height - 1 - y] = row.ToString();
            }
            return BoardDrawing.Make(rows);
        }

        public static string Candidates(Match3 board)
        {
            StringBuilder s = new StringBuilder();
            foreach (Match3.MoveCandidate c in board.moveCandidates)
                s.Append(s.Length > 0 ? " " : "").Append(c.from).Append('>').Append(c.to);
            return s.ToString();
        }

        static readonly string[] orderBoard = { "0,0=1", "1,0=1", "2,0=2", "3,0=1", "2,1=1", "3,1=3", "4,2=3", "4,3=3", "1,3=2k7" };

        [Test]
        public static void TheFinderListsTheCandidatesOfEachPattern()
        {
            object[][] cases =
            {
                // No two same-coloured matchable pieces in reach.
                new object[] { "filler only", new string[0], "" },
                // X X Y Z with X's colour diagonally beyond both ends: the left end wins.
                new object[] { "pair, both diagonals", new[] { "1,1=1", "2,1=1", "3,2=1", "0,2=1" }, "(0, 2)>(0, 1)" },
                // X _ X, the gap filled from the row above.
                new object[] { "gap filled from above", new[] { "0,1=1", "1,1=2", "2,1=1", "1,2=1" }, "(1, 2)>(1, 1)" },
                // The gap holds a piece that matches but cannot move: no candidate.
                new object[] { "gap of kind 13", new[] { "0,1=1", "1,1=2k13", "2,1=1", "1,2=1" }, "" },
                // A fixed piece ends the scan.
                new object[] { "fixed piece between", new[] { "0,1=1", "1,1=2k12", "2,1=1", "1,2=1" }, "" },
                // A second gap ends the scan.
                new object[] { "two gaps", new[] { "0,1=1", "3,1=1", "1,2=1" }, "" },
                // An empty position ends a row scan; a column scan passes over it, but no
                // candidate can move into it.
                new object[] { "empty right of the anchor", new[] { "0,1=1", "1,1=.", "2,1=1", "1,2=1" }, "" },
                new object[] { "empty above the anchor", new[] { "1,0=1", "1,1=.", "1,2=1", "0,1=1" }, "" },
                // Column pattern: the piece left of the gap fills it.
                new object[] { "column gap filled from the left", new[] { "1,0=1", "1,1=2", "1,2=1", "0,1=1" }, "(0, 1)>(1, 1)" },
                // Row 0 and column 0: candidates starting outside the board are skipped.
                new object[] { "corner pair", new[] { "0,0=1", "1,0=1" }, "" },
                // The far end's piece of the anchor's colour that cannot match: still a move.
                new object[] { "far end without colour test", new[] { "0,0=1", "1,0=1", "2,0=1k6", "3,0=1" }, "(3, 0)>(2, 0)" },
                // A colour bomb next to a plain piece.
                new object[] { "colour bomb", new[] { "2,1=1k7" }, "(2, 1)>(2, 2)" },
                // Rows, then columns, then specials; duplicates stay.
                new object[] { "order and duplicates", orderBoard,
                    "(2, 1)>(2, 0) (3, 0)>(2, 0) (2, 1)>(2, 0) (3, 1)>(4, 1) (1, 3)>(1, 2)" },
            };
            foreach (object[] c in cases)
            {
                Match3 board = Filled(5, 4, (string[])c[1]);
                board.moveCandidates.Add(new Match3.MoveCandidate(new Match3.Int2(9, 9), new Match3.Int2(9, 9)));
                board.FindAllMoves();
                Assert.AreEqual((string)c[2], Candidates(board), (string)c[0]);
            }
        }

        // The finder's second search on a board changed after the first: a colour, a piece's
        // kind, a cell's kind, and an exchange of two pieces after another change (the notes
        // are then no longer current when the exchange comes).
        [Test]
        public static void ASearchSeesEveryChangeSinceTheLastOne()
        {
            string[] gap = { "0,1=1", "1,1=2", "2,1=1" };
            string[] filled = { "0,1=1", "1,1=2", "2,1=1", "1,2=1" };
            object[][] cases =
            {
                new object[] { "colour set", gap, (Action<Match3>)(b => b.pieces[1, 2].colour = Match3.PieceColor.C1), "(1, 2)>(1, 1)" },
                new object[] { "kind set", filled, (Action<Match3>)(b => b.pieces[1, 2].kind = Match3.PieceKind.K12), "" },
                new object[] { "cell kind set", filled, (Action<Match3>)(b => b.cells[1, 2].kind = Match3.CellKind.Blocked3), "" },
                new object[] { "exchange after a change", filled, (Action<Match3>)(b =>
                {
                    b.pieces[4, 3].colour = b.pieces[4, 3].colour;
                    b.SwapPieces(new Match3.Int2(1, 2), new Match3.Int2(1, 3));
                }), "(3, 2)>(2, 2)" },
                new object[] { "change on another board", gap, (Action<Match3>)(b =>
                {
                    Filled(5, 4, filled).FindAllMoves();
                    b.pieces[1, 2].colour = Match3.PieceColor.C1;
                }), "(1, 2)>(1, 1)" },
            };
            foreach (object[] c in cases)
            {
                Match3 board = Filled(5, 4, (string[])c[1]);
                board.FindAllMoves();
                ((Action<Match3>)c[2])(board);
                board.FindAllMoves();
                Assert.AreEqual((string)c[3], Candidates(board), (string)c[0]);
            }
        }

        [Test]
        public static void TheSpecialProbeNamesThePairAndChangesNothingElse()
        {
            Match3 board = Filled(5, 4, orderBoard);
            board.moveHadEffect = false;
            board.FindAllMoves();
            Assert.IsTrue(board.selected.Is(1, 3) && board.swapTarget.Is(1, 2), "the selection names the last probed pair");
            Assert.IsFalse(board.moveHadEffect, "a probe is no effect of a move");
            for (int y = 0; y < board.height; y++)
                for (int x = 0; x < board.width; x++)
                    Assert.IsFalse(board.pieces[x, y].movedBySwap, "no piece is marked as swapped at (" + x + ", " + y + ")");
            string before = BoardDrawing.Draw(board);
            board.FindAllMoves();
            Assert.AreEqual(before, BoardDrawing.Draw(board), "the board");
            Assert.AreEqual(5, board.moveCandidates.Count, "the same list again");
        }

        // Three candidates: a row move, a column move and the colour bomb's swap.
        static Match3 ThreeCandidates()
        {
            return Filled(5, 4, "0,0=1", "1,0=1", "2,0=2", "2,1=1", "3,1=3", "4,2=3", "4,3=3", "1,3=2k7");
        }

        [Test]
        public static void TheSequenceValuePicksTheCandidateRoundingHalvesToEven()
        {
            float[] values = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
            string[] played = { "(2, 1)>(2, 0)", "(2, 1)>(2, 0)", "(3, 1)>(4, 1)", "(1, 3)>(1, 2)", "(1, 3)>(1, 2)" };
            for (int i = 0; i < values.Length; i++)
            {
                Match3 board = ThreeCandidates();
                board.FindAllMoves();
                Assert.AreEqual(3, board.moveCandidates.Count, "candidates");
                board.randomSequence = new float[] { values[i] };
                string seen = null;
                board.autoMoveObserver = delegate(int index, float value, int count, Match3.Int2 from, Match3.Int2 to, bool committed)
                {
                    seen = from + ">" + to;
                };
                board.PlayAutoMove();
                Assert.AreEqual(played[i], seen, "r = " + values[i]);
                Assert.AreEqual(1, board.GetAutoMovesPlayed(), "moves played");
            }
        }

        static PlaySession SessionFor(Match3 board)
        {
            PlaySession session = BoardDrawing.New<PlaySession>();
            session.board = board;
            board.playSession = session;
            // Out of reach, so the level flow never ends these runs at a goal.
            session.settings.starScore1 = 1000000;
            return session;
        }

        [Test]
        public static void SimulatingNoMovesReportsTheCurrentState()
        {
            Match3 board = ThreeCandidates();
            PlaySession session = SessionFor(board);
            session.settings.score = 120;
            board.PrepareRandomSequence(4, 33);
            board.Simulate(0, false);
            Assert.IsFalse(board.simulating, "simulating after the run");
            Assert.IsTrue(session.simResultSet, "a result");
            Assert.AreEqual("0 120 33 0", session.simResult[0] + " " + session.simResult[1] + " " + session.simResult[2] + " " + session.simResult[3], "result");
        }

        [Test]
        public static void AnEmptyListSpendsTheRunOnTheSameEntry()
        {
            Match3 board = Filled(5, 4);
            PlaySession session = SessionFor(board);
            board.PrepareRandomSequence(3, 5);
            int calls = 0;
            board.autoMoveObserver = delegate(int index, float value, int count, Match3.Int2 from, Match3.Int2 to, bool committed)
            {
                Assert.AreEqual(0, index, "the entry tried");
                Assert.AreEqual(0, count, "candidates");
                calls++;
            };
            board.Simulate(3, false);
            Assert.AreEqual(3, calls, "every iteration tries");
            Assert.AreEqual(0, session.simResult[3], "moves with an effect");
            Assert.AreEqual(0, board.GetAutoMovesPlayed(), "the counter is cleared after a headless run");
        }

        [Test]
        public static void AStopEndsAHeadlessRunAtTheNextMoveAndIsReported()
        {
            Match3 board = ThreeCandidates();
            PlaySession session = SessionFor(board);
            board.PrepareRandomSequence(5, 8);
            int calls = 0;
            board.autoMoveObserver = delegate(int index, float value, int count, Match3.Int2 from, Match3.Int2 to, bool committed)
            {
                if (++calls == 2)
                    board.SetAutoPlayStop(7);
            };
            board.Simulate(5, false);
            Assert.AreEqual(2, calls, "moves played");
            Assert.AreEqual(7, session.simResult[0], "stop code");
        }

        [Test]
        public static void TheBoardTextListsColoursThenKinds()
        {
            Match3 board = BoardDrawing.Make("1k7 2", "3 .");
            Assert.AreEqual(" 3 0; 1 2; | 0 17; 7 0;", board.BoardToText(), "text");
        }

        [Test]
        public static void StopAutoPlayClearsBothModes()
        {
            Match3 board = Filled(5, 4);
            board.autoPlay = true;
            board.StopAutoPlay();
            Assert.AreEqual("-1 False False", board.autoPlayStop + " " + board.simulating + " " + board.autoPlay, "stop, simulating, autoPlay");
        }
    }
}
