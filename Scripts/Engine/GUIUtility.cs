using System;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // How a control takes part in keyboard focus.
    public enum FocusType
    {
        Native = 0,
        Keyboard = 1,
        Passive = 2,
    }

    // The immediate-mode GUI's services: control IDs, and the frame the engine puts around
    // every OnGUI call.
    public class GUIUtility
    {
        // The control ID for the hint in call order; the engine keeps the rectangle of
        // keyboard-focusable controls for Tab.
        public static int GetControlID(int hint, FocusType focus, Rect position)
        {
            return INTERNAL_CALL_Internal_GetNextControlID2(hint, focus, ref position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, FocusType focusType, ref Rect rect);

        // Called by the engine around every OnGUI.
        static void BeginGUI(int skinMode, int instanceID, int useGUILayout) {}
        static void EndGUI(int layoutType) {}

        // Called by the engine with an exception that left an OnGUI or a window function: true
        // takes it as the call's normal end (ExitGUI, possibly wrapped once).
        static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            return exception is ExitGUIException || exception.InnerException is ExitGUIException;
        }
    }
}
