using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace QuarnEngine
{
    // What a control shows: a text, an image and a tooltip. The engine reads the three fields
    // in this order when a control draws the content. The shared temporaries let the control
    // overloads that take a text or an image allocate nothing: a control must not keep the
    // content it was given beyond its call.
    [StructLayout(LayoutKind.Sequential)]
    public class GUIContent
    {
        string m_Text = "";
        Texture m_Image;
        string m_Tooltip = "";

        public static readonly GUIContent none = new GUIContent("");
        static readonly GUIContent s_Text = new GUIContent();
        static readonly GUIContent s_Image = new GUIContent();
        static readonly GUIContent s_TextImage = new GUIContent();

        public GUIContent() {}

        public GUIContent(string text) { m_Text = text; }

        public GUIContent(Texture image) { m_Image = image; }

        public GUIContent(GUIContent src)
        {
            m_Text = src.m_Text;
            m_Image = src.m_Image;
            m_Tooltip = src.m_Tooltip;
        }

        public string text { get { return m_Text; } set { m_Text = value; } }
        public Texture image { get { return m_Image; } }
        public string tooltip { get { return m_Tooltip; } }

        // 0 for an empty text; otherwise 37 times the text's hash. Image and tooltip do not count.
        public override int GetHashCode()
        {
            if (string.IsNullOrEmpty(m_Text))
                return 0;
            return 37 * GUI.StringHash(m_Text);
        }

        internal static GUIContent Temp(string t)
        {
            s_Text.m_Text = t;
            return s_Text;
        }

        internal static GUIContent Temp(Texture i)
        {
            s_Image.m_Image = i;
            return s_Image;
        }

        internal static GUIContent Temp(string t, Texture i)
        {
            s_TextImage.m_Text = t;
            s_TextImage.m_Image = i;
            return s_TextImage;
        }

        // Fresh contents, one per element (toolbars and selection grids keep them for the call).
        internal static GUIContent[] Temp(string[] texts)
        {
            GUIContent[] contents = new GUIContent[texts.Length];
            for (int i = 0; i < texts.Length; ++i)
                contents[i] = new GUIContent(texts[i]);
            return contents;
        }

        internal static GUIContent[] Temp(Texture[] images)
        {
            GUIContent[] contents = new GUIContent[images.Length];
            for (int i = 0; i < images.Length; ++i)
                contents[i] = new GUIContent(images[i]);
            return contents;
        }

        // The end of every GUI call lets go of the texts and images the temporaries hold.
        internal static void ClearStaticCache()
        {
            s_Text.m_Text = null;
            s_Image.m_Image = null;
            s_TextImage.m_Text = null;
            s_TextImage.m_Image = null;
        }
    }

    // The GUI's clip stack as scripts reach it: each call works on the current GUI state.
    public sealed class GUIClip
    {
        internal static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
        {
            INTERNAL_CALL_Push(ref screenRect, ref scrollOffset, ref renderOffset, resetOffset);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Push(ref Rect screenRect, ref Vector2 scrollOffset, ref Vector2 renderOffset, bool resetOffset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Pop();

        // From the innermost clip's coordinates to the screen's GUI coordinates.
        public static Vector2 Unclip(Vector2 pos)
        {
            INTERNAL_CALL_Unclip_Vector2(ref pos);
            return pos;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Unclip_Vector2(ref Vector2 pos);

        // From the screen's GUI coordinates into the innermost clip's.
        public static Vector2 Clip(Vector2 absolutePos)
        {
            INTERNAL_CALL_Clip_Vector2(ref absolutePos);
            return absolutePos;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Clip_Vector2(ref Vector2 absolutePos);

        internal static Matrix4x4 GetMatrix()
        {
            Matrix4x4 m;
            GetMatrix(out m);
            return m;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetMatrix(out Matrix4x4 m);

        internal static void SetMatrix(Matrix4x4 m) { INTERNAL_CALL_SetMatrix(ref m); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetMatrix(ref Matrix4x4 m);
    }
}
