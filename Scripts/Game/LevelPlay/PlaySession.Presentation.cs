using System;
using System.Globalization;
using System.Text;
using QuarnEngine;

// What the level flow shows around the board besides its counters: the background by level,
// the music, the goal description at the start of a level (and as text for the HUD and the
// menus), the captions in the current language, the pre-level boosters and their banners, the
// booster hints and the effect on the board's centre.
public partial class PlaySession
{
    public const string BackgroundPrefix = "backgrounds/";
    public const string DefaultBackground = "default";
    public const string FirstBackground = "first";
    public const string GroupBackgroundPrefix = "group";
    public const string MusicPrefix = "music/level";

    // Steps run by name.
    public const string MusicStep = "PlayMusic";
    public const string HideIntroStep = "HideGoalIntro";

    // The background texture's name for a level: the first episode has its own, 16-30 and any
    // level past 225 the default, then one per group of fifteen levels.
    public static string BackgroundName(int level, bool fromLevelFile)
    {
        if (!fromLevelFile)
            return DefaultBackground;
        if (level <= 15)
            return FirstBackground;
        if (level <= 30 || level > 225)
            return DefaultBackground;
        int group = (level - 31) / 15 + 1;
        return GroupBackgroundPrefix + group.ToString("00", CultureInfo.InvariantCulture);
    }

    public void SetBackground()
    {
        string name = BackgroundName(currentLevel, !string.IsNullOrEmpty(levelFileName));
        Texture texture = Resources.Load(BackgroundPrefix + name, typeof(Texture)) as Texture;
        if (background != null)
        {
            background.material.mainTexture = texture;
            if ((int)Application.platform == 11)
                background.transform.localScale = new Vector3(1.1f, 1.1f, 1.1f);
        }
    }

    public void StartMusic(int track)
    {
        if (musicStarted)
            return;
        musicStarted = true;
        string name = MusicPrefix + (track + 1).ToString(CultureInfo.InvariantCulture);
        QuarnEngine.Object prefab = Resources.Load(name);
        if (prefab == null)
        {
            // A level without its music plays on in silence.
            Debug.LogWarning("No music resource " + name);
            return;
        }
        GameObject o = Instantiate(prefab, Vector3.zero, Quaternion.identity) as GameObject;
        music = o != null ? o.GetComponent<AudioSource>() : null;
        if (music == null)
        {
            Debug.LogWarning("The music resource " + name + " has no audio source");
            return;
        }
        music.enabled = GameState.musicSetting > 0;
        Invoke(MusicStep, 0.25f);
    }

    public void PlayMusic()
    {
        if (music != null && music.enabled && !music.isPlaying)
            music.Play();
    }

    public void HideGoalIntroIcons()
    {
        if (goalIntroText != null && goalIntroText.transform.parent != null)
            goalIntroText.transform.parent.localScale = Vector3.one;
        for (int i = 0; i < goalIntroIcons.Length; i++)
            if (goalIntroIcons[i] != null)
                goalIntroIcons[i].SetActive(false);
    }

    public void HideGoalIntro()
    {
        PopObject pop = GoalIntroPanel();
        if (pop != null)
            pop.Hide();
    }

    PopObject GoalIntroPanel()
    {
        if (goalIntroText == null || goalIntroText.transform.parent == null)
            return null;
        return goalIntroText.transform.parent.GetComponent<PopObject>();
    }

    // What a level's record asks, as its goal descriptions read it.
    public static LevelGoals Goals(LevelSettings s)
    {
        LevelGoals g = new LevelGoals();
        for (int i = 0; i < 3; i++)
        {
            int[] goal = s.GetComboGoal(i);
            if (goal[0] != -1 && goal[2] > 0)
                g.comboGoal = true;
        }
        for (int k = 0; k < 6; k++)
        {
            if (s.GetSpecialTarget(k) > 0)
                g.specialGoal = true;
            if (!IsMultipleOfTen(s.GetSpecialTarget(k)))
                g.oddSpecials = true;
        }
        g.itemGoal = s.itemTarget1 > 0 || s.itemTarget2 > 0 || s.itemTarget3 > 0;
        g.dropTarget = s.dropTarget;
        g.starScore1 = s.starScore1;
        g.moveLimit = s.moveLimit;
        g.timeLimit = s.timeLimit;
        return g;
    }

