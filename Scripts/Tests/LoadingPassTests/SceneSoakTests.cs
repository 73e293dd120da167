using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // A long session as a player makes it: the map, a level, the map again, twenty scene
    // changes through the loading scene on a fresh data home (so every visit of the map asks
    // the first-run question, and nobody answers it). Whatever one visit leaves behind adds up
    // over a session. What a scene's scripts make (meshes, materials, copies of them) goes when
    // the scene goes: after the next scene change through the loading scene, nothing made
    // during a visit is loaded any more. (The count of all loaded objects is not held steady
    // from visit to visit: the map's countdowns and figures show what the clock says.)
    public static class SceneSoakTests
    {
        const int FrameLimit = 900;
        const int Changes = 20;
        // Frames a scene runs before its objects are taken: its scripts have made their meshes.
        const int SettleFrames = 30;

        static bool MadeAtRunTime(QuarnEngine.Object o)
        {
            if (!(o is Mesh || o is Material))
                return false;
            string name = o.name;
            return name.Length == 0 || name.EndsWith("(Clone)") || name.EndsWith("Instance") || name.EndsWith("(Instance)");
        }

        // The objects scripts made, by instance id, with what they are.
        static Dictionary<int, string> MadeObjects()
        {
            Dictionary<int, string> made = new Dictionary<int, string>();
            foreach (QuarnEngine.Object o in QuarnEngine.Object.FindObjectsOfType(typeof(QuarnEngine.Object)))
                if (MadeAtRunTime(o))
                    made[o.GetInstanceID()] = o.GetType().Name + " \"" + o.name + "\"";
            return made;
        }

        // One scene change through the loading scene, then the frames the scene needs to settle.
        static IEnumerator Pass(string next, System.Type marker)
        {
            DisplayBootstrap.LoadThroughLoadingScene(next);
            int frames = 0;
            while (QuarnEngine.Object.FindObjectOfType(typeof(DisplayBootstrap)) == null && frames++ < FrameLimit)
                yield return null;
            while (QuarnEngine.Object.FindObjectOfType(typeof(DisplayBootstrap)) != null && frames++ < FrameLimit)
                yield return null;
            Assert.IsTrue(frames < FrameLimit, "the overlay came and went on the way to " + next);
            Assert.IsTrue(QuarnEngine.Object.FindObjectOfType(marker) != null, next + " is in");
            for (int i = 0; i < SettleFrames; i++)
                yield return null;
        }

        [Test(FrameLimit = 12000)]
        public static IEnumerator NothingAVisitMadeOutlivesTheNextSceneChange()
        {
            string map = DisplayBootstrap.MapScene, game = ProgramSettings.Current.gameScene;
            Dictionary<int, string> previous = null;
            for (int change = 1; change <= Changes; change++)
            {
                string next = change % 2 == 1 ? map : game;
                if (next == game)
                    DisplaySetup.ChooseLevel(7);
                IEnumerator pass = Pass(next, next == game ? typeof(PlaySession) : typeof(MenuController));
                while (pass.MoveNext())
                    yield return pass.Current;
                Dictionary<int, string> made = MadeObjects();
                Debug.Log("scene change " + change + " to " + next + ": " + QuarnEngine.Object.FindObjectsOfType(typeof(QuarnEngine.Object)).Length +
                          " objects loaded, " + made.Count + " made by scripts");
                if (previous != null)
                {
                    List<string> left = new List<string>();
                    foreach (KeyValuePair<int, string> e in previous)
                        if (made.ContainsKey(e.Key))
                            left.Add(e.Value);
                    Assert.AreEqual(0, left.Count, "objects of the visit before change " + change + " still loaded after it: " +
                                    string.Join(", ", left.GetRange(0, System.Math.Min(8, left.Count)).ToArray()));
                }
                previous = made;
            }
        }
    }
}
