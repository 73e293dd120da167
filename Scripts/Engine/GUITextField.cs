namespace QuarnEngine
{
    // The text-entry controls. On this device a field is not edited by key events: a press on
    // it opens the on-screen keyboard, and while that is up the field shows and returns the
    // keyboard's text, live on every repaint, until the keyboard is done.
    public partial class GUI
    {
        public static string TextField(Rect position, string text) { return DoTextFieldForm(position, text, -1, false, s_Skin.textField); }
        public static string TextField(Rect position, string text, int maxLength) { return DoTextFieldForm(position, text, maxLength, false, s_Skin.textField); }
        public static string TextField(Rect position, string text, GUIStyle style) { return DoTextFieldForm(position, text, -1, false, style); }
        // A text field edits a single line whatever form it is called through.
        public static string TextField(Rect position, string text, int maxLength, GUIStyle style) { return DoTextFieldForm(position, text, maxLength, false, style); }

        public static string TextField(Rect position, GUIContent content, int maxLength, GUIStyle style)
        {
            GUIContent copy = GUIContent.Temp(content.text, content.image);
            DoTextField(position, GUIUtility.GetControlID(FocusType.Keyboard, position), copy, false, maxLength, style, null, '\0');
            return copy.text;
        }

        public static string TextArea(Rect position, string text) { return DoTextFieldForm(position, text, -1, true, s_Skin.textArea); }
        public static string TextArea(Rect position, string text, int maxLength) { return DoTextFieldForm(position, text, maxLength, true, s_Skin.textArea); }
        public static string TextArea(Rect position, string text, GUIStyle style) { return DoTextFieldForm(position, text, -1, true, style); }
        // A text area edits several lines whatever form it is called through.
        public static string TextArea(Rect position, string text, int maxLength, GUIStyle style) { return DoTextFieldForm(position, text, maxLength, true, style); }

        static string DoTextFieldForm(Rect position, string text, int maxLength, bool multiline, GUIStyle style)
        {
            GUIContent content = GUIContent.Temp(text);
            DoTextField(position, GUIUtility.GetControlID(FocusType.Keyboard, position), content, multiline, maxLength, style, null, '\0');
            return content.text;
        }

        public static string PasswordField(Rect position, string password, char maskChar) { return PasswordField(position, password, maskChar, -1, s_Skin.textField); }
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength) { return PasswordField(position, password, maskChar, maxLength, s_Skin.textField); }
        public static string PasswordField(Rect position, string password, char maskChar, GUIStyle style) { return PasswordField(position, password, maskChar, -1, style); }

        // The password it was given until the keyboard is done; shown masked.
        public static string PasswordField(Rect position, string password, char maskChar, int maxLength, GUIStyle style)
        {
            string shown = PasswordDisplayText(password, maskChar);
            GUIContent content = GUIContent.Temp(shown);
            bool wasChanged = changed;
            changed = false;
            DoTextField(position, GUIUtility.GetControlID(FocusType.Keyboard), content, false, maxLength, style, password, maskChar);
            string result = changed ? content.text : password;
            changed |= wasChanged;
            return result;
        }

        // What a password field shows: mask characters on repaint and press, the password else.
        internal static string PasswordDisplayText(string password, char maskChar)
        {
            EventType type = Event.current.type;
            if (type == EventType.Repaint || type == EventType.MouseDown)
                return new string(maskChar, password.Length);
            return password;
        }

        internal static void DoTextField(Rect position, int id, GUIContent content, bool multiline, int maxLength, GUIStyle style, string secureText, char maskChar)
        {
            if (maxLength >= 0 && content.text.Length > maxLength)
                content.text = content.text.Substring(0, maxLength);
            GUIUtility.CheckOnGUI();
            TextEditor editor = (TextEditor)GUIUtility.GetStateObject(typeof(TextEditor), id);
            editor.content.text = content.text;
            editor.SaveState();
            editor.position = position;
            editor.style = style;
            editor.multiline = multiline;
            editor.controlID = id;
            editor.ClampCursor();
            Event e = Event.current;
            switch (e.type)
            {
            case EventType.MouseDown:
                if (position.Contains(e.mousePosition))
                {
                    GUIUtility.hotControl = id;
                    if (keyboardTextFieldId != -1 && keyboardTextFieldId != id)
                    {
                        TextEditor other = GUIStateObjects.Find(keyboardTextFieldId) as TextEditor;
                        if (other != null)
                            other.touchKeyboard = null;
                    }
                    keyboardTextFieldId = id;
                    if (GUIUtility.keyboardControl != id)
                        GUIUtility.keyboardControl = id;
                    editor.touchKeyboard = TouchScreenKeyboard.Open(secureText != null ? secureText : content.text, TouchScreenKeyboardType.Default,
                                                                       true, multiline, secureText != null);
                    e.Use();
                }
                break;
            case EventType.Repaint:
                if (editor.touchKeyboard != null)
                {
                    content.text = editor.touchKeyboard.text;
                    if (maxLength >= 0 && content.text.Length > maxLength)
                        content.text = content.text.Substring(0, maxLength);
                    if (editor.touchKeyboard.done)
                    {
                        editor.touchKeyboard = null;
                        changed = true;
                    }
                }
                string kept = content.text;
                if (secureText != null)
                    content.text = PasswordDisplayText(kept, maskChar);
                style.Draw(position, content, id, false);
                content.text = kept;
                break;
            }
        }
    }
}
