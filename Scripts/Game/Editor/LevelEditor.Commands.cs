using QuarnEngine;

// Commands on the whole level: the new-level dialog, save, revert, a new level, the level
// record's reset and hand-over to the level flow, and the restart for another play.
public partial class LevelEditor
{
    public const string NewLevelMessage = "Start a new level? The open level has changes that are not saved.";
    public const string SaveFirstCaption = "Save first";
    public const string DiscardCaption = "Discard";
    public const string CancelCaption = "Cancel";

    public void DrawNewLevelDialog()
    {
        float m = Mathf.Min(Screen.width, Screen.height), h = Screen.height;
        GUI.color = new Color(0.0f, 0.0f, 0.0f, 0.5f);
        DrawPanel(new Rect(-0.1f * m, -0.1f * m, 1.2f * m, h + 0.2f * m));
        GUI.color = Color.white;
        Rect dialog = new Rect(0.25f * m, 0.5f * h - 0.175f * m, 0.5f * m, 0.25f * m);
        DrawPanel(dialog);
        float f = 0.003f * m;
        Rect frame = new Rect(dialog.x - f, dialog.y - f, dialog.width + 2 * f, dialog.height + 2 * f);
        GUI.Box(frame, "");
        GUIStyle caption = captionStyle ?? GUI.skin.button;
        bool outside = GUI.Button(new Rect(0.0f, 0.0f, m, frame.y), "", caption);
        outside |= GUI.Button(new Rect(0.0f, frame.yMax, m, h - frame.yMax), "", caption);
        outside |= GUI.Button(new Rect(0.0f, frame.y, frame.x, frame.height), "", caption);
        outside |= GUI.Button(new Rect(frame.xMax, frame.y, frame.x, frame.height), "", caption);
        if (outside)
            CloseDialog();
        GUI.Label(new Rect(dialog.x, dialog.y, 0.5f * m, 0.125f * m), NewLevelMessage, dialogTextStyle ?? GUI.skin.label);
        float y = 0.49f * h;
        if (GUI.Button(new Rect(0.265f * m, y, 0.15f * m, 0.08f * m), SaveFirstCaption))
        {
            CloseDialog();
            resultsCurrent = false;
            SaveCurrentLevel(true);
        }
        if (GUI.Button(new Rect(0.425f * m, y, 0.15f * m, 0.08f * m), DiscardCaption))
        {
            CloseDialog();
            resultsCurrent = false;
            NewLevel();
        }
        if (GUI.Button(new Rect(0.585f * m, y, 0.15f * m, 0.08f * m), CancelCaption))
            CloseDialog();
    }

    void CloseDialog()
    {
        dialogOpen = false;
        hintVisible = false;
    }

    // The panel texture over a rectangle in the present GUI colour.
    void DrawPanel(Rect r)
    {
        if (panelTexture != null)
            GUI.DrawTexture(r, panelTexture);
        else
            GUI.Box(r, "");
    }

    public void SaveCurrentLevel(bool then)
    {
        SaveLevel(levelPath);
        if (then)
            Invoke("NewLevel", 0.75f);
    }

    public void RevertLevel()
    {
        resultsCurrent = false;
        LoadLevel(levelName);
    }

    public void NewLevel()
    {
        board.ClearBoard();
        board.StartLevel(FirstSeed(), settings.colourCount);
        ResetLevelSettings();
        RefreshAfterEdit();
        levelName = defaultLevelName;
        levelPath = levelFolder + defaultLevelName + deviceId + LevelLoader.levelExtension;
    }

    public void ResetLevelSettings()
    {
        minCollectA = minCollectB = minCollectC = 0;
        settings = new LevelSettings();
        if (playSession != null)
            playSession.settings = settings;
    }

    public void ShareLevelSettings()
    {
        if (playSession != null)
            playSession.settings = settings;
    }

    public void RestartPlay()
    {
        board.SnapAllPieces();
        board.Reset(true);
        RefreshAfterEdit();
        board.RestartLevel();
        if (playSession != null)
            playSession.RefreshCounters();
        playModeFlag = false;
    }
}
