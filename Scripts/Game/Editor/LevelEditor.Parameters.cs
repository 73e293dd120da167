using System.Globalization;
using QuarnEngine;

// The first settings page: the goal counters of the level (read only) and its basic
// parameters; a new colour count or seed rebuilds the board one second after the last key, or
// at once on the confirm key. Also the refresh every board change ends with, and the goal
// minimums the board's items give.
public partial class LevelEditor
{
    public const string CounterPrefix = "";
    public const string ColoursCaption = "Colours";
    public const string SeedCaption = "Seed";
    public const string MovesCaption = "Moves";
    public const string TimeCaption = "Time";
    public const string TiersCaption = "Spawn tiers";
    public const string ChanceCaption = "Chance";
    public const string StarsCaption = "Stars";
    public const string ComboMark = "+";
    public const string DecimalSuffix = ".";
    public const string ConfirmKey = "return";

    static readonly float[] counterColumns = { 0.07f, 0.19f, 0.275f, 0.375f, 0.45f, 0.53f, 0.62f, 0.71f, 0.80f, 0.89f, 0.99f };
    static readonly float[] comboColumns = { 0.071f, 0.432f, 0.775f };
    static readonly float[] markColumns = { 0.092f, 0.457f, 0.8f };

    // The page's slide with the top bar, in pixels.
    float BarSlidePixels()
    {
        Camera cam = Camera.main;
        float size = cam != null && cam.orthographicSize > 0.0f ? cam.orthographicSize : 1.0f;
        return topBarY * Screen.height / 2.0f / size;
    }

    int CounterValue(int column)
    {
        switch (column)
        {
            case 0: return settings.dropTarget;
            case 1: return settings.itemTarget2;
            case 2: return settings.itemTarget1;
            case 3: return settings.itemTarget3;
            case 4: return settings.convertLimit;
        }
        return GetSpecialTarget(column - 5);
    }

