using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace QuarnEngine
{
    // Where text is placed in a rectangle, row by row from the upper left.
    public enum TextAnchor
    {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8,
    }

    // How a style lays out a content's image beside its text.
    public enum ImagePosition
    {
        ImageLeft = 0,
        ImageAbove = 1,
        ImageOnly = 2,
        TextOnly = 3,
    }

    // What a style draw hands the engine, laid out as the engine reads it: on a 64-bit runtime
    // the style's address takes 8 bytes, 40 in all.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawArguments
    {
        public IntPtr target;
        public Rect position;
        public int isHover;
        public int isActive;
        public int on;
        public int hasKeyboardFocus;
    }

    // The same for a draw with a text selection: 84 bytes of fields, 88 with the padding that
    // the style's address imposes on a 64-bit runtime.
    [StructLayout(LayoutKind.Sequential)]
    internal struct Internal_DrawWithTextSelectionArguments
    {
        public IntPtr target;
        public Rect position;
        public int firstPos;
        public int lastPos;
        public Color cursorColor;
        public Color selectionColor;
        public int isHover;
        public int isActive;
        public int on;
        public int hasKeyboardFocus;
        public int drawSelectionAsComposition;
    }

    // The background and text colour of one state of a style: a view into the style's engine
    // record (which it keeps alive through the style), or a record of its own.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyleState
    {
        internal IntPtr m_Ptr;
        readonly GUIStyle m_SourceStyle;
        Texture2D m_Background;

        public GUIStyleState() { Init(); }

        internal GUIStyleState(GUIStyle sourceStyle, IntPtr source)
        {
            m_SourceStyle = sourceStyle;
            m_Ptr = source;
            RefreshBackground();
        }

        ~GUIStyleState()
        {
            if (m_SourceStyle == null)
                Cleanup();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        public Texture2D background { get { return m_Background; } }

        internal void RefreshBackground() { m_Background = GetBackgroundInternal(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D GetBackgroundInternal();

        public Color textColor { set { INTERNAL_set_textColor(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_textColor(ref Color value);
    }

    // A GUI style: how a control's background, text and image are drawn and measured, held in
    // an engine record that the object owns (its first field is the record's address). State
    // and offset views are made on first use and write through to the record.
    [StructLayout(LayoutKind.Sequential)]
    public class GUIStyle
    {
        internal IntPtr m_Ptr;
        GUIStyleState m_Normal, m_Hover, m_Active, m_Focused;
        GUIStyleState m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
        RectOffset m_Border, m_Margin, m_Padding, m_Overflow;
        Font m_FontInternal;

        static GUIStyle s_None;

        // When false, text drawn with a selection never looks keyboard-focused.
        public static bool showKeyboardFocus = true;

        public GUIStyle() { Init(); }

        ~GUIStyle() { Cleanup(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        // The shared empty style, one object for the whole run.
        public static GUIStyle none
        {
            get
            {
                if (s_None == null)
                    s_None = new GUIStyle();
                return s_None;
            }
        }

        // Called by the engine after it stored new values into the record, and by the skin when
        // it is enabled: refreshes the cached font and state backgrounds.
        internal void Apply()
        {
            m_FontInternal = GetFontInternal();
            normal.RefreshBackground();
            hover.RefreshBackground();
            active.RefreshBackground();
            focused.RefreshBackground();
            onNormal.RefreshBackground();
            onHover.RefreshBackground();
            onActive.RefreshBackground();
            onFocused.RefreshBackground();
        }

        internal Font cachedFont { get { return m_FontInternal; } }

        GUIStyleState State(ref GUIStyleState view, int index)
        {
            if (view == null)
                view = new GUIStyleState(this, GetStyleStatePtr(index));
            return view;
        }

        public GUIStyleState normal { get { return State(ref m_Normal, 0); } }
        public GUIStyleState hover { get { return State(ref m_Hover, 1); } }
        public GUIStyleState active { get { return State(ref m_Active, 2); } }
        public GUIStyleState focused { get { return State(ref m_Focused, 3); } }
        public GUIStyleState onNormal { get { return State(ref m_OnNormal, 4); } }
        public GUIStyleState onHover { get { return State(ref m_OnHover, 5); } }
        public GUIStyleState onActive { get { return State(ref m_OnActive, 6); } }
        public GUIStyleState onFocused { get { return State(ref m_OnFocused, 7); } }

        RectOffset Offset(ref RectOffset view, int index)
        {
            if (view == null)
                view = new RectOffset(this, GetRectOffsetPtr(index));
            return view;
        }

        public RectOffset border { get { return Offset(ref m_Border, 0); } }
        public RectOffset margin { get { return Offset(ref m_Margin, 1); } }

        // Setting copies the four values; the view stays this style's.
        public RectOffset padding
        {
            get { return Offset(ref m_Padding, 2); }
            set { AssignRectOffset(2, value.m_Ptr); }
        }

        public RectOffset overflow { get { return Offset(ref m_Overflow, 3); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern IntPtr GetStyleStatePtr(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern IntPtr GetRectOffsetPtr(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void AssignRectOffset(int idx, IntPtr srcRectOffset);

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern ImagePosition imagePosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern TextAnchor alignment
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool wordWrap
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public Vector2 contentOffset
        {
            get { Vector2 value; INTERNAL_get_contentOffset(out value); return value; }
            set { INTERNAL_set_contentOffset(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_contentOffset(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_contentOffset(ref Vector2 value);

        internal Vector2 Internal_clipOffset { set { INTERNAL_set_Internal_clipOffset(ref value); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_Internal_clipOffset(ref Vector2 value);

        public extern float fixedWidth { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float fixedHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool stretchWidth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool stretchHeight
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Font GetFontInternal();

        // The font's line height rounded to a whole pixel, halves to even.
        public float lineHeight { get { return Mathf.Round(Internal_GetLineHeight(m_Ptr)); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetLineHeight(IntPtr target);

        // The GUI's font when a style names none; null selects the built-in font.
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDefaultFont(Font font);

        // A style with word wrap whose height is not fixed and that shows text is laid out
        // with a height that depends on the width it gets.
        internal bool heightDependsOnWidth
        {
            get { return fixedHeight == 0 && wordWrap && imagePosition != ImagePosition.ImageOnly; }
        }

        public Vector2 CalcSize(GUIContent content)
        {
            Vector2 size;
            Internal_CalcSize(m_Ptr, content, out size);
            return size;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcSize(IntPtr target, GUIContent content, out Vector2 ret);

        public float CalcHeight(GUIContent content, float width) { return Internal_CalcHeight(m_Ptr, content, width); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_CalcHeight(IntPtr target, GUIContent content, float width);

        public void CalcMinMaxWidth(GUIContent content, out float minWidth, out float maxWidth)
        {
            Internal_CalcMinMaxWidth(m_Ptr, content, out minWidth, out maxWidth);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CalcMinMaxWidth(IntPtr target, GUIContent content, out float minWidth, out float maxWidth);

        // The pixel position of a character index of the content drawn in the rectangle.
        public Vector2 GetCursorPixelPosition(Rect position, GUIContent content, int cursorStringIndex)
        {
            Vector2 value;
            INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, ref position, content, cursorStringIndex, out value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_GetCursorPixelPosition(IntPtr target, ref Rect position, GUIContent content, int cursorStringIndex, out Vector2 ret);

        // The character index under a pixel position of the content drawn in the rectangle.
        public int GetCursorStringIndex(Rect position, GUIContent content, Vector2 cursorPixelPosition)
        {
            return INTERNAL_CALL_Internal_GetCursorStringIndex(m_Ptr, ref position, content, ref cursorPixelPosition);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetCursorStringIndex(IntPtr target, ref Rect position, GUIContent content, ref Vector2 cursorPixelPosition);

        public void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Draw(position, GUIContent.none, isHover, isActive, on, hasKeyboardFocus);
        }

        public void Draw(Rect position, GUIContent content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
        {
            Internal_DrawArguments arguments = new Internal_DrawArguments();
            arguments.target = m_Ptr;
            arguments.position = position;
            arguments.isHover = isHover ? 1 : 0;
            arguments.isActive = isActive ? 1 : 0;
            arguments.on = on ? 1 : 0;
            arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
            Internal_Draw(content, ref arguments);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Draw(GUIContent content, ref Internal_DrawArguments arguments);

        public void Draw(Rect position, GUIContent content, int controlID) { Draw(position, content, controlID, false); }

        // Hover, active and keyboard focus follow from the control id.
        public void Draw(Rect position, GUIContent content, int controlID, bool on)
        {
            if (content == null)
            {
                Debug.LogError("Style.Draw may not be called with GUIContent that is null.");
                return;
            }
            INTERNAL_CALL_Internal_Draw2(m_Ptr, ref position, content, controlID, on);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_Draw2(IntPtr style, ref Rect position, GUIContent content, int controlID, bool on);

        public void DrawCursor(Rect position, GUIContent content, int controlID, int characterIndex)
        {
            Event e = Event.current;
            if (e == null || e.type != EventType.Repaint)
                return;
            Color cursorColor = CursorColor();
            INTERNAL_CALL_Internal_DrawCursor(m_Ptr, ref position, content, characterIndex, ref cursorColor);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawCursor(IntPtr target, ref Rect position, GUIContent content, int pos, ref Color cursorColor);

        public void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter)
        {
            DrawWithTextSelection(position, content, controlID, firstSelectedCharacter, lastSelectedCharacter, false);
        }

        internal void DrawWithTextSelection(Rect position, GUIContent content, int controlID, int firstSelectedCharacter, int lastSelectedCharacter,
                                            bool drawSelectionAsComposition)
        {
            Internal_DrawWithTextSelectionArguments arguments = new Internal_DrawWithTextSelectionArguments();
            arguments.target = m_Ptr;
            arguments.position = position;
            arguments.firstPos = firstSelectedCharacter;
            arguments.lastPos = lastSelectedCharacter;
            arguments.cursorColor = CursorColor();
            arguments.selectionColor = GUI.skin.settings.selectionColor;
            Event e = Event.current;
            arguments.isHover = e != null && position.Contains(e.mousePosition) ? 1 : 0;
            arguments.isActive = controlID == GUIUtility.hotControl ? 1 : 0;
            arguments.on = 0;
            arguments.hasKeyboardFocus = controlID == GUIUtility.keyboardControl && showKeyboardFocus ? 1 : 0;
            arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
            Internal_DrawWithTextSelection(content, ref arguments);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawWithTextSelection(GUIContent content, ref Internal_DrawWithTextSelectionArguments arguments);

        // The skin's cursor colour while the blink is in its visible half (always, when the blink
        // speed is 0), else transparent.
        static Color CursorColor()
        {
            GUISettings settings = GUI.skin.settings;
            float speed = settings.cursorFlashSpeed;
            double phase = speed != 0 ? ((double)Time.realtimeSinceStartup - (double)Internal_GetCursorFlashOffset()) % speed / speed : 0;
            if (speed == 0 || phase < 0.5)
                return settings.cursorColor;
            return new Color(0, 0, 0, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashOffset();

        public override string ToString() { return TextFormat.Format("GUIStyle '{0}'", new object[] { name }); }
    }
}
