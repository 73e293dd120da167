using System;
using QuarnEngine;

// The hidden-items search of the timer gate: screen 28 shows the finds toward the next key
// (three finds are one key), screen 29 hides three items on the screen, screen 30 tells
// whether the item picked held a find. Each miss makes the next find likelier; after enough
// misses in a row the next search finds for sure. Screen 28's second button starts a search
// while fewer than three finds are held.
public partial class MenuController
{
    public const float HuntResultTime = 7.0f;
    public const float HuntTextTime = 2.5f;
    public const float HuntLock = 0.5f;
    public const float HuntResultDelay = 0.2f;
    public const float HuntAnimationDelay = 0.3f;
    public const int HuntItemMargin = 75;
    public const string HuntResultStep = "ShowHuntResultNow";
    public const string HuntAnimationStep = "Play";
    public const string HuntEventWarning = "Hunt: the key event failed: ";

    // The item layouts by misses (0-6; more use the first): three anchor offsets in pixels.
    static readonly int[][] HuntLayouts = {
        new int[] { -140, 53, 92, 29, -51, -67 },
        new int[] { 106, -71, -45, 68, -84, -68 },
        new int[] { -26, -19, 27, 43, -156, -6 },
        new int[] { 44, -8, -41, 56, -124, -39 },
    };
    static readonly int[] HuntLayoutOfMisses = { 0, 1, 2, 3, 0, 1, 2 };

    // Screen 28.
    public GameObject gateDonePanel;
    public BitmapText gateDoneCaption;
    public TextMesh gateDoneText;
    public GameObject[] huntMarks = new GameObject[3];
    public GameObject huntOpenMark, huntFullMark;
    public MeshFilter huntKeyPicture;
    public Renderer gateDoneCloseButton, gateDoneButton;

    // Screen 29.
    public GameObject huntPanel;
    public BitmapText huntLabel;
    public TextMesh huntText;
    public Renderer[] huntItems = new Renderer[3];

    // Screen 30.
    public GameObject huntResultPanel;
    public BitmapText huntResultLabel;
    public TextMesh huntResultText;
    public GameObject huntFoundAnimation, huntMissAnimation;

    // The next search's random draw in [0, 1) (tests set it; below 0 draws one).
    public float nextHuntDraw = -1.0f;

    public static float HuntFindChance(int level)
    {
        if (level >= 105) return 0.20f;
        if (level >= 90) return 0.22f;
        if (level >= 75) return 0.24f;
        if (level >= 60) return 0.27f;
        if (level >= 45) return 0.30f;
        return 0.33f;
    }

    // Misses in a row after which the next search finds: one less than this limit.
    public static int HuntMissLimit(int level) { return level >= 75 ? 6 : 5; }

    public static int HuntLayout(int misses) { return misses >= 0 && misses < HuntLayoutOfMisses.Length ? HuntLayoutOfMisses[misses] : 0; }

    // Whether a search finds: the very first search of the first gate always does.
    public static bool HuntFinds(float draw)
    {
        if (GameState.unlockedLevel == 30 && GameState.gateStage == 0 && GameState.huntFinds == 0)
            return true;
        return draw < HuntFindChance(GameState.level) || GameState.huntMisses >= HuntMissLimit(GameState.level) - 1;
    }

    static void StoreHunt()
    {
        GameState.StoreInt(GameState.Keys.huntFinds, GameState.huntFinds);
        GameState.StoreInt(GameState.Keys.huntMisses, GameState.huntMisses);
    }

    // Marks 1 to n for 1-3 finds; none for any other count. Returns whether n was 1-3.
    bool ShowHuntMarks(int finds)
    {
        bool counted = finds >= 1 && finds <= 3;
        for (int i = 0; i < huntMarks.Length; i++)
            SetActive(huntMarks[i], counted && i < finds);
        return counted;
    }

    partial void ShowGateDone(bool show)
    {
        if (show)
        {
            TextMeshFitter.SetLabelText(gateDoneCaption, TextTable.Get(TextKeys.GateDoneCaption));
            int finds = GameState.huntFinds;
            SetText(gateDoneText, TextTable.Get(finds < 3 ? TextKeys.GateDoneText : TextKeys.GateDoneTextFull));
            ShowHuntMarks(finds);
            SetActive(huntOpenMark, finds != 3);
            SetActive(huntFullMark, finds == 3);
            if (finds == 3)
                ShowWonKey();
            PopPanelIn(gateDonePanel, false);
        }
        else
            PopPanelOut(gateDonePanel);
    }

    // The key the third find won, in the picture of the timer gate's key of that count.
    void ShowWonKey()
    {
        int keys = GameState.gateStage >= 1 && GameState.gateStage <= 3 ? GameState.gateStage : 3;
        Transform set = keys - 1 < gateTimerKeySlots.Length ? gateTimerKeySlots[keys - 1] : null;
        int e = ClampToChildren(gateTimerKeySlots.Length > 0 ? gateTimerKeySlots[0] : null, GateIndex());
        Transform gate = set != null && e < set.childCount ? set.GetChild(e) : null;
        MeshFilter source = gate != null && gate.childCount > 0 ? gate.GetChild(0).GetComponent<MeshFilter>() : null;
        if (source == null || source.sharedMesh == null || huntKeyPicture == null)
            return;
        Mesh mesh = huntKeyPicture.mesh;
        mesh.vertices = source.sharedMesh.vertices;
        mesh.uv = source.sharedMesh.uv;
    }

