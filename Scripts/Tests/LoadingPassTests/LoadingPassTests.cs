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
    }
}
