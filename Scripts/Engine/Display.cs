using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

#pragma warning disable 649

namespace QuarnEngine
{
    // A colour or depth buffer of a display or render texture.
    [StructLayout(LayoutKind.Sequential)]
    public struct RenderBuffer
    {
        internal int m_RenderTextureInstanceID;
        internal IntPtr m_BufferPtr;
    }

    // A screen the device drives. It holds the shell's index of the screen (0 the main one),
    // never an address: the engine checks the index against the shell's list on every call,
    // and a screen that went away answers sizes of 0 and ignores requests.
    public sealed class Display
    {
        internal IntPtr nativeDisplay;

        public static Display[] displays = new Display[] { new Display() };
        static Display _mainDisplay = displays[0];

        public delegate void DisplaysUpdatedDelegate();
        public static event DisplaysUpdatedDelegate onDisplaysUpdated;

        internal Display() { nativeDisplay = new IntPtr(0); }
        internal Display(IntPtr nativeDisplay) { this.nativeDisplay = nativeDisplay; }

        public int renderingWidth
        {
            get
            {
                int width = 0, height = 0;
                GetRenderingExtImpl(nativeDisplay, out width, out height);
                return width;
            }
        }

        public int renderingHeight
        {
            get
            {
                int width = 0, height = 0;
                GetRenderingExtImpl(nativeDisplay, out width, out height);
                return height;
            }
        }

        public int systemWidth
        {
            get
            {
                int width = 0, height = 0;
                GetSystemExtImpl(nativeDisplay, out width, out height);
                return width;
            }
        }

        public int systemHeight
        {
            get
            {
                int width = 0, height = 0;
                GetSystemExtImpl(nativeDisplay, out width, out height);
                return height;
            }
        }

        public RenderBuffer colorBuffer
        {
            get
            {
                RenderBuffer color, depth;
                GetRenderingBuffersImpl(nativeDisplay, out color, out depth);
                return color;
            }
        }

        public RenderBuffer depthBuffer
        {
            get
            {
                RenderBuffer color, depth;
                GetRenderingBuffersImpl(nativeDisplay, out color, out depth);
                return depth;
            }
        }

        public void SetRenderingResolution(int w, int h) { SetRenderingResolutionImpl(nativeDisplay, w, h); }

        public static Display main { get { return _mainDisplay; } }

        // Called by the engine with the shell's available screens, in order.
        static void RecreateDisplayList(IntPtr[] nativeDisplay)
        {
            Display[] list = new Display[nativeDisplay.Length];
            for (int i = 0; i < nativeDisplay.Length; ++i)
                list[i] = new Display(nativeDisplay[i]);
            displays = list;
            if (list.Length > 0)
                _mainDisplay = list[0];
        }

        // Called by the engine after the display list changed.
        static void FireDisplaysUpdated()
        {
            if (onDisplaysUpdated != null)
                onDisplaysUpdated();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetSystemExtImpl(IntPtr nativeDisplay, out int w, out int h);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRenderingExtImpl(IntPtr nativeDisplay, out int w, out int h);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRenderingBuffersImpl(IntPtr nativeDisplay, out RenderBuffer color, out RenderBuffer depth);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetRenderingResolutionImpl(IntPtr nativeDisplay, int w, int h);
    }
}
