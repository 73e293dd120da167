using System;

namespace QuarnTests
{
    // Marks a parameterless method as a test. The player's --run-tests option runs every
    // such method of the assembly: static ones directly, instance ones on a new object of
    // their class. A test passes when it returns and fails when it throws.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = false)]
    public sealed class TestAttribute : Attribute {}

    public class AssertionException : Exception
    {
        public AssertionException(string message) : base(message) {}
    }

    public static class Assert
    {
        public static void IsTrue(bool condition, string what)
        {
            if (!condition)
                throw new AssertionException("expected true: " + what);
        }

        public static void AreEqual(object expected, object actual, string what)
        {
            if (!object.Equals(expected, actual))
                throw new AssertionException(what + ": expected <" + expected + "> but was <" + actual + ">");
        }

        public static void Contains(string expectedPart, string actual, string what)
        {
            if (actual == null || actual.IndexOf(expectedPart) < 0)
                throw new AssertionException(what + ": expected to contain <" + expectedPart + "> but was <" + actual + ">");
        }
    }
}