    public static int ParseWhole(string text)
    {
        int v;
        return int.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out v) ? v : 0;
    }

    public static float ParseDecimal(string text)
    {
        float v;
        return float.TryParse(text, NumberStyles.Float, CultureInfo.InvariantCulture, out v) ? v : 0.0f;
    }

    public static string NumberText(int value) { return value > 0 ? value.ToString(CultureInfo.InvariantCulture) : ""; }

    public static string DecimalText(float value)
    {
        string s = value.ToString(CultureInfo.InvariantCulture);
        return s.Length == 1 ? s + DecimalSuffix : s;
    }

    int FirstSeed()
    {
        if (settings.seeds == null || settings.seeds.Length == 0)
            settings.seeds = new int[] { 1 };
        return settings.seeds[0];
    }

    public void DrawLevelParameters()
    {
        float m = Mathf.Min(Screen.width, Screen.height);
        float s = BarSlidePixels();
        if (!editingEnabled)
            GUI.color = new Color(1.0f, 1.0f, 1.0f, 0.35f);
        GUIStyle caption = captionStyle ?? GUI.skin.label;
        float w = 0.075f * m;
        for (int i = 0; i < counterColumns.Length; i++)
            GUI.Label(new Rect(counterColumns[i] * m - w / 2, 0.27f * m - w / 2 - s, w, 0.75f * w), CounterPrefix + CounterValue(i), caption);
        for (int g = 0; g < 3; g++)
        {
            int[] goal = ComboGoal(g);
            if (goal[0] >= 0)
                GUI.Label(new Rect(comboColumns[g] * m - w / 2, 0.37f * m - w / 2 - s, w, 0.75f * w), CounterPrefix + goal[2], caption);
        }
        for (int i = 0; i < 3; i++)
            GUI.Label(new Rect(markColumns[i] * m, 0.28f * m - s, 0.1f * m, 0.1f * m), ComboMark, markStyle ?? caption);

        float top = 0.01f * m - s, ch = 0.035f * m, fh = 0.035f * m;
        float field1 = top + 0.045f * m, caption2 = field1 + fh + 0.035f * m - ch, field2 = caption2 + 0.045f * m;
        // Colours and seed.
        float x = 0.24f * m, cw = 0.125f * m;
        GUI.Label(new Rect(x, top, cw, ch), ColoursCaption, caption);
        GUI.Label(new Rect(x, caption2, cw, ch), SeedCaption, caption);
        ColourAndSeedFields(new Rect(x, field1, cw, fh), new Rect(x, field2, cw, fh));
        // Moves and time.
        x = 0.38f * m;
        GUI.Label(new Rect(x, top, cw, ch), MovesCaption, caption);
        Color before = GUI.color;
        if (settings.timeLimit > 0)
            GUI.color = new Color(before.r, before.g, before.b, before.a * 0.5f);
        settings.moveLimit = Mathf.Clamp(ParseWhole(GUI.TextField(new Rect(x, field1, cw, fh), NumberText(settings.moveLimit))), 0, maxMoveLimit);
        GUI.color = before;
        GUI.Label(new Rect(x, caption2, cw, ch), TimeCaption, caption);
        settings.timeLimit = Mathf.Clamp(ParseWhole(GUI.TextField(new Rect(x, field2, cw, fh), NumberText(settings.timeLimit))), 0, maxTimeLimit);
        // Spawn tiers and chance.
        x = 0.52f * m;
        cw = 0.175f * m;
        GUI.Label(new Rect(x, top, cw, ch), TiersCaption, caption);
        settings.spawnTierCount = Mathf.Clamp(ParseWhole(GUI.TextField(new Rect(x, field1, cw, fh), NumberText(settings.spawnTierCount))), 0, maxSpawnTiers);
        if (settings.spawnTierCount > 0)
        {
            GUI.Label(new Rect(x, caption2, cw, ch), ChanceCaption, caption);
            settings.spawnChance = ParseDecimal(GUI.TextField(new Rect(x, field2, cw, fh), DecimalText(settings.spawnChance)));
        }
        settings.spawnChance = Mathf.Clamp(settings.spawnChance, 0.0f, maxSpawnChance);
        // Star scores.
        x = 0.78f * m;
        cw = 0.2f * m;
        GUI.Label(new Rect(x, top, cw, ch), StarsCaption, caption);
        settings.starScore1 = Mathf.Clamp(ParseWhole(GUI.TextField(new Rect(x, field1, cw, fh), NumberText(settings.starScore1))), 0, maxStarScore);
        settings.starScore2 = Mathf.Clamp(ParseWhole(GUI.TextField(new Rect(x, field1 + fh, cw, fh), NumberText(settings.starScore2))), 0, maxStarScore);
        settings.starScore3 = Mathf.Clamp(ParseWhole(GUI.TextField(new Rect(x, field1 + 2 * fh, cw, fh), NumberText(settings.starScore3))), 0, maxStarScore);
        GUI.color = Color.white;
    }

    void ColourAndSeedFields(Rect colours, Rect seed)
    {
        if (Time.time <= seedFieldLockedUntil)
        {
            GUI.Label(colours, colourCountText);
            GUI.Label(seed, NumberText(FirstSeed()));
            return;
        }
        colourCountText = GUI.TextField(colours, colourCountText ?? "");
        string seedText = GUI.TextField(seed, NumberText(FirstSeed()));
        Event e = Event.current;
        bool confirm = e != null && e.type == EventType.KeyDown && e.Equals(Event.KeyboardEvent(ConfirmKey));
        ApplyColourAndSeed(ParseWhole(colourCountText), Mathf.Clamp(ParseWhole(seedText), 0, maxSeed), confirm, Input.anyKeyDown);
    }

    // The two rebuilding fields' values of one GUI pass: stored when the colour count is
    // acceptable; the rebuild waits for a second without keys, or comes at once on confirm.
    public void ApplyColourAndSeed(int colours, int seed, bool confirm, bool keyDown)
    {
        if ((colours != settings.colourCount || seed != FirstSeed()) && colours >= minColours && colours <= maxColours)
        {
            settings.seeds[0] = seed;
            settings.colourCount = colours;
            rebuildAt = Time.time + 1.0f;
        }
        if (confirm && rebuildAt > 0.0f)
            RebuildBoard();
        else if (rebuildAt > 0.0f)
        {
            if (keyDown)
                rebuildAt = Time.time + 1.0f;
            else if (Time.time > rebuildAt)
                RebuildBoard();
        }
    }

    public void RebuildBoard()
    {
        board.StartLevel(FirstSeed(), settings.colourCount);
        RefreshAfterEdit();
        // The rebuilt board is the level now: saved past the lock, which holds back only the
        // user's own saves, so the reload below never brings back the board before it.
        SaveLevelNow();
        LoadLevel(levelName);
        seedFieldLockedUntil = Time.time + 0.25f;
        rebuildAt = 0.0f;
    }

    public void RefreshAfterEdit()
    {
        RefreshColourCountText();
        CountBoardGoals();
        RefreshGoalIcons();
        if (board != null && board.pieces != null)
        {
            board.editMode = editingEnabled;
            board.ResetVisualsEx(true);
        }
        ClampSettings();
    }

    public void RefreshColourCountText() { colourCountText = settings.colourCount.ToString(CultureInfo.InvariantCulture); }

    public void CountBoardGoals()
    {
        if (!editingEnabled || board == null || board.pieces == null)
            return;
        settings.dropTarget = 0;
        minCollectA = minCollectB = minCollectC = 0;
        linkStartCells.Clear();
        for (int y = 0; y < board.height; y++)
            for (int x = 0; x < board.width; x++)
            {
                Match3.Cell cell = board.cells[x, y];
                if (cell.linkOut)
                    linkStartCells.Add(new Match3.Int2(x, y));
                int k = (int)cell.kind;
                if (k == 1 || k == 2 || k == 6 || k == 7)
                    settings.dropTarget++;
                Match3.Piece piece = board.pieces[x, y];
                if (piece.kind == Match3.PieceKind.K11)
                {
                    if (piece.colour == Match3.PieceColor.C1) minCollectA++;
                    else if (piece.colour == Match3.PieceColor.C2) minCollectB++;
                    else if (piece.colour == Match3.PieceColor.C3) minCollectC++;
                }
            }
    }
}
