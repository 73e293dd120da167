using System;
using System.Collections;
using System.Diagnostics;
using System.Runtime.CompilerServices;

[assembly: InternalsVisibleTo("GUITests")]

namespace QuarnEngine
{
    // How DrawTexture fits an image into a rectangle.
    public enum ScaleMode
    {
        StretchToFill = 0,
        ScaleAndCrop = 1,
        ScaleToFit = 2,
    }

    // The immediate-mode controls that scripts call from OnGUI, again for every GUI event.
    // Every control is a family of overloads that only fill defaults (texts and images go into
    // the shared temporary contents, missing styles come from the skin, so they allocate
    // nothing) and funnel into one worker per kind. This file holds the state, the colour,
    // skin and matrix properties and the simple controls; the others are in the GUI*.cs files
    // beside it.
    public partial class GUI
    {
        static GUISkin s_Skin;
        static float s_ScrollbarButtonStep = 10.0f;
        internal static int keyboardTextFieldId = -1;
        internal static int heldScrollButtonId;
        internal static readonly Stack openScrollViews = new Stack();
        static Rect s_StoredRect;

        // Control hints: one per control kind, so kinds never swap ids when a script shows or
        // hides controls between events.
        static readonly int s_BoxHash = StringHash("GUI.Box");
        static readonly int s_RepeatButtonHash = StringHash("GUI.RepeatButton");
        static readonly int s_ToggleHash = StringHash("GUI.Toggle");
        static readonly int s_ButtonGridHash = StringHash("GUI.ButtonGrid");
        static readonly int s_SliderHash = StringHash("GUI.Slider");
        static readonly int s_BeginGroupHash = StringHash("GUI.Group");
        static readonly int s_ScrollviewHash = StringHash("GUI.ScrollView");

        // The string hash of the GUI: h = 31 h + c over the UTF-16 units, wrapping.
        internal static int StringHash(string text)
        {
            int h = 0;
            unchecked
            {
                for (int i = 0; i < text.Length; ++i)
                    h = 31 * h + text[i];
            }
            return h;
        }

        // Held buttons and troughs repeat on a monotonic clock in seconds; tests replace it.
        internal static Func<double> repeatClock;
        internal static double nextRepeatTime = RepeatNow();

        internal static double RepeatNow()
        {
            if (repeatClock != null)
                return repeatClock();
            return (double)Stopwatch.GetTimestamp() / Stopwatch.Frequency;
        }

        internal static float scrollbarButtonStep { get { return s_ScrollbarButtonStep; } set { s_ScrollbarButtonStep = value; } }

        // The active skin: null (or a destroyed skin) installs the default one.
        public static GUISkin skin
        {
            get
            {
                GUIUtility.CheckOnGUI();
                return s_Skin;
            }
            set
            {
                GUIUtility.CheckOnGUI();
                if (!value)
                    value = GUIUtility.GetDefaultSkin();
                s_Skin = value;
                // Without built-in resources there is no default skin to make current.
                if (value)
                    value.MakeCurrent();
            }
        }

        public static Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_color(ref Color value);

