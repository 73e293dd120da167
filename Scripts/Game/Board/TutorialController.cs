using System.Collections.Generic;
using System.Globalization;
using QuarnEngine;

// The scripted tutorials of the early levels and of the boosters (17, numbered 0-16): a
// dimming panel, a speech popup with a text of the text table, highlighted cells, one pulsing
// piece with a glowing copy over it, the one swap the player may make, waits for a tap, and
// the board handed back. Each tutorial is a script of sub-steps (TutorialController.Scripts);
// a sub-step ends by a tap, by a delayed rerun, or by the expected swap, after which the board
// calls Advance.
//
// The tutorial of a level starts when the controller is enabled: the game scene keeps it
// disabled and the level flow enables it when a tutorial level begins, so the script runs on
// the level's board (a start at scene load would act on a board not yet loaded).
public partial class TutorialController : MonoBehaviour
{
    // The tutorial to run, set from the level number before the play scene loads.
    public static int tutorialId = 5;

    public FadeGroup panel;
    public PopObject popup;
    public PopObject boosterPopup;
    public TextMesh popupText;
    public TextMesh boosterPopupText;
    public GameObject tapIndicator;
    public GameObject pointers;
    public Match3 board;
    public List<PopRenderer> popLater = new List<PopRenderer>();
    public Transform focusTransform;
    public GameObject focusGlow;
    public Match3.Int2 expectedFrom;
    public Match3.Int2 expectedTo;
    public int subStep;
    public float tapReadyTime;
    public bool waitingForTap;
    public bool startPending = true;
    public bool tapPressed;
    public bool hudPressed;
    public float nextSwingTime;
    public Color glowColor = new Color(111 / 255.0f, 104 / 255.0f, 48 / 255.0f, 0.5f);
    public float focusStartTime;
    public bool hintsAllowed = true;

    public const string StepOperation = "RunStep";
    public const string EnableHintsOperation = "EnableHints";
    // Lines of a text are separated by the text table's line break; their count places the text.
    public const string LineSeparator = "\n";
    public const float PanelDepth = -0.142f;
    public const string NoPieceWarning = "The tutorial has no piece to focus at ";

    static readonly int[] levels = { 1, 2, 3, 4, 5, 6, 9, 11, 16, 31, 46, 61, 65, 70, 91, 151 };
    static readonly int[] levelTutorials = { 0, 1, 2, 3, 4, 5, 6, 14, 7, 8, 9, 10, 11, 12, 15, 16 };

    // The tutorial of a level (1-based), or -1 for a level without one.
    public static int TutorialOfLevel(int level)
    {
        for (int i = 0; i < levels.Length; i++)
            if (levels[i] == level)
                return levelTutorials[i];
        return -1;
    }

    // Chooses the tutorial before a level's scene loads: the game state's tutorial flag is set
    // for the levels of the table; other levels keep the last id and clear the flag.
    public static void SelectForLevel(int level)
    {
        int id = TutorialOfLevel(level);
        if (id >= 0)
            tutorialId = id;
        GameState.tutorialPending = id >= 0;
    }

    void Awake()
    {
        board = GetComponent<Match3>();
    }

    void Start()
    {
        ApplyAnchor(popup);
    }

    void OnEnable()
    {
        if (board == null)
            board = GetComponent<Match3>();
        StartCurrent();
    }

    static void ApplyAnchor(Component c)
    {
        ScreenAnchor anchor = c != null ? c.GetComponent<ScreenAnchor>() : null;
        if (anchor != null)
            anchor.Apply();
    }

    public void Begin(int id)
    {
        tutorialId = id;
        subStep = 0;
        startPending = true;
        StartCurrent();
    }

    public void StartCurrent()
    {
        if (panel != null)
        {
            Vector3 p = panel.transform.position;
            panel.transform.position = new Vector3(p.x, p.y, PanelDepth);
        }
        if (startPending)
        {
            begunAt = Time.time;
            restartWanted = false;
            subStep = 0;
            waitingForTap = false;
            RunStep();
        }
        startPending = false;
    }

    // When the tutorial last began from its first sub-step, and whether a board restart asked
    // for it to begin again since.
    public float begunAt = -1.0f;
    bool restartWanted;

    // A board restarted in place has the tutorial begin again after delay seconds ("Restart").
    public void RequestRestart(float delay)
    {
        restartWanted = true;
        Invoke("Restart", delay);
    }

    // The restart step: the running tutorial from its first sub-step, unless it already began
    // again since the restart asked for it (the level flow begins it with the level).
    public void Restart()
    {
        if (!restartWanted)
            return;
        Begin(tutorialId);
    }

    public void Advance()
    {
        startPending = true;
        RunStep();
    }

    public void Relayout()
    {
        ApplyAnchor(popup);
        if (tutorialId == 13 && popup != null && Screen.height > Screen.width)
            SetLocalY(popup.transform, 0.04f);
    }

    static void SetLocalY(Transform t, float y)
    {
        Vector3 p = t.localPosition;
        t.localPosition = new Vector3(p.x, y, p.z);
    }

