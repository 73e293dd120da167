using QuarnEngine;

namespace QuarnTests
{
    // Formulas that give a different float when evaluated in single precision. The operands
    // come from fields: the compiler would fold constants in double.
    public class PrecisionTests
    {
        float big = 16777216f, one = 1f, zero = 0f;

        [Test]
        public void DotIsRoundedOnce()
        {
            Assert.AreEqual(16777218f, Vector3.Dot(new Vector3(big, one, one), new Vector3(one, one, one)), "Dot");
        }

        [Test]
        public void HamiltonProductComponentsAreRoundedOnce()
        {
            Quaternion q = new Quaternion(one, one, zero, big) * new Quaternion(one, zero, one, one);
            Assert.AreEqual(16777218f, q.x, "x = w*x' + x*w' + y*z' - z*y'");
        }

        [Test]
        public void MatrixProductElementsAreRoundedOnce()
        {
            Matrix4x4 a = Matrix4x4.identity;
            a[0, 0] = big;
            a[0, 1] = one;
            a[0, 2] = one;
            Matrix4x4 b = Matrix4x4.identity;
            b[1, 0] = one;
            b[2, 0] = one;
            Assert.AreEqual(16777218f, (a * b)[0, 0], "row 0 by column 0");
        }
    }
}
