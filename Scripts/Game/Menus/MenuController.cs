using System;
using QuarnEngine;

// The menu controller in its least form until its core is built: the state, the screen switch
// and the button helpers the map screen calls, each doing the least (the switch shows and hides
// the map only; buttons answer as not released).
public partial class MenuController : MonoBehaviour
{
    public const int MapScreen = 1;
    public const int TitleScreenId = 14;
    public const int AndroidPlatform = 11;
    public const float ScreenChangeLock = 0.125f;
    public FadeGroup backdropFade;
    public MapEpisodeView mapView;
    public GameObject firstEntryObject;
    public GameObject nonMapBackdrop;
    public GameObject mapRoot;
    public Renderer mapOptionsButton;
    public Renderer coinsButton;
    public string[] shareTexts = new string[3];
    public bool checkGateOnMap = true;
    public bool firstEntry = true;
    public int currentScreen = TitleScreenId;
    public int previousScreen = TitleScreenId;
    public float inputLockUntil;
    public int pressedObjectId = -1;
    public int touchMargin = 40;
    public bool livesFullShown, livesFullPending;
    public int selectedLevel;
    public bool livesFromLevelStart;
    public int helpKeys;
    public bool moreLevelsSecondPage;
    public static bool showTitleOnEntry = true;
    public static int returnEpisode = -1;
    static int Platform() { return (int)Application.platform; }
    public void ShowScreen(int id)
    {
        if (id != currentScreen) { previousScreen = currentScreen; if (currentScreen == 1) ShowMap(false); }
        currentScreen = id;
        if (id == 1) ShowMap(true);
    }
    public void ChooseStartScreen() { selectedLevel = GameState.level; ShowScreen(9); }
    public void RefreshCounters() { RefreshTimers(); }
    public void TryPressButton(Renderer button, int margin) {}
    public bool TryReleaseButton(Renderer button, int extraMargin, bool playSound) { return false; }
    public void EndRelease(bool handled, bool silent) {}
    partial void ShowMap(bool show);
    partial void MapInput();
    partial void RefreshTimers();
    partial void RefreshMapLabels();
    partial void HandleEntry();
}
