using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // Text fields over the on-screen keyboard: a press opens it; typing (the keyboard's text
    // input) shows on the next repaint; the keyboard's return ends the entry.
    public class TextFieldTests
    {
        const int kReturn = 13;

        [Test]
        public static IEnumerator AFieldFollowsTheKeyboardLiveAndChangesOnceWhenItIsDone()
        {
            string text = "start";
            int changes = 0;
            GUIProbe.Make(() => {
                text = GUI.TextField(new Rect(20, 20, 200, 24), text, 12);
                if (GUI.changed && Event.current.type == EventType.Repaint)
                    changes++;
            });
            yield return null;
            PlayerHooks.Press(30, 30);
            PlayerHooks.Release(30, 30);
            for (int f = 0; f < 3; ++f) yield return null;
            PlayerHooks.TypeKeyboardText("ab");
            yield return null;
            Assert.AreEqual("startab", text, "the keyboard's text, live");
            Assert.AreEqual(0, changes, "not changed while the keyboard is up");
            PlayerHooks.TypeKeyboardText("cdefghij");
            yield return null;
            Assert.AreEqual("startabcdefg", text, "cut to the maximum length");
            PlayerHooks.PressKeyboardKey(kReturn, 0);
            for (int f = 0; f < 3; ++f) yield return null;
            Assert.AreEqual(1, changes, "changed once, on the repaint that sees the keyboard done");
        }

        [Test]
        public static IEnumerator AMaximumLengthCutsAnUntouchedField()
        {
            string text = "seven!!";
            GUIProbe.Make(() => text = GUI.TextField(new Rect(20, 20, 200, 24), text, 5));
            yield return null;
            Assert.AreEqual("seven", text, "the first five characters");
        }

        [Test]
        public static IEnumerator PressingAnotherFieldMovesTheKeyboardToIt()
        {
            string a = "first", b = "second";
            GUIProbe.Make(() => {
                a = GUI.TextField(new Rect(20, 20, 200, 24), a);
                b = GUI.TextArea(new Rect(20, 60, 200, 60), b);
            });
            yield return null;
            PlayerHooks.Press(30, 30);
            PlayerHooks.Release(30, 30);
            for (int f = 0; f < 3; ++f) yield return null;
            PlayerHooks.Press(30, 80);
            PlayerHooks.Release(30, 80);
            for (int f = 0; f < 3; ++f) yield return null;
            PlayerHooks.TypeKeyboardText("!");
            yield return null;
            Assert.AreEqual("first", a, "A no longer follows the keyboard");
            Assert.AreEqual("second!", b, "B opened it with its own text");
            PlayerHooks.PressKeyboardKey(kReturn, 0x40); // control: a multi-line entry's done
            for (int f = 0; f < 2; ++f) yield return null;
        }

        // A field edits one line and an area several, whichever form is called: the keyboard's
        // return ends a one-line entry and starts a new line in a multi-line one.
        [Test]
        public static IEnumerator TheFourArgumentFormsKeepTheirFamiliesMode()
        {
            var cases = new[] { new { area = false, text = "a", done = true }, new { area = true, text = "a\n", done = false } };
            foreach (var c in cases)
            {
                string text = "";
                bool changed = false;
                GUIProbe probe = GUIProbe.Make(() => {
                    Rect r = new Rect(20, 20, 200, 40);
                    text = c.area ? GUI.TextArea(r, text, 10, GUI.skin.textArea) : GUI.TextField(r, text, 10, GUI.skin.textField);
                    changed |= GUI.changed;
                });
                yield return null;
                PlayerHooks.Press(30, 30);
                PlayerHooks.Release(30, 30);
                for (int f = 0; f < 3; ++f) yield return null;
                PlayerHooks.TypeKeyboardText("a");
                PlayerHooks.PressKeyboardKey(kReturn, 0);
                for (int f = 0; f < 3; ++f) yield return null;
                string what = c.area ? "the area" : "the field";
                Assert.AreEqual(c.text, text, what + "'s text");
                Assert.AreEqual(c.done, changed, what + " is done with return");
                if (!c.done)
                    PlayerHooks.PressKeyboardKey(kReturn, 0x40);
                for (int f = 0; f < 2; ++f) yield return null;
                QuarnEngine.Object.Destroy(probe.gameObject);
                yield return null;
            }
        }

        [Test]
        public static IEnumerator APasswordFieldKeepsItsPasswordUntilTheKeyboardIsDone()
        {
            string password = "secret";
            string shownOnRepaint = null;
            GUIProbe.Make(() => {
                password = GUI.PasswordField(new Rect(20, 20, 200, 24), password, '*');
                if (Event.current.type == EventType.Repaint)
                    shownOnRepaint = GUI.PasswordDisplayText(password, '*');
            });
            yield return null;
            Assert.AreEqual("******", shownOnRepaint, "one mask character per character");
            PlayerHooks.Press(30, 30);
            PlayerHooks.Release(30, 30);
            for (int f = 0; f < 3; ++f) yield return null;
            PlayerHooks.TypeKeyboardText("2");
            yield return null;
            Assert.AreEqual("secret", password, "unchanged while typing");
            PlayerHooks.PressKeyboardKey(kReturn, 0);
            for (int f = 0; f < 3; ++f) yield return null;
            Assert.AreEqual("secret2", password, "the keyboard's text once done");
        }
    }

    public class ScrollTests
    {
        [Test]
        public static IEnumerator AScrollbarsValueStaysInsideTheRangeLessItsSize()
        {
            float forward = 0, reversed = 0;
            GUIProbe.Make(() => {
                forward = GUI.HorizontalScrollbar(new Rect(20, 20, 200, 15), 95, 10, 0, 100);
                reversed = GUI.HorizontalScrollbar(new Rect(20, 60, 200, 15), -5, 10, 100, 0);
            });
            yield return null;
            Assert.AreEqual(90f, forward, "at most 100 - 10");
            Assert.AreEqual(0f, reversed, "a reversed bar clamps to [0, 90]");
        }

        // The skin's end buttons are empty (no width), so the test's scrollbar takes the vertical
        // thumb style (13 wide) for both.
        [Test]
        public static IEnumerator AHeldEndButtonStepsAtOnceAfter250MsAndEvery30Ms()
        {
            using (TestClock clock = new TestClock())
            {
                float value = 50;
                GUIProbe.Make(() => {
                    GUISkin s = GUI.skin;
                    value = GUI.DoScrollbar(new Rect(20, 20, 200, 15), value, 10, 100, 0, s.horizontalScrollbar, s.horizontalScrollbarThumb,
                                            s.verticalScrollbarThumb, s.verticalScrollbarThumb, true);
                });
                yield return null;
                PlayerHooks.Press(25, 27); // on the left button of a reversed bar
                yield return null; // the press, then the repaint that steps
                yield return null;
                Assert.AreEqual(60f, value, "one step at once, up: the bar runs from 100 down");
                clock.now += 0.2;
                yield return null;
                Assert.AreEqual(60f, value, "none before 250 ms");
                clock.now += 0.06;
                yield return null;
                Assert.AreEqual(70f, value, "the next at 250 ms");
                clock.now += 0.01;
                yield return null;
                Assert.AreEqual(70f, value, "none within 30 ms");
                clock.now += 0.025;
                yield return null;
                Assert.AreEqual(80f, value, "then one per 30 ms");
                clock.now += 1;
                for (int f = 0; f < 2; ++f) yield return null;
                Assert.AreEqual(90f, value, "never past 100 - 10");
                PlayerHooks.Release(25, 27);
                yield return null;
                Assert.AreEqual(0, GUI.heldScrollButtonId, "the release ends the hold");
            }
        }

        // Holding the trough pages toward the pointer: one page (0.9 of the size) at the press,
        // the next after 250 ms, then one per 30 ms until the thumb lies under the pointer, and
        // back again when the pointer, still pressed, goes to the thumb's other side.
        [Test]
        public static IEnumerator AHeldTroughPagesTowardThePointerUntilTheThumbIsUnderIt()
        {
            using (TestClock clock = new TestClock())
            {
                float value = 0;
                GUIProbe.Make(() => { value = GUI.HorizontalScrollbar(new Rect(20, 20, 200, 15), value, 10, 0, 100); });
                yield return null;
                PlayerHooks.Press(160, 27);
                yield return null; // the press pages at once
                Assert.AreEqual(9f, value, "one page at the press");
                yield return null;
                Assert.AreEqual(9f, value, "no repaint pages before 250 ms");
                clock.now += 0.26;
                yield return null;
                Assert.AreEqual(18f, value, "the next at 250 ms");
                clock.now += 0.01;
                yield return null;
                Assert.AreEqual(18f, value, "none within 30 ms");
                float before = value;
                for (int step = 0; step < 12; ++step)
                {
                    clock.now += 0.035;
                    yield return null;
                    Assert.IsTrue(value == before || value == before + 9f || value == 90f, "a page at a time: " + before + " to " + value);
                    before = value;
                }
                Assert.IsTrue(value > 50f && value < 90f, "stopped under the pointer, short of the end: " + value);
                float stopped = value;
                PlayerHooks.Drag(40, 27, -120, 0); // still held, the pointer goes back past the thumb
                yield return null;
                Assert.AreEqual(stopped - 9f, value, "a page back toward the pointer, its time having come");
                clock.now += 0.035;
                yield return null;
                Assert.AreEqual(stopped - 18f, value, "and another 30 ms later");
                PlayerHooks.Release(40, 27);
                yield return null;
            }
        }

        [Test]
        public static IEnumerator TheWheelAndScrollToReachTheViewsEnd()
        {
            Vector2 scroll = Vector2.zero;
            Rect reveal = new Rect(0, 0, 0, 0);
            bool ask = false;
            ScrollViewRecord record = null;
            GUISkin skin = null;
            GUIProbe.Make(() => {
                skin = GUI.skin;
                scroll = GUI.BeginScrollView(new Rect(40, 40, 100, 100), scroll, new Rect(0, 0, 300, 300));
                record = GUI.InnermostScrollView();
                if (ask && Event.current.type == EventType.Repaint)
                {
                    GUI.ScrollTo(reveal);
                    ask = false;
                }
                GUI.EndScrollView();
            });
            yield return null;
            float visible = 100 - skin.horizontalScrollbar.fixedHeight - skin.horizontalScrollbar.margin.top;
            Assert.AreEqual(visible, record.visibleRect.height, "the visible height loses the bar and its margin");
            PlayerHooks.Wheel(80, 80, 0, 1);
            for (int f = 0; f < 2; ++f) yield return null;
            Assert.AreEqual(20f, scroll.y, "20 per unit of wheel");
            PlayerHooks.Wheel(80, 80, 0, 100);
            for (int f = 0; f < 2; ++f) yield return null;
            Assert.AreEqual(300 - visible, scroll.y, "clamped at the view's end");
            reveal = new Rect(0, 0, 10, 10);
            ask = true;
            for (int f = 0; f < 2; ++f) yield return null;
            Assert.AreEqual(0f, scroll.y, "ScrollTo back to the top");
            reveal = new Rect(200, 290, 10, 10);
            ask = true;
            for (int f = 0; f < 2; ++f) yield return null;
            Assert.AreEqual(300 - visible, scroll.y, "ScrollTo shows the last row whole");
        }

        [Test]
        public static IEnumerator ControlsAfterAScrollViewKeepTheirIdsBetweenEvents()
        {
            List<int> ids = new List<int>();
            bool wide = false;
            GUIProbe.Make(() => {
                GUI.BeginScrollView(new Rect(10, 10, 100, 100), Vector2.zero, new Rect(0, 0, wide ? 300 : 50, 50));
                GUI.EndScrollView();
                ids.Add(GUIUtility.GetControlID(FocusType.Passive));
            });
            yield return null;
            wide = true;
            for (int f = 0; f < 2; ++f) yield return null;
            for (int i = 1; i < ids.Count; ++i)
                Assert.AreEqual(ids[0], ids[i], "the id after the scroll view in call " + i);
        }

        [Test]
        public static void RevealingARectangleWiderThanTheViewCentresIt()
        {
            ScrollViewRecord record = new ScrollViewRecord();
            record.viewRect = new Rect(0, 0, 1000, 100);
            record.visibleRect = new Rect(0, 0, 100, 100);
            Vector2 v = record.ScrollOffsetToReveal(new Rect(400, 0, 300, 10));
            Assert.AreEqual(500f, v.x, "the middle 100 of the 300 come into view");
            Assert.IsFalse(record.ScrollTowards(new Rect(10, 10, 10, 10), 5), "an already visible rectangle");
            Assert.IsTrue(record.ScrollTowards(new Rect(500, 0, 10, 10), 0), "maxDelta 0 answers that it would move");
            Assert.AreEqual(0f, record.scrollPosition.x, "and moves nothing");
            record.viewRect = new Rect(0, 0, 100, 1000);
            Assert.IsTrue(record.ScrollTowards(new Rect(0, 200, 10, 10), 5), "towards one below");
            Assert.AreEqual(5f, record.scrollPosition.y, "by at most 5");
        }
    }
}
