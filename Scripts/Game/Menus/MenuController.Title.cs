using QuarnEngine;

// The title screen (14) and what hangs off it: the options (16) with the music and sound
// toggles, the language list (18), the information page (19), the exit question (27); over
// the map the options overlay (11) and the plain screen (12) it leads to; and the social
// connect offer (24). Texts are read each time a screen shows, so a language change shows on
// every screen from its next showing on.
public partial class MenuController
{
    public const float NewPlayerPlayDelay = 0.1f;
    public const float PlayDelay = 0.125f;
    public const float TitleLinkDelay = 0.25f;
    public const float RestoreDelay = 0.25f;
    public const float QuitDelay = 0.35f;
    public const float PlainScreenStepDelay = 0.25f;
    public const string NewPlayerPlayStep = "EnterMap";
    public const string PlayStep = "ReloadMenuScene";
    // Title buttons 3 and 4 lead where their captions say, Help to the information page's how
    // to play and About to its about text; the overlay's fourth button ("Home") leaves the plain
    // screen for the title screen of the menus.
    public const string TitleLinkStep3 = "ShowInformation";
    public const string TitleLinkStep4 = "ShowAbout";
    public const string PlainScreenStep = "GoToTitle";
    // A connect button with no social network to connect to is shown at this alpha and takes
    // no press.
    public const float UnusableAlpha = 0.5f;
    public const string RestoreStep = "RestorePurchases";
    public const string QuitStep = "Quit";

    // The languages of the buttons 2-7 of screen 18, and the flag of each on screen 16.
    public static readonly string[] LanguageButtonCodes = {
        LanguageCode.English, LanguageCode.French, LanguageCode.Italian, LanguageCode.German, LanguageCode.Spanish, LanguageCode.Portuguese };
    public static readonly string[] FlagCodes = {
        LanguageCode.German, LanguageCode.Spanish, LanguageCode.French, LanguageCode.Italian, LanguageCode.English, LanguageCode.Portuguese };

    // ---- screen 14
    public GameObject mapRoot;
    public Renderer titleButton1, titleButton2, titleButton3, titleButton4, titleButton5;
    // The title buttons' captions, in button order, set from the text table each time the title
    // shows (a language chosen in the options shows on the way back).
    public BitmapText[] titleLabels;
    public static readonly string[] titleCaptionKeys = {
        TextKeys.TitlePlay, TextKeys.TitleSettings, TextKeys.TitleHelp, TextKeys.TitleAbout, TextKeys.TitleConnect };

    // ---- screen 16
    public GameObject screen16Panel;
    public BitmapText screen16Label;
    public TextMesh screen16Ref1, screen16Ref2, screen16Ref3, screen16Ref4;
    public Renderer screen16Button1, screen16Button2, screen16Button3, screen16Button4, screen16Button5;
    public Renderer screen16Button6, screen16Button7, screen16Button8, screen16Button9;
    public GameObject[] languageFlags = new GameObject[6];

    // ---- screen 18
    public GameObject screen18Panel;
    public Renderer screen18Button1;
    public Renderer screen18Button2, screen18Button3, screen18Button4, screen18Button5, screen18Button6, screen18Button7;

    // ---- screen 19
    public GameObject screen19Object;
    public BitmapText screen19Label;
    public Renderer screen19Button;
    // The page's two contents, one shown at a time: how to play (the information panel) and the
    // about text (the text panel) with the game's name and version under it.
    public GameObject infoHelp;
    public GameObject infoAbout;
    public BitmapText aboutVersion;

    // ---- screen 27
    public GameObject screen27Panel;
    public BitmapText screen27Label;
    public Renderer screen27Button1, screen27Button2;

    // ---- screen 11
    public GameObject optionsObject;
    public Renderer optionsButton1, optionsButton2, optionsButton3, optionsButton4;
    // The fourth button's caption, shown and hidden with the button (it pops only its own mesh).
    public BitmapText optionsButton4Caption;
    public Renderer mapOptionsButton;

    // ---- screen 24
    public GameObject socialOfferPanel;
    public TextMesh socialOfferRef1, socialOfferRef2, socialOfferRef3;
    public Renderer socialOfferButton1, socialOfferButton2;

