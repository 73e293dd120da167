using System;
using System.Globalization;
using QuarnEngine;

// Screen 1 of the menus, the world map: its show and hide, its buttons and level nodes, the
// per-frame timers (lives countdown, the episode gate's countdown and bars), the entry step
// that runs when the menu scene starts, the step that leaves for a level, and the page arrows
// and range labels that the map views keep up to date.
public partial class MenuController
{
    public const string RangeSeparator = " - ";
    public const string RangeSeparatorLong = "-";
    // The range label of an arrow that leads nowhere (the first page's back arrow, the last
    // page's next arrow) stays empty: its dimmed arrow says enough.
    public const string RangePlaceholder = "";
    public const string MapRefreshStep = "ShowRequestedEpisode";
    public const string SocialOfferStep = "OpenSocialOffer";
    public const string StoreBaseAndroid = "market://details?id=";
    public const string StoreBase = "itms-apps://itunes.apple.com/app/id";
    public const string StoreSuffix = "?mt=8";
    public const string StoreIdAndroid = "com.quarn.match";
    public const string StoreId = "100000001";
    public const string SideScene = "Title";
    // The map buttons' captions by their text-table keys, in the order of `mapCaptions`:
    // options, coins, lives, play, next, back ("Options", "Coins", "Lives", "Play", "Next",
    // "Back" in English), so a French screen reads them in French.
    public static readonly string[] MapCaptionKeys = { TextKeys.OptionsTitle, TextKeys.CoinsCaption, TextKeys.LivesCaption, TextKeys.CaptionPlay,
                                                       TextKeys.CaptionNext, TextKeys.CaptionBack };

    public TextMesh livesTimerText;
    public BitmapText[] mapCaptions = new BitmapText[6];
    public Renderer livesButton;
    public Renderer playButton;
    public Renderer nextEpisodeButton;
    public Renderer previousEpisodeButton;
    public GameObject requestsPanel;
    public GameObject gateHelpPanel;
    public GameObject gateFriendsPanel;
    public GameObject gateTimerPanel;
    public TextMesh[] gateTimeTexts = new TextMesh[3];
    public MeshTint[] gateTimeBars = new MeshTint[3];
    // The two countdowns' texts, formatted again only when they change.
    readonly DurationText gateCountdown = new DurationText(), livesCountdown = new DurationText();
    // The page arrows' range labels and whether each arrow leads somewhere.
    public BitmapText nextRangeLabel;
    public BitmapText previousRangeLabel;
    public bool nextArrowEnabled;
    public bool previousArrowEnabled;
    // Set before the upgrade shop opens from the map, so that its back key returns there.
    public bool returnToMapFromShop;

    // A popup is open on the map: another screen is shown, or a screen change is still settling.
    public bool IsMapPopupOpen() { return currentScreen != MapScreen || Time.time < inputLockUntil; }

    // One arrow and its range label: its text (or the placeholder), its alpha and its flag.
    public void SetMapArrow(bool next, bool on, string text) { SetMapArrow(next, on, text, true); }

    public void SetMapArrow(bool next, bool on, string text, bool setText)
    {
        BitmapText label = next ? nextRangeLabel : previousRangeLabel;
        Renderer arrow = next ? nextEpisodeButton : previousEpisodeButton;
        if (setText && label != null)
            label.text = on && text != null ? text : RangePlaceholder;
        if (arrow != null)
            ScreenUtil.SetMeshAlpha(arrow.transform, on ? 1.0f : 0.5f);
        if (next)
            nextArrowEnabled = on;
        else
            previousArrowEnabled = on;
    }

    // The episode view's taps: the episode end of a finished episode, and the upgrade shop.
    public void OpenEpisodeEnd()
    {
        moreLevelsSecondPage = false;
        ShowScreen(6);
    }

    public void OpenUpgradeShop()
    {
        returnToMapFromShop = true;
        ShowScreen(26);
    }

    static void StopAndHide(GameObject panel)
    {
        if (panel == null)
            return;
        foreach (MonoBehaviour b in panel.GetComponents<MonoBehaviour>())
            if (b != null)
                b.CancelInvoke();
        panel.SetActive(false);
    }

