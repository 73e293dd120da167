using System;
using System.Collections;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // The base of script objects that stand for a native record without being engine objects
    // (animation states). The engine writes the record's address into the first field.
    public class NativeReference
    {
        internal IntPtr m_Ptr;

        // Two null references are equal; a reference with a zero pointer equals null.
        public static bool operator ==(NativeReference x, NativeReference y)
        {
            object xo = x, yo = y;
            if (xo == null && yo == null)
                return true;
            if (yo == null)
                return x.m_Ptr == IntPtr.Zero;
            if (xo == null)
                return y.m_Ptr == IntPtr.Zero;
            return x.m_Ptr == y.m_Ptr;
        }

        public static bool operator !=(NativeReference x, NativeReference y) { return !(x == y); }

        public static implicit operator bool(NativeReference exists) { return exists != null; }

        public override bool Equals(object o) { return (o as NativeReference) == this; }

        public override int GetHashCode() { return m_Ptr.ToInt32(); }
    }

    // Marks members that are plain internal calls.
    public sealed class WrapperlessIcall : Attribute
    {
        public WrapperlessIcall() {}
    }

    // Marks members kept for older scripts.
    public sealed class ObsoleteMemberMarker : Attribute
    {
        public ObsoleteMemberMarker() {}
    }

    public sealed class EmptyClass
    {
        public EmptyClass() {}
    }

    public sealed class EngineStack : Stack
    {
        public EngineStack() : base() {}
    }

    public enum NamingRule
    {
        EngineName = 0,
        ScriptName = 1,
    }

    // Names a rule: built from a rule's member (its name) or from a text.
    public sealed class NamingRuleAttribute : Attribute
    {
        string m_Name;

        public NamingRuleAttribute(NamingRule rule) { m_Name = rule.ToString(); }
        public NamingRuleAttribute(string name) { m_Name = name; }

        public override string ToString() { return m_Name; }
    }

    public sealed class TrailRenderer : Renderer {}
}
