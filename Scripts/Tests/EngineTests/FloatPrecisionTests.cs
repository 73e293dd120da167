using QuarnEngine;

namespace QuarnTests
{
    // Script float expressions are evaluated in double and rounded only where a value is
    // stored. The operands come from fields because the compiler folds constants in double.
    public class FloatPrecisionTests
    {
        float big = 16777216f, one = 1f, oneAgain = 1f;

        [Test]
        public void SumsAreRoundedOnlyAtTheStore()
        {
            float sum = big + one + oneAgain;
            Assert.AreEqual(16777218f, sum, "16777216 + 1 + 1");
        }

        [Test]
        public void ALocalStoreRoundsTheIntermediate()
        {
            float partial = big + one;
            float sum = partial + oneAgain;
            Assert.AreEqual(16777216f, sum, "(16777216 + 1) stored, then + 1");
        }
    }
}
