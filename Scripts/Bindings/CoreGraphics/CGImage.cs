using System;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.CoreFoundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;

namespace Pexla.iOS.Native.CoreGraphics
{
    // A native image; moves pixels between engine textures (bottom row first) and images
    // (top row first).
    public class CGImage : CFType
    {
        [DllImport("__Internal")] static extern string PX_CGImage_fromTexture2D(IntPtr pixels, int width, int height);
        [DllImport("__Internal")] static extern bool PX_CGImage_toTexture2D(ref byte id, IntPtr pixels, int width, int height);
        [DllImport("__Internal")] static extern int PX_CGImage_CGImageGetWidth(ref byte id);
        [DllImport("__Internal")] static extern int PX_CGImage_CGImageGetHeight(ref byte id);

        public CGImage(SentinelType key) : base(key) {}
        public CGImage(SentinelType key, string id) : base(key) { Register("CGImage", id); }

        public static CGImage FromTexture2D(Texture2D texture)
        {
            if (texture == null)
                return null;
            return FromPixels(texture.GetPixels32(), texture.width, texture.height);
        }

        public static CGImage FromTexture2D(WebCamTexture texture)
        {
            if (texture == null)
                return null;
            return FromPixels(texture.GetPixels32(), texture.width, texture.height);
        }

        static CGImage FromPixels(Color32[] pixels, int width, int height)
        {
            _RuntimeInit.EnsureStarted();
            if (pixels == null || width < 0 || height < 0 || (long)width * height > pixels.Length)
                return null;
            GCHandle pin = GCHandle.Alloc(pixels, GCHandleType.Pinned);
            string id;
            try
            {
                id = PX_CGImage_fromTexture2D(pin.AddrOfPinnedObject(), width, height);
            }
            finally
            {
                pin.Free();
            }
            id = _RuntimeNative.Text(id);
            return string.IsNullOrEmpty(id) ? null : new CGImage(Sentinel, id);
        }

        public Texture2D ToTexture2D()
        {
            var texture = new Texture2D(Width, Height);
            return ToTexture2D(texture) ? texture : null;
        }

        public bool ToTexture2D(Texture2D texture)
        {
            if (texture == null)
                return false;
            int w = Width, h = Height;
            if (texture.width != w || texture.height != h)
                return false;
            var pixels = new Color32[w * h];
            GCHandle pin = GCHandle.Alloc(pixels, GCHandleType.Pinned);
            bool ok;
            try
            {
                ok = PX_CGImage_toTexture2D(ref IdUtf8[0], pin.AddrOfPinnedObject(), w, h);
            }
            finally
            {
                pin.Free();
            }
            if (!_RuntimeNative.Bool(ok))
                return false;
            texture.SetPixels32(pixels);
            texture.Apply();
            return true;
        }

        public int Width { get { return _RuntimeNative.Int(PX_CGImage_CGImageGetWidth(ref IdUtf8[0])); } }
        public int Height { get { return _RuntimeNative.Int(PX_CGImage_CGImageGetHeight(ref IdUtf8[0])); } }
    }
}
