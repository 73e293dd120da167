using System;
using System.Reflection;
using QuarnEngine;

namespace QuarnTests
{
    // Gradients and animation curves through their engine records.
    public class GradientAndCurveTests
    {
        static void AssertColor(Color expected, Color actual, string what)
        {
            Assert.AreNear(expected.r, actual.r, 1e-6f, what + " r");
            Assert.AreNear(expected.g, actual.g, 1e-6f, what + " g");
            Assert.AreNear(expected.b, actual.b, 1e-6f, what + " b");
            Assert.AreNear(expected.a, actual.a, 1e-6f, what + " a");
        }

        static void CallPrivate(object target, string name)
        {
            try
            {
                target.GetType().GetMethod(name, BindingFlags.Instance | BindingFlags.NonPublic).Invoke(target, null);
            }
            catch (TargetInvocationException e)
            {
                throw e.InnerException;
            }
        }

        [Test]
        public static void GradientKeysAreValidatedConvertedAndSorted()
        {
            Gradient g = new Gradient();
            AssertColor(Color.white, g.Evaluate(0.3f), "a new gradient is opaque white");
            Assert.AreEqual(2, g.colorKeys.Length, "two colour keys");

            GradientColorKey[] nine = new GradientColorKey[9];
            using (LogCapture log = new LogCapture())
            {
                g.colorKeys = nine;
                Assert.IsTrue(log.Has("Max number of color keys is 8 (given 9)"), "nine colour keys: " + log.All);
                g.colorKeys = null;
                Assert.IsTrue(log.Has("SetKeys: Invalid input ColorKey array"), "null colour keys");
                g.alphaKeys = new GradientAlphaKey[9];
                Assert.IsTrue(log.Has("Max number of alpha keys is 8 (given 9)"), "nine alpha keys");
                g.SetKeys(new GradientColorKey[] { new GradientColorKey(Color.red, 0f) }, null);
                Assert.IsTrue(log.Has("SetKeys: Invalid input AlphaKey array"), "SetKeys with null alphas");
            }
            AssertColor(Color.white, g.Evaluate(0.5f), "refused keys change nothing, SetKeys' colours included");

            g.colorKeys = new GradientColorKey[] { new GradientColorKey(new Color(0f, 1f, 0f, 0.25f), 0.5f) };
            GradientColorKey[] keys = g.colorKeys;
            Assert.AreEqual(2, keys.Length, "one key becomes two");
            Assert.AreEqual(0f, keys[0].time, "first at 0");
            Assert.AreEqual(1f, keys[1].time, "second at 1");
            AssertColor(new Color(0f, 1f, 0f, 1f), keys[1].color, "same colour, alpha 1");

            g.alphaKeys = new GradientAlphaKey[] { new GradientAlphaKey(1f, 0.8f), new GradientAlphaKey(0f, 0.2f) };
            GradientAlphaKey[] alphas = g.alphaKeys;
            Assert.AreNear(0.2f, alphas[0].time, 1f / 65535, "sorted by time");
            Assert.AreEqual(0f, alphas[0].alpha, "the 0.2 key first");
            Assert.AreNear(0.8f, alphas[1].time, 1f / 65535, "then 0.8");

            AssertColor(g.Evaluate(0f), g.Evaluate(-3f), "below 0");
            AssertColor(g.Evaluate(1f), g.Evaluate(7f), "above 1");
            AssertColor(g.Evaluate(1f), g.Evaluate(float.NaN), "NaN counts as 1");
            Assert.AreEqual(0f, g.Evaluate(0.1f).a, "alpha before the first alpha key");
        }

        [Test]
        public static void RecordHoldersReleaseOnceAndThenRaise()
        {
            Gradient g = new Gradient();
            CallPrivate(g, "Cleanup");
            CallPrivate(g, "Cleanup"); // frees nothing the second time
            Assert.Throws<NullReferenceException>(() => g.Evaluate(0.5f), "a released gradient");
            Assert.Throws<NullReferenceException>(() => { GradientColorKey[] k = g.colorKeys; }, "its keys");

            AnimationCurve c = new AnimationCurve();
            CallPrivate(c, "Cleanup");
            CallPrivate(c, "Cleanup");
            Assert.Throws<NullReferenceException>(() => c.Evaluate(0f), "a released curve");
            Assert.Throws<NullReferenceException>(() => { int n = c.length; }, "its length");
        }

        static void AssertKey(float time, float value, float inTangent, float outTangent, Keyframe k, string what)
        {
            Assert.AreEqual(time, k.time, what + " time");
            Assert.AreEqual(value, k.value, what + " value");
            Assert.AreEqual(inTangent, k.inTangent, what + " in");
            Assert.AreEqual(outTangent, k.outTangent, what + " out");
        }

