using System;
using System.Collections.Generic;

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

    // A value embedded at an offset inside another value, both with references.
    public struct Wrapped
    {
        public int n;
        public Pair inner;
        public Tracked b;
    }

    // References in a base class's fields, in an embedded value and in an array of values.
    public class Holder : Node
    {
        public long pad;
        public Wrapped wrapped;
        public Pair[] pairs;
    }

    public static class Statics
    {
        public static Tracked[] many;
        public static Pair pair;
        public static Node node;
        public static Holder holder;
        public static Dictionary<string, Tracked> table;
        public static string text;
        [ThreadStatic] public static Tracked threadOnly;
        public static bool cctorRan;

        public static void Fill(int count)
        {
            many = new Tracked[count];
            for (int i = 0; i < count; ++i)
                many[i] = new Tracked();
        }

        // Fills `holder` and `table` and answers every Tracked they hold, in an array that no
        // static field reaches.
        public static Tracked[] FillShapes()
        {
            List<Tracked> made = new List<Tracked>();
            Func<Tracked> make = delegate { Tracked t = new Tracked(); made.Add(t); return t; };
            holder = new Holder();
            holder.child = make();
            holder.wrapped.inner.a = make();
            holder.wrapped.b = make();
            holder.pairs = new Pair[4];
            holder.pairs[0].a = make();
            holder.pairs[2].a = make();
            holder.pairs[3].x = 9;
            table = new Dictionary<string, Tracked>();
            for (int i = 0; i < 3; ++i)
                table["t" + i] = make();
            return made.ToArray();
        }

        public static void Reset()
        {
            holder = null;
            table = null;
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
