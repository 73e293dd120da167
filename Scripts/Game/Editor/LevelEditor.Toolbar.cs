using QuarnEngine;

// The toolbar in the top-left corner (save, revert and new level; play or stop, test or the
// brush strip, and the page switch) with the hint and link notices and the numbers that pair
// the two ends of every link.
public partial class LevelEditor
{
    public const string HintText = "Pick a brush from the strip below first";
    public const string LinkNoticeText = "Now click the cell where the link comes out";
    public const string SavedText = "Saved";

    static readonly Color dimmed = new Color(0.5f, 0.5f, 0.5f, 0.5f);
    static readonly Color greyed = new Color(0.65f, 0.65f, 0.65f, 0.5f);
    static readonly Color highlight = new Color(1.0f, 1.0f, 0.5f, 1.0f);
    static readonly Color hintBackground = new Color(0.5f, 0.5f, 0.5f, 1.0f);

    bool IconButton(Rect r, Texture icon)
    {
        return icon != null ? GUI.Button(r, icon) : GUI.Button(r, "");
    }

    // Where the toolbar's first button stands: it follows the top bar, and slides away while
    // the level is played.
    public Vector2 ToolbarOrigin()
    {
        float w = Screen.width, h = Screen.height, s = Mathf.Min(w, h);
        float yo = BarSlidePixels(), xo = 0.0f;
        if (!editingEnabled && !testing)
        {
            if (h < w)
            {
                xo = 75.0f;
                yo -= 3700.0f;
            }
            else
                yo -= 1900.0f;
        }
        return new Vector2(0.025f * s + xo, 0.035f * s - 0.055f * yo);
    }

    public void DrawToolbar()
    {
        float w = Screen.width, h = Screen.height, s = Mathf.Min(w, h), b = 0.06f * s;
        Vector2 o = ToolbarOrigin();
        float x0 = o.x, y1 = o.y;
        if (!editingEnabled)
            GUI.color = dimmed;
        if (IconButton(new Rect(x0, y1, b, b), saveIcon) && editingEnabled)
            SaveCurrentLevel(false);
        if (IconButton(new Rect(x0 + 1.1f * b, y1, b, b), revertIcon) && editingEnabled)
            RevertLevel();
        if (IconButton(new Rect(x0 + 2.2f * b, y1, b, b), newLevelIcon) && editingEnabled)
            dialogOpen = true;
        GUI.color = Color.white;

        float y2 = y1 + 1.1f * b;
        if (testing || playModeFlag || runEndedFlag)
            GUI.color = greyed;
        if (!editingEnabled)
        {
            if (IconButton(new Rect(x0, y2, b, b), stopIcon))
                StopPlay();
        }
        else if (IconButton(new Rect(x0, y2, b, b), playIcon))
            StartPlay();
        GUI.color = Color.white;
        float x = x0 + 1.1f * b;
        if (!toolbarEditMode)
        {
            if (IconButton(new Rect(x, y2, b, b), paletteIcon))
            {
                paletteVisible = !paletteVisible;
                bottomBarTargetY = paletteVisible ? 0.0f : -0.5f;
            }
        }
        else
        {
            if (!editingEnabled)
                GUI.color = greyed;
            if (!testing)
            {
                if (IconButton(new Rect(x, y2, b, b), testIcon) && editingEnabled)
                    StartTestRuns();
            }
            else
            {
                GUI.color = Color.white;
                IconButton(new Rect(x, y2, b, b), testingIcon);
            }
            GUI.color = Color.white;
        }
        x += 1.1f * b;
        if (alternatePanels && editingEnabled)
        {
            GUI.color = highlight;
            float i = 0.003f * s;
            DrawPanel(new Rect(x + i, y2 + i, b - 2 * i, b - 2 * i));
            GUI.color = Color.white;
        }
        if (!editingEnabled)
            GUI.color = greyed;
        if (IconButton(new Rect(x, y2, b, b), pageIcon) && editingEnabled)
        {
            alternatePanels = !alternatePanels;
            if (pagePanel != null)
                pagePanel.localPosition = alternatePanels ? new Vector3(0.0f, 2.0f, 0.0f) : Vector3.zero;
        }
        GUI.color = Color.white;
        DrawNotices(s, h);
    }

