using QuarnEngine;

namespace QuarnTests.Content
{
    // The Text scene's immediate-mode GUI: a label, a push button that counts its clicks into
    // the label, and a toggle, each with a style of the scene's.
    public class TextSceneGUI : MonoBehaviour
    {
        public GUIStyle label;
        public GUIStyle button;
        public GUIStyle toggle;
        public bool toggled = true;
        public int clicks;

        GUIContent m_Label = new GUIContent("OnGUI label");
        GUIContent m_Button = new GUIContent("Button");
        GUIContent m_Toggle = new GUIContent("Toggle");

        void OnGUI()
        {
            GUI.Label(new Rect(340, 150, 130, 20), m_Label, label);
            if (GUI.Button(new Rect(340, 176, 130, 28), m_Button, button))
            {
                clicks++;
                m_Label.text = "Clicked " + clicks;
                Debug.Log("TextSceneGUI: clicked " + clicks);
            }
            toggled = GUI.Toggle(new Rect(340, 212, 130, 24), toggled, m_Toggle, toggle);
        }
    }
}