        public static Color backgroundColor
        {
            get { Color value; INTERNAL_get_backgroundColor(out value); return value; }
            set { INTERNAL_set_backgroundColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_backgroundColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_backgroundColor(ref Color value);

        public static Color contentColor
        {
            get { Color value; INTERNAL_get_contentColor(out value); return value; }
            set { INTERNAL_set_contentColor(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_contentColor(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_contentColor(ref Color value);

        // Whether a control changed its value in this GUI call.
        public static extern bool changed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Never null: the empty string when no tooltip is set.
        public static string tooltip
        {
            get
            {
                string text = Internal_GetTooltip();
                return text != null ? text : "";
            }
            set { Internal_SetTooltip(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetTooltip();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetTooltip(string value);

        public static string mouseTooltip { get { return Internal_GetMouseTooltip(); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string Internal_GetMouseTooltip();

        public static Matrix4x4 matrix
        {
            get { return GUIClip.GetMatrix(); }
            set { GUIClip.SetMatrix(value); }
        }

        public static extern Material blendMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern Material blitMaterial { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool usePageScrollbars { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A plain stored rectangle; nothing in the GUI reads it.
        public static Rect storedRect { get { return s_StoredRect; } set { s_StoredRect = value; } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNextControlName(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GetNameOfFocusedControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusControl(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InitializeGUIClipTexture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalRepaintEditorWindow();

        // Labels --------------------------------------------------------------------------

        public static void Label(Rect position, string text) { Label(position, GUIContent.Temp(text), s_Skin.label); }
        public static void Label(Rect position, Texture image) { Label(position, GUIContent.Temp(image), s_Skin.label); }
        public static void Label(Rect position, GUIContent content) { Label(position, content, s_Skin.label); }
        public static void Label(Rect position, string text, GUIStyle style) { Label(position, GUIContent.Temp(text), style); }
        public static void Label(Rect position, Texture image, GUIStyle style) { Label(position, GUIContent.Temp(image), style); }

        public static void Label(Rect position, GUIContent content, GUIStyle style) { DoLabel(position, content, style.m_Ptr); }

        internal static void DoLabel(Rect position, GUIContent content, IntPtr style) { INTERNAL_CALL_DoLabel(ref position, content, style); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style);

        // Textures ------------------------------------------------------------------------

        public static void DrawTexture(Rect position, Texture image) { DrawTexture(position, image, ScaleMode.StretchToFill, true, 0); }
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode) { DrawTexture(position, image, scaleMode, true, 0); }
        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend) { DrawTexture(position, image, scaleMode, alphaBlend, 0); }

        public static void DrawTexture(Rect position, Texture image, ScaleMode scaleMode, bool alphaBlend, float imageAspect)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            if (image == null)
            {
                Debug.LogWarning("null texture passed to GUI.DrawTexture");
                return;
            }
            if (imageAspect == 0)
                imageAspect = (float)image.width / (float)image.height;
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.texture = image;
            arguments.leftBorder = 0;
            arguments.rightBorder = 0;
            arguments.topBorder = 0;
            arguments.bottomBorder = 0;
            arguments.color = color;
            arguments.mat = alphaBlend ? blendMaterial : blitMaterial;
            if (!CalculateScaledTextureRects(position, scaleMode, imageAspect, ref arguments.screenRect, ref arguments.sourceRect))
                return;
            Graphics.DrawTexture(ref arguments);
        }

        // The screen and source rectangles of a scale mode (0 stretch, 1 crop, 2 fit); false,
        // with both untouched, for any other mode.
        internal static bool CalculateScaledTextureRects(Rect position, ScaleMode scaleMode, float imageAspect, ref Rect outScreenRect, ref Rect outSourceRect)
        {
            float destAspect = position.width / position.height;
            switch (scaleMode)
            {
            case ScaleMode.StretchToFill:
                outScreenRect = position;
                outSourceRect = new Rect(0, 0, 1, 1);
                return true;
            case ScaleMode.ScaleAndCrop:
                if (destAspect > imageAspect)
                {
                    float stretch = imageAspect / destAspect;
                    outScreenRect = position;
                    outSourceRect = new Rect(0, (1 - stretch) * 0.5f, 1, stretch);
                }
                else
                {
                    float stretch = destAspect / imageAspect;
                    outScreenRect = position;
                    outSourceRect = new Rect(0.5f - stretch * 0.5f, 0, stretch, 1);
                }
                return true;
            case ScaleMode.ScaleToFit:
                if (destAspect > imageAspect)
                {
                    float stretch = imageAspect / destAspect;
                    outScreenRect = new Rect(position.xMin + position.width * (1.0f - stretch) * 0.5f, position.yMin, stretch * position.width, position.height);
                    outSourceRect = new Rect(0, 0, 1, 1);
                }
                else
                {
                    float stretch = destAspect / imageAspect;
                    outScreenRect = new Rect(position.xMin, position.yMin + position.height * (1.0f - stretch) * 0.5f, position.width, stretch * position.height);
                    outSourceRect = new Rect(0, 0, 1, 1);
                }
                return true;
            }
            return false;
        }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords) { DrawTextureWithTexCoords(position, image, texCoords, true); }

        public static void DrawTextureWithTexCoords(Rect position, Texture image, Rect texCoords, bool alphaBlend)
        {
            if (Event.current.type != EventType.Repaint)
                return;
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.texture = image;
            arguments.screenRect = position;
            arguments.sourceRect = texCoords;
            arguments.color = color;
            arguments.mat = alphaBlend ? blendMaterial : blitMaterial;
            Graphics.DrawTexture(ref arguments);
        }

        // Boxes ---------------------------------------------------------------------------

        public static void Box(Rect position, string text) { Box(position, GUIContent.Temp(text), skin.box); }
        public static void Box(Rect position, Texture image) { Box(position, GUIContent.Temp(image), skin.box); }
        public static void Box(Rect position, GUIContent content) { Box(position, content, skin.box); }
        public static void Box(Rect position, string text, GUIStyle style) { Box(position, GUIContent.Temp(text), style); }
        public static void Box(Rect position, Texture image, GUIStyle style) { Box(position, GUIContent.Temp(image), style); }

        // Draws on repaint only; never consumes an event.
        public static void Box(Rect position, GUIContent content, GUIStyle style)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_BoxHash, FocusType.Passive);
            if (Event.current.type == EventType.Repaint)
                style.Draw(position, content, id);
        }

        // Buttons -------------------------------------------------------------------------

        public static bool Button(Rect position, string text) { return DoButton(position, GUIContent.Temp(text), s_Skin.button.m_Ptr); }
        public static bool Button(Rect position, Texture image) { return DoButton(position, GUIContent.Temp(image), s_Skin.button.m_Ptr); }
        public static bool Button(Rect position, GUIContent content) { return DoButton(position, content, s_Skin.button.m_Ptr); }
        public static bool Button(Rect position, string text, GUIStyle style) { return DoButton(position, GUIContent.Temp(text), style.m_Ptr); }
        public static bool Button(Rect position, Texture image, GUIStyle style) { return DoButton(position, GUIContent.Temp(image), style.m_Ptr); }

        // True on the release that completes a click inside the button.
        public static bool Button(Rect position, GUIContent content, GUIStyle style) { return DoButton(position, content, style.m_Ptr); }

        internal static bool DoButton(Rect position, GUIContent content, IntPtr style) { return INTERNAL_CALL_DoButton(ref position, content, style); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style);

        public static bool RepeatButton(Rect position, string text) { return DoRepeatButton(position, GUIContent.Temp(text), skin.button, FocusType.Native); }
        public static bool RepeatButton(Rect position, Texture image) { return DoRepeatButton(position, GUIContent.Temp(image), skin.button, FocusType.Native); }
        public static bool RepeatButton(Rect position, GUIContent content) { return DoRepeatButton(position, content, skin.button, FocusType.Native); }
        public static bool RepeatButton(Rect position, string text, GUIStyle style) { return DoRepeatButton(position, GUIContent.Temp(text), style, FocusType.Native); }
        public static bool RepeatButton(Rect position, Texture image, GUIStyle style) { return DoRepeatButton(position, GUIContent.Temp(image), style, FocusType.Native); }
        public static bool RepeatButton(Rect position, GUIContent content, GUIStyle style) { return DoRepeatButton(position, content, style, FocusType.Native); }

        // True on every repaint while held with the pointer over it, and on the release inside.
        static bool DoRepeatButton(Rect position, GUIContent content, GUIStyle style, FocusType focusType)
        {
            GUIUtility.CheckOnGUI();
            int id = GUIUtility.GetControlID(s_RepeatButtonHash, focusType, position);
            Event e = Event.current;
            switch (e.GetTypeForControl(id))
            {
            case EventType.MouseDown:
                if (position.Contains(e.mousePosition))
                {
                    GUIUtility.hotControl = id;
                    e.Use();
                }
                return false;
            case EventType.MouseUp:
                if (GUIUtility.hotControl == id)
                {
                    GUIUtility.hotControl = 0;
                    e.Use();
                    return position.Contains(e.mousePosition);
                }
                return false;
            case EventType.Repaint:
                style.Draw(position, content, id);
                return id == GUIUtility.hotControl && position.Contains(e.mousePosition);
            }
            return false;
        }

        // Toggles -------------------------------------------------------------------------

        public static bool Toggle(Rect position, bool value, string text) { return Toggle(position, value, GUIContent.Temp(text), s_Skin.toggle); }
        public static bool Toggle(Rect position, bool value, Texture image) { return Toggle(position, value, GUIContent.Temp(image), s_Skin.toggle); }
        public static bool Toggle(Rect position, bool value, GUIContent content) { return Toggle(position, value, content, s_Skin.toggle); }
        public static bool Toggle(Rect position, bool value, string text, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(text), style); }
        public static bool Toggle(Rect position, bool value, Texture image, GUIStyle style) { return Toggle(position, value, GUIContent.Temp(image), style); }

        // The new value; flipping it sets GUI.changed.
        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            return DoToggle(position, GUIUtility.GetControlID(s_ToggleHash, FocusType.Native, position), value, content, style.m_Ptr);
        }

        internal static bool DoToggle(Rect position, int id, bool value, GUIContent content, IntPtr style)
        {
            return INTERNAL_CALL_DoToggle(ref position, id, value, content, style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style);
    }
}
