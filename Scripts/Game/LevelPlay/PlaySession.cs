using System;
using System.IO;
using QuarnEngine;

// The level flow of the play scene: runs one level from its start to its result on top of the
// board. It owns the level's settings record, drives the board and the HUD, counts moves or
// seconds, score and goals from the board's reports (PlaySession.Counters, .Goals), decides
// between continuing, a continue offer, a loss and a win (.End), shows what surrounds the
// board (.Presentation) and records the result in the game state.
//
// While the board simulates (the play-tester's and --board-sim's headless runs) only the
// counters and the simulation result change: no panel, HUD call, sound, analytics event,
// preference or life. Pausing the application in the middle of a level writes a progress file
// and a resume marker; the next start of the same level restores board, counters and score.
public partial class PlaySession : MonoBehaviour
{
    // Carried between scenes: set by the level-selection screens before the play scene loads.
    public static string levelFileName = "";
    public static string levelLabel = "1";
    // A move or a move penalty was counted in this level (the board and the HUD read it).
    public static bool moveCounted;
    // The level being played, counted from 1.
    public static int currentLevel;

    // Set only by the board benchmark (Benchmarks/Board): a null flow that keeps the counters
    // and the score and answers the goal test, but checks no end of move, decides no result
    // and lays out nothing, so the same seeded run is timed with and without the flow's work.
    public static bool benchmarkNullFlow;

    public Match3 board;
    public LevelEditor editor;
    public GameHud hud;
    public SlidingBanner banner;
    public AudioSource music;
    // The three countdown objects of a time level; the third is shown first.
    public PopRenderer[] introSprites = new PopRenderer[3];
    public MeshAnimation failAnimationA;
    public MeshAnimation failAnimationB;
    public MeshAnimation outOfMovesAnimation;
    // Caption holders with one child per language (LanguageIndex order): 0 and 4 the moves
    // captions of the two layouts, 1 and 5 the time captions, 2 and 6 the score captions, 3
    // the score-target tick (three levels down: holder, language child, tick).
    public Transform[] captionGroups = new Transform[7];
    public Renderer background;
    public Renderer timeIcon;
    public GameObject[] resultPanelParts = new GameObject[0];
    public BitmapText resultTitle;
    // Result panel buttons: 1 replay, 2 map, 3 next, 4 continue.
    public Renderer[] resultButtons = new Renderer[4];
    // The labels of the won panel's replay and map buttons, which take no press after a win.
    public GameObject[] resultButtonLabels = new GameObject[0];
    // Goal slot holders and their count labels, in the scene's order (slot 0 uses the second).
    public Transform[] goalSlots = new Transform[3];
    public AtlasSprite[] goalSlotLabels = new AtlasSprite[3];
    public AtlasSprite scoreTargetLabel;
    // The moves-or-time caption of the first layout, the score caption, the moves-or-time
    // caption of the second layout.
    public TextMesh[] captionTexts = new TextMesh[3];
    public AtlasSprite[] movesLabels = new AtlasSprite[2];
    public AtlasSprite[] scoreLabels = new AtlasSprite[2];
    public MeshTint scoreBar;
    public GameObject[] starMarkers = new GameObject[3];
    // Further anchors of the first two star marks: two of star 1, then two of star 2.
    public ScreenAnchor[] starAnchors = new ScreenAnchor[4];
    public GameObject[] flyingPiecePrefabs = new GameObject[0];
    public GUIText[] overflowLabels = new GUIText[2];
    public GameObject[] continueExtras = new GameObject[2];
    public LevelSettings settings = new LevelSettings();
    public TextMesh goalIntroText;
    // 0 goal pieces, 1 items, 2 score, 3 odd special targets, 4 specials or combinations, 5 time.
    public GameObject[] goalIntroIcons = new GameObject[6];
    // Won, lost in a move level, lost in a time level.
    public GameObject[] resultPanels = new GameObject[3];
    public BitmapText resultScoreLabel;
    public Renderer[] resultStars = new Renderer[3];
    // The two further touch targets of result buttons 1, 2 and 4, then the finished art and the
    // normal art of the lost panel.
    public GameObject[] resultPanelButtons = new GameObject[8];
    public GameObject offerRoot;
    public BitmapText failReasonLabel;
    public BitmapText failDetailLabel;
    public BitmapText offerCountdownLabel;
    // Leave to the map, buy, decline.
    public GameObject[] offerButtons = new GameObject[3];
    public GameObject resultRoot;
    public BitmapText offerQuestion;
    public BitmapText offerTitle;
    // Leave to the map, retry.
    public GameObject[] lostButtons = new GameObject[2];
    public PopObject centreEffect;
    public string saveFolder;
    public string saveFileName;
    public int[] itemSlot;
    public Transform[] pressedObjects = new Transform[2];
    public int[] specialSlot;
    public bool boosterTargeting;
    public bool clockPaused;
    public float elapsed;
    public int specialsMade;
    public bool resultShown;
    public bool[] starReached = new bool[3];
    public bool scoreLevel;
    public bool oddSpecialTargets;
    public int touchMargin;
    public bool goalsMetLatch;
    public float panelInputTime;
    public int pressedPanelButton;
    public float pressTime;
    public bool introStarted;
    public bool resumed;
    public bool[] startBoosterFailed = new bool[3];
    public float clockStart;
    public Vector3 introTextPosition;
    public bool musicStarted;
    public bool outOfMoves;
    public bool slotLayoutDone;
    public int[] comboSlot = new int[3];
    public int[] slotTarget = new int[3];
    public bool dropStepPending;
    public float pieceSoundTime;
    public float pieceSoundGap;
    public int flyingPieceIndex;
    public bool offerPending;
    public bool comboFlag;
    public float[] slotFlashTime = new float[3];
    public int resumedScore;
    public bool goalsMet;
    public bool endAnnounced;
    public float lifeCheckTime;
    public int pressedButton;
    public bool timeUp;
    public int lastScreenWidth;
    public bool captionsFixed;
    public bool offerActive;
    public float offerStartTime;
    public int offerShownSeconds;
    public bool finished;
    public bool failPanelShown;
    public int attempts;
    public bool noOfferMode;
    public bool wonState;
    public bool lostState;
    public bool allowSave;
    public bool simResultSet;
    public int[] simResult = new int[4];

