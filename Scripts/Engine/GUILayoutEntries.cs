using System;
using System.Collections.Generic;
using System.Text;

namespace QuarnEngine
{
    internal enum GUILayoutOptionType
    {
        FixedWidth = 0,
        FixedHeight = 1,
        MinWidth = 2,
        MaxWidth = 3,
        MinHeight = 4,
        MaxHeight = 5,
        StretchWidth = 6,
        StretchHeight = 7,
        Spacing = 13,
    }

    // One layout request: a kind and its boxed value (a float for the sizes, an int for the
    // stretch flags and the spacing).
    public sealed class GUILayoutOption
    {
        internal GUILayoutOptionType type;
        internal object value;

        internal GUILayoutOption(GUILayoutOptionType type, object value)
        {
            this.type = type;
            this.value = value;
        }
    }

    // One automatically laid out rectangle: its size range, stretch weights and style. The
    // layout event records entries; the pass measures (CalcWidth, CalcHeight) and places
    // (SetHorizontal, SetVertical) them. Sums are evaluated in double and stored as floats.
    internal class GUILayoutEntry
    {
        public float minWidth, maxWidth, minHeight, maxHeight;
        public Rect rect = new Rect(0, 0, 0, 0);
        public int stretchWidth, stretchHeight;
        GUIStyle m_Style = GUIStyle.none;

        internal static int debugIndent;

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            if (style == null)
                style = GUIStyle.none;
            this.style = style;
        }

        public GUILayoutEntry(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, GUILayoutOption[] options)
        {
            this.minWidth = minWidth;
            this.maxWidth = maxWidth;
            this.minHeight = minHeight;
            this.maxHeight = maxHeight;
            this.style = style;
            ApplyOptions(options);
        }

        public GUIStyle style
        {
            get { return m_Style; }
            set
            {
                m_Style = value;
                ApplyStyleSettings(value);
            }
        }

        public virtual RectOffset margin { get { return style.margin; } }

        public virtual void CalcWidth() {}
        public virtual void CalcHeight() {}

        public virtual void SetHorizontal(float x, float width)
        {
            rect.x = x;
            rect.width = width;
        }

        public virtual void SetVertical(float y, float height)
        {
            rect.y = y;
            rect.height = height;
        }

        protected virtual void ApplyStyleSettings(GUIStyle style)
        {
            stretchWidth = style.fixedWidth == 0 && style.stretchWidth ? 1 : 0;
            stretchHeight = style.fixedHeight == 0 && style.stretchHeight ? 1 : 0;
            m_Style = style;
        }

