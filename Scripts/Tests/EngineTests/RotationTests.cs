using System;
using QuarnEngine;

namespace QuarnTests
{
    public class RotationTests
    {
        static void Near(Vector3 expected, Vector3 actual, string what)
        {
            if ((expected - actual).magnitude > 1e-5f)
                throw new AssertionException(what + ": expected " + expected.x + "," + expected.y + "," + expected.z + " but was " + actual.x + "," + actual.y + "," + actual.z);
        }

        static void Near(Quaternion expected, Quaternion actual, string what)
        {
            Near(new Vector3(expected.x, expected.y, expected.z), new Vector3(actual.x, actual.y, actual.z), what + " (x, y, z)");
            Assert.IsTrue(Math.Abs(expected.w - actual.w) <= 1e-5f, what + ": w " + actual.w);
        }

        [Test]
        public static void EulerTurnsZThenXThenY()
        {
            Near(new Vector3(0, 1, 0), Quaternion.Euler(0, 0, 90) * new Vector3(1, 0, 0), "90 about z");
            Near(new Vector3(0, 0, -1), Quaternion.Euler(0, 90, 0) * new Vector3(1, 0, 0), "90 about y");
            Quaternion q = Quaternion.Euler(30, 40, 50);
            Near(Quaternion.Euler(0, 40, 0) * (Quaternion.Euler(30, 0, 0) * (Quaternion.Euler(0, 0, 50) * new Vector3(1, 2, 3))), q * new Vector3(1, 2, 3), "composition order");
            Near(new Vector3(30, 40, 50), q.eulerAngles, "read back");
        }

        [Test]
        public static void AngleInverseAndAxis()
        {
            Quaternion q = Quaternion.Euler(10, 20, 30);
            Assert.AreEqual(0f, Quaternion.Angle(q, new Quaternion(-q.x, -q.y, -q.z, -q.w)), "q and -q");
            Quaternion p = new Quaternion(1, 2, 3, 4);
            Near(new Quaternion(0, 0, 0, 30), p * Quaternion.Inverse(p), "q times its conjugate");
            Assert.AreEqual(new Quaternion(0, 0, 0, 2), Quaternion.Inverse(new Quaternion(0, 0, 0, 2)), "not normalised");
            Assert.AreEqual(Quaternion.identity, Quaternion.AngleAxis(90, Vector3.zero), "zero axis");
            Near(new Quaternion(0, 1, 0, (float)Math.Cos(Math.PI / 2)), Quaternion.AngleAxis(180, new Vector3(0, 2, 0)), "axis is normalised");
            Near(new Vector3(0, 1, 0), Quaternion.FromToRotation(Vector3.right, Vector3.up) * Vector3.right, "from-to");
            Near(new Vector3(1, 0, 0), Quaternion.LookRotation(Vector3.right) * Vector3.forward, "look");
            Assert.AreEqual(Quaternion.identity, Quaternion.LookRotation(Vector3.zero), "zero forward");
            Near(new Vector3(0, 1, 0), Quaternion.LookRotation(new Vector3(0, 3, 0)) * Vector3.forward, "forward along up");
        }

        [Test]
        public static void LookRotationOfAZeroForwardLogsAndGivesTheIdentity()
        {
            string logged = null;
            int calls = 0;
            Application.RegisterLogCallback((text, stack, type) => { logged = text; ++calls; });
            try
            {
                Assert.AreEqual(Quaternion.identity, Quaternion.LookRotation(new Vector3(0.000001f, 0, 0)), "a forward of 1e-6");
                Assert.AreEqual(1, calls, "one log entry");
                Assert.Contains("Look rotation viewing vector is zero", logged, "message");
                Near(new Vector3(0.6f, 0, 0.8f), Quaternion.LookRotation(new Vector3(0.00003f, 0, 0.00004f)) * Vector3.forward, "a short forward is still a direction");
                Assert.AreEqual(1, calls, "no entry for a short forward");
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
        }

        [Test]
        public static void QuaternionEquality()
        {
            Quaternion nan = new Quaternion(float.NaN, float.NaN, float.NaN, float.NaN);
            Assert.IsTrue(nan.Equals(nan), "all NaN");
            Assert.IsTrue(!nan.Equals(new Vector4(float.NaN, float.NaN, float.NaN, float.NaN)), "a Vector4 is not a quaternion");
        }

        [Test]
        public static void MatrixIndexingAndProduct()
        {
            Matrix4x4 m = new Matrix4x4();
            m[1, 2] = 7;
            Assert.AreEqual(7f, m[9], "[1, 2] is position 9");
            Assert.AreEqual(new Vector4(0, 7, 0, 0), m.GetColumn(2), "column 2");
            Matrix4x4 s = Matrix4x4.Scale(new Vector3(2, 3, 4));
            Assert.AreEqual(s, s * Matrix4x4.identity, "scale times identity");
            int[] bad = { -1, 16, int.MaxValue };
            foreach (int index in bad)
            {
                bool raised = false;
                try
                {
                    m[index] = 1;
                }
                catch (IndexOutOfRangeException)
                {
                    raised = true;
                }
                Assert.IsTrue(raised, "writing position " + index);
            }
            Matrix4x4 nan = Matrix4x4.identity;
            nan[3] = float.NaN;
            Assert.IsTrue(nan.Equals(nan), "NaN elements equal themselves");
        }

        [Test]
        public static void TRSIsTranslationTimesRotationTimesScale()
        {
            Quaternion q = Quaternion.Euler(0, 0, 90);
            Matrix4x4 m = Matrix4x4.TRS(new Vector3(1, 2, 3), q, new Vector3(2, 2, 2));
            Near(new Vector3(1, 2, 3), new Vector3(m[0, 3], m[1, 3], m[2, 3]), "translation column");
            Near(new Vector3(0, 2, 0), new Vector3(m[0, 0], m[1, 0], m[2, 0]), "x axis rotated and scaled");
            Assert.AreEqual(new Vector4(0, 0, 0, 1), new Vector4(m[3, 0], m[3, 1], m[3, 2], m[3, 3]), "last row");
        }
    }
}
