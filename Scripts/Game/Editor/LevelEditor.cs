using System.Collections.Generic;
using QuarnEngine;

// The level editor and automatic play-tester built into the play scene. The board stays on
// screen and is edited in place: a strip of brush items along the bottom paints cells and
// pieces, a strip of counter items along the top steps the level's goal values, and a toolbar
// and two settings pages drawn with the immediate-mode GUI save, revert, play and test the
// level. In the game's own scene the component is present but disabled: the level flow only
// hands it the end of a level.
public partial class LevelEditor : MonoBehaviour
{
    public Match3 board;
    public PlaySession playSession;
    public GameHud hud;
    public Transform[] brushItems;
    public Transform[] counterItems;
    public Transform paletteStrip;
    public Transform topBar;
    public Transform pagePanel;
    public Transform bottomBar;
    public Transform scrollThumb;
    public Transform brushMarker;
    public GUIStyle linkNumberStyle;
    public GUIStyle captionStyle;
    public GUIStyle markStyle;
    public GUIStyle dialogTextStyle;
    public Texture saveIcon;
    public Texture revertIcon;
    public Texture newLevelIcon;
    public Texture panelTexture;
    public Texture testIcon;
    public Texture testingIcon;
    public Texture replayRestartIcon;
    public Texture replayPlayIcon;
    public Texture replayPauseIcon;
    public Texture replayStepIcon;
    public Texture playIcon;
    public Texture pageIcon;
    public Texture stopIcon;
    public Texture paletteIcon;
    public Texture resetIcon;
    public Texture boosterIconA;
    public Texture boosterIconB;
    public Texture boosterIconC;
    public string levelFolder = LevelLoader.defaultLevelFolder;
    public List<Match3.Int2> linkStartCells = new List<Match3.Int2>();
    public LevelSettings settings = new LevelSettings();
    public string colourCountText;
    public string levelName = "";
    public string levelPath = "";
    public string defaultLevelName = DefaultLevelName;
    public string stateFileName = StateFileName;
    public int[] runMoves;
    public int[] runScores;
    public int[] runSeeds;
    public float[] runPercents;
    public string deviceId;
    public Match3.Int2 linkStart = new Match3.Int2(-1, -1);
    public string loadedLevelName = "";
    public int[] shownRunMoves;
    public int[] shownRunScores;
    public int[] shownRunSeeds;
    public float topBarY, topBarTargetY;
    public float bottomBarY, bottomBarTargetY;
    public float topBarVelocity, bottomBarVelocity;
    public Vector3 pressPosition;
    public bool saveAllowed = true;
    public bool paletteDragging;
    public bool paletteDragInverted;
    public bool testing;
    public bool toolbarEditMode = true;
    public float paletteScroll;
    public float paletteScrollMax = 0.35f;
    public float scrollThumbTravel = 0.18f;
    public float pickRadius = 0.065f;
    public int pressedBrush = -1;
    public int selectedBrush = 4;
    public int previousBrush = 4;
    public bool hintVisible;
    public bool paletteVisible = true;
    public int minCollectA, minCollectB, minCollectC;
    public int maxCollectTarget = 9;
    public int maxGoalTarget = 200;
    public int maxStarScore = 200000;
    public int maxMoveLimit = 200;
    public int maxTimeLimit = 450;
    public int maxColours = 6;
    public int minColours = 3;
    public int maxSeed = 10000000;
    public int maxSpawnTiers = 6;
    public float maxSpawnChance = 0.25f;
    public int maxGoalAmount = 30;
    public int maxRunCount = 2000;
    public bool dialogOpen;
    public bool savedNoticeVisible;
    public bool alternatePanels;
    public int movesPerRun = 75;
    public int runCount = 50;
    public int runsDone;
    public float minPercent;
    public bool nextRunPending;
    public bool preLevelPanelOption;
    public bool preLevelPanelOptionShown;
    public bool firstPassPending = true, secondPassPending = true;
    public bool twoPassOption = true;
    public bool twoPassOptionShown = true;
    public bool linkPending;
    public int bestMoves;
    public float meanMoves, stdDevMoves, meanScore;
    public int bestRunIndex;
    public int bestScoreRounded;
    public int bestSeed;
    public float bestPercent;
    public int recordedRuns;
    public bool resultsCurrent;
    public bool awaitingResult;
    public bool editingEnabled = true;
    public bool playModeFlag;
    public bool runEndedFlag;
    public bool resultsVisible;
    public int replayMoves;
    public float seedFieldLockedUntil, rebuildAt;
    public bool continuousPlay;
    public int replaySeed;

