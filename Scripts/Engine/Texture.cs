using System;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // The engine's texture formats (5 is 32-bit ARGB; 10 to 12 are block-compressed).
    public enum TextureFormat
    {
        Alpha8 = 1,
        ARGB4444 = 2,
        RGB24 = 3,
        RGBA32 = 4,
        ARGB32 = 5,
        RGB565 = 7,
        DXT1 = 10,
        DXT5 = 12,
        RGBA4444 = 13,
        PVRTC_RGB2 = 30,
        PVRTC_RGBA2 = 31,
        PVRTC_RGB4 = 32,
        PVRTC_RGBA4 = 33,
        ETC_RGB4 = 34,
        ATC_RGB4 = 35,
        ATC_RGBA8 = 36,
        BGRA32 = 37,
    }

    public enum FilterMode
    {
        Point = 0,
        Bilinear = 1,
        Trilinear = 2,
    }

    public enum TextureWrapMode
    {
        Repeat = 0,
        Clamp = 1,
    }

    // Any texture: its size in pixels and how it is sampled.
    public class Texture : Object
    {
        public Texture() {}

        public virtual int height { get { return Internal_GetHeight(this); } }

        public virtual int width { get { return Internal_GetWidth(this); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetWidth(Texture mono);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetHeight(Texture mono);

        public extern FilterMode filterMode { [MethodImpl(MethodImplOptions.InternalCall)] set; }

        public extern TextureWrapMode wrapMode { [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }

    // An image texture that scripts create, fill, load from PNG or JPEG bytes, read back from
    // the screen and encode as PNG. Pixel access needs a readable texture; one that is not
    // raises QuarnException.
    public sealed class Texture2D : Texture
    {
        public Texture2D(int width, int height)
        {
            Internal_Create(this, width, height, TextureFormat.ARGB32, true, false, IntPtr.Zero);
        }

        public Texture2D(int width, int height, TextureFormat format, bool mipmap)
        {
            Internal_Create(this, width, height, format, mipmap, false, IntPtr.Zero);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Create(Texture2D mono, int width, int height, TextureFormat format, bool mipmap, bool linear, IntPtr nativeTex);

        public extern TextureFormat format { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors)
        {
            SetPixels(x, y, blockWidth, blockHeight, colors, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPixels(int x, int y, int blockWidth, int blockHeight, Color[] colors, int miplevel);

        public void SetPixels32(Color32[] colors) { SetPixels32(colors, 0); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPixels32(Color32[] colors, int miplevel);

        // Decodes PNG, else JPEG, into the texture; data neither takes leaves an 8x8
        // placeholder and still answers true.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool LoadImage(byte[] data);

        public Color[] GetPixels() { return GetPixels(0); }

        public Color[] GetPixels(int miplevel)
        {
            int w = width >> miplevel;
            if (w < 1)
                w = 1;
            int h = height >> miplevel;
            if (h < 1)
                h = 1;
            return GetPixels(0, 0, w, h, miplevel);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color[] GetPixels(int x, int y, int blockWidth, int blockHeight, int miplevel);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color32[] GetPixels32(int miplevel);

        public Color32[] GetPixels32() { return GetPixels32(0); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Apply(bool updateMipmaps, bool makeNoLongerReadable);

        public void Apply() { Apply(true, false); }

        // Copies a rectangle of the current render target into the texture at (destX, destY).
        public void ReadPixels(Rect source, int destX, int destY)
        {
            INTERNAL_CALL_ReadPixels(this, ref source, destX, destY, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ReadPixels(Texture2D self, ref Rect source, int destX, int destY, bool recalculateMipMaps);

        // The texture's pixels as a PNG file, or null when encoding fails.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern byte[] EncodeToPNG();
    }

    // A texture that cameras render into.
    public class RenderTexture : Texture
    {
        public override int width { get { return Internal_GetWidth(this); } }

        public override int height { get { return Internal_GetHeight(this); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetWidth(RenderTexture mono);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetHeight(RenderTexture mono);
    }

    // A texture fed by the device camera, read as 32-bit colours.
    public sealed class WebCamTexture : Texture
    {
        // The current frame as width x height colours, row by row, into the array given (which
        // must have that length) or a new one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Color32[] GetPixels32(Color32[] colors);

        public Color32[] GetPixels32() { return GetPixels32(null); }
    }
}