    public const string DefaultSaveFolder = "Progress";
    public const string DefaultSaveFileName = "interrupted";

    // Steps run by name.
    public const string FirstStep = "BeginFromLevelFile";
    public const string LayoutStep = "ShowLevelCaptions";
    public const string WidthWatcher = "AdjustForScreen";

    public PlaySession()
    {
        settings = new LevelSettings();
        boosterTargeting = true;
        saveFolder = DefaultSaveFolder + Path.DirectorySeparatorChar;
        saveFileName = DefaultSaveFileName;
        touchMargin = 40;
        itemSlot = new int[3];
        pressedPanelButton = -1;
        specialSlot = new int[6];
        pieceSoundGap = 0.25f;
        pressedButton = -1;
        offerShownSeconds = 11;
        allowSave = true;
    }

    bool Simulating { get { return board != null && board.simulating; } }

    bool TutorialRuns { get { return board != null && board.tutorialActive; } }

    bool SoundOn { get { return GameState.soundSetting > 0; } }

    void Start()
    {
        if (hud != null)
            hud.SetPauseButtonVisible(false);
        SetBackground();
        if (!string.IsNullOrEmpty(levelFileName))
            Invoke(FirstStep, 0.05f);
        ClearGoalSlots();
        Invoke(LayoutStep, 0.0f);
        if (goalIntroText != null)
            introTextPosition = goalIntroText.transform.localPosition;
        for (int i = 0; i < goalSlots.Length; i++)
        {
            Transform holder = goalSlots[i];
            if (holder != null && holder.childCount > 0)
                ScreenUtil.ScaleMesh(holder.GetChild(holder.childCount - 1), new Vector3(0.5f, 0.5f, 0.5f));
        }
    }

    // The level flow's first step when a level file is given: the level's data, so that the
    // HUD's pre-level panel describes the level, and the score bar at the fill a level starts
    // with (the scene draws it full), then that panel (or the lives panel when no life is left).
    public void BeginFromLevelFile()
    {
        if (!LoadLevelData(levelFileName) || hud == null)
            return;
        EmptyScoreBar();
        if (GameState.lives < 1)
        {
            hud.panelVariant = 0;
            hud.ShowLivesPanel(true);
        }
        else
            hud.ShowPreLevelPanel(true);
    }

    public void AdjustForScreen()
    {
        if (Screen.width != lastScreenWidth)
        {
            lastScreenWidth = Screen.width;
            Invoke(LayoutStep, 0.05f);
        }
    }

