using System;
using System.IO;
using QuarnEngine;

namespace QuarnTests.LevelSet
{
    // The level files the builder wrote from the small plan (Tools/LevelBuilder/Tests/small.plan,
    // one level of each goal kind, in the folder QUARN_SMALL_PLAN_DIR names) load through the
    // level loader with the settings their rows plan.
    public class SmallPlanTests
    {
        static LevelSettings Read(int level)
        {
            string folder = Environment.GetEnvironmentVariable("QUARN_SMALL_PLAN_DIR");
            Assert.IsTrue(!string.IsNullOrEmpty(folder) && Directory.Exists(folder), "QUARN_SMALL_PLAN_DIR names the written plan");
            LevelSettings s = new LevelSettings();
            LevelLoader.ReadLevel("level" + level, folder + Path.DirectorySeparatorChar, null, s);
            return s;
        }

        [Test]
        public static void EachGoalKindLoadsWithItsPlannedSettings()
        {
            // level, width, height, colours, move limit, time limit, star scores 1-3, floor tiles
            int[][] cases = {
                new int[] { 20, 9, 9, 5, 25, 0, 1500, 3000, 4500, 0 },
                new int[] { 21, 9, 9, 4, 30, 0, 600, 1800, 3000, 8 },
                new int[] { 22, 9, 9, 5, 30, 0, 500, 1750, 3000, 0 },
                new int[] { 23, 7, 8, 5, 25, 0, 500, 1750, 3000, 0 },
                new int[] { 24, 9, 9, 5, 30, 0, 500, 1750, 3000, 0 },
                new int[] { 25, 9, 9, 5, 0, 90, 400, 1700, 3000, 6 },
            };
            foreach (int[] c in cases)
            {
                LevelSettings s = Read(c[0]);
                string what = "level " + c[0] + ": ";
                Assert.AreEqual(c[1], s.width, what + "width");
                Assert.AreEqual(c[2], s.height, what + "height");
                Assert.AreEqual(c[3], s.colourCount, what + "colours");
                Assert.AreEqual(c[4], s.moveLimit, what + "move limit");
                Assert.AreEqual(c[5], s.timeLimit, what + "time limit");
                Assert.AreEqual(c[6], s.starScore1, what + "first star");
                Assert.AreEqual(c[7], s.starScore2, what + "second star, the midpoint");
                Assert.AreEqual(c[8], s.starScore3, what + "third star");
                Assert.AreEqual(c[9], s.dropTarget, what + "floor tiles to clear");
                Assert.AreEqual(10000 + c[0], s.seeds[0], what + "the board's seed comes from the level number");
            }
            LevelSettings pieces = Read(22);
            Assert.AreEqual("2 1 0", pieces.GetItemTarget(0) + " " + pieces.GetItemTarget(1) + " " + pieces.GetItemTarget(2), "goal pieces by colour");
            LevelSettings specials = Read(23);
            Assert.AreEqual("10 0 10 0 0 0", string.Join(" ", Array.ConvertAll(new int[] { 0, 1, 2, 3, 4, 5 }, k => specials.GetSpecialTarget(k).ToString())), "specials by kind");
            int[] pair = Read(24).GetComboGoal(0);
            Assert.AreEqual("0 -1 2", pair[0] + " " + pair[1] + " " + pair[2], "a pair goal of one special kind alone");
        }
    }
}
