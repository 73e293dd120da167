using QuarnEngine;

// The game's information page: the version, a title, a long text of the text table's entries
// and sixteen pictures over it, in a scroll view drawn by the immediate-mode GUI and scaled
// about the screen centre by the game's UI scale. Like the text panel it scrolls only by a drag
// that began inside the panel, after the drag's first tenth of a second; the offset stays
// between 0 and `maxScroll`, and advances once per GUI pass while dragging.
public class InfoScrollPanel : MonoBehaviour
{
    public const float ResetOffset = 10;
    public const int Left = 211, Top = 210, Width = 441, Height = 476;
    public const int ScrollLeft = 200, LayoutWidth = 438;
    public const string VersionLead = "Version ";
    public const string HeadingPrefix = "\n";
    public const string HeadingSuffix = ":\n";
    public const string LineSuffix = "\n";
    public const string TitleLead = "";

    // The 24 entries after the four of the opening paragraph: (key, prefix, suffix). Four are
    // headings; three of those share the heading prefix; one heading is the first opening entry
    // upper-cased (its key is marked by a null prefix) and one plain line repeats an earlier entry.
    public static readonly string[][] Lines = {
        new string[] { TextKeys.InfoHeadingPlay, HeadingPrefix, HeadingSuffix },
        new string[] { TextKeys.InfoLine1, "", LineSuffix },
        new string[] { TextKeys.InfoLine2, "", LineSuffix },
        new string[] { TextKeys.InfoLine3, "", LineSuffix },
        new string[] { TextKeys.InfoLine4, "", LineSuffix },
        new string[] { TextKeys.InfoLine5, "", LineSuffix },
        new string[] { TextKeys.InfoHeadingBoosters, HeadingPrefix, HeadingSuffix },
        new string[] { TextKeys.InfoLine6, "", LineSuffix },
        new string[] { TextKeys.InfoLine7, "", LineSuffix },
        new string[] { TextKeys.InfoLine8, "", LineSuffix },
        new string[] { TextKeys.InfoLine9, "", LineSuffix },
        new string[] { TextKeys.InfoLine10, "", LineSuffix },
        new string[] { TextKeys.InfoHeadingEpisodes, HeadingPrefix, HeadingSuffix },
        new string[] { TextKeys.InfoLine11, "", LineSuffix },
        new string[] { TextKeys.InfoLine12, "", LineSuffix },
        new string[] { TextKeys.InfoLine13, "", LineSuffix },
        new string[] { TextKeys.InfoLine14, "", LineSuffix },
        new string[] { TextKeys.InfoLine1, "", LineSuffix },
        new string[] { TextKeys.InfoIntro1, null, HeadingSuffix },
        new string[] { TextKeys.InfoLine15, "", LineSuffix },
        new string[] { TextKeys.InfoLine16, "", LineSuffix },
        new string[] { TextKeys.InfoLine17, "", LineSuffix },
        new string[] { TextKeys.InfoLine18, "", LineSuffix },
        new string[] { TextKeys.InfoLine19, "", LineSuffix },
    };
    public static readonly string[] OpeningKeys = { TextKeys.InfoIntro1, TextKeys.InfoIntro2, TextKeys.InfoIntro3, TextKeys.InfoIntro4 };

    public Texture[] pictures = new Texture[16];
    public GUIStyle boxStyle;
    public GUIStyle titleStyle;
    public string text;
    public string extraText = "";
    public Vector2[] picturePositions = new Vector2[16];
    public float maxScroll = 3500;
    public float scrollY = 10;
    public float dragSpeed = 5;
    public float pressTime;
    public float uiScale = 1;
    public bool dragging;

    public void Start() { BuildText(); }

    // The panel shown again starts near the top.
    public void OnEnable() { ResetScroll(); }

    public void BuildText()
    {
        uiScale = ScreenUtil.GetUiScale();
        System.Text.StringBuilder b = new System.Text.StringBuilder();
        b.Append(VersionLead).Append(GameState.versionText).Append("\n");
        b.Append("\n");
        foreach (string key in OpeningKeys)
            b.Append(TextTable.Get(key)).Append("\n");
        foreach (string[] line in Lines)
        {
            if (line[1] == null)
                b.Append(HeadingPrefix).Append(TextTable.Get(line[0]).ToUpper());
            else
                b.Append(line[1]).Append(TextTable.Get(line[0]));
            b.Append(line[2]);
        }
        b.Append("\n");
        text = b.ToString();
    }

    public void ResetScroll() { scrollY = ResetOffset; }

    // The vertical movement of the pointer (a seam for tests).
    protected virtual float DragAxis() { return Input.GetAxis(TextGuiPanel.DragAxisName); }

    public static bool Covers(Rect r, Vector3 pointer, int screenHeight)
    {
        return pointer.x > r.xMin && pointer.x < r.xMax + TextGuiPanel.TouchSlack
            && pointer.y > screenHeight - r.yMax && pointer.y < screenHeight - r.yMin;
    }

    public void OnGUI()
    {
        int cx = Screen.width / 2, cy = Screen.height / 2;
        float s = uiScale;
        Matrix4x4 saved = GUI.matrix;
        GUI.matrix = Matrix4x4.TRS(new Vector3((float)(cx - cx * s), (float)(cy - cy * s), 0), Quaternion.identity, new Vector3(s, s, 1));
        Rect r = TextGuiPanel.PanelRect(cx, cy, Left, Top, Width, Height);
        GUIStyle box = boxStyle ?? GUI.skin.box;
        GUILayout.BeginArea(r);
        GUILayout.BeginScrollView(new Vector2(cx - ScrollLeft, scrollY), GUILayout.Width(LayoutWidth), GUILayout.Height(Height));
        GUI.skin.box.wordWrap = true;
        for (int i = 0; i < pictures.Length && i < picturePositions.Length; i++)
            if (pictures[i] != null)
                GUI.Box(new Rect(picturePositions[i].x, picturePositions[i].y, pictures[i].width, pictures[i].height), pictures[i], box);
        GUILayout.Box(TitleLead + TextTable.Get(TextKeys.InfoTitle), titleStyle ?? GUI.skin.box);
        GUILayout.Box(text ?? "", box);
        GUILayout.Box(extraText ?? "", box);
        GUILayout.EndScrollView();
        GUILayout.EndArea();
        if (Input.GetMouseButtonDown(0))
        {
            pressTime = Time.time;
            if (Covers(r, Input.mousePosition, Screen.height))
                dragging = true;
        }
        if (Input.GetMouseButtonUp(0) && dragging)
            dragging = false;
        if (dragging && Time.time - pressTime > 0.1f)
            scrollY = (float)(scrollY + DragAxis() * dragSpeed);
        scrollY = Mathf.Clamp(scrollY, 0, maxScroll);
        GUI.matrix = saved;
    }
}

// A component with no fields and no behaviour, kept on the information scene.
public class EmptyBehaviourB : MonoBehaviour
{
}
