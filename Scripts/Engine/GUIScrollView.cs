using System;

namespace QuarnEngine
{
    // What a scroll view keeps between events, per control id.
    internal sealed class ScrollViewRecord
    {
        public Rect position;
        public Rect visibleRect;
        public Rect viewRect;
        public Vector2 scrollPosition;
        public bool apply;

        // The offset that brings r (in the view's coordinates) into sight; a rectangle larger
        // than the visible area is centred.
        public Vector2 ScrollOffsetToReveal(Rect r)
        {
            Rect seen = new Rect(visibleRect.x + scrollPosition.x, visibleRect.y + scrollPosition.y, visibleRect.width, visibleRect.height);
            float dx = r.width - visibleRect.width;
            if (dx > 0)
            {
                r.width -= dx;
                r.x += dx * 0.5f;
            }
            float dy = r.height - visibleRect.height;
            if (dy > 0)
            {
                r.height -= dy;
                r.y += dy * 0.5f;
            }
            Vector2 v = Vector2.zero;
            if (r.xMax > seen.xMax)
                v.x += r.xMax - seen.xMax;
            else if (r.x < seen.x)
                v.x -= seen.x - r.x;
            if (r.yMax > seen.yMax)
                v.y += r.yMax - seen.yMax;
            else if (r.y < seen.y)
                v.y -= seen.y - r.y;
            v.x = Mathf.Clamp(v.x, viewRect.x - scrollPosition.x, viewRect.xMax - visibleRect.width - scrollPosition.x);
            v.y = Mathf.Clamp(v.y, viewRect.y - scrollPosition.y, viewRect.yMax - visibleRect.height - scrollPosition.y);
            return v;
        }

        public void ScrollTo(Rect r) { ScrollTowards(r, float.PositiveInfinity); }

        public bool ScrollTowards(Rect r, float maxDelta)
        {
            Vector2 v = ScrollOffsetToReveal(r);
            if (v.squaredLength < 0.0001f)
                return false;
            if (maxDelta == 0)
                return true;
            if (v.magnitude > maxDelta)
                v = v.normalized * maxDelta;
            scrollPosition += v;
            apply = true;
            return true;
        }
    }

    // Groups and scroll views: the controls between begin and end are placed in the group's
    // coordinates and clipped to it.
    public partial class GUI
    {
        public static void BeginGroup(Rect position) { BeginGroup(position, GUIContent.none, GUIStyle.none); }
        public static void BeginGroup(Rect position, string text) { BeginGroup(position, GUIContent.Temp(text), GUIStyle.none); }
        public static void BeginGroup(Rect position, Texture image) { BeginGroup(position, GUIContent.Temp(image), GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIContent content) { BeginGroup(position, content, GUIStyle.none); }
        public static void BeginGroup(Rect position, GUIStyle style) { BeginGroup(position, GUIContent.none, style); }
        public static void BeginGroup(Rect position, string text, GUIStyle style) { BeginGroup(position, GUIContent.Temp(text), style); }
        public static void BeginGroup(Rect position, Texture image, GUIStyle style) { BeginGroup(position, GUIContent.Temp(image), style); }

        public static void BeginGroup(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BeginGroupHash, FocusType.Passive);
            if (content != GUIContent.none || style != GUIStyle.none)
            {
                Event e = Event.current;
                if (e.type == EventType.Repaint)
                    style.Draw(position, content, id);
                else if (position.Contains(e.mousePosition))
                    GUIUtility.mouseUsed = true;
            }
            GUIClip.Push(position, Vector2.zero, Vector2.zero, false);
        }

