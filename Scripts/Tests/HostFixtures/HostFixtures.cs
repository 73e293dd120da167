using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace QuarnTests.Host
{
    // Methods of every argument count from 0 to 10. Parameter i has the type
    // [int, float, bool, string, object, int[]][i % 6]; the answer lists what arrived.
    public static class Arguments
    {
        public static string Args0() { return "0:" + ""; }
        public static string Args1(int p0) { return "1:" + "i" + p0; }
        public static string Args2(int p0, float p1) { return "2:" + "i" + p0 + "|" + "f" + p1.ToString(System.Globalization.CultureInfo.InvariantCulture); }
        public static string Args3(int p0, float p1, bool p2) { return "3:" + "i" + p0 + "|" + "f" + p1.ToString(System.Globalization.CultureInfo.InvariantCulture) + "|" + "b" + p2; }
        public static string Args4(int p0, float p1, bool p2, string p3) { return "4:" + "i" + p0 + "|" + "f" + p1.ToString(System.Globalization.CultureInfo.InvariantCulture) + "|" + "b" + p2 + "|" + "s" + p3; }
        public static string Args5(int p0, float p1, bool p2, string p3, object p4) { return "5:" + "i" + p0 + "|" + "f" + p1.ToString(System.Globalization.CultureInfo.InvariantCulture) + "|" + "b" + p2 + "|" + "s" + p3 + "|" + "o" + (p4 == null ? "null" : p4.ToString()); }
        public static string Args6(int p0, float p1, bool p2, string p3, object p4, int[] p5) { return "6:" + "i" + p0 + "|" + "f" + p1.ToString(System.Globalization.CultureInfo.InvariantCulture) + "|" + "b" + p2 + "|" + "s" + p3 + "|" + "o" + (p4 == null ? "null" : p4.ToString()) + "|" + "a" + (p5 == null ? -1 : p5.Length); }
        public static string Args7(int p0, float p1, bool p2, string p3, object p4, int[] p5, int p6) { return "7:" + "i" + p0 + "|" + "f" + p1.ToString(System.Globalization.CultureInfo.InvariantCulture) + "|" + "b" + p2 + "|" + "s" + p3 + "|" + "o" + (p4 == null ? "null" : p4.ToString()) + "|" + "a" + (p5 == null ? -1 : p5.Length) + "|" + "i" + p6; }
        public static string Args8(int p0, float p1, bool p2, string p3, object p4, int[] p5, int p6, float p7) { return "8:" + "i" + p0 + "|" + "f" + p1.ToString(System.Globalization.CultureInfo.InvariantCulture) + "|" + "b" + p2 + "|" + "s" + p3 + "|" + "o" + (p4 == null ? "null" : p4.ToString()) + "|" + "a" + (p5 == null ? -1 : p5.Length) + "|" + "i" + p6 + "|" + "f" + p7.ToString(System.Globalization.CultureInfo.InvariantCulture); }
        public static string Args9(int p0, float p1, bool p2, string p3, object p4, int[] p5, int p6, float p7, bool p8) { return "9:" + "i" + p0 + "|" + "f" + p1.ToString(System.Globalization.CultureInfo.InvariantCulture) + "|" + "b" + p2 + "|" + "s" + p3 + "|" + "o" + (p4 == null ? "null" : p4.ToString()) + "|" + "a" + (p5 == null ? -1 : p5.Length) + "|" + "i" + p6 + "|" + "f" + p7.ToString(System.Globalization.CultureInfo.InvariantCulture) + "|" + "b" + p8; }
        public static string Args10(int p0, float p1, bool p2, string p3, object p4, int[] p5, int p6, float p7, bool p8, string p9) { return "10:" + "i" + p0 + "|" + "f" + p1.ToString(System.Globalization.CultureInfo.InvariantCulture) + "|" + "b" + p2 + "|" + "s" + p3 + "|" + "o" + (p4 == null ? "null" : p4.ToString()) + "|" + "a" + (p5 == null ? -1 : p5.Length) + "|" + "i" + p6 + "|" + "f" + p7.ToString(System.Globalization.CultureInfo.InvariantCulture) + "|" + "b" + p8 + "|" + "s" + p9; }
    }

    public class Counter
    {
        public int count;
        public void Increment() { count++; }
        public object Self() { return this; }
        public bool IsEven() { return count % 2 == 0; }
        public int Count() { return count; }
        [MethodImpl(MethodImplOptions.NoInlining)]
        public void Throw() { throw new InvalidOperationException("instance boom"); }
        public bool ThrowBool() { throw new InvalidOperationException("bool boom"); }
        public void Add(int n) { count += n; }
        public void TakeBase(Base b) { count++; }
    }

    // A static field of an assembly that the Mono manager does not list (the liveness tests
    // load this one themselves).
    public static class StaticHolder
    {
        public static object held;
    }

    public static class Throwing
    {
        public static void Throws() { Deeper(); }
        [MethodImpl(MethodImplOptions.NoInlining)]
        static void Deeper() { throw new InvalidOperationException("boom from fixture"); }
        public static bool ReturnsTrue() { return true; }
    }

    public class Base
    {
        public void OnlyInBase() {}
        public virtual string Virt() { return "base"; }
        public static void StaticOnly() {}
        public void WithArg(int x) {}
        public void Both() {}
        public static void Both(int x) {}
    }

    public class Derived : Base
    {
        public override string Virt() { return "derived"; }
        public void OwnMethod() {}
    }

    public class OnlyParameterConstructor
    {
        public static int runs;
        public OnlyParameterConstructor(int x) { runs++; }
    }

    public class ConstructorBase
    {
        public static int runs;
        public ConstructorBase() { runs++; }
    }

    public class InheritsConstructorOnly : ConstructorBase
    {
        public InheritsConstructorOnly(int x) {}
    }

    public class ThrowingConstructor
    {
        public ThrowingConstructor() { throw new ArgumentException("constructor boom"); }
    }

    public struct Pair
    {
        public int a, b;
    }

    // Internal calls and native entry points bound by the fixture's generated tables.
    public class NativeCalls
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Echo(int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string Concat(string a, string b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Raise(int kind);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SwapPair(ref Pair pair);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern int InstanceTag();

        public int tag = 7;

        [DllImport("__Internal")]
        static extern int QuarnFixtureNativeAdd(int a, int b);

        public static int NativeAdd(int a, int b) { return QuarnFixtureNativeAdd(a, b); }

        public static string CatchRaise(int kind)
        {
            try
            {
                Raise(kind);
                return "no exception";
            }
            catch (Exception e)
            {
                return e.GetType().FullName + ":" + e.Message;
            }
        }

        public static string SwapThroughNative()
        {
            Pair p = new Pair();
            p.a = 1;
            p.b = 2;
            SwapPair(ref p);
            return p.a + "," + p.b;
        }
    }
}
