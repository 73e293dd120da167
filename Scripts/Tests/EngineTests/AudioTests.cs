using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // Halves what passes through it and notes the last block.
    public class HalvingFilter : MonoBehaviour
    {
        public int Calls;
        public int LastLength;
        public int LastChannels;

        void OnAudioFilterRead(float[] data, int channels)
        {
            ++Calls;
            LastLength = data.Length;
            LastChannels = channels;
            for (int i = 0; i < data.Length; ++i)
                data[i] *= 0.5f;
        }
    }

    // The first level's sources and clips through the script API.
    public class AudioTests
    {
        static int s_Reads;
        static int s_ReadLength;

        static void ReadConstant(float[] data)
        {
            ++s_Reads;
            s_ReadLength = data.Length;
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.5f;
        }

        // The player's mix reaches a clip's reader delegate and a script filter on its source.
        [Test]
        public static IEnumerator ScriptMadeClipAndScriptFilterRunInThePlayersMix()
        {
            s_Reads = 0;
            GameObject go = new GameObject("Filtered");
            AudioSource source = go.AddComponent<AudioSource>();
            HalvingFilter filter = go.AddComponent<HalvingFilter>();
            source.clip = AudioClip.Create("generated", 44100, 1, 44100, false, true, ReadConstant);
            source.Play();
            for (int i = 0; i < 4; ++i)
                yield return null;
            Assert.IsTrue(source.isPlaying, "playing");
            Assert.IsTrue(s_Reads > 0, "the reader delegate was called");
            Assert.IsTrue(s_ReadLength > 0 && s_ReadLength <= 4096, "reader blocks of at most 4096 floats");
            Assert.IsTrue(filter.Calls > 0, "the filter was called");
            Assert.AreEqual(2, filter.LastChannels, "channels");
            Assert.IsTrue(filter.LastLength > 0 && filter.LastLength % 2 == 0, "interleaved stereo block");
            filter.enabled = false;
            int calls = filter.Calls;
            yield return null;
            yield return null;
            Assert.AreEqual(calls, filter.Calls, "a disabled filter gets no block");
            QuarnEngine.Object.Destroy(go);
        }

        [Test]
        public static void LevelSourcesPauseResumeAndStop()
        {
            GameObject music = GameObject.Find("Music");
            Assert.IsTrue(music != null, "the Music object");
            AudioSource source = music.audio;
            Assert.IsTrue(source != null, "its source");
            Assert.IsTrue(source.isPlaying, "plays on awake");
            source.Pause();
            Assert.IsFalse(source.isPlaying, "paused");
            source.Play();
            Assert.IsTrue(source.isPlaying, "resumed");
            source.Stop();
            Assert.IsFalse(source.isPlaying, "stopped");
            Assert.AreEqual(0f, source.time, "no channel, no time");
            source.Play();
            Assert.IsTrue(source.isPlaying, "played again");
        }

        [Test]
        public static void ClipSamplesReadAndWriteAsFloats()
        {
            AudioClip clip = GameObject.Find("Tone").audio.clip;
            Assert.IsTrue(clip != null, "the tone's clip");
            Assert.AreEqual(1, clip.channels, "channels");
            Assert.AreEqual(44100, clip.frequency, "frequency");
            Assert.AreEqual(44100, clip.samples, "samples");
            Assert.AreNear(1f, clip.length, 0.001f, "length");
            Assert.IsTrue(clip.isReadyToPlay, "ready");
            float[] data = new float[1001];
            clip.GetData(data, 0);
            float expected = (float)Math.Round(0.25 * 32767 * Math.Sin(2 * Math.PI * 440 / 44100)) / 32768f;
            Assert.AreNear(expected, data[1], 1e-6f, "the tone's second sample");
            float[] written = new float[] { 0.5f, -1f, 1f };
            clip.SetData(written, 44099);
            float[] back = new float[3];
            clip.GetData(back, 44099);
            Assert.AreEqual(0.5f, back[0], "last sample");
            Assert.AreEqual(-1f, back[1], "wrapped to the first");
            Assert.AreEqual(32767f / 32768f, back[2], "+1 is clamped, not wrapped to -1");
        }

        [Test]
        public static void ClipsMadeByScriptAndClearedReferences()
        {
            AudioClip made = AudioClip.Create("made", 100, 2, 22050, false, false);
            Assert.AreEqual(100, made.samples, "samples");
            Assert.AreEqual(2, made.channels, "channels");
            float[] odd = new float[5];
            made.GetData(odd, 0);
            // A clip of no channels copies nothing either way (its frame count would divide by 0).
            AudioClip none = AudioClip.Create("none", 100, 0, 22050, false, false);
            float[] untouched = new float[] { 7f, 7f };
            none.GetData(untouched, 0);
            none.SetData(untouched, 0);
            Assert.AreEqual(7f, untouched[0], "nothing copied");
            AudioSource ambience = GameObject.Find("Ambience").audio;
            ambience.clip = made;
            Assert.IsTrue(ambience.clip == made, "set");
            ambience.clip = null;
            Assert.IsTrue(ambience.clip == null, "cleared");
        }
    }
}
