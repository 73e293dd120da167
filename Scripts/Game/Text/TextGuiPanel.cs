using QuarnEngine;

// One long word-wrapped text in a fixed box in the middle of the screen, drawn by the
// immediate-mode GUI and scaled about the screen centre by the game's UI scale. It scrolls
// only by dragging a finger that went down inside the panel, and only after the first tenth
// of a second of the drag; the offset stays between 0 and `maxScroll`.
public class TextGuiPanel : MonoBehaviour
{
    public const string DragAxisName = "Mouse Y";
    public const float DragDelay = 0.1f;
    public const float TouchSlack = 15.0f;
    public const int Left = 200, Top = 210, Width = 430, Height = 300;

    // The five texts of the panel, joined by six fixed pieces.
    public static readonly string[] TextKeysInOrder = {
        TextKeys.PanelText1, TextKeys.PanelText2, TextKeys.PanelText3, TextKeys.PanelText4, TextKeys.PanelText5 };
    public static readonly string[] Pieces = { "", "\n\n", "\n\n", "\n\n", "\n\n", "\n" };

    public GUIStyle boxStyle;
    public string text;
    public float maxScroll = 100;
    public float scrollY;
    public float dragSpeed = 20;
    public float pressTime;
    public float uiScale = 1;
    public bool dragging;

    public void Awake() { uiScale = ScreenUtil.GetUiScale(); }

    // The language the text was built in.
    string builtLanguage;

    public void Start() { BuildText(); }

    // The text is built once, at the start; a panel shown again after the player chose another
    // language builds it again, so that it reads in that language as every other screen does
    // from its next showing on.
    public void OnEnable()
    {
        if (builtLanguage != null && builtLanguage != TextTable.currentLanguage)
            BuildText();
    }

    public void BuildText()
    {
        System.Text.StringBuilder b = new System.Text.StringBuilder();
        for (int i = 0; i < TextKeysInOrder.Length; i++)
        {
            b.Append(Pieces[i]);
            b.Append(TextTable.Get(TextKeysInOrder[i]));
        }
        b.Append(Pieces[Pieces.Length - 1]);
        text = b.ToString();
        builtLanguage = TextTable.currentLanguage;
    }

    // The vertical movement of the pointer (a seam for tests).
    protected virtual float DragAxis() { return Input.GetAxis(DragAxisName); }

    // The panel's rectangle in GUI pixels, unscaled.
    public static Rect PanelRect(int cx, int cy, int left, int top, int width, int height)
    {
        return new Rect(cx - left, cy - top, width, height);
    }

    // Whether a pointer (y from the bottom of the screen) lies over the unscaled rectangle, with
    // a little room on its right for the scroll bar.
    public static bool Covers(Rect r, Vector3 pointer, int screenHeight)
    {
        return pointer.x >= r.xMin && pointer.x <= r.xMax + TouchSlack
            && pointer.y >= screenHeight - r.yMax && pointer.y <= screenHeight - r.yMin;
    }

    public void OnGUI()
    {
        int cx = Screen.width / 2, cy = Screen.height / 2;
        float s = uiScale;
        Matrix4x4 saved = GUI.matrix;
        GUI.matrix = Matrix4x4.TRS(new Vector3((float)(cx - cx * s), (float)(cy - cy * s), 0), Quaternion.identity, new Vector3(s, s, 1));
        Rect r = PanelRect(cx, cy, Left, Top, Width, Height);
        GUILayout.BeginArea(r);
        GUILayout.BeginScrollView(new Vector2(cx - Left, scrollY), GUILayout.Width(Width), GUILayout.Height(Height));
        GUI.skin.box.wordWrap = true;
        GUILayout.Box(text ?? "", boxStyle ?? GUI.skin.box);
        GUILayout.EndScrollView();
        GUILayout.EndArea();
        if (Input.GetMouseButtonDown(0))
        {
            pressTime = Time.time;
            if (Covers(r, Input.mousePosition, Screen.height))
                dragging = true;
        }
        if (Input.GetMouseButtonUp(0))
            dragging = false;
        if (dragging && Time.time - pressTime > DragDelay)
            scrollY = Mathf.Clamp((float)(scrollY + DragAxis() * dragSpeed), 0, maxScroll);
        GUI.matrix = saved;
    }
}
