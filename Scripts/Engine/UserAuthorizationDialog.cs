using System.Runtime.CompilerServices;

namespace QuarnEngine
{
    // The dialog that asks the user for a pending permission request (the engine puts it on a
    // hidden game object while the request is pending and removes it once answered): a box
    // with the request's text and an allow and a deny button that answer it. The engine gives
    // its styles their look.
    sealed class UserAuthorizationDialog : MonoBehaviour
    {
        const float kWidth = 300, kHeight = 140, kButtonWidth = 100, kButtonHeight = 30, kMargin = 10;

        GUIStyle m_Box, m_Label, m_Button;
        GUIContent m_Text, m_Allow, m_Deny;

        void Start()
        {
            m_Box = new GUIStyle();
            m_Label = new GUIStyle();
            m_Button = new GUIStyle();
            Internal_InitializeStyles(m_Box, m_Label, m_Button);
            m_Text = new GUIContent(RequestText(Application.GetUserAuthorizationRequestMode()));
            m_Allow = new GUIContent("Allow");
            m_Deny = new GUIContent("Deny");
        }

        // The devices the mode asks for, by name.
        static string RequestText(int mode)
        {
            bool camera = (mode & (int)UserAuthorization.WebCam) != 0;
            bool microphone = (mode & (int)UserAuthorization.Microphone) != 0;
            string devices = camera && microphone ? "your camera and microphone" : camera ? "your camera" : microphone ? "your microphone" : "the requested device";
            return "Allow this player to use " + devices + "?";
        }

        // The dialog's rectangle: centred on the screen.
        internal static Rect WindowRect()
        {
            return new Rect((Screen.width - kWidth) * 0.5f, (Screen.height - kHeight) * 0.5f, kWidth, kHeight);
        }

        internal static Rect AllowRect()
        {
            Rect w = WindowRect();
            return new Rect(w.x + kMargin * 2, w.y + w.height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
        }

        internal static Rect DenyRect()
        {
            Rect w = WindowRect();
            return new Rect(w.x + w.width - kMargin * 2 - kButtonWidth, w.y + w.height - kMargin - kButtonHeight, kButtonWidth, kButtonHeight);
        }

        void OnGUI()
        {
            Rect w = WindowRect();
            GUI.Label(w, GUIContent.none, m_Box);
            GUI.Label(new Rect(w.x + kMargin, w.y + kMargin, w.width - 2 * kMargin, w.height - 3 * kMargin - kButtonHeight), m_Text, m_Label);
            if (GUI.Button(AllowRect(), m_Allow, m_Button))
                Application.ReplyToUserAuthorizationRequest(true);
            if (GUI.Button(DenyRect(), m_Deny, m_Button))
                Application.ReplyToUserAuthorizationRequest(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_InitializeStyles(GUIStyle box, GUIStyle label, GUIStyle button);
    }
}
