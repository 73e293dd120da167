using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // The GUI's utility services: per-control state objects, content hashes (the hints of
    // controls named by their content), and the GUI matrix turned about a pivot.
    public class GUIUtilityTests
    {
        class Plain {}
        sealed class Derived : Plain {}

        [Test]
        public static void StateObjectsAreKeptByExactTypeAndQueriedByKind()
        {
            const int id = 918273, neverStored = 918274;
            Plain plain = (Plain)GUIUtility.GetStateObject(typeof(Plain), id);
            Assert.IsTrue(object.ReferenceEquals(plain, GUIUtility.GetStateObject(typeof(Plain), id)), "the same type gets the stored object");
            object derived = GUIUtility.GetStateObject(typeof(Derived), id);
            Assert.IsTrue(derived is Derived, "another type gets a new object of that type");
            Assert.IsTrue(object.ReferenceEquals(derived, GUIUtility.QueryStateObject(typeof(Plain), id)), "a query by a base type finds it");
            object again = GUIUtility.GetStateObject(typeof(Plain), id);
            Assert.IsTrue(again.GetType() == typeof(Plain) && !object.ReferenceEquals(again, plain), "the first object was forgotten: a new one");
            Assert.IsTrue(GUIUtility.QueryStateObject(typeof(Derived), id) == null, "a query by another type finds nothing");
            Assert.Throws<KeyNotFoundException>(() => GUIUtility.QueryStateObject(typeof(Plain), neverStored), "an id never stored");
        }

        [Test]
        public static void AContentsHashIsItsTextsAlone()
        {
            Texture2D image = new Texture2D(2, 2);
            GUIContent nullText = new GUIContent("x");
            nullText.text = null;
            var cases = new[] {
                new { what = "a null text", content = nullText, hash = 0 },
                new { what = "an empty text", content = new GUIContent(""), hash = 0 },
                new { what = "an image alone", content = new GUIContent(image), hash = 0 },
                new { what = "\"ab\"", content = new GUIContent("ab"), hash = 37 * (31 * 'a' + 'b') },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.hash, c.content.GetHashCode(), c.what);
            GUIContent withImage = new GUIContent(image);
            withImage.text = "ab";
            Assert.AreEqual(new GUIContent("ab").GetHashCode(), withImage.GetHashCode(), "the image does not count");
            Assert.AreEqual("", new GUIContent(image).text, "a content from an image has the empty text");
        }

        static Vector2 Apply(Matrix4x4 m, Vector2 p) { return new Vector2(m.m00 * p.x + m.m01 * p.y + m.m03, m.m10 * p.x + m.m11 * p.y + m.m13); }

        static bool Near(Vector2 a, Vector2 b) { return Math.Abs(a.x - b.x) < 1e-3f && Math.Abs(a.y - b.y) < 1e-3f; }

        [Test]
        public static IEnumerator ARotationTakesItsPivotOnTheScreenAndAScaleUnderTheMatrix()
        {
            Matrix4x4 doubled = Matrix4x4.Scale(new Vector3(2, 2, 1));
            Matrix4x4 scaled = new Matrix4x4(), rotated = new Matrix4x4(), unrotated = new Matrix4x4(), unscaled = new Matrix4x4();
            Vector2 onScreen = Vector2.zero, back = Vector2.zero;
            bool ran = false;
            GUIProbe.Make(() => {
                if (ran || Event.current.type != EventType.Repaint)
                    return;
                ran = true;
                Matrix4x4 before = GUI.matrix;
                GUI.matrix = doubled;
                GUIUtility.ScaleAroundPivot(new Vector2(3, 3), new Vector2(10, 10));
                scaled = GUI.matrix;
                GUI.matrix = doubled;
                GUIUtility.RotateAroundPivot(90, new Vector2(10, 10));
                rotated = GUI.matrix;
                GUI.matrix = doubled;
                GUIUtility.RotateAroundPivot(0, new Vector2(10, 10));
                unrotated = GUI.matrix;
                GUI.matrix = doubled;
                GUIUtility.ScaleAroundPivot(Vector2.one, new Vector2(10, 10));
                unscaled = GUI.matrix;
                GUI.matrix = before;
                GUI.BeginGroup(new Rect(30, 40, 100, 100));
                onScreen = GUIUtility.GUIToScreenPoint(new Vector2(7, 9));
                back = GUIUtility.ScreenToGUIPoint(onScreen);
                GUI.EndGroup();
            });
            yield return null;
            Assert.IsTrue(ran, "the GUI call ran");
            // The scale's pivot (10, 10) is a point of the doubled GUI, (20, 20) on the screen.
            Assert.IsTrue(Near(new Vector2(20, 20), Apply(scaled, new Vector2(10, 10))), "the scale keeps its pivot in place: " + Apply(scaled, new Vector2(10, 10)));
            Assert.IsTrue(Near(new Vector2(50, 50), Apply(scaled, new Vector2(15, 15))), "and scales about it: " + Apply(scaled, new Vector2(15, 15)));
            // The rotation's pivot (10, 10) is a screen point: the doubled GUI's (5, 5).
            Assert.IsTrue(Near(new Vector2(10, 10), Apply(rotated, new Vector2(5, 5))), "the rotation turns about the screen's (10, 10): " + Apply(rotated, new Vector2(5, 5)));
            Assert.IsTrue(Near(new Vector2(10, 12), Apply(rotated, new Vector2(6, 5))), "by 90 degrees: " + Apply(rotated, new Vector2(6, 5)));
            for (int i = 0; i < 16; ++i)
            {
                Assert.AreNear(doubled[i], unrotated[i], 1e-6f, "a rotation by 0 leaves element " + i);
                Assert.AreNear(doubled[i], unscaled[i], 1e-6f, "a scale by (1, 1) leaves element " + i);
            }
            Assert.AreEqual(new Vector2(37, 49), onScreen, "a group's point on the screen");
            Assert.AreEqual(new Vector2(7, 9), back, "and back");
        }
    }
}
