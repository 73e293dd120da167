using System;
using System.Runtime.InteropServices;

namespace QuarnEngine
{
    // What a GUI control shows: a text, an image and a tooltip. The engine reads the three
    // fields by name for every control it draws.
    [Serializable]
    [StructLayout(LayoutKind.Sequential)]
    public class GUIContent
    {
        [SerializeField] string m_Text = "";
        [SerializeField] Texture m_Image;
        [SerializeField] string m_Tooltip = "";

        // The empty content.
        public static GUIContent none = new GUIContent("");

        public GUIContent() {}
        public GUIContent(string text) { m_Text = text; }
        public GUIContent(Texture image) { m_Image = image; }
        public GUIContent(string text, string tooltip)
        {
            m_Text = text;
            m_Tooltip = tooltip;
        }

        public string text { get { return m_Text; } set { m_Text = value; } }
        public Texture image { get { return m_Image; } set { m_Image = value; } }
        public string tooltip { get { return m_Tooltip; } set { m_Tooltip = value; } }
    }
}
