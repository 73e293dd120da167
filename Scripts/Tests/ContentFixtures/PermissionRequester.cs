using QuarnEngine;

namespace QuarnTests.Content
{
    // Asks for a permission the player does not grant by itself (mode 4) when it starts, and
    // logs the answer once the request is done.
    public class PermissionRequester : MonoBehaviour
    {
        AsyncOperation m_Request;
        bool m_Reported;

        void Start() { m_Request = Application.RequestUserAuthorization((UserAuthorization)4); }

        void Update()
        {
            if (m_Reported || m_Request == null || !m_Request.isDone)
                return;
            m_Reported = true;
            Debug.Log("PermissionRequester: granted " + (Application.HasUserAuthorization((UserAuthorization)4) ? "yes" : "no"));
        }
    }
}