    static readonly TextLookup tableText = TextTable.Get;

    public static string ScoreInMoves(LevelSettings s) { return GoalTexts.ScoreInMoves(Goals(s), tableText); }

    public static string ItemsInTime(LevelSettings s) { return GoalTexts.ItemsInTime(Goals(s), tableText); }

    public static string ScoreInTime(LevelSettings s) { return GoalTexts.ScoreInTime(Goals(s), tableText); }

    public static string FloorsInTime(LevelSettings s) { return GoalTexts.FloorsInTime(Goals(s), tableText); }

    public void ShowGoalIntro()
    {
        HideGoalIntroIcons();
        GoalIntro intro = GoalTexts.Intro(Goals(settings), oddSpecialTargets, scoreLevel, tableText);
        if (intro.kind != null && !Simulating)
        {
            VantrelGameAnalytics analytics = VantrelGameAnalytics.Instance;
            if (analytics != null)
            {
                try
                {
                    analytics.TrackEvent04(intro.kind);
                }
                catch (Exception e)
                {
                    Debug.LogWarning("Level kind event failed: " + e.Message);
                }
            }
        }
        if (intro.icon >= 0 && goalIntroIcons[intro.icon] != null)
            goalIntroIcons[intro.icon].SetActive(true);
        SetGoalIntroText(intro.text);
        if (hud != null && hud.state == 1 && !TutorialRuns && goalIntroText != null && goalIntroText.transform.parent != null)
        {
            GameObject panel = goalIntroText.transform.parent.gameObject;
            panel.SetActive(false);
            PopObject pop = panel.GetComponent<PopObject>();
            if (pop != null)
                pop.Invoke("Show", 1.0f);
            Invoke(HideIntroStep, 2.25f);
        }
        StartMusic(intro.track);
    }

    // The goal description's text on its strip, at the strip's size for this screen.
    public void SetGoalIntroText(string text)
    {
        if (goalIntroText == null)
            return;
        float size = ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale() * 4.5f;
        goalIntroText.characterSize = size;
        // Fitted into the strip from that size; the copies beneath take the fitted text.
        TextMeshFitter fitter = goalIntroText.GetComponent<TextMeshFitter>();
        if (fitter != null)
        {
            if (!fitter.initialised)
                fitter.Init();
            fitter.baseSize = size;
            // The strip is laid out in the phone layout's world units and hangs under a
            // holder that shrinks it to a landscape screen's height.
            Transform strip = goalIntroText.transform.parent;
            fitter.FitBoxToPanel(strip != null ? strip.parent : null);
        }
        TextMeshFitter.SetMeshText(goalIntroText, text);
        Transform t = goalIntroText.transform;
        for (int i = 0; i < t.childCount; i++)
        {
            TextMesh child = t.GetChild(i).GetComponent<TextMesh>();
            if (child != null)
            {
                child.text = goalIntroText.text;
                child.characterSize = goalIntroText.characterSize;
            }
        }
    }

    public const string AnalyticsOddTargets = GoalTexts.KindOddTargets;
    public const string AnalyticsItems = GoalTexts.KindItems;
    public const string AnalyticsDrop = GoalTexts.KindDrop;

    // The goal description of a level that is not being played (the pre-level panel, the
    // level start screens).
    public static string DescribeGoals(LevelSettings s) { return GoalTexts.Describe(Goals(s), tableText); }

    // 0 German, 1 English, 2 Spanish, 3 French, 4 Italian, 5 Portuguese; 0 for any other.
    public static int LanguageIndex()
    {
        switch (TextTable.currentLanguage)
        {
            case LanguageCode.English: return 1;
            case LanguageCode.Spanish: return 2;
            case LanguageCode.French: return 3;
            case LanguageCode.Italian: return 4;
            case LanguageCode.Portuguese: return 5;
        }
        return 0;
    }

    GameObject CaptionChild(int group)
    {
        Transform holder = group < captionGroups.Length ? captionGroups[group] : null;
        int i = LanguageIndex();
        if (holder == null || i >= holder.childCount)
            return null;
        return holder.GetChild(i).gameObject;
    }

    // The score-target tick: the current language's child of the fourth caption holder, its
    // first child.
    GameObject ScoreTargetTick()
    {
        GameObject language = CaptionChild(3);
        if (language == null || language.transform.childCount == 0)
            return null;
        return language.transform.GetChild(0).gameObject;
    }