    public void PlayLevel()
    {
        allowSave = true;
        attempts += 1;
        if (!settings.IsTimeLevel && !oddSpecialTargets && currentLevel >= 12 && hud != null)
        {
            bool first = attempts == 2 || attempts == 5 || attempts == 8 || attempts == 11 || attempts == 14;
            hud.Invoke(first ? GameHud.AttentionLong : GameHud.AttentionShort, 3.0f);
        }
        if (hud != null && hud.panelDimmer != null)
            hud.panelDimmer.FadeOut();
        if (GameState.lives > 0)
        {
            moveCounted = false;
            if (!string.IsNullOrEmpty(levelFileName))
            {
                Track(delegate(VantrelGameAnalytics a) { a.TrackEvent06(); });
                BeginLevel();
                if (board != null)
                    board.Reset(true);
                SetScore(0);
            }
            else
            {
                SetScore(0);
                if (editor != null)
                    editor.OnLevelEnded();
            }
        }
        if (hud != null && hud.preLevelRoot != null)
            hud.preLevelRoot.SetActive(false);
        for (int i = 0; i < resultStars.Length; i++)
            if (resultStars[i] != null)
            {
                resultStars[i].enabled = false;
                resultStars[i].gameObject.SetActive(false);
            }
        if (board != null)
            board.StartIdleAnimation();
    }

    public void BeginLevel()
    {
        if (hud != null)
            hud.SetPauseButtonAnchor(false);
        if (board != null)
            board.hintTime = Time.time + 3.0f;
        if (GameState.hintState > -1 && GameState.hintState == currentLevel)
        {
            bool restored = false;
            try
            {
                restored = LoadProgress();
            }
            catch (Exception e)
            {
                Debug.LogWarning("The interrupted level could not be restored: " + e.Message);
            }
            if (restored)
            {
                resumedScore = settings.score;
                resumed = true;
            }
            else
            {
                // A missing or refused progress file: the level starts afresh.
                settings = new LevelSettings();
                if (!LoadLevelData(levelFileName))
                    return;
                resumedScore = 0;
                resumed = false;
            }
            SetResumeMarker(0);
        }
        else
        {
            if (!LoadLevelData(levelFileName))
                return;
            resumedScore = 0;
            resumed = false;
        }
        for (int i = 0; i < starMarkers.Length; i++)
            if (starMarkers[i] != null)
                starMarkers[i].SetActive(false);
        ResetLevelState();
        if (editor == null || !editor.enabled)
            LayoutGoals();
        else
            ClearGoalSlots();
        boosterTargeting = false;
        noOfferMode = false;
        if (board != null)
        {
            // A board starts out simulating; a level begun here is played.
            board.StopAutoPlay();
            board.RestartLevel();
        }
        if (!resumed)
            moveCounted = false;
        StartTutorial();
        ShowGoalIntro();
        for (int i = 0; i < resultStars.Length; i++)
            if (resultStars[i] != null)
                resultStars[i].enabled = false;
        GameObject tick = ScoreTargetTick();
        if (tick != null)
            tick.SetActive(false);
        clockStart = Time.time;
        settings.movesAtGoal = -1;
        ApplyStartBoosters();
        if (settings.IsTimeLevel)
            ScheduleCountdown();
        ResetResultFlags();
        if (timeIcon != null)
            timeIcon.enabled = settings.IsTimeLevel;
        Resources.UnloadUnusedAssets();
    }

    // The flags of a level's end, cleared when a level begins (and by the simulation harness
    // before each run). The time-up and offer flags go with them: a time level that ran out
    // and is played again must run its clock again.
    public void ResetResultFlags()
    {
        wonState = false;
        lostState = false;
        introStarted = false;
        goalsMet = false;
        goalsMetLatch = false;
        endAnnounced = false;
        outOfMoves = false;
        finished = false;
        timeUp = false;
        offerPending = false;
        comboFlag = false;
    }

    // The board's tutorial starts with the level it belongs to: the controller waits disabled
    // in the play scene and is enabled here; a level played again starts it over.
    void StartTutorial()
    {
        TutorialController tutorial = board != null ? board.tutorial : null;
        if (tutorial == null || !board.tutorialActive)
            return;
        if (tutorial.enabled)
            tutorial.Begin(TutorialController.tutorialId);
        else
        {
            tutorial.subStep = 0;
            tutorial.startPending = true;
            tutorial.enabled = true;
        }
    }

    public const float CountdownBeat = 0.65f;

