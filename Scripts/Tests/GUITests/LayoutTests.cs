using System;
using QuarnEngine;

namespace QuarnTests
{
    // The layout tree's arithmetic on entries of known sizes: margins, padding, stretching,
    // options, rounding and scroll groups.
    public class LayoutArithmeticTests
    {
        static GUIStyle Margins(int left, int right, int top, int bottom)
        {
            GUIStyle style = new GUIStyle();
            style.margin.left = left;
            style.margin.right = right;
            style.margin.top = top;
            style.margin.bottom = bottom;
            return style;
        }

        static void Lay(GUILayoutGroup group, float width, float height)
        {
            group.CalcWidth();
            group.SetHorizontal(0, width);
            group.CalcHeight();
            group.SetVertical(0, height);
        }

        [Test]
        public static void ChildMarginsCollapseAndTheOuterOnesMoveUpUnlessAHeightIsGiven()
        {
            var cases = new[] {
                new { heightGiven = false, minWidth = 208f, groupLeft = 2, groupRight = 3 },
                new { heightGiven = true, minWidth = 213f, groupLeft = 0, groupRight = 0 },
            };
            foreach (var c in cases)
            {
                GUILayoutGroup row = new GUILayoutGroup();
                row.isVertical = false;
                if (c.heightGiven)
                    row.ApplyOptions(new GUILayoutOption[] { GUILayout.Height(30) });
                GUILayoutEntry a = new GUILayoutEntry(100, 100, 20, 20, Margins(2, 4, 0, 0));
                GUILayoutEntry b = new GUILayoutEntry(100, 100, 20, 20, Margins(8, 3, 0, 0));
                row.Add(a);
                row.Add(b);
                row.CalcWidth();
                string what = c.heightGiven ? "with a height option" : "without options";
                Assert.AreEqual(c.minWidth, row.minWidth, "measured width " + what);
                Assert.AreEqual(c.groupLeft, row.margin.left, "the group's left margin " + what);
                Assert.AreEqual(c.groupRight, row.margin.right, "the group's right margin " + what);
                row.SetHorizontal(0, 208);
                Assert.AreEqual(0f, a.rect.x, "the first child gets no gap " + what);
                Assert.AreEqual(108f, b.rect.x, "the gap is the larger of 4 and 8 " + what);
                Assert.AreEqual(100f, b.rect.width, "width " + what);
            }
        }

        [Test]
        public static void AnEmptyGroupMeasuresAsItsPaddingAndOnlyStoresItsRect()
        {
            GUIStyle padded = new GUIStyle();
            padded.padding = new RectOffset(3, 5, 7, 11);
            GUILayoutGroup group = new GUILayoutGroup();
            group.style = padded;
            group.CalcWidth();
            group.CalcHeight();
            Assert.AreEqual(8f, group.minWidth, "min width");
            Assert.AreEqual(8f, group.maxWidth, "max width");
            Assert.AreEqual(18f, group.minHeight, "min height");
            Assert.AreEqual(18f, group.maxHeight, "max height");
            group.SetHorizontal(4, 50);
            group.SetVertical(10, 40);
            Assert.AreEqual(new Rect(4, 10, 50, 40), group.rect, "its own rect");
        }

        [Test]
        public static void AFlexibleSpaceTakesNearlyAllFreeRoomFromStretchingControls()
        {
            var cases = new[] { new { flexible = true, width = 50f }, new { flexible = false, width = 150f } };
            foreach (var c in cases)
            {
                GUILayoutGroup row = new GUILayoutGroup();
                row.isVertical = false;
                GUILayoutEntry control = new GUILayoutEntry(50, 50, 20, 20, new GUIStyle());
                GUILayoutEntry other;
                if (c.flexible)
                {
                    GUILayoutOption weight = GUILayout.ExpandWidth(true);
                    weight.value = 10000;
                    other = new GUILayoutEntry(0, 0, 0, 0, GUILayoutUtility.spaceStyle, new GUILayoutOption[] { weight });
                }
                else
                    other = new GUILayoutEntry(50, 50, 20, 20, new GUIStyle());
                row.Add(control);
                row.Add(other);
                Lay(row, 300, 20);
                Assert.AreEqual(c.width, control.rect.width, c.flexible ? "beside a flexible space" : "beside another stretching control");
                Assert.AreEqual(c.width, other.rect.x, "the neighbour starts after it");
            }
        }