    public const string DefaultLevelName = "editor-level";
    public const string StateFileName = "editor-state";
    public const string ColourCountStartText = "6";
    public const string PreLevelPanelKey = "EditorPreLevelPanel";
    public const string TwoPassKey = "EditorTwoPass";
    public const KeyCode DebugKey = KeyCode.F1;
    public const KeyCode SaveKey = KeyCode.S;
    public const KeyCode RevertKey = KeyCode.Z;
    public const string PointerMotionAxis = "Mouse Y";
    public const string ScrollWheelAxis = "Mouse ScrollWheel";
    public const string SettingsDumpLabel = "Level settings:";

    // The brush that sets link starts and ends.
    public const int LinkBrush = 7;

    // A pointer position in window pixels, y from the bottom, that tests and tools may set in
    // place of the mouse (a negative x means the mouse).
    public Vector3 pointerOverride = new Vector3(-1.0f, 0.0f, 0.0f);

    void Start()
    {
        levelFolder = ResolveLevelFolder();
        defaultLevelName = DefaultLevelName;
        stateFileName = StateFileName;
        if (board != null)
        {
            board.Reset(false);
            // A board starts out simulating (drawing nothing); the editor shows it.
            board.simulating = false;
        }
        Invoke("LoadEditorState", 0.25f);
        colourCountText = ColourCountStartText;
        // The device's identifier is not part of any file name: every device shares the files.
        string identifier = SystemInfo.deviceUniqueIdentifier;
        deviceId = "";
        levelName = defaultLevelName;
        levelPath = levelFolder + defaultLevelName + deviceId + LevelLoader.levelExtension;
        Invoke("ShareLevelSettings", 0.125f);
        SelectBrush(selectedBrush);
        preLevelPanelOption = ReadOption(PreLevelPanelKey, 0);
        preLevelPanelOptionShown = preLevelPanelOption;
        twoPassOption = ReadOption(TwoPassKey, 1);
        twoPassOptionShown = twoPassOption;
    }

    // A stored option: 1 on, 0 off; a fresh installation stores the default first.
    public static bool ReadOption(string key, int fresh)
    {
        int value = PlayerPrefs.GetInt(key, -1);
        if (value < 0)
        {
            PlayerPrefs.SetInt(key, fresh);
            return fresh == 1;
        }
        return value == 1;
    }

    void OnDestroy() { StopWorkers(); }

    void OnApplicationQuit() { StopWorkers(); }

    public void SelectBrush(int index)
    {
        if (brushMarker == null)
            return;
        Vector3 p = brushMarker.position;
        if (index > -1 && brushItems != null && index < brushItems.Length && brushItems[index] != null)
        {
            Vector3 item = brushItems[index].position;
            brushMarker.position = new Vector3(item.x, item.y, p.z);
        }
        else
            brushMarker.position = new Vector3(-100.0f, 0.0f, p.z);
    }

    public Vector3 PointerPosition
    {
        get { return pointerOverride.x >= 0.0f ? pointerOverride : Input.mousePosition; }
    }

    Vector3 PointerWorld()
    {
        Camera cam = Camera.main;
        if (cam == null)
            return new Vector3(-1000.0f, -1000.0f, 0.0f);
        Vector3 w = cam.ScreenToWorldPoint(PointerPosition);
        w.z = 0.0f;
        return w;
    }

    // The item nearest to the pointer within the pick radius, ties to the lower index; -1 for
    // none.
    public int NearestItem(Transform[] items)
    {
        if (items == null)
            return -1;
        Vector3 w = PointerWorld();
        float best = 100.0f;
        int found = -1;
        for (int i = 0; i < items.Length; i++)
        {
            if (items[i] == null)
                continue;
            Vector3 p = items[i].position;
            p.z = 0.0f;
            float d = (p - w).magnitude;
            if (d < best)
            {
                best = d;
                found = i;
            }
        }
        return best > pickRadius ? -1 : found;
    }

