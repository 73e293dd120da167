using System;
using QuarnEngine;

// The episode gate: after the last level of an episode the next one stays closed until three
// keys are held. Screen 2 is the friends' gate (keys from friends who answer a help request),
// screen 3 the timer gate (keys from the daily hidden-items search), both selling the missing
// keys for coins; screen 4 reminds the player of the timer gate's wait, screen 5 shows a
// friend's help received, screen 13 the opened gate, whose continue unlocks the next episode.
public partial class MenuController
{
    public const float GatePanelDelay = 0.25f;
    public const int GateShowLimit = 100;
    public const int GateFriendNameLength = 12;
    public const float GateHelpAgainDelay = 0.25f;
    public const float GateKeySoundDelay = 0.2f;
    public const float MapUnlockDelay = 0.65f;
    public const string GateHelpAgainStep = "ShowGateHelpAgain";
    // The map view's step that lays out the episode shown (after the unlock, the new one).
    public const string MapUnlockStep = MapRefreshStep;
    public const string GateKeyClip = SoundNames.GateKey;
    public const string GateOpenedClipPrefix = "clips/gateopen";
    public const string GateOnTimerVariantError = "Gate: the friends' gate shown on the timer variant";
    public const string GateClampWarning = "Gate: no picture for gate ";
    public const string GateOpenTimeNotice = "Gate: the search opens at ";
    public const string GateOpenedNotice = "Gate opened, episode ";
    // Episode e's name is the text of EpisodeNamePrefix + e.
    public const string EpisodeNamePrefix = "episode_name_";
    public const int EpisodeNameCount = 34;
    public static readonly float[] GateOpenedSoundDelays = { 0.6f, 0.9f, 1.2f };

    // Screen 2: the friends' gate.
    public TextMesh[] gateFriendsTexts = new TextMesh[3];
    public BitmapText gateFriendsCaption;
    public BitmapText gateFriendsPrice;
    public Transform[] gateFriendsKeySlots = new Transform[3];
    public GameObject[] gateFriendsCounts = new GameObject[3];
    public Renderer[] gateFriendsFrames = new Renderer[3];
    public Renderer gateFriendsLaterButton, gateFriendsAskButton, gateFriendsPayButton, gateFriendsCloseButton, gateFriendsContinueButton;

    // Screen 3: the timer gate.
    public TextMesh[] gateTimerTexts = new TextMesh[3];
    public BitmapText gateTimerCaption;
    public BitmapText gateTimerPrice;
    public Transform[] gateTimerKeySlots = new Transform[3];
    public GameObject[] gateTimerCounts = new GameObject[3];
    public Renderer[] gateTimerFrames = new Renderer[3];
    public Renderer gateTimerSearchButton, gateTimerAskButton, gateTimerPayButton, gateTimerCloseButton, gateTimerContinueButton;

    // Screen 4: the reminder of the timer gate's wait.
    public GameObject gateReminderPanel;
    public BitmapText gateReminderCaption;
    public TextMesh gateReminderText;
    public Renderer gateReminderToggleButton, gateReminderCheck, gateReminderBackButton;

    // Screen 5: a friend's help received.
    public BitmapText gateHelpCaption;
    public Renderer gateHelpButton;
    public GameObject gateHelpFriend;
    public Component gateHelpPicture;
    public TextMesh gateHelpName;
    public Transform gateHelpKeys;

    // Screen 13: the gate opened.
    public GameObject gateOpenedPanel;
    public BitmapText gateOpenedCaption;
    public TextMesh gateOpenedName;
    public Renderer gateOpenedCloseButton, gateOpenedButton;
    public GameObject[] gateOpenedAnimations = new GameObject[0];
    public Transform[] gateOpenedKeySlots = new Transform[3];

    // The gate of the episode end reached: 0 for the gate after level 30.
    public static int GateIndex() { return (GameState.unlockedLevel - 30) / 15; }

