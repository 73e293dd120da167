using System;
using System.Reflection;
using QuarnEngine;

namespace QuarnTests
{
    public class RecordTests
    {
        // From fields: the compiler would fold constants in double.
        static float big = 16777216f, one = 1f;

        [Test]
        public static void Color32TruncatesClampedChannels()
        {
            Color32 c = new Color(1f, 0.5f, 0f, 2f);
            Assert.AreEqual("255 127 0 255", c.r + " " + c.g + " " + c.b + " " + c.a, "(1, 0.5, 0, 2)");
            c = new Color(0.999f, -1f, float.NaN, 0.0039f);
            Assert.AreEqual("254 0 0 0", c.r + " " + c.g + " " + c.b + " " + c.a, "(0.999, -1, NaN, 0.0039)");
        }

        [Test]
        public static void ColorLerpAndEquality()
        {
            Color black = new Color(0, 0, 0, 0), white = new Color(1, 1, 1, 1);
            Assert.AreEqual(new Color(0.25f, 0.25f, 0.25f, 0.25f), Color.Lerp(black, white, 0.25f), "at 0.25");
            Assert.AreEqual(black, Color.Lerp(black, white, -3), "at -3");
            Color nan = new Color(float.NaN, 0, 0, 1);
            Assert.IsTrue(nan.Equals(nan), "NaN channel");
            Assert.AreEqual(new Color(0.5f, 1, 1, 0.5f), white * 0.5f * new Color(1, 2, 2, 1), "alpha is scaled too");
        }

        [Test]
        public static void HeldObjectsCompareByWhatTheyHold()
        {
            string text = "held", copy = new string(new char[] { 'h', 'e', 'l', 'd' });
            HeldObject a = new HeldObject(text), b = new HeldObject(copy);
            Assert.IsTrue(a.Equals(b) && a.GetHashCode() == b.GetHashCode(), "equal texts: equal, one hash");
            Assert.IsFalse(a.Equals(new HeldObject("other")), "other text");
            Assert.IsFalse(a.Equals(new HeldObject(null)) || new HeldObject(null).Equals(a), "a text and null");
            Assert.IsFalse(a.Equals(text), "the held text itself is no holder");
            HeldObject none = new HeldObject(null), again = new HeldObject(null);
            Assert.IsTrue(none.Equals(again), "two nulls are equal");
            var table = new System.Collections.Hashtable();
            table[none] = 1;
            Assert.IsTrue(table.ContainsKey(again), "so a table finds a holder of null by another");
        }

