using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // The map-piece loader over a map of 27 empty anchors and the test bundle's piece content
    // (mappieces/piece13-26 without 24, one piece text file for piece 19).
    public class MapChunkLoaderTests
    {
        const int PageCount = 27;
        static WorldMap map;

        static WorldMap FreshMap()
        {
            if (map == null)
            {
                map = new GameObject("world map").AddComponent<WorldMap>();
                Assert.IsTrue(WorldMap.Instance == map, "the map is the instance");
            }
            foreach (WorldMapBuilder old in map.pages)
                if (old != null)
                {
                    old.transform.DetachChildren();
                    Object.Destroy(old.gameObject);
                }
            map.pages.Clear();
            for (int i = 0; i < PageCount; i++)
                map.pages.Add(new GameObject("anchor " + i).AddComponent<WorldMapBuilder>());
            map.currentPage = 0;
            map.playerPage = 0;
            map.flipStartTime = 0.0f;
            return map;
        }

        static string Loaded(WorldMap m)
        {
            string s = "";
            for (int i = MapChunkLoader.firstManagedPiece; i < PageCount; i++)
                if (m.pages[i].transform.childCount > 0)
                    s += (s.Length > 0 ? " " : "") + i;
            return s;
        }

        [Test]
        public static void TheWindowFollowsTheTargetAndOnlyItsPiecesHoldContent()
        {
            // window start, target, protected piece, window start after, pieces holding content
            // after, whether the flip is held
            object[][] cases =
            {
                new object[] { 13, 20, 15, 19, "15 19 20 21 22 23 25 26", true },
                new object[] { 13, 13, 0, 13, "13 14 15 16 17 18 19 20", true },
                new object[] { 13, 14, 0, 13, "13 14 15 16 17 18 19 20", false },
                new object[] { 19, 18, 0, 13, "13 14 15 16 17 18 19 20", true },
                new object[] { 13, 5, 0, 13, "13 14", false },
            };
            foreach (object[] c in cases)
            {
                string what = "start " + c[0] + " target " + c[1];
                WorldMap m = FreshMap();
                m.playerPage = (int)c[2];
                // Pieces 13 and 14 and the protected one come loaded from an earlier window.
                MapChunkLoader.windowStart = 13;
                MapChunkLoader.EnsureLoaded(13);
                for (int i = 15; i < PageCount; i++)
                    if (i != m.playerPage)
                        MapChunkLoader.UnloadPiece(i);
                m.flipStartTime = 0.0f;
                MapChunkLoader.windowStart = (int)c[0];
                List<string> logged = StateFixture.Logged(delegate { MapChunkLoader.EnsureLoaded((int)c[1]); });
                Assert.AreEqual((int)c[3], MapChunkLoader.windowStart, what + ": window");
                Assert.AreEqual((string)c[4], Loaded(m), what + ": loaded pieces");
                if ((bool)c[5])
                    Assert.AreNear(Time.time + 1.0f, m.flipStartTime, 0.001f, what + ": held for a second");
                else
                    Assert.AreEqual(0.0f, m.flipStartTime, what + ": not held");
                bool missingTried = (int)c[3] == 19;
                Assert.AreEqual(missingTried ? 1 : 0, logged.Count, what + ": warnings " + string.Join(" | ", logged.ToArray()));
                for (int i = 0; i < MapChunkLoader.firstManagedPiece; i++)
                    Assert.AreEqual(0, m.pages[i].transform.childCount, what + ": permanent piece " + i + " untouched");
            }
            MapChunkLoader.windowStart = 13;
        }

        [Test]
        public static void ABuiltPieceTakesTheContentAndStaysAsItWas()
        {
            WorldMap m = FreshMap();
            WorldMapBuilder anchor = m.pages[14];
            anchor.transform.localScale = new Vector3(0.5f, 0.5f, 0.5f);
            anchor.gameObject.SetActive(false);
            anchor.built = anchor.placed = true;
            MapChunkLoader.BuildPiece(14);
            Transform t = anchor.transform;
            Assert.AreEqual(2, t.childCount, "both children moved");
            Assert.AreEqual("Art", t.GetChild(0).name, "in their order");
            Assert.AreEqual(new Vector3(0, 3, 0), t.GetChild(0).localPosition, "local position kept");
            Assert.AreEqual(new Vector3(1, 0, -2), t.GetChild(1).localPosition, "second local position kept");
            Assert.AreEqual(Vector3.one, t.GetChild(0).localScale, "local scale 1");
            Assert.IsTrue(anchor.contentRoot == t.GetChild(0), "the content root is the moved copy");
            Assert.AreEqual(0.5f, anchor.animationScale, "animation scale taken over");
            Assert.IsFalse(anchor.gameObject.activeSelf, "inactive again");
            Assert.AreEqual(new Vector3(0.5f, 0.5f, 0.5f), t.localScale, "its scale given back");

            Transform art = t.GetChild(0);
            MapChunkLoader.LoadPiece(14);
            Assert.IsTrue(t.childCount == 2 && t.GetChild(0) == art, "a piece with content is not built again");

            MapChunkLoader.UnloadPiece(14);
            Assert.AreEqual(0, t.childCount, "emptied");
            Assert.IsTrue(art.parent == null, "its children detached");
            Assert.IsFalse(anchor.built || anchor.placed, "build state cleared");
            m.playerPage = 15;
            MapChunkLoader.BuildPiece(15);
            MapChunkLoader.UnloadPiece(15);
            Assert.AreEqual(2, m.pages[15].transform.childCount, "the protected piece keeps its content");
        }

        [Test]
        public static void PieceTextsReadKeyAndValueLinesAndWarnOnBrokenOnes()
        {
            MapChunkLoader.pieceTexts[1] = "kept";
            List<string> logged = StateFixture.Logged(delegate { MapChunkLoader.LoadPieceTexts(19); });
            string[] texts = MapChunkLoader.pieceTexts;
            Assert.AreEqual("Over the hill", texts[2], "key, space, equals, space, value");
            Assert.AreEqual("ost", texts[3], "no space after the equals sign: the value loses its first letter");
            Assert.AreEqual("a\nb", texts[4], "the escaped line break");
            Assert.AreEqual("one=two", texts[5], "further equals signs stay in the value");
            Assert.AreEqual(MapChunkLoader.defaultTexts[6], texts[6], "an empty value is no setting");
            Assert.AreEqual("end\r", texts[7], "the carriage return stays");
            Assert.AreEqual(MapChunkLoader.defaultTexts[0], texts[0], "no space before the equals sign: the key is not known");
            Assert.AreEqual("kept", texts[1], "setting 1 keeps its value");
            Assert.AreEqual(3, logged.Count, "unknown key, no key, no value: " + string.Join(" | ", logged.ToArray()));
            Assert.Contains("unknown key: mar", logged[0], "the cut key named");

            logged = StateFixture.Logged(delegate { MapChunkLoader.LoadPieceTexts(5); });
            Assert.AreEqual(1, logged.Count, "one warning for a missing file");
            Assert.Contains("mappieces/text5", logged[0], "with its path");
            Assert.AreEqual(MapChunkLoader.defaultTexts[2], texts[2], "defaults back");
            Assert.AreEqual("kept", texts[1], "setting 1 still kept");
        }

        // What the map builds as it starts: the window's pieces with the current one's texts,
        // the window kept and no flip held; a flip into the window then builds nothing.
        [Test]
        public static void TheWindowBuiltAtTheStartLeavesAFlipIntoItNothingToBuild()
        {
            WorldMap m = FreshMap();
            m.currentPage = 19;
            MapChunkLoader.ResetPieceTexts();
            MapChunkLoader.windowStart = 13;
            List<string> logged = StateFixture.Logged(delegate { MapChunkLoader.LoadWindow(); });
            Assert.AreEqual("13 14 15 16 17 18 19 20", Loaded(m), "the window's pieces");
            foreach (string line in logged)
                Assert.IsFalse(line.Contains("no content"), "every piece of the window found: " + line);
            Assert.AreEqual(13, MapChunkLoader.windowStart, "the window stays");
            Assert.AreEqual(0.0f, m.flipStartTime, "no flip held");
            Assert.AreEqual("Over the hill", MapChunkLoader.pieceTexts[2], "the current piece's texts");
            for (int i = 0; i < MapChunkLoader.firstManagedPiece; i++)
                Assert.AreEqual(0, m.pages[i].transform.childCount, "permanent piece " + i + " untouched");

            Transform[] firsts = new Transform[PageCount];
            int[] counts = new int[PageCount];
            for (int i = 13; i <= 20; i++)
            {
                firsts[i] = m.pages[i].transform.GetChild(0);
                counts[i] = m.pages[i].transform.childCount;
            }
            MapChunkLoader.EnsureLoaded(14);
            for (int i = 13; i <= 20; i++)
                Assert.IsTrue(m.pages[i].transform.childCount == counts[i] && m.pages[i].transform.GetChild(0) == firsts[i],
                              "a flip into the window builds piece " + i + " no second time");
            MapChunkLoader.windowStart = 13;
        }

        [Test]
        public static void TheCurrentPieceReadsItsTextsWhenItIsBuilt()
        {
            WorldMap m = FreshMap();
            m.currentPage = 19;
            MapChunkLoader.ResetPieceTexts();
            MapChunkLoader.windowStart = 13;
            StateFixture.Logged(delegate { MapChunkLoader.EnsureLoaded(20); });
            Assert.AreEqual("Over the hill", MapChunkLoader.pieceTexts[2], "texts of piece 19");
            MapChunkLoader.windowStart = 13;
        }
    }
}
