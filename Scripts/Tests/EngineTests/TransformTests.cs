using System;
using System.Collections;
using QuarnEngine;
using Object = QuarnEngine.Object;

namespace QuarnTests
{
    public class TransformTests
    {
        const float Tolerance = 1e-5f;

        static void Near(Vector3 expected, Vector3 actual, string what)
        {
            Assert.AreNear(expected.x, actual.x, Tolerance, what + ".x");
            Assert.AreNear(expected.y, actual.y, Tolerance, what + ".y");
            Assert.AreNear(expected.z, actual.z, Tolerance, what + ".z");
        }

        // The same rotation: q and -q included.
        static void Near(Quaternion expected, Quaternion actual, string what)
        {
            Assert.AreNear(1.0f, Math.Abs(Quaternion.Dot(expected, actual)), Tolerance, what);
        }

        static Transform Make(string name)
        {
            return new GameObject(name).transform;
        }

        // Transforms of those names, each the child of the one before.
        static Transform[] Chain(params string[] names)
        {
            Transform[] chain = new Transform[names.Length];
            for (int i = 0; i < names.Length; i++)
            {
                chain[i] = Make(names[i]);
                if (i > 0)
                    chain[i].parent = chain[i - 1];
            }
            return chain;
        }

        [Test]
        public static void TranslateInTheSpacesTheOverloadsName()
        {
            Transform t = Make("Mover");
            t.rotation = Quaternion.Euler(0, 90, 0);
            t.Translate(new Vector3(0, 0, 1));
            Near(new Vector3(1, 0, 0), t.position, "own axes by default");
            t.Translate(new Vector3(0, 0, 1), Space.World);
            Near(new Vector3(1, 0, 1), t.position, "world adds the vector");
            t.Translate(new Vector3(0, 1, 0), (Transform)null);
            Near(new Vector3(1, 1, 1), t.position, "a null transform moves in world space");
            Transform other = Make("Axes");
            other.rotation = Quaternion.Euler(0, -90, 0);
            t.Translate(0, 0, 1, other);
            Near(new Vector3(0, 1, 1), t.position, "along the other transform's axes");
        }

        [Test]
        public static void RotateLocallyAndAboutTheWorldAxes()
        {
            Transform parent = Make("Turned");
            parent.rotation = Quaternion.Euler(30, 0, 0);
            Transform t = Make("Turner");
            t.parent = parent;
            t.localRotation = Quaternion.Euler(0, 0, 20);
            Quaternion q = Quaternion.Euler(0, 90, 0);
            Quaternion local = t.localRotation;
            t.Rotate(new Vector3(0, 90, 0));
            Near(local * q, t.localRotation, "Local multiplies on the right");
            Quaternion world = t.rotation;
            t.Rotate(new Vector3(0, 90, 0), Space.World);
            Near(q * world, t.rotation, "World multiplies on the left");
        }

        [Test]
        public static void AnglesInDegreesAndInRadians()
        {
            Transform a = Make("Degrees");
            a.Rotate(Vector3.up, 90.0f);
            Near(Quaternion.Euler(0, 90, 0), a.rotation, "Rotate(axis, angle) takes degrees");
            Transform b = Make("Radians");
            b.RotateAround(Vector3.up, (float)(Math.PI / 2));
            Near(Quaternion.Euler(0, 90, 0), b.rotation, "RotateAround(axis, angle) takes radians");
            Transform c = Make("Orbit");
            c.position = new Vector3(1, 0, 0);
            c.RotateAround(Vector3.zero, Vector3.up, 90.0f);
            Near(new Vector3(0, 0, -1), c.position, "orbit in degrees");
            Near(Quaternion.Euler(0, 90, 0), c.rotation, "turned with the orbit");
            Vector3 before = c.position;
            Quaternion turned = c.rotation;
            c.RotateAround(new Vector3(5, 5, 5), Vector3.right, 0.0f);
            Near(before, c.position, "angle 0 keeps the position");
            Near(turned, c.rotation, "angle 0 keeps the rotation");
            c.RotateAroundLocal(Vector3.zero, 1.0f);
            Near(turned, c.rotation, "a zero axis is ignored");
        }

        [Test]
        public static IEnumerator LookAtDegenerateTargetsKeepsTheRotation()
        {
            Transform t = Make("Looker");
            t.position = new Vector3(1, 2, 3);
            t.rotation = Quaternion.Euler(10, 20, 30);
            Quaternion before = t.rotation;
            t.LookAt(new Vector3(1, 2, 3));
            Near(before, t.rotation, "looking at its own position");
            Transform target = Make("Target");
            Object.Destroy(target.gameObject);
            yield return null;
            t.LookAt(target);
            Near(before, t.rotation, "a destroyed target");
            t.LookAt(new Vector3(1, 2, 4));
            Near(Vector3.forward, t.forward, "looks along +z");
            t.LookAt(new Vector3(1, 7, 3));
            Near(Vector3.up, t.forward, "up parallel to the view direction still turns");
        }