        [Test]
        public static void PositionsOnTheStackingAxisRoundHalvesToEven()
        {
            GUILayoutGroup column = new GUILayoutGroup();
            GUILayoutEntry[] entries = new GUILayoutEntry[6];
            for (int i = 0; i < entries.Length; ++i)
            {
                entries[i] = new GUILayoutEntry(10, 10, 0.5f, 0.5f, GUIStyle.none);
                column.Add(entries[i]);
            }
            Lay(column, 10, 3);
            float[] expected = { 0, 0, 1, 2, 2, 2 }; // 0, 0.5, 1, 1.5, 2, 2.5
            for (int i = 0; i < entries.Length; ++i)
                Assert.AreEqual(expected[i], entries[i].rect.y, "y of entry " + i);
            Assert.AreEqual(0f, entries[1].rect.height, "0.5 high rounds to 0");
        }

        [Test]
        public static void OptionsSetSizesAndStretchAfterTheStyle()
        {
            var cases = new[] {
                new { what = "max width below the minimum", options = new[] { GUILayout.MaxWidth(5) }, min = 5f, max = 5f, stretch = 0, startMax = 50f },
                new { what = "min width above the maximum", options = new[] { GUILayout.MinWidth(80) }, min = 80f, max = 80f, stretch = 1, startMax = 50f },
                new { what = "fixed width", options = new[] { GUILayout.Width(42) }, min = 42f, max = 42f, stretch = 0, startMax = 50f },
                new { what = "no stretch on a stretching style", options = new[] { GUILayout.ExpandWidth(false) }, min = 10f, max = 50f, stretch = 0, startMax = 50f },
                new { what = "a zero maximum stays zero", options = new[] { GUILayout.Height(30) }, min = 10f, max = 0f, stretch = 1, startMax = 0f },
            };
            foreach (var c in cases)
            {
                GUILayoutEntry e = new GUILayoutEntry(10, c.startMax, 5, 5, new GUIStyle(), c.options);
                Assert.AreEqual(c.min, e.minWidth, c.what + ": min");
                Assert.AreEqual(c.max, e.maxWidth, c.what + ": max");
                Assert.AreEqual(c.stretch, e.stretchWidth, c.what + ": stretch");
            }
            Assert.Throws<InvalidCastException>(
                () => new GUILayoutEntry(0, 0, 0, 0, new GUIStyle(), new GUILayoutOption[] { new GUILayoutOption(GUILayoutOptionType.FixedWidth, 3) }),
                "an integer where a float belongs");
            Assert.Throws<NullReferenceException>(() => new GUILayoutEntry(0, 0, 0, 0, null, null), "a null style with options");
        }

        [Test]
        public static void AScrollGroupWiderThanItsRoomShowsTheBarAndKeepsItsOwnSizeSmall()
        {
            GUIStyle bar = new GUIStyle();
            GUILayoutScrollGroup scroll = new GUILayoutScrollGroup();
            scroll.horizontalScrollbarStyle = bar;
            scroll.verticalScrollbarStyle = bar;
            GUILayoutEntry wide = new GUILayoutEntry(300, 300, 20, 20, new GUIStyle());
            scroll.Add(wide);
            scroll.CalcWidth();
            Assert.AreEqual(32f, scroll.minWidth, "its minimum is capped at 32");
            Assert.AreEqual(300f, scroll.naturalMinWidth, "the content's natural width");
            scroll.SetHorizontal(0, 200);
            Assert.IsTrue(scroll.showsHorizontalScrollbar, "the horizontal bar shows");
            Assert.AreEqual(200f, scroll.rect.width, "its outer width");
            Assert.AreEqual(300f, scroll.viewWidth, "the view gets the content's width");
            Assert.AreEqual(300f, wide.rect.width, "and so does the content");
            scroll.SetHorizontal(0, 400);
            Assert.IsFalse(scroll.showsHorizontalScrollbar, "no bar when it fits");
        }

        [Test]
        public static void AWordWrappedEntryWithAFixedHeightKeepsIt()
        {
            GUIStyle wrapped = new GUIStyle();
            wrapped.wordWrap = true;
            GUILayoutWordWrapEntry e = new GUILayoutWordWrapEntry(wrapped, new GUIContent("some text"), new GUILayoutOption[] { GUILayout.Height(40), GUILayout.Width(30) });
            e.CalcWidth();
            e.SetHorizontal(0, 30);
            e.CalcHeight();
            Assert.AreEqual(40f, e.minHeight, "min height");
            Assert.AreEqual(40f, e.maxHeight, "max height");
        }

        [Test]
        public static void AskingPastTheRecordedEntriesRaises()
        {
            GUILayoutGroup group = new GUILayoutGroup();
            group.Add(new GUILayoutEntry(1, 1, 1, 1, GUIStyle.none));
            group.NextEntry();
            ArgumentException e = Assert.Throws<ArgumentException>(() => group.NextEntry(), "the second of one entry");
            Assert.Contains("only 1", e.Message, "the message counts the entries");
        }
    }
}