    // The coins the missing keys cost: 15, 10 or 5 with 0, 1 or 2 keys; -1 for any other count.
    public static int GateKeysPrice(int keys)
    {
        switch (keys)
        {
            case 0: return 15;
            case 1: return 10;
            case 2: return 5;
            default: return -1;
        }
    }

    // An index clamped to the children of a slot set, with a warning when it had to be.
    static int ClampToChildren(Transform set, int index)
    {
        int last = set != null ? set.childCount - 1 : 0;
        if (index > last || index < 0)
        {
            Debug.LogWarning(GateClampWarning + index);
            return Math.Max(0, Math.Min(index, last));
        }
        return index;
    }

    // The per-language character scale and line spacing of the gate captions.
    public static void GateCaptionScale(int caption, string language, out float scale, out float spacing)
    {
        scale = 1.0f;
        spacing = 1.0f;
        switch (caption)
        {
            case 2:
            case 3:
                if (language == LanguageCode.German) { scale = 0.85f; spacing = 1.3f; }
                break;
            case 4:
                if (language == LanguageCode.Italian || language == LanguageCode.Portuguese) scale = 0.8f;
                break;
            case 13:
                if (language == LanguageCode.Italian || language == LanguageCode.German) { scale = 0.75f; spacing = 1.5f; }
                else if (language == LanguageCode.Spanish || language == LanguageCode.Portuguese || language == LanguageCode.French) scale = 0.75f;
                break;
        }
    }

    public void SetGateCaption(BitmapText label, int screen, string key)
    {
        float scale, spacing;
        GateCaptionScale(screen, TextTable.currentLanguage, out scale, out spacing);
        SetLabel(label, TextTable.Get(key), scale, spacing);
        // A caption wider than its box is fitted into it; one that fits keeps its language's scale.
        TextMeshFitter fitter = label != null ? label.GetComponent<TextMeshFitter>() : null;
        if (fitter == null)
            return;
        if (!fitter.initialised)
            fitter.Init();
        if (label.extent.x > fitter.BoxWidth)
            fitter.SetText(false);
    }

    static void CloseLingering(GameObject[] panels)
    {
        foreach (GameObject panel in panels)
            StopAndHide(panel);
    }

    // The keys held at gate e: slot set k shows its picture of the gate from the k-th key on, a
    // count marks the keys held, a frame waits for each missing key.
    static void ShowGateKeys(Transform[] slots, GameObject[] counts, Renderer[] frames)
    {
        int keys = GameState.gateStage;
        int e = ClampToChildren(slots.Length > 0 ? slots[0] : null, GateIndex());
        for (int k = 1; k <= 3; k++)
        {
            Transform set = k - 1 < slots.Length ? slots[k - 1] : null;
            if (set != null)
                for (int c = 0; c < set.childCount; c++)
                    set.GetChild(c).gameObject.SetActive(c == e && keys >= k);
            if (k - 1 < counts.Length)
                SetActive(counts[k - 1], keys == k - 1);
            if (k - 1 < frames.Length && frames[k - 1] != null)
                frames[k - 1].enabled = keys < k;
        }
    }

    void ShowGateButtons(Renderer first, Renderer ask, Renderer pay, Renderer next, MeshTint bar, BitmapText price)
    {
        bool open = GameState.gateStage < 3;
        SetActive(first, open);
        SetActive(ask, open);
        SetActive(pay, open);
        SetActive(bar, open);
        SetActive(next, GameState.gateStage > 2);
        int p = GateKeysPrice(GameState.gateStage);
        if (p >= 0 && price != null)
        {
            price.text = Number(p);
            price.Refresh(true);
        }
    }

    GameObject[] PanelsBesideTheGate()
    {
        return new GameObject[] { requestsPanel, gateHelpPanel, retryStartPanel, levelStartPanel,
                                  episodeEndPanelA, episodeEndPanelB, episodeTextPanelA, episodeTextPanelB };
    }

