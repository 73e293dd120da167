using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // The game's map pieces 13 and 14, as the map-piece loader takes them from the resources:
    // a picture, a path of sixteen waypoints whose animation has its atlas, which knows the
    // waypoints' image, and a text file of known settings; the map builds both as it starts.
    public static class GameMapPieceTests
    {
        [Test]
        public static IEnumerator PiecesThirteenAndFourteenHaveContentAtlasAndTexts()
        {
            // The loader runs in the large screens' menu scene, on its map (as after a level).
            MenuController.showTitleOnEntry = false;
            Application.LoadLevel(ProgramSettings.Current.menuLargeScene);
            for (int i = 0; i < 120 && WorldMap.Instance == null; i++)
                yield return null;
            Assert.IsTrue(WorldMap.Instance != null, "the page carousel's scene: " + Application.loadedLevelName);
            // The map builds its loader's window as it starts: pieces 13 and 14 hold their
            // content before any flip reaches them.
            yield return null;
            WorldMap map = WorldMap.Instance;
            for (int piece = 13; piece <= 14; piece++)
                Assert.IsTrue(map.pages[piece].transform.childCount > 0, "piece " + piece + " built as the map starts");
            using (LogCapture log = new LogCapture())
            {
                WorldMapBuilder[] made = new WorldMapBuilder[2];
                for (int k = 0; k < 2; k++)
                {
                    int piece = 13 + k;
                    GameObject prefab = Resources.Load(MapChunkLoader.PieceName(piece), typeof(GameObject)) as GameObject;
                    Assert.IsTrue(prefab != null, "piece " + piece + " has content");
                    GameObject copy = (GameObject)QuarnEngine.Object.Instantiate(prefab, Vector3.zero, Quaternion.identity);
                    made[k] = copy.GetComponent<WorldMapBuilder>();
                    Assert.IsTrue(made[k] != null && made[k].waypointAnimation != null && made[k].contentRoot != null,
                                  "piece " + piece + " hands over its path's animation and its content root");
                    Assert.AreEqual(16, made[k].waypointAnimation.targets.Length, "sixteen waypoints on piece " + piece);
                }
                yield return null;
                yield return null;
                for (int k = 0; k < 2; k++)
                {
                    MeshAnimation path = made[k].waypointAnimation;
                    PackedImage atlas = path.GetAtlas();
                    Assert.IsTrue(atlas != null, "piece " + (13 + k) + ": the path's animation found its atlas");
                    string name = path.targets[1].name;
                    string image = name.Substring(name.LastIndexOf(WorldMapBuilder.waypointSeparator) + 1);
                    Assert.IsTrue(atlas.IndexOf(image) >= 0, "the atlas holds the waypoints' image " + image);
                }

                MapChunkLoader.LoadPieceTexts(14);
                Assert.AreEqual("Episode 15", MapChunkLoader.pieceTexts[2], "piece 14's title");
                Assert.AreEqual("Levels 211 to 225", MapChunkLoader.pieceTexts[3], "piece 14's first line");
                Assert.IsFalse(log.Has("Map piece:"), "no piece warning: " + log.All);
                MapChunkLoader.ResetPieceTexts();
                foreach (WorldMapBuilder b in made)
                    QuarnEngine.Object.Destroy(b.gameObject);
                MenuController.showTitleOnEntry = true;
            }
        }
    }
}