    public int BrushUnderPointer()
    {
        int found = NearestItem(brushItems);
        if (linkPending && found != LinkBrush)
        {
            ClearLinks(linkStart);
            linkPending = false;
        }
        return found;
    }

    public int CounterUnderPointer() { return NearestItem(counterItems); }

    // The screen bands: the brush strip below 0.17 of the height, the counter strip above 0.75,
    // the board strictly between; the two lines belong to neither side. The lines are rounded
    // to float before the comparison, so a press exactly on one is on it.
    static float Line(float fraction, float h) { return (float)(fraction * h); }

    public static bool InBrushStrip(float y, float h) { return y < Line(0.17f, h); }

    public static bool InCounterStrip(float y, float h) { return y > Line(0.75f, h); }

    public static bool OverBoard(float y, float h) { return y > Line(0.17f, h) && y < Line(0.75f, h); }

    // The pointer's buttons this frame; tests drive the editor through these.
    public bool primaryDown, primaryHeld, primaryUp, secondaryDown, secondaryHeld, secondaryUp;
    public bool inputOverride;

    void ReadButtons()
    {
        if (inputOverride)
            return;
        primaryDown = Input.GetMouseButtonDown(0);
        primaryHeld = Input.GetMouseButton(0);
        primaryUp = Input.GetMouseButtonUp(0);
        secondaryDown = Input.GetMouseButtonDown(1);
        secondaryHeld = Input.GetMouseButton(1);
        secondaryUp = Input.GetMouseButtonUp(1);
    }

    public float pointerMotion, scrollWheel;

    void ReadAxes()
    {
        if (inputOverride)
            return;
        pointerMotion = Input.GetAxis(PointerMotionAxis);
        scrollWheel = Input.GetAxis(ScrollWheelAxis);
    }

    void Update()
    {
        if (awaitingResult)
            PollTestResult();
        PumpWorkers();
        if (Input.GetKeyDown(DebugKey))
            Debug.Log(SettingsDumpLabel + "\n" + SettingsDump());
        if (editingEnabled && Input.GetKeyDown(SaveKey) && (Input.GetKey(KeyCode.LeftControl) || Input.GetKey(KeyCode.LeftCommand)))
        {
            if (Input.GetKey(KeyCode.LeftShift))
                SaveCurrentLevel(false);
            else if (levelName.Contains(defaultLevelName) || string.IsNullOrEmpty(levelPath))
                SaveCurrentLevel(false);
            else
                SaveLevel(levelPath);
        }
        if (editingEnabled && Input.GetKeyDown(RevertKey)
            && (Input.GetKey(KeyCode.LeftControl) || Input.GetKey(KeyCode.LeftCommand) || Input.GetKey(KeyCode.RightControl)))
            RevertLevel();
        if (Input.GetKeyDown(KeyCode.Return))
            RefreshColourCountText();
        ReadButtons();
        ReadAxes();
        HandlePointer();
        if (nextRunPending)
        {
            nextRunPending = false;
            RunTest();
        }
        SlideBars(Time.deltaTime);
    }

