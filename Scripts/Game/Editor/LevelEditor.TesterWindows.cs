using System.Globalization;
using QuarnEngine;

// The play-tester's three windows: the progress dialog of a running series, the results
// window after it, and the replay bar while a recorded run plays on the board.
public partial class LevelEditor
{
    public const string FirstPassText = "Testing the level ...";
    public const string ProgressText = "Runs won: ";
    public const string Separator = " / ";
    public const string FewestText = ", fewest moves ";
    public const string FewestTextEnd = "";
    public const string Placeholder = "-";
    public const string CloseGlyph = "X";
    public const string ResultsTitle = "Test results";
    public const string SeedRowCaption = "Level seed";
    public const string RecordedRowCaption = "Runs won";
    public const string BestRowCaption = "Best run";
    public const string FewestRowCaption = "Fewest moves";
    public const string BestScoreCaption = "Its score";
    public const string BestRatioCaption = "Its move ratio";
    public const string RatioUnit = " %";
    public const string MeanMovesCaption = "Moves";
    public const string MeanMovesMiddle = " +- ";
    public const string MeanMovesEnd = "";
    public const string MeanScoreCaption = "Mean score";
    public const string RunMovesCaption = "Moves ";
    public const string RunScoreCaption = "Score ";
    public const string ReplayBestCaption = "Replay best";
    public const string ReplayHint = "Replaying a recorded run";

    static readonly Color panelGrey = new Color(0.5f, 0.5f, 0.5f, 1.0f);
    static readonly Color trackGrey = new Color(0.25f, 0.25f, 0.25f, 1.0f);
    static readonly Color barFill = new Color(0.5f, 0.75f, 1.0f, 1.0f);

    // A grey panel with its frame and, when asked, its close button (true when pressed).
    bool Window(Rect r, float m, bool closeButton)
    {
        GUI.color = panelGrey;
        DrawPanel(r);
        GUI.color = Color.white;
        float f = 0.002f * m;
        GUI.Box(new Rect(r.x - f, r.y - f, r.width + 2 * f, r.height + 2 * f), "");
        if (!closeButton)
            return false;
        float side = 0.06f * m;
        Rect c = new Rect(r.xMax + f - 1.25f * side, r.y - f + 0.25f * side, side, side);
        bool pressed = GUI.Button(c, "");
        GUI.color = new Color(0.0f, 0.0f, 0.0f, 1.0f);
        GUI.Label(c, CloseGlyph, dialogTextStyle ?? GUI.skin.label);
        GUI.color = Color.white;
        return pressed;
    }

    void Bar(Rect track, float m, float fraction)
    {
        GUI.color = trackGrey;
        DrawPanel(track);
        GUI.color = Color.white;
        float f = 0.002f * m;
        GUI.Box(new Rect(track.x - f, track.y - f, track.width + 2 * f, track.height + 2 * f), "");
        GUI.color = barFill;
        DrawPanel(new Rect(track.x + f, track.y + f, (track.width - 2 * f) * ClampFraction(fraction), track.height - 2 * f));
        GUI.color = Color.white;
    }

    public static float ClampFraction(float f) { return Mathf.Clamp(f, 0.01f, 1.0f); }

    bool InFirstPass { get { return firstPassPending && twoPassOption; } }

    bool InSecondPass { get { return secondPassPending && twoPassOption; } }

    // The progress bar's fill: a series of one run (or none) is full at once.
    public float ProgressFraction()
    {
        int count = testing && seriesRunCount > 0 ? seriesRunCount : runCount;
        float f = count <= 1 ? 1.0f : ClampFraction((float)runsDone / (count - 1));
        if (InFirstPass)
            return f * 0.5f;
        if (InSecondPass)
            return f * 0.5f + 0.5f;
        return f;
    }

    public string ProgressStatus()
    {
        if (InFirstPass)
            return FirstPassText;
        string best = bestMoves > 0 ? bestMoves + FewestTextEnd : Placeholder;
        return ProgressText + recordedRuns + Separator + (testing ? seriesRunCount : runCount) + FewestText + best;
    }

    public void DrawTestProgress()
    {
        if (continuousPlay)
            return;
        float m = Mathf.Min(Screen.width, Screen.height), h = Screen.height;
        Rect panel = new Rect(0.115f * m, 0.45f * h - 0.05f * m, 0.77f * m, 0.16f * m);
        if (Window(panel, m, true))
            StopTestSeries();
        Rect status = new Rect(panel.x, panel.y, panel.width, 0.08f * m);
        GUI.Label(status, workerNotice ?? ProgressStatus(), dialogTextStyle ?? GUI.skin.label);
        Bar(new Rect(panel.x + 0.01f * m, status.y + 1.1f * status.height, panel.width - 0.02f * m, 0.06f * m), m, ProgressFraction());
    }

    public int PositiveShownRuns()
    {
        int n = 0;
        if (shownRunMoves != null)
            foreach (int v in shownRunMoves)
                if (v > 0)
                    n++;
        return n;
    }

    // The mean score to one significant figure of thousands (ten thousands from 10000 on).
    public static int RoundedMeanScore(float mean)
    {
        float unit = mean >= 10000.0f ? 10000.0f : 1000.0f;
        return Mathf.RoundToInt(mean / unit) * (int)unit;
    }

