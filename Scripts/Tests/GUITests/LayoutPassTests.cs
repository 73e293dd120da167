using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // Automatic layout through real GUI calls: the layout event records, the next event replays.
    public class LayoutPassTests
    {
        [Test]
        public static IEnumerator TheLayoutEventGetsPlaceholdersAndTheNextTheLaidOutRects()
        {
            Rect layoutRect = new Rect(), repaintRect = new Rect();
            GUIProbe.Make(() => {
                Rect r = GUILayoutUtility.GetRect(60, 20);
                if (Event.current.type == EventType.Layout)
                    layoutRect = r;
                else if (Event.current.type == EventType.Repaint)
                    repaintRect = r;
            });
            yield return null;
            Assert.AreEqual(new Rect(0, 0, 1, 1), layoutRect, "the placeholder");
            Assert.AreEqual(60f, repaintRect.width, "the laid-out width");
            Assert.AreEqual(20f, repaintRect.height, "height");
        }

        [Test]
        public static IEnumerator CallsThatDifferFromTheLayoutEventRaise()
        {
            string error = null;
            GUIProbe.Make(() => {
                try
                {
                    GUILayout.Label("always");
                    if (Event.current.type != EventType.Layout)
                        GUILayout.Label("only after the layout event");
                }
                catch (ArgumentException e)
                {
                    error = e.Message;
                }
            });
            yield return null;
            Assert.IsTrue(error != null && error.IndexOf("only 1") >= 0, "the extra request raises: " + error);
        }

        [Test]
        public static IEnumerator AnAreaPlacesItsContentFromItsOwnCorner()
        {
            Rect button = new Rect();
            Vector2 onScreen = Vector2.zero;
            GUIProbe.Make(() => {
                GUILayout.BeginArea(new Rect(40, 30, 200, 100));
                Rect r = GUILayoutUtility.GetRect(50, 20);
                if (Event.current.type == EventType.Repaint)
                {
                    button = r;
                    onScreen = GUIUtility.GUIToScreenPoint(new Vector2(r.x, r.y));
                }
                GUILayout.EndArea();
            });
            yield return null;
            Assert.AreEqual(0f, button.x, "from the area's left");
            Assert.AreEqual(0f, button.y, "and top");
            Assert.AreEqual(200f, button.width, "a vertical area stretches its children across");
            Assert.AreEqual(new Vector2(40, 30), onScreen, "the area's corner on the screen");
        }

        [Test]
        public static IEnumerator SpaceGoesAlongTheEnclosingGroup()
        {
            Rect afterVertical = new Rect(), afterHorizontal = new Rect();
            GUIProbe.Make(() => {
                GUILayout.BeginArea(new Rect(0, 0, 300, 200));
                GUILayout.Space(20);
                Rect v = GUILayoutUtility.GetRect(10, 10, GUIStyle.none, GUILayout.Width(10));
                GUILayout.BeginHorizontal();
                GUILayout.Space(30);
                Rect h = GUILayoutUtility.GetRect(10, 10, GUIStyle.none, GUILayout.Width(10));
                GUILayout.EndHorizontal();
                GUILayout.EndArea();
                if (Event.current.type == EventType.Repaint)
                {
                    afterVertical = v;
                    afterHorizontal = h;
                }
            });
            yield return null;
            Assert.AreEqual(20f, afterVertical.y, "20 down in a vertical group");
            Assert.AreEqual(30f, afterHorizontal.x, "30 across in a horizontal one");
        }

        [Test]
        public static IEnumerator TwoFlexibleSpacesCentreAFixedButton()
        {
            Rect button = new Rect();
            GUIProbe.Make(() => {
                GUILayout.BeginArea(new Rect(0, 0, 300, 100));
                GUILayout.BeginHorizontal();
                GUILayout.FlexibleSpace();
                Rect r = GUILayoutUtility.GetRect(60, 20, GUIStyle.none, GUILayout.Width(60));
                GUILayout.FlexibleSpace();
                GUILayout.EndHorizontal();
                GUILayout.EndArea();
                if (Event.current.type == EventType.Repaint)
                    button = r;
            });
            yield return null;
            Assert.AreEqual(120f, button.x, "centred");
        }

        [Test]
        public static IEnumerator AWordWrappedLabelTakesTheHeightOfItsWidth()
        {
            Rect narrow = new Rect(), wide = new Rect();
            string text = "a text long enough to need several lines in a narrow column";
            GUIProbe.Make(() => {
                GUILayout.BeginArea(new Rect(0, 0, 60, 300));
                GUILayout.Label(text);
                Rect n = GUILayoutUtility.GetRect(1, 1);
                GUILayout.EndArea();
                GUILayout.BeginArea(new Rect(100, 0, 370, 300));
                GUILayout.Label(text);
                Rect w = GUILayoutUtility.GetRect(1, 1);
                GUILayout.EndArea();
                if (Event.current.type == EventType.Repaint)
                {
                    narrow = n;
                    wide = w;
                }
            });
            yield return null;
            Assert.IsTrue(narrow.y > wide.y + 10, "the narrow column's label is taller: " + narrow.y + " against " + wide.y);
        }

        [Test]
        public static IEnumerator TwoBehavioursKeepTreesOfTheirOwn()
        {
            Rect first = new Rect(), second = new Rect();
            GUIProbe.Make(() => {
                Rect r = GUILayoutUtility.GetRect(30, 30);
                if (Event.current.type == EventType.Repaint)
                    first = r;
            });
            GUIProbe.Make(() => {
                GUILayoutUtility.GetRect(10, 90);
                Rect r = GUILayoutUtility.GetRect(30, 30);
                if (Event.current.type == EventType.Repaint)
                    second = r;
            });
            yield return null;
            Assert.AreEqual(0f, first.y, "the first behaviour's tree");
            Assert.AreEqual(90f, second.y, "the second's");
        }

        [Test]
        public static IEnumerator DestroyedBehavioursLeaveNoLayoutTreesOrStateObjects()
        {
            GUIProbe first = GUIProbe.Make(() => {
                GUILayout.Label("kept by its owner");
                GUI.TextField(new Rect(0, 0, 50, 20), "state");
            });
            yield return null;
            int owners = GUILayoutUtility.OwnerCount;
            int states = GUIStateObjects.Count;
            QuarnEngine.Object.Destroy(first.gameObject);
            GUIProbe.Make(() => GUILayout.Label("another"));
            for (int f = 0; f < 2; ++f) yield return null;
            Assert.AreEqual(owners, GUILayoutUtility.OwnerCount, "the destroyed behaviour's tree went, the new one's came");
            Assert.AreEqual(states - 1, GUIStateObjects.Count, "the destroyed behaviour's editor is gone");
        }
    }

    public class WindowTests
    {
        [Test]
        public static IEnumerator AWindowsSkinLastsOnlyInsideItsFunction()
        {
            GUISkin custom = ScriptableObject.CreateInstance<GUISkin>();
            GUISkin inside = null, after = null, before = null;
            GUIProbe.Make(() => {
                before = GUI.skin;
                GUI.BeginWindows();
                GUI.Window(3, new Rect(50, 50, 150, 100), id => {
                    GUI.skin = custom;
                    inside = GUI.skin;
                }, "W");
                GUI.EndWindows();
                after = GUI.skin;
            });
            for (int f = 0; f < 2; ++f) yield return null;
            Assert.IsTrue(inside == custom, "the function sets its skin");
            Assert.IsTrue(after == before, "the code after the window pass keeps its own");
        }

        [Test]
        public static IEnumerator AForcedRectGivesTheWindowsLayoutItsSize()
        {
            Rect filler = new Rect();
            GUIProbe.Make(() => {
                GUI.Window(4, new Rect(20, 20, 180, 120), id => {
                    Rect r = GUILayoutUtility.GetRect(10, 10);
                    if (Event.current.type == EventType.Repaint)
                        filler = r;
                }, "W");
            });
            for (int f = 0; f < 2; ++f) yield return null;
            GUISkin skin = GUIUtility.GetBuiltinSkin(0);
            RectOffset padding = skin.window.padding;
            Assert.AreEqual(180f - padding.horizontal, filler.width, "the child spans the window less its padding");
        }

        [Test]
        public static IEnumerator DraggingTheTitleMovesTheWindowByTheDelta()
        {
            Rect window = new Rect(60, 60, 160, 100);
            GUIProbe.Make(() => {
                window = GUI.Window(5, window, id => GUI.DragWindow(new Rect(0, 0, 10000, 18)), "Drag me");
            });
            yield return null;
            PlayerHooks.Press(100, 65);
            PlayerHooks.Drag(130, 85, 30, 20);
            PlayerHooks.Release(130, 85);
            for (int f = 0; f < 2; ++f) yield return null;
            Assert.AreEqual(90f, window.x, "moved right by 30");
            Assert.AreEqual(80f, window.y, "and down by 20");
            PlayerHooks.Press(100, 140);
            PlayerHooks.Drag(130, 160, 30, 20);
            PlayerHooks.Release(130, 160);
            for (int f = 0; f < 2; ++f) yield return null;
            Assert.AreEqual(90f, window.x, "a drag outside the title strip moves nothing");
        }
    }
}