        [Test]
        public static void BoundsSpanCentreMinusExtentsToCentrePlusExtents()
        {
            Bounds b = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 4, 6));
            Assert.AreEqual(Vector3.zero, b.min, "min");
            Assert.AreEqual(new Vector3(2, 4, 6), b.max, "max");
            Assert.AreEqual(new Vector3(1, 2, 4).GetHashCode() ^ new Vector3(1, 2, 3).GetHashCode() << 2, new Bounds(new Vector3(1, 2, 4), new Vector3(2, 4, 6)).GetHashCode(), "hash");
        }

        [Test]
        public static void RectContainsItsLeftAndTopEdgesOnly()
        {
            Rect r = new Rect(0, 0, 10, 10);
            Assert.IsTrue(r.Contains(new Vector2(0, 0)), "corner");
            Assert.IsTrue(!r.Contains(new Vector2(10, 5)), "right edge");
            Assert.IsTrue(!r.Contains(new Vector3(5, 10, 99)), "bottom edge, z ignored");
            Assert.IsTrue(!r.Contains(new Vector2(float.NaN, 5)), "NaN");
            // 2^24 + 1 rounds to 2^24 as a float: the right edge is the left one, so nothing is inside.
            Rect thin = new Rect(big, 0, one, one);
            Assert.IsTrue(!thin.Contains(new Vector2(big, 0.5f)), "xMax is rounded to float before the test");
            Assert.IsTrue(!new Rect(0, big, one, one).Contains(new Vector2(0.5f, big)), "yMax too");
            Rect negative = Rect.MinMaxRect(10, 0, 0, 10);
            Assert.AreEqual(-10f, negative.width, "MinMaxRect with right < left");
            Assert.IsTrue(!negative.Contains(new Vector2(5, 5)) && !negative.Contains(new Vector2(10, 5)), "a negative width contains nothing");
            Assert.AreEqual(new Rect(1, 2, 3, 4).GetHashCode(), new Rect(new Rect(1, 2, 3, 4)).GetHashCode(), "same numbers, same hash");
            Assert.IsTrue(new Rect(1, 2, 3, 4).GetHashCode() != new Rect(3, 2, 1, 4).GetHashCode(), "x and width swapped");
            Assert.AreEqual(new Vector2(2.5f, 4f), new Rect(1, 2, 3, 4).center, "center");
        }

        [Test]
        public static void RayDirectionIsNormalised()
        {
            Ray ray = new Ray(new Vector3(1, 1, 1), new Vector3(0, 0, 5));
            Assert.AreEqual(new Vector3(0, 0, 1), ray.direction, "direction");
            Assert.AreEqual(new Vector3(1, 1, 1), ray.origin, "origin");
        }

        [Test]
        public static void RectOffsetGrowsAndShrinksRectangles()
        {
            RectOffset offset = new RectOffset(1, 2, 3, 4);
            Assert.AreEqual(3, offset.horizontal, "left + right");
            Assert.AreEqual(7, offset.vertical, "top + bottom");
            Assert.AreEqual(new Rect(9, 17, 33, 47), offset.Add(new Rect(10, 20, 30, 40)), "Add");
            Assert.AreEqual(new Rect(11, 23, 27, 33), offset.Remove(new Rect(10, 20, 30, 40)), "Remove");
            Assert.AreEqual(0, new RectOffset().left, "a new offset is zero");
        }

        [Test]
        public static void RectOffsetCleanupTwiceFreesOnce()
        {
            RectOffset offset = new RectOffset(1, 2, 3, 4);
            MethodInfo cleanup = typeof(RectOffset).GetMethod("Cleanup", BindingFlags.Instance | BindingFlags.NonPublic);
            cleanup.Invoke(offset, null);
            cleanup.Invoke(offset, null);
            bool raised = false;
            try
            {
                int left = offset.left;
                Assert.IsTrue(left == 0 && false, "read a freed record");
            }
            catch (NullReferenceException)
            {
                raised = true;
            }
            Assert.IsTrue(raised, "a cleaned offset has no record");
            GC.SuppressFinalize(offset);
        }
    

        [Test]
        public static void RayHitsAnswerNullRigidBodiesForCollidersThatAreGone()
        {
            RaycastHit hit = new RaycastHit();
            Assert.IsTrue(object.ReferenceEquals(hit.collider, null) && hit.rigidbody == null, "an empty hit");
            RaycastHit2D hit2D = new RaycastHit2D();
            Assert.IsTrue(object.ReferenceEquals(hit2D.collider, null) && hit2D.rigidbody == null, "an empty 2D hit");

            // Wrappers without an engine object, as a hit holds once its collider was destroyed.
            Collider gone = new Collider();
            object boxed = hit;
            typeof(RaycastHit).GetField("m_Collider", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(boxed, gone);
            hit = (RaycastHit)boxed;
            Assert.IsTrue(object.ReferenceEquals(gone, hit.collider), "the stored collider");
            Assert.IsTrue(object.ReferenceEquals(hit.rigidbody, null), "no rigid body, nothing raised");
            Assert.Throws<NullReferenceException>(() => { Rigidbody r = gone.attachedRigidbody; }, "attachedRigidbody of a dead collider");

            Collider2D gone2D = new Collider2D();
            boxed = hit2D;
            typeof(RaycastHit2D).GetField("m_Collider", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(boxed, gone2D);
            hit2D = (RaycastHit2D)boxed;
            Assert.IsTrue(object.ReferenceEquals(gone2D, hit2D.collider), "the stored 2D collider");
            Assert.IsTrue(object.ReferenceEquals(hit2D.rigidbody, null), "no 2D rigid body, nothing raised");
            Assert.Throws<NullReferenceException>(() => { Rigidbody2D r = gone2D.attachedRigidbody; }, "attachedRigidbody of a dead 2D collider");
        }
    }
}