    // Steps 5 to 10 of the frame: presses, painting, releases and the brush strip's scroll.
    public void HandlePointer()
    {
        float h = Screen.height, w = Screen.width;
        Vector3 pointer = PointerPosition;
        if (primaryDown)
        {
            RefreshColourCountText();
            if (!continuousPlay)
            {
                if (InBrushStrip(pointer.y, h) && paletteVisible)
                {
                    pressedBrush = BrushUnderPointer();
                    pressPosition = pointer;
                    paletteDragInverted = pointer.x > 0.95f * w;
                    paletteDragging = true;
                }
                else if (InCounterStrip(pointer.y, h) && editingEnabled)
                    StepCounter(CounterUnderPointer(), true);
                else if (selectedBrush == -1 && editingEnabled)
                    hintVisible = true;
            }
        }
        if (paletteVisible && OverBoard(pointer.y, h))
        {
            if (primaryHeld && !continuousPlay && selectedBrush > -1)
                PaintAtPointer(true);
            else if (secondaryHeld && !continuousPlay)
                PaintAtPointer(false);
        }
        if (secondaryDown)
        {
            if (InBrushStrip(pointer.y, h))
            {
                selectedBrush = -1;
                SelectBrush(-1);
            }
            else if (InCounterStrip(pointer.y, h))
                StepCounter(CounterUnderPointer(), false);
        }
        if (primaryUp && paletteVisible)
        {
            if (BrushUnderPointer() == pressedBrush && pressedBrush > -1 && (pointer - pressPosition).magnitude < 0.1f * w)
            {
                selectedBrush = pressedBrush == selectedBrush ? -1 : pressedBrush;
                pressedBrush = -1;
                previousBrush = selectedBrush;
                SelectBrush(selectedBrush);
            }
            if (hintVisible)
                Invoke("HideNotice", 0.5f);
            paletteDragging = false;
            if (board != null && board.pieces != null)
                board.ClearPieceFlags();
        }
        if (secondaryUp && board != null && board.pieces != null)
            board.ClearPieceFlags();
        if (paletteVisible && (paletteDragging || scrollWheel != 0.0f))
            ScrollPalette(pointerMotion, scrollWheel);
    }

    public void ScrollPalette(float motion, float wheel)
    {
        float speed = paletteDragInverted ? -0.05f : 0.05f;
        paletteScroll = Mathf.Clamp(paletteScroll + (motion * speed - wheel * 0.15f), 0.0f, paletteScrollMax);
        if (paletteStrip != null)
        {
            Vector3 p = paletteStrip.localPosition;
            paletteStrip.localPosition = new Vector3(p.x, paletteScroll, p.z);
        }
        if (scrollThumb != null)
            scrollThumb.localPosition = new Vector3(0.0f, -1.0f * paletteScroll / paletteScrollMax * scrollThumbTravel, -1.751f);
    }

    // The bars glide to their targets; in landscape they stand aside by fixed offsets.
    public void SlideBars(float dt)
    {
        if (dt > 0.0f)
        {
            topBarY = Mathf.SmoothDamp(topBarY, topBarTargetY, ref topBarVelocity, 0.125f, float.PositiveInfinity, dt);
            bottomBarY = Mathf.SmoothDamp(bottomBarY, bottomBarTargetY, ref bottomBarVelocity, 0.125f, float.PositiveInfinity, dt);
        }
        bool landscape = Screen.height <= Screen.width;
        Vector3 topOffset = landscape ? new Vector3(-0.401f, 0.391f, -1.73f) : Vector3.zero;
        Vector3 bottomOffset = landscape ? new Vector3(-0.401f, -0.4f, 0.0f) : Vector3.zero;
        if (topBar != null)
            topBar.position = new Vector3(0.0f, topBarY, 0.0f) + topOffset;
        if (bottomBar != null)
            bottomBar.position = new Vector3(0.0f, bottomBarY, 0.0f) + bottomOffset;
    }

    void OnGUI()
    {
        DrawToolbar();
        if (alternatePanels)
            DrawMoreSettings();
        else
            DrawLevelParameters();
        if (dialogOpen)
            DrawNewLevelDialog();
        else if (savedNoticeVisible)
            DrawSavedNotice();
        else if (testing)
            DrawTestProgress();
        else if (resultsVisible)
            DrawResults();
        if (continuousPlay)
            DrawReplayBar();
    }

    // The level record as text, one field a line.
    public string SettingsDump()
    {
        System.Text.StringBuilder s = new System.Text.StringBuilder();
        foreach (System.Reflection.FieldInfo f in typeof(LevelSettings).GetFields())
        {
            object v = f.GetValue(settings);
            System.Array a = v as System.Array;
            s.Append(f.Name).Append(" = ");
            if (a != null)
            {
                for (int i = 0; i < a.Length; i++)
                    s.Append(i > 0 ? ", " : "").Append(a.GetValue(i));
            }
            else
                s.Append(v);
            s.Append('\n');
        }
        return s.ToString();
    }

    // Kept from the least form: the levels that ended on this board.
    public int levelsEnded;
}
