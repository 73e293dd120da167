using System;
using QuarnEngine;

// Runs everything the player sees outside a level: thirty numbered screens, at most one shown
// at a time, each a group of scene objects with a show/hide operation and (mostly) a per-frame
// input operation. Every change of screen goes through ShowScreen, which hides the old screen
// before it shows the new one and locks input for a moment; Update runs only the shown
// screen's input, and only once the lock has passed. The class is split by screen family, one
// file each; a family not built yet leaves its operations empty and its screens show nothing.
public partial class MenuController : MonoBehaviour
{
    public const int ScreenCount = 30;
    public const int MapScreen = 1;
    public const int TitleScreenId = 14;
    public const float ScreenChangeLock = 0.125f;
    public const float SwipeShare = 0.1f;
    public const float SwipeTime = 0.75f;
    public const float EntryDelay = 0.05f;
    public const float FirstRunLinkDelay = 0.25f;
    public const int LargeScreenSide = 1600;
    public const float LargeScreenInches = 5.0f;
    public const float TitleFarClip = 11.0f;
    public const float MenuFarClip = 15.0f;
    public const int AndroidPlatform = 11;
    public const int AndroidAnchorLift = 20;
    public const int AutomaticRotation = 5;
    public const string EntryStep = "HandleEntry";
    public const string FirstRunLinkStep = "OpenLinkB";
    public const string NoAppControllerNotice = "Menu: no application controller";
    public const string FirstRunNotice = "Menu: first-run question confirmed";

    // Android models that count as small screens whatever their size in pixels, and two texts
    // that mark a model as small wherever they appear in its name.
    public static readonly string[] SmallScreenModels = {
        "gt-i9000", "gt-i9001", "gt-i9003", "gt-i9100", "gt-i9300", "gt-s5830", "gt-s5570", "gt-s7500", "gt-n7000",
        "nexus one", "nexus s", "galaxy nexus", "htc desire", "htc sensation", "htc one", "lg-p500", "lt18i", "mt11i", "xt910" };
    public static readonly string[] SmallScreenModelTexts = { "sony ericsson", "kindle" };

    // ---- scene references shared by many screens
    public FadeGroup backdropFade;
    public Behaviour musicToggle;
    public MapEpisodeView mapView;
    public GameObject firstEntryObject;
    public GameObject nonMapBackdrop;
    public ScreenAnchor[] platformAdjustTargets;
    public LevelTable levelTableRef;

    // ---- state
    public string[] shareTexts = new string[3];
    public bool checkGateOnMap = true;
    public bool firstEntry = true;
    public int currentScreen = TitleScreenId;
    public int previousScreen = TitleScreenId;
    public float inputLockUntil;
    public int pressedObjectId = -1;
    public int touchMargin = 40;
    public bool musicFading;
    public float musicFadeStart;
    public float musicFadeDuration = 0.25f;
    public Vector3 pressPosition;
    public float pressTime;
    public bool swipeUp, swipeDown, swipeLeft, swipeRight;
    public bool livesFullShown, livesFullPending;
    public int selectedLevel;
    public bool livesFromLevelStart;
    public int boosterShopKind;
    public int boosterPrice = 15;
    public bool levelStartSelected;
    public int helpKeys;
    public int gateShowCount;
    public bool gateKeyPop;
    public bool huntReward, huntDone;
    public float huntCloseTime;
    public bool gateOpenedSoundPlayed;
    public bool moreLevelsSecondPage;
    public int livesPrice = 15;

    // Survive scene loads.
    public static bool showTitleOnEntry = true;
    public static int returnEpisode = -1;
    public static bool largeScreenSceneLoaded;

    // The platform as the engine reports it; tests set it (-1 asks the engine).
    public static int platformOverride = -1;

    public int CurrentScreen { get { return currentScreen; } }

    static int Platform()
    {
        if (platformOverride >= 0)
            return platformOverride;
        if (GameState.devicePlatform >= 0)
            return GameState.devicePlatform;
        return (int)Application.platform;
    }

    // The panels' button captions that no operation sets, with their keys (paired by index):
    // each takes its key's text from the text table whenever a screen shows, so a language
    // chosen on the language screen shows on the next screen.
    public BitmapText[] captionLabels;
    public string[] captionKeys;