    partial void ShowMap(bool show)
    {
        if (mapView != null)
            mapView.enabled = show;
        if (!show)
            return;
        if (mapView != null)
            mapView.Invoke(MapRefreshStep, 0.01f);
        MeshAnimation.frozen = false;
        livesFromLevelStart = false;
        if (mapRoot != null)
            mapRoot.SetActive(true);
        if (nonMapBackdrop != null)
            nonMapBackdrop.SetActive(false);
        if (livesTimerText != null)
        {
            livesTimerText.gameObject.SetActive(false);
            livesTimerText.gameObject.SetActive(true);
        }
        if (backdropFade != null)
            backdropFade.SetVisible(false);
        GameAppController app = GameAppController.Instance;
        if (previousScreen == TitleScreenId && (app == null || !app.storeBusy))
            RunOneTimeChecks(app);
        checkGateOnMap = false;
        if (currentScreen == MapScreen)
        {
            StopAndHide(requestsPanel);
            StopAndHide(gateHelpPanel);
        }
    }

    void RunOneTimeChecks(GameAppController app)
    {
        bool handled = false;
        if (GameState.gateStage > -1 && GameState.gateStageSaved > -1)
        {
            if (currentScreen == MapScreen && GameState.level < GameState.levelCount && app != null && app.IsBusy())
            {
                int k = app.ShareLevelResult(ref shareTexts);
                if (k > 0)
                {
                    helpKeys = k;
                    GameState.SetProgressMarker(GameState.gateStage + 1);
                    GameState.SaveTimerA();
                    StopAndHide(gateFriendsPanel);
                    ShowScreen(5);
                    // The first friend's key is counted like every further one (AcceptHelp).
                    if (VantrelGameAnalytics.Instance != null)
                        VantrelGameAnalytics.Instance.TrackEvent13(GameState.gateStage);
                    ResetGateEventCounter();
                    handled = true;
                }
                app.FetchServerData();
            }
            RefreshTimers();
        }
        if (!handled && currentScreen == MapScreen && app != null && app.IsBusyB())
        {
            ShowScreen(22);
            handled = true;
        }
        if (!handled && GameState.gateStage > -1)
        {
            if (GameState.gateStageSaved <= -1)
                ShowScreen(6);
            else
            {
                if (currentScreen == MapScreen && GameState.level < GameState.levelCount && app != null && !app.IsBusy() && GameState.gateMode == 0)
                    ShowScreen(2);
                RefreshTimers();
            }
            GameState.CommitProgressMarker();
        }
    }

    partial void MapInput()
    {
        float now = Time.time;
        if (now < inputLockUntil)
            return;
        if (Input.GetKeyDown(KeyCode.Escape))
        {
            inputLockUntil = now + 0.125f;
            ShowScreen(11);
            return;
        }
        int episodeIndex = mapView != null ? mapView.episode : 0;
        LevelPathView page = mapView != null && mapView.pages.Length > 1 ? mapView.pages[1] : null;
        if (Input.GetMouseButtonDown(0))
        {
            TryPressButton(mapOptionsButton, 0);
            TryPressButton(playButton, 0);
            TryPressButton(coinsButton, 0);
            TryPressButton(livesButton, 0);
            TryPressButton(nextEpisodeButton, 25);
            TryPressButton(previousEpisodeButton, 25);
            foreach (Renderer node in PageNodes(page))
                TryPressButton(node, 10);
            TryPressButton(MarkerNode(page), 10);
        }
        if (!Input.GetMouseButtonUp(0))
            return;
        bool handled = false;
        if (mapView == null || Mathf.Abs(mapView.turnProgress) < 0.05f)
        {
            Renderer[] nodes = PageNodes(page);
            for (int i = 0; i < nodes.Length; i++)
                if (TryReleaseButton(nodes[i], 40 - touchMargin, true))
                {
                    selectedLevel = 15 * episodeIndex + i + 1;
                    ShowScreen(9);
                    handled = true;
                }
            if (TryReleaseButton(MarkerNode(page), 40 - touchMargin, true))
            {
                selectedLevel = GameState.level;
                ShowScreen(9);
                handled = true;
            }
        }
        if (!handled)
        {
            if (TryReleaseButton(coinsButton, 0, true))
            {
                ShowScreen(15);
                handled = true;
            }
            else if (TryReleaseButton(livesButton, 0, true))
            {
                if (GameState.lives < GameState.maxLives)
                    ShowScreen(21);
                handled = true;
            }
            else if (TryReleaseButton(nextEpisodeButton, 25, true))
            {
                inputLockUntil = now + 0.05f;
                if (mapView != null)
                    mapView.GoNext();
                handled = true;
            }
            else if (TryReleaseButton(previousEpisodeButton, 25, true))
            {
                inputLockUntil = now + 0.05f;
                if (mapView != null)
                    mapView.GoPrevious();
                handled = true;
            }
            else if (TryReleaseButton(mapOptionsButton, 0, true))
            {
                ShowScreen(11);
                handled = true;
            }
            else if (TryReleaseButton(playButton, 0, true))
            {
                ChooseStartScreen();
                handled = true;
            }
        }
        EndRelease(handled, false);
    }

