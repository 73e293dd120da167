using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // The board of the test bundle's Board scene with the game's board content: every look the
    // board can choose is there, and the pieces of one colour look different kind by kind.
    public class BoardContentTests
    {
        static Match3 board;

        static IEnumerator FindBoard()
        {
            for (int i = 0; i < 120 && board == null; i++)
            {
                board = QuarnEngine.Object.FindObjectOfType<Match3>();
                yield return null;
            }
            Assert.IsTrue(board != null, "the scene's board");
        }

        static void Present(GameObject[] prefabs, int index, string what)
        {
            Assert.IsTrue(prefabs != null && index < prefabs.Length && prefabs[index] != null, what + " " + index);
        }

        // The renderer a look shows with: its own, else its first child's.
        static Renderer LookRenderer(GameObject look)
        {
            Renderer r = look.GetComponent<Renderer>();
            Transform t = look.transform;
            return r != null || t.childCount == 0 ? r : t.GetChild(0).GetComponent<Renderer>();
        }

        // The place in the atlas a look's quad shows: its texture rectangle.
        static string AtlasPlace(GameObject look)
        {
            Renderer r = LookRenderer(look);
            MeshFilter filter = r != null ? r.GetComponent<MeshFilter>() : null;
            if (filter == null || filter.sharedMesh == null)
                return null;
            Vector2[] uv = filter.sharedMesh.uv;
            float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
            foreach (Vector2 t in uv)
            {
                u0 = System.Math.Min(u0, t.x);
                v0 = System.Math.Min(v0, t.y);
                u1 = System.Math.Max(u1, t.x);
                v1 = System.Math.Max(v1, t.y);
            }
            return u0 + " " + v0 + " " + u1 + " " + v1;
        }

        [Test]
        public static IEnumerator EveryLookTheBoardCanChooseIsInTheScene()
        {
            IEnumerator find = FindBoard();
            while (find.MoveNext())
                yield return find.Current;
            Match3.Piece piece = new Match3.Piece();
            for (int kind = 0; kind < 32; kind++)
                for (int colour = 0; colour <= 6; colour++)
                {
                    piece.kind = (Match3.PieceKind)kind;
                    piece.colour = (Match3.PieceColor)colour;
                    Present(board.piecePrefabs, Match3.GetPiecePrefabIndex(piece), "piece look of kind " + kind + " colour " + colour + ":");
                }
            foreach (int cellLook in new int[] { 52, 53, 54, 55, 56, 80 })
                Present(board.piecePrefabs, cellLook, "cell look");
            for (int c = 0; c < 6; c++)
                foreach (int offset in new int[] { 0, 6, 21 })
                    Present(board.editorPrefabs, c + offset, "editor look");
            foreach (int fixedLook in new int[] { 18, 19, 20, 28, 29, 30, 31, 32, 33, 34 })
                Present(board.editorPrefabs, fixedLook, "editor look");
            for (int i = 0; i < 24; i++)
                Present(board.frameTilePrefabs, i, "frame tile");
            Present(board.backgroundTilePrefabs, 21, "background tile");
            for (int i = 0; i < 7; i++)
                Present(board.haloPrefabs, i, "halo");
            Assert.IsTrue(board.holderPrefab != null && board.rocketPrefab != null && board.crossRocketPrefab != null, "holder and rockets");
            Assert.IsTrue(board.hintMaterial != null && board.selectionMaterial != null && board.copyMaterial != null, "hint, selection and copy materials");
            Assert.AreEqual(6, board.colourCastEffects.Length, "six colour casts");
            GameObject[] bursts = { board.blastPrefab, board.bigBlastPrefab, board.rocketHitPrefab, board.dropEffectPrefab,
                                    board.coinEffectPrefab, board.floorClearEffectPrefab, board.floorCrackEffectPrefab,
                                    board.releaseEffectPrefab, board.breakEffectPrefabA, board.breakEffectPrefabB,
                                    board.breakEffectPrefabC, board.exitEffectPrefab };
            foreach (GameObject e in bursts)
            {
                Assert.IsTrue(e != null && e.GetComponent<ParticleSystem>() != null, "an effect with its particle system");
                Assert.IsTrue(e.GetComponent<ParticleAutoDestroy>() != null, e.name + " removes itself");
            }
            Transform coin = board.coinEffectPrefab.transform;
            Assert.IsTrue(coin.childCount == 2 && coin.GetChild(0).GetComponent<PopObject>() != null &&
                          coin.GetChild(1).GetComponent<ParticleSystem>() != null, "the coin effect: a popping coin and a second burst");
            foreach (GameObject floor in new GameObject[] { board.floorClearEffectPrefab, board.floorCrackEffectPrefab })
                Assert.IsTrue(floor.transform.childCount > 0 && floor.transform.GetChild(0).GetComponent<AutoDestruct>() != null,
                              floor.name + ": a layer that removes itself when the burst starts");
            Assert.IsTrue(board.rewardEffectPrefabs != null && board.rewardEffectPrefabs.Length >= 9, "three sets of three rewards");
            foreach (GameObject reward in board.rewardEffectPrefabs)
                Assert.IsTrue(reward.GetComponent<FlyingEffect>() != null && reward.GetComponent<PopRenderer>() != null &&
                              reward.GetComponent<AutoDestruct>() != null && reward.GetComponent<BounceTween>() != null,
                              reward.name + " flies, pops, shakes and removes itself");
            ChildSequencer sequencer = board.flyerPrefab != null ? board.flyerPrefab.GetComponent<ChildSequencer>() : null;
            Assert.IsTrue(sequencer != null && board.flyerPrefab.GetComponent<PieceMotion>() != null && sequencer.burstPrefab != null,
                          "the flyer moves, shrinks a look away and bursts");
            for (int colour = 1; colour <= 6; colour++)
            {
                Transform caged = board.piecePrefabs[42 + colour].transform;
                Assert.IsTrue(caged.childCount > 0 && caged.GetChild(0).GetComponent<PopObject>() != null, "a caged piece's cage pops out");
                Assert.IsTrue(board.piecePrefabs[36 + colour].GetComponent<FlyingEffect>() != null, "a goal piece flies to its counter");
            }
            Transform overlay = board.piecePrefabs[80].transform;
            Assert.IsTrue(overlay.childCount > 0 && overlay.GetChild(0).GetComponent<LocalPositionTween>() != null, "an overlay shakes when it breaks");
        }

        [Test]
        public static IEnumerator TheLooksAreCutFromOneAtlasAndDrawWithOneMaterial()
        {
            IEnumerator find = FindBoard();
            while (find.MoveNext())
                yield return find.Current;
            Material shared = LookRenderer(board.piecePrefabs[0]).sharedMaterial;
            Assert.IsTrue(shared != null && shared.mainTexture != null, "the looks' material and atlas");
            List<GameObject> looks = new List<GameObject>(board.piecePrefabs);
            looks.AddRange(board.editorPrefabs);
            looks.AddRange(board.frameTilePrefabs);
            looks.AddRange(board.backgroundTilePrefabs);
            // The look of an empty position draws nothing.
            looks.Remove(board.piecePrefabs[51]);
            Assert.IsTrue(LookRenderer(board.piecePrefabs[51]) == null, "an empty position shows its cell");
            // An overlay draws blended over the piece it holds, which shows through it.
            looks.Remove(board.piecePrefabs[80]);
            Renderer overlay = LookRenderer(board.piecePrefabs[80]);
            Assert.IsTrue(overlay.sharedMaterial != shared && overlay.sharedMaterial.mainTexture == shared.mainTexture, "an overlay in the atlas, blended");
            foreach (GameObject look in looks)
            {
                Renderer r = LookRenderer(look);
                Assert.IsTrue(r != null && r.sharedMaterial == shared, look.name + " draws with the looks' material");
            }
            // Cages draw blended over their piece, from the same atlas.
            Renderer cage = board.piecePrefabs[43].transform.GetChild(0).GetComponent<Renderer>();
            Assert.IsTrue(cage.sharedMaterial != shared && cage.sharedMaterial.mainTexture == shared.mainTexture, "a cage in the atlas");
            Assert.IsTrue(board.copyMaterial.mainTexture == shared.mainTexture && board.hintMaterial.mainTexture == shared.mainTexture &&
                          board.selectionMaterial.mainTexture == shared.mainTexture, "copies glow in their look's own image");
        }

        [Test]
        public static IEnumerator KindsOfOneColourAreDistinctAtAGlance()
        {
            IEnumerator find = FindBoard();
            while (find.MoveNext())
                yield return find.Current;
            int[] kinds = { 0, 1, 2, 3, 4, 7, 9, 11, 13, 15, 16 };
            Match3.Piece piece = new Match3.Piece();
            for (int colour = 1; colour <= 6; colour++)
            {
                Dictionary<string, int> seen = new Dictionary<string, int>();
                foreach (int kind in kinds)
                {
                    piece.kind = (Match3.PieceKind)kind;
                    piece.colour = (Match3.PieceColor)colour;
                    GameObject look = board.piecePrefabs[Match3.GetPiecePrefabIndex(piece)];
                    string m = AtlasPlace(look);
                    Assert.IsTrue(m != null, "an atlas image for kind " + kind + " colour " + colour);
                    // A look drawn in layers (a caged piece) is told apart by all of them.
                    if (look.GetComponent<Renderer>() != null && look.transform.childCount > 0)
                        m += " over " + AtlasPlace(look.transform.GetChild(0).gameObject);
                    int other;
                    if (seen.TryGetValue(m, out other))
                        Assert.IsTrue(false, "kinds " + other + " and " + kind + " of colour " + colour + " look alike");
                    seen[m] = kind;
                }
            }
        }
    }
}
