using System;
using System.Globalization;
using System.Threading;
using QuarnEngine;

namespace QuarnTests
{
    public class VectorTests
    {
        static float FromBits(int bits) { return BitConverter.ToSingle(BitConverter.GetBytes(bits), 0); }

        [Test]
        public static void Vector2EqualityIsASquaredDistanceBelowTheConstant()
        {
            Assert.IsTrue(new Vector2(0, 0) == new Vector2(0.000009f, 0), "squared difference 8.1e-11");
            Assert.IsTrue(!(new Vector2(0, 0) == new Vector2(0.00001f, 0)), "squared difference rounds to the constant itself");
            Assert.IsTrue(!(new Vector2(float.NaN, 0) == new Vector2(float.NaN, 0)), "NaN makes it false");
        }

        [Test]
        public static void HashesUseTheRawBits()
        {
            Assert.AreEqual(1065353216, new Vector2(1, 0).GetHashCode(), "(1, 0)");
            Assert.AreEqual(-33554432, new Vector2(0, 1).GetHashCode(), "(0, 1)");
            Assert.AreEqual(int.MinValue, new Vector2(-0f, 0).GetHashCode(), "-0.0 keeps its sign bit");
            Assert.IsTrue(new Vector2(FromBits(0x7FC00000), 0).GetHashCode() != new Vector2(FromBits(0x7FC00001), 0).GetHashCode(), "NaN payloads differ");
            Assert.AreEqual(FromBits(0x40000000).GetHashCode() ^ 0, new Vector3(2, 0, 0).GetHashCode(), "Vector3 (2, 0, 0)");
            Assert.AreEqual(unchecked((int)0xBF800000) >> 2, new Vector3(0, 0, -1).GetHashCode(), "z shifted right keeps the sign");
            Assert.AreEqual(unchecked((int)0xBF800000) >> 1, new Vector4(0, 0, 0, -1).GetHashCode(), "w shifted right by one");
            Assert.AreEqual(new Vector4(1, 2, 3, 4).GetHashCode(), new Quaternion(1, 2, 3, 4).GetHashCode(), "quaternion hash is the Vector4 hash");
            Assert.AreEqual(new Vector4(1, 2, 3, 4).GetHashCode(), new Color(1, 2, 3, 4).GetHashCode(), "colour hash is the Vector4 hash");
        }

        [Test]
        public static void EqualsIsExactWithNaNEqualToNaN()
        {
            object a = new Vector2(0.1f, 0.2f);
            Assert.IsTrue(a.Equals(new Vector2(0.1f, 0.2f)), "itself");
            Assert.IsTrue(!a.Equals(new Vector2(0.1f, 0.2000001f)), "one ulp away");
            Assert.IsTrue(new Vector3(float.NaN, 1, 2).Equals(new Vector3(float.NaN, 1, 2)), "NaN in the same place");
            Assert.IsTrue(new Vector2(0f, 0f).Equals(new Vector2(-0f, 0f)), "0 equals -0");
            Assert.IsTrue(!new Vector2(1, 2).Equals(new Vector3(1, 2, 0)), "a Vector3 is not a Vector2");
            Assert.IsTrue(!new Vector4(1, 2, 3, 4).Equals(new Quaternion(1, 2, 3, 4)), "a Quaternion is not a Vector4");
        }

        [Test]
        public static void NormalizeAndLimitLength()
        {
            Assert.AreEqual(Vector3.zero, Vector3.Normalize(new Vector3(0.00001f, 0, 0)), "magnitude 1e-5");
            Assert.AreEqual(new Vector3(0, 0, 1), new Vector3(0, 0, 2).normalized, "(0, 0, 2)");
            Vector2 v = new Vector2(0.000005f, 0);
            v.Normalize();
            Assert.AreEqual(Vector2.zero, v, "Vector2 in place");
            v = new Vector2(0, 3);
            v.Normalize();
            Assert.AreEqual(new Vector2(0, 1), v, "Vector2 (0, 3)");
            Assert.AreEqual(new Vector3(1.2f, 1.6f, 0), Vector3.LimitLength(new Vector3(3, 4, 0), 2), "shortened");
            Assert.AreEqual(new Vector3(3, 4, 0), Vector3.LimitLength(new Vector3(3, 4, 0), 5), "unchanged at the limit");
        }

        [Test]
        public static void LerpConversionsAndCross()
        {
            Vector3 from = new Vector3(1, 2, 3), to = new Vector3(5, 6, 7);
            Assert.AreEqual(to, Vector3.Lerp(from, to, 2), "t = 2");
            Assert.AreEqual(from, Vector3.Lerp(from, to, -1), "t = -1");
            Vector2 flat = new Vector3(1, 2, 3);
            Vector3 back = flat;
            Assert.AreEqual(new Vector2(1, 2), flat, "to Vector2");
            Assert.AreEqual(new Vector3(1, 2, 0), back, "back to Vector3");
            Assert.AreEqual(Vector3.forward, Vector3.Cross(Vector3.right, Vector3.up), "right x up");
        }

        [Test]
        public static void SmoothDampOvershootLandsOnTheTarget()
        {
            // Moving fast towards the target, the spring would pass it within this step.
            Vector3 velocity = new Vector3(100, 0, 0);
            Vector3 target = new Vector3(1, 0, 0);
            Vector3 result = Vector3.SmoothDamp(Vector3.zero, target, ref velocity, 1f, float.PositiveInfinity, 0.1f);
            Assert.AreEqual(target, result, "overshoot returns the target");
            Assert.AreEqual(Vector3.zero, velocity, "and stops");
        }

        [Test]
        public static void TextFormsFollowTheCurrentCulture()
        {
            CultureInfo saved = Thread.CurrentThread.CurrentCulture;
            try
            {
                Thread.CurrentThread.CurrentCulture = CultureInfo.InvariantCulture;
                Assert.AreEqual("(1.5, -2.0)", new Vector2(1.5f, -2f).ToString(), "Vector2");
                Assert.AreEqual("(1.0, 2.0, 3.3)", new Vector3(1f, 2f, 3.3f).ToString(), "Vector3");
                Assert.AreEqual("(0.0, 0.0, 0.0, 1.0)", Quaternion.identity.ToString(), "Quaternion");
                Assert.AreEqual("RGBA(1.000, 0.500, 0.000, 1.000)", new Color(1f, 0.5f, 0f).ToString(), "Color");
                Assert.AreEqual("(x:1.00, y:2.00, width:3.00, height:4.00)", new Rect(1, 2, 3, 4).ToString(), "Rect");
                Thread.CurrentThread.CurrentCulture = new CultureInfo("de-DE");
                Assert.AreEqual("(1,5, -2,0)", new Vector2(1.5f, -2f).ToString(), "Vector2, comma decimal");
                Assert.AreEqual("(0,0, 0,0, 0,0, 1,0)", Quaternion.identity.ToString(), "Quaternion, comma decimal");
            }
            finally
            {
                Thread.CurrentThread.CurrentCulture = saved;
            }
        }
    }
}
