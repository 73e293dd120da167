using System;
using QuarnEngine;

namespace QuarnTests
{
    // The row and column highlight under the touch, stepped with given button states and
    // touch points over a 9 × 9 board laid out for a 640 × 1136 screen.
    public class HighlightTests
    {
        static PanelMesh Panel(string name, Transform parent)
        {
            GameObject o = new GameObject(name);
            o.transform.parent = parent;
            return o.AddComponent<PanelMesh>();
        }

        static RowColumnHighlight Highlight()
        {
            Match3 board = new GameObject("Board").AddComponent<Match3>();
            board.width = 9;
            board.height = 9;
            board.LayoutCells(640, 1136);
            RowColumnHighlight h = new GameObject("Highlight").AddComponent<RowColumnHighlight>();
            h.board = board;
            Transform column = new GameObject("Column").transform, row = new GameObject("Row").transform;
            h.columnCentre = Panel("Column Centre", column);
            h.columnSideA = Panel("Column Side A", column);
            h.columnSideB = Panel("Column Side B", column);
            h.rowCentre = Panel("Row Centre", row);
            h.rowSideA = Panel("Row Side A", row);
            h.rowSideB = Panel("Row Side B", row);
            h.baseColour = new Color(1, 1, 1, 0.8f);
            return h;
        }

        static Vector3 At(RowColumnHighlight h, int x, int y, float dx)
        {
            return h.board.CellToWorld(new Match3.Int2(x, y)) + new Vector3(dx, 0, 0);
        }

        static float FadeIn(float t) { return (float)((1.0 - Math.Cos(Math.PI * Math.Min(1.0, t / 0.5))) / 2.0); }

        [Test]
        public static void AQuickTapFadesOutFromWhereTheFadeInGot()
        {
            RowColumnHighlight h = Highlight();
            Vector3 w = At(h, 4, 4, 0);
            h.Step(10.0f, true, false, true, w);
            h.Step(10.1f, false, false, true, w);
            Assert.AreNear(FadeIn(0.1f), h.fade, 1e-5f, "fading in");
            h.Step(10.2f, false, true, false, w);
            Assert.AreNear(FadeIn(0.2f), h.fade, 1e-5f, "the release starts from the reached strength");
            h.Step(10.3f, false, false, false, w);
            Assert.AreNear(FadeIn(0.1f), h.fade, 1e-5f, "and fades out without a jump");
            h.Step(10.7f, false, false, false, w);
            Assert.AreEqual(0.0f, h.fade, "out");
            Assert.AreNear(h.board.CellToWorld(new Match3.Int2(4, 4)).x, h.columnCentre.transform.parent.position.x, 1e-5f, "the bar stays where the finger was");
        }

        [Test]
        public static void OneCellBeyondKeepsTheBarsLitAndTwoCellsFadeThemOut()
        {
            RowColumnHighlight h = Highlight();
            h.Step(10.0f, true, false, true, At(h, 4, 4, 0));
            h.Step(10.6f, false, false, true, At(h, 9, 4, 0));
            Assert.AreEqual(1.0f, h.fade, "one cell beyond: still lit");
            Assert.AreNear(At(h, 8, 4, 0).x, h.columnCentre.transform.parent.position.x, 1e-5f, "clamped to the edge column");
            h.Step(10.7f, false, false, true, At(h, 11, 4, 0));
            Assert.IsTrue(h.offBoard, "two cells beyond");
            h.Step(10.95f, false, false, true, At(h, 11, 4, 0));
            Assert.AreNear(0.5f, h.fade, 1e-5f, "half faded after 0.25 s");
            h.Step(11.3f, false, false, true, At(h, 11, 4, 0));
            Assert.AreEqual(0.0f, h.fade, "out after 0.5 s");
            h.Step(11.4f, false, false, true, At(h, 5, 4, 0));
            Assert.AreEqual(0.0f, h.fade, "back on the board: the fade-in starts again from zero");
            h.Step(11.65f, false, false, true, At(h, 5, 4, 0));
            Assert.AreNear(0.5f, h.fade, 1e-5f, "and rises");
        }

        [Test]
        public static void SidesLightOffTheCentreLineButNeverOutsideTheEdges()
        {
            RowColumnHighlight h = Highlight();
            h.Step(10.0f, true, false, true, At(h, 4, 4, 0));
            h.Step(10.6f, false, false, true, At(h, 4, 4, 1.0f / 14.0f));
            Assert.AreNear(0.5f, h.sideA, 1e-4f, "side A half lit 1/14 unit toward +x");
            Assert.AreEqual(0.0f, h.sideB, "side B dark");
            h.Step(10.7f, false, false, true, At(h, 0, 4, 0.3f));
            Assert.AreEqual(0.0f, h.sideA, "side A stays dark in column 0");
            h.Step(10.8f, false, false, true, At(h, 8, 4, -0.3f));
            Assert.AreEqual(0.0f, h.sideB, "side B stays dark in column 8");
            h.Step(10.9f, false, false, true, At(h, 8, 4, 0.3f));
            Assert.AreEqual(1.0f, h.sideA, "side A lights in column 8");
        }

        [Test]
        public static void WithBothBarsOffEveryPanelIsClear()
        {
            RowColumnHighlight h = Highlight();
            h.showColumn = false;
            h.showRow = false;
            h.Step(10.0f, true, false, true, At(h, 4, 4, 0));
            h.Step(10.6f, false, false, true, At(h, 4, 4, 0));
            foreach (PanelMesh p in new[] { h.columnCentre, h.columnSideA, h.columnSideB, h.rowCentre, h.rowSideA, h.rowSideB })
                Assert.AreEqual(0.0f, p.baseColor.a, p.name + " clear");
        }
    }
}
