using System;
using QuarnEngine;

// Script classes of the audio scripting tests: script filters and clips made by scripts. Each
// keeps what it saw in static fields the test program reads.
namespace QuarnTests.Audio
{
    // Halves every sample and notes the block it was given.
    public class Halver : MonoBehaviour
    {
        public static int Calls;
        public static int LastLength;
        public static int LastChannels;

        void OnAudioFilterRead(float[] data, int channels)
        {
            ++Calls;
            LastLength = data.Length;
            LastChannels = channels;
            for (int i = 0; i < data.Length; ++i)
                data[i] *= 0.5f;
        }
    }

    // Writes a constant, so a source without a clip plays it.
    public class Generator : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.25f;
        }
    }

    // Zeroes what it gets, then throws: the block must pass through unchanged.
    public class Thrower : MonoBehaviour
    {
        public static int Calls;

        void OnAudioFilterRead(float[] data, int channels)
        {
            ++Calls;
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0f;
            throw new InvalidOperationException("filter failed on purpose");
        }
    }

    public class NoFilter : MonoBehaviour
    {
        void Update() {}
    }

    // A streamed mono clip whose reader gives 0.375 and counts its calls; the position callback
    // keeps the last position.
    public static class ClipMaker
    {
        public static int Reads;
        public static int LastReadLength;
        public static int LastPosition = -1;

        public static AudioClip Make()
        {
            return AudioClip.Create("generated", 44100, 1, 44100, false, true, OnRead, OnPosition);
        }

        public static AudioClip MakeThrowing()
        {
            return AudioClip.Create("throwing", 44100, 1, 44100, false, true, OnReadThrows);
        }

        static void OnRead(float[] data)
        {
            ++Reads;
            LastReadLength = data.Length;
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.375f;
        }

        static void OnReadThrows(float[] data)
        {
            throw new InvalidOperationException("reader failed on purpose");
        }

        static void OnPosition(int position)
        {
            LastPosition = position;
        }
    }
}
