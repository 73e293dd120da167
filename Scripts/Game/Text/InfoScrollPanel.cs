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
    public const string VersionSuffix = "\n";
    // Headings stand in gold (the text's style reads rich text).
    public const string HeadingColour = "<color=#ffe680>";
    public const string HeadingEnd = ":</color>\n";
    // The opening: a blank line, then its heading and three entries.
    public static readonly string[] OpeningKeys = { TextKeys.InfoIntro1, TextKeys.InfoIntro2, TextKeys.InfoIntro3, TextKeys.InfoIntro4 };
    public static readonly string[] OpeningPieces = { "\n" + HeadingColour, HeadingEnd, "\n\n", "\n\n", "\n" };
    public const string HeadingPrefix = "\n" + HeadingColour;
    public const string HeadingSuffix = HeadingEnd;
    // The upper-cased heading follows a picture's room, which already stands it apart.
    public const string UpperHeadingPrefix = HeadingColour;
    // Every line entry fills two lines of the page; one the page draws a picture under leaves
    // that picture three empty lines of room, any other one empty line.
    public const int PictureLines = 3;
    public const string PictureSuffix = "\n\n\n\n";
    public const string LineSuffix = "\n\n";
    public const string FinalPiece = "\n";
    public const string TitleLead = "";

    // One of the 24 entries after the opening: its key, prefix and suffix; `upper` marks the
    // heading that is the opening's first entry upper-cased.
    public struct Entry
    {
        public string key, prefix, suffix;
        public bool upper;

        public bool IsHeading { get { return suffix == HeadingSuffix; } }
        public bool HasPicture { get { return suffix == PictureSuffix; } }

        public Entry(string key, string prefix, string suffix, bool upper)
        {
            this.key = key;
            this.prefix = prefix;
            this.suffix = suffix;
            this.upper = upper;
        }
    }

    static Entry Heading(string key) { return new Entry(key, HeadingPrefix, HeadingSuffix, false); }

    static Entry Drawn(string key) { return new Entry(key, "", PictureSuffix, false); }

    static Entry Plain(string key) { return new Entry(key, "", LineSuffix, false); }

    // How to play: swipes, special pieces and their combinations, the kinds of goal (with the
    // opening's line on stars again under the score goal), boosters, the gift and lives. The
    // pictures stand in the order of the drawn entries.
    public static readonly Entry[] Lines = {
        Heading(TextKeys.InfoHeadingSwipes),
        Drawn(TextKeys.InfoLine1),
        Drawn(TextKeys.InfoLine2),
        Heading(TextKeys.InfoHeadingSpecials),
        Drawn(TextKeys.InfoLine3),
        Drawn(TextKeys.InfoLine4),
        Drawn(TextKeys.InfoLine5),
        Plain(TextKeys.InfoLine6),
        Drawn(TextKeys.InfoLine7),
        Drawn(TextKeys.InfoLine8),
        Plain(TextKeys.InfoLine9),
        Drawn(TextKeys.InfoLine10),
        Drawn(TextKeys.InfoLine11),
        new Entry(TextKeys.InfoIntro1, UpperHeadingPrefix, HeadingSuffix, true),
        Drawn(TextKeys.InfoLine12),
        Plain(TextKeys.InfoIntro4),
        Drawn(TextKeys.InfoLine13),
        Drawn(TextKeys.InfoLine14),
        Drawn(TextKeys.InfoLine15),
        Heading(TextKeys.InfoHeadingBoosters),
        Drawn(TextKeys.InfoLine16),
        Plain(TextKeys.InfoLine17),
        Drawn(TextKeys.InfoLine18),
        Drawn(TextKeys.InfoLine19),
    };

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

    // The language the text was built in.
    string builtLanguage;

    public void Start() { BuildText(); }

    // The panel shown again starts near the top. The text is built once, at the start; a panel
    // shown again after the player chose another language builds it again, so that it reads in
    // that language as every other screen does from its next showing on.
    public void OnEnable()
    {
        ResetScroll();
        if (builtLanguage != null && builtLanguage != TextTable.currentLanguage)
            BuildText();
    }

    public void BuildText()
    {
        uiScale = ScreenUtil.GetUiScale();
        text = AssembleText();
        builtLanguage = TextTable.currentLanguage;
    }

    public static string AssembleText()
    {
        System.Text.StringBuilder b = new System.Text.StringBuilder();
        b.Append(VersionLead).Append(GameState.versionText).Append(VersionSuffix);
        b.Append(OpeningPieces[0]);
        for (int i = 0; i < OpeningKeys.Length; i++)
            b.Append(TextTable.Get(OpeningKeys[i])).Append(OpeningPieces[i + 1]);
        foreach (Entry line in Lines)
        {
            string entry = TextTable.Get(line.key);
            b.Append(line.prefix).Append(line.upper ? entry.ToUpper() : entry).Append(line.suffix);
        }
        b.Append(FinalPiece);
        return b.ToString();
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
        GUILayout.Box(TitleLead + TextTable.Get(TextKeys.InfoPanelTitle), titleStyle ?? GUI.skin.box);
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
