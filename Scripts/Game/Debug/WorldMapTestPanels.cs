using System.Collections.Generic;
using QuarnEngine;

// Shows the friends' best results around the player's on a level, with pictures, in a layout
// area at the lower third of the screen. Test scenes only.
public class DebugGuiPanelA : MonoBehaviour
{
    public const string OpenNotice = "Friends' results panel opened";
    public const string CloseNotice = "Friends' results panel closed";

    public List<SocialRecordB> results = new List<SocialRecordB>();
    public Texture picture0, picture1, picture2;
    public int[] ranks = new int[3];
    public int[] scores = new int[3];
    public string[] names = new string[3];
    public bool visible;
    public int levelIndex = 15;
    public int resultPage;

    public void Open()
    {
        Debug.Log(OpenNotice);
        levelIndex = PlaySession.currentLevel - 1;
        Fetch(0);
        visible = true;
    }

    public void Close()
    {
        Debug.Log(CloseNotice);
        visible = false;
    }

    public void Fetch(int page)
    {
        resultPage = page;
        GameAppController app = GameAppController.Instance;
        if (app != null)
            app.BuildFriendScoresWithPictures(levelIndex, page, out picture0, out picture1, out picture2, ref ranks, ref scores, ref names);
    }

    public void OnGUI()
    {
        if (!visible)
            return;
        float h = Screen.height;
        GUILayout.BeginArea(new Rect(10, 2 * h / 3, 400, h / 3 - 10));
        GUILayout.BeginHorizontal();
        if (GUILayout.Button("<") && resultPage == 1)
            Fetch(0);
        GUILayout.Label("Friends");
        GUILayout.Label("Page " + (resultPage + 1) + " of 2");
        if (GUILayout.Button(">") && resultPage == 0)
            Fetch(1);
        GUILayout.EndHorizontal();
        Texture[] pictures = { picture0, picture1, picture2 };
        for (int i = 0; i < 3; i++)
        {
            if (ranks[i] < 0 || scores[i] < 0)
                continue;
            GUILayout.BeginHorizontal();
            if (pictures[i] != null)
                GUILayout.Box(pictures[i], GUILayout.Width(100), GUILayout.Height(100));
            GUILayout.Label(ranks[i].ToString());
            GUILayout.Label(names[i] ?? "");
            GUILayout.Label(scores[i].ToString());
            GUILayout.EndHorizontal();
        }
        GUILayout.EndArea();
    }
}

// Logs taps on the renderers of its children: a press over a child, then a release still
// over one. Test scenes only.
public class DebugTouchLogger : MonoBehaviour
{
    public const string TapLabel = "Tapped: ";

    public bool pressed;

    Renderer ChildUnderPointer()
    {
        Vector3 p = Input.mousePosition;
        Camera camera = Camera.main;
        if (camera == null)
            return null;
        foreach (Renderer r in GetComponentsInChildren<Renderer>())
        {
            if (r.gameObject == gameObject)
                continue;
            Bounds b = r.bounds;
            Vector3 min = camera.WorldToScreenPoint(b.min), max = camera.WorldToScreenPoint(b.max);
            if (p.x >= Mathf.Min(min.x, max.x) && p.x <= Mathf.Max(min.x, max.x) && p.y >= Mathf.Min(min.y, max.y) && p.y <= Mathf.Max(min.y, max.y))
                return r;
        }
        return null;
    }

    public void Update()
    {
        if (Input.GetMouseButtonDown(0))
            pressed = ChildUnderPointer() != null;
        else if (Input.GetMouseButtonUp(0) && pressed)
        {
            Renderer r = ChildUnderPointer();
            if (r != null)
                Debug.Log(TapLabel + r.gameObject.name);
            pressed = false;
        }
    }

    public void OnPress() { Debug.Log("Touch logger: press"); pressed = true; }

    public void OnHold() { Debug.Log("Touch logger: hold"); pressed = true; }

    public void OnRelease() { Debug.Log("Touch logger: release"); pressed = false; }

    public void OnCancel() { Debug.Log("Touch logger: cancel"); pressed = false; }
}
