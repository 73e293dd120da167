using System.Globalization;
using QuarnEngine;

// The second settings page: the three spawn tier tables, the tester's three settings, the two
// stored editor options, the level's booster switches and the results button.
public partial class LevelEditor
{
    public const string TiersSection = "Spawn tiers";
    public const string FromCaption = "From";
    public const string ToCaption = "To";
    public const string WeightCaption = "Weight";
    public const string TesterSection = "Test runs";
    public const string RunCountCaption = "Runs";
    public const string MinPercentCaption = "Least ratio";
    public const string PercentUnit = "%";
    public const string ResultsCaption = "Results";
    public const string PreLevelPanelCaption = "Pre-level panel on play";
    public const string TwoPassCaption = "Second test pass";
    public const string BoostersCaption = "Boosters";

    bool ResetButton(Rect caption)
    {
        float side = 1.35f * caption.height, m = Mathf.Min(Screen.width, Screen.height);
        Rect r = new Rect(caption.xMax - 0.02f * m, caption.y - 0.005f * m, side, side);
        return resetIcon != null ? GUI.Button(r, resetIcon) : GUI.Button(r, "");
    }

    public void DrawMoreSettings()
    {
        float m = Mathf.Min(Screen.width, Screen.height), s = BarSlidePixels();
        if (!editingEnabled)
            GUI.color = new Color(1.0f, 1.0f, 1.0f, 0.35f);
        GUIStyle caption = captionStyle ?? GUI.skin.label;
        Rect section = new Rect(0.25f * m, 0.01f * m - s, 0.2f * m, 0.035f * m);
        GUI.Label(section, TiersSection, caption);
        if (ResetButton(section))
        {
            settings.spawnTierFrom = new int[] { 1, 20, 40 };
            settings.spawnTierTo = new int[] { 3, 40, 80 };
            settings.spawnTierWeight = new float[] { 1.0f, 0.4f, 0.25f };
        }
        EnsureTierTables();
        string[] captions = { FromCaption, ToCaption, WeightCaption };
        float[] columns = { 0.25f, 0.45f, 0.65f };
        for (int c = 0; c < 3; c++)
        {
            float x = columns[c] * m, y = 0.05f * m - s;
            GUI.Label(new Rect(x, y, 0.18f * m, 0.035f * m), captions[c], caption);
            for (int i = 0; i < 3; i++)
            {
                Rect f = new Rect(x, y + 0.045f * m + i * 0.035f * m, 0.18f * m, 0.035f * m);
                if (c == 0)
                    settings.spawnTierFrom[i] = ParseWhole(GUI.TextField(f, NumberText(settings.spawnTierFrom[i])));
                else if (c == 1)
                    settings.spawnTierTo[i] = ParseWhole(GUI.TextField(f, NumberText(settings.spawnTierTo[i])));
                else
                    settings.spawnTierWeight[i] = ParseDecimal(GUI.TextField(f, DecimalText(settings.spawnTierWeight[i])));
            }
        }

        Rect tester = new Rect(0.249f * m, 0.215f * m - s, 0.2f * m, 0.035f * m);
        GUI.Label(tester, TesterSection, caption);
        if (ResetButton(tester))
        {
            runCount = 50;
            movesPerRun = 75;
            minPercent = 0.0f;
        }
        float row = 0.035f * m, top = tester.y + 0.0075f * m + row;
        GUI.Label(new Rect(0.276f * m, top, 0.175f * m, row), RunCountCaption, caption);
        runCount = Mathf.Clamp(ParseWhole(GUI.TextField(new Rect(0.451f * m, top, 0.175f * m, row), runCount.ToString(CultureInfo.InvariantCulture))), 0, maxRunCount);
        GUI.Label(new Rect(0.276f * m, top + row, 0.175f * m, row), RunMovesCaption, caption);
        movesPerRun = Mathf.Clamp(ParseWhole(GUI.TextField(new Rect(0.451f * m, top + row, 0.175f * m, row), movesPerRun.ToString(CultureInfo.InvariantCulture))), 0, maxMoveLimit);
        GUI.Label(new Rect(0.276f * m, top + 2 * row, 0.175f * m, row), MinPercentCaption, caption);
        string percent = ((int)minPercent).ToString(CultureInfo.InvariantCulture);
        minPercent = Mathf.Clamp(ParseWhole(GUI.TextField(new Rect(0.451f * m, top + 2 * row, 0.14f * m, row), percent)), 0, 100);
        GUI.Label(new Rect(0.591f * m, top + 2 * row, row, row), PercentUnit, dialogTextStyle ?? caption);

        Color before = GUI.color;
        if (!resultsCurrent)
            GUI.color = new Color(1.0f, 1.0f, 1.0f, 0.25f);
        if (GUI.Button(new Rect(0.4855f * m, 0.215f * m - s, 0.14f * m, 0.035f * m), ResultsCaption) && resultsCurrent)
            resultsVisible = true;
        GUI.color = before;

        preLevelPanelOption = GUI.Toggle(new Rect(0.025f * m, 0.17f * m - s, 0.2f * m, 0.03f * m), preLevelPanelOption, PreLevelPanelCaption);
        twoPassOption = GUI.Toggle(new Rect(0.025f * m, 0.2f * m - s, 0.2f * m, 0.03f * m), twoPassOption, TwoPassCaption);
        StoreOptions();

        GUI.Label(new Rect(0.67f * m, 0.21f * m - s, 0.27f * m, 0.05f * m), BoostersCaption, dialogTextStyle ?? caption);
        Texture[] icons = { boosterIconA, boosterIconB, boosterIconC };
        for (int i = 0; i < 3; i++)
        {
            Rect r = new Rect(0.67f * m + i * 0.09f * m, 0.27f * m - s, 0.09f * m, 0.09f * m);
            if (BoosterEnabled(i))
            {
                Color c = GUI.color;
                GUI.color = new Color(1.0f, 0.9f, 0.35f, 0.75f);
                float inset = 0.002f * m;
                DrawPanel(new Rect(r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset));
                GUI.color = c;
            }
            if (icons[i] != null ? GUI.Button(r, icons[i]) : GUI.Button(r, ""))
                SetBoosterEnabled(i, !BoosterEnabled(i));
        }
        GUI.color = Color.white;
    }

