using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using QuarnEngine;

namespace QuarnTests
{
    public class DeviceFactTests
    {
        [Test]
        public static void DeviceModelAndIdentifierAreKnownAndLasting()
        {
            Assert.IsTrue(!string.IsNullOrEmpty(SystemInfo.deviceModel), "a model");
            string id = SystemInfo.deviceUniqueIdentifier;
            Assert.AreEqual(36, id.Length, "a UUID: " + id);
            Assert.AreEqual(id, SystemInfo.deviceUniqueIdentifier, "the same every time");
        }

        [Test]
        public static void AScriptMadeAnimationClipIsALiveObject()
        {
            // The animation module exists: a script-made clip is a live object.
            AnimationClip clip = new AnimationClip();
            Assert.IsTrue(clip != null, "the animation module makes the clip");
        }
    }
}

namespace QuarnTests
{
    public class SmallClassTests
    {
        static int s_Seen;

        static int Twice(object value) { s_Seen = (int)value; return 2 * (int)value; }

        static string Plain() { return "plain"; }

        [Test]
        public static void TheHostCallsStaticMethodsByName()
        {
            MethodInfo invoke = typeof(SetupCoroutine).GetMethod("InvokeStatic");
            Assert.AreEqual(14, invoke.Invoke(null, new object[] { typeof(SmallClassTests), "Twice", 7 }), "with an argument");
            Assert.AreEqual(7, s_Seen, "passed");
            Assert.AreEqual("plain", invoke.Invoke(null, new object[] { typeof(SmallClassTests), "Plain", null }), "without");
        }

        [Test]
        public static void QueriesOfAnAbsentPhysicsWorldHitNothing()
        {
            RaycastHit hit;
            Assert.IsFalse(Physics.Raycast(new Ray(Vector3.zero, Vector3.forward), out hit, 100f, -1), "3D");
            Assert.AreEqual(0, Physics2D.GetRayIntersectionNonAlloc(new Ray(Vector3.zero, Vector3.forward), new RaycastHit2D[4], 100f, -1), "2D");
            Assert.IsFalse(Security.PrefetchSocketPolicy("127.0.0.1"), "no policy");
            Assert.AreEqual(unchecked((int)0x80131500), Marshal.GetHRForException(new ExitGUIException()), "the GUI exit's result code");
        }
    }
}

namespace QuarnTests
{
    public class ResourcesTests
    {
        [Test]
        public static void ResourcePathsIgnoreCaseAndTypesFilter()
        {
            TextAsset level = Resources.Load("PLAIN6", typeof(TextAsset)) as TextAsset;
            Assert.IsTrue(level != null, "the stored lower-case path answers a mixed-case one");
            Assert.IsTrue(level.bytes.Length > 0, "its bytes");
            Assert.IsTrue(Resources.Load("plain6") != null, "any object");
            Assert.IsTrue(Resources.Load("plain6", typeof(Mesh)) == null, "an entry of another type");
            Assert.IsTrue(Resources.Load("plain6", typeof(AudioSource)) == null, "a component of a path without a game object");
            Assert.IsTrue(Resources.Load("no/such/path", typeof(TextAsset)) == null, "no entry");
            Assert.Throws<NullReferenceException>(() => Resources.Load("plain6", null), "a null type");
            Resources.UnloadAsset(null);
            Assert.IsTrue(Resources.UnloadUnusedAssets() != null, "an operation");
        }

        // The "prefabs/chime" entry is a game object holding a Transform and an AudioSource.
        [Test]
        public static void AComponentTypeAnswersTheFirstComponentOfThePrefab()
        {
            GameObject prefab = Resources.Load("Prefabs/Chime", typeof(GameObject)) as GameObject;
            Assert.IsTrue(prefab != null, "the game object itself");
            Assert.AreEqual("Chime", prefab.name, "its name");
            Type[] types = { typeof(AudioSource), typeof(Behaviour), typeof(Transform), typeof(Component) };
            Type[] answers = { typeof(AudioSource), typeof(AudioSource), typeof(Transform), typeof(Transform) };
            for (int i = 0; i < types.Length; ++i)
            {
                Component component = Resources.Load("prefabs/CHIME", types[i]) as Component;
                Assert.IsTrue(component != null, types[i].Name);
                Assert.AreEqual(answers[i], component.GetType(), types[i].Name + ": the first component of the type");
                Assert.IsTrue(component.gameObject == prefab, types[i].Name + ": a component of the prefab");
            }
            Assert.IsTrue(Resources.Load("prefabs/chime", typeof(Camera)) == null, "no component of the type");
            Assert.IsTrue(Resources.Load("prefabs/chime", typeof(TextAsset)) == null, "neither the object nor a component");
        }
    }
}