    // The rows' values, placeholders while nothing was recorded.
    public string[] ResultValues()
    {
        bool none = recordedRuns < 1;
        string[] v = new string[8];
        v[0] = (settings.seeds != null && settings.seeds.Length > 0 ? settings.seeds[0] : 0).ToString(CultureInfo.InvariantCulture);
        v[1] = PositiveShownRuns() + Separator + runCount;
        v[2] = "";
        v[3] = none ? Placeholder : bestMoves.ToString(CultureInfo.InvariantCulture);
        v[4] = none ? Placeholder : bestScoreRounded.ToString(CultureInfo.InvariantCulture);
        v[5] = none ? Placeholder : (Mathf.Round(bestPercent * 10.0f) / 10.0f).ToString(CultureInfo.InvariantCulture) + RatioUnit;
        v[6] = none ? Placeholder : Mathf.RoundToInt(meanMoves) + MeanMovesMiddle + Mathf.RoundToInt(stdDevMoves) + MeanMovesEnd;
        v[7] = none ? Placeholder : RoundedMeanScore(meanScore).ToString(CultureInfo.InvariantCulture);
        return v;
    }

    // The run list's indices: among the first six entries (seven with the last excluded), those
    // with moves.
    public System.Collections.Generic.List<int> ListedRuns()
    {
        System.Collections.Generic.List<int> list = new System.Collections.Generic.List<int>();
        if (shownRunMoves == null)
            return list;
        int end = Mathf.Min(shownRunMoves.Length - 1, 7);
        for (int i = 0; i < end; i++)
            if (shownRunMoves[i] > 0)
                list.Add(i);
        return list;
    }

    public void DrawResults()
    {
        float m = Mathf.Min(Screen.width, Screen.height), h = Screen.height;
        Rect panel = new Rect(0.1f * m, 0.26f * h, 0.8f * m, 0.5f * h);
        if (Window(panel, m, true))
            resultsVisible = false;
        GUI.color = new Color(0.0f, 0.0f, 0.0f, 0.2f);
        GUI.Label(new Rect(panel.x, panel.y, panel.width, 0.05f * h), ResultsTitle, dialogTextStyle ?? GUI.skin.label);
        GUI.color = Color.white;
        string[] captions = { SeedRowCaption, RecordedRowCaption, BestRowCaption, FewestRowCaption, BestScoreCaption, BestRatioCaption, MeanMovesCaption, MeanScoreCaption };
        string[] values = ResultValues();
        GUIStyle caption = captionStyle ?? GUI.skin.label;
        float rh = 0.03f * h, y = 0.32f * h;
        for (int i = 0; i < 8; i++)
        {
            GUI.Label(new Rect(0.13f * m, y + i * rh, 0.22f * m, rh), captions[i], caption);
            GUI.Label(new Rect(0.35f * m, y + i * rh, 0.22f * m, rh), values[i], recordedRuns < 1 && i >= 3 ? GUI.skin.label : caption);
        }
        float lh = 0.75f * rh, ly = y + 8 * rh + 1.15f * rh;
        foreach (int i in ListedRuns())
        {
            if (GUI.Button(new Rect(0.13f * m, ly, 0.22f * m, lh), RunMovesCaption + shownRunMoves[i]))
                ReplayRun(i);
            GUI.Label(new Rect(0.35f * m, ly, 0.22f * m, lh), RunScoreCaption + shownRunScores[i], caption);
            ly += 1.15f * lh;
        }
        if (recordedRuns == 0)
            GUI.color = new Color(0.5f, 0.5f, 0.5f, 0.5f);
        if (GUI.Button(new Rect(0.349f * m, 0.383f * h, 0.18f * m, 0.025f * h), ReplayBestCaption))
            ReplayBestRun();
        GUI.color = Color.white;
    }

    public void DrawReplayBar()
    {
        float h = Screen.height, m = Mathf.Min(Screen.width, 0.75f * h);
        Rect panel = new Rect(0.0f, 0.837f * h, m, 0.163f * h);
        if (Window(panel, m, true))
        {
            LeaveReplay();
            return;
        }
        if (h > Screen.width)
        {
            GUI.color = new Color(0.0f, 0.0f, 0.0f, 0.125f);
            GUI.Label(new Rect(panel.x, panel.y, panel.width, panel.height / 4), ReplayHint, dialogTextStyle ?? GUI.skin.label);
            GUI.color = Color.white;
        }
        int played = board != null ? board.GetAutoMovesPlayed() : 0;
        Rect track = new Rect(0.125f * m, 0.9f * h - 0.05f * m, 0.75f * m, 0.05f * m);
        Bar(track, m, replayMoves > 0 ? (float)played / replayMoves : 1.0f);
        GUI.Label(track, played + Separator + replayMoves, dialogTextStyle ?? GUI.skin.label);
        Texture[] icons = { replayRestartIcon, replayPlayIcon, replayPauseIcon, replayStepIcon };
        float side = 0.08f * m, inset = 0.002f * m;
        for (int i = 0; i < 4; i++)
        {
            Rect r = new Rect(0.34f * m + i * side, 0.92f * h, side, side);
            DrawPanel(new Rect(r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset));
            if (!(icons[i] != null ? GUI.Button(r, icons[i]) : GUI.Button(r, "")))
                continue;
            if (i == 0)
                RestartReplay();
            else if (i == 1)
                board.SetAutoPlayStepMode(false);
            else if (i == 2)
                board.SetAutoPlayStepMode(true);
            else
                board.RequestAutoPlayStep();
        }
    }
}