    public void ShowLevelCaptions()
    {
        if (captionsFixed)
            return;
        bool time = settings.IsTimeLevel;
        SetObjectOn(CaptionChild(0), !time);
        SetObjectOn(CaptionChild(4), !time);
        SetObjectOn(CaptionChild(1), time);
        SetObjectOn(CaptionChild(5), time);
        SetObjectOn(CaptionChild(2), true);
        SetObjectOn(CaptionChild(6), true);
        string moves = TextTable.Get(time ? TextKeys.CaptionTime : TextKeys.CaptionMoves) + TextTable.ClockSeparator;
        // Fitted into the room between their icons and the screen's edge.
        TextMeshFitter.SetMeshText(captionTexts[0], moves);
        TextMeshFitter.SetMeshText(captionTexts[2], moves);
        TextMeshFitter.SetMeshText(captionTexts[1], TextTable.Get(TextKeys.CaptionScore) + TextTable.ClockSeparator);
    }

    // Pre-level boosters in the order B, C, A, each 1.75 s after the previous one; the clock
    // waits for them (at least 2.5 s after the level start).
    public void ApplyStartBoosters()
    {
        float t = 2.5f;
        startBoosterFailed[0] = startBoosterFailed[1] = startBoosterFailed[2] = false;
        if (GameState.preBoosterOn2)
        {
            GameState.preBoosterOn2 = false;
            if (board != null)
                board.ApplyStartBoosterB(t + 1.0f);
            Invoke("AnnounceBoosterB", t);
            t += 1.75f;
        }
        if (GameState.preBoosterOn3)
        {
            GameState.preBoosterOn3 = false;
            if (board != null)
                board.ApplyStartBoosterC(t + 1.0f);
            Invoke("AnnounceBoosterC", t);
            t += 1.75f;
        }
        if (GameState.preBoosterOn1)
        {
            GameState.preBoosterOn1 = false;
            if (board != null)
                board.ApplyStartBoosterA(t + 1.0f);
            Invoke("AnnounceBoosterA", t);
            t += 1.75f;
        }
        clockStart += t;
    }

    public void AnnounceBoosterA() { AnnounceStartBooster(0, TextKeys.BoosterALine1, TextKeys.BoosterALine2, BannerPlacement.BoosterBA, SoundNames.PreBoosterA); }

    public void AnnounceBoosterB() { AnnounceStartBooster(1, TextKeys.BoosterBLine1, TextKeys.BoosterBLine2, BannerPlacement.BoosterBA, SoundNames.PreBoosterB); }

    public void AnnounceBoosterC() { AnnounceStartBooster(2, TextKeys.BoosterCLine1, TextKeys.BoosterCLine2, BannerPlacement.BoosterC, SoundNames.PreBoosterC); }

    void AnnounceStartBooster(int booster, string key1, string key2, int placement, string clip)
    {
        if (startBoosterFailed[booster])
            return;
        if (banner != null)
        {
            banner.SetTexts(TextTable.Get(key1), TextTable.Get(key2));
            PlaceBanner(placement, 0);
            banner.Show();
        }
        if (SoundOn)
            PlayClip(clip, 0.9f, 1);
    }

    static readonly string[,] hintKeys = {
        { TextKeys.Hint1Line1, TextKeys.Hint1Line2 }, { TextKeys.Hint2Line1, TextKeys.Hint2Line2 },
        { TextKeys.Hint3Line1, TextKeys.Hint3Line2 }, { TextKeys.Hint4Line1, TextKeys.Hint4Line2 },
    };

    public void ShowBoosterHint(int hint)
    {
        if (banner == null)
            return;
        if (hint >= 1 && hint <= 4)
            banner.SetTexts(TextTable.Get(hintKeys[hint - 1, 0]), TextTable.Get(hintKeys[hint - 1, 1]));
        PlaceBanner(BannerPlacement.Hint, hint);
        banner.Show();
    }

    public void ShowCenterEffect()
    {
        if (centreEffect == null || board == null)
            return;
        centreEffect.Show();
        Vector3 p = board.CellToWorld(new Match3.Int2(4, 4));
        Transform t = centreEffect.transform;
        t.position = new Vector3(p.x, p.y, t.position.z);
        if (t.childCount > 0)
        {
            MeshClipSequencer sequencer = t.GetChild(0).GetComponent<MeshClipSequencer>();
            if (sequencer != null)
                sequencer.Invoke("PlayCurrent", 0.25f);
        }
        centreEffect.Invoke("Hide", 0.8f);
    }

