namespace QuarnEngine
{
    // Toolbars (one row, with their own first, middle and last styles) and selection grids
    // (rows of one style): the index of the selected button, changed by a press and release.
    public partial class GUI
    {
        // The skin styles a toolbar looks for: the style's name and these suffixes.
        const string kFirstSuffix = "left";
        const string kMiddleSuffix = "mid";
        const string kLastSuffix = "right";

        public static int Toolbar(Rect position, int selected, string[] texts) { return Toolbar(position, selected, GUIContent.Temp(texts), skin.button); }
        public static int Toolbar(Rect position, int selected, Texture[] images) { return Toolbar(position, selected, GUIContent.Temp(images), skin.button); }
        public static int Toolbar(Rect position, int selected, GUIContent[] content) { return Toolbar(position, selected, content, skin.button); }
        public static int Toolbar(Rect position, int selected, string[] texts, GUIStyle style) { return Toolbar(position, selected, GUIContent.Temp(texts), style); }
        public static int Toolbar(Rect position, int selected, Texture[] images, GUIStyle style) { return Toolbar(position, selected, GUIContent.Temp(images), style); }

        public static int Toolbar(Rect position, int selected, GUIContent[] contents, GUIStyle style)
        {
            GUIStyle first, middle, last;
            ButtonGridStyles(ref style, out first, out middle, out last, kFirstSuffix, kMiddleSuffix, kLastSuffix);
            return DoButtonGrid(position, selected, contents, contents.Length, style, first, middle, last);
        }

        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount) { return SelectionGrid(position, selected, GUIContent.Temp(texts), xCount, null); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount) { return SelectionGrid(position, selected, GUIContent.Temp(images), xCount, null); }
        public static int SelectionGrid(Rect position, int selected, GUIContent[] content, int xCount) { return SelectionGrid(position, selected, content, xCount, null); }
        public static int SelectionGrid(Rect position, int selected, string[] texts, int xCount, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.Temp(texts), xCount, style); }
        public static int SelectionGrid(Rect position, int selected, Texture[] images, int xCount, GUIStyle style) { return SelectionGrid(position, selected, GUIContent.Temp(images), xCount, style); }

        public static int SelectionGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style)
        {
            if (style == null)
                style = skin.button;
            return DoButtonGrid(position, selected, contents, xCount, style, style, style, style);
        }

        internal static void ButtonGridStyles(ref GUIStyle style, out GUIStyle firstStyle, out GUIStyle midStyle, out GUIStyle lastStyle,
                                              string first, string mid, string last)
        {
            if (style == null)
                style = skin.button;
            string baseName = style.name;
            midStyle = skin.FindStyle(baseName + mid);
            if (midStyle == null)
                midStyle = style;
            firstStyle = skin.FindStyle(baseName + first);
            if (firstStyle == null)
                firstStyle = midStyle;
            lastStyle = skin.FindStyle(baseName + last);
            if (lastStyle == null)
                lastStyle = midStyle;
        }

        // The horizontal room the margins between the buttons of one row take.
        internal static int ButtonGridRowSpacing(int xCount, GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle)
        {
            if (xCount < 2)
                return 0;
            if (xCount == 2)
                return Mathf.Max(firstStyle.margin.right, lastStyle.margin.left);
            int internalSpace = Mathf.Max(midStyle.margin.left, midStyle.margin.right);
            return Mathf.Max(firstStyle.margin.right, midStyle.margin.left) + Mathf.Max(midStyle.margin.right, lastStyle.margin.left)
                 + internalSpace * (xCount - 3);
        }

        internal static int DoButtonGrid(Rect position, int selected, GUIContent[] contents, int xCount, GUIStyle style,
                                         GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle)
        {
            GUIUtility.CheckOnGUI();
            int count = contents.Length;
            if (count == 0)
                return selected;
            if (xCount <= 0)
            {
                Debug.LogWarning("You are trying to create a SelectionGrid with zero or less elements to be displayed in the horizontal direction. Set xCount to a positive value.");
                return selected;
            }
            int id = GUIUtility.GetControlID(s_ButtonGridHash, FocusType.Native, position);
            int rows = count / xCount;
            if (count % xCount != 0)
                rows++;
            float totalHorizSpacing = ButtonGridRowSpacing(xCount, style, firstStyle, midStyle, lastStyle);
            float totalVerticalSpacing = Mathf.Max(style.margin.top, style.margin.bottom) * (rows - 1);
            float elemWidth = (position.width - totalHorizSpacing) / xCount;
            float elemHeight = (position.height - totalVerticalSpacing) / rows;
            if (style.fixedWidth != 0)
                elemWidth = style.fixedWidth;
            if (style.fixedHeight != 0)
                elemHeight = style.fixedHeight;
            Event e = Event.current;
            switch (e.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (position.Contains(e.mousePosition))
                {
                    Rect[] rects = ButtonGridRects(position, count, xCount, elemWidth, elemHeight, style, firstStyle, midStyle, lastStyle, false);
                    if (ButtonGridHitIndex(rects, e.mousePosition, true) != -1)
                    {
                        GUIUtility.hotControl = id;
                        e.Use();
                    }
                }
                break;
            case EventType.MouseDrag:
                if (GUIUtility.hotControl == id)
                    e.Use();
                break;
            case EventType.MouseUp:
                if (GUIUtility.hotControl == id)
                {
                    GUIUtility.hotControl = 0;
                    e.Use();
                    Rect[] rects = ButtonGridRects(position, count, xCount, elemWidth, elemHeight, style, firstStyle, midStyle, lastStyle, false);
                    changed = true;
                    return ButtonGridHitIndex(rects, e.mousePosition, true);
                }
                break;
            case EventType.Repaint:
            {
                GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
                Rect local = new Rect(0, 0, position.width, position.height);
                Rect[] rects = ButtonGridRects(local, count, xCount, elemWidth, elemHeight, style, firstStyle, midStyle, lastStyle, false);
                bool hot = GUIUtility.hotControl == id;
                int over = ButtonGridHitIndex(rects, e.mousePosition, hot);
                GUIUtility.mouseUsed |= local.Contains(e.mousePosition);
                bool anyHot = GUIUtility.hotControl != 0;
                for (int i = 0; i < count; ++i)
                {
                    if (i == selected)
                        continue;
                    GUIStyle s = ButtonStyle(i, count, style, firstStyle, midStyle, lastStyle);
                    bool hover = i == over && (enabled || hot) && (hot || !anyHot);
                    s.Draw(rects[i], contents[i], hover, hot && enabled, false, false);
                }
                if (selected >= 0 && selected < count)
                {
                    GUIStyle s = ButtonStyle(selected, count, style, firstStyle, midStyle, lastStyle);
                    bool hover = selected == over && (enabled || hot) && (hot || !anyHot);
                    s.Draw(rects[selected], contents[selected], hover, hot, true, false);
                }
                if (over >= 0)
                    tooltip = contents[over].tooltip;
                GUIClip.Pop();
                break;
            }
            }
            return selected;
        }

        static GUIStyle ButtonStyle(int i, int count, GUIStyle style, GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle)
        {
            if (count == 1)
                return style;
            if (i == 0)
                return firstStyle;
            if (i == count - 1)
                return lastStyle;
            return midStyle;
        }

        // The buttons' rectangles: each x and right edge rounded on its own, so neighbours meet.
        internal static Rect[] ButtonGridRects(Rect position, int count, int xCount, float elemWidth, float elemHeight, GUIStyle style,
                                               GUIStyle firstStyle, GUIStyle midStyle, GUIStyle lastStyle, bool addBorders)
        {
            Rect[] rects = new Rect[count];
            float x = position.x, y = position.y;
            GUIStyle current = count > 1 ? firstStyle : style;
            int column = 0;
            for (int i = 0; i < count; ++i)
            {
                Rect r = new Rect(x, y, elemWidth, elemHeight);
                if (addBorders)
                    r = current.margin.Add(r);
                float right = Mathf.Round(r.x + r.width);
                r.x = Mathf.Round(r.x);
                r.width = right - r.x;
                rects[i] = r;
                GUIStyle next = i == count - 2 ? lastStyle : midStyle;
                x += elemWidth + Mathf.Max(current.margin.right, next.margin.left);
                current = next;
                column++;
                if (column >= xCount)
                {
                    column = 0;
                    y += elemHeight + Mathf.Max(style.margin.top, style.margin.bottom);
                    x = position.x;
                }
            }
            return rects;
        }

        // The first rectangle holding the pointer; with findNearest else the nearest one.
        internal static int ButtonGridHitIndex(Rect[] rects, Vector2 pointer, bool findNearest)
        {
            for (int i = 0; i < rects.Length; ++i)
                if (rects[i].Contains(pointer))
                    return i;
            if (!findNearest)
                return -1;
            float best = 10000000;
            int bestIndex = -1;
            for (int i = 0; i < rects.Length; ++i)
            {
                Rect r = rects[i];
                Vector2 p = new Vector2(Mathf.Clamp(pointer.x, r.xMin, r.xMax), Mathf.Clamp(pointer.y, r.yMin, r.yMax));
                float d = (pointer - p).squaredLength;
                if (d < best)
                {
                    best = d;
                    bestIndex = i;
                }
            }
            return bestIndex;
        }
    }
}