        [Test]
        public static void CurvesAddMoveRemoveAndSmoothKeys()
        {
            Keyframe[] linear = AnimationCurve.Linear(0, 0, 2, 4).keys;
            Assert.AreEqual(2, linear.Length, "two keys");
            AssertKey(0, 0, 0, 2, linear[0], "start");
            AssertKey(2, 4, 2, 0, linear[1], "end");
            Assert.AreNear(2f, AnimationCurve.Linear(0, 0, 2, 4).Evaluate(1f), 1e-6f, "halfway");
            Keyframe[] ease = AnimationCurve.EaseInOut(0, 1, 1, 3).keys;
            AssertKey(1, 3, 0, 0, ease[1], "ease end");

            AnimationCurve empty = new AnimationCurve();
            Assert.IsTrue(empty.keys != null && empty.keys.Length == 0, "an empty curve's keys are an empty array");

            AnimationCurve curve = new AnimationCurve(new Keyframe(2, 0, 0, 0), new Keyframe(0, 0, 0, 0));
            Assert.AreEqual(0f, curve[0].time, "keys given out of order are sorted");
            Assert.AreEqual(1, curve.AddKey(1f, 1f), "index of the added key");
            Assert.AreEqual(1f, curve[0].outTangent, "the left neighbour's tangent follows");
            Assert.AreEqual(0f, curve[1].outTangent, "the new key is flat between its neighbours");
            Assert.AreEqual(-1, curve.AddKey(1f, 5f), "a key at an existing time is refused");
            Assert.AreEqual(3, curve.length, "three keys");
            Assert.AreEqual(-1, curve.AddKey(new Keyframe(2, 9, 0, 0)), "the plain add refuses too");

            Assert.AreEqual(1, curve.MoveKey(0, new Keyframe(1.5f, 7, 0, 0)), "moved between the others");
            Assert.AreEqual(7f, curve[1].value, "now second of three");
            Assert.AreEqual(1f, curve[0].time, "the first key is the old second");
            curve.SmoothTangents(1, 0f);
            curve.RemoveKey(0);
            Assert.AreEqual(2, curve.length, "removed");

            foreach (int bad in new int[] { -1, 2 })
            {
                Assert.Throws<IndexOutOfRangeException>(() => { Keyframe k = curve[bad]; }, "indexer " + bad);
                Assert.Throws<IndexOutOfRangeException>(() => curve.RemoveKey(bad), "RemoveKey " + bad);
                Assert.Throws<IndexOutOfRangeException>(() => curve.MoveKey(bad, new Keyframe()), "MoveKey " + bad);
                Assert.Throws<IndexOutOfRangeException>(() => curve.SmoothTangents(bad, 0f), "SmoothTangents " + bad);
            }

            curve.preWrapMode = WrapMode.Loop;
            curve.postWrapMode = WrapMode.PingPong;
            Assert.AreEqual(WrapMode.Loop, curve.preWrapMode, "pre");
            Assert.AreEqual(WrapMode.PingPong, curve.postWrapMode, "post");
            curve.postWrapMode = WrapMode.Once;
            Assert.AreEqual(WrapMode.ClampForever, curve.postWrapMode, "any other mode clamps");
        }

        [Test]
        public static void AnimatorNameHashesAreTheCrc32OfUtf8()
        {
            object[][] cases =
            {
                new object[] { null, 0 },
                new object[] { "", 0 },
                new object[] { "Base Layer.Idle", 1432961145 },
                new object[] { "Jump", 125937960 },
                new object[] { "\u00e4pfel \u20ac", 1426480164 },
                new object[] { "\ud83c\udfb2", -788377325 },
            };
            foreach (object[] c in cases)
                Assert.AreEqual(c[1], Animator.StringToHash((string)c[0]), "hash of " + c[0]);
        }

        [Test]
        public static void ClipLookupsAnswerOnlyClips()
        {
            MethodInfo lookup = typeof(AnimationInfo).GetMethod("ClipInstanceToScriptingObject", BindingFlags.Static | BindingFlags.NonPublic);
            Mesh mesh = new Mesh();
            Assert.IsTrue(lookup.Invoke(null, new object[] { 0 }) == null, "id 0");
            Assert.IsTrue(lookup.Invoke(null, new object[] { mesh.GetInstanceID() }) == null, "a mesh is not a clip");
            Assert.IsTrue(new AnimationInfo().clip == null, "no clip");
            QuarnEngine.Object.Destroy(mesh);
        }
    }
}
