using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // Passes through the game's loading scene, as every scene change makes them: what a pass
    // loads (the overlay's scene, the mesh instances its panels paint) goes with the next
    // replacing load, so the objects loaded stay the same from pass to pass. The passes go to
    // the title scene, whose objects stand still once it is in (the map keeps loading its
    // pieces for a while).
    public static class LoadingPassTests
    {
        const int FrameLimit = 900;

        static int LoadedObjects()
        {
            return QuarnEngine.Object.FindObjectsOfType(typeof(QuarnEngine.Object)).Length;
        }

        const string Next = "Title";

        // One scene change through the loading scene to the title: over once its overlay is gone.
        static IEnumerator Pass()
        {
            DisplayBootstrap.LoadThroughLoadingScene(Next);
            int frames = 0;
            while (QuarnEngine.Object.FindObjectOfType(typeof(DisplayBootstrap)) == null && frames++ < FrameLimit)
                yield return null;
            while (QuarnEngine.Object.FindObjectOfType(typeof(DisplayBootstrap)) != null && frames++ < FrameLimit)
                yield return null;
            Assert.IsTrue(frames < FrameLimit, "the overlay came and went");
            Assert.IsTrue(GameObject.Find("Title Camera") != null, "the title scene is in");
            yield return null; // the overlay's destruction runs at the end of its frame
        }

        [Test]
        public static IEnumerator TheObjectsLoadedAfterEachPassAreThoseAfterTheFirst()
        {
            IEnumerator first = Pass();
            while (first.MoveNext())
                yield return first.Current;
            int afterFirst = LoadedObjects();
            for (int pass = 2; pass <= 3; pass++)
            {
                IEnumerator again = Pass();
                while (again.MoveNext())
                    yield return again.Current;
                Assert.AreEqual(afterFirst, LoadedObjects(), "objects loaded after pass " + pass);
            }
        }

        // Garbage old enough to have left the young generation (a full collection moved it),
        // with no reference left once this returns: only a full collection frees it.
        static System.WeakReference OldGarbage()
        {
            object garbage = new byte[1024];
            System.GC.Collect();
            return new System.WeakReference(garbage);
        }

        // A level switch ends with one full managed collection: what the old scene left for the
        // collector goes with the switch, not in a collection during the new scene's frames.
        [Test]
        public static IEnumerator ALevelSwitchCollectsTheOldGenerationsGarbage()
        {
            System.WeakReference old = OldGarbage();
            // Off this frame's stack before the switch (the collector scans stacks loosely).
            yield return null;
            Assert.IsTrue(old.IsAlive, "no collection has run since");
            int full = System.GC.CollectionCount(System.GC.MaxGeneration);
            // Straight to the title (the loading scene runs a collection of its own).
            Application.LoadLevel(Next);
            for (int frames = 0; GameObject.Find("Title Camera") == null && frames < FrameLimit; frames++)
                yield return null;
            Assert.IsTrue(GameObject.Find("Title Camera") != null, "the title scene is in");
            Assert.IsTrue(System.GC.CollectionCount(System.GC.MaxGeneration) > full, "a full collection ran");
            Assert.IsFalse(old.IsAlive, "the old garbage is gone");
        }
    }
}