    void DrawNotices(float s, float h)
    {
        GUIStyle text = dialogTextStyle ?? GUI.skin.label;
        if (hintVisible && !dialogOpen && !resultsVisible && !continuousPlay)
        {
            Rect r = new Rect(0.0f, Mathf.Floor(h / 2) - 0.1f * s, s, 0.2f * s);
            GUI.color = hintBackground;
            DrawPanel(r);
            GUI.color = Color.white;
            GUI.Box(r, "");
            GUI.Label(r, HintText, text);
        }
        if (linkPending)
        {
            Rect r = new Rect(0.0f, 0.837f * h, s, 0.163f * h);
            GUI.Box(r, "");
            GUI.Label(r, LinkNoticeText, text);
        }
        foreach (LinkNumber number in LinkNumbers(s, h))
        {
            GUI.Label(number.atStart, number.text, linkNumberStyle ?? GUI.skin.label);
            GUI.color = Color.red;
            GUI.Label(number.atEnd, number.text, linkNumberStyle ?? GUI.skin.label);
            GUI.color = Color.white;
        }
    }

    // The number that pairs the two ends of a link: its text, under the start cell and (drawn
    // red) above the end cell, in GUI pixels.
    public struct LinkNumber
    {
        public string text;
        public Rect atStart, atEnd;
    }

    // While the link brush is chosen, one number per start cell whose link ends on the board, in
    // the start cells' order from 1; a start cell without an end on the board takes none.
    public System.Collections.Generic.List<LinkNumber> LinkNumbers(float s, float h)
    {
        System.Collections.Generic.List<LinkNumber> numbers = new System.Collections.Generic.List<LinkNumber>();
        if (selectedBrush != LinkBrush || board == null || board.cells == null || Camera.main == null)
            return numbers;
        float d = 0.03f * s;
        foreach (Match3.Int2 e in linkStartCells)
        {
            if (!board.IsInside(e))
                continue;
            Match3.Int2 t = board.GetCell(e).linkTarget;
            if (!board.IsInside(t))
                continue;
            Vector3 es = Camera.main.WorldToScreenPoint(board.CellToWorld(e));
            Vector3 ts = Camera.main.WorldToScreenPoint(board.CellToWorld(t));
            LinkNumber number;
            number.text = (numbers.Count + 1).ToString();
            number.atStart = new Rect(es.x - d, h - es.y + 1.5f * d, d, d);
            number.atEnd = new Rect(ts.x - d, h - ts.y - 2.5f * d, d, d);
            numbers.Add(number);
        }
        return numbers;
    }

    public void DrawSavedNotice()
    {
        float w = Screen.width, h = Screen.height;
        GUI.Button(new Rect(w / 2 - 0.15f * w, h / 2 - 0.05f * w, 0.3f * w, 0.1f * w), SavedText);
    }

    // The stop button: the level goes back to the editor.
    public void StopPlay()
    {
        if (hud != null)
            hud.ShowPreLevelPanel(false);
        if (testing)
            return;
        topBarTargetY = 0.0f;
        bottomBarTargetY = 0.0f;
        paletteVisible = true;
        toolbarEditMode = true;
        editingEnabled = false;
        testing = false;
        runEndedFlag = true;
        board.Reset(false);
        if (playSession != null)
        {
            playSession.CloseOfferPanels();
            playSession.CancelInvoke();
        }
        board.CancelInvoke();
        if (hud != null)
            hud.CancelInvoke();
        if (!string.IsNullOrEmpty(levelName))
            LoadLevel(levelName);
        Invoke("ReturnToEditing", 0.5f);
    }

    // The play button: the level is handed to ordinary play with the bars slid away.
    public void StartPlay()
    {
        if (preLevelPanelOption && hud != null)
            hud.ShowPreLevelPanel(true);
        if (playSession != null)
        {
            playSession.ResetForEditor();
            playSession.ShowLevelCaptions();
            playSession.LayoutGoals();
        }
        paletteVisible = false;
        toolbarEditMode = false;
        topBarTargetY = 0.5f;
        bottomBarTargetY = -0.5f;
        paletteScroll = 0.0f;
        if (paletteStrip != null)
        {
            Vector3 p = paletteStrip.localPosition;
            paletteStrip.localPosition = new Vector3(p.x, 0.0f, p.z);
        }
        if (scrollThumb != null)
            scrollThumb.localPosition = Vector3.zero;
        testing = false;
        selectedBrush = -1;
        editingEnabled = false;
        playModeFlag = true;
        board.simulating = false;
        ClearLinks(linkStart);
        linkPending = false;
        SelectBrush(-1);
        if (!string.IsNullOrEmpty(levelPath))
        {
            // Play starts from the level as it stands: saved past the user's save lock.
            SaveLevel(levelPath, true);
            LoadLevel(levelName);
        }
        Invoke("RestartPlay", 0.5f);
    }
}