    // ---- screen switch

    public void ShowScreen(int id)
    {
        Camera main = Camera.main;
        if (main != null)
            main.farClipPlane = id == TitleScreenId ? TitleFarClip : MenuFarClip;
        if (id != currentScreen)
        {
            inputLockUntil = Math.Max(inputLockUntil, Time.time + ScreenChangeLock);
            previousScreen = currentScreen;
            if (currentScreen >= 1 && currentScreen <= ScreenCount)
                ShowOrHide(currentScreen, false);
        }
        currentScreen = id;
        if (id < 1 || id > ScreenCount)
            return;
        TextMeshFitter.SetLabelTexts(captionLabels, captionKeys);
        if ((id == 2 || id == 3) && GameState.gateStage >= 3)
        {
            currentScreen = 13;
            id = 13;
        }
        ShowOrHide(id, true);
    }

    void ShowOrHide(int id, bool show)
    {
        switch (id)
        {
            case 1: ShowMap(show); break;
            case 2: ShowGateFriends(show); break;
            case 3: ShowGateTimer(show); break;
            case 4: ShowGateReminder(show); break;
            case 5: ShowGateHelp(show); break;
            case 6: ShowEpisodeEnd(show); break;
            case 7: ShowEpisodeText(show); break;
            case 8: ShowRetryStart(show); break;
            case 9: ShowLevelStart(show); break;
            case 10: ShowBoosterShop(show); break;
            case 11: ShowMapOptions(show); break;
            case 12: ShowPlainScreen(show); break;
            case 13: ShowGateOpened(show); break;
            case 14: ShowTitle(show); break;
            case 15: ShowCoinShop(show); break;
            case 16: ShowOptions(show); break;
            case 17: ShowLinks(show); break;
            case 18: ShowLanguages(show); break;
            case 19: ShowInfo(show); break;
            case 20: ShowCodeScreen(show); break;
            case 21: ShowLives(show); break;
            case 22: ShowRequests(show); break;
            case 23: ShowReloadQuestion(show); break;
            case 24: ShowSocialOffer(show); break;
            case 25: ShowLivesOffer(show); break;
            case 26: ShowUpgradeShop(show); break;
            case 27: ShowExitQuestion(show); break;
            case 28: ShowGateDone(show); break;
            case 29: ShowHunt(show); break;
            case 30: ShowHuntResult(show); break;
        }
    }

    void RunScreenInput(int id)
    {
        switch (id)
        {
            case 1: MapInput(); break;
            case 2: GateFriendsInput(); break;
            case 3: GateTimerInput(); break;
            case 4: GateReminderInput(); break;
            case 5: GateHelpInput(); break;
            case 6: EpisodeEndInput(); break;
            case 7: EpisodeTextInput(); break;
            case 8: RetryStartInput(); break;
            case 9: LevelStartInput(); break;
            case 10: BoosterShopInput(); break;
            case 11: MapOptionsInput(); break;
            case 13: GateOpenedInput(); break;
            case 14: TitleInput(); break;
            case 15: CoinShopInput(); break;
            case 16: UpdateOptions(); break;
            case 17: UpdateLinks(); break;
            case 18: UpdateLanguages(); break;
            case 19: UpdateInfo(); break;
            case 20: UpdateCodeScreen(); break;
            case 21: UpdateLives(); break;
            case 22: UpdateRequests(); break;
            case 23: UpdateReloadQuestion(); break;
            case 24: SocialOfferInput(); break;
            case 25: UpdateLivesOffer(); break;
            case 26: UpdateUpgradeShop(); break;
            case 27: UpdateExitQuestion(); break;
            case 28: GateDoneInput(); break;
            case 29: HuntInput(); break;
            case 30: HuntResultInput(); break;
        }
    }

    // ---- per frame

    public void Update()
    {
        float now = Time.time;
        if (Input.GetMouseButtonDown(0) && inputLockUntil < now)
        {
            pressPosition = Input.mousePosition;
            pressTime = now;
        }
        if (Input.GetMouseButtonUp(0))
            DetectSwipe(Input.mousePosition - pressPosition, now - pressTime, Math.Max(Screen.width, Screen.height));
        if (musicFading)
        {
            AudioSource source = GetComponent<AudioSource>();
            if (source != null)
                source.volume = (float)(1.0 * (1.0 - Mathf.Clamp01((float)((now - musicFadeStart) / musicFadeDuration))));
        }
        UpdateReleaseWobble();
        if (inputLockUntil < now)
        {
            int id = currentScreen;
            RunScreenInput(id);
            if (id >= 1 && id <= 4)
                RefreshTimers();
            swipeUp = swipeDown = swipeLeft = swipeRight = false;
        }
    }

