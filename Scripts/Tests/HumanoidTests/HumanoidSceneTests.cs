using System;
using System.Collections;
using QuarnEngine;
using QuarnTests.Content;

namespace QuarnTests
{
    // The test bundle's Humanoid scene over real frames of 1/60 s (run with --scene Humanoid).
    // "Figure" walks by root motion: its clip's root goes 1 along z a second (looping), with the
    // feet fixed under the body, so the support pivot corrects nothing and the figure moves dt a
    // frame, across the clip's wrap too. "Mirrored" plays it mirrored, "Culled" off screen with
    // culling mode 1; "Mover" is a generic avatar moved by its root-motion bone; "Optimised" has
    // no Transform per bone and two exposed children: "Head" and the skinned "Strip", whose
    // mesh's root bone is the right upper arm.
    public class HumanoidSceneTests
    {
        const float Dt = 1.0f / 60.0f;

        static Transform Find(string name)
        {
            GameObject go = GameObject.Find(name);
            Assert.IsTrue(go != null, name + " is in the scene (--scene Humanoid)");
            return go.transform;
        }

        [Test]
        public static IEnumerator RootMotionMovesEveryFigureByItsClip()
        {
            yield return null;
            yield return null;
            Transform figure = Find("Figure"), mirrored = Find("Mirrored"), culled = Find("Culled"), mover = Find("Mover");
            Transform motion = mover.Find("Body").Find("Motion");
            HumanoidProbe probe = figure.GetComponent<HumanoidProbe>(), culledProbe = culled.GetComponent<HumanoidProbe>();
            float last = figure.position.z, lastMover = mover.position.z;
            int calls = probe.ikCalls;
            // Past two wraps of the one-second clip.
            for (int frame = 0; frame < 150; ++frame)
            {
                yield return null;
                float z = figure.position.z;
                Assert.AreNear(Dt, z - last, 1e-3f, "the figure moves dt a frame, frame " + frame);
                Assert.AreNear(0.0f, figure.position.x + 3.0f, 1e-4f, "and only forward");
                Assert.AreNear(z, mirrored.position.z, 1e-4f, "the mirrored copy walks alike");
                Assert.AreNear(z, culled.position.z, 1e-4f, "a culled figure still moves");
                Assert.AreNear(Dt, mover.position.z - lastMover, 1e-3f, "the root-motion bone moves its Animator, frame " + frame);
                Assert.AreNear(0.0f, motion.localPosition.z, 1e-3f, "and keeps its place under it");
                Assert.AreEqual(calls + 1, probe.ikCalls, "one IK callback a frame for the one IK-pass layer");
                Assert.AreEqual(0, probe.lastLayer, "of layer 0");
                Assert.AreEqual(0, culledProbe.ikCalls, "a culled figure is not evaluated");
                calls = probe.ikCalls;
                last = z;
                lastMover = mover.position.z;
            }
        }

        // The body stands on its hips above the root, the optimised figure's exposed head at the
        // head's node above its Animator and its skinned strip at the right upper arm's.
        [Test]
        public static IEnumerator TheBonesAndTheExposedChildFollowTheBody()
        {
            yield return null;
            yield return null;
            Transform figure = Find("Figure");
            Transform hips = figure.Find("Hips");
            Assert.AreNear(figure.position.z, hips.position.z, 0.05f, "the hips above the figure");
            Assert.IsTrue(hips.position.y > 0.8f && hips.position.y < 1.2f, "the hips at their height: " + hips.position.y);
            Transform optimised = Find("Optimised");
            Transform head = optimised.Find("Head");
            Assert.IsTrue(head != null, "the exposed child stays");
            Assert.AreNear(optimised.position.x, head.position.x, 0.05f, "the exposed head above its figure");
            Assert.AreNear(optimised.position.z, head.position.z, 0.05f, "the exposed head above its figure");
            Assert.IsTrue(head.position.y > 1.4f && head.position.y < 1.9f, "the exposed head at the head's node: " + head.position.y);
            Transform figureHead = hips.Find("Spine").Find("Chest").Find("Neck").Find("Head");
            Assert.AreNear(figureHead.position.y, head.position.y, 0.02f, "at the height the hierarchy figure's head has");
            // The skinned strip follows its mesh's root bone, not a node of its own name.
            Transform strip = optimised.Find("Strip");
            Transform figureArm = hips.Find("Spine").Find("Chest").Find("RightUpperArm");
            Assert.IsTrue(strip != null, "the skinned child stays");
            Assert.AreNear(figureArm.position.x - figure.position.x, strip.position.x - optimised.position.x, 0.02f,
                           "the skinned strip at the right upper arm: " + strip.position.x);
            Assert.AreNear(figureArm.position.y, strip.position.y, 0.02f, "at the arm's height: " + strip.position.y);
            Assert.AreNear(figureArm.position.z - figure.position.z, strip.position.z - optimised.position.z, 0.02f, "and along the walk");
        }
    }
}
