using System;
using QuarnEngine;

namespace QuarnTests
{
    // The engine's one stream, through the script API. The known answers are the engine's.
    public class RandomTests
    {
        [Test]
        public static void SeedFortyTwoGivesItsKnownDraws()
        {
            QuarnEngine.Random.seed = 42;
            Assert.AreEqual("3 2 5", QuarnEngine.Random.Range(0, 10) + " " + QuarnEngine.Random.Range(0, 10) + " " + QuarnEngine.Random.Range(0, 10), "Range(0, 10)");
            QuarnEngine.Random.seed = 42;
            Assert.AreEqual(0.00085771095f, QuarnEngine.Random.value, "first value");
            Assert.AreEqual(0.41775447f, QuarnEngine.Random.value, "second value");
            Assert.AreEqual(0.67634338f, QuarnEngine.Random.value, "third value");
        }

        [Test]
        public static void EqualBoundsDrawNothingAndReversedBoundsMirror()
        {
            QuarnEngine.Random.seed = 42;
            Assert.AreEqual(3, QuarnEngine.Random.Range(3, 3), "equal bounds");
            Assert.AreEqual(0.00085771095f, QuarnEngine.Random.value, "the stream did not move");
            QuarnEngine.Random.seed = 9;
            for (int i = 0; i < 500; ++i)
            {
                int down = QuarnEngine.Random.Range(5, 0);
                Assert.IsTrue(down > 0 && down <= 5, "Range(5, 0) gave " + down);
                int wide = QuarnEngine.Random.Range(int.MinValue, int.MaxValue);
                Assert.IsTrue(wide < int.MaxValue, "the whole int range");
                float f = QuarnEngine.Random.Range(2f, 1f);
                Assert.IsTrue(f >= 1f && f <= 2f, "Range(2, 1) gave " + f);
            }
        }

        [Test]
        public static void ValueReachesBothEnds()
        {
            QuarnEngine.Random.seed = 3351175;
            Assert.AreEqual(0f, QuarnEngine.Random.value, "zero");
            QuarnEngine.Random.seed = 7597963;
            Assert.AreEqual(1f, QuarnEngine.Random.value, "one");
            QuarnEngine.Random.seed = 3351175;
            Assert.AreEqual(4f, QuarnEngine.Random.Range(2f, 4f), "t = 0 gives max");
        }
    }
}
