using System;

namespace QuarnTests
{
    // Two passing tests and one failing one: the player's test runner must report
    // "2 passed, 1 failed" and exit with a non-zero code.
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
    }
}
