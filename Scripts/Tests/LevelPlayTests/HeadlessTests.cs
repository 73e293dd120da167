using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // Records the analytics events sent.
    class EventRecorder : IAnalyticsSink
    {
        public readonly List<string> events = new List<string>();

        public void Record(string eventName, string value, int count) { events.Add(eventName + " " + value + " " + count); }
    }

    // Headless runs of the board with the level flow (--board-sim, the play-tester): a won run
    // stops at its goal and reports it; while the board simulates only the counters and the
    // simulation result change.
    public class HeadlessTests
    {
        [Test]
        public static void AWonHeadlessRunStopsAtItsGoalAndChangesNoPreferenceOrLife()
        {
            GameObject analytics = new GameObject("Analytics");
            VantrelGameAnalytics.Instance = analytics.AddComponent<VantrelGameAnalytics>();
            EventRecorder recorder = new EventRecorder();
            VantrelGameAnalytics.sink = recorder;
            try
            {
                GameState.Load();
                GameState.lives = 3;
                GameState.coins = 41;
                GameState.SaveAll();
                PlaySession.SetResumeMarker(-1);
                int stars = GameState.GetLevelStars(PlaySession.currentLevel - 1);
                string log = BoardSimulation.RunHeadless("obstacles", false, 0, 0, 50);
                TestRunner.Keep(BoardSimulation.Board.gameObject);
                PlaySession session = BoardSimulation.Session;
                Assert.Contains("result stop=10 ", log, "the run stops at its goal, the tenth move");
                Assert.IsTrue(session.simResultSet && session.simResult[0] == 10, "the simulation result");
                Assert.AreEqual(session.settings.score, session.simResult[1], "with the score");
                Assert.IsFalse(session.wonState || session.lostState || session.goalsMet || session.resultShown, "no result shown");
                Assert.AreEqual(0, recorder.events.Count - CountOf(recorder, VantrelGameAnalytics.levelLoadedEvent), "no event but the level's load: " + string.Join(", ", recorder.events.ToArray()));
                Assert.AreEqual(3, GameState.lives, "no life");
                Assert.AreEqual(41, GameState.coins, "no coins");
                Assert.AreEqual(-1, GameState.hintState, "no resume marker");
                GameState.Load();
                Assert.AreEqual(3, GameState.lives, "no life stored");
                Assert.AreEqual(stars, GameState.GetLevelStars(PlaySession.currentLevel - 1), "no stars");
                Assert.AreEqual(-1, GameState.hintState, "no marker stored");
            }
            finally
            {
                VantrelGameAnalytics.sink = null;
                VantrelGameAnalytics.Instance = null;
            }
        }

        static int CountOf(EventRecorder r, string name)
        {
            int n = 0;
            foreach (string e in r.events)
                if (e.StartsWith(name + " "))
                    n++;
            return n;
        }

        [Test]
        public static void AHeadlessRunOfATimeLevelShowsNoResultAndCostsNoLife()
        {
            GameState.Load();
            GameState.lives = 2;
            string log = BoardSimulation.RunHeadless("timed", false, 0, 0, 60);
            TestRunner.Keep(BoardSimulation.Board.gameObject);
            PlaySession session = BoardSimulation.Session;
            Assert.IsFalse(session.wonState || session.lostState, "no result shown");
            Assert.AreEqual(2, GameState.lives, "no life");
            Assert.Contains("result stop=", log, "a result");
        }

        // The blocks a served worker is handed: played in the order handed; a cut shortens the
        // block it names, playing or waiting, never lengthens one, and a cut of a block that is
        // gone (played, or the cut crossed its end) changes nothing; once the input ends the
        // blocks handed are still played.
        [Test]
        public static void AServedWorkerPlaysItsBlocksInOrderAndCutsOnlyTheBlockNamed()
        {
            BoardSimulation.ServedBlocks q = new BoardSimulation.ServedBlocks();
            foreach (string line in new[] { "runs 0 6", "runs 6 4", "cut 6 8" })
                Assert.AreEqual(null, q.Take(line), line);
            BoardSimulation.ServedBlocks.Block a = q.Next();
            Assert.IsTrue(a.first == 0 && q.Plays(a, 5) && !q.Plays(a, 6), "the first block, whole");
            // line, the seed checked, whether it still plays
            object[][] cuts =
            {
                new object[] { "cut 0 3", 2, true }, new object[] { "cut 0 3", 3, false },
                new object[] { "cut 0 5", 4, false }, new object[] { "cut 20 25", 2, true },
            };
            foreach (object[] c in cuts)
            {
                Assert.AreEqual(null, q.Take((string)c[0]), (string)c[0]);
                Assert.AreEqual((bool)c[2], q.Plays(a, (int)c[1]), c[0] + ", seed " + c[1]);
            }
            q.End();
            BoardSimulation.ServedBlocks.Block b = q.Next();
            Assert.IsTrue(b != null && b.first == 6 && q.Plays(b, 7) && !q.Plays(b, 8), "the waiting block, cut before 8");
            Assert.IsTrue(q.Next() == null, "the input ended: nothing more");
        }
    }
}