    static MeshTint Bar(MeshTint[] bars, int i) { return bars != null && i < bars.Length ? bars[i] : null; }

    static void SetTexts(TextMesh[] meshes, string[] keys)
    {
        for (int i = 0; i < meshes.Length && i < keys.Length; i++)
            SetText(meshes[i], TextTable.Get(keys[i]));
    }

    partial void ShowGateFriends(bool show)
    {
        if (show)
        {
            gateShowCount++;
            if (GameState.gateMode == 0)
            {
                if (gateShowCount <= GateShowLimit)
                {
                    currentScreen = previousScreen;
                    ShowScreen(3);
                    return;
                }
                Debug.LogError(GateOnTimerVariantError);
            }
            CloseLingering(PanelsBesideTheGate());
            SetTexts(gateFriendsTexts, new string[] { TextKeys.GateFriendsText1, TextKeys.GateFriendsText2, TextKeys.GateFriendsText3 });
            SetGateCaption(gateFriendsCaption, 2, TextKeys.GateFriendsCaption);
            FadeBackdrop(true);
            ShowGateKeys(gateFriendsKeySlots, gateFriendsCounts, gateFriendsFrames);
            ShowGateButtons(gateFriendsLaterButton, gateFriendsAskButton, gateFriendsPayButton, gateFriendsContinueButton, Bar(gateTimeBars, 0), gateFriendsPrice);
            ClearFriendsCountdown();
            PopPanelIn(gateFriendsPanel, false);
        }
        else
            PopPanelOut(gateFriendsPanel);
    }

    // The friends' gate's countdown and bar start as the scene has them, blank and full: the
    // timer refresh writes every gate's countdown while the timer variant runs, and nothing on
    // the friends' variant would overwrite what it left. Where the timer variant still drives
    // them (the friends' gate shown on it), its refresh writes them again in the same frame.
    void ClearFriendsCountdown()
    {
        TextMesh text = gateTimeTexts != null && gateTimeTexts.Length > 0 ? gateTimeTexts[0] : null;
        if (text != null)
            text.text = "";
        MeshTint bar = Bar(gateTimeBars, 0);
        if (bar != null)
        {
            bar.amount = 0.0f;
            bar.Apply();
        }
    }

    partial void ShowGateTimer(bool show)
    {
        if (show)
        {
            CloseLingering(PanelsBesideTheGate());
            SetTexts(gateTimerTexts, new string[] { TextKeys.GateTimerText1, TextKeys.GateTimerText2, TextKeys.GateTimerText3 });
            SetGateCaption(gateTimerCaption, 3, TextKeys.GateTimerCaption);
            FadeBackdrop(true);
            ShowGateKeys(gateTimerKeySlots, gateTimerCounts, gateTimerFrames);
            int keys = GameState.gateStage;
            if (gateKeyPop && keys >= 1 && keys <= 3 && gateTimerKeySlots[keys - 1] != null)
            {
                Transform set = gateTimerKeySlots[keys - 1];
                int e = ClampToChildren(gateTimerKeySlots[0], GateIndex());
                PopObject pop = e < set.childCount ? set.GetChild(e).GetComponent<PopObject>() : null;
                if (pop != null)
                    pop.Show();
            }
            gateKeyPop = false;
            ShowGateButtons(gateTimerSearchButton, gateTimerAskButton, gateTimerPayButton, gateTimerContinueButton, Bar(gateTimeBars, 1), gateTimerPrice);
            PopPanelIn(gateTimerPanel, false);
        }
        else
            PopPanelOut(gateTimerPanel);
    }

    // The close, later and back actions of the friends' gate.
    public void LeaveGate()
    {
        if (GameState.gateStage >= 3)
            UnlockNextEpisode();
        else if (GameState.gateMode == 1)
            ShowScreen(MapScreen);
        else
            ShowScreen(4);
    }