    void EnsureTierTables()
    {
        if (settings.spawnTierFrom == null || settings.spawnTierFrom.Length < 3)
            settings.spawnTierFrom = new int[3];
        if (settings.spawnTierTo == null || settings.spawnTierTo.Length < 3)
            settings.spawnTierTo = new int[3];
        if (settings.spawnTierWeight == null || settings.spawnTierWeight.Length < 3)
            settings.spawnTierWeight = new float[3];
    }

    // Writes an option's preference when it differs from the value last stored.
    public void StoreOptions()
    {
        if (preLevelPanelOption != preLevelPanelOptionShown)
        {
            preLevelPanelOptionShown = preLevelPanelOption;
            PlayerPrefs.SetInt(PreLevelPanelKey, preLevelPanelOption ? 1 : 0);
        }
        if (twoPassOption != twoPassOptionShown)
        {
            twoPassOptionShown = twoPassOption;
            PlayerPrefs.SetInt(TwoPassKey, twoPassOption ? 1 : 0);
        }
    }

    public bool BoosterEnabled(int i)
    {
        return i == 0 ? settings.boosterEnabled1 : i == 1 ? settings.boosterEnabled2 : settings.boosterEnabled3;
    }

    public void SetBoosterEnabled(int i, bool on)
    {
        if (i == 0) settings.boosterEnabled1 = on;
        else if (i == 1) settings.boosterEnabled2 = on;
        else settings.boosterEnabled3 = on;
    }
}
