using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using QuarnEngine;

namespace QuarnTests
{
    // The player's runner-only calls (Classes/Engine/TestRunnerHooks.h): input for the real paths.
    static class PlayerHooks
    {
        // Queued for the GUI; the next frame's GUI pass dispatches it (a layout pass first).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void QueueGUIEvent(int type, float x, float y, float deltaX, float deltaY, int button, int keyCode, int character,
                                                int modifiers, int clickCount);

        // What typing on the on-screen keyboard delivers.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TypeKeyboardText(string text);

        // A key of the keyboard (an SDL key code: 13 return, 27 escape, 8 backspace).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PressKeyboardKey(int sdlKey, int sdlModifiers);

        // A touch of the pointer's finger (0 began, 1 moved, 2 ended) at window points: the next
        // frame's touches, mouse and GUI events.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PointerTouch(int phase, float x, float y);

        public static void Press(float x, float y) { QueueGUIEvent((int)EventType.MouseDown, x, y, 0, 0, 0, 0, 0, 0, 1); }
        public static void Release(float x, float y) { QueueGUIEvent((int)EventType.MouseUp, x, y, 0, 0, 0, 0, 0, 0, 1); }
        public static void Drag(float x, float y, float dx, float dy) { QueueGUIEvent((int)EventType.MouseDrag, x, y, dx, dy, 0, 0, 0, 0, 0); }
        public static void Wheel(float x, float y, float dx, float dy) { QueueGUIEvent((int)EventType.ScrollWheel, x, y, dx, dy, 0, 0, 0, 0, 0); }
    }

    // A behaviour whose OnGUI runs what a test gives it, and notes the event types it saw.
    public class GUIProbe : MonoBehaviour
    {
        public Action gui;
        public readonly List<EventType> seen = new List<EventType>();
        public Exception failure;

        void OnGUI()
        {
            seen.Add(Event.current.type);
            if (gui != null)
                gui();
        }

        public static GUIProbe Make(Action gui)
        {
            GameObject go = new GameObject("GUI probe");
            GUIProbe probe = (GUIProbe)go.AddComponent(typeof(GUIProbe));
            probe.gui = gui;
            return probe;
        }
    }

    // A clock the repeat timing of held buttons and troughs reads, moved by the tests.
    sealed class TestClock : IDisposable
    {
        public double now = 1000;

        public TestClock() { GUI.repeatClock = () => now; }

        public void Dispose() { GUI.repeatClock = null; }
    }
}
