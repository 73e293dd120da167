using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using QuarnEngine;

namespace QuarnTests.LevelSet
{
    // The game's level set as the bundle holds it: every level of the level plan loads, starts
    // with a legal move and is won by the seed of 0-49 the plan records for it, played one after
    // another in one process as the tuning tool plays each in a process of its own; the level
    // table names every level of the bundle.
    public class LevelSetTests
    {
        // The plan's rows: level number, limit ("m25", "t90"), recorded seed and all its cells.
        public struct PlanRow
        {
            public int level, seed;
            public string limit;
            public string[] cells;
        }

        public static List<PlanRow> ReadPlan(string path)
        {
            List<PlanRow> rows = new List<PlanRow>();
            foreach (string line in File.ReadAllLines(path))
            {
                string[] c = line.Split(new char[] { ' ', '\t' }, StringSplitOptions.RemoveEmptyEntries);
                if (c.Length < 13 || !char.IsDigit(c[0][0]))
                    continue;
                PlanRow r = new PlanRow();
                r.level = int.Parse(c[0], CultureInfo.InvariantCulture);
                r.limit = c[7];
                r.seed = int.Parse(c[12], CultureInfo.InvariantCulture);
                r.cells = c;
                rows.Add(r);
            }
            return rows;
        }

        static string PlanPath
        {
            get
            {
                string path = Environment.GetEnvironmentVariable("QUARN_LEVEL_PLAN");
                Assert.IsTrue(!string.IsNullOrEmpty(path) && File.Exists(path), "QUARN_LEVEL_PLAN names the level plan");
                return path;
            }
        }

        // A simulated run's move budget: a move level's limit, and for a time level one move
        // for every 3 of its seconds (the pace the end bonus counts with).
        public static int MovesOf(string limit)
        {
            int n = int.Parse(limit.Substring(1), CultureInfo.InvariantCulture);
            return limit[0] == 't' ? n / 3 : 0;
        }

        static bool Won()
        {
            PlaySession session = BoardSimulation.Session;
            return session.simResultSet && session.simResult[0] > 0;
        }

        [Test]
        public static void EveryLevelLoadsStartsWithALegalMoveAndIsWonByItsRecordedSeed()
        {
            List<PlanRow> rows = ReadPlan(PlanPath);
            Assert.AreEqual(225, rows.Count, "the plan's levels");
            List<string> faults = new List<string>();
            foreach (PlanRow r in rows)
            {
                string name = "level" + r.level.ToString(CultureInfo.InvariantCulture);
                string log = BoardSimulation.RunHeadless(name, false, 0, r.seed, MovesOf(r.limit));
                int at = log.IndexOf(" candidates=", StringComparison.Ordinal);
                int candidates = at < 0 ? 0 : int.Parse(log.Substring(at + 12, log.IndexOf(' ', at + 12) - at - 12), CultureInfo.InvariantCulture);
                if (candidates < 1)
                    faults.Add(name + " starts with no legal move");
                if (!Won())
                    faults.Add(name + " is not won by its recorded seed " + r.seed);
            }
            TestRunner.Keep(BoardSimulation.Board.gameObject);
            Assert.AreEqual("", string.Join("; ", faults.ToArray()), "every level plays and is won");
        }

        // What a player meets for the first time comes in an easy level: the first level of each
        // goal kind, of a time limit, of each piece or cell kind the features place, of each
        // spawner drop and of each portal layout aims at a win rate of 80% or more.
        [Test]
        public static void EachGoalKindAndFeatureFirstComesInAnEasyLevel()
        {
            Dictionary<string, PlanRow> first = new Dictionary<string, PlanRow>();
            foreach (PlanRow r in ReadPlan(PlanPath))
            {
                List<string> met = new List<string>();
                met.Add("goal " + r.cells[1].Split(':')[0]);
                if (r.limit[0] == 't')
                    met.Add("a time limit");
                foreach (string f in r.cells[4].Split('+'))
                    met.Add("feature " + f.Split(':')[0]);
                foreach (string f in r.cells[5].Split('+'))
                    met.Add("spawner drop " + f.Split(':')[0]);
                met.Add("portals " + r.cells[6]);
                foreach (string m in met)
                    if (!m.EndsWith(" -", StringComparison.Ordinal) && !first.ContainsKey(m))
                        first[m] = r;
            }
            Assert.IsTrue(first.Count > 30, "the plan's goal kinds and features: " + first.Count);
            List<string> hard = new List<string>();
            foreach (KeyValuePair<string, PlanRow> kv in first)
            {
                int target = int.Parse(kv.Value.cells[10], CultureInfo.InvariantCulture);
                if (target < 80)
                    hard.Add(kv.Key + " first in level " + kv.Value.level + " (target " + target + "%)");
            }
            Assert.AreEqual("", string.Join("; ", hard.ToArray()), "first met in a level harder than 80%");
        }

        [Test]
        public static void TheLevelTableHasARowForEveryLevelThatNamesALevelOfTheBundle()
        {
            string path = Path.Combine(Path.GetDirectoryName(BoardSimulation.BuiltInFolder), "level-table.txt");
            string[] lines = File.ReadAllText(path).Split('\n');
            Assert.AreEqual(225, lines.Length, "rows of the level table");
            for (int i = 0; i < lines.Length; i++)
            {
                string[] cells = lines[i].Split(',');
                Assert.IsTrue(cells.Length == 2 && cells[1].Length > 1, "row " + i + " has a name: " + lines[i]);
                string name = cells[1].Substring(1);
                Assert.AreEqual("level" + (i + 1).ToString(CultureInfo.InvariantCulture), name, "row " + i + " names level " + (i + 1));
                TextAsset asset = Resources.Load(name, typeof(TextAsset)) as TextAsset;
                Assert.IsTrue(asset != null && asset.bytes.Length > 0, "the bundle holds " + name);
                Resources.UnloadAsset(asset);
            }
        }
    }
}