        [Test]
        public static void DirectionsAndPoints()
        {
            Transform t = Make("Space");
            t.position = new Vector3(1, 0, 0);
            t.rotation = Quaternion.Euler(0, 90, 0);
            t.localScale = new Vector3(2, 2, 2);
            Near(new Vector3(1, 0, 0), t.TransformDirection(0, 0, 1), "direction");
            Near(new Vector3(3, 0, 0), t.TransformPoint(0, 0, 1), "point with scale");
            Near(new Vector3(0, 0, 1), t.InverseTransformPoint(new Vector3(3, 0, 0)), "inverse point");
            Near(new Vector3(0, 0, 1), t.InverseTransformDirection(new Vector3(1, 0, 0)), "inverse direction");
            Near(new Vector3(0, 0, -1), t.right, "right of a quarter turn about y");
            Vector4 translation = t.localToWorldMatrix.GetColumn(3);
            Near(t.position, new Vector3(translation.x, translation.y, translation.z), "local-to-world matrix translation");
            t.forward = new Vector3(0, 0, 5);
            Near(Quaternion.identity, t.rotation, "forward set along +z");
            t.eulerAngles = new Vector3(0, 45, 0);
            Near(Quaternion.Euler(0, 45, 0), t.rotation, "eulerAngles");
            Assert.AreNear(2.0f, t.lossyScale.y, Tolerance, "lossy scale");
        }

        [Test]
        public static void HierarchyReadsAndRefusals()
        {
            Transform[] chain = Chain("Top", "A", "B");
            Transform root = chain[0], a = chain[1], b = chain[2];
            Assert.IsTrue(b.root == root && b.IsChildOf(root) && b.IsChildOf(b) && !root.IsChildOf(b), "root and ancestry");
            Assert.IsTrue(root.Find("A/B") == b && root.Find("B") == null && root.Find("A/..") == root, "Find paths");
            Assert.AreEqual(1, root.childCount, "child count");
            var e = Assert.Throws<QuarnException>(() => root.GetChild(1), "GetChild out of range");
            Assert.AreEqual("Transform child out of bounds", e.Message, "message");
            Assert.Throws<QuarnException>(() => root.GetChild(-1), "negative index");
            a.parent = b;
            Assert.IsTrue(a.parent == root, "a cycle is refused");
            Assert.Throws<NullReferenceException>(() => root.IsChildOf(null), "IsChildOf(null)");
        }

        [Test]
        public static void EnumerationReReadsTheChildCount()
        {
            Transform root = Make("Walked");
            IEnumerator none = root.GetEnumerator();
            Assert.IsFalse(none.MoveNext(), "no children");
            Make("First").parent = root;
            int visited = 0;
            foreach (Transform child in root)
            {
                ++visited;
                if (visited == 1)
                    Make("Added").parent = root;
            }
            Assert.AreEqual(2, visited, "the child added during the walk is visited");
            IEnumerator fresh = root.GetEnumerator();
            Assert.Throws<QuarnException>(() => { object c = fresh.Current; }, "Current before MoveNext");
        }

        [Test]
        public static void TheChangedFlagComesBackWhenAnAncestorMoves()
        {
            Transform[] chain = Chain("ChangedRoot", "ChangedChild", "ChangedGrandchild");
            Transform root = chain[0], child = chain[1], grandchild = chain[2];
            Action[] changes = {
                () => root.position = new Vector3(1, 2, 3),
                () => root.localRotation = Quaternion.Euler(0, 45, 0),
                () => root.localScale = new Vector3(2, 2, 2),
                () => root.Translate(0, 1, 0),
            };
            for (int i = 0; i < changes.Length; i++)
            {
                root.hasChanged = child.hasChanged = grandchild.hasChanged = false;
                Assert.IsFalse(grandchild.hasChanged, "cleared, change " + i);
                changes[i]();
                Assert.IsTrue(child.hasChanged, "the child, change " + i);
                Assert.IsTrue(grandchild.hasChanged, "the grandchild, change " + i);
            }
            root.hasChanged = child.hasChanged = grandchild.hasChanged = false;
            grandchild.localPosition = new Vector3(0, 0, 1);
            Assert.IsTrue(grandchild.hasChanged, "its own move");
            Assert.IsFalse(child.hasChanged || root.hasChanged, "a child's move leaves its ancestors' flags alone");
        }

        [Test]
        public static IEnumerator DetachChildrenKeepsWorldPosesAndEnds()
        {
            Transform root = Make("Parent");
            root.position = new Vector3(0, 5, 0);
            Transform a = Make("KeepA");
            Transform b = Make("GoingB");
            a.parent = root;
            b.parent = root;
            a.localPosition = new Vector3(1, 0, 0);
            Object.Destroy(b.gameObject);
            yield return null;
            Transform c = Make("KeepC");
            c.parent = root;
            root.DetachChildren();
            Assert.AreEqual(0, root.childCount, "no children left");
            Assert.IsTrue(a.parent == null && c.parent == null, "roots now");
            Near(new Vector3(1, 5, 0), a.position, "world position kept");
        }
    }
}
