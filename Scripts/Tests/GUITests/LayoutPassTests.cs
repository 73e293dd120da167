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
        public static IEnumerator AScrollViewsOptionsComeAfterItsStretching()
        {
            var cases = new[] {
                new { what = "without options", options = new GUILayoutOption[0], expected = new Rect(0, 0, 300, 200) },
                new { what = "with a height", options = new[] { GUILayout.Height(100) }, expected = new Rect(0, 0, 300, 100) },
                new { what = "with a width", options = new[] { GUILayout.Width(120) }, expected = new Rect(0, 0, 120, 200) },
                new { what = "told not to stretch", options = new[] { GUILayout.ExpandHeight(false) }, expected = new Rect(0, 0, 300, 10) },
            };
            Rect[] seen = new Rect[cases.Length];
            GUIProbe.Make(() => {
                GUISkin skin = GUI.skin;
                for (int i = 0; i < cases.Length; ++i)
                {
                    GUILayout.BeginArea(new Rect(0, 0, 300, 200));
                    GUILayout.BeginScrollView(Vector2.zero, false, false, skin.horizontalScrollbar, skin.verticalScrollbar, GUIStyle.none,
                                              cases[i].options);
                    Rect scrollGroup = GUILayoutUtility.currentCache.topLevel.rect;
                    GUILayoutUtility.GetRect(10, 10);
                    GUILayout.EndScrollView();
                    GUILayout.EndArea();
                    if (Event.current.type == EventType.Repaint)
                        seen[i] = scrollGroup;
                }
            });
            yield return null;
            for (int i = 0; i < cases.Length; ++i)
                Assert.AreEqual(cases[i].expected, seen[i], "the scroll view's rectangle " + cases[i].what);
        }

        [Test]
        public static IEnumerator AHorizontalGroupDrawsItsContentWithoutAStyleAndAVerticalOneDoesNot()
        {
            // A background box takes a control id of its own, between the ids taken around it.
            int before = 0, afterVertical = 0, afterHorizontal = 0, afterStyledVertical = 0;
            bool first = true;
            GUIContent content = new GUIContent("background");
            GUIStyle styled = new GUIStyle();
            GUIProbe.Make(() => {
                int a = GUIUtility.GetControlID(FocusType.Passive);
                GUILayout.BeginVertical(content, GUIStyle.none);
                int b = GUIUtility.GetControlID(FocusType.Passive);
                GUILayout.EndVertical();
                GUILayout.BeginHorizontal(content, GUIStyle.none);
                int c = GUIUtility.GetControlID(FocusType.Passive);
                GUILayout.EndHorizontal();
                GUILayout.BeginVertical(GUIContent.none, styled);
                int d = GUIUtility.GetControlID(FocusType.Passive);
                GUILayout.EndVertical();
                if (first)
                {
                    before = a;
                    afterVertical = b;
                    afterHorizontal = c;
                    afterStyledVertical = d;
                    first = false;
                }
            });
            yield return null;
            Assert.AreEqual(1, afterVertical - before, "a vertical group with content and no style draws no box");
            Assert.AreEqual(2, afterHorizontal - afterVertical, "a horizontal one draws the content as a box");
            Assert.AreEqual(2, afterStyledVertical - afterHorizontal, "a vertical group with a style of its own draws it");
        }

        [Test]
        public static IEnumerator EndAreaInAUsedEventLeavesTheAreaOpen()
        {
            bool sawUsed = false, sawPlain = false, usedKeptTheArea = false, plainKeptTheArea = true;
            Vector2 originAfterUsed = Vector2.zero, originAfterPlain = new Vector2(-1, -1);
            GUIProbe.Make(() => {
                bool press = Event.current.type == EventType.MouseDown;
                GUILayout.BeginArea(new Rect(40, 30, 200, 100));
                object area = GUILayoutUtility.currentCache.topLevel;
                if (press)
                    Event.current.Use();
                GUILayout.EndArea();
                bool kept = object.ReferenceEquals(area, GUILayoutUtility.currentCache.topLevel);
                if (Event.current.type == EventType.Used && !sawUsed)
                {
                    sawUsed = true;
                    usedKeptTheArea = kept;
                    originAfterUsed = GUIUtility.GUIToScreenPoint(Vector2.zero);
                }
                else if (Event.current.type == EventType.Repaint && !sawPlain)
                {
                    sawPlain = true;
                    plainKeptTheArea = kept;
                    originAfterPlain = GUIUtility.GUIToScreenPoint(Vector2.zero);
                }
            });
            yield return null;
            PlayerHooks.Press(60, 50);
            yield return null;
            Assert.IsTrue(sawUsed && sawPlain, "both kinds of event ran");
            Assert.IsTrue(usedKeptTheArea, "in a used event the area's group stays the top level");
            Assert.AreEqual(new Vector2(40, 30), originAfterUsed, "and its clip stays pushed");
            Assert.IsFalse(plainKeptTheArea, "otherwise the area's group is closed");
            Assert.AreEqual(Vector2.zero, originAfterPlain, "and its clip popped");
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
