using System;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // The immediate-mode GUI's controls, called from OnGUI. Labels, buttons and toggles are
    // drawn and handled by the engine with the style's native record.
    public class GUI
    {
        const int kToggleHint = 2001146707;

        public static void Label(Rect position, GUIContent content, GUIStyle style) { DoLabel(position, content, style.m_Ptr); }

        // True in the event in which the button is clicked.
        public static bool Button(Rect position, GUIContent content, GUIStyle style) { return DoButton(position, content, style.m_Ptr); }

        // The new value.
        public static bool Toggle(Rect position, bool value, GUIContent content, GUIStyle style)
        {
            int id = GUIUtility.GetControlID(kToggleHint, FocusType.Native, position);
            return DoToggle(position, id, value, content, style.m_Ptr);
        }

        internal static void DoLabel(Rect position, GUIContent content, IntPtr style) { INTERNAL_CALL_DoLabel(ref position, content, style); }

        internal static bool DoButton(Rect position, GUIContent content, IntPtr style) { return INTERNAL_CALL_DoButton(ref position, content, style); }

        internal static bool DoToggle(Rect position, int id, bool value, GUIContent content, IntPtr style)
        {
            return INTERNAL_CALL_DoToggle(ref position, id, value, content, style);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DoLabel(ref Rect position, GUIContent content, IntPtr style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoButton(ref Rect position, GUIContent content, IntPtr style);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_DoToggle(ref Rect position, int id, bool value, GUIContent content, IntPtr style);

        // Called by the engine to run a window's function.
        static void CallWindowDelegate(Delegate func, int id, GUISkin skin, int forceRect, float width, float height, GUIStyle style) {}
    }
}