    // A drag longer than a tenth of the longer screen side that ended within 0.75 s of its
    // press is one swipe, horizontal when it moved further across than up or down.
    public void DetectSwipe(Vector3 d, float seconds, int longerSide)
    {
        if (!(d.magnitude > SwipeShare * longerSide) || !(seconds < SwipeTime))
            return;
        if (Math.Abs(d.y) < Math.Abs(d.x))
        {
            if (d.x > 0) swipeRight = true; else swipeLeft = true;
        }
        else
        {
            if (d.y > 0) swipeUp = true; else swipeDown = true;
        }
    }

    // ---- start-up

    public void Awake()
    {
        // The reload after a progress restore has happened: this is it.
        reloadAfterRestore = false;
        SetUpDisplay();
        if (!GameState.loaded)
            GameState.Load();
        ShowToggle(MusicButton(), GameState.musicSetting > 0);
        if (musicToggle != null)
            musicToggle.enabled = GameState.musicSetting > 0;
        if (GameState.quickEntry)
        {
            if (nonMapBackdrop != null)
                nonMapBackdrop.SetActive(false);
            HandleEntry();
        }
        GameState.SetSoundSetting(GameState.soundSetting);
    }

    public void Start()
    {
        RefreshCounters();
        RefreshMapLabels();
        if (!GameState.quickEntry)
            Invoke(EntryStep, EntryDelay);
        GameAppController app = GameAppController.Instance;
        if (GameState.flagA < 1)
        {
            if (app != null)
                app.ShowConfirmAlert("", TextTable.Get(TextKeys.FirstRunMessage), TextTable.Get(TextKeys.AlertOk),
                                     TextTable.Get(TextKeys.FirstRunLater), ConfirmFirstRunOnTheShownMenu, null);
            else
                Debug.Log(NoAppControllerNotice);
        }
        if (Platform() == AndroidPlatform && platformAdjustTargets != null)
            foreach (ScreenAnchor anchor in platformAdjustTargets)
                if (anchor != null)
                {
                    anchor.portraitOffsetY += AndroidAnchorLift;
                    anchor.landscapeOffsetY += AndroidAnchorLift;
                }
    }

    // The first-run question's answer goes to the menu on screen when it comes. The alert
    // outlives the menu that asked (nobody answers, the player goes on to a level, and the next
    // visit of the menu asks again): an answer bound to the asking menu would keep that whole
    // scene reachable from the shown alert, and with it every mesh and texture its scripts
    // made, for as long as the alert stays up.
    public static void ConfirmFirstRunOnTheShownMenu()
    {
        MenuController menu = (MenuController)FindObjectOfType(typeof(MenuController));
        if (menu != null)
            menu.OnFirstRunConfirmed();
    }

    public void OnFirstRunConfirmed()
    {
        Debug.Log(FirstRunNotice);
        Invoke(FirstRunLinkStep, FirstRunLinkDelay);
    }

    // Whether the device counts as a large screen; the first time it does, the large-screen
    // variant of the menu scene is loaded in place of this one.
    public static bool IsLargeScreen(int platform, string model, int width, int height, float dpi)
    {
        int longer = Math.Max(width, height);
        if (platform != AndroidPlatform)
            return longer >= LargeScreenSide;
        bool large = true;
        string m = model != null ? model.ToLowerInvariant() : "";
        if (Array.IndexOf(SmallScreenModels, m) >= 0)
            large = false;
        foreach (string text in SmallScreenModelTexts)
            if (m.Contains(text))
                large = false;
        GameState.screenDpi = dpi;
        GameState.screenInches = (float)(longer * 1.0 / dpi);
        if (GameState.screenInches > LargeScreenInches)
            large = true;
        return large;
    }

