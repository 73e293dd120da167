using System;
using QuarnEngine;

namespace QuarnTests
{
    public class MathfTests
    {
        [Test]
        public static void RoundingTable()
        {
            float[] inputs = { 2.5f, 3.5f, -2.5f, -0.5f, 0.5f, 1.49999988f, -1.5f };
            int[] roundToInt = { 2, 4, -2, 0, 0, 1, -2 };
            int[] floorToInt = { 2, 3, -3, -1, 0, 1, -2 };
            for (int i = 0; i < inputs.Length; ++i)
            {
                Assert.AreEqual(roundToInt[i], Mathf.RoundToInt(inputs[i]), "RoundToInt(" + inputs[i] + ")");
                Assert.AreEqual(floorToInt[i], Mathf.FloorToInt(inputs[i]), "FloorToInt(" + inputs[i] + ")");
                Assert.AreEqual((float)roundToInt[i], Mathf.Round(inputs[i]), "Round(" + inputs[i] + ")");
            }
        }

        [Test]
        public static void ComparisonsFollowTheirNaNRules()
        {
            Assert.AreEqual(10, Mathf.Clamp(5, 10, 0), "the minimum test comes first");
            Assert.AreEqual(10f, Mathf.Clamp(5f, 10f, 0f), "the minimum test comes first (float)");
            Assert.AreEqual(1f, Mathf.Min(float.NaN, 1f), "Min gives b when a is NaN");
            Assert.IsTrue(float.IsNaN(Mathf.Min(1f, float.NaN)), "Min gives b when b is NaN");
            Assert.IsTrue(float.IsNaN(Mathf.Max(1f, float.NaN)), "Max gives b when b is NaN");
            Assert.IsTrue(float.IsNaN(Mathf.Clamp01(float.NaN)), "Clamp01 keeps NaN");
            Assert.IsTrue(float.IsNaN(Mathf.Abs(float.NaN)), "Abs keeps NaN");
            Assert.AreEqual(1f, Mathf.Sign(0f), "Sign(0)");
            Assert.AreEqual(1f, Mathf.Sign(-0f), "Sign(-0)");
            Assert.AreEqual(-1f, Mathf.Sign(float.NaN), "Sign(NaN)");
        }

        [Test]
        public static void AbsOfTheSmallestIntRaises()
        {
            Assert.AreEqual(int.MaxValue, Mathf.Abs(-int.MaxValue), "Abs(-MaxValue)");
            try
            {
                Mathf.Abs(int.MinValue);
            }
            catch (OverflowException)
            {
                return;
            }
            throw new AssertionException("Abs(int.MinValue) did not raise");
        }

        [Test]
        public static void AnglesAndRepeat()
        {
            Assert.AreEqual(360f, Mathf.LerpAngle(350f, 10f, 0.5f), "the shorter way, not wrapped");
            Assert.AreEqual(359f, Mathf.Repeat(-1f, 360f), "Repeat(-1, 360)");
            Assert.AreEqual(0.5f, Mathf.SmoothStep(0f, 1f, 0.5f), "SmoothStep midpoint");
            Assert.AreEqual(3f, Mathf.Lerp(1f, 3f, 7f), "Lerp clamps t");
        }

        [Test]
        public static void SmoothDampAtTheTarget()
        {
            float velocity = 0f;
            Assert.AreEqual(5f, Mathf.SmoothDamp(5f, 5f, ref velocity, 0.3f, float.PositiveInfinity, 0.02f), "output");
            Assert.AreEqual(0f, velocity, "velocity");
            velocity = 0f;
            Mathf.SmoothDamp(5f, 5f, ref velocity, 0.3f, float.PositiveInfinity, 0f);
            Assert.IsTrue(float.IsNaN(velocity), "a zero step divides zero by zero");
            velocity = 0f;
            float moved = Mathf.SmoothDamp(0f, 10f, ref velocity, 0.5f, float.PositiveInfinity, 0.1f);
            Assert.IsTrue(moved > 0f && moved < 10f && velocity > 0f, "moves towards the target: " + moved + ", " + velocity);
            velocity = 100f;
            Assert.AreEqual(1f, Mathf.SmoothDamp(0f, 1f, ref velocity, 1f, float.PositiveInfinity, 0.1f), "an overshoot lands on the target");
            Assert.AreEqual(0f, velocity, "and stops");
            velocity = 0f;
            Mathf.SmoothDamp(0f, 1f, ref velocity, 0f, float.PositiveInfinity, 0.02f);
            float clampedVelocity = 0f;
            Mathf.SmoothDamp(0f, 1f, ref clampedVelocity, 0.0001f, float.PositiveInfinity, 0.02f);
            Assert.AreEqual(clampedVelocity, velocity, "smoothTime 0 acts as 0.0001");
        }

        [Test]
        public static void NextPowerOfTwoTable()
        {
            int[] inputs = { 0, 1, 3, 4, 5, 64, 1024, 1 << 30, (1 << 30) + 1, int.MaxValue, -1, -5, int.MinValue };
            int[] expected = { 0, 1, 4, 4, 8, 64, 1024, 1 << 30, int.MinValue, int.MinValue, 0, 0, int.MinValue };
            for (int i = 0; i < inputs.Length; ++i)
                Assert.AreEqual(expected[i], Mathf.NextPowerOfTwo(inputs[i]), "NextPowerOfTwo(" + inputs[i] + ")");
        }
    }
}
