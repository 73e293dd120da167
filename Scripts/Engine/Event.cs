using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace QuarnEngine
{
    // The kinds of GUI event. A control that consumes an event turns it into Used.
    public enum EventType
    {
        MouseDown = 0,
        MouseUp = 1,
        MouseMove = 2,
        MouseDrag = 3,
        KeyDown = 4,
        KeyUp = 5,
        ScrollWheel = 6,
        Repaint = 7,
        Layout = 8,
        DragUpdated = 9,
        DragPerform = 10,
        Ignore = 11,
        Used = 12,
        ValidateCommand = 13,
        ExecuteCommand = 14,
        DragExited = 15,
        ContextClick = 16,
    }

    [Flags]
    public enum EventModifiers
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 4,
        Command = 8,
        Numeric = 16,
        CapsLock = 32,
        FunctionKey = 64,
    }

    // One input event of the immediate-mode GUI, held in an engine record whose address is the
    // first field. The class also keeps the current event that GUI code reads and the engine's
    // master event, which the engine makes current before each GUI pass.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Event
    {
        internal IntPtr m_Ptr;

        static Event s_Current;
        static Event s_MasterEvent;
        static Dictionary<string, KeyName> s_KeyNames;

        public Event() { Init(); }

        public Event(Event other)
        {
            if (other == null)
                throw new ArgumentException("Event to copy from is null.");
            InitCopy(other);
        }

        // Wraps a record the engine made (the engine's own events); the wrapper does not own it.
        internal Event(IntPtr ptr) { InitPtr(ptr); }

        ~Event() { Cleanup(); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitCopy(Event other);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InitPtr(IntPtr ptr);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Cleanup();

        public extern EventType rawType { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The type as the GUI lets the running code see it: a disabled GUI hides input.
        public extern EventType type
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // The type as the control of that id sees it (the hot and keyboard controls see more).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern EventType GetTypeForControl(int controlID);

        public Vector2 mousePosition
        {
            get { Vector2 value; Internal_GetMousePosition(out value); return value; }
            set { Internal_SetMousePosition(value); }
        }

        public Vector2 delta
        {
            get { Vector2 value; Internal_GetMouseDelta(out value); return value; }
            set { Internal_SetMouseDelta(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMousePosition(out Vector2 value);

        void Internal_SetMousePosition(Vector2 value) { INTERNAL_CALL_Internal_SetMousePosition(this, ref value); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetMousePosition(Event self, ref Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_GetMouseDelta(out Vector2 value);

        void Internal_SetMouseDelta(Vector2 value) { INTERNAL_CALL_Internal_SetMouseDelta(this, ref value); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_SetMouseDelta(Event self, ref Vector2 value);

        // No ray reaches the GUI on this device: both ends point up.
        public Ray mouseRay
        {
            get { return new Ray(Vector3.up, Vector3.up); }
            set {}
        }

        public extern int button
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern EventModifiers modifiers
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern float pressure
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int clickCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern char character
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Empty when there is none; null stores none.
        public extern string commandName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern KeyCode keyCode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Marks the event consumed: every later control sees Used.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Use();

        public bool shift { get { return Has(EventModifiers.Shift); } set { Set(EventModifiers.Shift, value); } }
        public bool control { get { return Has(EventModifiers.Control); } set { Set(EventModifiers.Control, value); } }
        public bool alt { get { return Has(EventModifiers.Alt); } set { Set(EventModifiers.Alt, value); } }
        public bool command { get { return Has(EventModifiers.Command); } set { Set(EventModifiers.Command, value); } }
        public bool capsLock { get { return Has(EventModifiers.CapsLock); } set { Set(EventModifiers.CapsLock, value); } }
        public bool numeric { get { return Has(EventModifiers.Numeric); } set { Set(EventModifiers.Numeric, value); } }
        public bool functionKey { get { return Has(EventModifiers.FunctionKey); } }

        bool Has(EventModifiers bit) { return (modifiers & bit) != 0; }

        void Set(EventModifiers bit, bool on)
        {
            if (on)
                modifiers |= bit;
            else
                modifiers &= ~bit;
        }

        public bool isKey
        {
            get
            {
                EventType t = type;
                return t == EventType.KeyDown || t == EventType.KeyUp;
            }
        }

        public bool isMouse
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseMove || t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseDrag;
            }
        }

        // The event GUI code reads. Setting null makes the master event current again; the
        // engine then reads the stored event's record.
        public static Event current
        {
            get { return s_Current; }
            set
            {
                s_Current = value != null ? value : s_MasterEvent;
                if (s_Current != null)
                    Internal_SetNativeEvent(s_Current.m_Ptr);
            }
        }

        // Called by the engine before a GUI pass.
        static void Internal_MakeMasterEventCurrent()
        {
            if (s_MasterEvent == null)
                s_MasterEvent = new Event();
            s_Current = s_MasterEvent;
            Internal_SetNativeEvent(s_MasterEvent.m_Ptr);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetNativeEvent(IntPtr ptr);

        public override int GetHashCode()
        {
            int hash = 1;
            if (isKey)
                hash = (int)(ushort)keyCode;
            if (isMouse)
                hash = mousePosition.GetHashCode();
            return hash * 37 | (int)modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (object.ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || modifiers != other.modifiers)
                return false;
            if (isKey)
                return keyCode == other.keyCode;
            if (isMouse)
                return mousePosition == other.mousePosition;
            return false;
        }

        public override string ToString()
        {
            if (isKey)
            {
                if (character == '\0')
                    return TextFormat.Format("Event:{0}   Character:\\0   Modifiers:{1}   KeyCode:{2}", new object[] { type, modifiers, keyCode });
                return "Event:" + type + "   Character:" + (int)character + "   Modifiers:" + modifiers + "   KeyCode:" + keyCode;
            }
            if (isMouse)
                return TextFormat.Format("Event: {0}   Position: {1} Modifiers: {2}", new object[] { type, mousePosition, modifiers });
            if (type == EventType.ExecuteCommand || type == EventType.ValidateCommand)
                return TextFormat.Format("Event: {0}  \"{1}\"", new object[] { type, commandName });
            return "" + type;
        }

        struct KeyName
        {
            public KeyCode key;
            public char character;
            public bool functionKey; // sets the function-key bit
            public bool plainKey;    // clears it

            public KeyName(KeyCode key, char character, bool functionKey, bool plainKey)
            {
                this.key = key;
                this.character = character;
                this.functionKey = functionKey;
                this.plainKey = plainKey;
            }
        }

        // A key-down event from a description: modifier characters ("&" alt, "^" control,
        // "%" command, "#" shift) followed by a key name ("up", "[enter]", "f3", "a", or the
        // name of a KeyCode member). An unknown name is logged and leaves the key code 0.
        public static Event KeyboardEvent(string key)
        {
            Event e = new Event();
            e.type = EventType.KeyDown;
            if (string.IsNullOrEmpty(key))
                return e;
            int start = 0;
            EventModifiers mods = EventModifiers.None;
            for (; start < key.Length; ++start)
            {
                char c = key[start];
                if (c == '&')
                    mods |= EventModifiers.Alt;
                else if (c == '^')
                    mods |= EventModifiers.Control;
                else if (c == '%')
                    mods |= EventModifiers.Command;
                else if (c == '#')
                    mods |= EventModifiers.Shift;
                else
                    break;
            }
            string name = key.Substring(start).ToLowerInvariant();
            KeyName entry;
            if (KeyNames().TryGetValue(name, out entry))
            {
                e.character = entry.character;
                e.keyCode = entry.key;
                if (entry.functionKey)
                    mods |= EventModifiers.FunctionKey;
                if (entry.plainKey)
                    mods &= ~EventModifiers.FunctionKey;
            }
            else if (name.Length == 1)
            {
                e.character = name[0];
                e.keyCode = (KeyCode)name[0];
                if (mods != EventModifiers.None)
                    e.character = '\0';
            }
            else
            {
                e.keyCode = KeyCodeNamed(name);
                if (e.keyCode == KeyCode.None)
                    Debug.LogError("Unable to find key name that matches '" + name + "'");
            }
            e.modifiers = mods;
            return e;
        }

        static KeyCode KeyCodeNamed(string name)
        {
            foreach (string member in Enum.GetNames(typeof(KeyCode)))
                if (string.Compare(member, name, StringComparison.OrdinalIgnoreCase) == 0)
                    return (KeyCode)Enum.Parse(typeof(KeyCode), member);
            return KeyCode.None;
        }

        static Dictionary<string, KeyName> KeyNames()
        {
            if (s_KeyNames != null)
                return s_KeyNames;
            var names = new Dictionary<string, KeyName>();
            for (int digit = 0; digit < 10; ++digit)
                names["[" + digit + "]"] = new KeyName(KeyCode.Keypad0 + digit, (char)('0' + digit), false, false);
            names["[.]"] = new KeyName(KeyCode.KeypadPeriod, '.', false, false);
            names["[/]"] = new KeyName(KeyCode.KeypadDivide, '/', false, false);
            names["[-]"] = new KeyName(KeyCode.KeypadMinus, '-', false, false);
            names["[+]"] = new KeyName(KeyCode.KeypadPlus, '+', false, false);
            names["[=]"] = new KeyName(KeyCode.KeypadEquals, '=', false, false);
            names["[equals]"] = new KeyName(KeyCode.KeypadEquals, '=', false, false);
            names["[enter]"] = new KeyName(KeyCode.KeypadEnter, '\n', false, false);
            names["up"] = new KeyName(KeyCode.UpArrow, '\0', true, false);
            names["down"] = new KeyName(KeyCode.DownArrow, '\0', true, false);
            names["left"] = new KeyName(KeyCode.LeftArrow, '\0', true, false);
            names["right"] = new KeyName(KeyCode.RightArrow, '\0', true, false);
            names["insert"] = new KeyName(KeyCode.Insert, '\0', true, false);
            names["home"] = new KeyName(KeyCode.Home, '\0', true, false);
            names["end"] = new KeyName(KeyCode.End, '\0', true, false);
            names["pgdown"] = new KeyName(KeyCode.PageDown, '\0', true, false);
            names["page up"] = new KeyName(KeyCode.PageUp, '\0', true, false);
            names["pgup"] = new KeyName(KeyCode.PageUp, '\0', true, false);
            names["page down"] = new KeyName(KeyCode.PageDown, '\0', true, false);
            names["backspace"] = new KeyName(KeyCode.Backspace, '\0', true, false);
            names["delete"] = new KeyName(KeyCode.Delete, '\0', true, false);
            names["tab"] = new KeyName(KeyCode.Tab, '\0', false, false);
            for (int f = 1; f <= 15; ++f)
                names["f" + f] = new KeyName(KeyCode.F1 + (f - 1), '\0', true, false);
            names["escape"] = new KeyName(KeyCode.Escape, '\0', false, false);
            names["return"] = new KeyName(KeyCode.Return, '\n', false, true);
            names["space"] = new KeyName(KeyCode.Space, ' ', false, true);
            s_KeyNames = names;
            return names;
        }
    }
}
