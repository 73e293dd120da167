using System.Collections;
using System.IO;
using QuarnEngine;

namespace QuarnTests.Editor
{
    // The counter strip's steps and bounds, the first page's rebuilding fields, the strips'
    // picks and screen bands, the brush strip's scroll and taps, and the sliding bars.
    public class SettingsTests
    {
        [Test]
        public static IEnumerator CountersStepAndStayWithinTheirBounds() { return EditorScene.Guard(CountersStepAndStayWithinTheirBoundsSteps()); }

        static IEnumerator CountersStepAndStayWithinTheirBoundsSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            EditorScene.Fresh(EditorScene.Framed);
            LevelSettings s = e.settings;
            // Special targets step by ten, by one with Shift, and stop at 200.
            s.specialTarget1 = 195;
            e.StepCounter(3, true);
            Assert.AreEqual(200, s.specialTarget1, "195 + 10 held at 200");
            s.specialTarget2 = 195;
            e.fineStepOverride = true;
            for (int i = 0; i < 7; i++)
                e.StepCounter(4, true);
            Assert.AreEqual(200, s.specialTarget2, "five single steps reach 200, more stay there");
            e.StepCounter(8, false);
            Assert.AreEqual(0, s.specialTarget6, "a target does not go below 0");
            // Item targets: item 0 is kind 2, 1 kind 1, 2 kind 3; the upper bound is 9.
            for (int i = 0; i < 12; i++)
                e.StepCounter(0, true);
            e.StepCounter(1, true);
            e.StepCounter(2, false);
            Assert.AreEqual("1,9,0", s.itemTarget1 + "," + s.itemTarget2 + "," + s.itemTarget3, "the item targets");
            // Combination goal 1: kind A from -1 to 0 sets the target to 1; kind A stops at 2;
            // kind B only rises once kind A is set; lowering kind A to -1 clears kind B.
            e.StepCounter(10, true);
            Assert.AreEqual(-1, s.comboGoal1[1], "kind B cannot rise while kind A is none");
            e.StepCounter(9, true);
            Assert.AreEqual("0,-1,1", string.Join(",", System.Array.ConvertAll(s.comboGoal1, x => x.ToString())), "kind A 0, target 1");
            e.StepCounter(9, true);
            e.StepCounter(9, true);
            e.StepCounter(9, true);
            e.StepCounter(10, true);
            e.StepCounter(10, true);
            Assert.AreEqual("2,1,1", string.Join(",", System.Array.ConvertAll(s.comboGoal1, x => x.ToString())), "kind A at 2, kind B 1");
            Transform item9 = e.counterItems[9], item10 = e.counterItems[10];
            Assert.IsTrue(item9.GetChild(2).GetComponent<Renderer>().enabled && !item9.GetChild(0).GetComponent<Renderer>().enabled, "item 9 shows kind 2");
            Assert.IsTrue(item10.GetChild(1).GetComponent<Renderer>().enabled, "item 10 shows kind 1");
            for (int i = 0; i < 3; i++)
                e.StepCounter(9, false);
            Assert.AreEqual("-1,-1,1", string.Join(",", System.Array.ConvertAll(s.comboGoal1, x => x.ToString())), "kind A none clears kind B, the target stays");
            for (int k = 0; k < 3; k++)
                Assert.IsFalse(item9.GetChild(k).GetComponent<Renderer>().enabled || item10.GetChild(k).GetComponent<Renderer>().enabled, "no kind shown");
            for (int i = 0; i < 40; i++)
            {
                e.StepCounter(15, true);
                e.StepCounter(18, true);
            }
            Assert.AreEqual("30,10", s.comboGoal1[2] + "," + s.convertLimit, "combination target at 30, conversion limit at 10");
            e.StepCounter(-1, true);
            e.StepCounter(19, true);
            Assert.AreEqual("30,10", s.comboGoal1[2] + "," + s.convertLimit, "no item, no step");
        }

