using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

#pragma warning disable 169, 414, 649

namespace QuarnEngine
{
    public enum FontStyle
    {
        Normal = 0,
        Bold = 1,
        Italic = 2,
        BoldAndItalic = 3,
    }

    // One glyph of a font: its character, where it lies in the font texture (uv) and on the
    // line (vert), its advance, the size and style it was made for and whether it is stored
    // turned.
    [StructLayout(LayoutKind.Sequential)]
    public struct CharacterInfo
    {
        public int index;
        public Rect uv;
        public Rect vert;
        public float width;
        public int size;
        public FontStyle style;
        public bool flipped;
    }

    // A font: its glyphs, names and texture. The engine calls the texture-rebuild callback when
    // a dynamic font's texture was rebuilt.
    public sealed class Font : Object
    {
        public delegate void FontTextureRebuildCallback();

        FontTextureRebuildCallback m_FontTextureRebuildCallback;

        public Font() { Internal_CreateFont(this, null); }

        public Font(string name) { Internal_CreateFont(this, name); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_CreateFont(Font self, string name);

        public FontTextureRebuildCallback textureRebuildCallback
        {
            get { return m_FontTextureRebuildCallback; }
            set { m_FontTextureRebuildCallback = value; }
        }

        public event FontTextureRebuildCallback textureRebuilt
        {
            add { m_FontTextureRebuildCallback += value; }
            remove { m_FontTextureRebuildCallback -= value; }
        }

        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string[] fontNames
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern CharacterInfo[] characterInfo
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool HasCharacter(char c);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RequestCharactersInTexture(string characters, int size, FontStyle style);

        public void RequestCharactersInTexture(string characters, int size) { RequestCharactersInTexture(characters, size, FontStyle.Normal); }

        public void RequestCharactersInTexture(string characters) { RequestCharactersInTexture(characters, 0, FontStyle.Normal); }

        // False, leaving info as it was, when the character is not in the font texture.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetCharacterInfo(char ch, out CharacterInfo info, int size, FontStyle style);

        public bool GetCharacterInfo(char ch, out CharacterInfo info, int size) { return GetCharacterInfo(ch, out info, size, FontStyle.Normal); }

        public bool GetCharacterInfo(char ch, out CharacterInfo info) { return GetCharacterInfo(ch, out info, 0, FontStyle.Normal); }

        void InvokeFontTextureRebuildCallback_Internal()
        {
            if (m_FontTextureRebuildCallback != null)
                m_FontTextureRebuildCallback();
        }
    }

    // 3D text: a mesh of the text in a font. The engine keeps the colour as four bytes, so a
    // colour reads back rounded to multiples of 1/255.
    public sealed class TextMesh : Component
    {
        public extern string text
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern Font font { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern int fontSize { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern float characterSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float lineSpacing { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_color(ref Color value);
    }

    public class GUIElement : Behaviour {}

    // Screen-space text drawn by the GUI layer of a camera.
    public sealed class GUIText : GUIElement
    {
        public extern string text { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public Vector2 pixelOffset { set { Internal_SetPixelOffset(value); } }

        void Internal_SetPixelOffset(Vector2 value) { INTERNAL_CALL_Internal_SetPixelOffset(this, ref value); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetPixelOffset(GUIText self, ref Vector2 value);

        public extern int fontSize { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public extern FontStyle fontStyle { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // The camera component that draws GUI elements and finds the one under a screen point.
    public sealed class GUILayer : Behaviour
    {
        public GUIElement HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(this, ref screenPosition); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GUIElement INTERNAL_CALL_HitTest(GUILayer self, ref Vector3 screenPosition);
    }
}
