using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // The level table over the test bundle's small table texts (fixtures/leveltable/*).
    public class LevelTableTests
    {
        static LevelTable TableOf(string fixture)
        {
            GameObject o = new GameObject("level table " + fixture);
            LevelTable table = o.AddComponent<LevelTable>();
            if (fixture != null)
            {
                table.tableAsset = (TextAsset)Resources.Load("fixtures/leveltable/" + fixture, typeof(TextAsset));
                Assert.IsTrue(table.tableAsset != null, "fixture " + fixture);
            }
            return table;
        }

        static int Warnings(List<string> lines, string part)
        {
            int n = 0;
            foreach (string line in lines)
                if (line.IndexOf(part) >= 0)
                    n++;
            return n;
        }

        [Test]
        public static void EachTableTextGivesItsRowsAndDefaultNames()
        {
            // fixture, level, row text, warnings about lines without a second cell while loading
            object[][] cases =
            {
                new object[] { "pair", 1, "A", 0 },
                new object[] { "pair", 2, "B", 0 },
                new object[] { "pair", 3, "level3", 0 },
                new object[] { "pair", 400, "level400", 0 },
                new object[] { "threecells", 1, "Name", 1 },       // the third cell never reaches the row
                new object[] { "threecells", 2, "level2", 1 },     // the empty line after the final newline
                new object[] { "crlf", 1, "A\r", 1 },              // the carriage return stays
                new object[] { "crlf", 2, "B\r", 1 },
                new object[] { "crlf", 3, "level3", 1 },
                new object[] { "emptycell", 1, "level1", 0 },      // a line ending in a comma
                new object[] { "emptycell", 2, "B", 0 },
                new object[] { "nocomma", 1, "level1", 1 },
                new object[] { "nocomma", 2, "B", 1 },
            };
            foreach (object[] c in cases)
            {
                string what = c[0] + " level " + c[1];
                LevelTable table = TableOf((string)c[0]);
                string row = null;
                List<string> logged = StateFixture.Logged(delegate { row = table.GetRow((int)c[1]); });
                Assert.AreEqual((string)c[2], row, what);
                Assert.AreEqual((int)c[3], Warnings(logged, "no second cell"), what + ": warnings");
                Object.Destroy(table.gameObject);
            }
        }

        [Test]
        public static void ALineWithoutASecondCellIsNamedByItsIndex()
        {
            LevelTable table = TableOf("threecells");
            List<string> logged = StateFixture.Logged(delegate { table.Load(); });
            Assert.AreEqual(1, logged.Count, "one warning: " + string.Join(" | ", logged.ToArray()));
            Assert.IsTrue(logged[0].EndsWith("line 1"), "the empty last line, by its index from 0: " + logged[0]);
            Object.Destroy(table.gameObject);
        }

        [Test]
        public static void LevelsBelowOneWarnAndAnswerLevelOne()
        {
            LevelTable table = TableOf("pair");
            foreach (int level in new int[] { 0, -4 })
            {
                string row = null;
                List<string> logged = StateFixture.Logged(delegate { row = table.GetRow(level); });
                Assert.AreEqual("A", row, "level " + level);
                Assert.AreEqual(1, Warnings(logged, "level " + level + " is below 1"), "level " + level + " warned");
            }
            table.tableAsset = null;
            table.tableLoaded = false;
            Assert.AreEqual("level1", table.GetRow(-4), "the default name is that of level 1");
            Object.Destroy(table.gameObject);
        }

        [Test]
        public static void TheFirstRowLoadsTheTableAndLaterRowsDoNotReadItAgain()
        {
            LevelTable table = TableOf("pair");
            Assert.IsFalse(table.tableLoaded, "not loaded before start-up");
            Assert.AreEqual("B", table.GetRow(2), "loaded on demand");
            Assert.IsTrue(table.tableLoaded, "loaded");
            table.tableAsset = (TextAsset)Resources.Load("fixtures/leveltable/emptycell", typeof(TextAsset));
            Assert.AreEqual("A", table.GetRow(1), "the table read first still answers");
            table.Load();
            Assert.AreEqual("level1", table.GetRow(1), "an explicit load reads the new asset");
            Object.Destroy(table.gameObject);
        }

        [Test]
        public static IEnumerator StartUpLoadsOnlyATableNotYetLoaded()
        {
            LevelTable fresh = TableOf("pair");
            LevelTable loaded = TableOf("pair");
            loaded.rowTexts = new string[] { "kept" };
            loaded.tableLoaded = true;
            yield return null;
            yield return null;
            Assert.IsTrue(fresh.tableLoaded, "start-up loaded the table");
            Assert.AreEqual(2, fresh.rowTexts.Length, "two lines");
            Assert.AreEqual("kept", loaded.GetRow(1), "a loaded table is not read again at start-up");
            Object.Destroy(fresh.gameObject);
            Object.Destroy(loaded.gameObject);
        }

        [Test]
        public static void ATableWithoutItsAssetWarnsAndAnswersDefaultNames()
        {
            LevelTable table = TableOf(null);
            string row = null;
            List<string> logged = StateFixture.Logged(delegate { row = table.GetRow(7); });
            Assert.AreEqual("level7", row, "default name");
            Assert.AreEqual(1, Warnings(logged, "no table asset"), "warned");
            Object.Destroy(table.gameObject);
        }
    }
}
