using System;

#pragma warning disable 169, 414, 649

// Object graphs of the liveness-walk tests: the tests look for instances of Tracked.
namespace QuarnTests.Liveness
{
    public class Tracked
    {
        public object next;
    }

    public struct Pair
    {
        public Tracked a;
        public int x;
    }

    public class Node
    {
        public Tracked child;
        public object back;
        public string text;
    }

    public static class Statics
    {
        public static Tracked[] many;
        public static Pair pair;
        public static Node node;
        public static string text;
        [ThreadStatic] public static Tracked threadOnly;
        public static bool cctorRan;

        public static void Fill(int count)
        {
            many = new Tracked[count];
            for (int i = 0; i < count; ++i)
                many[i] = new Tracked();
        }

        public static void Reset()
        {
            many = null;
            pair = new Pair();
            node = null;
            text = null;
            threadOnly = null;
        }
    }

    public class WithStaticConstructor
    {
        public static Tracked kept = new Tracked();
        static WithStaticConstructor() { Statics.cctorRan = true; }
    }
}
