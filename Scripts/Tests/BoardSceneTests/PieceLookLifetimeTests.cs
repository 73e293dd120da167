using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // Copies of the board's looks, made and destroyed as the board makes and clears its pieces:
    // the behaviours of a copy go with it, on the engine's side and on the scripts' side, so a
    // level that makes thousands of pieces keeps no more script objects at its end than at its
    // start. A behaviour kept by a static list, a cache or an engine handle after its object was
    // destroyed stays reachable, and its weak reference below alive.
    public static class PieceLookLifetimeTests
    {
        static Match3 board;
        // Frames given to what removes itself (a burst plays for about a second).
        const int SettleFrames = 600;

        // Every distinct look of the board that a piece or a cell is made from.
        static List<GameObject> Looks()
        {
            List<GameObject> looks = new List<GameObject>();
            List<GameObject> all = new List<GameObject>(board.piecePrefabs);
            all.Add(board.holderPrefab);
            all.Add(board.flyerPrefab);
            foreach (GameObject look in all)
                if (look != null && !looks.Contains(look))
                    looks.Add(look);
            return looks;
        }

        // The loaded behaviours, by instance id, with what each is.
        static Dictionary<int, string> LoadedBehaviours()
        {
            Dictionary<int, string> loaded = new Dictionary<int, string>();
            foreach (QuarnEngine.Object o in QuarnEngine.Object.FindObjectsOfType(typeof(MonoBehaviour)))
                loaded[o.GetInstanceID()] = o.GetType().Name + " of " + ((MonoBehaviour)o).gameObject.name;
            return loaded;
        }

        // The behaviours loaded now that were not before.
        static List<string> Added(Dictionary<int, string> before)
        {
            List<string> added = new List<string>();
            foreach (KeyValuePair<int, string> e in LoadedBehaviours())
                if (!before.ContainsKey(e.Key))
                    added.Add(e.Value);
            return added;
        }

        // One copy of each look, where the board puts a piece.
        static List<GameObject> MakeCopies(List<GameObject> looks)
        {
            List<GameObject> copies = new List<GameObject>();
            foreach (GameObject look in looks)
                copies.Add((GameObject)QuarnEngine.Object.Instantiate(look, new Vector3(0.0f, 0.0f, 0.0f), Quaternion.Euler(90.0f, 180.0f, 0.0f)));
            return copies;
        }

        // Weak references to the script objects of every behaviour of the copies, with what each is.
        static void Watch(List<GameObject> copies, List<System.WeakReference> watched, List<string> names)
        {
            foreach (GameObject copy in copies)
                foreach (MonoBehaviour b in copy.GetComponentsInChildren<MonoBehaviour>(true))
                {
                    watched.Add(new System.WeakReference(b));
                    names.Add(b.GetType().Name + " of " + copy.name);
                }
        }

        static void DestroyAll(List<GameObject> copies)
        {
            foreach (GameObject copy in copies)
                QuarnEngine.Object.Destroy(copy);
            copies.Clear();
        }

        // The watched script objects still alive after full collections.
        static List<string> Alive(List<System.WeakReference> watched, List<string> names)
        {
            System.GC.Collect();
            System.GC.WaitForPendingFinalizers();
            System.GC.Collect();
            List<string> alive = new List<string>();
            for (int i = 0; i < watched.Count; i++)
                if (watched[i].IsAlive)
                    alive.Add(names[i]);
            return alive;
        }

        [Test]
        public static IEnumerator ACopyOfAPieceLookLeavesNoScriptObjectWhenDestroyed()
        {
            for (int i = 0; i < 120 && board == null; i++)
            {
                board = QuarnEngine.Object.FindObjectOfType<Match3>();
                yield return null;
            }
            Assert.IsTrue(board != null, "the scene's board");
            List<GameObject> looks = Looks();
            // A first round makes what lives as long as the scene (the motions' one pass), and
            // what its copies set off has removed itself before the second.
            Dictionary<int, string> before = LoadedBehaviours();
            List<GameObject> copies = MakeCopies(looks);
            yield return null;
            DestroyAll(copies);
            for (int i = 0; i < SettleFrames && Added(before).Exists(b => !b.StartsWith("PieceMotionPass ")); i++)
                yield return null;
            before = LoadedBehaviours();

            List<System.WeakReference> watched = new List<System.WeakReference>();
            List<string> names = new List<string>();
            copies = MakeCopies(looks);
            Watch(copies, watched, names);
            Assert.IsTrue(watched.Count > 0, "the looks' copies have behaviours");
            Assert.IsTrue(Added(before).Count > 0, "the copies' behaviours are loaded");
            // Their Awake, OnEnable and Start have run, and a frame of their updates.
            yield return null;
            yield return null;
            DestroyAll(copies);
            copies = null;
            // What the copies set off (a flyer's burst) removes itself when it has played.
            List<string> added = Added(before);
            for (int i = 0; i < SettleFrames && added.Count > 0; i++)
            {
                yield return null;
                added = Added(before);
            }
            Assert.AreEqual(0, added.Count, "behaviours loaded after the copies went: " +
                            string.Join(", ", added.GetRange(0, System.Math.Min(8, added.Count)).ToArray()));
            List<string> alive = Alive(watched, names);
            Assert.AreEqual(0, alive.Count, "script objects of destroyed copies still alive: " +
                            string.Join(", ", alive.GetRange(0, System.Math.Min(8, alive.Count)).ToArray()));
        }
    }
}
