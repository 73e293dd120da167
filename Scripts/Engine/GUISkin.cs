using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

#pragma warning disable 649

namespace QuarnEngine
{
    // Text-editing settings of a skin.
    [Serializable]
    public sealed class GUISettings
    {
        [SerializeField] bool m_DoubleClickSelectsWord = true;
        [SerializeField] bool m_TripleClickSelectsLine = true;
        [SerializeField] Color m_CursorColor = Color.white;
        [SerializeField] float m_CursorFlashSpeed = -1;
        [SerializeField] Color m_SelectionColor = new Color(0.5f, 0.5f, 1.0f);

        public bool doubleClickSelectsWord { get { return m_DoubleClickSelectsWord; } }
        public bool tripleClickSelectsLine { get { return m_TripleClickSelectsLine; } }
        public Color cursorColor { get { return m_CursorColor; } }
        public Color selectionColor { get { return m_SelectionColor; } }

        // Seconds per blink of the text cursor; 0 never blinks; a negative setting is the
        // platform's speed.
        public float cursorFlashSpeed
        {
            get { return m_CursorFlashSpeed >= 0 ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float Internal_GetCursorFlashSpeed();
    }

    // The styles of every GUI control, a font, extra named styles and the text-editing
    // settings. Styles are found by name in any letter case; the lookup is rebuilt whenever a
    // style slot changes. The twenty fixed styles are entered under their slot names, so the
    // names stored for them in an asset do not matter.
    public sealed class GUISkin : ScriptableObject
    {
        [SerializeField] Font m_Font;
        [SerializeField] GUIStyle m_Box;
        [SerializeField] GUIStyle m_Button;
        [SerializeField] GUIStyle m_Toggle;
        [SerializeField] GUIStyle m_Label;
        [SerializeField] GUIStyle m_TextField;
        [SerializeField] GUIStyle m_TextArea;
        [SerializeField] GUIStyle m_Window;
        [SerializeField] GUIStyle m_HorizontalSlider;
        [SerializeField] GUIStyle m_HorizontalSliderThumb;
        [SerializeField] GUIStyle m_VerticalSlider;
        [SerializeField] GUIStyle m_VerticalSliderThumb;
        [SerializeField] GUIStyle m_HorizontalScrollbar;
        [SerializeField] GUIStyle m_HorizontalScrollbarThumb;
        [SerializeField] GUIStyle m_HorizontalScrollbarLeftButton;
        [SerializeField] GUIStyle m_HorizontalScrollbarRightButton;
        [SerializeField] GUIStyle m_VerticalScrollbar;
        [SerializeField] GUIStyle m_VerticalScrollbarThumb;
        [SerializeField] GUIStyle m_VerticalScrollbarUpButton;
        [SerializeField] GUIStyle m_VerticalScrollbarDownButton;
        [SerializeField] GUIStyle m_ScrollView;
        [SerializeField] internal GUIStyle[] m_CustomStyles;
        [SerializeField] GUISettings m_Settings = new GUISettings();

        Dictionary<string, GUIStyle> m_Styles;

        static GUIStyle s_Error;
        internal static GUISkin current;

        public GUISkin()
        {
            m_CustomStyles = new GUIStyle[1];
        }

        void OnEnable()
        {
            Apply();
            foreach (GUIStyle style in m_Styles.Values)
                style.Apply();
        }

        public Font font
        {
            get { return m_Font; }
            set
            {
                m_Font = value;
                if (current == this)
                    GUIStyle.SetDefaultFont(m_Font);
                Apply();
            }
        }

        public GUIStyle box { get { return m_Box; } set { m_Box = value; Apply(); } }
        public GUIStyle button { get { return m_Button; } set { m_Button = value; Apply(); } }
        public GUIStyle toggle { get { return m_Toggle; } set { m_Toggle = value; Apply(); } }
        public GUIStyle label { get { return m_Label; } set { m_Label = value; Apply(); } }
        public GUIStyle textField { get { return m_TextField; } set { m_TextField = value; Apply(); } }
        public GUIStyle textArea { get { return m_TextArea; } set { m_TextArea = value; Apply(); } }
        public GUIStyle window { get { return m_Window; } set { m_Window = value; Apply(); } }
        public GUIStyle horizontalSlider { get { return m_HorizontalSlider; } set { m_HorizontalSlider = value; Apply(); } }
        public GUIStyle horizontalSliderThumb { get { return m_HorizontalSliderThumb; } set { m_HorizontalSliderThumb = value; Apply(); } }
        public GUIStyle verticalSlider { get { return m_VerticalSlider; } set { m_VerticalSlider = value; Apply(); } }
        public GUIStyle verticalSliderThumb { get { return m_VerticalSliderThumb; } set { m_VerticalSliderThumb = value; Apply(); } }
        public GUIStyle horizontalScrollbar { get { return m_HorizontalScrollbar; } set { m_HorizontalScrollbar = value; Apply(); } }
        public GUIStyle horizontalScrollbarThumb { get { return m_HorizontalScrollbarThumb; } set { m_HorizontalScrollbarThumb = value; Apply(); } }
        public GUIStyle horizontalScrollbarLeftButton { get { return m_HorizontalScrollbarLeftButton; } set { m_HorizontalScrollbarLeftButton = value; Apply(); } }
        public GUIStyle horizontalScrollbarRightButton { get { return m_HorizontalScrollbarRightButton; } set { m_HorizontalScrollbarRightButton = value; Apply(); } }
        public GUIStyle verticalScrollbar { get { return m_VerticalScrollbar; } set { m_VerticalScrollbar = value; Apply(); } }
        public GUIStyle verticalScrollbarThumb { get { return m_VerticalScrollbarThumb; } set { m_VerticalScrollbarThumb = value; Apply(); } }
        public GUIStyle verticalScrollbarUpButton { get { return m_VerticalScrollbarUpButton; } set { m_VerticalScrollbarUpButton = value; Apply(); } }
        public GUIStyle verticalScrollbarDownButton { get { return m_VerticalScrollbarDownButton; } set { m_VerticalScrollbarDownButton = value; Apply(); } }
        public GUIStyle scrollView { get { return m_ScrollView; } set { m_ScrollView = value; Apply(); } }
        public GUIStyle[] customStyles { get { return m_CustomStyles; } set { m_CustomStyles = value; Apply(); } }

        public GUISettings settings { get { return m_Settings; } }

        internal static GUIStyle error
        {
            get
            {
                if (s_Error == null)
                    s_Error = new GUIStyle();
                return s_Error;
            }
        }

        internal void Apply()
        {
            if (m_CustomStyles == null)
                Debug.Log("custom styles is null");
            BuildStyleCache();
        }

        // The fixed styles by slot, in the order they enter the lookup; missing ones are made.
        void BuildStyleCache()
        {
            if (m_Box == null) m_Box = new GUIStyle();
            if (m_Button == null) m_Button = new GUIStyle();
            if (m_Toggle == null) m_Toggle = new GUIStyle();
            if (m_Label == null) m_Label = new GUIStyle();
            if (m_Window == null) m_Window = new GUIStyle();
            if (m_TextField == null) m_TextField = new GUIStyle();
            if (m_TextArea == null) m_TextArea = new GUIStyle();
            if (m_HorizontalSlider == null) m_HorizontalSlider = new GUIStyle();
            if (m_HorizontalSliderThumb == null) m_HorizontalSliderThumb = new GUIStyle();
            if (m_VerticalSlider == null) m_VerticalSlider = new GUIStyle();
            if (m_VerticalSliderThumb == null) m_VerticalSliderThumb = new GUIStyle();
            if (m_HorizontalScrollbar == null) m_HorizontalScrollbar = new GUIStyle();
            if (m_HorizontalScrollbarThumb == null) m_HorizontalScrollbarThumb = new GUIStyle();
            if (m_HorizontalScrollbarLeftButton == null) m_HorizontalScrollbarLeftButton = new GUIStyle();
            if (m_HorizontalScrollbarRightButton == null) m_HorizontalScrollbarRightButton = new GUIStyle();
            if (m_VerticalScrollbar == null) m_VerticalScrollbar = new GUIStyle();
            if (m_VerticalScrollbarThumb == null) m_VerticalScrollbarThumb = new GUIStyle();
            if (m_VerticalScrollbarUpButton == null) m_VerticalScrollbarUpButton = new GUIStyle();
            if (m_VerticalScrollbarDownButton == null) m_VerticalScrollbarDownButton = new GUIStyle();
            if (m_ScrollView == null) m_ScrollView = new GUIStyle();

            m_Styles = new Dictionary<string, GUIStyle>(StringComparer.OrdinalIgnoreCase);
            Enter("box", m_Box);
            Enter("button", m_Button);
            Enter("toggle", m_Toggle);
            Enter("label", m_Label);
            Enter("window", m_Window);
            Enter("textField", m_TextField);
            Enter("textArea", m_TextArea);
            Enter("horizontalSlider", m_HorizontalSlider);
            Enter("horizontalSliderThumb", m_HorizontalSliderThumb);
            Enter("verticalSlider", m_VerticalSlider);
            Enter("verticalSliderThumb", m_VerticalSliderThumb);
            Enter("horizontalScrollbar", m_HorizontalScrollbar);
            Enter("horizontalScrollbarThumb", m_HorizontalScrollbarThumb);
            Enter("horizontalScrollbarLeftButton", m_HorizontalScrollbarLeftButton);
            Enter("horizontalScrollbarRightButton", m_HorizontalScrollbarRightButton);
            Enter("verticalScrollbar", m_VerticalScrollbar);
            Enter("verticalScrollbarThumb", m_VerticalScrollbarThumb);
            Enter("verticalScrollbarUpButton", m_VerticalScrollbarUpButton);
            Enter("verticalScrollbarDownButton", m_VerticalScrollbarDownButton);
            Enter("scrollView", m_ScrollView);
            // A custom style named like an entry already made replaces it.
            if (m_CustomStyles != null)
                foreach (GUIStyle style in m_CustomStyles)
                    if (style != null)
                        m_Styles[style.name] = style;
            error.stretchHeight = true;
            error.normal.textColor = Color.red;
        }

        void Enter(string fixedName, GUIStyle style)
        {
            style.name = fixedName;
            m_Styles[fixedName] = style;
        }

        // The style of that name in any letter case, or null.
        public GUIStyle FindStyle(string styleName)
        {
            if (this == null)
            {
                Debug.LogError("GUISkin is NULL");
                return null;
            }
            if (m_Styles == null)
                BuildStyleCache();
            GUIStyle style;
            if (styleName != null && m_Styles.TryGetValue(styleName, out style))
                return style;
            return null;
        }

        // The style of that name, or the error style with a warning.
        public GUIStyle GetStyle(string styleName)
        {
            GUIStyle style = FindStyle(styleName);
            if (style != null)
                return style;
            Event e = Event.current;
            Debug.LogWarning("Unable to find style '" + styleName + "' in skin '" + name + "' " + (e != null ? e.type.ToString() : "<called outside OnGUI>"));
            return error;
        }

        // Makes this the skin of the GUI and its font the GUI's default font.
        internal void MakeCurrent()
        {
            current = this;
            GUIStyle.SetDefaultFont(m_Font);
        }

        public IEnumerator GetEnumerator()
        {
            if (m_Styles == null)
                BuildStyleCache();
            return m_Styles.Values.GetEnumerator();
        }
    }
}
