using System;
using System.Collections;
using QuarnEngine;
using Object = QuarnEngine.Object;

namespace QuarnTests
{
    public class Probe : MonoBehaviour
    {
        public int messages;
        public int invoked;
        public object lastValue;

        void Ping(object value) { ++messages; lastValue = value; }
        void Tick() { ++invoked; }
    }

    public class OtherProbe : Probe {}

    // Engine objects, components and game objects through the script API, over real frames.
    public class ObjectTests
    {
        [Test]
        public static IEnumerator EqualityAndLivenessFollowTheEngineObject()
        {
            var go = new GameObject("Alive");
            GameObject same = GameObject.Find("Alive");
            Assert.IsTrue(go == same && go.GetHashCode() == same.GetHashCode(), "two lookups give equal wrappers with equal hashes");
            Assert.IsFalse(go == null, "a live object is not null");
            Assert.IsFalse(go.Equals("Alive"), "Equals with a string on a live object");
            Object.Destroy(go);
            Assert.IsTrue(go, "alive until the delayed destruction ran");
            yield return null;
            Assert.IsTrue(go == null && !go, "destroyed: equal to null, false");
            Assert.IsTrue(go.Equals("Alive"), "Equals with a string on a destroyed object");
            Assert.IsTrue(go == new GameObject("Other").GetComponent<Probe>(), "a destroyed object equals a null reference");
            Assert.AreEqual("null", go.ToString(), "ToString of a destroyed object");
            Assert.Throws<NullReferenceException>(() => { string n = go.name; }, "a member of a destroyed object");
            Object.Destroy(go); // nothing, no exception
            Object.Destroy(null);
        }

        [Test]
        public static IEnumerator DestroyDisablesOwnAndChildBehavioursAtOnce()
        {
            var root = new GameObject("Root");
            var child = new GameObject("Child");
            var grandchild = new GameObject("Grandchild");
            child.transform.parent = root.transform;
            grandchild.transform.parent = child.transform;
            Probe[] probes = { root.AddComponent<Probe>(), child.AddComponent<Probe>(), grandchild.AddComponent<Probe>() };
            Object.Destroy(root);
            Assert.IsFalse(probes[0].enabled, "own behaviour disabled");
            Assert.IsFalse(probes[1].enabled, "direct child's behaviour disabled");
            Assert.IsTrue(probes[2].enabled, "grandchild's behaviour not yet");
            Assert.IsTrue(root != null, "the object lives until the pass");
            yield return null;
            Assert.IsTrue(root == null && grandchild == null, "the hierarchy went");
        }

        [Test]
        public static void ClonesCarryTheSuffixOncePerCopy()
        {
            var source = new GameObject("Piece");
            source.AddComponent<Probe>();
            var clone = (GameObject)Object.Instantiate(source, new Vector3(), new Quaternion { w = 1 });
            Assert.AreEqual("Piece(Clone)", clone.name, "first clone");
            var second = (GameObject)Object.Instantiate(clone, new Vector3(), new Quaternion { w = 1 });
            Assert.AreEqual("Piece(Clone)(Clone)", second.name, "clone of a clone");
            Probe copied = (Probe)Object.Instantiate(source.GetComponent<Probe>(), new Vector3(), new Quaternion { w = 1 });
            Assert.IsTrue(copied.gameObject != source && copied.gameObject.name == "Piece(Clone)", "a component clone returns the copied component");
            Assert.Throws<ArgumentException>(() => Object.Instantiate(null, new Vector3(), new Quaternion()), "null source");
        }