    // The missing keys for coins, or the coin shop when the coins do not reach.
    void PayForKeys()
    {
        int p = GateKeysPrice(GameState.gateStage);
        if (p < 0)
            return;
        if (GameState.coins < p)
        {
            ShowScreen(15);
            return;
        }
        GameState.SetProgressMarker(3);
        GameState.CommitProgressMarker();
        GameState.SaveTimerA();
        GameState.AddCoins(-p);
        if (VantrelGameAnalytics.Instance != null)
            VantrelGameAnalytics.Instance.TrackEvent12(p);
        ResetGateEventCounter();
        ShowScreen(13);
        RefreshCounters();
    }

    static void ResetGateEventCounter()
    {
        GameState.gateEventCounter = 0;
        GameState.StoreInt(GameState.Keys.gateEventCounter, 0);
    }

    static void AskFriendsForHelp()
    {
        GameAppController app = GameAppController.Instance;
        if (app != null)
            app.PostStory(SocialType.Primary);
    }

    partial void GateFriendsInput()
    {
        if (EscapePressed())
        {
            LeaveGate();
            return;
        }
        if (PointerWentDown())
        {
            TryPressButton(gateFriendsCloseButton, 25);
            TryPressButton(gateFriendsLaterButton, 0);
            TryPressButton(gateFriendsAskButton, 0);
            TryPressButton(gateFriendsPayButton, 0);
            TryPressButton(gateFriendsContinueButton, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = true;
        if (TryReleaseButton(gateFriendsCloseButton, 25, true) || TryReleaseButton(gateFriendsLaterButton, 0, true))
            LeaveGate();
        else if (TryReleaseButton(gateFriendsAskButton, 0, true))
            AskFriendsForHelp();
        else if (TryReleaseButton(gateFriendsPayButton, 0, true))
            PayForKeys();
        else if (TryReleaseButton(gateFriendsContinueButton, 0, true))
            UnlockNextEpisode();
        else
            handled = false;
        EndRelease(handled, false);
    }

    partial void GateTimerInput()
    {
        if (EscapePressed())
        {
            ShowScreen(MapScreen);
            return;
        }
        if (PointerWentDown())
        {
            TryPressButton(gateTimerCloseButton, 25);
            TryPressButton(gateTimerSearchButton, 0);
            TryPressButton(gateTimerAskButton, 0);
            TryPressButton(gateTimerPayButton, 0);
            TryPressButton(gateTimerContinueButton, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = false;
        if (TryReleaseButton(gateTimerCloseButton, 25, true))
            ShowScreen(MapScreen);
        else if (TryReleaseButton(gateTimerSearchButton, 0, true))
        {
            if (GameState.IsGateWaitOver())
                ShowScreen(28);
            else
            {
                Debug.Log(GateOpenTimeNotice + GameState.gateTime.ToString("u"));
                ShowScreen(4);
            }
        }
        else if (TryReleaseButton(gateTimerAskButton, 0, true))
        {
            AskFriendsForHelp();
            handled = true;
        }
        else if (TryReleaseButton(gateTimerPayButton, 0, true))
        {
            PayForKeys();
            handled = true;
        }
        else if (TryReleaseButton(gateTimerContinueButton, 0, true))
        {
            UnlockNextEpisode();
            handled = true;
        }
        EndRelease(handled, false);
    }

    void ShowReminderCheck()
    {
        if (gateReminderCheck != null)
            gateReminderCheck.enabled = GameState.notificationsOn > 0;
    }

    partial void ShowGateReminder(bool show)
    {
        if (show)
        {
            SetGateCaption(gateReminderCaption, 4, TextKeys.GateReminderCaption);
            SetText(gateReminderText, TextTable.Get(TextKeys.GateReminderText));
            ShowReminderCheck();
            FadeBackdrop(true);
            PopPanelIn(gateReminderPanel, false);
        }
        else
            PopPanelOut(gateReminderPanel);
    }

    partial void GateReminderInput()
    {
        // The wait ends while the reminder shows: the search opens by itself.
        if (GameState.IsGateWaitOver())
        {
            ShowScreen(28);
            return;
        }
        if (EscapePressed())
        {
            ShowScreen(3);
            return;
        }
        if (PointerWentDown())
        {
            TryPressButton(gateReminderBackButton, 0);
            TryPressButton(gateReminderToggleButton, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = true;
        if (TryReleaseButton(gateReminderBackButton, 0, true))
            ShowScreen(3);
        else if (TryReleaseButton(gateReminderToggleButton, 0, true))
        {
            GameState.ToggleSetting();
            ShowReminderCheck();
        }
        else
            handled = false;
        EndRelease(handled, false);
    }

    // A friend's name as the help screen shows it: its first twelve characters.
    public static string ShortFriendName(string name)
    {
        if (name == null)
            return "";
        return name.Length > GateFriendNameLength ? name.Substring(0, GateFriendNameLength) : name;
    }

    partial void ShowGateHelp(bool show)
    {
        if (show)
        {
            FadeBackdrop(true);
            StopAndHide(gateFriendsPanel);
            StopAndHide(requestsPanel);
            gateKeyPop = true;
            if (GameState.soundSetting > 0 && UiSoundPlayer.instance != null)
                UiSoundPlayer.instance.PlayClip(GateKeyClip, GateKeySoundDelay, -1);
            helpKeys = Math.Min(helpKeys, 3);
            bool known = false;
            if (helpKeys > 0)
            {
                string friend = shareTexts != null && helpKeys - 1 < shareTexts.Length ? shareTexts[helpKeys - 1] : null;
                GameAppController app = GameAppController.Instance;
                if (app != null && app.pictureLoader != null && gateHelpPicture != null)
                    app.pictureLoader.BuildPictureQuad(gateHelpPicture.gameObject, friend, false);
                SocialHub hub = SocialHub.Instance;
                SocialUserRecord record = hub != null ? hub.ForNetwork12(SocialType.Primary, friend) : null;
                if (record != null)
                {
                    SetText(gateHelpName, ShortFriendName(record.name));
                    known = true;
                }
            }
            SetActive(gateHelpFriend, known);
            // Fitted into its box where a language's caption is wider.
            TextMeshFitter.SetLabelText(gateHelpCaption, TextTable.Get(TextKeys.GateHelpCaption));
            if (gateHelpKeys != null)
            {
                int i = ClampToChildren(gateHelpKeys, 3 * GateIndex() + GameState.gateStage - 1);
                for (int c = 0; c < gateHelpKeys.childCount; c++)
                    gateHelpKeys.GetChild(c).gameObject.SetActive(c == i);
            }
            PopPanelIn(gateHelpPanel, false);
        }
        else
            PopPanelOut(gateHelpPanel);
    }

    partial void GateHelpInput()
    {
        if (EscapePressed())
        {
            AcceptHelp();
            return;
        }
        if (PointerWentDown())
            TryPressButton(gateHelpButton, 0);
        if (!PointerWentUp())
            return;
        bool handled = TryReleaseButton(gateHelpButton, 0, true);
        if (handled)
            AcceptHelp();
        EndRelease(handled, false);
    }

    // The help screen's continue: one more key for each further friend who helped, each shown
    // on the help screen again; after the last, the gate.
    public void AcceptHelp()
    {
        helpKeys = Math.Min(helpKeys, 3);
        if (helpKeys > 1 && GameState.gateStage < 3)
        {
            GameState.SetProgressMarker(GameState.gateStage + 1);
            GameState.SaveTimerA();
            StopAndHide(gateFriendsPanel);
            helpKeys -= 1;
            ShowScreen(0);
            Invoke(GateHelpAgainStep, GateHelpAgainDelay);
            if (VantrelGameAnalytics.Instance != null)
                VantrelGameAnalytics.Instance.TrackEvent13(GameState.gateStage);
            ResetGateEventCounter();
        }
        else
        {
            helpKeys -= 1;
            ShowScreen(2);
        }
    }

    public void ShowGateHelpAgain()
    {
        currentScreen = MapScreen;
        ShowScreen(5);
    }

    partial void ShowGateOpened(bool show)
    {
        if (show)
        {
            StopAndHide(gateHelpPanel);
            GameAppController.RegisterNotificationTypes();
            FadeBackdrop(true);
            SetGateCaption(gateOpenedCaption, 13, TextKeys.GateOpenedCaption);
            int e = GateIndex();
            Transform first = gateOpenedKeySlots.Length > 0 ? gateOpenedKeySlots[0] : null;
            int shown = ClampToChildren(first, e);
            if (e < gateOpenedAnimations.Length)
            {
                PlayGateOpening();
                foreach (Transform set in gateOpenedKeySlots)
                    if (set != null && shown < set.childCount)
                        set.GetChild(shown).gameObject.SetActive(true);
                if (GameState.soundSetting > 0 && !gateOpenedSoundPlayed && UiSoundPlayer.instance != null)
                {
                    gateOpenedSoundPlayed = true;
                    foreach (float delay in GateOpenedSoundDelays)
                        UiSoundPlayer.instance.PlayClip(GateKeyClip, delay, -1);
                }
            }
            if (e >= 0 && e < EpisodeNameCount)
                SetText(gateOpenedName, TextTable.Get(EpisodeNamePrefix + Number(e)).ToUpperInvariant() + " " + TextTable.Get(TextKeys.GateOpenedName));
            PopPanelIn(gateOpenedPanel, false);
        }
        else
            PopPanelOut(gateOpenedPanel);
    }

    // The map turns to the episode just finished and the gate's opening plays over it, in the
    // figures' atlas and material of the map's episode animation.
    void PlayGateOpening()
    {
        int ep = (GameState.level - 1) / 15;
        Debug.Log(GateOpenedNotice + ep);
        if (mapView != null)
            mapView.ShowEpisode(ep, true, true);
        GameObject holder = gateOpenedAnimations[0];
        if (holder == null || holder.transform.childCount == 0)
            return;
        MeshAnimation opening = holder.transform.GetChild(0).GetComponent<MeshAnimation>();
        if (opening == null)
            return;
        LevelPathView path = mapView != null && mapView.pages.Length > 2 ? mapView.pages[2] : null;
        MeshAnimation source = path != null ? path.episodeAnimation : null;
        if (source != null)
        {
            opening.atlasPrefab = source.atlasPrefab;
            opening.partMaterial = source.partMaterial;
        }
        opening.FindAtlas();
        opening.LoadResourceClip(GateOpenedClipPrefix + Number(ep + 2));
        holder.SetActive(true);
        opening.Play();
    }

    partial void GateOpenedInput()
    {
        if (EscapePressed())
        {
            UnlockNextEpisode();
            return;
        }
        if (PointerWentDown())
        {
            TryPressButton(gateOpenedCloseButton, 25);
            TryPressButton(gateOpenedButton, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = TryReleaseButton(gateOpenedCloseButton, 25, true) || TryReleaseButton(gateOpenedButton, 0, true);
        if (handled)
            UnlockNextEpisode();
        EndRelease(handled, false);
    }

    // The gate opens: the level reached moves past it, the map shows and unlocks the episode.
    public void UnlockNextEpisode()
    {
        GameState.SetLevelReachedNext();
        GameState.quickEntry = true;
        ShowScreen(MapScreen);
        checkGateOnMap = false;
        showTitleOnEntry = false;
        if (mapView != null)
            mapView.Invoke(MapUnlockStep, MapUnlockDelay);
    }
}
