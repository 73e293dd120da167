using System.Collections;
using QuarnEngine;

namespace QuarnTests.Editor
{
    // The brushes and the erase steps on a board framed by blocked rows: what one stroke does
    // to the middle (4,4), to the cell under the top row (4,7) and to the cell over the bottom
    // row (4,1); one change per stroke; links; the item targets the item brushes keep.
    public class PaintingTests
    {
        [Test]
        public static IEnumerator EachBrushMakesItsChangeInOneStroke() { return EditorScene.Guard(EachBrushMakesItsChangeInOneStrokeSteps()); }

        static IEnumerator EachBrushMakesItsChangeInOneStrokeSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            // brush, x, y, what the position holds after one primary stroke, item targets 1-3.
            object[][] cases =
            {
                new object[] { 0, 4, 4, "10/1/0 N", "0,0,0" }, new object[] { 1, 4, 4, "0/1/0 N", "0,0,0" },
                new object[] { 2, 4, 4, "14/1/0 N", "0,0,0" }, new object[] { 3, 4, 4, "12/1/0 N", "0,0,0" },
                new object[] { 4, 4, 4, "0/1/3 N", "0,0,0" }, new object[] { 5, 4, 4, "0/1/4 N", "0,0,0" },
                new object[] { 6, 4, 4, "0/1/1 N", "0,0,0" }, new object[] { 7, 4, 4, "0/1/0 N", "0,0,0" },
                new object[] { 7, 4, 1, "0/1/0 NL", "0,0,0" }, new object[] { 8, 4, 4, "0/1/0 N", "0,0,0" },
                new object[] { 8, 4, 1, "0/1/0 NX", "0,0,0" }, new object[] { 9, 4, 7, "0/1/0 S", "0,0,0" },
                new object[] { 9, 4, 4, "0/1/0 N", "0,0,0" }, new object[] { 10, 4, 7, "0/1/0 SN", "0,0,0" },
                new object[] { 11, 4, 4, "11/2/0 N", "0,1,0" }, new object[] { 12, 4, 4, "11/1/0 N", "1,0,0" },
                new object[] { 13, 4, 4, "11/3/0 N", "0,0,1" }, new object[] { 14, 4, 4, "9/1/0 N", "0,0,0" },
                new object[] { 15, 4, 4, "7/1/0 N", "0,0,0" }, new object[] { 16, 4, 4, "1/1/0 N", "0,0,0" },
                new object[] { 17, 4, 4, "2/1/0 N", "0,0,0" }, new object[] { 18, 4, 4, "3/1/0 N", "0,0,0" },
                new object[] { 19, 4, 4, "0/1/0 NA", "0,0,0" }, new object[] { 20, 4, 4, "0/2/0 NA", "0,0,0" },
                new object[] { 21, 4, 4, "0/3/0 NA", "0,0,0" }, new object[] { 22, 4, 4, "0/4/0 NA", "0,0,0" },
                new object[] { 23, 4, 4, "0/5/0 NA", "0,0,0" }, new object[] { 24, 4, 4, "0/6/0 NA", "0,0,0" },
                new object[] { 25, 4, 4, "15/1/0 N", "0,0,0" }, new object[] { 26, 4, 4, "15/2/0 N", "0,0,0" },
                new object[] { 27, 4, 4, "15/3/0 N", "0,0,0" }, new object[] { 28, 4, 4, "15/4/0 N", "0,0,0" },
                new object[] { 29, 4, 4, "15/5/0 N", "0,0,0" }, new object[] { 30, 4, 4, "15/6/0 N", "0,0,0" },
                new object[] { 31, 4, 4, "16/1/0 N", "0,0,0" }, new object[] { 32, 4, 4, "16/2/0 N", "0,0,0" },
                new object[] { 33, 4, 4, "16/3/0 N", "0,0,0" }, new object[] { 34, 4, 7, "0/1/0 S1", "0,0,0" },
                new object[] { 35, 4, 7, "0/1/0 SN1", "0,0,0" }, new object[] { 36, 4, 7, "0/1/0 S2", "0,0,0" },
                new object[] { 37, 4, 4, "20/1/0 N", "0,0,0" }, new object[] { 38, 4, 4, "17/1/0 N", "0,0,0" },
                new object[] { 39, 4, 4, "22/1/0 N", "0,0,0" }, new object[] { 40, 4, 7, "0/1/0 S3", "0,0,0" },
                new object[] { 41, 4, 7, "0/1/0 S5", "0,0,0" }, new object[] { 42, 4, 7, "0/1/0 S6", "0,0,0" },
                new object[] { 43, 4, 4, "25/1/0 N", "0,0,0" }, new object[] { 44, 4, 4, "27/1/0 N", "0,0,0" },
                new object[] { 45, 4, 4, "28/1/0 N", "0,0,0" }, new object[] { 46, 4, 4, "29/1/0 N", "0,0,0" },
                new object[] { 47, 4, 4, "31/1/0 N", "0,0,0" }, new object[] { 48, 4, 7, "0/1/0 S4", "0,0,0" },
                // Blocked positions take no item or fixed piece; 49 and more are no brush.
                new object[] { 11, 4, 8, "0/1/3 N", "0,0,0" }, new object[] { 25, 4, 8, "0/1/3 N", "0,0,0" },
                new object[] { 49, 4, 4, "0/1/0 N", "0,0,0" },
            };
            LevelEditor e = EditorScene.editor;
            foreach (object[] c in cases)
            {
                EditorScene.Fresh(EditorScene.Framed);
                e.selectedBrush = (int)c[0];
                Match3.Int2 p = EditorScene.P((int)c[1], (int)c[2]);
                EditorScene.Stroke(p, true);
                string what = "brush " + c[0] + " at " + p;
                Assert.AreEqual((string)c[3], EditorScene.Describe(p), what);
                Assert.AreEqual((string)c[4], e.settings.itemTarget1 + "," + e.settings.itemTarget2 + "," + e.settings.itemTarget3, what + ": item targets");
            }
            EditorScene.Fresh(EditorScene.Framed);
        }