        [Test]
        public static void ComponentSearchesOnInactiveObjects()
        {
            var root = new GameObject("Searched");
            var child = new GameObject("SearchedChild");
            child.transform.parent = root.transform;
            child.AddComponent<OtherProbe>();
            root.AddComponent<Probe>();
            root.SetActive(false);
            Assert.IsTrue(root.GetComponent<Probe>() != null, "GetComponent looks at an inactive object");
            Assert.AreEqual(1, root.GetComponents(typeof(Probe)).Length, "GetComponents includes the inactive object");
            Assert.AreEqual(0, root.GetComponentsInChildren(typeof(Probe)).Length, "nothing active in the hierarchy");
            Assert.AreEqual(2, root.GetComponentsInChildren(typeof(Probe), true).Length, "with includeInactive");
            Assert.IsTrue(root.GetComponentInChildren(typeof(Probe)) == null, "GetComponentInChildren of an inactive object");
            root.SetActive(true);
            Assert.IsTrue(root.GetComponentInChildren<OtherProbe>() == child.GetComponent<OtherProbe>(), "first active match depth first");
            Assert.AreEqual(2, root.GetComponentsInChildren<Probe>().Length, "typed array of the hierarchy");
            Assert.IsTrue(root.GetComponent<Transform>() == root.transform, "Transform found exactly");
            Assert.Throws<ArgumentException>(() => root.GetComponent((Type)null), "null type");
        }

        [Test]
        public static void ComponentsByNameWithAndWithoutTheNamespace()
        {
            var go = new GameObject("Named");
            Assert.IsTrue(go.GetComponent("Transform") == go.transform, "plain class name");
            Assert.IsTrue(go.GetComponent("QuarnEngine.Transform") == null, "prefixed name finds nothing");
            Assert.IsTrue(go.AddComponent("Probe") is Probe, "script by name");
            Assert.IsTrue(go.GetComponent("Probe") is Probe, "script found by name");
            Assert.IsTrue(go.AddComponent("QuarnEngine.NoSuchClass") == null, "unknown class logs and answers null");
            Assert.IsTrue(go.AddComponent<HingeJoint>() == null, "a class this build lacks answers null");
            // The class list registers the mesh collider, not the primitive colliders.
            Assert.IsTrue(go.AddComponent("MeshCollider") is Collider, "a mesh collider by name, wrapped as its base");
            Assert.IsTrue(go.GetComponent<Collider>() != null, "found as a collider");
            Assert.IsTrue(go.AddComponent("BoxCollider") == null, "a box collider is not in this build's class list");
            var made = new GameObject();
            Assert.AreEqual("New Game Object", made.name, "default name");
            Assert.IsTrue(made.transform != null, "made with a transform");
            Assert.IsTrue(made.renderer == null && made.camera == null && made.networkView == null, "missing shortcuts answer null");
        }

        [Test]
        public static void TagsAndLayers()
        {
            var go = new GameObject("Tagged");
            Assert.AreEqual("Untagged", go.tag, "untagged");
            Assert.IsTrue(GameObject.FindGameObjectWithTag("Untagged") == null, "untagged objects are not listed");
            Assert.AreEqual(0, GameObject.FindGameObjectsWithTag("Untagged").Length, "empty array");
            var e = Assert.Throws<QuarnException>(() => go.tag = "NoSuchTag", "undefined tag");
            Assert.AreEqual("Tag: NoSuchTag is not defined!", e.Message, "message");
            Assert.Throws<QuarnException>(() => go.CompareTag("NoSuchTag"), "CompareTag of an undefined tag");
            go.tag = "Player";
            Assert.IsTrue(go.CompareTag("Player") && GameObject.FindWithTag("Player") == go, "tagged and found");
            go.layer = 5;
            go.layer = 32;
            Assert.AreEqual(5, go.layer, "32 refused");
            go.layer = -1;
            Assert.AreEqual(5, go.layer, "-1 refused");
        }

        [Test]
        public static void FindByPath()
        {
            var root = new GameObject("PathRoot");
            var child = new GameObject("PathChild");
            child.transform.parent = root.transform;
            var hidden = new GameObject("PathHidden");
            hidden.transform.parent = root.transform;
            hidden.SetActive(false);
            Assert.IsTrue(GameObject.Find("PathRoot/PathChild") == child, "relative path");
            Assert.IsTrue(GameObject.Find("/PathRoot/PathChild") == child, "path from a root");
            Assert.IsTrue(GameObject.Find("/PathChild") == null, "a leading slash finds only roots");
            Assert.IsTrue(GameObject.Find("PathChild") == child, "a name at any depth");
            Assert.IsTrue(GameObject.Find("PathHidden") == null, "inactive objects are skipped");
            Assert.IsTrue(GameObject.Find("") == null && GameObject.Find("/") == null, "empty paths");
        }