    // The three-beat countdown of a time level after the pre-level boosters; the clock starts
    // after it.
    void ScheduleCountdown()
    {
        float b = CountdownBeat;
        float t0 = clockStart - Time.time;
        if (SoundOn)
            for (int k = 0; k < 3; k++)
                PlayClip(SoundNames.CountdownTick, t0 + 0.1f + k * b);
        for (int k = 0; k < 3; k++)
        {
            PopRenderer sprite = introSprites[2 - k];
            if (sprite == null)
                continue;
            sprite.Invoke("Show", t0 + k * b);
            sprite.Invoke("Hide", t0 + (k + 0.75f) * b);
        }
        clockStart += 3.0f * b;
    }

    void Update()
    {
        if (Application.isEditor)
            EditorTestKeys();
        float now = Time.time;
        if (GameState.lives < GameState.maxLives && now >= lifeCheckTime)
        {
            lifeCheckTime = now + 1.0f;
            if (GameClock.Now() > GameState.lifeTime)
                GameState.UpdateLifeRefill();
        }
        RunClock(now);
        if (resultShown && (hud == null || hud.state != 3))
            HandleResultInput(now);
        UpdatePressedButtons(now);
        if (offerActive)
            HandleOfferInput(now);
        if (failPanelShown)
            HandleLostInput(now);
        AdjustForScreen();
    }

    void RunClock(float now)
    {
        if (boosterTargeting || (board != null && board.boosterMode != 0) || clockPaused || goalsMetLatch)
            return;
        if (now >= clockStart)
        {
            if (!introStarted)
            {
                introStarted = true;
                if (hud != null && !TutorialRuns)
                    hud.SetPauseButtonVisible(true);
                // The board takes moves from 0.75 s before the clock: a swap made then may
                // still wait for its resolution, which the reset would replace by a cascade
                // (the move's runs cleared without the move counted), so it is left alone; and
                // the settle the reset starts keeps a piece the player holds meanwhile.
                if (board != null && !board.SwapInFlight())
                {
                    board.ResetCascadeState();
                    board.keepSelectionAtSettle = true;
                }
            }
            elapsed += Time.deltaTime;
        }
        settings.timeUsed = Mathf.RoundToInt(elapsed);
        if (settings.IsTimeLevel)
        {
            if (settings.timeUsed <= settings.timeLimit && !Simulating)
                RefreshMovesLabel();
            if (settings.timeUsed >= settings.timeLimit)
                TimeUp();
        }
    }

    void EditorTestKeys()
    {
        if (Input.GetKeyDown("m"))
            SetMovesLeft(1);
        if (Input.GetKeyDown("t"))
            elapsed += 5.0f;
        if (Input.GetKeyDown("l"))
            LoadProgress();
    }

    void OnApplicationPause(bool paused)
    {
        if (CanSaveProgress() && allowSave)
        {
            try
            {
                if (paused)
                {
                    SaveProgress();
                    SetResumeMarker(currentLevel);
                }
                else if (GameState.hintState > 0)
                    SetResumeMarker(-1);
            }
            catch (Exception e)
            {
                Debug.LogWarning("The level's progress could not be saved: " + e.Message);
                SetResumeMarker(-1);
            }
        }
        else if (attempts > 0)
            SetResumeMarker(-1);
        // Before the pre-level panel's first play no level has begun in this scene: a level
        // kept from an earlier run stays offered, its file untouched.
    }

    // The resume marker: the level whose progress file is valid, 0 or -1 for none.
    public static void SetResumeMarker(int level)
    {
        GameState.hintState = level;
        GameState.StoreInt(GameState.Keys.hintState, level);
    }

    public bool CanSaveProgress()
    {
        if (TutorialRuns)
            return false;
        return settings.IsTimeLevel || settings.movesUsed >= 1;
    }

    public string ProgressFolder { get { return LevelLoader.GetDataPath() + saveFolder; } }

    public string ProgressPath { get { return ProgressFolder + saveFileName + LevelLoader.levelExtension; } }

    public void SaveProgress()
    {
        if (!allowSave)
            return;
        Debug.Log("Saving the level's progress");
        if (board != null)
            board.SnapshotPieces();
        Directory.CreateDirectory(ProgressFolder);
        LevelLoader.WriteBoard(ProgressPath, board, settings);
    }

