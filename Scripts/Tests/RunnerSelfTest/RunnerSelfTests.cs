using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // What the player's test runner must report for this assembly: "5 passed, 3 failed", and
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
    }

    public class UpdateCounter : MonoBehaviour
    {
        public int updates;

        void Update() { ++updates; }
    }
}