        [Test]
        public static void MessagesReachDisabledScriptsButNotInactiveObjects()
        {
            var go = new GameObject("Receiver");
            var probe = go.AddComponent<Probe>();
            probe.enabled = false;
            go.SendMessage("Ping", 7);
            Assert.AreEqual(1, probe.messages, "a disabled script receives");
            Assert.AreEqual(7, probe.lastValue, "with the value");
            go.SendMessage("NoSuchMethod", SendMessageOptions.RequireReceiver);
            go.SetActive(false);
            go.SendMessage("Ping", 3);
            Assert.AreEqual(1, probe.messages, "an inactive object receives nothing");
            go.SetActive(true);
            var child = new GameObject("ReceiverChild");
            child.transform.parent = go.transform;
            var childProbe = child.AddComponent<Probe>();
            go.BroadcastMessage("Ping", 1);
            child.SendMessageUpwards("Ping", 2);
            Assert.AreEqual(3, probe.messages, "broadcast and upwards reach the parent");
            Assert.AreEqual(2, childProbe.messages, "and the child");
        }

        [Test]
        public static IEnumerator InvokeAndCancelInvoke()
        {
            var probe = new GameObject("Invoker").AddComponent<Probe>();
            probe.Invoke("Tick", 0.0f);
            probe.Invoke("NoSuchMethod", 0.0f);
            yield return null;
            Assert.AreEqual(1, probe.invoked, "invoked once");
            probe.Invoke("Tick", 0.1f);
            probe.CancelInvoke();
            probe.CancelInvoke();
            yield return new WaitForSeconds(0.3f);
            Assert.AreEqual(1, probe.invoked, "cancelled");
        }

        // A delay that is not a number counts as none: the invoke, the wait and the delayed
        // destruction come due at once, and no later step of any coroutine is held up.
        [Test]
        public static IEnumerator ADelayThatIsNotANumberHoldsUpNothingAfterIt()
        {
            float notANumber = float.NaN;
            var probe = new GameObject("Not a number").AddComponent<Probe>();
            probe.Invoke("Tick", notANumber);
            yield return new WaitForSeconds(notANumber);
            Assert.AreEqual(1, probe.invoked, "the invoke ran in the next pass");
            yield return null;
            Object.Destroy(probe.gameObject, notANumber);
            yield return null;
            Assert.IsTrue(probe == null, "destroyed in the next pass");
            yield return new WaitForSeconds(0.05f);
        }

        static IEnumerator Forever()
        {
            while (true)
                yield return null;
        }

        static IEnumerator Immediately()
        {
            yield break;
        }

        [Test]
        public static void CoroutinesOnInactiveObjectsDoNotStart()
        {
            var go = new GameObject("Sleeper");
            var probe = go.AddComponent<Probe>();
            Assert.IsTrue(probe.StartCoroutine(Immediately()) == null, "ended in its first step");
            Assert.IsTrue(probe.StartCoroutine(Forever()) != null, "running");
            probe.StopAllCoroutines();
            go.SetActive(false);
            Assert.IsTrue(probe.StartCoroutine(Forever()) == null, "inactive object: not started");
            Assert.Throws<NullReferenceException>(() => probe.StartCoroutine(null), "null routine");
        }

        [Test]
        public static void ActiveReadsTheHierarchy()
        {
            var parent = new GameObject("ActiveParent");
            var child = new GameObject("ActiveChild");
            child.transform.parent = parent.transform;
            parent.active = false;
            Assert.IsFalse(child.active, "active of a child of an inactive parent");
            Assert.IsTrue(child.activeSelf, "its own flag");
            Assert.IsFalse(parent.activeSelf, "active = false is SetActive(false)");
        }

        [Test]
        public static void FindObjectsOfTypeListsLiveObjects()
        {
            Assert.IsTrue(Object.FindObjectOfType(typeof(OtherProbe)) == null, "none yet");
            var probe = new GameObject("Listed").AddComponent<OtherProbe>();
            OtherProbe[] found = Object.FindObjectsOfType<OtherProbe>();
            Assert.AreEqual(1, found.Length, "one");
            Assert.IsTrue(found[0] == probe, "the one made");
        }
    }
}
