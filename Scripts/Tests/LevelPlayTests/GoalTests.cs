using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // A level's goals: goals counted, their slots, spawn chances and the completion test.
    public class GoalTests
    {
        [Test]
        public static void GoalPiecesAreSplitIntoThreeSlotsFirstSlotsFirst()
        {
            int[,] table = { { 7, 3, 2, 2 }, { 8, 3, 3, 2 }, { 9, 3, 3, 3 }, { 1, 1, 0, 0 }, { 2, 1, 1, 0 }, { 0, 0, 0, 0 } };
            for (int i = 0; i < table.GetLength(0); i++)
                for (int part = 0; part < 3; part++)
                    Assert.AreEqual(table[i, part + 1], PlaySession.Third(table[i, 0], part), "part " + part + " of " + table[i, 0]);
        }

        [Test]
        public static void ADropGoalShowsItsThreeSlotTargets()
        {
            PlaySession session = Bare.Flow();
            session.settings.dropTarget = 7;
            session.settings.dropCount = 4;
            session.LayoutGoals();
            Assert.AreEqual("3 2 2", session.slotTarget[0] + " " + session.slotTarget[1] + " " + session.slotTarget[2], "the slots' targets");
            Assert.IsFalse(session.scoreLevel, "a drop level is no score level");
            session.settings.dropTarget = 0;
            session.LayoutGoals();
            Assert.IsTrue(session.scoreLevel, "without goal pieces the score is the goal");
        }

        [Test]
        public static void ItemGoalsTakeTheirSlotsSecondKindFirst()
        {
            PlaySession session = Bare.Flow();
            session.settings.itemTarget1 = 4;
            session.settings.itemTarget2 = 6;
            session.LayoutGoals();
            Assert.AreEqual(1, session.itemSlot[1], "the second kind in the first slot");
            Assert.AreEqual(2, session.itemSlot[0], "the first kind in the second");
            Assert.AreEqual(0, session.itemSlot[2], "no goal of the third kind");
            Assert.AreEqual(6, session.GetItemTarget(1), "the item target");
            Assert.IsFalse(session.HasNoItemGoals(), "item goals");
            session.CountItem(1);
            session.CountItem(7);
            Assert.AreEqual(1, session.settings.itemCount2, "an item counted");
        }

        [Test]
        public static void ASingleSpecialGoalCountsADoubleOfItsKindTwice()
        {
            PlaySession session = Bare.Flow();
            session.settings.comboGoal1 = new int[] { 0, -1, 4 };
            session.settings.comboGoal2 = new int[] { 1, 2, 2 };
            session.CountComboGoal(0, 0);
            Assert.AreEqual(2, session.settings.comboCount1, "two of kind 0 together count twice");
            Assert.IsTrue(session.comboFlag, "a combination");
            session.CountComboGoal(0, -1);
            Assert.AreEqual(3, session.settings.comboCount1, "a single one once");
            Assert.IsFalse(session.comboFlag, "a single special of kind 0 is no combination");
            session.CountComboGoal(1, 1);
            Assert.AreEqual(3, session.settings.comboCount1, "other kinds do not count");
            session.CountComboGoal(1, 0);
            session.CountComboGoal(0, 0);
            Assert.AreEqual(4, session.settings.comboCount1, "never past the target");
            session.CountComboGoal(2, 1);
            Assert.AreEqual(1, session.settings.comboCount2, "a pair counts either way round");
        }

        [Test]
        public static void SpawnChancesFollowTheSpecialsMadeTierByTier()
        {
            PlaySession session = Bare.Flow();
            session.settings.itemTarget1 = 3;
            int[] made = { 0, 1, 2, 3, 21, 40 };
            float[] tier0 = { -1, -1, 0.25f, 1, 1, 1 };
            float[] tier1 = { -1, -1, -1, -1, 0.1f, 1 };
            for (int i = 0; i < made.Length; i++)
            {
                session.specialsMade = made[i];
                Assert.AreNear(tier0[i], session.GetSpawnChance(0), 1e-6f, "tier 0 after " + made[i] + " specials");
                Assert.AreNear(tier1[i], session.GetSpawnChance(1), 1e-6f, "tier 1 after " + made[i] + " specials");
            }
            Assert.AreNear(-1, session.GetSpawnChance(3), 0, "a tier past the level's count");
            session.specialsMade = 2;
            Assert.AreNear(0.25f, session.GetSpawnChance(-5), 1e-6f, "a negative tier is the first");
            session.settings.itemTarget1 = 0;
            session.specialsMade = 0;
            Assert.AreNear(0.25f, session.GetSpawnChance(2), 1e-6f, "without item goals the first tier's chance");
        }

        [Test]
        public static void AScoreLevelIsNeverCompleteBeforeItsLastMove()
        {
            PlaySession session = Bare.Flow();
            session.settings.moveLimit = 20;
            session.settings.movesUsed = 5;
            session.settings.movesAtGoal = -1;
            session.LayoutGoals();
            session.settings.score = 1500;
            Assert.IsFalse(session.CheckGoalsComplete(false), "a score level with moves left");
            Assert.IsFalse(session.goalsMet, "no goal met");
            session.settings.movesUsed = 20;
            Assert.IsTrue(session.CheckGoalsComplete(false), "at its last move above the target");
            Assert.IsTrue(session.goalsMet && session.goalsMetLatch, "the goals are met and the clock stops");
            Assert.AreEqual(20, session.settings.movesAtGoal, "the moves at the goal");
        }

        [Test]
        public static void OddSpecialTargetsWaitForTheBoardsCompletion()
        {
            PlaySession session = Bare.Flow();
            session.settings.specialTarget2 = 7;
            session.settings.specialCount2 = 7;
            session.settings.dropTarget = 1;
            session.settings.dropCount = 1;
            session.ResetLevelState();
            Assert.IsTrue(session.oddSpecialTargets, "7 is no multiple of ten");
            session.settings.specialCount2 = 7;
            session.settings.dropCount = 1;
            Assert.IsFalse(session.CheckGoalsComplete(false), "not complete without the board's flag");
        }

        [Test]
        public static void ASimulatedLevelIsWonWhenItsMovesLeftCanStillReachTheTarget()
        {
            Match3 board = BoardSimulation.Board;
            TestRunner.Keep(board.gameObject);
            PlaySession session = board.playSession;
            int[] used = { 18, 19 };
            bool[] won = { true, false };
            for (int i = 0; i < used.Length; i++)
            {
                session.settings = new LevelSettings();
                session.ResetResultFlags();
                session.clockPaused = false;
                board.ClearAutoPlayStop();
                board.simulating = true;
                LevelSettings s = session.settings;
                s.moveLimit = 20;
                s.movesUsed = used[i];
                s.dropTarget = 5;
                s.dropCount = 5;
                s.score = 900;
                session.scoreLevel = false;
                Assert.IsTrue(session.CheckGoalsComplete(false), "the goals are met");
                // 900 + 2 x 56 = 1012 reaches 1000; 900 + 56 does not.
                Assert.AreEqual(won[i], session.clockPaused, "won with " + (20 - used[i]) + " moves left");
                Assert.AreEqual(won[i] ? used[i] : 0, board.autoPlayStop, "the board's stop");
                Assert.IsFalse(session.wonState || session.goalsMet, "a simulation shows no result");
                board.simulating = false;
            }
        }
    }
}
