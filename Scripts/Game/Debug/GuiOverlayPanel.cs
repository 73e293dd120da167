using QuarnEngine;

// A one-line text field in the middle of the screen, scaled with the UI about the screen's
// centre; what is typed is kept in lower case.
public class GuiOverlayPanel : MonoBehaviour
{
    public GUISkin skin;
    public string text = "";
    public float scale = 1.0f;

    void Start() { scale = ScreenUtil.GetUiScale(); }

    public static Matrix4x4 CentreScale(float s)
    {
        int cx = Screen.width / 2, cy = Screen.height / 2;
        return Matrix4x4.TRS(new Vector3(cx - cx * s, cy - cy * s, 0.0f), Quaternion.identity, new Vector3(s, s, 1.0f));
    }

    void OnGUI()
    {
        int cx = Screen.width / 2, cy = Screen.height / 2;
        Matrix4x4 kept = GUI.matrix;
        GUI.matrix = CentreScale(scale);
        if (skin != null)
            GUI.skin = skin;
        text = GUI.TextField(new Rect(cx - 137, cy - 75, 275, 50), text ?? "").ToLowerInvariant();
        GUI.color = new Color(1.0f, 1.0f, 1.0f, 1.0f);
        GUI.matrix = kept;
    }
}