    Renderer MusicButton() { return optionsButton2; }

    Renderer[] LanguageButtons()
    {
        return new Renderer[] { screen18Button2, screen18Button3, screen18Button4, screen18Button5, screen18Button6, screen18Button7 };
    }

    // ---- screen 14: title

    void ShowTitle(bool show)
    {
        FadeBackdrop(false);
        if (!show)
            return;
        SetActive(mapRoot, false);
        SetActive(nonMapBackdrop, true);
        ShowOptions(false);
        ShowInfo(false);
        ShowLanguages(false);
        ShowLinks(false);
        ShowCodeScreen(false);
        TextMeshFitter.SetLabelTexts(titleLabels, titleCaptionKeys);
        ShowUsable(titleButton5, titleLabels != null && titleLabels.Length > 4 ? titleLabels[4] : null, SocialAvailable());
    }

    // Whether the connect buttons lead anywhere: the application controller exists and its
    // social network can log in (or is logged in). Without one a tap could only fail.
    protected virtual bool SocialAvailable()
    {
        GameAppController app = GameAppController.Instance;
        return app != null && app.IsSocialAvailable();
    }

    void TitleInput()
    {
        if (EscapePressed())
            ShowScreen(27);
        if (PointerWentDown())
            foreach (Renderer b in new Renderer[] { titleButton1, titleButton2, titleButton3, titleButton4, SocialAvailable() ? titleButton5 : null })
                TryPressButton(b, 0);
        if (!PointerWentUp())
            return;
        bool handled = true;
        if (TryReleaseButton(titleButton1, 0, true))
        {
            if (GameState.flagA < 1)
                Invoke(NewPlayerPlayStep, NewPlayerPlayDelay);
            else
                Invoke(PlayStep, PlayDelay);
        }
        else if (TryReleaseButton(titleButton2, 0, true))
            ShowScreen(16);
        else if (TryReleaseButton(titleButton3, 0, true))
            Invoke(TitleLinkStep3, TitleLinkDelay);
        else if (TryReleaseButton(titleButton4, 0, true))
            Invoke(TitleLinkStep4, TitleLinkDelay);
        else if (SocialAvailable() && TryReleaseButton(titleButton5, 0, true))
            ConnectSocial();
        else
            handled = false;
        EndRelease(handled, false);
    }

    public virtual void ConnectSocial()
    {
        GameAppController app = GameAppController.Instance;
        if (app == null)
            return;
        if (app.pictureLoader != null)
            StartCoroutine(app.pictureLoader.StartDownload(null));
        app.ConnectSocial(SocialType.Primary);
    }

    // ---- screen 16: options

    void ShowOptions(bool show)
    {
        if (!show)
        {
            PopPanelOut(screen16Panel);
            return;
        }
        if (!GameState.autoLanguage)
            DropLanguageButton();
        GameAppController app = GameAppController.Instance;
        SetText(screen16Ref1, TextTable.Get(TextKeys.OptionsRestore));
        SetText(screen16Ref2, TextTable.Get(app == null || !app.IsSocialConnected() ? TextKeys.OptionsConnect : TextKeys.OptionsDisconnect));
        ShowUsable(screen16Button3, screen16Ref2, SocialAvailable());
        SetText(screen16Ref3, TextTable.Get(TextKeys.OptionsGiftCode));
        SetText(screen16Ref4, TextTable.Get(TextKeys.OptionsLinks));
        SetLabel(screen16Label, TextTable.Get(TextKeys.OptionsTitle).ToUpperInvariant(), 1.0f, 1.0f);
        FadeBackdrop(true);
        ShowToggle(screen16Button6, GameState.musicSetting > 0);
        ShowToggle(screen16Button7, GameState.soundSetting > 0);
        int flag = System.Array.IndexOf(FlagCodes, TextTable.currentLanguage);
        if (flag >= 0)
            for (int i = 0; i < languageFlags.Length; i++)
                SetActive(languageFlags[i], i == flag);
        PopPanelIn(screen16Panel, false);
    }

