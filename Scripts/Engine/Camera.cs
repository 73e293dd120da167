using System;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // How a camera fills its rectangle before drawing.
    public enum CameraClearFlags
    {
        Skybox = 1,
        Color = 2,
        SolidColor = 2,
        Depth = 3,
        Nothing = 4,
    }

    // A view into the scene: its clip planes, projection, depth order among cameras, culling
    // mask and conversions between world and screen positions.
    public sealed class Camera : Behaviour
    {
        public extern float farClipPlane
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float orthographicSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool orthographic
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Cameras of greater depth render later (on top).
        public extern float depth
        {
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int cullingMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern int eventMask
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The camera's rectangle in pixels.
        public Rect pixelRect
        {
            get { Rect tmp; INTERNAL_get_pixelRect(out tmp); return tmp; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_pixelRect(out Rect value);

        public extern RenderTexture targetTexture
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern CameraClearFlags clearFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // x and y in pixels, z the distance in front of the camera.
        public Vector3 WorldToScreenPoint(Vector3 position)
        {
            Vector3 value;
            INTERNAL_CALL_WorldToScreenPoint(out value, this, ref position);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_WorldToScreenPoint(out Vector3 value, Camera self, ref Vector3 position);

        public Vector3 ScreenToWorldPoint(Vector3 position)
        {
            Vector3 value;
            INTERNAL_CALL_ScreenToWorldPoint(out value, this, ref position);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ScreenToWorldPoint(out Vector3 value, Camera self, ref Vector3 position);

        public Ray ScreenPointToRay(Vector3 position)
        {
            Ray value;
            INTERNAL_CALL_ScreenPointToRay(out value, this, ref position);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_ScreenPointToRay(out Ray value, Camera self, ref Vector3 position);

        // The first enabled camera of the active objects tagged "MainCamera", or null.
        public static extern Camera main
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The cameras drawing to the screen by depth, then those drawing to render textures.
        public static extern Camera[] allCameras
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // The number of cameras allCameras answers.
        public static extern int allCamerasCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        // Writes the cameras of allCameras into `cameras` as far as it has room, without making
        // an array; answers how many it wrote.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetAllCameras(Camera[] cameras);
    }
}
