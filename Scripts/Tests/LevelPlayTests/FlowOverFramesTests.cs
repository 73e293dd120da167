using System.Collections;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // The level flow and the HUD of the play scene over real frames.
    public class FlowOverFramesTests
    {
        [Test]
        public static IEnumerator TheSceneStartsInPlayWithNoLevel() { return Scene.Guard(TheSceneStartsInPlayWithNoLevelSteps()); }

        static IEnumerator TheSceneStartsInPlayWithNoLevelSteps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            Assert.AreEqual(1, Scene.hud.state, "the HUD's state before a level");
        }

        [Test]
        public static IEnumerator APlayedLevelRunsItsClockAfterTwoAndAHalfSeconds() { return Scene.Guard(APlayedLevelRunsItsClockAfterTwoAndAHalfSecondsSteps()); }

        static IEnumerator APlayedLevelRunsItsClockAfterTwoAndAHalfSecondsSteps()
        {
            float start = Time.time;
            IEnumerator play = Scene.PlayUntilClock("level7", 7, 5, 100);
            while (play.MoveNext())
                yield return play.Current;
            Assert.AreNear(2.5f, Scene.session.clockStart - start, 0.05f, "the clock's start after the level's");
            Assert.IsTrue(Scene.session.introStarted, "the clock runs");
            Assert.IsTrue(Scene.hud.pauseButton.enabled, "the pause button shows once it runs");
        }
        [Test]
        public static IEnumerator AWinPopsItsStarsInAtTheirMomentsAndNextLeavesForTheMap() { return Scene.Guard(AWinPopsItsStarsInAtTheirMomentsAndNextLeavesForTheMapSteps()); }

        static IEnumerator AWinPopsItsStarsInAtTheirMomentsAndNextLeavesForTheMapSteps()
        {
            IEnumerator play = Scene.PlayUntilClock("level7", 7, 5, 100);
            while (play.MoveNext())
                yield return play.Current;
            PlaySession session = Scene.session;
            session.settings.score = session.settings.starScore3;
            float start = Time.time;
            session.ShowLevelComplete();
            float[] seen = { -1, -1, -1 };
            for (int frame = 0; frame < 120 && seen[2] < 0; frame++)
            {
                yield return null;
                for (int k = 0; k < 3; k++)
                    if (seen[k] < 0 && session.resultStars[k].enabled)
                        seen[k] = Time.time - start;
            }
            float[] expected = { 0.65f, 0.85f, 1.05f };
            for (int k = 0; k < 3; k++)
                Assert.AreNear(expected[k], seen[k], 0.04f, "star " + (k + 1) + " pops in");
            Assert.IsTrue(session.resultShown && session.resultPanelParts[0].activeInHierarchy, "the won panel");
            // Only next takes a press after a win: replay and map do not show as if they did.
            Assert.IsFalse(session.resultButtons[0].enabled || session.resultButtons[1].enabled, "replay and map are not shown");
            foreach (GameObject label in session.resultButtonLabels)
                Assert.IsFalse(label.activeInHierarchy, "nor their labels");
            Assert.AreEqual(3, GameState.GetLevelStars(6), "three stars recorded");
            IEnumerator wait = Scene.Until(Time.time + 0.5f, 60);
            while (wait.MoveNext())
                yield return wait.Current;
            DisplayBootstrap.nextScene = "";
            IEnumerator tap = Scene.Tap(session.resultButtons[2]);
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.AreEqual(DisplayBootstrap.MapScene, DisplayBootstrap.nextScene, "next: to the map");
            Assert.IsFalse(session.resultShown, "the panel goes");
        }

        [Test]
        public static IEnumerator TheContinueOfferCountsDownAndEndsInTheLostPanel() { return Scene.Guard(TheContinueOfferCountsDownAndEndsInTheLostPanelSteps()); }

        static IEnumerator TheContinueOfferCountsDownAndEndsInTheLostPanelSteps()
        {
            TextTable.Load(LanguageCode.English);
            IEnumerator play = Scene.PlayUntilClock("level7", 7, 5, 100);
            while (play.MoveNext())
                yield return play.Current;
            PlaySession session = Scene.session;
            session.ShowOfferPanel();
            Assert.IsTrue(session.offerActive, "the offer");
            string shown = "";
            string last = null;
            for (int frame = 0; frame < 800 && session.offerActive; frame++)
            {
                string now = session.offerCountdownLabel.text;
                if (now != last)
                {
                    shown += (shown.Length > 0 ? " " : "") + now;
                    last = now;
                }
                yield return null;
            }
            Assert.AreEqual("10 9 8 7 6 5 4 3 2 1 0", shown, "the seconds shown");
            IEnumerator wait = Scene.Until(Time.time + 0.3f, 60);
            while (wait.MoveNext())
                yield return wait.Current;
            Assert.IsTrue(session.failPanelShown && session.resultRoot.activeInHierarchy, "then the lost panel");
            Assert.AreEqual(TextTable.Get(TextKeys.LostTitle), session.offerTitle.text, "with its title");
            wait = Scene.Until(Time.time + 0.6f, 60);
            while (wait.MoveNext())
                yield return wait.Current;
            IEnumerator tap = Scene.Tap(session.lostButtons[1].GetComponent<Renderer>());
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.IsFalse(session.failPanelShown, "retry closes it");
            Assert.AreEqual(0, Scene.hud.state, "and shows the pre-level panel");
            Scene.hud.ShowPreLevelPanel(false);
            Scene.hud.EnterPlayState();
        }

        [Test]
        public static IEnumerator DecliningTheOfferAtTheEndOfALossStreakShowsTheAlternativeResult() { return Scene.Guard(DecliningTheOfferAtTheEndOfALossStreakShowsTheAlternativeResultSteps()); }

        static IEnumerator DecliningTheOfferAtTheEndOfALossStreakShowsTheAlternativeResultSteps()
        {
            IEnumerator play = Scene.PlayUntilClock("level7", 7, 5, 100);
            while (play.MoveNext())
                yield return play.Current;
            PlaySession session = Scene.session;
            int bought = GameAppController.Instance != null ? GameAppController.Instance.purchases.Count : 0;
            // The offer shows only with the offer mode on; declining it still counts the streak.
            int mode = GameState.continueOfferMode;
            GameState.continueOfferMode = 1;
            GameState.lossStreakLimit = 3;
            GameState.lossStreak = 1;
            for (int round = 0; round < 2; round++)
            {
                session.ShowOfferPanel();
                IEnumerator wait = Scene.Until(Time.time + 0.6f, 60);
                while (wait.MoveNext())
                    yield return wait.Current;
                IEnumerator tap = Scene.Tap(session.offerButtons[2].GetComponent<Renderer>());
                while (tap.MoveNext())
                    yield return tap.Current;
                Assert.IsFalse(session.offerActive, "declined");
                if (round == 0)
                {
                    Assert.AreEqual(2, GameState.lossStreak, "the streak grows");
                    Assert.AreEqual(0, Scene.hud.state, "below its limit: the pre-level panel");
                    Scene.hud.ShowPreLevelPanel(false);
                    Scene.hud.EnterPlayState();
                }
            }
            Assert.AreEqual(13, Scene.hud.state, "at its limit: the alternative result panel");
            Assert.AreEqual(2, Scene.hud.panelVariant, "in its moves variant");
            Assert.AreEqual(0, GameState.lossStreak, "the streak starts again");
            Assert.IsTrue(GameState.lossStreakLimit >= 3 && GameState.lossStreakLimit <= 9, "with a new limit");
            IEnumerator wait2 = Scene.Until(Time.time + 0.6f, 60);
            while (wait2.MoveNext())
                yield return wait2.Current;
            IEnumerator tap2 = Scene.Tap(Scene.hud.altResultContinueButton);
            while (tap2.MoveNext())
                yield return tap2.Current;
            Assert.AreEqual(12, Scene.hud.state, "continue: the store purchase panel");
            GameAppController app = GameAppController.Instance;
            wait2 = Scene.Until(Time.time + 0.6f, 60);
            while (wait2.MoveNext())
                yield return wait2.Current;
            tap2 = Scene.Tap(Scene.hud.offerResultCloseButton);
            while (tap2.MoveNext())
                yield return tap2.Current;
            Assert.AreEqual(0, Scene.hud.state, "closing it from there: the pre-level panel");
            Scene.hud.ShowPreLevelPanel(false);
            Scene.hud.EnterPlayState();
            Assert.IsTrue(app == null || app.purchases.Count == bought, "nothing bought");
            GameState.continueOfferMode = mode;
        }
    }
}
