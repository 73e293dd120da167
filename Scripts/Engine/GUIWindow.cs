using System;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // Windows, script side: a script declares a window in its OnGUI and gets its rectangle
    // back; the engine keeps, orders, focuses and drags the windows and runs each window's
    // function through CallWindowDelegate, with the window's skin and its own layout tree.
    public partial class GUI
    {
        public delegate void WindowCallback(int id);

        public static Rect Window(int id, Rect clientRect, WindowCallback func, string text)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(text), skin.window, skin, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowCallback func, Texture image)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(image), skin.window, skin, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowCallback func, GUIContent content)
        {
            return DoWindow(id, clientRect, func, content, skin.window, skin, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowCallback func, string text, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(text), style, skin, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowCallback func, Texture image, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, GUIContent.Temp(image), style, skin, true);
        }

        public static Rect Window(int id, Rect clientRect, WindowCallback func, GUIContent title, GUIStyle style)
        {
            return DoWindow(id, clientRect, func, title, style, skin, true);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowCallback func, string text)
        {
            return DoModalWindow(id, clientRect, func, GUIContent.Temp(text), skin.window, skin);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowCallback func, Texture image)
        {
            return DoModalWindow(id, clientRect, func, GUIContent.Temp(image), skin.window, skin);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowCallback func, GUIContent content)
        {
            return DoModalWindow(id, clientRect, func, content, skin.window, skin);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowCallback func, string text, GUIStyle style)
        {
            return DoModalWindow(id, clientRect, func, GUIContent.Temp(text), style, skin);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowCallback func, Texture image, GUIStyle style)
        {
            return DoModalWindow(id, clientRect, func, GUIContent.Temp(image), style, skin);
        }

        public static Rect ModalWindow(int id, Rect clientRect, WindowCallback func, GUIContent content, GUIStyle style)
        {
            return DoModalWindow(id, clientRect, func, content, style, skin);
        }

        static Rect DoWindow(int id, Rect clientRect, WindowCallback func, GUIContent title, GUIStyle style, GUISkin skin, bool forceRectOnLayout)
        {
            Rect value;
            INTERNAL_CALL_DoWindow(out value, id, ref clientRect, func, title, style, skin, forceRectOnLayout);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoWindow(out Rect value, int id, ref Rect clientRect, WindowCallback func, GUIContent title, GUIStyle style,
                                                  GUISkin skin, bool forceRectOnLayout);

        static Rect DoModalWindow(int id, Rect clientRect, WindowCallback func, GUIContent content, GUIStyle style, GUISkin skin)
        {
            Rect value;
            INTERNAL_CALL_DoModalWindow(out value, id, ref clientRect, func, content, style, skin);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoModalWindow(out Rect value, int id, ref Rect clientRect, WindowCallback func, GUIContent content, GUIStyle style,
                                                       GUISkin skin);

        // The area of the running window (in its coordinates) that drags it.
        public static void DragWindow(Rect position) { INTERNAL_CALL_DragWindow(ref position); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DragWindow(ref Rect position);

        // The whole window drags it.
        public static void DragWindow() { DragWindow(new Rect(0, 0, 10000, 10000)); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToFront(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BringWindowToBack(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FocusWindow(int windowID);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnfocusWindow();

        // Runs a window's function for the engine's window pass, with the window's skin and
        // its own layout tree; the skin the code after the window call sees is restored.
        static void CallWindowDelegate(WindowCallback func, int id, GUISkin _skin, int forceRect, float width, float height, GUIStyle style)
        {
            GUILayoutUtility.SelectLayoutCache(id, true);
            GUISkin oldSkin = skin;
            if (Event.current.type == EventType.Layout)
            {
                if (forceRect != 0)
                    GUILayoutUtility.BeginWindowLayout(id, style, new GUILayoutOption[] { GUILayout.Width(width), GUILayout.Height(height) });
                else
                    GUILayoutUtility.BeginWindowLayout(id, style, null);
            }
            skin = _skin;
            func(id);
            if (Event.current.type == EventType.Layout)
                GUILayoutUtility.LayoutToScreen();
            skin = oldSkin;
        }

        // The window pass inside a script's own OnGUI: the current layout tree and the GUI
        // matrix survive it.
        public static void BeginWindows()
        {
            GUILayoutGroup oldTopLevel = GUILayoutUtility.currentCache.topLevel;
            System.Collections.Stack oldLayoutGroups = GUILayoutUtility.currentCache.groupStack;
            GUILayoutGroup oldWindows = GUILayoutUtility.currentCache.floatingGroups;
            Matrix4x4 oldMatrix = matrix;
            Internal_BeginWindows();
            matrix = oldMatrix;
            GUILayoutUtility.currentCache.topLevel = oldTopLevel;
            GUILayoutUtility.currentCache.groupStack = oldLayoutGroups;
            GUILayoutUtility.currentCache.floatingGroups = oldWindows;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_BeginWindows();

        public static void EndWindows()
        {
            GUILayoutGroup oldTopLevel = GUILayoutUtility.currentCache.topLevel;
            System.Collections.Stack oldLayoutGroups = GUILayoutUtility.currentCache.groupStack;
            GUILayoutGroup oldWindows = GUILayoutUtility.currentCache.floatingGroups;
            Internal_EndWindows();
            GUILayoutUtility.currentCache.topLevel = oldTopLevel;
            GUILayoutUtility.currentCache.groupStack = oldLayoutGroups;
            GUILayoutUtility.currentCache.floatingGroups = oldWindows;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_EndWindows();
    }

    // Window rectangles as the layout of a window reads and moves them.
    public partial class GUILayoutUtility
    {
        internal static Rect GetWindowRect(int windowID)
        {
            Rect value;
            Internal_GetWindowRect(out value, windowID);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_GetWindowRect(out Rect value, int windowID);

        internal static void MoveWindow(int windowID, Rect r) { INTERNAL_CALL_Internal_MoveWindow(windowID, ref r); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_MoveWindow(int windowID, ref Rect r);
    }
}
