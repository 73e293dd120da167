using System;
using System.Collections;
using System.Collections.Generic;
using System.Diagnostics;
using QuarnEngine;
using QuarnTests;

namespace QuarnBenchmarks
{
    // The board's looks in the player, on the test bundle's Board scene (run-board-looks.sh):
    //   - ResetVisuals on the settled board against instantiating the same looks (same prefabs,
    //     positions, rotations and parents) in a plain loop; goal: at most 1.5 times the loop;
    //   - the wall time of settled frames, and of the frames that play a colour bomb swapped
    //     with a line clearer (the worst move), their mean and slowest.
    // Each timing is the best of several, one per frame; deferred destructions run at the
    // frames' ends, outside the timings.
    public class BoardLooksBenchmark
    {
        const int Batches = 5;
        const int ResetsPerBatch = 4;

        struct Look
        {
            public GameObject prefab;
            public Transform parent;
            public Vector3 position;
            public Quaternion rotation;
        }

        static Match3 FindBoard() { return QuarnEngine.Object.FindObjectOfType<Match3>(); }

        static double Ms(Stopwatch w) { return w.Elapsed.TotalMilliseconds; }

        // Every look under the board's holders, with the prefab it was made from.
        static List<Look> LooksOf(Match3 board)
        {
            Dictionary<string, GameObject> prefabs = new Dictionary<string, GameObject>();
            foreach (GameObject[] set in new GameObject[][] { board.piecePrefabs, board.editorPrefabs, board.frameTilePrefabs, board.backgroundTilePrefabs })
                if (set != null)
                    foreach (GameObject p in set)
                        if (p != null && !prefabs.ContainsKey(p.name))
                            prefabs.Add(p.name, p);
            List<Look> looks = new List<Look>();
            Transform root = board.boardRoot;
            for (int i = 0; i < root.childCount; i++)
            {
                Transform holder = root.GetChild(i);
                for (int j = 0; j < holder.childCount; j++)
                {
                    Transform look = holder.GetChild(j);
                    string name = look.name.Replace("(Clone)", "");
                    GameObject prefab;
                    if (!prefabs.TryGetValue(name, out prefab))
                        continue;
                    Look l = new Look();
                    l.prefab = prefab;
                    l.parent = holder;
                    l.position = look.position;
                    l.rotation = look.rotation;
                    looks.Add(l);
                }
            }
            return looks;
        }

        static IEnumerator Frames(int n)
        {
            for (int i = 0; i < n; i++)
                yield return null;
        }

