using System;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // The board model's predicates, iterators and resets.
    public class BoardModelTests
    {
        struct PredicateCase
        {
            public int kind, colour, cell;
            public bool match, move, shielded, random;
            public PredicateCase(int kind, int colour, int cell, bool match, bool move, bool shielded, bool random)
            {
                this.kind = kind; this.colour = colour; this.cell = cell;
                this.match = match; this.move = move; this.shielded = shielded; this.random = random;
            }
        }

        [Test]
        public static void PredicatesFollowTheKindAndCellTables()
        {
            PredicateCase[] cases =
            {
                new PredicateCase(0, 1, 0, true, true, false, true),
                new PredicateCase(0, 0, 0, false, true, false, true),    // no colour: no match
                new PredicateCase(7, 2, 0, false, true, false, true),    // colour bomb
                new PredicateCase(0, 2, 3, false, false, true, true),    // blocked cell
                new PredicateCase(0, 2, 4, false, false, true, true),
                new PredicateCase(13, 4, 0, true, false, false, true),   // matches, cannot move
                new PredicateCase(0, 4, 6, true, false, false, true),    // overlay over a floor
                new PredicateCase(0, 4, 5, true, false, false, true),
                new PredicateCase(9, 5, 1, true, true, false, true),
                new PredicateCase(12, 2, 0, false, false, false, true),
                new PredicateCase(12, 0, 0, false, false, false, false),
                new PredicateCase(11, 3, 0, false, true, true, false),
                new PredicateCase(17, 0, 0, false, false, true, true),
                new PredicateCase(27, 0, 0, false, true, true, false),
                new PredicateCase(10, 3, 0, false, false, false, true),
                new PredicateCase(30, 3, 0, false, true, true, true),
                new PredicateCase(31, 0, 0, false, false, false, false),
                new PredicateCase(40, 2, 0, false, true, false, true),   // codes outside the tables
                new PredicateCase(0, 2, 12, true, true, false, true),
            };
            Match3 board = BoardDrawing.Make("1 1", "1 1");
            Match3.Int2 p = BoardDrawing.At(0, 0);
            foreach (PredicateCase c in cases)
            {
                board.pieces[0, 0].kind = (Match3.PieceKind)c.kind;
                board.pieces[0, 0].colour = (Match3.PieceColor)c.colour;
                board.cells[0, 0].kind = (Match3.CellKind)c.cell;
                string what = "kind " + c.kind + " colour " + c.colour + " cell " + c.cell;
                Assert.AreEqual(c.match, board.CanMatch(p), "CanMatch " + what);
                Assert.AreEqual(c.move, board.CanMove(p), "CanMove " + what);
                Assert.AreEqual(c.shielded, board.IsShielded(p), "IsShielded " + what);
                Assert.AreEqual(c.random, board.TakesRandomColour(p), "TakesRandomColour " + what);
            }
        }

        [Test]
        public static void BlockedMeansOutsideOrCellKindThreeOrFour()
        {
            Match3 board = BoardDrawing.Make(
                "1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1",
                "1 1 1 1 1 1 1 1 1", "1 1c3 1c4 1c5 1 1 1 1 1", "1 1 1 1 1 1 1 1 1",
                "1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1", "1 1 1 1 1 1 1 1 1");
            Assert.IsTrue(board.IsBlocked(BoardDrawing.At(-1, 0)), "(-1, 0)");
            Assert.IsTrue(board.IsBlocked(BoardDrawing.At(9, 4)), "(9, 4)");
            Assert.IsTrue(board.IsBlocked(BoardDrawing.At(1, 4)), "cell kind 3");
            Assert.IsTrue(board.IsBlocked(BoardDrawing.At(2, 4)), "cell kind 4");
            Assert.IsTrue(!board.IsBlocked(BoardDrawing.At(3, 4)), "cell kind 5");
            Assert.IsTrue(!board.IsInside(null), "null is not inside");
        }

        // Positions the board hands out (visits of the whole-board iterators, fall sources, the
        // move finder's candidates, the automatic play's report) are the receiver's to keep:
        // no visit gets a position another visit got, and changing them all changes nothing
        // in the game that follows.
        [Test]
        public static void PositionsHandedOutAreTheReceiversToKeep()
        {
            List<Match3.Int2> handed = new List<Match3.Int2>();
            string first = PlayKeepingPositions(handed);
            Dictionary<object, bool> distinct = new Dictionary<object, bool>();
            foreach (Match3.Int2 p in handed)
                distinct[p] = true;
            Assert.AreEqual(handed.Count, distinct.Count, "positions handed out twice");
            foreach (Match3.Int2 p in handed)
            {
                p.x = -5;
                p.y = -5;
            }
            Assert.AreEqual(first, PlayKeepingPositions(new List<Match3.Int2>()), "the game after the positions were changed");
        }

        // A seeded game on the harness board that keeps every position handed out on the way;
        // answers its move log and final board.
        static string PlayKeepingPositions(List<Match3.Int2> handed)
        {
            System.Text.StringBuilder log = new System.Text.StringBuilder();
            Match3 board = BoardSimulation.Board;
            int n = BoardSimulation.Prepare("obstacles", false, 0, 5, 12, log);
            board.ForEachCell(delegate(Match3.Int2 p) { handed.Add(p); });
            board.AnyCell(delegate(Match3.Int2 p) { handed.Add(p); return false; });
            board.AnyCellReversed(delegate(Match3.Int2 p) { handed.Add(p); return false; });
            board.AnyCellByColumn(delegate(Match3.Int2 p) { handed.Add(p); return false; });
            board.ScanColumnsWithToggle(delegate(Match3.Int2 p, bool flag) { handed.Add(p); return false; });
            board.ForEachCell(delegate(Match3.Int2 p) { handed.Add(board.GetFallSource(p)); });
            board.FindAllMoves();
            foreach (Match3.MoveCandidate c in board.moveCandidates)
            {
                handed.Add(c.from);
                handed.Add(c.to);
            }
            Match3.AutoMoveReport report = board.autoMoveObserver;
            board.autoMoveObserver = delegate(int index, float value, int candidates, Match3.Int2 from, Match3.Int2 to, bool committed)
            {
                report(index, value, candidates, from, to, committed);
                if (from != null)
                {
                    handed.Add(from);
                    handed.Add(to);
                }
            };
            board.Simulate(n, false);
            board.autoMoveObserver = null;
            return log.ToString() + board.BoardToText();
        }

        [Test]
        public static void IteratorsVisitEveryPositionInTheirOrderAndNeverStopEarly()
        {
            Match3 board = BoardDrawing.New<Match3>();
            board.CreateRecords();
            List<string> seen = new List<string>();
            Assert.IsTrue(board.AnyCell(delegate(Match3.Int2 p) { seen.Add(p.ToString()); return true; }), "AnyCell result");
            Assert.AreEqual(81, seen.Count, "AnyCell visits");
            Assert.AreEqual("(0, 0)", seen[0], "AnyCell first");
            Assert.AreEqual("(1, 0)", seen[1], "AnyCell x inner");
            Assert.AreEqual("(8, 8)", seen[80], "AnyCell last");
            seen.Clear();
            Assert.IsTrue(board.AnyCellReversed(delegate(Match3.Int2 p) { seen.Add(p.ToString()); return p.y == 8; }), "reversed result");
            Assert.AreEqual(81, seen.Count, "reversed visits");
            Assert.AreEqual("(0, 8)", seen[0], "reversed first");
            Assert.AreEqual("(8, 0)", seen[80], "reversed last");
            Assert.IsTrue(!board.AnyCell(delegate(Match3.Int2 p) { p.x = 100; return false; }), "none true");
            Assert.AreEqual(81, CountVisits(board), "a visitor that changes its position does not disturb the walk");
        }

        static int CountVisits(Match3 board)
        {
            int n = 0;
            board.ForEachCell(delegate(Match3.Int2 p) { n++; });
            return n;
        }

        [Test]
        public static void ResetsKeepTheirDocumentedFields()
        {
            Match3.Piece piece = new Match3.Piece();
            piece.levelColour = Match3.PieceColor.C4;
            piece.points = 5.0f;
            piece.altLook = true;
            piece.colour = Match3.PieceColor.C2;
            piece.Reset();
            Assert.AreEqual(Match3.PieceColor.C4, piece.levelColour, "levelColour kept");
            Assert.AreEqual(20.0f, piece.points, "points");
            Assert.AreEqual(Match3.PieceColor.None, piece.colour, "colour");
            Assert.IsTrue(!piece.altLook, "altLook");
            Assert.AreEqual(1.0f, piece.scale.y, "scale");
            Match3.Cell cell = new Match3.Cell();
            cell.spawnsGoalPieces = false;
            cell.layers = 3;
            cell.kind = Match3.CellKind.Floor2;
            cell.Reset();
            Assert.IsTrue(cell.spawnsGoalPieces, "spawnsGoalPieces set");
            Assert.AreEqual(1, cell.layers, "layers");
            Assert.AreEqual(Match3.CellKind.Plain, cell.kind, "kind");
        }

        [Test]
        public static void ClearBoardPutsSpawnersOnTopAndExitsAtTheBottom()
        {
            Match3 board = BoardDrawing.Make("1 2", "3 4", "5 6");
            Assert.IsTrue(board.cells[0, 2].spawner && !board.cells[0, 2].exit, "top row spawner");
            Assert.IsTrue(board.cells[1, 0].exit && !board.cells[1, 0].spawner, "bottom row exit");
            Assert.IsTrue(!board.cells[1, 1].exit && !board.cells[1, 1].spawner, "middle row");
            Match3 flat = BoardDrawing.Make("1 2 3");
            Assert.IsTrue(flat.cells[0, 0].spawner && !flat.cells[0, 0].exit, "a board of height 1 gets only spawners");
        }

        [Test]
        public static void ColourIndexesMapBothWays()
        {
            int[][] cases = { new int[] { 0, -1 }, new int[] { 1, 0 }, new int[] { 6, 5 }, new int[] { 7, -1 } };
            foreach (int[] c in cases)
                Assert.AreEqual(c[1], Match3.GetColourIndex((Match3.PieceColor)c[0]), "index of colour " + c[0]);
            Assert.AreEqual(Match3.PieceColor.None, Match3.GetColourAt(6), "index 6");
            Assert.AreEqual(Match3.PieceColor.None, Match3.GetColourAt(-1), "index -1");
            Assert.AreEqual(Match3.PieceColor.C3, Match3.GetColourAt(2), "index 2");
        }

        [Test]
        public static void PositionsFromFloatsRoundHalvesToEven()
        {
            Match3.Int2 p = new Match3.Int2(2.5f, 3.5f);
            Assert.AreEqual("(2, 4)", p.ToString(), "rounded");
        }
    }
}