        [Test]
        public static IEnumerator AColourCountOrSeedRebuildsTheBoardASecondAfterTheLastKey() { return EditorScene.Guard(AColourCountOrSeedRebuildsTheBoardASecondAfterTheLastKeySteps()); }

        static IEnumerator AColourCountOrSeedRebuildsTheBoardASecondAfterTheLastKeySteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            EditorScene.Fresh(EditorScene.Framed);
            e.ApplyColourAndSeed(9, 55, false, true);
            Assert.IsTrue(e.settings.colourCount == 6 && e.settings.seeds[0] == 1 && e.rebuildAt == 0.0f, "9 colours: nothing taken, not even the seed");
            e.ApplyColourAndSeed(4, 77, false, true);
            Assert.IsTrue(e.settings.colourCount == 4 && e.settings.seeds[0] == 77 && e.rebuildAt > Time.time, "4 colours and the seed taken, a rebuild waiting");
            e.ApplyColourAndSeed(6, 1, false, false);
            e.rebuildAt = 0.0f;
            // Over frames, through the page's colour field: typed 4, rebuilt a second later.
            e.colourCountText = "4";
            yield return null;
            yield return null;
            Assert.IsTrue(e.settings.colourCount == 4 && e.rebuildAt > Time.time, "the field's 4 taken, a rebuild waiting");
            float first = e.rebuildAt;
            e.ApplyColourAndSeed(4, 1, false, true);
            Assert.IsTrue(e.rebuildAt > first - 1e-4f, "a key pushes the rebuild back");
            float until = e.rebuildAt;
            for (int i = 0; i < 200 && e.rebuildAt > 0.0f; i++)
                yield return null;
            Assert.AreEqual(0.0f, e.rebuildAt, "rebuilt");
            Assert.IsTrue(Time.time > until, "a second after the last key");
            Assert.IsTrue(e.seedFieldLockedUntil > Time.time - 0.1f, "the two fields shown as text for a while");
            Assert.AreEqual(4, EditorScene.board.colourCount, "the board filled with four colours");
            for (int y = 1; y < 8; y++)
                for (int x = 0; x < 9; x++)
                {
                    int c = (int)EditorScene.board.pieces[x, y].colour;
                    Assert.IsTrue(c == 1 || c == 3 || c == 4 || c == 5 || c == 0, "a colour of the four: " + c);
                }
            // The confirm key rebuilds at once; the rebuild is saved past the save lock, so the
            // reload after it keeps it.
            e.saveAllowed = false;
            e.ApplyColourAndSeed(5, 78, false, false);
            string before = EditorScene.board.BoardToText();
            e.ApplyColourAndSeed(5, 78, true, false);
            Assert.AreEqual(0.0f, e.rebuildAt, "rebuilt at once");
            Assert.AreEqual(5, e.settings.colourCount, "the reloaded level has five colours");
            Assert.IsFalse(before == EditorScene.board.BoardToText(), "the rebuilt board, not the one before it");
            e.saveAllowed = true;
            // Back to the scene's level.
            File.Copy(System.IO.Path.Combine(BoardSimulation.BuiltInFolder, "obstacles" + LevelLoader.levelExtension), e.levelFolder + e.SaveFileName, true);
            e.LoadLevel(e.levelName);
        }

        [Test]
        public static IEnumerator PressesFallInTheirScreenBandsAndPickTheNearestItem() { return EditorScene.Guard(PressesFallInTheirScreenBandsAndPickTheNearestItemSteps()); }

        static IEnumerator PressesFallInTheirScreenBandsAndPickTheNearestItemSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            float h = 1136.0f;
            // y from the bottom: the two lines belong to neither side.
            object[][] bands =
            {
                new object[] { 0.0f, true, false, false }, new object[] { 0.17f * h - 0.5f, true, false, false },
                new object[] { 0.17f * h, false, false, false }, new object[] { 0.5f * h, false, true, false },
                new object[] { 0.75f * h, false, false, false }, new object[] { 0.75f * h + 0.5f, false, false, true },
            };
            foreach (object[] b in bands)
            {
                float y = (float)b[0];
                Assert.AreEqual((bool)b[1], LevelEditor.InBrushStrip(y, h), "brush strip at " + y);
                Assert.AreEqual((bool)b[2], LevelEditor.OverBoard(y, h), "board at " + y);
                Assert.AreEqual((bool)b[3], LevelEditor.InCounterStrip(y, h), "counter strip at " + y);
            }
            LevelEditor e = EditorScene.editor;
            EditorScene.Fresh(EditorScene.Framed);
            Vector3 a = EditorScene.ScreenOf(e.brushItems[0]), c = EditorScene.ScreenOf(e.brushItems[1]);
            e.pointerOverride = (a + c) * 0.5f;
            Assert.AreEqual(0, e.BrushUnderPointer(), "halfway between two items: the lower index");
            e.pointerOverride = new Vector3(a.x, a.y + 300.0f, 0.0f);
            Assert.AreEqual(-1, e.BrushUnderPointer(), "far from every item: none");
            e.pointerOverride = EditorScene.ScreenOf(e.counterItems[5]);
            Assert.AreEqual(5, e.CounterUnderPointer(), "counter 5");
            // A tap on a brush selects it, a second deselects it; a press that moves away or
            // ends over another item selects nothing.
            e.inputOverride = true;
            e.selectedBrush = 4;
            Vector3 b5 = EditorScene.ScreenOf(e.brushItems[5]), b6 = EditorScene.ScreenOf(e.brushItems[6]);
            Tap(e, b5, b5);
            Assert.AreEqual(5, e.selectedBrush, "brush 5 tapped");
            Assert.IsTrue(Mathf.Abs(e.brushMarker.position.x - e.brushItems[5].position.x) < 1e-4f, "the marker on brush 5");
            Tap(e, b5, b5);
            Assert.AreEqual(-1, e.selectedBrush, "brush 5 tapped again");
            Tap(e, b6, b5);
            Assert.AreEqual(-1, e.selectedBrush, "pressed on 6, let go over 5: nothing");
            // With nothing selected, a press over the board only shows the hint.
            e.pointerOverride = new Vector3(320.0f, 568.0f, 0.0f);
            e.primaryDown = true;
            e.HandlePointer();
            e.primaryDown = false;
            Assert.IsTrue(e.hintVisible, "the hint");
            e.HideNotice();
            e.inputOverride = false;
            // The strip scrolls within its bounds, the thumb with it.
            e.paletteDragInverted = false;
            e.ScrollPalette(1000.0f, 0.0f);
            Assert.AreNear(0.35f, e.paletteScroll, 1e-6f, "scrolled to its end");
            Assert.AreNear(-0.18f, e.scrollThumb.localPosition.y, 1e-5f, "the thumb at its end");
            e.ScrollPalette(0.0f, 10.0f);
            Assert.AreEqual(0.0f, e.paletteScroll, "the wheel scrolls back to 0");
            // The bars glide to their targets; upright, they stand at (0, y, 0).
            e.topBarTargetY = 0.5f;
            for (int i = 0; i < 120; i++)
                e.SlideBars(1.0f / 60.0f);
            Assert.AreNear(0.5f, e.topBar.position.y, 1e-3f, "the top bar at its target");
            Assert.AreNear(0.0f, e.topBar.position.x, 1e-6f, "upright, no side offset");
            e.topBarTargetY = 0.0f;
            for (int i = 0; i < 120; i++)
                e.SlideBars(1.0f / 60.0f);
        }

        static void Tap(LevelEditor e, Vector3 down, Vector3 up)
        {
            e.pointerOverride = down;
            e.primaryDown = true;
            e.HandlePointer();
            e.primaryDown = false;
            e.pointerOverride = up;
            e.primaryUp = true;
            e.HandlePointer();
            e.primaryUp = false;
        }
    }
}