    // The renderers of the fifteen level nodes of the shown episode's page.
    static Renderer[] PageNodes(LevelPathView page)
    {
        if (page == null || page.slotRoot == null)
            return new Renderer[0];
        Transform[] slots = page.slotCache.Length > 0 ? page.slotCache : null;
        int n = slots != null ? slots.Length : page.slotRoot.childCount;
        Renderer[] found = new Renderer[Mathf.Min(n, LevelPathView.SlotCount)];
        for (int i = 0; i < found.Length; i++)
        {
            Transform t = slots != null ? slots[i] : page.slotRoot.GetChild(i);
            found[i] = t != null ? t.GetComponent<Renderer>() : null;
        }
        return found;
    }

    // The page's marker node: its marker holder's renderer, or else the marker shown on the
    // level reached (the only marker renderer enabled), which stands in that level's node.
    static Renderer MarkerNode(LevelPathView page)
    {
        if (page == null)
            return null;
        Renderer held = page.markerHolder != null ? page.markerHolder.GetComponent<Renderer>() : null;
        if (held != null || page.markerRoot == null)
            return held;
        for (int i = 0; i < page.markerRoot.childCount; i++)
        {
            Renderer r = page.markerRoot.GetChild(i).GetComponent<Renderer>();
            if (r != null && r.enabled && r.gameObject.activeInHierarchy)
                return r;
        }
        return null;
    }

    partial void RefreshTimers()
    {
        DateTime now = GameClock.Now();
        bool gateRuns = !checkGateOnMap && GameState.level < GameState.levelCount && GameState.gateStage >= 0 && GameState.gateStage < 3;
        if (GameState.gateMode == 0 && gateRuns && (currentScreen >= 2 && currentScreen <= 4 || currentScreen == 13))
        {
            TimeSpan remaining = GameState.gateTime - now;
            string text = gateCountdown.Format(remaining.Ticks, DurationStyle.ThreeFields);
            float minutes = (float)(remaining.Ticks / 600000000.0);
            for (int i = 0; i < 3; i++)
            {
                TextMesh t = i < gateTimeTexts.Length ? gateTimeTexts[i] : null;
                if (t != null)
                {
                    t.text = text;
                    TextMesh child = t.transform.childCount > 0 ? t.transform.GetChild(0).GetComponent<TextMesh>() : null;
                    if (child != null)
                        child.text = "";
                }
                MeshTint bar = i < gateTimeBars.Length ? gateTimeBars[i] : null;
                if (bar != null)
                {
                    bar.amount = Mathf.Clamp01(1.0f - minutes / 1440.0f);
                    bar.Apply();
                }
            }
        }
        if (gateRuns && GameState.IsTimerCExpired())
        {
            StopAndHide(gateFriendsPanel);
            StopAndHide(gateTimerPanel);
            GameState.gateStage = 3;
            ShowScreen(13);
        }
        TextMeshFitter fitter = livesTimerText != null ? livesTimerText.GetComponent<TextMeshFitter>() : null;
        if (GameState.lives < GameState.maxLives)
        {
            livesFullPending = false;
            TimeSpan remaining = GameState.lifeTime - now;
            if (livesTimerText != null)
                livesTimerText.text = livesCountdown.Format(remaining.Ticks, DurationStyle.TwoFields);
            if (remaining.TotalSeconds < 0.0)
            {
                GameState.UpdateLifeRefill();
                RefreshCounters();
            }
            SetLivesChildText("");
            if (livesFullShown)
            {
                livesFullShown = false;
                if (fitter != null)
                    fitter.Restore();
            }
        }
        else if (!livesFullPending)
        {
            livesFullPending = true;
            ShowLivesFull(fitter);
        }
    }

    void SetLivesChildText(string text)
    {
        if (livesTimerText == null || livesTimerText.transform.childCount == 0)
            return;
        TextMesh child = livesTimerText.transform.GetChild(0).GetComponent<TextMesh>();
        if (child != null)
            child.text = text;
    }

    void ShowLivesFull(TextMeshFitter fitter)
    {
        SetLivesChildText("");
        if (livesTimerText != null)
            livesTimerText.text = TextTable.Get(TextKeys.LivesFull);
        if (fitter != null)
            fitter.SetText(false);
        livesFullShown = true;
    }

