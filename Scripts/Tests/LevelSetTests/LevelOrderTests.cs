using System;
using QuarnEngine;

namespace QuarnTests.LevelSet
{
    // A level's automatic run gives the same log whatever the one harness board played before
    // it in the process. Run in a process of its own, so that the first run of the first case
    // meets a board that played nothing yet.
    public class LevelOrderTests
    {
        [Test]
        public static void ALevelPlaysAlikeWhateverLevelRanBeforeIt()
        {
            // The level played in between, then the level and sequence seed compared. A blocker
            // cleared in the last move of a run once kept the next level's blockers from
            // spreading after its first move (154 and 157 before 169).
            object[][] cases = {
                new object[] { "level154", "level169", 0 },
                new object[] { "level157", "level169", 0 },
                new object[] { "level70", "level61", 3 },
                new object[] { "level129", "level33", 1 },
            };
            foreach (object[] c in cases)
            {
                string between = (string)c[0], level = (string)c[1];
                int seed = (int)c[2];
                string alone = BoardSimulation.RunHeadless(level, false, 0, seed, 0);
                BoardSimulation.RunHeadless(between, false, 0, 0, 0);
                string after = BoardSimulation.RunHeadless(level, false, 0, seed, 0);
                Assert.AreEqual(alone, after, level + " seed " + seed + " after " + between);
            }
            TestRunner.Keep(BoardSimulation.Board.gameObject);
        }
    }
}