    public void SetGoalText(TextMesh text, string value)
    {
        if (text == null)
            return;
        text.text = value;
        Transform t = text.transform;
        for (int i = 0; i < t.childCount; i++)
        {
            TextMesh child = t.GetChild(i).GetComponent<TextMesh>();
            if (child != null)
                child.text = value;
        }
    }

    // The banner's layout for an announcement, by language: scale and the two line offsets.
    public static class BannerPlacement
    {
        public const int BoosterBA = 0;
        public const int BoosterC = 1;
        public const int Hint = 2;
        public const int ExtraMoves = 3;
        public const int TimeUp = 4;
        public const int GoalsMet = 5;
    }

    // Columns: English, French, German, Spanish, Italian, Portuguese, any other language.
    static readonly float[][][] placements = {
        new float[][] { new float[] { 1.0f, 0.2f, 0 }, new float[] { 0.75f, 0.2f, 0 }, new float[] { 0.75f, 0.2f, 0 }, new float[] { 0.75f, 0.2f, 0 }, new float[] { 0.75f, 0, 0 }, new float[] { 1.0f, 0, 0 }, new float[] { 1.0f, 0, 0 } },
        new float[][] { new float[] { 1.0f, 0.2f, 0 }, new float[] { 0.75f, 0.2f, 0 }, new float[] { 0.75f, 0.2f, 0 }, new float[] { 0.75f, 0.2f, 0 }, new float[] { 0.75f, 0, -0.075f }, new float[] { 0.75f, 0.2f, 0 }, new float[] { 1.0f, 0, 0 } },
        new float[][] { new float[] { 1.0f, 0.2f, 0 }, new float[] { 0.9f, 0.075f, 0 }, null, new float[] { 0.75f, 0.2f, 0 }, new float[] { 0.75f, 0.2f, 0 }, new float[] { 0.9f, 0.125f, 0 }, new float[] { 1.0f, 0, 0 } },
        new float[][] { new float[] { 1.0f, 0.2f, 0 }, new float[] { 1.0f, 0.25f, 0 }, new float[] { 1.0f, 0.2f, 0 }, new float[] { 1.0f, 0.25f, 0 }, new float[] { 1.0f, 0.2f, 0 }, new float[] { 1.0f, 0.25f, 0 }, new float[] { 1.0f, 0.2f, 0 } },
        new float[][] { new float[] { 1.0f, 0.225f, 0 }, new float[] { 0.9f, 0.225f, 0 }, new float[] { 0.9f, 0.225f, 0 }, new float[] { 0.8f, 0.235f, 0 }, new float[] { 1.0f, 0.225f, 0 }, new float[] { 0.8f, 0.235f, 0 }, new float[] { 0.8f, 0.235f, 0 } },
    };

    // German hints 1-3; hint 4 and other values leave the layout as it was.
    static readonly float[][] germanHints = { new float[] { 0.9f, 0.06f, 0 }, new float[] { 0.9f, 0.05f, 0 }, new float[] { 0.9f, 0, 0 } };

    static int PlacementColumn(string language)
    {
        switch (language)
        {
            case LanguageCode.English: return 0;
            case LanguageCode.French: return 1;
            case LanguageCode.German: return 2;
            case LanguageCode.Spanish: return 3;
            case LanguageCode.Italian: return 4;
            case LanguageCode.Portuguese: return 5;
        }
        return 6;
    }

    // The layout of an announcement in the current language, or null where it stays as it was.
    public static float[] Placement(int placement, int hint)
    {
        if (placement == BannerPlacement.GoalsMet)
            return placements[0][0];
        int column = PlacementColumn(TextTable.currentLanguage);
        if (placement == BannerPlacement.Hint && column == 2)
            return hint >= 1 && hint <= 3 ? germanHints[hint - 1] : null;
        return placements[placement][column];
    }

    void PlaceBanner(int placement, int hint)
    {
        float[] p = Placement(placement, hint);
        if (banner != null && p != null)
            banner.SetLayout(p[0], p[1], p[2]);
    }
}