        // A set-up, the brush selected, and what one erase stroke leaves.
        delegate void SetUp(Match3.Piece piece, Match3.Cell cell);

        [Test]
        public static IEnumerator EachEraseStepTakesOneThingAway() { return EditorScene.Guard(EachEraseStepTakesOneThingAwaySteps()); }

        static IEnumerator EachEraseStepTakesOneThingAwaySteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            Match3.Int2 mid = EditorScene.P(4, 4), top = EditorScene.P(4, 7);
            object[][] cases =
            {
                // A spawner brush takes the spawner and collector marks, all of them at once.
                new object[] { 9, top, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { c.spawner = true; c.dropsKind14 = true; }, "0/1/0 " },
                // With no spawner there it falls through to the piece: a blocker becomes plain.
                new object[] { 9, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { p.kind = Match3.PieceKind.Blocker; }, "0/1/0 N" },
                // Brush 48 is no spawner brush: the spawner stays, the piece goes on.
                new object[] { 48, top, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { c.spawner = true; p.kind = Match3.PieceKind.RowClearer; }, "0/1/0 SN" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { c.kind = Match3.CellKind.OverlayFloor1; }, "0/1/1 N" },
                new object[] { 6, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { c.kind = Match3.CellKind.Floor2; p.kind = Match3.PieceKind.RowClearer; }, "1/1/1 N" },
                new object[] { 6, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { c.kind = Match3.CellKind.Floor1; }, "0/1/0 N" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { c.kind = Match3.CellKind.Blocked4; }, "0/1/0 N" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { p.kind = Match3.PieceKind.K24; }, "23/1/0 N" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { p.kind = Match3.PieceKind.K23; }, "12/1/0 N" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { p.kind = Match3.PieceKind.K12; p.colour = 0; p.levelColour = Match3.PieceColor.C3; }, "12/3/0 N" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { p.kind = Match3.PieceKind.K12; p.colour = 0; p.levelColour = 0; }, "12/1/0 N" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { p.kind = Match3.PieceKind.K15; p.colour = Match3.PieceColor.C5; p.levelColour = Match3.PieceColor.C2; }, "0/2/0 N" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { p.kind = Match3.PieceKind.ColourBomb; p.colour = 0; p.levelColour = Match3.PieceColor.C4; }, "0/4/0 N" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { c.kind = Match3.CellKind.Floor2; }, "0/1/1 N" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { c.kind = Match3.CellKind.Unused; }, "0/1/0 N" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { p.colour = Match3.PieceColor.C4; p.altLook = true; }, "0/1/0 N" },
                new object[] { 0, mid, (SetUp)delegate(Match3.Piece p, Match3.Cell c) { p.colour = Match3.PieceColor.C4; p.levelColour = 0; }, "0/4/0 N" },
            };
            LevelEditor e = EditorScene.editor;
            for (int i = 0; i < cases.Length; i++)
            {
                object[] c = cases[i];
                EditorScene.Fresh(EditorScene.Framed);
                Match3.Int2 p = (Match3.Int2)c[1];
                ((SetUp)c[2])(EditorScene.board.GetPiece(p), EditorScene.board.GetCell(p));
                e.selectedBrush = (int)c[0];
                EditorScene.Stroke(p, false);
                Assert.AreEqual((string)c[3], EditorScene.Describe(p), "erase case " + i);
            }
            // An erased level colour a piece never had is taken as its level colour.
            Assert.AreEqual(Match3.PieceColor.C4, EditorScene.board.GetPiece(mid).levelColour, "the colour kept as the level's");
            EditorScene.Fresh(EditorScene.Framed);
        }

        [Test]
        public static IEnumerator AStrokeChangesAPositionOnceAndTheItemTargetsFollowTheItems() { return EditorScene.Guard(AStrokeChangesAPositionOnceAndTheItemTargetsFollowTheItemsSteps()); }

        static IEnumerator AStrokeChangesAPositionOnceAndTheItemTargetsFollowTheItemsSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            Match3.Int2 p = EditorScene.P(4, 4);
            EditorScene.Fresh(EditorScene.Framed);
            e.selectedBrush = 6;
            for (int i = 0; i < 5; i++)
                e.PaintAt(p, true);
            Assert.AreEqual("0/1/1 N", EditorScene.Describe(p), "one step in a stroke held over the cell");
            EditorScene.board.ClearPieceFlags();
            e.PaintAt(p, true);
            Assert.AreEqual("0/1/2 N", EditorScene.Describe(p), "the next stroke steps again");
            // Items: the targets count them, another item over one trades the counts, and a
            // target never falls below the items on the board.
            EditorScene.Fresh(EditorScene.Framed);
            e.selectedBrush = 11;
            EditorScene.Stroke(p, true);
            EditorScene.Stroke(EditorScene.P(5, 4), true);
            Assert.AreEqual(2, e.settings.itemTarget2, "two items of kind 2");
            EditorScene.Stroke(p, true);
            Assert.AreEqual(2, e.settings.itemTarget2, "brush 11 over a kind-2 item: minus one, plus one");
            e.selectedBrush = 12;
            EditorScene.Stroke(p, true);
            Assert.AreEqual("1,1", e.settings.itemTarget1 + "," + e.settings.itemTarget2, "a kind-1 item over a kind-2 one");
            e.StepCounter(0, false);
            Assert.AreEqual(1, e.settings.itemTarget2, "the target held at the one item of kind 2 on the board");
            // Painting while the results window is open changes nothing, not even the results.
            e.resultsVisible = true;
            e.resultsCurrent = true;
            e.selectedBrush = 0;
            EditorScene.Stroke(EditorScene.P(2, 2), true);
            Assert.AreEqual("0/1/0 N", EditorScene.Describe(EditorScene.P(2, 2)), "no paint under the results");
            Assert.IsTrue(e.resultsCurrent, "the results still current");
            EditorScene.Fresh(EditorScene.Framed);
        }

        [Test]
        public static IEnumerator LinksJoinAStartOverABlockedCellToAnEndUnderOne() { return EditorScene.Guard(LinksJoinAStartOverABlockedCellToAnEndUnderOneSteps()); }

        static IEnumerator LinksJoinAStartOverABlockedCellToAnEndUnderOneSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            EditorScene.Fresh(EditorScene.Framed);
            e.selectedBrush = LevelEditor.LinkBrush;
            // A click on the blocked bottom row starts the link on the cell above it.
            EditorScene.Stroke(EditorScene.P(2, 0), true);
            Assert.IsTrue(e.linkPending && e.linkStart.Is(2, 1), "a start at (2, 1)");
            // An end needs a blocked cell above: the middle leaves the link pending.
            EditorScene.Stroke(EditorScene.P(6, 4), true);
            Assert.IsTrue(e.linkPending, "still pending after a click with open sky above");
            EditorScene.Stroke(EditorScene.P(6, 8), true);
            Assert.IsFalse(e.linkPending, "the end placed under the top row");
            Match3.Cell start = EditorScene.board.GetCell(EditorScene.P(2, 1)), end = EditorScene.board.GetCell(EditorScene.P(6, 7));
            Assert.IsTrue(start.linkOut && start.linkTarget.Is(6, 7), "the start names its end");
            Assert.IsTrue(end.linkIn && end.linkSource.Is(2, 1) && !end.spawner, "the end names its start");
            Assert.AreEqual(1, e.linkStartCells.Count, "one start counted");
            // Erasing with the link tool on the blocked cell over the end takes the link, and
            // only the link.
            EditorScene.Stroke(EditorScene.P(6, 8), false);
            Assert.IsFalse(start.linkOut || end.linkIn || start.linkTarget.x != -1 || end.linkSource.x != -1, "both ends unlinked");
            Assert.AreEqual(Match3.CellKind.Blocked3, EditorScene.board.GetCell(EditorScene.P(6, 8)).kind, "the blocked cell kept");
            // Any other brush erases a blocked cell, and with it the spawner of the cell below
            // and the collector of the cell above.
            EditorScene.Fresh(EditorScene.Framed);
            EditorScene.board.GetCell(EditorScene.P(3, 7)).spawner = true;
            EditorScene.board.GetCell(EditorScene.P(3, 1)).exit = true;
            e.selectedBrush = 0;
            EditorScene.Stroke(EditorScene.P(3, 8), false);
            EditorScene.Stroke(EditorScene.P(3, 0), false);
            Assert.IsFalse(EditorScene.board.GetCell(EditorScene.P(3, 7)).spawner, "the spawner under the erased cell");
            Assert.IsFalse(EditorScene.board.GetCell(EditorScene.P(3, 1)).exit, "the collector over the erased cell");
            // A half-made link goes when another brush is picked from the strip.
            EditorScene.Fresh(EditorScene.Framed);
            e.selectedBrush = LevelEditor.LinkBrush;
            EditorScene.Stroke(EditorScene.P(5, 0), true);
            Assert.IsTrue(e.linkPending, "a link begun");
            e.pointerOverride = EditorScene.ScreenOf(e.brushItems[3]);
            Assert.AreEqual(3, e.BrushUnderPointer(), "brush 3 under the pointer");
            Assert.IsFalse(e.linkPending || EditorScene.board.GetCell(EditorScene.P(5, 1)).linkOut, "the half-made link removed");
            EditorScene.Fresh(EditorScene.Framed);
        }
    }
}
