using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // What the player's test runner must report for this assembly: "6 passed, 4 failed", and
    // a non-zero exit code.
    public static class RunnerSelfTests
    {
        [Test]
        public static void Passes() {}

        [Test]
        public static void AlsoPasses() { Assert.AreEqual(4, 2 + 2, "sum"); }

        [Test]
        public static void Fails() { ThrowFromBelow(); }

        static void ThrowFromBelow() { throw new InvalidOperationException("deliberate failure for the runner's self-test"); }

        // Not a test: no attribute.
        public static void NotATest() { throw new Exception("must not run"); }

        // Frames pass between the steps: the object's Update runs in between.
        [Test]
        public static IEnumerator RunsOverFrames()
        {
            var counter = new GameObject("Leftover").AddComponent<UpdateCounter>();
            yield return null;
            yield return null;
            Assert.IsTrue(counter.updates >= 1, "Update ran between the steps (" + counter.updates + ")");
        }

        // The runner destroyed what the previous test left behind.
        [Test]
        public static IEnumerator LeftoversAreDestroyed()
        {
            Assert.IsTrue(GameObject.Find("Leftover") == null, "the previous test's object is gone");
            yield break;
        }

        [Test]
        public static IEnumerator FailsAfterAFrame()
        {
            yield return null;
            throw new InvalidOperationException("deliberate failure in a later frame");
        }

        [Test]
        public static IEnumerator HangsUntilTheFrameLimit()
        {
            while (true)
                yield return null;
        }

        [Test]
        public static IEnumerator WaitsForGameTime()
        {
            yield return new WaitForSeconds(0.5f);
        }

        // The suites' runs leave unseen frames undrawn: a test that reads the frame says so and
        // reads what it drew; one that does not is failed for reading an undrawn frame.
        [Test(ReadsPixels = true)]
        public static IEnumerator ReadsTheFrameItAskedToBeDrawn()
        {
            Color32 pixel = new Color32();
            IEnumerator read = ReadCameraPixel(c => pixel = c);
            while (read.MoveNext())
                yield return read.Current;
            Assert.IsTrue(pixel.r > 240 && pixel.g < 15 && pixel.b > 240, "the camera's magenta: " + pixel);
        }

        [Test]
        public static IEnumerator ReadsAFrameThatWasNotDrawn()
        {
            return ReadCameraPixel(c => {});
        }

        // A magenta cover over the whole screen, read back at the end of the next frame.
        static IEnumerator ReadCameraPixel(Action<Color32> read)
        {
            new GameObject("Magenta Cover").AddComponent<MagentaCover>();
            yield return null;
            yield return new WaitForEndOfFrame();
            Texture2D grab = new Texture2D(1, 1);
            grab.ReadPixels(new Rect(2, 2, 1, 1), 0, 0);
            read(grab.GetPixels32()[0]);
            QuarnEngine.Object.Destroy(grab);
        }
    }

    public class MagentaCover : MonoBehaviour
    {
        Texture2D magenta;

        void OnGUI()
        {
            if (magenta == null)
            {
                magenta = new Texture2D(1, 1);
                magenta.SetPixels32(new Color32[] { new Color32(255, 0, 255, 255) });
                magenta.Apply();
            }
            GUI.depth = -1000;
            GUI.DrawTexture(new Rect(0, 0, Screen.width, Screen.height), magenta);
        }

        void OnDestroy() { Destroy(magenta); }
    }

    public class UpdateCounter : MonoBehaviour
    {
        public int updates;

        void Update() { ++updates; }
    }
}