    // Without the language choice the language button leaves the layout and the three buttons
    // beside it close up.
    void DropLanguageButton()
    {
        Transform languageParent = screen16Button9 != null ? screen16Button9.transform.parent : null;
        if (languageParent != null)
        {
            SetAnchorOffsetX(languageParent.GetComponent<ScreenAnchor>(), 2000);
            languageParent.gameObject.SetActive(false);
        }
        MoveOptionsButton(screen16Button8 != null ? screen16Button8.transform.parent : null, 135);
        MoveOptionsButton(screen16Button7 != null ? screen16Button7.transform : null, 3);
        MoveOptionsButton(screen16Button6 != null ? screen16Button6.transform : null, -131);
    }

    static void MoveOptionsButton(Transform t, int offsetX)
    {
        if (t == null)
            return;
        SetAnchorOffsetX(t.GetComponent<ScreenAnchor>(), offsetX);
        t.localRotation = Quaternion.Euler(90.0f, 180.0f, 0.0f);
    }

    static void SetAnchorOffsetX(ScreenAnchor anchor, int offsetX)
    {
        if (anchor == null)
            return;
        anchor.portraitOffsetX = offsetX;
        anchor.landscapeOffsetX = offsetX;
        anchor.Apply();
    }

    void UpdateOptions()
    {
        if (EscapePressed())
            ShowScreen(TitleScreenId);
        Renderer[] buttons = { screen16Button1, screen16Button2, screen16Button3, screen16Button4, screen16Button5,
                               screen16Button6, screen16Button7, screen16Button8, screen16Button9 };
        int pressable = GameState.autoLanguage ? 9 : 8;
        if (PointerWentDown())
            for (int i = 0; i < pressable; i++)
                if (i != 2 || SocialAvailable())
                    TryPressButton(buttons[i], 0);
        if (!PointerWentUp())
            return;
        bool handled = false;
        if (TryReleaseButton(screen16Button1, 0, true))
        {
            ShowScreen(TitleScreenId);
            handled = true;
        }
        else if (TryReleaseButton(screen16Button2, 0, true))
        {
            ShowScreen(MapScreen);
            currentScreen = 0;
            SetActive(screen16Panel, false);
            Invoke(RestoreStep, RestoreDelay);
        }
        else if (SocialAvailable() && TryReleaseButton(screen16Button3, 0, true))
        {
            GameAppController app = GameAppController.Instance;
            if (app != null)
            {
                if (app.IsSocialConnected())
                    app.ShowConfirmAlertB(TextTable.Get(TextKeys.SocialQuestionTitle), TextTable.Get(TextKeys.SocialQuestionMessage),
                                          OnSocialQuestionAnswered, null);
                else
                    app.ConnectSocial(SocialType.Primary);
            }
            ShowScreen(TitleScreenId);
            handled = true;
        }
        else if (TryReleaseButton(screen16Button4, 0, true))
        {
            ShowScreen(20);
            handled = true;
        }
        else if (TryReleaseButton(screen16Button5, 0, true))
        {
            ShowScreen(17);
            handled = true;
        }
        else if (TryReleaseButton(screen16Button6, 0, true))
            ToggleMusic(true);
        else if (TryReleaseButton(screen16Button7, 0, true))
            ToggleSound(true);
        else if (TryReleaseButton(screen16Button8, 0, true))
            ShowInformation();
        else if (TryReleaseButton(screen16Button9, 0, true))
            ShowScreen(18);
        EndRelease(handled, false);
    }

    // Bound to no menu, like the rating prompt's answers.
    public static void OnSocialQuestionAnswered()
    {
        GameAppController app = GameAppController.Instance;
        if (app != null)
            app.RefreshFriends(SocialType.Primary);
    }

    // ---- music and sound, shared by the overlay and the options screen

    public void ToggleSound(bool keepOverlayIcon)
    {
        bool on = GameState.soundSetting <= 0;
        if (!keepOverlayIcon)
            ShowToggle(optionsButton3, on);
        ShowToggle(screen16Button7, on);
        GameState.SetSoundSetting(on ? 1 : 0);
    }

