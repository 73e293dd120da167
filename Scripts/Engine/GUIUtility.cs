using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // The object each control keeps between events (a text editor, a scroll view's record),
    // by control id. An owner's objects go when the owner (the behaviour whose GUI call made
    // them) no longer exists, so destroyed and unloaded behaviours leave nothing behind.
    internal sealed class GUIStateObjects
    {
        static readonly Dictionary<int, object> s_States = new Dictionary<int, object>();
        static readonly Dictionary<int, List<int>> s_IdsByOwner = new Dictionary<int, List<int>>();

        internal static object GetStateObject(Type t, int controlID)
        {
            object instance;
            if (!s_States.TryGetValue(controlID, out instance) || instance.GetType() != t)
            {
                instance = Activator.CreateInstance(t);
                if (!s_States.ContainsKey(controlID))
                {
                    List<int> ids;
                    if (!s_IdsByOwner.TryGetValue(GUIUtility.s_OwnerID, out ids))
                    {
                        ids = new List<int>();
                        s_IdsByOwner[GUIUtility.s_OwnerID] = ids;
                    }
                    ids.Add(controlID);
                }
                s_States[controlID] = instance;
            }
            return instance;
        }

        // The stored object when it is a t (or derives from it), else null; an id never stored
        // raises the dictionary's missing-key error.
        internal static object QueryStateObject(Type t, int controlID)
        {
            object o = s_States[controlID];
            return t.IsInstanceOfType(o) ? o : null;
        }

        // The object under the id, or null when there is none (its owner may have gone).
        internal static object Find(int controlID)
        {
            object o;
            return s_States.TryGetValue(controlID, out o) ? o : null;
        }

        internal static void DropOwner(int ownerID)
        {
            List<int> ids;
            if (!s_IdsByOwner.TryGetValue(ownerID, out ids))
                return;
            foreach (int id in ids)
                s_States.Remove(id);
            s_IdsByOwner.Remove(ownerID);
        }

        internal static void CollectOwners(List<int> owners)
        {
            foreach (int owner in s_IdsByOwner.Keys)
                owners.Add(owner);
        }

        internal static int Count { get { return s_States.Count; } }
    }

    // Control ids, the hot and keyboard controls, state objects, skins, coordinates and the
    // frame the engine puts around every OnGUI call (BeginGUI before, EndGUI after, or
    // EndGUIFromException when it threw).
    public class GUIUtility
    {
        internal static int s_SkinMode;
        internal static int s_OwnerID;
        internal static Vector2 s_EditorScreenPointOffset = Vector2.zero;
        static readonly List<int> s_OwnerScratch = new List<int>();

        public static int GetControlID(FocusType focus) { return GetControlID(0, focus); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetControlID(int hint, FocusType focus);

        public static int GetControlID(GUIContent contents, FocusType focus) { return GetControlID(contents.GetHashCode(), focus); }

        public static int GetControlID(FocusType focus, Rect position) { return Internal_GetNextControlID2(0, focus, position); }

        public static int GetControlID(int hint, FocusType focus, Rect position) { return Internal_GetNextControlID2(hint, focus, position); }

        public static int GetControlID(GUIContent contents, FocusType focus, Rect position)
        {
            return Internal_GetNextControlID2(contents.GetHashCode(), focus, position);
        }

        static int Internal_GetNextControlID2(int hint, FocusType focusType, Rect rect)
        {
            return INTERNAL_CALL_Internal_GetNextControlID2(hint, focusType, ref rect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int INTERNAL_CALL_Internal_GetNextControlID2(int hint, FocusType focusType, ref Rect rect);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetPermanentControlID();

        public static object GetStateObject(Type t, int controlID) { return GUIStateObjects.GetStateObject(t, controlID); }

        public static object QueryStateObject(Type t, int controlID) { return GUIStateObjects.QueryStateObject(t, controlID); }

        // The control that captured the pointer; 0 for none.
        public static int hotControl
        {
            get { return Internal_GetHotControl(); }
            set { Internal_SetHotControl(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int Internal_GetHotControl();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetHotControl(int value);

        // The control that receives keys; 0 for none.
        public static extern int keyboardControl
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        internal static extern bool mouseUsed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool hasModalWindow { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        internal static extern bool textFieldInput
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetDidGUIWindowsEatLastEvent(bool value);

        // A text kept by the engine for the whole run: what the text editor copies and pastes.
        public static extern string systemCopyBuffer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateUndoName();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int Internal_GetGUIDepth();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_ExitGUI();

        // Whether the engine object of that instance id still exists.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_IsOwnerAlive(int instanceID);

        internal static GUISkin GetDefaultSkin() { return Internal_GetDefaultSkin(s_SkinMode); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern GUISkin Internal_GetDefaultSkin(int skinMode);

        internal static GUISkin GetBuiltinSkin(int skin) { return Internal_GetBuiltinSkin(skin) as GUISkin; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern Object Internal_GetBuiltinSkin(int skin);

        // Before a behaviour's OnGUI.
        static void BeginGUI(int skinMode, int instanceID, int useGUILayout)
        {
            s_SkinMode = skinMode;
            s_OwnerID = instanceID;
            Event e = Event.current;
            if (e != null && e.type == EventType.Layout)
                DropDestroyedOwners();
            GUI.skin = null;
            if (useGUILayout != 0)
            {
                GUILayoutUtility.SelectLayoutCache(instanceID, false);
                GUILayoutUtility.BeginLayout(instanceID);
            }
            GUI.changed = false;
        }

        // After a behaviour's OnGUI returned.
        static void EndGUI(int layoutType)
        {
            try
            {
                if (Event.current.type == EventType.Layout)
                {
                    if (layoutType == 1)
                        GUILayoutUtility.LayoutToScreen();
                    else if (layoutType == 2)
                        GUILayoutUtility.LayoutFullScreen();
                }
                GUILayoutUtility.SelectLayoutCache(s_OwnerID, false);
                GUIContent.ClearStaticCache();
            }
            finally
            {
                Internal_ExitGUI();
            }
        }

        // After a behaviour's OnGUI threw: true (the call ended normally) for an ExitGUI.
        static bool EndGUIFromException(Exception exception)
        {
            if (exception == null)
                return false;
            if (!(exception is ExitGUIException) && !(exception.InnerException is ExitGUIException))
                return false;
            Internal_ExitGUI();
            return true;
        }

        public static void ExitGUI() { throw new ExitGUIException(); }

        internal static void CheckOnGUI()
        {
            if (Internal_GetGUIDepth() <= 0)
                throw new ArgumentException("You can only call GUI functions from inside OnGUI.");
        }

        // State objects and layout trees of behaviours that no longer exist are dropped at the
        // start of a layout pass: a few lookups per GUI behaviour, no allocation.
        static void DropDestroyedOwners()
        {
            s_OwnerScratch.Clear();
            GUIStateObjects.CollectOwners(s_OwnerScratch);
            GUILayoutUtility.CollectOwners(s_OwnerScratch);
            foreach (int owner in s_OwnerScratch)
            {
                if (owner == 0 || Internal_IsOwnerAlive(owner))
                    continue;
                GUIStateObjects.DropOwner(owner);
                GUILayoutUtility.DropOwner(owner);
            }
        }

        public static Vector2 GUIToScreenPoint(Vector2 guiPoint) { return GUIClip.Unclip(guiPoint) + s_EditorScreenPointOffset; }

        public static Rect GUIToScreenRect(Rect guiRect)
        {
            Vector2 screenPoint = GUIToScreenPoint(new Vector2(guiRect.x, guiRect.y));
            guiRect.x = screenPoint.x;
            guiRect.y = screenPoint.y;
            return guiRect;
        }

        public static Vector2 ScreenToGUIPoint(Vector2 screenPoint) { return GUIClip.Clip(screenPoint) - s_EditorScreenPointOffset; }

        public static Rect ScreenToGUIRect(Rect screenRect)
        {
            Vector2 guiPoint = ScreenToGUIPoint(new Vector2(screenRect.x, screenRect.y));
            screenRect.x = guiPoint.x;
            screenRect.y = guiPoint.y;
            return screenRect;
        }

        // The pivot is taken with the identity matrix: the rotation applies in screen space.
        public static void RotateAroundPivot(float angle, Vector2 pivotPoint)
        {
            Matrix4x4 old = GUI.matrix;
            GUI.matrix = Matrix4x4.identity;
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Matrix4x4 m = Matrix4x4.TRS(p, Quaternion.Euler(0, 0, angle), Vector3.one) * Matrix4x4.TRS(-p, Quaternion.identity, Vector3.one);
            GUI.matrix = m * old;
        }

        // The pivot is taken under the matrix already in effect.
        public static void ScaleAroundPivot(Vector2 scale, Vector2 pivotPoint)
        {
            Matrix4x4 old = GUI.matrix;
            Vector2 p = GUIClip.Unclip(pivotPoint);
            Matrix4x4 m = Matrix4x4.TRS(p, Quaternion.identity, new Vector3(scale.x, scale.y, 1)) * Matrix4x4.TRS(-p, Quaternion.identity, Vector3.one);
            GUI.matrix = m * old;
        }
    }

    // How a control takes part in keyboard focus.
    public enum FocusType
    {
        Native = 0,   // clickable controls
        Keyboard = 1, // can hold the keyboard control
        Passive = 2,  // never can, and takes no pending control name
    }
}
