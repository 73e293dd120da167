using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // Automatic layout: one layout tree per GUI owner (a behaviour, by instance id) and per
    // window. The layout event records entries into a fresh tree, which is measured and placed
    // when the GUI call ends; the following event replays the same calls, each taking the next
    // recorded entry's rectangle.
    public partial class GUILayoutUtility
    {
        internal sealed class LayoutCache
        {
            internal GUILayoutGroup topLevel = new GUILayoutGroup();
            internal Stack groupStack = new Stack();
            internal GUILayoutGroup floatingGroups = new GUILayoutGroup();

            internal LayoutCache()
            {
                groupStack.Push(topLevel);
            }
        }

        static readonly Dictionary<int, LayoutCache> layoutCachesByOwner = new Dictionary<int, LayoutCache>();
        static readonly Dictionary<int, LayoutCache> windowLayoutCaches = new Dictionary<int, LayoutCache>();
        internal static LayoutCache currentCache = new LayoutCache();
        static readonly Rect placeholderRect = new Rect(0, 0, 1, 1);
        static GUIStyle s_SpaceStyle;

        internal static LayoutCache SelectLayoutCache(int instanceID, bool isWindow)
        {
            Dictionary<int, LayoutCache> store = isWindow ? windowLayoutCaches : layoutCachesByOwner;
            LayoutCache cache;
            if (!store.TryGetValue(instanceID, out cache))
            {
                cache = new LayoutCache();
                store[instanceID] = cache;
            }
            currentCache.topLevel = cache.topLevel;
            currentCache.groupStack = cache.groupStack;
            currentCache.floatingGroups = cache.floatingGroups;
            return cache;
        }

        internal static void DropOwner(int instanceID) { layoutCachesByOwner.Remove(instanceID); }

        internal static void CollectOwners(List<int> owners)
        {
            foreach (int owner in layoutCachesByOwner.Keys)
                owners.Add(owner);
        }

        internal static int OwnerCount { get { return layoutCachesByOwner.Count; } }

        // The owner's tree is made afresh in the layout event and replayed otherwise.
        internal static void BeginLayout(int instanceID)
        {
            LayoutCache cache = SelectLayoutCache(instanceID, false);
            if (Event.current.type == EventType.Layout)
            {
                currentCache.topLevel = cache.topLevel = new GUILayoutGroup();
                currentCache.groupStack.Clear();
                currentCache.groupStack.Push(currentCache.topLevel);
                currentCache.floatingGroups = cache.floatingGroups = new GUILayoutGroup();
            }
        }

        internal static void BeginWindowLayout(int windowID, GUIStyle style, GUILayoutOption[] options)
        {
            LayoutCache cache = SelectLayoutCache(windowID, true);
            if (Event.current.type == EventType.Layout)
            {
                currentCache.topLevel = cache.topLevel = new GUILayoutGroup();
                currentCache.topLevel.style = style;
                currentCache.topLevel.windowID = windowID;
                if (options != null)
                    currentCache.topLevel.ApplyOptions(options);
                currentCache.groupStack.Clear();
                currentCache.groupStack.Push(currentCache.topLevel);
                currentCache.floatingGroups = cache.floatingGroups = new GUILayoutGroup();
            }
        }

        // A behaviour's tree against the screen (never wider or taller than its own maximum);
        // a window's tree in place. Then the areas, in place.
        internal static void LayoutToScreen()
        {
            if (currentCache.topLevel.windowID == -1)
            {
                currentCache.topLevel.CalcWidth();
                currentCache.topLevel.SetHorizontal(0, Mathf.Min(Screen.width, currentCache.topLevel.maxWidth));
                currentCache.topLevel.CalcHeight();
                currentCache.topLevel.SetVertical(0, Mathf.Min(Screen.height, currentCache.topLevel.maxHeight));
                LayoutFloatingGroups(currentCache.floatingGroups);
            }
            else
            {
                LayoutGroupInPlace(currentCache.topLevel);
                LayoutFloatingGroups(currentCache.floatingGroups);
            }
        }

        internal static void LayoutFullScreen()
        {
            currentCache.topLevel.CalcWidth();
            currentCache.topLevel.SetHorizontal(0, Screen.width);
            currentCache.topLevel.CalcHeight();
            currentCache.topLevel.SetVertical(0, Screen.height);
            LayoutFloatingGroups(currentCache.floatingGroups);
        }

        internal static void LayoutFloatingGroups(GUILayoutGroup holder)
        {
            foreach (GUILayoutEntry entry in holder.entries)
                LayoutGroupInPlace((GUILayoutGroup)entry);
            holder.ResetCursor();
        }

        static void LayoutGroupInPlace(GUILayoutGroup group)
        {
            float minWidth = group.minWidth;
            float maxWidth = group.maxWidth;
            group.CalcWidth();
            group.SetHorizontal(group.rect.x, Mathf.Clamp(group.maxWidth, minWidth, maxWidth));
            float minHeight = group.minHeight;
            float maxHeight = group.maxHeight;
            group.CalcHeight();
            group.SetVertical(group.rect.y, Mathf.Clamp(group.maxHeight, minHeight, maxHeight));
        }

        static GUILayoutGroup CreateGroupOfType(Type layoutType)
        {
            if (!typeof(GUILayoutGroup).IsAssignableFrom(layoutType))
                throw new ArgumentException("The type of a layout group must be GUILayoutGroup or derived from it");
            return (GUILayoutGroup)Activator.CreateInstance(layoutType);
        }

        // A group in the flow of the current group: new in the layout and used events, the
        // recorded one otherwise.
        internal static GUILayoutGroup BeginLayoutGroup(GUIStyle style, GUILayoutOption[] options, Type layoutType)
        {
            return OpenGroup(currentCache.topLevel, style, options, layoutType);
        }

        internal static void EndLayoutGroup()
        {
            currentCache.groupStack.Pop();
            currentCache.topLevel = (GUILayoutGroup)currentCache.groupStack.Peek();
        }

        // An area: laid out in place, not in the flow of the enclosing group.
        internal static GUILayoutGroup BeginLayoutArea(GUIStyle style, Type layoutType)
        {
            return OpenGroup(currentCache.floatingGroups, style, null, layoutType);
        }

        // The group opened in `holder`, pushed and made the top level.
        static GUILayoutGroup OpenGroup(GUILayoutGroup holder, GUIStyle style, GUILayoutOption[] options, Type layoutType)
        {
            GUILayoutGroup g;
            EventType type = Event.current.type;
            if (type == EventType.Layout || type == EventType.Used)
            {
                g = CreateGroupOfType(layoutType);
                g.style = style;
                if (options != null)
                    g.ApplyOptions(options);
                holder.Add(g);
            }
            else
            {
                g = holder.NextEntry() as GUILayoutGroup;
                if (g == null)
                    throw new ArgumentException("GUILayout: a group was expected in this " + Event.current.type + " event: the GUI calls differ from those of the layout event");
                g.ResetCursor();
            }
            currentCache.groupStack.Push(g);
            currentCache.topLevel = g;
            return g;
        }

        public static Rect GetRect(GUIContent content, GUIStyle style) { return GetRectForContent(content, style, null); }

        public static Rect GetRect(GUIContent content, GUIStyle style, params GUILayoutOption[] options) { return GetRectForContent(content, style, options); }

        static Rect GetRectForContent(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            switch (Event.current.type)
            {
            case EventType.Layout:
                if (style.heightDependsOnWidth)
                    currentCache.topLevel.Add(new GUILayoutWordWrapEntry(style, content, options));
                else
                {
                    Vector2 size = style.CalcSize(content);
                    currentCache.topLevel.Add(new GUILayoutEntry(size.x, size.x, size.y, size.y, style, options));
                }
                return placeholderRect;
            case EventType.Used:
                return placeholderRect;
            default:
                return currentCache.topLevel.NextEntry().rect;
            }
        }

        public static Rect GetRect(float width, float height) { return GetRectForSize(width, width, height, height, GUIStyle.none, null); }

        public static Rect GetRect(float width, float height, GUIStyle style, params GUILayoutOption[] options)
        {
            return GetRectForSize(width, width, height, height, style, options);
        }

        static Rect GetRectForSize(float minWidth, float maxWidth, float minHeight, float maxHeight, GUIStyle style, GUILayoutOption[] options)
        {
            switch (Event.current.type)
            {
            case EventType.Layout:
                currentCache.topLevel.Add(new GUILayoutEntry(minWidth, maxWidth, minHeight, maxHeight, style, options));
                return placeholderRect;
            case EventType.Used:
                return placeholderRect;
            default:
                return currentCache.topLevel.NextEntry().rect;
            }
        }

        // The style of fixed and flexible space: never stretches in width, whatever a script
        // did to it between reads.
        internal static GUIStyle spaceStyle
        {
            get
            {
                if (s_SpaceStyle == null)
                    s_SpaceStyle = new GUIStyle();
                s_SpaceStyle.stretchWidth = false;
                return s_SpaceStyle;
            }
        }
    }
}
