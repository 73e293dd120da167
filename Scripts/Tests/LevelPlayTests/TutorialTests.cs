using System.Collections;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // The tutorial controller's swap rule, taps, texts, focus, and tutorials 9
    // and 14, with the play scene's controller and the tutorial levels.
    public class TutorialTests
    {
        static TutorialController Controller()
        {
            TutorialController t = Scene.board.tutorial;
            Assert.IsTrue(t != null, "the board's tutorial controller");
            return t;
        }

        static IEnumerator Find()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            TextTable.Load(LanguageCode.English);
        }

        [Test]
        public static void TheTutorialLevelsHaveTheirTutorials()
        {
            int[] levels = { 1, 2, 3, 4, 5, 6, 9, 11, 16, 31, 46, 61, 65, 70, 91, 151, 7, 8, 10, 12 };
            int[] tutorials = { 0, 1, 2, 3, 4, 5, 6, 14, 7, 8, 9, 10, 11, 12, 15, 16, -1, -1, -1, -1 };
            for (int i = 0; i < levels.Length; i++)
                Assert.AreEqual(tutorials[i], TutorialController.TutorialOfLevel(levels[i]), "level " + levels[i]);
            TutorialController.SelectForLevel(11);
            Assert.IsTrue(GameState.tutorialPending && TutorialController.tutorialId == 14, "level 11 chooses tutorial 14");
            TutorialController.SelectForLevel(7);
            Assert.IsFalse(GameState.tutorialPending, "level 7 has none");
            Assert.AreEqual(14, TutorialController.tutorialId, "and keeps the last id");
        }

        static string Swap(TutorialController t, int ax, int ay, int bx, int by)
        {
            Match3.Int2 from = new Match3.Int2(ax, ay), to = new Match3.Int2(bx, by);
            if (!t.IsSwapAllowed(ref from, ref to))
                return "no";
            return from.x + "," + from.y + ">" + to.x + "," + to.y;
        }

        [Test]
        public static IEnumerator TheExpectedSwapTakesTheDragsPlace() { return Scene.Guard(TheExpectedSwapTakesTheDragsPlaceSteps()); }

        static IEnumerator TheExpectedSwapTakesTheDragsPlaceSteps()
        {
            IEnumerator find = Find();
            while (find.MoveNext())
                yield return find.Current;
            TutorialController t = Controller();
            int id = TutorialController.tutorialId, step = t.subStep;
            try
            {
                TutorialController.tutorialId = 0;
                t.subStep = 1;
                Assert.AreEqual("5,5>6,5", Swap(t, 5, 5, 6, 5), "the expected swap");
                Assert.AreEqual("5,5>6,5", Swap(t, 6, 5, 5, 5), "the other way round");
                Assert.AreEqual("5,5>6,5", Swap(t, 5, 4, 6, 5), "one cell off");
                Assert.AreEqual("5,5>6,5", Swap(t, 4, 5, 5, 5), "a drag (4,5)>(5,5) is near enough both ends");
                Assert.AreEqual("no", Swap(t, 2, 2, 2, 3), "elsewhere");
                Assert.AreEqual("no", Swap(t, 5, 5, 8, 5), "two cells off");
                t.subStep = 0;
                Assert.AreEqual("no", Swap(t, 5, 5, 6, 5), "no swap while the text shows");
                t.subStep = 6;
                Assert.AreEqual("1,1>1,2", Swap(t, 1, 1, 1, 2), "free play after the script");
                TutorialController.tutorialId = 7;
                t.subStep = 0;
                Assert.AreEqual("3,3>4,3", Swap(t, 3, 3, 4, 3), "a message tutorial allows any swap");
                TutorialController.tutorialId = 14;
                t.subStep = 5;
                Assert.AreEqual("5,5>5,6", Swap(t, 5, 6, 5, 5), "tutorial 14's swap");
                t.subStep = 4;
                Assert.AreEqual("no", Swap(t, 5, 5, 5, 6), "not before its step");
                TutorialController.tutorialId = -1;
                Assert.AreEqual("no", Swap(t, 5, 5, 5, 6), "no tutorial");
                TutorialController.tutorialId = 0;
                t.subStep = 1;
                Match3.Int2 none = null, to = new Match3.Int2(6, 5);
                Assert.IsFalse(t.IsSwapAllowed(ref none, ref to), "no drag start");
            }
            finally
            {
                TutorialController.tutorialId = id;
                t.subStep = step;
            }
        }

        [Test]
        public static void ATextsLineCountPlacesIt()
        {
            Assert.AreEqual(1, TutorialController.LineCount(""), "empty");
            Assert.AreEqual(1, TutorialController.LineCount("one"), "one line");
            Assert.AreEqual(2, TutorialController.LineCount("one\ntwo"), "two");
            Assert.AreEqual(3, TutorialController.LineCount("a\nb\nc"), "three");
        }

        [Test]
        public static IEnumerator PopupTextsMoveByTheirNumberOfLines() { return Scene.Guard(PopupTextsMoveByTheirNumberOfLinesSteps()); }

        static IEnumerator PopupTextsMoveByTheirNumberOfLinesSteps()
        {
            IEnumerator find = Find();
            while (find.MoveNext())
                yield return find.Current;
            TutorialController t = Controller();
            ScreenAnchor popup = t.popupText.GetComponent<ScreenAnchor>();
            ScreenAnchor booster = t.boosterPopupText.GetComponent<ScreenAnchor>();
            Assert.IsTrue(popup != null && booster != null, "the texts' anchors");
            t.ShowText("a\nb\nc");
            Assert.AreEqual("223 175", popup.portraitOffsetY + " " + popup.landscapeOffsetY, "three lines");
            t.ShowText("a");
            Assert.AreEqual("215 165", popup.portraitOffsetY + " " + popup.landscapeOffsetY, "one line");
            t.ShowText("a\nb\nc\nd");
            Assert.AreEqual("215 165", popup.portraitOffsetY + " " + popup.landscapeOffsetY, "four lines keep the offsets");
            t.ShowBoosterText("a\nb\nc");
            Assert.AreEqual("303 175", booster.portraitOffsetY + " " + booster.landscapeOffsetY, "the booster popup's three lines");
            t.ShowBoosterText("a\nb");
            Assert.AreEqual("292 165", booster.portraitOffsetY + " " + booster.landscapeOffsetY, "its two");
            t.HidePopup();
            t.HideBoosterPopup();
            yield return null;
        }

        [Test]
        public static IEnumerator FocusingWhereNoPieceStandsOnlyWarns() { return Scene.Guard(FocusingWhereNoPieceStandsOnlyWarnsSteps()); }

        static IEnumerator FocusingWhereNoPieceStandsOnlyWarnsSteps()
        {
            IEnumerator find = Find();
            while (find.MoveNext())
                yield return find.Current;
            TutorialController t = Controller();
            using (LogCapture log = new LogCapture())
            {
                t.FocusPiece(20, 3);
                Assert.IsTrue(t.focusTransform == null && t.focusGlow == null, "nothing focused");
                Assert.IsTrue(log.Has(TutorialController.NoPieceWarning + "20, 3"), "a warning: " + log.All);
            }
        }

        [Test]
        public static void TutorialNinesHighlightHasItsThirdCellUpright()
        {
            GameObject o = new GameObject("tutorial 9");
            TutorialController t = o.AddComponent<TutorialController>();
            t.enabled = false;
            int id = TutorialController.tutorialId;
            TutorialController.tutorialId = 9;
            int[] cells = t.MessageHighlight();
            TutorialController.tutorialId = id;
            Assert.IsTrue(Screen.height > Screen.width, "an upright screen");
            Assert.AreEqual("0 5 8 5 4 1", string.Join(" ", System.Array.ConvertAll(cells, c => c.ToString())), "three cells");
        }

        // The tutorial levels as the board loads them, each expected swap of their script
        // played in order on the headless board with several refill sequences: each is a move.
        [Test]
        public static void EveryExpectedSwapOfTheTutorialLevelsIsAMove()
        {
            string[] levels = { "level1", "level2", "level3", "level4", "level5", "level6", "level9", "level11" };
            int[] tutorials = { 0, 1, 2, 3, 4, 5, 6, 14 };
            Match3 board = BoardSimulation.Board;
            TestRunner.Keep(board.gameObject);
            for (int i = 0; i < levels.Length; i++)
                for (int seed = 0; seed < 4; seed++)
                {
                    BoardSimulation.Prepare(levels[i], false, 0, seed, 20, null);
                    board.simulating = true;
                    if (tutorials[i] == 14)
                        board.BoosterClearPieceAt(new Match3.Int2(4, 7));
                    for (int step = 0; step < 12; step++)
                    {
                        int[] pair = TutorialController.ExpectedSwap(tutorials[i], step);
                        if (pair == null)
                            continue;
                        Match3.Int2 a = new Match3.Int2(pair[0], pair[1]), b = new Match3.Int2(pair[2], pair[3]);
                        int made = board.movesMade;
                        board.selected = a.Copy();
                        board.swapTarget = b.Copy();
                        board.SwapPieces(a, b);
                        board.GetPiece(a).movedBySwap = true;
                        board.GetPiece(b).movedBySwap = true;
                        board.ResolveMove();
                        board.Step();
                        Assert.IsTrue(board.movesMade > made, levels[i] + " (tutorial " + tutorials[i] + ") step " + step + " seed " + seed
                            + ": the swap " + pair[0] + "," + pair[1] + ">" + pair[2] + "," + pair[3] + " is a move");
                    }
                    board.simulating = false;
                }
        }

        [Test]
        public static IEnumerator AMessageTutorialWaitsAQuarterSecondForItsTapAndHandsTheBoardBack() { return Scene.Guard(AMessageTutorialWaitsAQuarterSecondForItsTapAndHandsTheBoardBackSteps()); }

        static IEnumerator AMessageTutorialWaitsAQuarterSecondForItsTapAndHandsTheBoardBackSteps()
        {
            IEnumerator find = Find();
            while (find.MoveNext())
                yield return find.Current;
            Scene.Play("level7", 7, 5, 100);
            TutorialController t = Controller();
            t.enabled = false;
            TutorialController.tutorialId = 7;
            Scene.board.tutorialActive = true;
            t.startPending = true;
            t.enabled = true;
            Assert.AreEqual(1, t.subStep, "the message shows");
            Assert.IsTrue(t.waitingForTap && !t.hintsAllowed, "waiting for a tap, no hints");
            Assert.AreEqual(TextTable.Get(TutorialController.TextKey(7, 0)), t.popupText.text, "its text");
            Vector3 centre = new Vector3(Screen.width / 2, Screen.height / 2, 0);
            PlayerHooks.PointerTouch(0, centre.x, centre.y);
            yield return null;
            PlayerHooks.PointerTouch(2, centre.x, centre.y);
            yield return null;
            yield return null;
            Assert.AreEqual(1, t.subStep, "a tap within 0.25 s is not taken");
            IEnumerator wait = Scene.Until(t.tapReadyTime + 0.05f, 60);
            while (wait.MoveNext())
                yield return wait.Current;
            PlayerHooks.PointerTouch(0, centre.x, centre.y);
            yield return null;
            yield return null;
            PlayerHooks.PointerTouch(2, centre.x, centre.y);
            yield return null;
            yield return null;
            Assert.AreEqual(2, t.subStep, "the next tap ends the message");
            Assert.IsFalse(Scene.board.tutorialActive, "the board is handed back");
            Assert.IsFalse(GameState.tutorialPending, "the tutorial is done");
            wait = Scene.Until(Time.time + 0.6f, 60);
            while (wait.MoveNext())
                yield return wait.Current;
            Assert.IsTrue(t.hintsAllowed, "hints come back half a second later");
            t.enabled = false;
        }

        [Test]
        public static IEnumerator TutorialFourteenLeadsThroughTheFirstBoosterButton() { return Scene.Guard(TutorialFourteenLeadsThroughTheFirstBoosterButtonSteps()); }

        static IEnumerator TutorialFourteenLeadsThroughTheFirstBoosterButtonSteps()
        {
            IEnumerator find = Find();
            while (find.MoveNext())
                yield return find.Current;
            GameState.boosterA1 = GameState.boosterA3 = 2;
            TutorialController t = Controller();
            t.enabled = false;
            Scene.Choose("level11", 11, 5, 100);
            Scene.board.useLevelSeed = true;
            Scene.session.LoadLevelData("level11");
            Scene.hud.ShowPreLevelPanel(false);
            Scene.hud.EnterPlayState();
            Scene.session.PlayLevel();
            Assert.IsTrue(t.enabled && Scene.board.tutorialActive, "the level starts its tutorial");
            Assert.AreEqual(14, TutorialController.tutorialId, "tutorial 14");
            Assert.AreEqual(1, t.subStep, "its first text");
            Assert.IsFalse(Scene.session.IsReadyForInput(), "level 11 takes no input before the tutorial's ninth step");
            Assert.AreEqual("1", Scene.hud.boosterCountLabel1.text, "the first booster shows one");
            IEnumerator wait = Scene.Until(t.tapReadyTime + 0.05f, 60);
            while (wait.MoveNext())
                yield return wait.Current;
            Vector3 centre = new Vector3(Screen.width / 2, Screen.height / 2, 0);
            PlayerHooks.PointerTouch(0, centre.x, centre.y);
            yield return null;
            yield return null;
            PlayerHooks.PointerTouch(2, centre.x, centre.y);
            yield return null;
            yield return null;
            Assert.AreEqual(2, t.subStep, "the tap shows the button");
            IEnumerator tap = Scene.Tap(Scene.hud.boosterButton1);
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.AreEqual(3, t.subStep, "a tap on the first booster button points at the piece");
            Assert.IsTrue(t.focusTransform != null, "the piece pulses");
            GameObject piece = Scene.board.GetPiece(new Match3.Int2(4, 7)).pieceObject;
            tap = Scene.Tap(piece.transform.GetChild(0).GetComponent<Renderer>());
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.AreEqual(4, t.subStep, "a tap on the piece clears it");
            wait = Scene.Until(Time.time + 3.2f, 300);
            while (wait.MoveNext())
                yield return wait.Current;
            Assert.AreEqual(5, t.subStep, "then the swap it expects");
            Assert.AreEqual("5,5>5,6", Swap(t, 5, 5, 5, 6), "the swap");
            t.enabled = false;
            Scene.board.tutorialActive = false;
            GameState.tutorialPending = false;
        }
    }
}
