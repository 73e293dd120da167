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

        // What the scripts of this thread have allocated so far, in bytes (the runtime's own
        // counter, which the profile the scripts compile against does not name).
        static readonly System.Reflection.MethodInfo allocatedBytes = typeof(System.GC).GetMethod("GetAllocatedBytesForCurrentThread");

        static long AllocatedBytes() { return (long)allocatedBytes.Invoke(null, null); }

        // The bytes the process holds from malloc (the engine, the driver, the runtime's own
        // tables), as the address sanitizer of the test build counts them; 0 in a player built
        // without it.
        [System.Runtime.InteropServices.DllImport("__Internal")] static extern System.UIntPtr __sanitizer_get_current_allocated_bytes();

        static long NativeBytes()
        {
            try
            {
                return (long)__sanitizer_get_current_allocated_bytes().ToUInt64();
            }
            catch (System.EntryPointNotFoundException)
            {
                return 0;
            }
        }

        // A screen left alone must not make garbage every frame: the runtime's young generation
        // would fill page by page, and the process grow for minutes, with garbage alone. Nor
        // may it keep more native memory from frame to frame (a buffer per frame never freed, a
        // list that only grows): the least the process holds over the window's last frames is
        // within 8 KB of the least over its first. The menu's title waits with the first-run
        // question unanswered; then the map with a life missing, its lives countdown running
        // and its figures playing their idle clips; then a level at its start panel, with their
        // mouse messages, screen input and board highlight running every frame. What the map
        // makes goes with the clocks, not with the frames: a countdown's text each second of the
        // wall clock, and each idle play's part objects (a play builds its parts anew), a few
        // hundred bytes every few seconds of play; it may make 1 KB a second of play and 512
        // bytes a second of the wall clock besides. The meshes of the parts
        // a play destroys go with a later unload of unused assets, so what the map holds natively
        // moves by a few parts' worth from play to play: 32 KB there.
        // Every clip a map figure may be given, played once (and the figure put back to its
        // rest): what a figure's first play of a clip reads and compiles once is behind the
        // window whichever clips its random choices pick.
        static void PlayEveryFiguresClipsOnce()
        {
            foreach (MapCharacterIdle idle in QuarnEngine.Object.FindObjectsOfType(typeof(MapCharacterIdle)))
                if (idle.animation != null && idle.idleClips != null)
                {
                    foreach (TextAsset clip in idle.idleClips)
                        if (clip != null)
                            idle.animation.PlayAssetClip(clip);
                    idle.ResetToBase();
                }
            foreach (MapEpisodeView view in QuarnEngine.Object.FindObjectsOfType(typeof(MapEpisodeView)))
                if (view.character != null && view.figureClips != null && view.figureClips.Length > 0)
                {
                    foreach (TextAsset clip in view.figureClips)
                        if (clip != null)
                            view.character.PlayAssetClip(clip);
                    view.EndReaction();
                }
        }

        [Test(FrameLimit = 8000)]
        public static IEnumerator TheMenuAndALevelAtRestMakeNoGarbageAndHoldTheirMemory()
        {
            Assert.IsTrue(allocatedBytes != null, "the runtime counts allocated bytes");
            int lives = GameState.lives;
            System.DateTime lifeTime = GameState.lifeTime;
            try
            {
                string[] cases = { "title", "map", "level" };
                foreach (string name in cases)
                {
                    bool level = name == "level";
                    if (level)
                        DisplaySetup.ChooseLevel(7);
                    if (name != "map")
                    {
                        IEnumerator pass = Pass(level ? ProgramSettings.Current.gameScene : DisplayBootstrap.MapScene,
                                                level ? typeof(PlaySession) : typeof(MenuController));
                        while (pass.MoveNext())
                            yield return pass.Current;
                    }
                    else
                    {
                        GameState.lives = GameState.maxLives - 1;
                        GameState.lifeTime = GameClock.Now().AddHours(1);
                        MenuController menu = (MenuController)QuarnEngine.Object.FindObjectOfType(typeof(MenuController));
                        menu.ShowScreen(MenuController.MapScreen);
                        Assert.AreEqual(MenuController.MapScreen, menu.currentScreen, "the map is shown");
                    }
                    if (name == "map")
                        PlayEveryFiguresClipsOnce();
                    // The map's figures start their idle plays after 7 to 12 s: one of each has
                    // run before the window.
                    for (int i = 0; i < (name == "map" ? 1200 : 300); i++)
                        yield return null;
                    const int frames = 600, window = 100;
                    long before = AllocatedBytes();
                    float start = Time.time;
                    System.Diagnostics.Stopwatch wall = System.Diagnostics.Stopwatch.StartNew();
                    long firstLeast = long.MaxValue, lastLeast = long.MaxValue;
                    for (int i = 0; i < frames; i++)
                    {
                        yield return null;
                        long held = NativeBytes();
                        if (i < window)
                            firstLeast = System.Math.Min(firstLeast, held);
                        else if (i >= frames - window)
                            lastLeast = System.Math.Min(lastLeast, held);
                    }
                    long made = AllocatedBytes() - before;
                    float seconds = Time.time - start;
                    double wallSeconds = wall.Elapsed.TotalSeconds;
                    long allowed = 8 * frames + (name == "map" ? (long)(1024 * seconds + 512 * wallSeconds) : 0);
                    Debug.Log(name + " at rest: " + made + " bytes allocated over " + frames + " frames, " + seconds + " s (" + wallSeconds +
                              " s by the wall clock); native bytes held " + firstLeast + " then " + lastLeast);
                    Assert.IsTrue(made < allowed, name + ": bytes allocated over " + frames + " frames (" + seconds + " s) at rest: " + made);
                    long nativeAllowed = name == "map" ? 32768 : 8192;
                    Assert.IsTrue(lastLeast - firstLeast < nativeAllowed, name + ": native bytes held grew over " + frames + " frames at rest from " +
                                  firstLeast + " to " + lastLeast);
                }
            }
            finally
            {
                GameState.lives = lives;
                GameState.lifeTime = lifeTime;
            }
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