    // Reads the progress file into board and settings; false (and a warning) when it does not
    // exist. A file that cannot be read, or that holds no saved level, throws. (The level reader
    // takes a file it cannot open for a missing level and leaves the board empty, which the
    // level would end on at once as lost: a file that is there but cannot be opened is a
    // damaged one, named.)
    public bool LoadProgress()
    {
        Debug.Log("Loading the level's progress");
        string path = ProgressPath;
        if (!File.Exists(path))
        {
            Debug.LogWarning("No progress file at " + path);
            return false;
        }
        Debug.Log("Progress file " + path);
        try
        {
            using (new FileStream(path, FileMode.Open, FileAccess.Read))
            {
            }
        }
        catch (Exception e)
        {
            throw new LevelDataException("the progress file " + path + " cannot be read (" + e.GetType().Name + ": " + e.Message + ")");
        }
        settings.formatTag = 0;
        LevelLoader.ReadLevel(saveFileName, ProgressFolder, board, settings);
        // The reader passes over a record of another format without reading it; a saved level is
        // always one of ours, so another tag is a damaged file.
        if (settings.formatTag != 0)
            throw new LevelDataException("the progress file's format tag " + settings.formatTag + " is not a saved level's");
        Track(delegate(VantrelGameAnalytics a) { a.TrackEvent01(settings); });
        return true;
    }

    public const string UnreadableLevelNotice = "The level cannot be played, its data is damaged: ";

    // Reads the level into the board and the settings. A level that cannot be read (a damaged
    // built-in level) is reported and the player goes back to the map, rather than to an empty
    // board: false then, and the caller stops.
    public bool LoadLevelData(string name)
    {
        try
        {
            LevelLoader.LoadLevel(name, board, settings);
        }
        catch (Exception e)
        {
            Debug.LogError(UnreadableLevelNotice + name + " (" + e.GetType().Name + ": " + e.Message + ")");
            allowSave = false;
            QuitToMap();
            return false;
        }
        if (board != null)
            board.levelAssetName = name;
        Track(delegate(VantrelGameAnalytics a) { a.TrackEvent01(settings); });
        return true;
    }

    public void SetMusicEnabled(bool on)
    {
        if (music != null && music.enabled != on)
            music.enabled = on;
    }

    public void SetMusicPaused(bool paused)
    {
        if (music == null)
            return;
        if (paused)
            music.Pause();
        else
            music.Play();
    }

    public void ClearMoveCounted() { moveCounted = false; }

    public void MarkMoveCounted() { moveCounted = true; }

    public void ResetForEditor()
    {
        boosterTargeting = false;
        noOfferMode = false;
        moveCounted = false;
    }

    public void RefreshCounters()
    {
        boosterTargeting = false;
        elapsed = 0.0f;
        if (Simulating)
            return;
        SetLabels(scoreLabels, settings.score);
        RefreshMovesLabel();
        ShowLevelCaptions();
    }

    public void SetBoosterTargeting(bool on) { boosterTargeting = on; }

    public void QuitToMap()
    {
        if (hud != null && hud.panelDimmer != null)
            hud.panelDimmer.FadeOut();
        GameState.SavePointsA();
        DisplayBootstrap.LoadThroughLoadingScene(DisplayBootstrap.MapScene);
    }

    public void ReleaseAssets() { Resources.UnloadUnusedAssets(); }

    public int GetScore() { return settings.score; }

    public void SetSettings(LevelSettings s) { settings = s; }

    public bool IsReadyForInput()
    {
        if (goalsMet || Time.time < clockStart)
            return false;
        if (wonState || lostState || offerActive || failPanelShown || endAnnounced)
            return false;
        if (currentLevel == 11 && board != null && board.tutorial != null && board.tutorialActive && board.tutorial.subStep < 9)
            return false;
        return true;
    }

    // Sends an analytics event through the game's analytics instance when there is one; a
    // failure is logged and play goes on.
    static void Track(Action<VantrelGameAnalytics> send)
    {
        VantrelGameAnalytics analytics = VantrelGameAnalytics.Instance;
        if (analytics == null)
            return;
        try
        {
            send(analytics);
        }
        catch (Exception e)
        {
            Debug.LogWarning("Analytics event failed: " + e.Message);
        }
    }

    // The level flow plays through the board's sound player; callers check that sound is on.
    static void PlayClip(string name, float delay) { PlayClip(name, delay, -1); }

    static void PlayClip(string name, float delay, int channel)
    {
        if (GameSoundPlayer.instance != null)
            GameSoundPlayer.instance.PlayClip(name, delay, channel);
    }

    static void SetLabels(AtlasSprite[] labels, int value)
    {
        for (int i = 0; i < labels.Length; i++)
            if (labels[i] != null)
            {
                labels[i].SetText(value.ToString(System.Globalization.CultureInfo.InvariantCulture));
                labels[i].Rebuild();
            }
    }
}
