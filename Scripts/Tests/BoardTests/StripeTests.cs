using System;
using QuarnEngine;

namespace QuarnTests
{
    // The stripe sequence's line forms and its end.
    public class StripeTests
    {
        [Test]
        public static void AStripeRowStopsAtAMovableStopperMarkedEarly()
        {
            Match3 board = BoardDrawing.Make("1 1 1k29 1 1k1 1 1 1 1", "2 2 2 2 2 2 2 2 2");
            board.simulating = false;
            board.StripeClearRow(BoardDrawing.At(4, 1), 0.0f);
            Assert.IsTrue(Math.Abs(board.pieces[2, 1].clearDelay - 0.1) < 1e-6, "kind 29 two cells left of column 4: 0.15 x 2 - 0.2");
            Assert.IsTrue(board.pieces[2, 1].toClear && board.pieces[3, 1].toClear, "marked up to the stopper");
            Assert.IsTrue(!board.pieces[1, 1].toClear && !board.pieces[0, 1].toClear, "beyond it untouched");
            Assert.IsTrue(board.pieces[8, 1].toClear, "the other side to the edge");
        }

        [Test]
        public static void AStripeLineBreaksOverlaysAndFloorsAtOnce()
        {
            Match3 board = BoardDrawing.Make("1", "1c5", "1c2");
            board.StripeClearColumn(BoardDrawing.At(0, 2), 0.0f);
            Assert.AreEqual(Match3.CellKind.Plain, board.cells[0, 1].kind, "overlay broken");
            Assert.AreEqual(Match3.CellKind.Floor1, board.cells[0, 0].kind, "a floor layer taken");
            Assert.AreEqual("0x / 0x / 0x", BoardDrawing.Marks(board), "every piece marked");
        }

        [Test]
        public static void ASequenceWithNothingLeftToFireEnds()
        {
            Match3 board = BoardDrawing.Make("1 2", "3 4");
            board.simulating = false;
            board.comboSequenceRunning = true;
            board.comboColour = 5;
            board.comboOther = BoardDrawing.At(1, 1);
            board.StripeFiringStart();
            Assert.IsTrue(!board.comboSequenceRunning, "presses are accepted again");
            Assert.IsTrue(board.boardReady, "ready");
            Assert.AreEqual(Match3.PieceKind.Empty, board.pieces[1, 1].kind, "the spent colour bomb is cleared");
        }
    }
}