    partial void RefreshMapLabels()
    {
        livesFullPending = false;
        TextMeshFitter fitter = livesTimerText != null ? livesTimerText.GetComponent<TextMeshFitter>() : null;
        if (GameState.lives >= GameState.maxLives)
            ShowLivesFull(fitter);
        else
        {
            livesFullShown = false;
            if (fitter != null)
                fitter.Restore();
        }
        for (int i = 0; i < mapCaptions.Length && i < MapCaptionKeys.Length; i++)
            if (mapCaptions[i] != null)
                ScreenUtil.SetLabelText(mapCaptions[i], TextTable.Get(MapCaptionKeys[i]));
    }

    partial void HandleEntry()
    {
        if (showTitleOnEntry)
        {
            showTitleOnEntry = false;
            ShowScreen(TitleScreenId);
            if (firstEntry)
            {
                if (GameState.socialOfferDue > 0 && GameState.connectRewardGiven < 1)
                {
                    ShowScreen(0);
                    Invoke(SocialOfferStep, 0.25f);
                }
                firstEntry = false;
            }
        }
        else
        {
            GameAppController app = GameAppController.Instance;
            if (app != null && GameState.rateShown < 1 && GameState.level == GameState.rateLevel)
            {
                GameState.StoreInt(GameState.Keys.rateLevel, GameState.rateLevel);
                app.ShowConfirmAlert(TextTable.Get(TextKeys.RateTitle), TextTable.Get(TextKeys.RateMessage), TextTable.Get(TextKeys.RateNow),
                                     TextTable.Get(TextKeys.RateLater), OnRateNow, OnRateLater);
            }
            ShowScreen(MapScreen);
        }
        if (firstEntryObject != null)
            firstEntryObject.SetActive(false);
    }

    // The rating prompt's level cycle: 9, 32, 53, back to 9; other levels stay.
    public static int NextRateLevel(int level)
    {
        switch (level)
        {
            case 9: return 32;
            case 32: return 53;
            case 53: return 9;
            default: return level;
        }
    }

    // The rating prompt's answers touch the game state alone: bound to no menu, an unanswered
    // prompt keeps none reachable after the menu's scene is gone.
    public static void OnRateNow()
    {
        if (Platform() == AndroidPlatform)
            Application.OpenURL(StoreBaseAndroid + StoreIdAndroid);
        else
            Application.OpenURL(StoreBase + StoreId + StoreSuffix);
        GameState.rateLevel = NextRateLevel(GameState.rateLevel);
        GameState.StoreInt(GameState.Keys.rateLevel, GameState.rateLevel);
    }

    public static void OnRateLater()
    {
        GameState.rateAnswer = 1;
        GameState.StoreInt(GameState.Keys.rateAnswer, 1);
        GameState.rateLevel = NextRateLevel(GameState.rateLevel) + 4;
        GameState.StoreInt(GameState.Keys.rateLevel, GameState.rateLevel);
    }

    public virtual void StartLevelScene()
    {
        GameState.quickEntry = false;
        returnEpisode = PlaySession.currentLevel == GameState.level ? -1 : (mapView != null ? mapView.episode : (PlaySession.currentLevel - 1) / 15);
        TutorialController.SelectForLevel(PlaySession.currentLevel);
        DisplayBootstrap.LoadThroughLoadingScene(ProgramSettings.Current.gameScene);
    }

    public void EnterMap()
    {
        if (GameState.gateMode == 1)
            EnterMapWithGate();
        else
            ShowScreen(MapScreen);
    }

    public void EnterMapWithGate()
    {
        bool handled = false;
        if (GameState.gateStage > -1)
        {
            GameAppController app = GameAppController.Instance;
            if (GameState.gateStageSaved > -1)
            {
                if (GameState.level < GameState.levelCount && app != null && !app.IsBusy())
                {
                    handled = true;
                    ShowScreen(MapScreen);
                    if (currentScreen == MapScreen)
                        ShowScreen(2);
                }
                RefreshTimers();
            }
            else
            {
                handled = true;
                ShowScreen(MapScreen);
                if (currentScreen == MapScreen)
                    ShowScreen(6);
            }
            GameState.CommitProgressMarker();
        }
        if (!handled)
            ShowScreen(MapScreen);
    }

    public void GoToTitle() { ShowScreen(TitleScreenId); }

    public virtual void LoadSideScene() { Application.LoadLevel(SideScene); }

    void OnApplicationPause(bool paused)
    {
        if (paused)
            return;
        int s = currentScreen;
        if ((s >= 0 && s <= 11) || s == 13 || s == 15 || s == 21)
        {
            ShowScreen(TitleScreenId);
            ShowScreen(MapScreen);
        }
    }
}
