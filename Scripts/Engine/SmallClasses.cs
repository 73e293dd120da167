using System;
using System.Runtime.InteropServices;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    // A bone of a humanoid description: the model's bone name and the human bone it stands for.
    public struct HumanBone
    {
        string m_BoneName;
        string m_HumanName;

        public string boneName { get { return m_BoneName; } set { m_BoneName = value; } }
        public string humanName { get { return m_HumanName; } set { m_HumanName = value; } }
    }

    // Web-player security: no policy is ever prefetched here.
    public sealed class Security
    {
        public static bool PrefetchSocketPolicy(string ip) { return false; }
    }

    // Limits a float or int field of a script to a range.
    [AttributeUsage(AttributeTargets.Field, Inherited = true, AllowMultiple = false)]
    public sealed class RangeAttribute : Attribute
    {
        public readonly float min;
        public readonly float max;

        public RangeAttribute(float min, float max)
        {
            this.min = min;
            this.max = max;
        }
    }

    // Thrown to leave the GUI code of the current event.
    public sealed class ExitGUIException : Exception
    {
        public ExitGUIException() { HResult = unchecked((int)0x80131500); }
    }

    // An attribute that keeps the one text it is given; nothing in the engine reads it.
    [AttributeUsage(AttributeTargets.All, AllowMultiple = true)]
    public sealed class NoteAttribute : Attribute
    {
        readonly string m_Note;

        public NoteAttribute(string note) { m_Note = note; }

        public string note { get { return m_Note; } }
    }

    // The local date and time of the device.
    public sealed class Clock
    {
        Clock() {}

        public static DateTime now { get { return DateTime.Now; } }
    }

    // One object reference as a value with an equality of its own: two holders are equal when
    // the objects they hold are (by the objects' own equality; two nulls are equal).
    public sealed class HeldObject
    {
        readonly object m_Held;

        public HeldObject(object held) { m_Held = held; }

        public object held { get { return m_Held; } }

        public override bool Equals(object other)
        {
            HeldObject holder = other as HeldObject;
            return holder != null && object.Equals(m_Held, holder.m_Held);
        }

        // Holders of null are equal, so they share one hash, 0: a hash of each holder's own
        // identity would give equal holders different hashes and lose them in a table.
        public override int GetHashCode()
        {
            return m_Held != null ? m_Held.GetHashCode() : 0;
        }
    }

    // A record of three words whose first two scripts read.
    [StructLayout(LayoutKind.Sequential)]
    public struct WordTriple
    {
        int m_First;
        int m_Second;
        int m_Third;

        public int first { get { return m_First; } }
        public int second { get { return m_Second; } }
    }
}
