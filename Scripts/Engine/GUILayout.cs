using System;

namespace QuarnEngine
{
    // Automatically placed controls: each asks the layout for its rectangle (a placeholder in
    // the layout event, the computed one after it) and then runs the fixed control with it, in
    // every event. Scripts must make the same calls in the same order in every event of a GUI
    // call. The class keeps no state: everything it records lives in the current layout cache.
    public class GUILayout
    {
        public static void Label(string text, params GUILayoutOption[] options) { DoLabel(GUIContent.Temp(text), GUI.skin.label, options); }

        static void DoLabel(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUI.Label(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static void Box(Texture image, params GUILayoutOption[] options) { DoBox(GUIContent.Temp(image), GUI.skin.box, options); }
        public static void Box(string text, params GUILayoutOption[] options) { DoBox(GUIContent.Temp(text), GUI.skin.box, options); }
        public static void Box(string text, GUIStyle style, params GUILayoutOption[] options) { DoBox(GUIContent.Temp(text), style, options); }

        static void DoBox(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            GUI.Box(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static bool Button(string text, params GUILayoutOption[] options) { return DoButton(GUIContent.Temp(text), GUI.skin.button, options); }

        static bool DoButton(GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            return GUI.Button(GUILayoutUtility.GetRect(content, style, options), content, style);
        }

        public static string TextField(string text, params GUILayoutOption[] options) { return DoTextField(text, -1, false, GUI.skin.textField, options); }
        public static string TextField(string text, GUIStyle style, params GUILayoutOption[] options) { return DoTextField(text, -1, false, style, options); }
        public static string TextArea(string text, params GUILayoutOption[] options) { return DoTextField(text, -1, true, GUI.skin.textArea, options); }

        // A field holding the keyboard is measured with the input method's pending text, which
        // the returned text never includes.
        static string DoTextField(string text, int maxLength, bool multiline, GUIStyle style, GUILayoutOption[] options)
        {
            int id = GUIUtility.GetControlID(FocusType.Keyboard);
            GUIContent content = GUIContent.Temp(text);
            bool focused = GUIUtility.keyboardControl == id;
            if (focused)
                content = GUIContent.Temp(text + Input.compositionString);
            Rect r = GUILayoutUtility.GetRect(content, style, options);
            if (focused)
                content = GUIContent.Temp(text);
            GUI.DoTextField(r, id, content, multiline, maxLength, style, null, '\0');
            return content.text;
        }

        public static bool Toggle(bool value, string text, params GUILayoutOption[] options) { return DoToggle(value, GUIContent.Temp(text), GUI.skin.toggle, options); }

        static bool DoToggle(bool value, GUIContent content, GUIStyle style, GUILayoutOption[] options)
        {
            return GUI.Toggle(GUILayoutUtility.GetRect(content, style, options), value, content, style);
        }

        // A fixed gap along the enclosing group's direction, nothing across it.
        public static void Space(float pixels)
        {
            GUIUtility.CheckOnGUI();
            if (GUILayoutUtility.currentCache.topLevel.isVertical)
                GUILayoutUtility.GetRect(0, pixels, GUILayoutUtility.spaceStyle, new GUILayoutOption[] { Height(pixels) });
            else
                GUILayoutUtility.GetRect(pixels, 0, GUILayoutUtility.spaceStyle, new GUILayoutOption[] { Width(pixels) });
        }

        // A gap of no size whose stretch weight (10000) takes nearly all the free room from
        // controls that stretch with weight 1.
        public static void FlexibleSpace()
        {
            GUIUtility.CheckOnGUI();
            GUILayoutOption option = GUILayoutUtility.currentCache.topLevel.isVertical ? ExpandHeight(true) : ExpandWidth(true);
            option.value = 10000;
            GUILayoutUtility.GetRect(0, 0, GUILayoutUtility.spaceStyle, new GUILayoutOption[] { option });
        }

        public static void BeginHorizontal(params GUILayoutOption[] options) { BeginHorizontal(GUIContent.none, GUIStyle.none, options); }

        public static void BeginHorizontal(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            GUILayoutGroup g = GUILayoutUtility.BeginLayoutGroup(style, options, typeof(GUILayoutGroup));
            g.isVertical = false;
            if (style != GUIStyle.none || content != GUIContent.none)
                GUI.Box(g.rect, content, style);
        }

        public static void EndHorizontal() { GUILayoutUtility.EndLayoutGroup(); }

        public static void BeginVertical(params GUILayoutOption[] options) { BeginVertical(GUIContent.none, GUIStyle.none, options); }

        public static void BeginVertical(GUIContent content, GUIStyle style, params GUILayoutOption[] options)
        {
            GUILayoutGroup g = GUILayoutUtility.BeginLayoutGroup(style, options, typeof(GUILayoutGroup));
            g.isVertical = true;
            if (style != GUIStyle.none)
                GUI.Box(g.rect, content, style);
        }

        public static void EndVertical() { GUILayoutUtility.EndLayoutGroup(); }

        public static void BeginArea(Rect screenRect) { BeginArea(screenRect, GUIContent.none, GUIStyle.none); }

        // A fixed screen area whose contents are placed from its top left corner; it takes no
        // room in the enclosing group.
        public static void BeginArea(Rect screenRect, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            GUILayoutGroup g = GUILayoutUtility.BeginLayoutArea(style, typeof(GUILayoutGroup));
            if (Event.current.type == EventType.Layout)
            {
                g.originAtZero = true;
                g.minWidth = g.maxWidth = screenRect.width;
                g.minHeight = g.maxHeight = screenRect.height;
                g.rect = Rect.MinMaxRect(screenRect.xMin, screenRect.yMin, g.rect.xMax, g.rect.yMax);
            }
            GUI.BeginGroup(g.rect, content, style);
        }

        public static void EndArea()
        {
            GUIUtility.CheckOnGUI();
            if (Event.current.type == EventType.Used)
                return;
            GUILayoutUtility.currentCache.groupStack.Pop();
            GUILayoutUtility.currentCache.topLevel = (GUILayoutGroup)GUILayoutUtility.currentCache.groupStack.Peek();
            GUI.EndGroup();
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, params GUILayoutOption[] options)
        {
            return BeginScrollView(scrollPosition, false, false, GUI.skin.horizontalScrollbar, GUI.skin.verticalScrollbar, GUI.skin.scrollView, options);
        }

        public static Vector2 BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical, GUIStyle horizontalScrollbar,
                                              GUIStyle verticalScrollbar, GUIStyle background, params GUILayoutOption[] options)
        {
            GUIUtility.CheckOnGUI();
            GUILayoutScrollGroup g = (GUILayoutScrollGroup)GUILayoutUtility.BeginLayoutGroup(background, null, typeof(GUILayoutScrollGroup));
            if (Event.current.type == EventType.Layout)
            {
                g.originAtZero = true;
                g.isVertical = true;
                g.stretchWidth = 1;
                g.stretchHeight = 1;
                g.verticalScrollbarStyle = verticalScrollbar;
                g.horizontalScrollbarStyle = horizontalScrollbar;
                g.showsVerticalScrollbar = alwaysShowVertical;
                g.showsHorizontalScrollbar = alwaysShowHorizontal;
                g.ApplyOptions(options);
            }
            return GUI.DoBeginScrollView(g.rect, scrollPosition, new Rect(0, 0, g.viewWidth, g.viewHeight), alwaysShowHorizontal, alwaysShowVertical,
                                         horizontalScrollbar, verticalScrollbar, background);
        }

        public static void EndScrollView() { EndScrollView(true); }

        internal static void EndScrollView(bool handleScrollWheel)
        {
            GUILayoutUtility.EndLayoutGroup();
            GUI.EndScrollView(handleScrollWheel);
        }

        public static GUILayoutOption Width(float width) { return new GUILayoutOption(GUILayoutOptionType.FixedWidth, width); }
        public static GUILayoutOption MinWidth(float minWidth) { return new GUILayoutOption(GUILayoutOptionType.MinWidth, minWidth); }
        public static GUILayoutOption MaxWidth(float maxWidth) { return new GUILayoutOption(GUILayoutOptionType.MaxWidth, maxWidth); }
        public static GUILayoutOption Height(float height) { return new GUILayoutOption(GUILayoutOptionType.FixedHeight, height); }
        public static GUILayoutOption MinHeight(float minHeight) { return new GUILayoutOption(GUILayoutOptionType.MinHeight, minHeight); }
        public static GUILayoutOption ExpandWidth(bool expand) { return new GUILayoutOption(GUILayoutOptionType.StretchWidth, expand ? 1 : 0); }
        public static GUILayoutOption ExpandHeight(bool expand) { return new GUILayoutOption(GUILayoutOptionType.StretchHeight, expand ? 1 : 0); }
    }
}
