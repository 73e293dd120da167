using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

#pragma warning disable 649

namespace QuarnEngine
{
    // The engine's input state of the current frame: keys, the mouse button state that the
    // first touch drives, the pointer, touches, motion and text composition. It changes only
    // between frames.
    public sealed class Input
    {
        static Gyroscope m_MainGyro;

        Input() {}

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAxis(string axisName);

        // Held or pressed this frame.
        public static bool GetKey(KeyCode key) { return GetKeyInt((int)key); }
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        static extern bool GetKeyInt(int key);

        // Pressed this frame.
        public static bool GetKeyDown(KeyCode key) { return GetKeyDownInt((int)key); }
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        static extern bool GetKeyDownInt(int key);

        public static bool GetKeyDown(string name) { return GetKeyDownString(name); }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyDownString(string name);

        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        public static extern bool GetMouseButton(int button);
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        public static extern bool GetMouseButtonDown(int button);
        [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall]
        public static extern bool GetMouseButtonUp(int button);

        // (x, y, 0) in screen pixels.
        public static extern Vector3 mousePosition { [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall] get; }
        public static extern bool anyKeyDown { [MethodImpl(MethodImplOptions.InternalCall), RawInternalCall] get; }
        public static extern Vector3 acceleration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int touchCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Touch GetTouch(int index);

        public static extern string compositionString { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static Vector2 compositionCursorPos { set { INTERNAL_set_compositionCursorPos(ref value); } }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_compositionCursorPos(ref Vector2 value);

        // One gyroscope object for the whole run.
        public static Gyroscope gyro
        {
            get
            {
                if (m_MainGyro == null)
                    m_MainGyro = new Gyroscope(mainGyroIndex_Internal());
                return m_MainGyro;
            }
        }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int mainGyroIndex_Internal();
    }

    // The device attitude from the motion sensors.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Gyroscope
    {
        int m_GyroIndex;

        internal Gyroscope(int index) { m_GyroIndex = index; }

        public Quaternion attitude { get { return attitude_Internal(m_GyroIndex); } }
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Quaternion attitude_Internal(int idx);
    }

    public enum TouchPhase
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4,
    }

    // One finger on the screen as the engine's input system records it (40 bytes).
    [StructLayout(LayoutKind.Sequential)]
    public struct Touch
    {
        int m_FingerId;
        Vector2 m_Position;
        Vector2 m_RawPosition;
        Vector2 m_PositionDelta;
        float m_TimeDelta;
        int m_TapCount;
        TouchPhase m_Phase;

        // The movement since the previous frame; zero once the touch ended or was cancelled.
        public Vector2 positionDelta { get { return m_PositionDelta; } }
        public TouchPhase phase { get { return m_Phase; } }
    }
}
