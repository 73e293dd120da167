using System;
using System.Collections;
using QuarnEngine;
using QuarnTests.Content;

namespace QuarnTests
{
    // The test bundle's Animator scene over real frames of 1/60 s (run with --scene Animator).
    // "Root" plays the controller: layer 0 holds A at x = 0 in Idle; once Idle passes 0.75 of
    // its 1 s (and "go" is set) it moves over 0.25 into Run, a 1D tree on "speed" (0.25) of
    // Walk (A.x = t, its event "Stepped" at 0.5 s) and Sprint (A.x = 3 t): A.x = 1.5 t. Layer 1
    // (override, weight 0.5, mask {B}) turns B a quarter turn about z and sets C's value to 4.
    // "Culled" plays the same through an override controller, off screen with culling mode 1.
    public class AnimatorSceneTests
    {
        const float Dt = 1.0f / 60.0f;
        const int FrameLimit = 600;

        static Transform Child(string root, string name)
        {
            GameObject go = GameObject.Find(root);
            Assert.IsTrue(go != null, root + " is in the scene (--scene Animator)");
            return go.transform.Find(name);
        }

        // s seconds after Idle passed 0.75: the transition's weight is s / 0.25 (then 1), Run's
        // clip time s, A.x = weight × 1.5 × clip time.
        static float ExpectedX(float s)
        {
            float w = Math.Min(1.0f, s / 0.25f);
            float t = s - (float)Math.Floor(s);
            return w * 1.5f * t;
        }

        // Coroutines resume before the Animator's passes: each frame shows the previous frame's
        // pose and the events fired by then.
        [Test]
        public static IEnumerator TheControllerPlaysItsLayersOverFrames()
        {
            yield return null;
            Transform a = Child("Root", "A");
            Transform b = Child("Root", "B");
            AnimatorProbe probe = GameObject.Find("Root").GetComponent<AnimatorProbe>();
            AnimatorProbe culledProbe = GameObject.Find("Culled").GetComponent<AnimatorProbe>();
            Transform culledA = Child("Culled", "A");
            AnimatorValue c = Child("Root", "C").GetComponent<AnimatorValue>();
            int idle = 0;
            for (; a.localPosition.x == 0.0f && idle < FrameLimit; ++idle)
                yield return null;
            Assert.IsTrue(idle > 20 && idle < 60, "Idle holds A at 0 for three quarters of a second: " + idle + " frames");
            // The first frame past Idle's 0.75 is at most a frame past it.
            float s = (float)Math.Sqrt(a.localPosition.x / 6.0f);
            Assert.IsTrue(s > 0.0f && s <= Dt + 1e-4f, "the transition starts within a frame of the exit time: " + s);
            for (int frame = 0; frame < 150; ++frame)
            {
                Assert.AreNear(ExpectedX(s), a.localPosition.x, 2e-3f, "A.x " + s + " s after the exit time");
                Assert.AreNear(0.38268343f, b.localRotation.z, 1e-4f, "B halfway to its quarter turn");
                Assert.AreNear(0.92387953f, b.localRotation.w, 1e-4f, "B halfway to its quarter turn");
                Assert.AreNear(2.0f, c.value, 1e-5f, "C's value halfway to 4");
                Assert.AreEqual((int)Math.Floor(s + 0.5f), probe.steps, "Walk's event once a cycle, " + s + " s into Run");
                yield return null;
                s += Dt;
            }
            Assert.IsTrue(probe.steps >= 2, "cycles run: " + probe.steps);
            Assert.AreEqual(probe.steps, culledProbe.steps, "the culled Animator fires its events too");
            Assert.AreEqual(0.0f, culledA.localPosition.x, "but writes nothing");
        }

        // SampleAnimation of an Animator clip poses through the Animator, at once.
        [Test]
        public static IEnumerator SampleAnimationOfAnAnimatorClip()
        {
            yield return null;
            GameObject root = GameObject.Find("Root");
            AnimatorProbe probe = root.GetComponent<AnimatorProbe>();
            Assert.IsTrue(probe.sample != null && probe.sample.name == "Sprint", "the probe keeps Sprint");
            root.SampleAnimation(probe.sample, 0.5f);
            Assert.AreNear(1.5f, Child("Root", "A").localPosition.x, 1e-5f, "Sprint at 0.5 s");
            root.SampleAnimation(probe.sample, 0.25f);
            Assert.AreNear(0.75f, Child("Root", "A").localPosition.x, 1e-5f, "Sprint at 0.25 s");
        }
    }
}
