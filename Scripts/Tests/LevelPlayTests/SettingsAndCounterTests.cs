using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // A level flow of its own, without board, HUD or scene objects, for the rules that need
    // none (disabled: its start-up never runs).
    static class Bare
    {
        public static PlaySession Flow()
        {
            GameObject o = new GameObject("Bare level flow");
            PlaySession session = o.AddComponent<PlaySession>();
            session.enabled = false;
            GameState.Load();
            return session;
        }
    }

    // A level's settings record and its moves, time, score and stars.
    public class SettingsAndCounterTests
    {
        [Test]
        public static void ANewRecordIsAFiftyMoveLevelOfNineByNineAndSixColours()
        {
            LevelSettings s = new LevelSettings();
            Assert.AreEqual(50, s.moveLimit, "moves");
            Assert.AreEqual(0, s.timeLimit, "no time limit");
            Assert.AreEqual(9, s.width, "width");
            Assert.AreEqual(9, s.height, "height");
            Assert.AreEqual(6, s.colourCount, "colours");
            Assert.AreEqual("1000 2000 5000", s.starScore1 + " " + s.starScore2 + " " + s.starScore3, "the stars");
            Assert.AreEqual("-1 -1 0", s.comboGoal1[0] + " " + s.comboGoal1[1] + " " + s.comboGoal1[2], "a combination goal is off");
            Assert.AreEqual("1 20 40", s.spawnTierFrom[0] + " " + s.spawnTierFrom[1] + " " + s.spawnTierFrom[2], "tier lower bounds");
            Assert.AreEqual("3 40 80", s.spawnTierTo[0] + " " + s.spawnTierTo[1] + " " + s.spawnTierTo[2], "tier upper bounds");
            Assert.AreNear(0.25f, s.spawnChance, 0, "the spawn chance");
            Assert.AreNear(0.4f, s.spawnTierWeight[1], 0, "the second tier's weight");
            Assert.IsTrue(s.boosterEnabled1 && s.boosterEnabled2 && s.boosterEnabled3, "every booster allowed");
            Assert.AreEqual(0, s.movesAtGoal, "movesAtGoal");
            Assert.IsFalse(s.IsTimeLevel, "a move level");
        }

        [Test]
        public static void ResettingMakesFreshArraysAndKeepsTheBoosterFlags()
        {
            LevelSettings s = new LevelSettings();
            int[] goal = s.comboGoal2;
            goal[0] = 3;
            s.boosterEnabled2 = false;
            s.score = 700;
            s.moveLimit = 12;
            s.ResetToDefaults();
            Assert.IsTrue(s.comboGoal2 != goal && s.comboGoal2[0] == -1, "a new combination goal");
            Assert.IsFalse(s.boosterEnabled2, "the booster flag stays");
            Assert.AreEqual(0, s.score, "counters back to 0");
            Assert.AreEqual(50, s.moveLimit, "parameters back to their defaults");
        }

        [Test]
        public static void TheRecordPrintsEachGoalPairCounterFirst()
        {
            LevelSettings s = new LevelSettings();
            s.score = 120;
            s.comboGoal2 = new int[] { 0, 1, 4 };
            s.comboCount2 = 1;
            s.specialTarget3 = 10;
            string text = s.ToString();
            Assert.Contains("score: 120 / 1000\n", text, "the score pair");
            Assert.Contains("movesUsed: 0 / 50\n", text, "the moves pair");
            Assert.Contains("comboCount1: 0 (off)\n", text, "an off combination goal shows its counter only");
            Assert.Contains("comboCount2: 1 / 4\n", text, "an active one its pair");
            Assert.Contains("specialCount3: 0 / 10\n", text, "a special target");
            Assert.IsTrue(text.EndsWith("--"), "the dump's end");
        }

        [Test]
        public static void TheStarMarksSitOverTheBarByTheirThreshold()
        {
            Assert.AreEqual(-262, PlaySession.StarMarkOffsetA(3000, 5000), "portrait offset of a star at 3000 of 5000");
            Assert.AreEqual(203, PlaySession.StarMarkOffsetB(3000, 5000), "landscape offset");
            Assert.AreEqual(-384, PlaySession.StarMarkOffsetA(1000, 5000), "the first star's portrait offset");
            Assert.AreEqual(86, PlaySession.StarMarkOffsetB(1000, 5000), "its landscape offset");
        }

        [Test]
        public static void TheScoreBarFillsFromItsStartToTheThirdStar()
        {
            Assert.AreNear(0.038f, PlaySession.ScoreBarFill(0, 5000), 1e-6f, "no score");
            Assert.AreNear(0.964f, PlaySession.ScoreBarFill(5000, 5000), 1e-6f, "the third star");
            Assert.AreNear(0.501f, PlaySession.ScoreBarFill(2500, 5000), 1e-6f, "half way");
            Assert.IsTrue(PlaySession.ScoreBarFill(9000, 5000) > 1.0f, "past the third star the fill goes on");
        }

        [Test]
        public static void MultiplesOfTenAreTheRoundedTenths()
        {
            int[] yes = { 0, 10, 20, 100, -10 };
            int[] no = { 1, 5, 15, 25, 99 };
            foreach (int n in yes)
                Assert.IsTrue(PlaySession.IsMultipleOfTen(n), n + " is a multiple of ten");
            foreach (int n in no)
                Assert.IsFalse(PlaySession.IsMultipleOfTen(n), n + " is not");
        }

        [Test]
        public static void AMoveIsCountedUpToTheLimitAndTheLastOneMarksTheOffer()
        {
            PlaySession session = Bare.Flow();
            session.settings.moveLimit = 3;
            session.settings.movesUsed = 1;
            GameState.continueOfferMode = 1;
            PlaySession.moveCounted = false;
            session.UseMove();
            Assert.AreEqual(2, session.settings.movesUsed, "one move more");
            Assert.IsTrue(PlaySession.moveCounted, "a move was counted");
            Assert.IsFalse(session.offerPending, "no offer before the last move");
            session.UseMove();
            Assert.IsTrue(session.offerPending && session.outOfMoves, "the last move with the offer mode on marks the offer");
            session.UseMove();
            Assert.AreEqual(3, session.settings.movesUsed, "never past the limit");
            Assert.AreEqual(0, session.GetMovesLeft(), "no move left");
            GameState.continueOfferMode = 0;
        }

        [Test]
        public static void WithoutTheOfferModeOrAboveTheTargetOfAScoreLevelTheLastMoveMarksNoOffer()
        {
            PlaySession session = Bare.Flow();
            session.settings.moveLimit = 2;
            session.settings.movesUsed = 1;
            GameState.continueOfferMode = 0;
            session.UseMove();
            Assert.IsFalse(session.offerPending, "offer mode off");
            session = Bare.Flow();
            session.settings.moveLimit = 2;
            session.settings.movesUsed = 1;
            session.scoreLevel = true;
            session.settings.score = 1000;
            GameState.continueOfferMode = 1;
            session.UseMove();
            Assert.IsFalse(session.offerPending, "a score level at its target");
            GameState.continueOfferMode = 0;
        }

        [Test]
        public static void ATimeLevelCountsNoMovesButMarksTheMove()
        {
            PlaySession session = Bare.Flow();
            session.settings.timeLimit = 60;
            PlaySession.moveCounted = false;
            session.UseMove();
            Assert.AreEqual(0, session.settings.movesUsed, "no move used");
            Assert.IsTrue(PlaySession.moveCounted, "but one counted");
            session.UseThreeMoves();
            Assert.AreEqual(3, session.settings.movesUsed, "the penalty counts three");
            Assert.IsFalse(session.IsMidLevel(), "a time level is never mid-level");
        }

        [Test]
        public static void TheSecondStarIsHalfWayBetweenTheOthersAndStarsAreReachedOnce()
        {
            PlaySession session = Bare.Flow();
            session.settings.starScore1 = 1000;
            session.settings.starScore2 = 9999;
            session.settings.starScore3 = 4000;
            session.ResetLevelState();
            Assert.AreEqual(2500, session.settings.starScore2, "the midpoint");
            session.SetScore(2600);
            Assert.IsTrue(session.starReached[0] && session.starReached[1] && !session.starReached[2], "two stars reached");
            session.SetScore(100);
            Assert.IsTrue(session.starReached[1], "a star stays reached");
            session.resumedScore = 500;
            session.SetScore(100);
            Assert.AreEqual(600, session.GetScore(), "a resumed level adds the score it was saved with");
        }

        [Test]
        public static void MidLevelIsFromTheThirdMoveToSixBeforeTheEnd()
        {
            PlaySession session = Bare.Flow();
            session.settings.moveLimit = 20;
            int[] used = { 2, 3, 14, 15 };
            bool[] mid = { false, true, true, false };
            for (int i = 0; i < used.Length; i++)
            {
                session.settings.movesUsed = used[i];
                Assert.AreEqual(mid[i], session.IsMidLevel(), used[i] + " of 20 moves used");
            }
        }
    }
}
