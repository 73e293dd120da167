using System;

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
}
