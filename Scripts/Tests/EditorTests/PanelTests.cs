using System.Collections;
using System.IO;
using QuarnEngine;

namespace QuarnTests.Editor
{
    // Frames of the editor's windows, saved and probed; the touch toolbar's hits and modes; the
    // development panels.
    public class PanelTests
    {
        [Test(ReadsPixels = true)]
        public static IEnumerator TheNewLevelDialogClosesOnAPressOutsideAndDiscardStartsAFreshLevel() { return EditorScene.Guard(TheNewLevelDialogClosesOnAPressOutsideAndDiscardStartsAFreshLevelSteps()); }

        static IEnumerator TheNewLevelDialogClosesOnAPressOutsideAndDiscardStartsAFreshLevelSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            EditorScene.Fresh(EditorScene.Framed);
            e.LoadLevel(e.levelName);
            float m = 640.0f, h = 1136.0f;
            int ix = (int)(0.26f * m), iy = (int)(0.5f * h - 0.175f * m + 0.2f * m);
            yield return null;
            yield return new WaitForEndOfFrame();
            Color32 outsideBefore = Frame.Pixel(20, 700), insideBefore = Frame.Pixel(ix, iy);
            e.dialogOpen = true;
            IEnumerator shot = Frame.Shot("editor-new-level-dialog");
            while (shot.MoveNext())
                yield return shot.Current;
            // The screen dimmed by half outside, the dialog's panel inside.
            Color32 outside = Frame.Pixel(20, 700), inside = Frame.Pixel(ix, iy);
            Assert.IsTrue(Mathf.Abs(outside.r - outsideBefore.r / 2) <= 3 && Mathf.Abs(outside.b - outsideBefore.b / 2) <= 3, "the screen dimmed: " + outsideBefore + " to " + outside);
            Assert.IsFalse(Frame.Near(inside, insideBefore.r, insideBefore.g, insideBefore.b), "the dialog's panel: " + insideBefore + " to " + inside);
            // A press outside it closes it.
            QuarnTests.PlayerHooks.PointerTouch(0, 20, 1000);
            yield return null;
            QuarnTests.PlayerHooks.PointerTouch(2, 20, 1000);
            yield return null;
            yield return null;
            Assert.IsFalse(e.dialogOpen, "closed by a press outside");
            // Discard: a fresh record with its defaults, the board filled with the open level's
            // colour count.
            int colours = e.settings.colourCount;
            e.NewLevel();
            Assert.AreEqual("1,6", e.settings.seeds[0] + "," + e.settings.colourCount, "the record's defaults");
            Assert.AreEqual(colours, EditorScene.board.colourCount, "the board's colours those of the open level");
            Assert.IsTrue(e.playSession.settings == e.settings, "the level flow shares the new record");
            Assert.AreEqual(LevelEditor.DefaultLevelName, e.levelName, "the editor's scratch name");
            e.LoadLevel(e.levelName);
        }

        [Test]
        public static IEnumerator TheToolbarsPlayAndStopHandTheLevelToPlayAndBack() { return EditorScene.Guard(TheToolbarsPlayAndStopHandTheLevelToPlayAndBackSteps()); }