    public void SetUpDisplay()
    {
        if (DeviceIsLarge() && !largeScreenSceneLoaded)
        {
            largeScreenSceneLoaded = true;
            LoadLargeScreenScene();
            return;
        }
        if (GameAppController.Instance == null)
            Debug.Log(NoAppControllerNotice);
        if (!largeScreenSceneLoaded)
            ApplyAutorotation();
    }

    // The device as the engine reports it (a seam for tests).
    protected virtual bool DeviceIsLarge() { return IsLargeScreen(Platform(), SystemInfo.deviceModel, Screen.width, Screen.height, Screen.dpi); }

    // A seam for tests: the scene change happens at the end of the frame.
    public virtual void LoadLargeScreenScene() { Application.LoadLevel(ProgramSettings.Current.menuLargeScene); }

    public static void ApplyAutorotation()
    {
        bool[] a = GameState.autorotate;
        Screen.autorotateToLandscapeLeft = a[2];
        Screen.autorotateToLandscapeRight = a[3];
        Screen.autorotateToPortraitUpsideDown = a[1];
        Screen.autorotateToPortrait = a[0];
        GameAppController.SetScreenOrientation(AutomaticRotation);
    }

    // The play button of the map and its current-level marker: the level reached, or the gate
    // of the episode the player stands at the end of.
    public void ChooseStartScreen()
    {
        if (currentScreen != MapScreen)
            return;
        if (GameState.level == GameState.unlockedLevel && GameState.gateStage > -1)
        {
            if (GameState.level >= GameState.levelCount)
            {
                moreLevelsSecondPage = false;
                ShowScreen(6);
            }
            else
                ShowScreen(GameState.gateMode == 0 ? 3 : 2);
            return;
        }
        selectedLevel = GameState.level;
        ShowScreen(9);
    }

    // ---- counters

    // After every coin, life or upgrade change: the upgrade badge, the lives picture, the
    // map's timers and the coin balance.
    public GameObject livesBadge;
    public AtlasSprite livesIcon;
    public TextMesh coinsText;

    public void RefreshCounters()
    {
        if (livesBadge != null)
            livesBadge.SetActive(GameState.extraLivesOwned > 0);
        if (livesIcon != null)
            livesIcon.SetImage(GameState.lives.ToString(System.Globalization.CultureInfo.InvariantCulture));
        RefreshTimers();
        if (coinsText != null)
            coinsText.text = TextTable.Format(GameState.coins);
    }

    // The application controller's way back to the map after the extra-lives upgrade.
    public void OpenScreen()
    {
        RefreshCounters();
        ShowScreen(MapScreen);
    }

    // ---- the screens' operations; each family's file gives its own

    partial void ShowMap(bool show);
    partial void MapInput();
    partial void RefreshTimers();
    partial void RefreshMapLabels();
    partial void HandleEntry();
    partial void ShowGateFriends(bool show);
    partial void ShowGateTimer(bool show);
    partial void ShowGateReminder(bool show);
    partial void ShowGateHelp(bool show);
    partial void ShowGateOpened(bool show);
    partial void GateFriendsInput();
    partial void GateTimerInput();
    partial void GateReminderInput();
    partial void GateHelpInput();
    partial void GateOpenedInput();
    partial void ShowEpisodeEnd(bool show);
    partial void ShowEpisodeText(bool show);
    partial void EpisodeEndInput();
    partial void EpisodeTextInput();
    partial void ShowCoinShop(bool show);
    partial void CoinShopInput();
    partial void ShowLinks(bool show);
    partial void UpdateLinks();
    partial void ShowCodeScreen(bool show);
    partial void UpdateCodeScreen();
    partial void ShowLives(bool show);
    partial void UpdateLives();
    partial void ShowLivesOffer(bool show);
    partial void UpdateLivesOffer();
    partial void ShowBoosterShop(bool show);
    partial void ShowRequests(bool show);
    partial void UpdateRequests();
    partial void ShowReloadQuestion(bool show);
    partial void UpdateReloadQuestion();
    partial void ShowUpgradeShop(bool show);
    partial void UpdateUpgradeShop();
    partial void ShowGateDone(bool show);
    partial void ShowHunt(bool show);
    partial void ShowHuntResult(bool show);
    partial void GateDoneInput();
    partial void HuntInput();
    partial void HuntResultInput();
}
