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
            Generics.Reset();
        }
    }

    // Static storage that exists only per instantiation.
    public class PerType<T>
    {
        public static T held;
    }

    public static class Generics
    {
        // Fills the statics of three instantiations (one a value type holding a reference,
        // one made by reflection, which no metadata names) and answers the Tracked they hold.
        public static Tracked[] Fill()
        {
            Tracked[] made = { new Tracked(), new Tracked(), new Tracked() };
            PerType<Tracked>.held = made[0];
            Pair pair = new Pair();
            pair.a = made[1];
            PerType<Pair>.held = pair;
            Node node = new Node();
            node.child = made[2];
            SetByReflection(node);
            return made;
        }

        static void SetByReflection(Node value)
        {
            Type made = typeof(PerType<>).MakeGenericType(typeof(Node));
            made.GetField("held").SetValue(null, value);
        }

        public static void Reset()
        {
            PerType<Tracked>.held = null;
            PerType<Pair>.held = new Pair();
            SetByReflection(null);
        }
    }

    // A script whose instance holds a graph that the tests rearrange while a walk runs.
    public class Holding : QuarnEngine.MonoBehaviour
    {
        public Node box;
    }

    // Managed code that runs on a thread of its own until told to stop, counting its steps;
    // the allocating one makes the runtime collect now and then.
    public static class Spinner
    {
        public static volatile int steps;
        public static volatile bool stop;
        static object[] garbage;

        public static void Spin()
        {
            while (!stop)
                steps++;
        }

        public static void SpinAllocating()
        {
            while (!stop)
            {
                garbage = new object[900];
                steps++;
            }
        }
    }

    public class WithStaticConstructor
    {
        public static Tracked kept = new Tracked();
        static WithStaticConstructor() { Statics.cctorRan = true; }
    }
}
