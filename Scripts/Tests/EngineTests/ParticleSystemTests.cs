using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // Reads and changes its own particle system in LateUpdate, while the frame's particle jobs
    // may still be running.
    public class ParticleProbe : MonoBehaviour
    {
        public int calls;
        public float lastDuration;
        void LateUpdate()
        {
            ParticleSystem system = (ParticleSystem)GetComponent(typeof(ParticleSystem));
            lastDuration = system.duration;
            system.startDelay = 0.0f;
            system.startColor = new Color(1, 0.5f, 0, 1);
            ++calls;
        }
    }

    public class ParticleSystemTests
    {
        [Test]
        public static IEnumerator AddedSystemsAnswerAndPlayFromScripts()
        {
            GameObject go = new GameObject("Scripted particles");
            ParticleSystem system = (ParticleSystem)go.AddComponent(typeof(ParticleSystem));
            Assert.IsTrue(system != null, "the component is made");
            Assert.IsTrue(go.particleSystem == system, "and found through the game object");
            Assert.AreEqual(5.0f, system.duration, "the default duration");
            Assert.IsTrue(go.GetComponent(typeof(Renderer)) != null, "a renderer comes with it");
            GameObject child = new GameObject("Scripted child");
            child.transform.parent = go.transform;
            child.AddComponent(typeof(ParticleSystem));
            system.startDelay = 0.25f;
            system.Play(true);
            yield return null;
            yield return null;
            Assert.AreEqual(5.0f, system.duration, "still answering after frames of jobs");
            QuarnEngine.Object.Destroy(go);
            yield return null;
        }

        [Test]
        public static IEnumerator ScriptCallsDuringTheJobsWaitForThem()
        {
            GameObject go = new GameObject("Probed particles");
            go.AddComponent(typeof(ParticleSystem));
            ParticleProbe probe = (ParticleProbe)go.AddComponent(typeof(ParticleProbe));
            for (int i = 0; i < 5; ++i)
                yield return null;
            Assert.IsTrue(probe.calls >= 3, "LateUpdate ran while the jobs were out");
            Assert.AreEqual(5.0f, probe.lastDuration, "the duration read then");
            QuarnEngine.Object.Destroy(go);
            yield return null;
        }

        [Test]
        public static IEnumerator ADestroyedSystemRaisesNullReference()
        {
            GameObject go = new GameObject("Gone");
            ParticleSystem system = (ParticleSystem)go.AddComponent(typeof(ParticleSystem));
            QuarnEngine.Object.Destroy(go);
            yield return null;
            Assert.Throws<NullReferenceException>(() => { float d = system.duration; }, "the duration of a destroyed system");
            Assert.Throws<NullReferenceException>(() => system.Play(false), "playing a destroyed system alone");
        }
    }
}
