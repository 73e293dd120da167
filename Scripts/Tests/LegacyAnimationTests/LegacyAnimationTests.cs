using System;
using System.Collections;
using QuarnEngine;
using QuarnTests.Content;

namespace QuarnTests
{
    // The test bundle's Legacy scene over real frames (run with --scene Legacy): "Mover" plays
    // the looping "Slide" (x = 2 t) and "Fade"; its script cross-fades to "Hop" (the arm's y,
    // once, an event at 0.25 s with 7) at frame 30.
    public class LegacyAnimationTests
    {
        static float Wrap(float x) { return x - 2.0f * (float)Math.Floor(x / 2.0f); }

        [Test]
        public static IEnumerator TheClipsMoveTheObjectsFrameByFrame()
        {
            yield return null;
            GameObject mover = GameObject.Find("Mover");
            Assert.IsTrue(mover != null, "the Legacy scene is loaded (--scene Legacy)");
            LegacyCrossFade script = mover.GetComponent<LegacyCrossFade>();
            Transform arm = mover.transform.Find("Arm");
            Assert.IsTrue(mover.GetComponent<Animation>().IsPlaying("Slide"), "Slide plays automatically");

            // Coroutines resume before the animation update: what they see is the pose sampled
            // at the previous frame's time.
            float x0 = mover.transform.localPosition.x;
            float t0 = Time.time - Time.deltaTime;
            float armY = arm.localPosition.y;
            float heldFrom = float.NaN;
            int heldFrames = 0;
            while (script.frame < 80)
            {
                yield return null;
                // Slide moves x by 2 per second, wrapped into 0-2: also while it fades out,
                // since only Slide animates the root (weights normalise per curve).
                float expected = Wrap(x0 + 2.0f * (Time.time - Time.deltaTime - t0));
                float now = mover.transform.localPosition.x;
                if (script.frame < script.crossFadeFrame + 9)
                    Assert.AreNear(expected, now, 2e-3f, "x at frame " + script.frame);
                float y = arm.localPosition.y;
                if (script.frame <= script.crossFadeFrame)
                    Assert.AreNear(-1.2f, y, 1e-4f, "the arm rests before the hop, frame " + script.frame);
                else
                    Assert.IsTrue(y >= armY - 1e-4f, "the arm rises during the hop, frame " + script.frame);
                if (script.frame > script.crossFadeFrame && y == armY)
                    heldFrames++;
                else
                    heldFrames = 0;
                heldFrom = y;
                armY = y;
            }
            // Hop fades out over its last 0.3 s (the cross-fade's length) and stops as its weight
            // reaches 0, near its end: that final pose is sampled once and then held.
            Assert.IsTrue(heldFrames > 10, "the final pose is held, " + heldFrames + " frames at " + heldFrom);
            Assert.AreNear(1.2f, armY, 0.1f, "the final pose is Hop's end");
            Assert.AreEqual(1, script.hops, "the event fired once");
            Assert.AreNear(7.0f, script.lastHop, 0.0f, "with its float parameter");
        }

        [Test]
        public static IEnumerator SampleAnimationPosesOnceAtTheWrappedTime()
        {
            yield return null;
            Animation animation = GameObject.Find("Mover").GetComponent<Animation>();
            AnimationClip slide = animation.GetClip("Slide");
            Assert.AreNear(1.0f, slide.length, 0.0f, "Slide's length");
            Assert.AreNear(0.0f, slide.startTime, 0.0f, "Slide's start");
            GameObject target = new GameObject("Sampled");
            target.SampleAnimation(slide, 5.25f);
            Assert.AreNear(0.5f, target.transform.localPosition.x, 1e-4f, "Slide at 5.25 s wraps to 0.25 s");
            QuarnEngine.Object.Destroy(target);
        }

        [Test]
        public static IEnumerator StatesAnswerAndRefuseBadIndices()
        {
            yield return null;
            Animation animation = GameObject.Find("Mover").GetComponent<Animation>();
            IEnumerator states = animation.GetEnumerator();
            Assert.Throws<QuarnException>(() => { object unused = states.Current; }, "index -1");
            int count = 0;
            while (states.MoveNext())
                count++;
            Assert.AreEqual(3, count, "one state per clip");
            Assert.Throws<QuarnException>(() => { object unused = states.Current; }, "index past the end");
            AnimationState queued = animation.PlayQueued("Fade", QueueMode.CompleteOthers);
            Assert.IsTrue(queued != null, "a queued clone");
            Assert.IsTrue(animation.GetClip("Fade") == queued.clip, "the clone plays the same clip");
            Assert.Throws<NullReferenceException>(() => animation.AddClip(null, "none"), "a null clip");
        }
    }
}