    partial void GateDoneInput()
    {
        if (EscapePressed() && Time.time >= inputLockUntil)
        {
            inputLockUntil = Time.time + HuntLock;
            ShowScreen(3);
            return;
        }
        if (PointerWentDown())
        {
            TryPressButton(gateDoneCloseButton, 25);
            TryPressButton(gateDoneButton, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = false;
        if (TryReleaseButton(gateDoneCloseButton, 25, true))
        {
            if (GameState.huntFinds < 3)
            {
                ShowScreen(3);
                handled = true;
            }
            else
                FinishHuntRound();
        }
        else if (TryReleaseButton(gateDoneButton, 0, true) && GameState.huntFinds < 3)
        {
            ShowScreen(29);
            handled = true;
        }
        EndRelease(handled, false);
    }

    // The finds are spent on the key: back to the gate, which pops the new key in, or on to
    // the opened gate with the third key.
    public void FinishHuntRound()
    {
        currentScreen = 28;
        GameState.huntFinds = 0;
        StoreHunt();
        if (GameState.gateStage < 3)
        {
            gateKeyPop = true;
            ShowScreen(3);
        }
        else
            ShowScreen(13);
    }

    partial void ShowHunt(bool show)
    {
        if (show)
        {
            int[] layout = HuntLayouts[HuntLayout(GameState.huntMisses)];
            for (int i = 0; i < huntItems.Length && i < 3; i++)
            {
                Transform parent = huntItems[i] != null ? huntItems[i].transform.parent : null;
                ScreenAnchor anchor = parent != null ? parent.GetComponent<ScreenAnchor>() : null;
                if (anchor == null)
                    continue;
                anchor.portraitOffsetX = anchor.landscapeOffsetX = layout[2 * i];
                anchor.portraitOffsetY = anchor.landscapeOffsetY = layout[2 * i + 1];
                anchor.applied = false;
                anchor.Apply();
            }
            TextMeshFitter.SetLabelText(huntLabel, TextTable.Get(TextKeys.HuntLabel));
            SetText(huntText, TextTable.Get(TextKeys.HuntText));
            PopPanelIn(huntPanel, false);
        }
        else
            PopPanelOut(huntPanel);
    }

    partial void HuntInput()
    {
        if (EscapePressed())
        {
            ShowHuntResultNow();
            return;
        }
        if (PointerWentDown())
            foreach (Renderer item in huntItems)
                TryPressButton(item, 25);
        if (!PointerWentUp())
            return;
        bool handled = false;
        foreach (Renderer item in huntItems)
            if (!handled && TryReleaseButton(item, HuntItemMargin, true))
                handled = true;
        if (handled)
        {
            // No screen is current until the result shows: the item's release settles first.
            currentScreen = 0;
            Invoke(HuntResultStep, HuntResultDelay);
        }
        EndRelease(handled, false);
    }

    public void ShowHuntResultNow()
    {
        currentScreen = 29;
        ShowScreen(30);
    }

    public void MarkHuntScreen() { currentScreen = 29; }

    static void StopAnimation(GameObject o)
    {
        MeshAnimation a = o != null ? o.GetComponent<MeshAnimation>() : null;
        if (a != null)
            a.Stop();
    }

    partial void ShowHuntResult(bool show)
    {
        if (show)
        {
            huntDone = false;
            float draw = nextHuntDraw >= 0.0f ? nextHuntDraw : QuarnEngine.Random.value;
            nextHuntDraw = -1.0f;
            huntReward = HuntFinds(draw);
            huntCloseTime = Time.time + HuntResultTime;
            TextMeshFitter.SetLabelText(huntResultLabel, TextTable.Get(TextKeys.HuntLabel));
            SetText(huntResultText, TextTable.Get(TextKeys.HuntResultText));
            StopAnimation(huntFoundAnimation);
            StopAnimation(huntMissAnimation);
            GameObject played;
            if (huntReward)
            {
                GameState.huntMisses = 0;
                played = huntFoundAnimation;
            }
            else
            {
                GameState.huntMisses += 1;
                played = huntMissAnimation;
            }
            StoreHunt();
            MeshAnimation a = played != null ? played.GetComponent<MeshAnimation>() : null;
            if (a != null)
                a.Invoke(HuntAnimationStep, HuntAnimationDelay);
            PopPanelIn(huntResultPanel, false);
        }
        else
            PopPanelOut(huntResultPanel);
    }

    partial void HuntResultInput()
    {
        if (huntCloseTime <= 0.0f)
            return;
        float now = Time.time;
        if (now > huntCloseTime - HuntTextTime && !huntDone)
        {
            huntDone = true;
            SetText(huntResultText, TextTable.Get(huntReward ? TextKeys.HuntFoundText : TextKeys.HuntMissText));
        }
        bool tapped = EscapePressed() | PointerWentUp();
        if (!(now > huntCloseTime || (huntDone && tapped)))
            return;
        inputLockUntil = now + HuntLock;
        if (huntReward)
            CountFind();
        huntCloseTime = 0.0f;
        ShowScreen(28);
    }

    // One find more; the third is a key.
    void CountFind()
    {
        GameState.huntFinds += 1;
        int finds = GameState.huntFinds;
        if (ShowHuntMarks(finds))
        {
            GameObject newest = huntMarks[finds - 1];
            PopRenderer pop = newest != null && newest.transform.childCount > 0 ? newest.transform.GetChild(0).GetComponent<PopRenderer>() : null;
            if (pop != null)
                pop.Show();
        }
        if (finds == 3)
        {
            GameState.SetProgressMarker(GameState.gateStage + 1);
            GameState.SaveTimerA();
            try
            {
                if (VantrelGameAnalytics.Instance != null)
                    VantrelGameAnalytics.Instance.TrackEvent14(GameState.gateStage);
            }
            catch (Exception e)
            {
                Debug.LogWarning(HuntEventWarning + e.Message);
            }
            ResetGateEventCounter();
        }
        GameState.StoreInt(GameState.Keys.huntFinds, finds);
    }
}