    public void ToggleMusic(bool keepOverlayIcon)
    {
        bool on = GameState.musicSetting <= 0;
        if (!keepOverlayIcon)
            ShowToggle(optionsButton2, on);
        ShowToggle(screen16Button6, on);
        GameState.SetMusicSetting(on ? 1 : 0);
        if (musicToggle != null)
            musicToggle.enabled = on;
    }

    // ---- screen 18: languages

    void ShowLanguages(bool show)
    {
        if (!show)
        {
            PopPanelOut(screen18Panel);
            return;
        }
        RefreshLanguageMarks();
        PopPanelIn(screen18Panel, false);
    }

    public void RefreshLanguageMarks()
    {
        int current = System.Array.IndexOf(LanguageButtonCodes, TextTable.currentLanguage);
        if (current >= 0)
        {
            Renderer[] buttons = LanguageButtons();
            for (int i = 0; i < buttons.Length; i++)
                if (buttons[i] != null && buttons[i].transform.childCount > 0)
                    buttons[i].transform.GetChild(0).gameObject.SetActive(i == current);
        }
        RefreshMapLabels();
    }

    void UpdateLanguages()
    {
        if (EscapePressed())
            ShowScreen(16);
        Renderer[] buttons = LanguageButtons();
        if (PointerWentDown())
        {
            TryPressButton(screen18Button1, 0);
            foreach (Renderer b in buttons)
                TryPressButton(b, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = false;
        if (TryReleaseButton(screen18Button1, 0, true))
        {
            ShowScreen(16);
            handled = true;
        }
        else
            for (int i = 0; i < buttons.Length; i++)
                if (TryReleaseButton(buttons[i], 0, true))
                {
                    if (LanguageButtonCodes[i] != TextTable.currentLanguage)
                    {
                        GameState.SetLanguage(LanguageButtonCodes[i]);
                        RefreshLanguageMarks();
                    }
                    handled = true;
                    break;
                }
        EndRelease(handled, false);
    }

    // ---- screen 19: information

    void ShowInfo(bool show)
    {
        if (show)
        {
            SetLabel(screen19Label, TextTable.Get(TextKeys.InfoTitle), 1.0f, 1.0f);
            Invoke("ShowInfoPanel", PlainPanelShowDelay);
        }
        else if (screen19Object != null && screen19Object.activeInHierarchy)
            Invoke("HideInfoPanel", PlainPanelHideDelay);
    }

    void UpdateInfo()
    {
        if (EscapePressed())
            ShowScreen(16);
        if (PointerWentDown())
            TryPressButton(screen19Button, 0);
        if (!PointerWentUp())
            return;
        bool handled = false;
        if (TryReleaseButton(screen19Button, 0, true))
        {
            ShowScreen(16);
            handled = true;
        }
        EndRelease(handled, false);
    }

    // ---- screen 27: exit question

    void ShowExitQuestion(bool show)
    {
        if (!show)
        {
            PopPanelOut(screen27Panel);
            return;
        }
        SetActive(screen27Panel, true);
        PopPanelIn(screen27Panel, true);
        SetLabel(screen27Label, TextTable.Get(TextKeys.QuitQuestion), 1.0f, 1.0f);
        FadeBackdrop(true);
    }

    void UpdateExitQuestion()
    {
        if (EscapePressed())
            ShowScreen(TitleScreenId);
        if (PointerWentDown())
        {
            TryPressButton(screen27Button1, 0);
            TryPressButton(screen27Button2, 0);
        }
        if (!PointerWentUp())
            return;
        if (TryReleaseButton(screen27Button1, 0, true))
        {
            ShowScreen(0);
            Invoke(QuitStep, QuitDelay);
        }
        else if (TryReleaseButton(screen27Button2, 0, true))
            ShowScreen(TitleScreenId);
        EndRelease(false, false);
    }

    public void Quit() { Application.Quit(); }

    // ---- screen 11: the options overlay over the map

    void ShowMapOptions(bool show)
    {
        Transform musicParent = optionsButton2 != null ? optionsButton2.transform.parent : null;
        Transform soundParent = optionsButton3 != null ? optionsButton3.transform.parent : null;
        PopRenderer fourth = optionsButton4 != null ? optionsButton4.GetComponent<PopRenderer>() : null;
        if (show)
        {
            SetActive(optionsObject, true);
            SetActive(mapOptionsButton, false);
            SetActive(MapOptionsCaption(), false);
            SetActive(optionsButton1, true);
            ShowToggle(optionsButton2, GameState.musicSetting > 0);
            ShowToggle(optionsButton3, GameState.soundSetting > 0);
            if (fourth != null)
                fourth.Show();
            SetActive(optionsButton4Caption, true);
            PopNow(musicParent, true);
            PopNow(soundParent, true);
            FadeBackdrop(true);
        }
        else
        {
            if (fourth != null)
                fourth.Hide();
            SetActive(optionsButton4Caption, false);
            PopNow(musicParent, false);
            PopNow(soundParent, false);
            SetActive(optionsButton1, false);
            SetActive(mapOptionsButton, true);
            SetActive(MapOptionsCaption(), true);
        }
    }

    // The map's options button's caption (the first of the map's captions) stands on the
    // button and goes and comes back with it.
    BitmapText MapOptionsCaption() { return mapCaptions != null && mapCaptions.Length > 0 ? mapCaptions[0] : null; }

    static void PopNow(Transform t, bool show)
    {
        PopObject pop = t != null ? t.GetComponent<PopObject>() : null;
        if (pop == null)
            return;
        if (show)
            pop.Show();
        else
            pop.Hide();
    }

    void MapOptionsInput()
    {
        if (EscapePressed() && inputLockUntil < Time.time)
        {
            inputLockUntil = Time.time + ScreenChangeLock;
            ShowScreen(MapScreen);
        }
        if (PointerWentDown())
        {
            TryPressButton(optionsButton4, 0);
            TryPressButton(optionsButton2, 0);
            TryPressButton(optionsButton3, 0);
            TryPressButton(optionsButton1, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = false, silent = false;
        if (TryReleaseButton(optionsButton4, 0, true))
        {
            ShowScreen(12);
            Invoke(PlainScreenStep, PlainScreenStepDelay);
            handled = true;
        }
        else if (TryReleaseButton(optionsButton1, 0, true))
        {
            ShowScreen(MapScreen);
            silent = true;
        }
        else if (TryReleaseButton(optionsButton2, 0, true))
        {
            ToggleMusic(false);
            handled = true;
        }
        else if (TryReleaseButton(optionsButton3, 0, true))
        {
            ToggleSound(false);
            handled = true;
        }
        EndRelease(handled, silent);
    }

    // ---- screen 12: plain, no input

    void ShowPlainScreen(bool show)
    {
        if (show)
            FadeBackdrop(false);
    }

    // ---- screen 24: social connect offer

    void ShowSocialOffer(bool show)
    {
        if (show)
        {
            SetText(socialOfferRef1, TextTable.Get(TextKeys.SocialOfferTitle));
            SetText(socialOfferRef2, TextTable.Get(TextKeys.SocialOfferText));
            SetText(socialOfferRef3, TextTable.Get(TextKeys.SocialOfferReward));
            FadeBackdrop(true);
            GameState.AdvanceSocialOffer();
            ShowUsable(socialOfferButton2, null, SocialAvailable());
            PopPanelIn(socialOfferPanel, false);
        }
        else
            PopPanelOut(socialOfferPanel);
    }

    void SocialOfferInput()
    {
        if (EscapePressed())
            ShowScreen(TitleScreenId);
        if (PointerWentDown())
        {
            TryPressButton(socialOfferButton1, 0);
            if (SocialAvailable())
                TryPressButton(socialOfferButton2, 0);
        }
        if (!PointerWentUp())
            return;
        if (TryReleaseButton(socialOfferButton1, 0, true))
            ShowScreen(TitleScreenId);
        else if (SocialAvailable() && TryReleaseButton(socialOfferButton2, 0, true))
        {
            ConnectSocial();
            ShowScreen(TitleScreenId);
        }
        EndRelease(false, false);
    }

    public void OpenSocialOffer() { ShowScreen(24); }
}
