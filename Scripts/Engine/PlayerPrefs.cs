using System;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // A preference write the store refused.
    public sealed class PlayerPrefsException : Exception
    {
        public PlayerPrefsException(string error) : base(error) {}
    }

    // The scripts' persistent integers and strings, kept by the engine's preference store.
    // "@" in a key reads as "_". Nothing is cached here.
    public sealed class PlayerPrefs
    {
        const string kSetFailed = "Could not store preference value";

        PlayerPrefs() {}

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetInt(string key, int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool TrySetSetString(string key, string value);

        public static void SetInt(string key, int value)
        {
            if (!TrySetInt(key, value))
                throw new PlayerPrefsException(kSetFailed);
        }

        public static void SetString(string key, string value)
        {
            if (!TrySetSetString(key, value))
                throw new PlayerPrefsException(kSetFailed);
        }

        // The stored integer; the default when the key is missing or holds a string.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetInt(string key, int defaultValue);
        public static int GetInt(string key) { return GetInt(key, 0); }

        // The stored string; the default when the key is missing or holds an integer.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetString(string key, string defaultValue);
        public static string GetString(string key) { return GetString(key, ""); }

        // Writes the store out now.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Save();
    }
}