        static IEnumerator TheToolbarsPlayAndStopHandTheLevelToPlayAndBackSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            EditorScene.Fresh(EditorScene.Framed);
            e.LoadLevel(e.levelName);
            Vector2 editing = e.ToolbarOrigin();
            e.StartPlay();
            Assert.IsTrue(!e.editingEnabled && e.playModeFlag && !e.paletteVisible && !EditorScene.board.simulating, "handed to play");
            Assert.IsTrue(e.ToolbarOrigin().y > editing.y + 100.0f, "the toolbar slid down while playing");
            for (int i = 0; i < 60 && e.playModeFlag; i++)
                yield return null;
            Assert.IsFalse(e.playModeFlag, "play restarted after half a second");
            Assert.IsTrue(EditorScene.board.boardReady, "the board takes moves");
            e.StopPlay();
            for (int i = 0; i < 60 && !e.editingEnabled; i++)
                yield return null;
            Assert.IsTrue(e.editingEnabled && e.paletteVisible && !e.runEndedFlag, "editing again");
            Assert.AreNear(editing.y, e.ToolbarOrigin().y, 0.5f, "the toolbar back");
        }

        // The toolbar's edge cases: the numbers of the links; play without a level file saves and
        // reloads nothing but still hands the board to play half a second later; while playing
        // the first row's buttons do nothing, the toolbar stands 75 pixels right on a landscape
        // screen, and stop works; stop during a test series leaves the series running.
        [Test]
        public static IEnumerator TheToolbarNumbersLinksPlaysWithoutAFileIgnoresTheFirstRowWhilePlayingAndStopsOnlyOutsideASeries() { return EditorScene.Guard(ToolbarEdgeSteps()); }

        static IEnumerator TapAt(float x, float y)
        {
            QuarnTests.PlayerHooks.PointerTouch(0, x, y);
            yield return null;
            QuarnTests.PlayerHooks.PointerTouch(2, x, y);
            yield return null;
            yield return null;
        }

        static IEnumerator ToolbarEdgeSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            EditorScene.Fresh(EditorScene.Framed);
            e.LoadLevel(e.levelName);

            // Two links numbered 1 and 2, under their starts and above their ends; a start whose
            // end is off the board between them takes no number.
            Match3 board = EditorScene.board;
            Match3.Int2[] starts = { EditorScene.P(1, 1), EditorScene.P(3, 1), EditorScene.P(5, 1) };
            Match3.Int2[] ends = { EditorScene.P(1, 6), new Match3.Int2(-1, -1), EditorScene.P(5, 6) };
            e.linkStartCells.Clear();
            for (int i = 0; i < 3; i++)
            {
                board.GetCell(starts[i]).linkOut = true;
                board.GetCell(starts[i]).linkTarget = ends[i];
                e.linkStartCells.Add(starts[i]);
            }
            e.selectedBrush = LevelEditor.LinkBrush;
            float h = Screen.height;
            System.Collections.Generic.List<LevelEditor.LinkNumber> numbers = e.LinkNumbers(Mathf.Min(Screen.width, h), h);
            Assert.AreEqual(2, numbers.Count, "a number for each whole link");
            for (int i = 0; i < 2; i++)
            {
                Match3.Int2 start = starts[2 * i], end = ends[2 * i];
                Vector3 s = Camera.main.WorldToScreenPoint(board.CellToWorld(start)), t = Camera.main.WorldToScreenPoint(board.CellToWorld(end));
                LevelEditor.LinkNumber n = numbers[i];
                Assert.AreEqual((i + 1).ToString(), n.text, "link " + (i + 1) + "'s number");
                Assert.IsTrue(Mathf.Abs(n.atStart.xMax - s.x) < 1e-3f && n.atStart.yMin > h - s.y, "link " + (i + 1) + ": under its start");
                Assert.IsTrue(Mathf.Abs(n.atEnd.xMax - t.x) < 1e-3f && n.atEnd.yMax < h - t.y, "link " + (i + 1) + ": above its end");
            }
            e.selectedBrush = 0;
            Assert.AreEqual(0, e.LinkNumbers(Mathf.Min(Screen.width, h), h).Count, "no numbers with another brush");
            EditorScene.Fresh(EditorScene.Framed);
            e.LoadLevel(e.levelName);

            string path = e.levelPath;
            int writes = GameFiles.writeCount;
            e.levelPath = "";
            e.savedNoticeVisible = false;
            e.StartPlay();
            Assert.AreEqual(writes, GameFiles.writeCount, "no level file: nothing saved");
            Assert.IsFalse(e.savedNoticeVisible, "and no saved notice");
            for (int i = 0; i < 60 && e.playModeFlag; i++)
                yield return null;
            Assert.IsTrue(!e.playModeFlag && EditorScene.board.boardReady, "the board handed to play after half a second all the same");
            e.levelPath = path;

            float b = 0.06f * Mathf.Min(Screen.width, Screen.height);
            Vector2 o = e.ToolbarOrigin();
            IEnumerator tap = TapAt(o.x + 0.5f * b, o.y + 0.5f * b);
            while (tap.MoveNext())
                yield return tap.Current;
            tap = TapAt(o.x + 2.7f * b, o.y + 0.5f * b);
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.AreEqual(writes, GameFiles.writeCount, "while playing the save button saves nothing");
            Assert.IsFalse(e.dialogOpen, "and the new-level button opens nothing");

            Screen.orientation = ScreenOrientation.LandscapeRight;
            for (int i = 0; i < 3; i++)
                yield return null;
            bool turned = Screen.width > Screen.height;
            float shift = e.ToolbarOrigin().x - 0.025f * Mathf.Min(Screen.width, Screen.height);
            Screen.orientation = ScreenOrientation.Portrait;
            for (int i = 0; i < 3; i++)
                yield return null;
            Assert.IsTrue(turned, "the screen turned to landscape");
            Assert.AreNear(75.0f, shift, 1e-3f, "on a landscape screen the toolbar stands 75 pixels right while playing");

            e.testing = true;
            e.StopPlay();
            Assert.IsTrue(e.testing && !e.editingEnabled && !e.runEndedFlag, "stop during a series leaves the series running");
            e.testing = false;

            o = e.ToolbarOrigin();
            tap = TapAt(o.x + 0.5f * b, o.y + 1.6f * b);
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.IsTrue(e.runEndedFlag || e.editingEnabled, "the stop button works while playing");
            for (int i = 0; i < 60 && !e.editingEnabled; i++)
                yield return null;
            Assert.IsTrue(e.editingEnabled, "editing again");
        }

        // Play saves the level and loads it back at once: an edit made within the half second
        // of the user's save lock is in the level that is played, and the saved notice shows.
        [Test]
        public static IEnumerator PlayWithinTheSaveLockPlaysTheLastEdit() { return EditorScene.Guard(PlayWithinTheSaveLockPlaysTheLastEditSteps()); }

        static IEnumerator PlayWithinTheSaveLockPlaysTheLastEditSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            EditorScene.Fresh(EditorScene.Framed);
            e.LoadLevel(e.levelName);
            e.editingEnabled = true;
            e.saveAllowed = true;
            e.selectedBrush = 4;
            EditorScene.Stroke(EditorScene.P(5, 5), true);
            e.SaveLevel(e.levelPath);
            Assert.IsFalse(e.saveAllowed, "the user's save locks saving for half a second");
            e.selectedBrush = 4;
            EditorScene.Stroke(EditorScene.P(2, 2), true);
            e.savedNoticeVisible = false;
            e.StartPlay();
            Assert.AreEqual(Match3.CellKind.Blocked3, EditorScene.board.GetCell(EditorScene.P(2, 2)).kind, "the edit after the save is played");
            Assert.AreEqual(Match3.CellKind.Blocked3, EditorScene.board.GetCell(EditorScene.P(5, 5)).kind, "and the one before it");
            Assert.IsTrue(e.savedNoticeVisible, "the saved notice");
            for (int i = 0; i < 60 && e.playModeFlag; i++)
                yield return null;
            e.StopPlay();
            for (int i = 0; i < 60 && !e.editingEnabled; i++)
                yield return null;
            EditorScene.Fresh(EditorScene.Framed);
        }

        [Test]
        public static IEnumerator TheTouchToolbarHitsInItsOrderAndSwitchesTheBoardsModes() { return EditorScene.Guard(TheTouchToolbarHitsInItsOrderAndSwitchesTheBoardsModesSteps()); }

        static IEnumerator TheTouchToolbarHitsInItsOrderAndSwitchesTheBoardsModesSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            GameObject o = new GameObject("Touch toolbar");
            LevelEditorToolbar t = o.AddComponent<LevelEditorToolbar>();
            t.enabled = false;
            t.board = EditorScene.board;
            Renderer[] r = new Renderer[6];
            for (int i = 0; i < 6; i++)
                r[i] = e.brushItems[20 + i].GetComponent<Renderer>();
            t.paintButton = r[0];
            t.eraseButton = r[1];
            t.previousButton = r[2];
            t.nextButton = r[3];
            t.paintIndicator = r[4];
            t.eraseIndicator = r[5];
            t.paintIndicator.enabled = false;
            t.eraseIndicator.enabled = false;
            // The circle: the bounds' half-width on screen times the scale.
            Camera cam = Camera.main;
            Vector3 c = cam.WorldToScreenPoint(r[0].bounds.center);
            float half = cam.WorldToScreenPoint(r[0].bounds.max).x - c.x;
            t.pointerOverride = new Vector3(c.x + half * 1.7f, c.y, 0.0f);
            Assert.IsTrue(t.IsHitCircle(r[0], 1.75f) && !t.IsHit(r[0]), "inside 1.75 half-widths, outside one");
            t.pointerOverride = new Vector3(c.x + half * 1.8f, c.y, 0.0f);
            Assert.IsFalse(t.IsHitCircle(r[0], 1.75f), "outside 1.75 half-widths");
            Assert.IsFalse(t.IsHit(null) || t.IsHitRect(null), "a missing renderer is not hit");
            t.pointerOverride = new Vector3(c.x, c.y, 0.0f);
            t.Press();
            Assert.IsTrue(t.board.editorPaint && t.paintIndicator.enabled, "paint on");
            t.Press();
            Assert.IsTrue(!t.board.editorPaint && !t.paintIndicator.enabled && !t.eraseIndicator.enabled, "paint off again");
            t.TogglePaint();
            t.ToggleErase();
            Assert.IsTrue(t.board.editorErase && !t.board.editorPaint && t.eraseIndicator.enabled && !t.paintIndicator.enabled, "erase on, paint off");
            int item = t.board.editorItem;
            t.pointerOverride = cam.WorldToScreenPoint(r[3].bounds.center);
            t.Press();
            Assert.IsTrue(t.board.editorItem != item && !t.board.editorErase && !t.eraseIndicator.enabled, "the next item, both modes off");
            // The board button takes a press before the paint button under it.
            t.boardButton = r[0];
            t.pointerOverride = new Vector3(c.x, c.y, 0.0f);
            t.Press();
            Assert.IsFalse(t.board.editorPaint, "the press went to the board button");
            for (int i = 0; i < 6; i++)
                r[i].enabled = true;
            Object.Destroy(o);
        }

        [Test(ReadsPixels = true)]
        public static IEnumerator TheAudioPanelsButtonsAndTheOverlaysFieldAreWhereTheyShouldBe() { return EditorScene.Guard(TheAudioPanelsButtonsAndTheOverlaysFieldAreWhereTheyShouldBeSteps()); }

        static IEnumerator TheAudioPanelsButtonsAndTheOverlaysFieldAreWhereTheyShouldBeSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            GameObject o = new GameObject("Panels");
            AudioDebugPanel audio = o.AddComponent<AudioDebugPanel>();
            for (int i = 0; i < 3; i++)
            {
                Rect r = audio.ButtonRect(i);
                Assert.AreEqual(new Rect(10, 10 + 35 * i, 620, 30), r, "button " + i + " on a 640-wide screen");
            }
            GuiOverlayPanel overlay = o.AddComponent<GuiOverlayPanel>();
            overlay.text = "Hello World";
            ComponentLookupB lookup = o.AddComponent<ComponentLookupB>();
            IEnumerator shot = Frame.Shot("editor-audio-panel");
            while (shot.MoveNext())
                yield return shot.Current;
            Assert.AreEqual("hello world", overlay.text, "kept in lower case");
            Assert.IsTrue(lookup.valueA == 1.0f && lookup.valueB == 3.0f, "the holder's values");
            Color32 button = Frame.Pixel(320, 25);
            Assert.IsFalse(Frame.Near(button, Frame.Pixel(320, 5).r, Frame.Pixel(320, 5).g, Frame.Pixel(320, 5).b), "a button drawn below the margin");
            Matrix4x4 m = GuiOverlayPanel.CentreScale(2.0f);
            // Scale 2 about the centre: (320, 568) stays, the translation is (-320, -568).
            Assert.IsTrue(m.m00 == 2.0f && m.m11 == 2.0f && m.m03 == -320.0f && m.m13 == -568.0f, "scaled about the screen's centre");
            // A second camera object with the keeper removes itself.
            GameObject second = new GameObject("Second camera");
            second.AddComponent<Camera>();
            second.AddComponent<CameraSetup>();
            yield return null;
            yield return null;
            Assert.IsTrue(second == null, "the second camera removed");
            Assert.AreEqual(1, Camera.allCameras.Length, "one camera left");
            Object.Destroy(o);
        }

        [Test]
        public static IEnumerator TheSpriteRepairPanelWaitsForItsServices() { return EditorScene.Guard(TheSpriteRepairPanelWaitsForItsServicesSteps()); }

        static IEnumerator TheSpriteRepairPanelWaitsForItsServicesSteps()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            GameObject o = new GameObject("Sprite panel");
            using (LogCapture log = new LogCapture())
            {
                o.AddComponent<OnlineDebugPanel>();
                IEnumerator shot = Frame.Shot("editor-sprite-panel");
                while (shot.MoveNext())
                    yield return shot.Current;
                Assert.IsTrue(log.Has(OnlineDebugPanel.MissingNotice), "a missing service logged: " + log.All);
            }
            Assert.IsFalse(OnlineDebugPanel.ServicesReady(), "not ready without the application's singletons");
            o.GetComponent<OnlineDebugPanel>().Repair(0);
            Assert.AreEqual(QuarnEngine.Object.FindObjectsOfType(typeof(AtlasSprite)).Length, o.GetComponent<OnlineDebugPanel>().sprites.Length, "every atlas sprite taken");
            Object.Destroy(o);
        }
    }
}