        [Test]
        public static IEnumerator ResetVisualsAgainstAPlainLoopAndFrameTimes()
        {
            Match3 board = null;
            for (int i = 0; i < 300 && (board == null || board.boardRoot == null || board.boardRoot.childCount == 0); i++)
            {
                board = FindBoard();
                yield return null;
            }
            Assert.IsTrue(board != null, "the Board scene's board");
            IEnumerator settle = Frames(60);
            while (settle.MoveNext())
                yield return null;

            // Settled frames.
            double settledSum = 0, settledMax = 0;
            const int settledFrames = 120;
            Stopwatch frame = Stopwatch.StartNew();
            for (int i = 0; i < settledFrames; i++)
            {
                frame.Reset();
                frame.Start();
                yield return null;
                double ms = Ms(frame);
                settledSum += ms;
                settledMax = Math.Max(settledMax, ms);
            }

            // ResetVisuals against the plain loop.
            List<Look> looks = LooksOf(board);
            double bestReset = double.MaxValue, bestLoop = double.MaxValue;
            List<GameObject> made = new List<GameObject>(looks.Count);
            for (int b = 0; b < Batches; b++)
            {
                // One reset per frame: the looks a reset replaces are destroyed at the frame's end.
                for (int r = 0; r < ResetsPerBatch; r++)
                {
                    Stopwatch reset = Stopwatch.StartNew();
                    board.ResetVisuals();
                    bestReset = Math.Min(bestReset, Ms(reset));
                    yield return null;
                }
                Stopwatch w;
                for (int r = 0; r < ResetsPerBatch; r++)
                {
                    w = Stopwatch.StartNew();
                    foreach (Look l in looks)
                    {
                        GameObject o = (GameObject)QuarnEngine.Object.Instantiate(l.prefab, l.position, l.rotation);
                        o.transform.parent = l.parent;
                        made.Add(o);
                    }
                    w.Stop();
                    bestLoop = Math.Min(bestLoop, Ms(w));
                    foreach (GameObject o in made)
                        QuarnEngine.Object.Destroy(o);
                    made.Clear();
                    yield return null;
                }
            }

            // Where a reset's time goes: the piece looks, the cell looks, and destroying as many
            // looks as a reset replaces.
            double bestPieces = double.MaxValue, bestCells = double.MaxValue, bestDestroy = double.MaxValue;
            for (int b = 0; b < Batches; b++)
            {
                Stopwatch w = Stopwatch.StartNew();
                for (int y = 0; y < board.height; y++)
                    for (int x = 0; x < board.width; x++)
                        board.UpdatePieceVisual(new Match3.Int2(x, y), 0.0f);
                bestPieces = Math.Min(bestPieces, Ms(w));
                w = Stopwatch.StartNew();
                for (int y = 0; y < board.height; y++)
                    for (int x = 0; x < board.width; x++)
                        board.UpdateCellVisual(new Match3.Int2(x, y));
                bestCells = Math.Min(bestCells, Ms(w));
                yield return null;
                foreach (Look l in looks)
                {
                    GameObject o = (GameObject)QuarnEngine.Object.Instantiate(l.prefab, l.position, l.rotation);
                    o.transform.parent = l.parent;
                    made.Add(o);
                }
                w = Stopwatch.StartNew();
                foreach (GameObject o in made)
                    QuarnEngine.Object.Destroy(o);
                bestDestroy = Math.Min(bestDestroy, Ms(w));
                made.Clear();
                yield return null;
            }

            // The worst move: a colour bomb swapped with a row clearer in the middle of the board.
            Match3.Int2 a = new Match3.Int2(3, 4), c = new Match3.Int2(4, 4);
            board.GetPiece(a).kind = Match3.PieceKind.ColourBomb;
            board.GetPiece(c).kind = (Match3.PieceKind)1;
            board.UpdatePieceVisual(a, 0.0f);
            board.UpdatePieceVisual(c, 0.0f);
            yield return null;
            board.selected = a;
            board.swapTarget = c;
            board.lastDragHorizontal = true;
            board.SwapPieces(a, c);
            board.GetPiece(a).movedBySwap = true;
            board.GetPiece(c).movedBySwap = true;
            int scoreBefore = board.playSession.settings.score;
            board.ScheduleStep(Time.time + 0.05f);
            double worstSum = 0, worstMax = 0;
            const int worstFrames = 180;
            for (int i = 0; i < worstFrames; i++)
            {
                frame.Reset();
                frame.Start();
                yield return null;
                double ms = Ms(frame);
                worstSum += ms;
                worstMax = Math.Max(worstMax, ms);
            }

            Console.WriteLine("board looks: " + looks.Count + " looks per reset");
            Console.WriteLine("ResetVisuals: " + bestReset.ToString("F3") + " ms; plain instantiation loop: " + bestLoop.ToString("F3") +
                              " ms; ratio " + (bestReset / bestLoop).ToString("F2") + " (goal <= 1.5)");
            Console.WriteLine("of a reset: piece looks " + bestPieces.ToString("F3") + " ms, cell looks " + bestCells.ToString("F3") +
                              " ms; destroying " + looks.Count + " looks " + bestDestroy.ToString("F3") + " ms");
            Console.WriteLine("settled frames: mean " + (settledSum / settledFrames).ToString("F2") + " ms, slowest " + settledMax.ToString("F2") + " ms");
            Console.WriteLine("colour bomb x line clearer frames: mean " + (worstSum / worstFrames).ToString("F2") + " ms, slowest " +
                              worstMax.ToString("F2") + " ms (the move scored " + (board.playSession.settings.score - scoreBefore) + ")");
        }
    }
}
