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

        // The material a look shows: its own renderer's, else its first child's.
        static Material LookMaterial(GameObject look)
        {
            Renderer r = look.GetComponent<Renderer>();
            if (r == null)
                r = look.GetComponentInChildren<Renderer>();
            return r != null ? r.sharedMaterial : null;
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
                Dictionary<Material, int> seen = new Dictionary<Material, int>();
                foreach (int kind in kinds)
                {
                    piece.kind = (Match3.PieceKind)kind;
                    piece.colour = (Match3.PieceColor)colour;
                    Material m = LookMaterial(board.piecePrefabs[Match3.GetPiecePrefabIndex(piece)]);
                    Assert.IsTrue(m != null, "a material for kind " + kind + " colour " + colour);
                    int other;
                    if (seen.TryGetValue(m, out other))
                        Assert.IsTrue(false, "kinds " + other + " and " + kind + " of colour " + colour + " look alike");
                    seen[m] = kind;
                }
            }
        }
    }
}
