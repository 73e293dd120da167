using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // The end of a level: the offer's countdown, losses, wins and their stars, extra moves and time,
    // and the first result winning.
    public class EndTests
    {
        [Test]
        public static void TheOfferCountsDownFromTenToZero()
        {
            double[] since = { 0.0, 0.4, 0.6, 1.1, 5.0, 9.9, 10.5, 11.0, 11.1 };
            int[] shown = { 10, 10, 10, 9, 6, 1, 0, 0, -1 };
            for (int i = 0; i < since.Length; i++)
                Assert.AreEqual(shown[i], PlaySession.OfferSecondsShown(since[i]), since[i] + " s into the offer");
        }

        [Test]
        public static void ALossCostsOneLifeAndTheFirstResultWins()
        {
            PlaySession session = Bare.Flow();
            GameState.lives = 5;
            PlaySession.currentLevel = 200;
            int stars = GameState.GetLevelStars(199);
            PlaySession.SetResumeMarker(200);
            session.ShowLevelFailed();
            Assert.AreEqual(4, GameState.lives, "one life");
            Assert.IsTrue(session.lostState && session.clockPaused, "lost");
            Assert.AreEqual(-1, GameState.hintState, "the resume marker is cleared");
            session.ShowLevelFailed();
            session.settings.score = 9000;
            session.ShowLevelComplete();
            Assert.AreEqual(4, GameState.lives, "a second result costs nothing");
            Assert.IsTrue(session.lostState && !session.wonState, "the loss stays the result");
            Assert.AreEqual(stars, GameState.GetLevelStars(199), "no stars recorded");
        }

        [Test]
        public static void LosingALevelOfOddSpecialTargetsCostsNoLife()
        {
            PlaySession session = Bare.Flow();
            GameState.lives = 3;
            session.oddSpecialTargets = true;
            session.ShowLevelFailed();
            Assert.AreEqual(3, GameState.lives, "no life");
            Assert.IsTrue(session.lostState, "lost all the same");
        }

        // The lost panel names the goal that fell short: the score only when every goal was
        // met, the goal's own text on a level of specials, targets, goal pieces or floor tiles;
        // a time level ran out of time, or of moves when no move was possible.
        [Test]
        public static void TheLostReasonNamesTheGoalThatFellShort()
        {
            string[] cases = { "score alone", "time", "combo short", "combo met, score short", "specials short", "odd targets open",
                "odd targets complete", "items short", "drop short", "items met, drop short", "time, no possible move" };
            string[] keys = { TextKeys.ScoreFailed, TextKeys.TimeUp, TextKeys.SpecialsFailed, TextKeys.ScoreFailed,
                TextKeys.SpecialsFailed, TextKeys.TargetsFailed, TextKeys.ScoreFailed, TextKeys.ItemsFailed, TextKeys.DropFailed,
                TextKeys.DropFailed, TextKeys.NoMoreMoves };
            for (int i = 0; i < cases.Length; i++)
            {
                LevelSettings s = new LevelSettings();
                bool odd = i == 5 || i == 6;
                if (i == 1 || i == 10) s.timeLimit = 60;
                if (i == 2 || i == 3) { s.comboGoal1 = new int[] { 0, -1, 2 }; s.comboCount1 = i == 2 ? 1 : 2; }
                if (i == 4) { s.specialTarget2 = 20; s.specialCount2 = 19; }
                if (odd) s.specialTarget2 = 25;
                if (i == 7 || i == 9) { s.itemTarget1 = 12; s.itemCount1 = i == 7 ? 11 : 12; }
                if (i == 8 || i == 9) { s.dropTarget = 3; s.dropCount = 2; }
                Assert.AreEqual(keys[i], PlaySession.LostReasonKey(s, odd, i == 6, i == 10), cases[i]);
            }
        }

        [Test]
        public static void AWinRecordsOneTwoOrThreeStarsByTheScore()
        {
            int[] scores = { 1200, 3000, 4999, 5000 };
            int[] stars = { 1, 2, 2, 3 };
            for (int i = 0; i < scores.Length; i++)
            {
                PlaySession session = Bare.Flow();
                PlaySession.currentLevel = 210 + i;
                session.settings.starScore1 = 1000;
                session.settings.starScore2 = 3000;
                session.settings.starScore3 = 5000;
                session.settings.score = scores[i];
                session.ShowLevelComplete();
                Assert.IsTrue(session.wonState && session.resultShown && session.clockPaused, "won");
                Assert.AreEqual(stars[i], GameState.GetLevelStars(209 + i), "stars for " + scores[i]);
                session.ShowLevelFailed();
                Assert.IsTrue(session.wonState && !session.lostState, "a loss after the win changes nothing");
            }
        }

        [Test]
        public static void ExtraMovesGiveFiveLeftOrFiveMore()
        {
            int[] used = { 20, 12 };
            int[] left = { 5, 13 };
            for (int i = 0; i < used.Length; i++)
            {
                PlaySession session = Bare.Flow();
                session.settings.moveLimit = 20;
                session.settings.dropTarget = 3;
                session.settings.movesUsed = used[i];
                session.clockPaused = true;
                session.GrantExtraMoves();
                Assert.AreEqual(left[i], session.GetMovesLeft(), "moves left after " + used[i] + " used");
                Assert.IsFalse(session.clockPaused || session.wonState || session.lostState, "play goes on");
                Assert.AreNear(0, session.clockStart, 0, "the clock runs at once");
            }
        }

        [Test]
        public static void ExtraTimeIsFifteenSecondsFromTheLimitEvenPastIt()
        {
            float[] elapsed = { 63.7f, 30.0f };
            float[] after = { 45.0f, 15.0f };
            for (int i = 0; i < elapsed.Length; i++)
            {
                PlaySession session = Bare.Flow();
                session.settings.timeLimit = 60;
                session.elapsed = elapsed[i];
                session.settings.timeUsed = Mathf.RoundToInt(elapsed[i]);
                session.timeUp = true;
                session.GrantExtraTime();
                Assert.AreNear(after[i], session.elapsed, 1e-4f, "the clock after " + elapsed[i] + " s");
                Assert.AreEqual(Mathf.RoundToInt(after[i]), session.settings.timeUsed, "the seconds used");
                Assert.IsFalse(session.timeUp, "time is no longer up");
            }
        }

        [Test]
        public static void ThePanelButtonsSpringBackToFullSize()
        {
            Assert.AreNear(1.0f - ScreenUtil.bounceAmplitude, PlaySession.SpringScale(0), 1e-5f, "at release");
            Assert.AreNear(1.0f, PlaySession.SpringScale(1.25f), 0.01f, "settled after 1.25 s");
        }

        [Test]
        public static void TheNoMovesNoticeLosesWithoutAnOffer()
        {
            PlaySession session = Bare.Flow();
            GameState.lives = 5;
            session.ShowNoMovesNotice();
            Assert.IsTrue(session.noOfferMode && session.lostState, "lost without offer");
            Assert.AreEqual(4, GameState.lives, "one life");
            session = Bare.Flow();
            session.MarkFinished();
            Assert.IsTrue(session.finished && session.lostState, "a level that cannot be won any more is lost");
        }

        [Test]
        public static void OnlyAPlayableLevelAcceptsMoves()
        {
            PlaySession session = Bare.Flow();
            session.settings.moveLimit = 10;
            Assert.IsTrue(session.CanStillPlay(), "moves left");
            session.settings.movesUsed = 10;
            Assert.IsFalse(session.CanStillPlay(), "no moves left");
            session.settings.movesUsed = 0;
            session.clockStart = Time.time + 5;
            Assert.IsFalse(session.CanStillPlay(), "before the clock");
            session.clockStart = 0;
            session.timeUp = true;
            Assert.IsFalse(session.CanStillPlay(), "time up");
        }
    }
}