    void Update()
    {
        float now = Time.time;
        if (waitingForTap)
        {
            if (Input.GetMouseButtonDown(0) && tapReadyTime < now)
            {
                waitingForTap = false;
                tapPressed = true;
                if (SoundOn && UiSoundPlayer.instance != null)
                    UiSoundPlayer.instance.PlayFirst(null);
            }
            if (Input.GetKeyDown(KeyCode.Escape) && tapReadyTime < now)
            {
                waitingForTap = false;
                tapPressed = false;
                RunStep();
            }
        }
        if (tapPressed && Input.GetMouseButtonUp(0) && tapReadyTime < now)
        {
            tapPressed = false;
            RunStep();
            if (SoundOn && UiSoundPlayer.instance != null)
                UiSoundPlayer.instance.PlaySecond(null);
        }
        PulseFocus(now);
        if (tutorialId == 14)
            HandleBoosterTutorialInput(now);
    }

    static bool SoundOn { get { return GameState.soundSetting > 0; } }

    void PulseFocus(float now)
    {
        if (focusTransform == null)
            return;
        float s = Mathf.Sin((now - focusStartTime) * 6.0f);
        focusTransform.localScale = Vector3.one * (1.0f + 0.075f * s);
        if (focusGlow == null)
            return;
        Renderer r = focusGlow.GetComponent<Renderer>();
        if (r != null)
            r.material.SetColor(SlidingBanner.OverlayTintProperty, glowColor * (s + 1.0f) * 0.3f);
        if (focusGlow.transform.childCount > 0)
        {
            float v = 0.7f + 0.15f * (1.0f + 1.0f * s);
            focusGlow.transform.GetChild(0).localScale = new Vector3(v, v, v);
        }
    }

    // ---- Helpers of the scripts

    // The pulsing piece; where no piece object stands (a level that differs from the
    // tutorial's) nothing is focused and a warning says where.
    public void FocusPiece(int x, int y)
    {
        ClearFocus();
        Match3.Int2 p = new Match3.Int2(x, y);
        if (board == null || board.pieces == null || !board.IsInside(p) || board.GetPiece(p).pieceObject == null)
        {
            Debug.LogWarning(NoPieceWarning + x + ", " + y);
            return;
        }
        focusTransform = board.GetPiece(p).pieceObject.transform;
        focusStartTime = Time.time;
        focusGlow = board.SpawnPieceObject(p);
    }

    public void ClearFocus()
    {
        if (focusTransform != null)
        {
            focusTransform.localScale = Vector3.one;
            focusTransform = null;
        }
        if (focusGlow != null)
        {
            Destroy(focusGlow);
            focusGlow = null;
        }
    }

    public static int LineCount(string text)
    {
        return string.IsNullOrEmpty(text) ? 1 : text.Split(LineSeparator[0]).Length;
    }

    // The text's vertical pixel offsets by its number of lines (portrait, landscape); four or
    // more lines keep the offsets they had.
    static void PlaceText(TextMesh text, int lines, int portrait1, int portrait3)
    {
        ScreenAnchor anchor = text != null ? text.GetComponent<ScreenAnchor>() : null;
        if (anchor == null)
            return;
        if (lines <= 2)
        {
            anchor.portraitOffsetY = portrait1;
            anchor.landscapeOffsetY = 165;
        }
        else if (lines == 3)
        {
            anchor.portraitOffsetY = portrait3;
            anchor.landscapeOffsetY = 175;
        }
        anchor.Apply();
    }

    public void ShowText(string text)
    {
        if (tapIndicator != null)
            tapIndicator.SetActive(waitingForTap);
        if (popup != null)
            popup.Show();
        TextMeshFitter.SetMeshText(popupText, text);
        PlaceText(popupText, LineCount(text), 215, 223);
    }

    public void ShowBoosterText(string text)
    {
        if (boosterPopup != null)
            boosterPopup.Show();
        TextMeshFitter.SetMeshText(boosterPopupText, text);
        PlaceText(boosterPopupText, LineCount(text), 292, 303);
    }

    static void HidePop(PopObject pop)
    {
        if (pop != null && pop.gameObject.activeInHierarchy)
            pop.Hide();
    }

    public void HidePopup()
    {
        HidePop(popup);
        ShowLater();
    }

    public void HideBoosterPopup()
    {
        HidePop(boosterPopup);
        ShowLater();
    }

    void ShowLater()
    {
        for (int i = 0; i < popLater.Count; i++)
            if (popLater[i] != null)
                popLater[i].Show();
        popLater.Clear();
    }

    public void EnableHints()
    {
        if (board != null && board.hud != null)
            board.hud.SetPauseButtonVisible(true);
        hintsAllowed = true;
    }

    public void SnapPieces()
    {
        if (board != null)
            board.SnapAllPiecesAnimated();
    }

    public static Match3.Int2[] MakePositions(int[] xs, int[] ys)
    {
        Match3.Int2[] positions = new Match3.Int2[xs.Length];
        for (int i = 0; i < xs.Length; i++)
            positions[i] = new Match3.Int2(xs[i], ys[i]);
        return positions;
    }
}