        public static void EndGroup() { GUIClip.Pop(); }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, skin.horizontalScrollbar, skin.verticalScrollbar, skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, skin.horizontalScrollbar, skin.verticalScrollbar,
                                   skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, false, false, horizontalScrollbar, verticalScrollbar, skin.scrollView);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar)
        {
            return BeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar, null);
        }

        public static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                              GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background)
        {
            return DoBeginScrollView(position, scrollPosition, viewRect, alwaysShowHorizontal, alwaysShowVertical, horizontalScrollbar, verticalScrollbar,
                                     background);
        }

        // The same number of control ids (one and six) is taken in every event, bars or not,
        // so the controls after a scroll view keep theirs between layout and other events.
        internal static Vector2 DoBeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                                  GUIStyle horizontalScrollbar, GUIStyle verticalScrollbar, GUIStyle background)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_ScrollviewHash, FocusType.Passive);
            ScrollViewRecord state = (ScrollViewRecord)GUIUtility.GetStateObject(typeof(ScrollViewRecord), id);
            if (state.apply)
            {
                scrollPosition = state.scrollPosition;
                state.apply = false;
            }
            state.position = position;
            state.scrollPosition = scrollPosition;
            state.visibleRect = new Rect(viewRect.x, viewRect.y, position.width, position.height);
            state.viewRect = viewRect;
            openScrollViews.Push(state);
            Rect clip = position;
            Event e = Event.current;
            switch (e.type)
            {
            case EventType.Layout:
                ReserveScrollbarIDs();
                ReserveScrollbarIDs();
                break;
            case EventType.Used:
                break;
            default:
            {
                bool needsH = alwaysShowHorizontal, needsV = alwaysShowVertical;
                // The visible area loses the bar's size and its margin, as the clip does.
                if (needsH || viewRect.width > clip.width)
                {
                    state.visibleRect.height = position.height - horizontalScrollbar.fixedHeight - horizontalScrollbar.margin.top;
                    clip.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                    needsH = true;
                }
                if (needsV || viewRect.height > clip.height)
                {
                    state.visibleRect.width = position.width - verticalScrollbar.fixedWidth - verticalScrollbar.margin.left;
                    clip.width -= verticalScrollbar.fixedWidth + verticalScrollbar.margin.left;
                    needsV = true;
                    if (!needsH && viewRect.width > clip.width)
                    {
                        state.visibleRect.height = position.height - horizontalScrollbar.fixedHeight - horizontalScrollbar.margin.top;
                        clip.height -= horizontalScrollbar.fixedHeight + horizontalScrollbar.margin.top;
                        needsH = true;
                    }
                }
                if (e.type == EventType.Repaint && background != GUIStyle.none)
                    background.Draw(position, position.Contains(e.mousePosition), false, needsH && needsV, false);
                if (needsH && horizontalScrollbar != GUIStyle.none)
                {
                    scrollPosition.x = HorizontalScrollbar(new Rect(position.x, position.yMax - horizontalScrollbar.fixedHeight, clip.width, horizontalScrollbar.fixedHeight),
                                                           scrollPosition.x, clip.width, 0, viewRect.width, horizontalScrollbar);
                }
                else
                {
                    ReserveScrollbarIDs();
                    if (horizontalScrollbar != GUIStyle.none)
                        scrollPosition.x = 0;
                    else
                        scrollPosition.x = Mathf.Clamp(scrollPosition.x, 0, Mathf.Max(viewRect.width - position.width, 0));
                }
                if (needsV && verticalScrollbar != GUIStyle.none)
                {
                    scrollPosition.y = VerticalScrollbar(new Rect(clip.xMax + verticalScrollbar.margin.left, clip.y, verticalScrollbar.fixedWidth, clip.height),
                                                         scrollPosition.y, clip.height, 0, viewRect.height, verticalScrollbar);
                }
                else
                {
                    ReserveScrollbarIDs();
                    if (verticalScrollbar != GUIStyle.none)
                        scrollPosition.y = 0;
                    else
                        scrollPosition.y = Mathf.Clamp(scrollPosition.y, 0, Mathf.Max(viewRect.height - position.height, 0));
                }
                break;
            }
            }
            GUIClip.Push(clip, new Vector2(Mathf.Round(-scrollPosition.x - viewRect.x), Mathf.Round(-scrollPosition.y - viewRect.y)), Vector2.zero, false);
            return scrollPosition;
        }

        // The ids a scrollbar takes (its own and its two end buttons'), for a bar not shown.
        static void ReserveScrollbarIDs()
        {
            GUIUtility.GetControlID(s_SliderHash, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
            GUIUtility.GetControlID(s_RepeatButtonHash, FocusType.Passive);
        }

        public static void EndScrollView() { EndScrollView(true); }

        public static void EndScrollView(bool handleScrollWheel)
        {
            ScrollViewRecord state = (ScrollViewRecord)openScrollViews.Peek();
            GUIUtility.CheckOnGUI();
            GUIClip.Pop();
            openScrollViews.Pop();
            Event e = Event.current;
            if (handleScrollWheel && e.type == EventType.ScrollWheel && state.position.Contains(e.mousePosition))
            {
                Vector2 delta = e.delta;
                state.scrollPosition.x = Mathf.Clamp(state.scrollPosition.x + delta.x * 20f, 0, state.viewRect.width - state.visibleRect.width);
                state.scrollPosition.y = Mathf.Clamp(state.scrollPosition.y + delta.y * 20f, 0, state.viewRect.height - state.visibleRect.height);
                state.apply = true;
                e.Use();
            }
        }

        internal static ScrollViewRecord InnermostScrollView()
        {
            return openScrollViews.Count != 0 ? (ScrollViewRecord)openScrollViews.Peek() : null;
        }

        // Scrolls the innermost open scroll view so that r (in its view's coordinates) shows;
        // it takes effect at the scroll view's next begin call.
        public static void ScrollTo(Rect position)
        {
            ScrollViewRecord topmost = InnermostScrollView();
            if (topmost != null)
                topmost.ScrollTo(position);
        }

        public static bool ScrollTowards(Rect position, float maxDelta)
        {
            ScrollViewRecord topmost = InnermostScrollView();
            if (topmost == null)
                return false;
            return topmost.ScrollTowards(position, maxDelta);
        }
    }
}