        public virtual void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                case GUILayoutOptionType.FixedWidth:
                    minWidth = maxWidth = (float)option.value;
                    stretchWidth = 0;
                    break;
                case GUILayoutOptionType.FixedHeight:
                    minHeight = maxHeight = (float)option.value;
                    stretchHeight = 0;
                    break;
                case GUILayoutOptionType.MinWidth:
                    minWidth = (float)option.value;
                    if (maxWidth < minWidth)
                        maxWidth = minWidth;
                    break;
                case GUILayoutOptionType.MaxWidth:
                    maxWidth = (float)option.value;
                    if (minWidth > maxWidth)
                        minWidth = maxWidth;
                    stretchWidth = 0;
                    break;
                case GUILayoutOptionType.MinHeight:
                    minHeight = (float)option.value;
                    if (maxHeight < minHeight)
                        maxHeight = minHeight;
                    break;
                case GUILayoutOptionType.MaxHeight:
                    maxHeight = (float)option.value;
                    if (minHeight > maxHeight)
                        minHeight = maxHeight;
                    stretchHeight = 0;
                    break;
                case GUILayoutOptionType.StretchWidth:
                    stretchWidth = (int)option.value;
                    break;
                case GUILayoutOptionType.StretchHeight:
                    stretchHeight = (int)option.value;
                    break;
                }
            }
            if (maxWidth != 0 && maxWidth < minWidth)
                maxWidth = minWidth;
            if (maxHeight != 0 && maxHeight < minHeight)
                maxHeight = minHeight;
        }

        protected static string DebugIndent()
        {
            return new string(' ', debugIndent);
        }

        public override string ToString()
        {
            return DebugIndent() + TextFormat.Format("{1}-{0} (x:{2}-{3}, y:{4}-{5})", new object[] { m_Style != null ? m_Style.name : "NULL", GetType(), rect.x, rect.xMax, rect.y, rect.yMax })
                + "   -   W: " + minWidth + "-" + maxWidth + (stretchWidth != 0 ? "+" : "")
                + ", H: " + minHeight + "-" + maxHeight + (stretchHeight != 0 ? "+" : "");
        }
    }

    // A group of entries stacked vertically or horizontally. The children's margins collapse
    // between neighbours; with the empty style the outer margins move up to the group.
    internal class GUILayoutGroup : GUILayoutEntry
    {
        public List<GUILayoutEntry> entries = new List<GUILayoutEntry>();
        public bool isVertical = true;
        public bool originAtZero = false;
        public float spacing = 0;
        public int windowID = -1;
        public int cursor = 0;
        public int childStretchWidth = 100;
        public int childStretchHeight = 100;
        public bool widthOptionGiven = false;
        public bool heightOptionGiven = false;
        public float contentMinWidth = 100;
        public float contentMaxWidth = 100;
        public float contentMinHeight = 100;
        public float contentMaxHeight = 100;
        readonly RectOffset m_Margin = new RectOffset();

        public GUILayoutGroup() : base(0, 0, 0, 0, GUIStyle.none) {}

        public override RectOffset margin { get { return m_Margin; } }

        public override void ApplyOptions(GUILayoutOption[] options)
        {
            if (options == null)
                return;
            base.ApplyOptions(options);
            foreach (GUILayoutOption option in options)
            {
                switch (option.type)
                {
                case GUILayoutOptionType.FixedWidth:
                case GUILayoutOptionType.MinWidth:
                case GUILayoutOptionType.MaxWidth:
                    widthOptionGiven = true;
                    break;
                case GUILayoutOptionType.FixedHeight:
                case GUILayoutOptionType.MinHeight:
                case GUILayoutOptionType.MaxHeight:
                    heightOptionGiven = true;
                    break;
                case GUILayoutOptionType.Spacing:
                    spacing = (int)option.value;
                    break;
                }
            }
        }

        protected override void ApplyStyleSettings(GUIStyle style)
        {
            base.ApplyStyleSettings(style);
            RectOffset mar = style.margin;
            m_Margin.left = mar.left;
            m_Margin.right = mar.right;
            m_Margin.top = mar.top;
            m_Margin.bottom = mar.bottom;
        }

        public void ResetCursor() { cursor = 0; }

        // The next recorded entry, in the order the layout event recorded them.
        public GUILayoutEntry NextEntry()
        {
            if (cursor < entries.Count)
            {
                GUILayoutEntry e = entries[cursor];
                cursor++;
                return e;
            }
            throw new ArgumentException("Getting control " + cursor + "'s position in a group with only " + entries.Count
                                        + " controls when doing " + Event.current.rawType
                                        + "\nAborting");
        }

        public void Add(GUILayoutEntry e) { entries.Add(e); }

        bool IsSpace(GUILayoutEntry e) { return e.style == GUILayoutUtility.spaceStyle; }

        public override void CalcWidth()
        {
            if (entries.Count == 0)
            {
                maxWidth = minWidth = style.padding.horizontal;
                return;
            }
            contentMinWidth = 0;
            contentMaxWidth = 0;
            int leftMarginMin = 0;
            int rightMarginMin = 0;
            childStretchWidth = 0;
            bool first = true;
            GUIStyle spaceStyle = GUILayoutUtility.spaceStyle;
            if (isVertical)
            {
                foreach (GUILayoutEntry e in entries)
                {
                    e.CalcWidth();
                    RectOffset m = e.margin;
                    if (e.style != spaceStyle)
                    {
                        if (!first)
                        {
                            leftMarginMin = Mathf.Min(m.left, leftMarginMin);
                            rightMarginMin = Mathf.Min(m.right, rightMarginMin);
                        }
                        else
                        {
                            leftMarginMin = m.left;
                            rightMarginMin = m.right;
                            first = false;
                        }
                        contentMinWidth = Mathf.Max(e.minWidth + m.horizontal, contentMinWidth);
                        contentMaxWidth = Mathf.Max(e.maxWidth + m.horizontal, contentMaxWidth);
                    }
                    childStretchWidth += e.stretchWidth;
                }
                contentMinWidth -= leftMarginMin + rightMarginMin;
                contentMaxWidth -= leftMarginMin + rightMarginMin;
            }
            else
            {
                int lastMargin = 0;
                foreach (GUILayoutEntry e in entries)
                {
                    e.CalcWidth();
                    RectOffset m = e.margin;
                    if (e.style != spaceStyle)
                    {
                        int margin;
                        if (!first)
                            margin = lastMargin > m.left ? lastMargin : m.left;
                        else
                        {
                            margin = 0;
                            first = false;
                        }
                        contentMinWidth += e.minWidth + spacing + margin;
                        contentMaxWidth += e.maxWidth + spacing + margin;
                        lastMargin = m.right;
                        childStretchWidth += e.stretchWidth;
                    }
                    else
                    {
                        contentMinWidth += e.minWidth;
                        contentMaxWidth += e.maxWidth;
                        childStretchWidth += e.stretchWidth;
                    }
                }
                contentMinWidth -= spacing;
                contentMaxWidth -= spacing;
                leftMarginMin = entries[0].margin.left;
                rightMarginMin = lastMargin;
            }
            float leftPadding, rightPadding;
            // A height option, not a width option, decides whether the margins move up.
            if (style == GUIStyle.none && !heightOptionGiven)
            {
                m_Margin.left = leftMarginMin;
                m_Margin.right = rightMarginMin;
                leftPadding = rightPadding = 0;
            }
            else
            {
                leftPadding = Mathf.Max(style.padding.left, leftMarginMin);
                rightPadding = Mathf.Max(style.padding.right, rightMarginMin);
            }
            minWidth = Mathf.Max(minWidth, contentMinWidth + leftPadding + rightPadding);
            if (maxWidth == 0)
            {
                stretchWidth += childStretchWidth + (style.stretchWidth ? 1 : 0);
                maxWidth = contentMaxWidth + leftPadding + rightPadding;
            }
            else
                stretchWidth = 0;
            maxWidth = Mathf.Max(maxWidth, minWidth);
            if (style.fixedWidth != 0)
            {
                maxWidth = minWidth = style.fixedWidth;
                stretchWidth = 0;
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            base.SetHorizontal(x, width);
            if (originAtZero)
                x = 0;
            RectOffset padding = style.padding;
            GUIStyle spaceStyle = GUILayoutUtility.spaceStyle;
            if (isVertical)
            {
                if (style != GUIStyle.none)
                {
                    foreach (GUILayoutEntry e in entries)
                    {
                        RectOffset m = e.margin;
                        float left = Mathf.Max(m.left, padding.left);
                        float thisX = x + left;
                        float thisWidth = width - Mathf.Max(m.right, padding.right) - left;
                        if (e.stretchWidth != 0)
                            e.SetHorizontal(thisX, thisWidth);
                        else
                            e.SetHorizontal(thisX, Mathf.Clamp(thisWidth, e.minWidth, e.maxWidth));
                    }
                }
                else
                {
                    float thisX = x - margin.left;
                    float thisWidth = width + margin.horizontal;
                    foreach (GUILayoutEntry e in entries)
                    {
                        RectOffset m = e.margin;
                        if (e.stretchWidth != 0)
                            e.SetHorizontal(thisX + m.left, thisWidth - m.horizontal);
                        else
                            e.SetHorizontal(thisX + m.left, Mathf.Clamp(thisWidth - m.horizontal, e.minWidth, e.maxWidth));
                    }
                }
            }
            else
            {
                if (style != GUIStyle.none)
                {
                    float leftMar = padding.left, rightMar = padding.right;
                    if (entries.Count != 0)
                    {
                        leftMar = Mathf.Max(leftMar, entries[0].margin.left);
                        rightMar = Mathf.Max(rightMar, entries[entries.Count - 1].margin.right);
                    }
                    x += leftMar;
                    width -= rightMar + leftMar;
                }
                float widthMinusSpacing = width - spacing * (entries.Count - 1);
                float t = 0;
                if (contentMinWidth != contentMaxWidth)
                    t = Mathf.Clamp((widthMinusSpacing - contentMinWidth) / (contentMaxWidth - contentMinWidth), 0, 1);
                float perItemStretch = 0;
                if (widthMinusSpacing > contentMaxWidth && childStretchWidth > 0)
                    perItemStretch = (widthMinusSpacing - contentMaxWidth) / childStretchWidth;
                int lastMargin = 0;
                bool firstMargin = true;
                foreach (GUILayoutEntry e in entries)
                {
                    float thisWidth = Mathf.Lerp(e.minWidth, e.maxWidth, t);
                    thisWidth += perItemStretch * e.stretchWidth;
                    if (e.style != spaceStyle)
                    {
                        int leftMargin = e.margin.left;
                        if (firstMargin)
                        {
                            leftMargin = 0;
                            firstMargin = false;
                        }
                        int margin = lastMargin > leftMargin ? lastMargin : leftMargin;
                        x += margin;
                        lastMargin = e.margin.right;
                    }
                    e.SetHorizontal(Mathf.Round(x), Mathf.Round(thisWidth));
                    x += thisWidth + spacing;
                }
            }
        }

        public override void CalcHeight()
        {
            if (entries.Count == 0)
            {
                maxHeight = minHeight = style.padding.vertical;
                return;
            }
            int topMarginMin = 0;
            int bottomMarginMin = 0;
            contentMinHeight = 0;
            contentMaxHeight = 0;
            childStretchHeight = 0;
            GUIStyle spaceStyle = GUILayoutUtility.spaceStyle;
            if (isVertical)
            {
                int lastMargin = 0;
                bool first = true;
                foreach (GUILayoutEntry e in entries)
                {
                    e.CalcHeight();
                    RectOffset m = e.margin;
                    if (e.style != spaceStyle)
                    {
                        int margin;
                        if (!first)
                            margin = Mathf.Max(lastMargin, m.top);
                        else
                        {
                            margin = 0;
                            first = false;
                        }
                        contentMinHeight += e.minHeight + spacing + margin;
                        contentMaxHeight += e.maxHeight + spacing + margin;
                        lastMargin = m.bottom;
                        childStretchHeight += e.stretchHeight;
                    }
                    else
                    {
                        contentMinHeight += e.minHeight;
                        contentMaxHeight += e.maxHeight;
                        childStretchHeight += e.stretchHeight;
                    }
                }
                contentMinHeight -= spacing;
                contentMaxHeight -= spacing;
                topMarginMin = entries[0].margin.top;
                bottomMarginMin = lastMargin;
            }
            else
            {
                bool first = true;
                foreach (GUILayoutEntry e in entries)
                {
                    e.CalcHeight();
                    RectOffset m = e.margin;
                    if (e.style != spaceStyle)
                    {
                        if (!first)
                        {
                            topMarginMin = Mathf.Min(m.top, topMarginMin);
                            bottomMarginMin = Mathf.Min(m.bottom, bottomMarginMin);
                        }
                        else
                        {
                            topMarginMin = m.top;
                            bottomMarginMin = m.bottom;
                            first = false;
                        }
                        contentMinHeight = Mathf.Max(e.minHeight, contentMinHeight);
                        contentMaxHeight = Mathf.Max(e.maxHeight, contentMaxHeight);
                    }
                    childStretchHeight += e.stretchHeight;
                }
            }
            float firstPadding, lastPadding;
            // A width option, not a height option, decides whether the margins move up.
            if (style == GUIStyle.none && !widthOptionGiven)
            {
                m_Margin.top = topMarginMin;
                m_Margin.bottom = bottomMarginMin;
                firstPadding = lastPadding = 0;
            }
            else
            {
                firstPadding = Mathf.Max(style.padding.top, topMarginMin);
                lastPadding = Mathf.Max(style.padding.bottom, bottomMarginMin);
            }
            minHeight = Mathf.Max(minHeight, contentMinHeight + firstPadding + lastPadding);
            if (maxHeight == 0)
            {
                stretchHeight += childStretchHeight + (style.stretchHeight ? 1 : 0);
                maxHeight = contentMaxHeight + firstPadding + lastPadding;
            }
            else
                stretchHeight = 0;
            maxHeight = Mathf.Max(maxHeight, minHeight);
            if (style.fixedHeight != 0)
            {
                maxHeight = minHeight = style.fixedHeight;
                stretchHeight = 0;
            }
        }

        public override void SetVertical(float y, float height)
        {
            base.SetVertical(y, height);
            if (entries.Count == 0)
                return;
            RectOffset padding = style.padding;
            if (originAtZero)
                y = 0;
            GUIStyle spaceStyle = GUILayoutUtility.spaceStyle;
            if (isVertical)
            {
                if (style != GUIStyle.none)
                {
                    float topMar = padding.top, bottomMar = padding.bottom;
                    if (entries.Count != 0)
                    {
                        topMar = Mathf.Max(topMar, entries[0].margin.top);
                        bottomMar = Mathf.Max(bottomMar, entries[entries.Count - 1].margin.bottom);
                    }
                    y += topMar;
                    height -= bottomMar + topMar;
                }
                float heightMinusSpacing = height - spacing * (entries.Count - 1);
                float t = 0;
                if (contentMinHeight != contentMaxHeight)
                    t = Mathf.Clamp((heightMinusSpacing - contentMinHeight) / (contentMaxHeight - contentMinHeight), 0, 1);
                float perItemStretch = 0;
                if (heightMinusSpacing > contentMaxHeight && childStretchHeight > 0)
                    perItemStretch = (heightMinusSpacing - contentMaxHeight) / childStretchHeight;
                int lastMargin = 0;
                bool firstMargin = true;
                foreach (GUILayoutEntry e in entries)
                {
                    float thisHeight = Mathf.Lerp(e.minHeight, e.maxHeight, t);
                    thisHeight += perItemStretch * e.stretchHeight;
                    if (e.style != spaceStyle)
                    {
                        int topMargin = e.margin.top;
                        if (firstMargin)
                        {
                            topMargin = 0;
                            firstMargin = false;
                        }
                        int margin = lastMargin > topMargin ? lastMargin : topMargin;
                        y += margin;
                        lastMargin = e.margin.bottom;
                    }
                    e.SetVertical(Mathf.Round(y), Mathf.Round(thisHeight));
                    y += thisHeight + spacing;
                }
            }
            else
            {
                if (style != GUIStyle.none)
                {
                    foreach (GUILayoutEntry e in entries)
                    {
                        RectOffset m = e.margin;
                        float top = Mathf.Max(m.top, padding.top);
                        float thisY = y + top;
                        float thisHeight = height - Mathf.Max(m.bottom, padding.bottom) - top;
                        if (e.stretchHeight != 0)
                            e.SetVertical(thisY, thisHeight);
                        else
                            e.SetVertical(thisY, Mathf.Clamp(thisHeight, e.minHeight, e.maxHeight));
                    }
                }
                else
                {
                    float thisY = y - margin.top;
                    float thisHeight = height + margin.vertical;
                    foreach (GUILayoutEntry e in entries)
                    {
                        RectOffset m = e.margin;
                        if (e.stretchHeight != 0)
                            e.SetVertical(thisY + m.top, thisHeight - m.vertical);
                        else
                            e.SetVertical(thisY + m.top, Mathf.Clamp(thisHeight - m.vertical, e.minHeight, e.maxHeight));
                    }
                }
            }
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            text.Append(base.ToString()).Append(" Margins: ").Append(contentMinHeight).Append(" {\n");
            debugIndent += 4;
            foreach (GUILayoutEntry e in entries)
                text.Append(e.ToString()).Append("\n");
            text.Append(DebugIndent()).Append("}");
            debugIndent -= 4;
            return text.ToString();
        }
    }

    // The group of a layout scroll view: it measures its content unbounded, keeps its own size
    // small (32 at most unless an option fixes it) and reports the bars it needs.
    internal sealed class GUILayoutScrollGroup : GUILayoutGroup
    {
        public float naturalMinWidth, naturalMaxWidth, naturalMinHeight, naturalMaxHeight;
        public float viewWidth, viewHeight;
        public bool scrollsHorizontally = true;
        public bool scrollsVertically = true;
        public bool showsHorizontalScrollbar, showsVerticalScrollbar;
        public GUIStyle horizontalScrollbarStyle, verticalScrollbarStyle;

        public override void CalcWidth()
        {
            float savedMinWidth = minWidth;
            float savedMaxWidth = maxWidth;
            if (scrollsHorizontally)
            {
                minWidth = 0;
                maxWidth = 0;
            }
            base.CalcWidth();
            naturalMinWidth = minWidth;
            naturalMaxWidth = maxWidth;
            if (scrollsHorizontally)
            {
                if (minWidth > 32)
                    minWidth = 32;
                if (savedMinWidth != 0)
                    minWidth = savedMinWidth;
                if (savedMaxWidth != 0)
                {
                    maxWidth = savedMaxWidth;
                    stretchWidth = 0;
                }
            }
        }

        public override void SetHorizontal(float x, float width)
        {
            float cWidth = showsVerticalScrollbar ? width - verticalScrollbarStyle.fixedWidth - verticalScrollbarStyle.margin.left : width;
            if (scrollsHorizontally && cWidth < naturalMinWidth)
            {
                showsHorizontalScrollbar = true;
                minWidth = naturalMinWidth;
                maxWidth = naturalMaxWidth;
                base.SetHorizontal(x, naturalMinWidth);
                rect.width = width;
                viewWidth = naturalMinWidth;
            }
            else
            {
                showsHorizontalScrollbar = false;
                if (scrollsHorizontally)
                {
                    minWidth = naturalMinWidth;
                    maxWidth = naturalMaxWidth;
                }
                base.SetHorizontal(x, cWidth);
                rect.width = width;
                viewWidth = cWidth;
            }
        }

        public override void CalcHeight()
        {
            float savedMinHeight = minHeight;
            float savedMaxHeight = maxHeight;
            if (scrollsVertically)
            {
                minHeight = 0;
                maxHeight = 0;
            }
            base.CalcHeight();
            naturalMinHeight = minHeight;
            naturalMaxHeight = maxHeight;
            if (showsHorizontalScrollbar)
            {
                float scrollerSize = horizontalScrollbarStyle.fixedHeight + horizontalScrollbarStyle.margin.top;
                minHeight += scrollerSize;
                maxHeight += scrollerSize;
            }
            if (scrollsVertically)
            {
                if (minHeight > 32)
                    minHeight = 32;
                if (savedMinHeight != 0)
                    minHeight = savedMinHeight;
                if (savedMaxHeight != 0)
                {
                    maxHeight = savedMaxHeight;
                    stretchHeight = 0;
                }
            }
        }

        public override void SetVertical(float y, float height)
        {
            float cHeight = height;
            if (showsHorizontalScrollbar)
                cHeight -= horizontalScrollbarStyle.fixedHeight + horizontalScrollbarStyle.margin.top;
            if (scrollsVertically && cHeight < naturalMinHeight)
            {
                if (!showsHorizontalScrollbar && !showsVerticalScrollbar)
                {
                    viewWidth = rect.width - verticalScrollbarStyle.fixedWidth - verticalScrollbarStyle.margin.left;
                    if (viewWidth < naturalMinWidth)
                        viewWidth = naturalMinWidth;
                    float outsideWidth = rect.width;
                    SetHorizontal(rect.x, viewWidth);
                    CalcHeight();
                    rect.width = outsideWidth;
                }
                float origMinHeight = minHeight, origMaxHeight = maxHeight;
                minHeight = naturalMinHeight;
                maxHeight = naturalMaxHeight;
                base.SetVertical(y, naturalMinHeight);
                minHeight = origMinHeight;
                maxHeight = origMaxHeight;
                rect.height = height;
                viewHeight = naturalMinHeight;
            }
            else
            {
                if (scrollsVertically)
                {
                    minHeight = naturalMinHeight;
                    maxHeight = naturalMaxHeight;
                }
                base.SetVertical(y, cHeight);
                rect.height = height;
                viewHeight = cHeight;
            }
        }
    }

    // An entry whose height follows from the width it is given (word-wrapped text).
    internal sealed class GUILayoutWordWrapEntry : GUILayoutEntry
    {
        readonly GUIContent m_Content;
        readonly float m_OptionMinHeight;
        readonly float m_OptionMaxHeight;

        public GUILayoutWordWrapEntry(GUIStyle style, GUIContent content, GUILayoutOption[] options)
            : base(0, 0, 0, 0, style)
        {
            m_Content = new GUIContent(content);
            ApplyOptions(options);
            m_OptionMinHeight = minHeight;
            m_OptionMaxHeight = maxHeight;
        }

        public override void CalcWidth()
        {
            if (minWidth == 0 || maxWidth == 0)
            {
                float min, max;
                style.CalcMinMaxWidth(m_Content, out min, out max);
                if (minWidth == 0)
                    minWidth = min;
                if (maxWidth == 0)
                    maxWidth = max;
            }
        }

        public override void CalcHeight()
        {
            if (m_OptionMinHeight == 0 || m_OptionMaxHeight == 0)
            {
                float height = style.CalcHeight(m_Content, rect.width);
                minHeight = m_OptionMinHeight != 0 ? m_OptionMinHeight : height;
                maxHeight = m_OptionMaxHeight != 0 ? m_OptionMaxHeight : height;
            }
        }
    }
}
