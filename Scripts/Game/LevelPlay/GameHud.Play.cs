using QuarnEngine;

// Play (state 1): the four booster buttons with their counts, the pause button, the gift
// button with its progress strip, and the debug shortcuts. A tap on a booster the player owns
// puts the board into that booster's targeting mode; one the player has none of opens its
// offer; any tap that selects nothing leaves booster mode.
public partial class GameHud
{
    // Steps run by name.
    public const string GiftStepA = "ShowGiftA";
    public const string GiftStepB = "ShowGiftB";
    public const string AttentionLong = "PlayAttentionSequenceLong";
    public const string AttentionShort = "PlayAttentionSequenceShort";

    // The three booster keys of development builds; they add nothing in the player unless a
    // debug flag of the game state is set.
    public string[] debugBoosterKeys = { "1", "2", "3" };
    // A gift's next reward is rolled this long after the gift is given (GiftStepA). Until then
    // the strip still reads full, and a tap would give the gift again: the gift button gives
    // nothing before giftRollTime. A time rather than a flag, so that a step cancelled with the
    // HUD's other delayed calls (a new start of the level, the editor) leaves the gift usable.
    public const float GiftRollDelay = 3.0f;
    float giftRollTime;
    // The gift is drawn at this alpha while it is not ready to give (fewer than three rewards
    // collected, or given a moment ago), and whole once it is.
    public const float GiftWaitingAlpha = 0.45f;
    public const string DebugWinCaption = "DEBUG";
    public const string DebugWinCaption2 = "WIN";
    public const string DebugNearlyOutCaption = "DEBUG";
    public const string DebugNearlyOutCaption2 = "ALMOST OUT";

    Renderer BoosterButton(int k) { return k == 1 ? boosterButton1 : k == 2 ? boosterButton2 : k == 3 ? boosterButton3 : boosterButton4; }

    Renderer BoosterHighlight(int k) { return k == 1 ? boosterHighlight1 : k == 2 ? boosterHighlight2 : k == 3 ? boosterHighlight3 : boosterHighlight4; }

    Renderer BoosterBadge(int k) { return k == 1 ? boosterBadge1 : k == 2 ? boosterBadge2 : k == 3 ? boosterBadge3 : boosterBadge4; }

    AtlasSprite BoosterCountLabel(int k) { return k == 1 ? boosterCountLabel1 : k == 2 ? boosterCountLabel2 : k == 3 ? boosterCountLabel3 : boosterCountLabel4; }

    void SetBoosterSlotActive(int k, bool on)
    {
        Renderer b = BoosterButton(k), h = BoosterHighlight(k), g = BoosterBadge(k);
        AtlasSprite l = BoosterCountLabel(k);
        if (b != null) b.gameObject.SetActive(on);
        if (h != null) h.gameObject.SetActive(on);
        if (g != null) g.gameObject.SetActive(on);
        if (l != null) l.gameObject.SetActive(on);
    }

    static void StopPulse(Renderer button)
    {
        if (button == null)
            return;
        ScalePulse pulse = button.GetComponent<ScalePulse>();
        if (pulse != null)
            pulse.enabled = false;
        button.transform.localScale = Vector3.one;
    }

    // The third flag chooses booster 3 or 4; the first two are not used.
    public void ConfigureBoosterBar(bool first, bool second, bool third)
    {
        if (boostersLocked)
            return;
        SetBoosterSlotActive(3, third);
        SetBoosterSlotActive(4, !third);
    }

    public void ResetBoosterButtons(float delay)
    {
        for (int k = 1; k <= 4; k++)
        {
            StopPulse(BoosterButton(k));
            SetRendererOn(BoosterHighlight(k), false);
        }
        boosterReadyTime = Time.time + delay;
    }

    public void HideBoosterButtons()
    {
        if (!boosterModeActive)
            return;
        for (int k = 1; k <= 4; k++)
        {
            SetRendererOn(BoosterHighlight(k), false);
            StopPulse(BoosterButton(k));
        }
        nextStepTime = Time.time + 0.25f;
        boosterModeActive = false;
        if (boosterDimmer != null)
            boosterDimmer.FadeOut();
    }

    public void ActivateBooster(int k)
    {
        boosterReadyTime = Time.time + 50.0f;
        for (int i = 1; i <= 4; i++)
        {
            Renderer button = BoosterButton(i);
            StopPulse(button);
            SetRendererOn(BoosterHighlight(i), i == k);
        }
        Renderer selected = k >= 1 && k <= 4 ? BoosterButton(k) : null;
        ScalePulse pulse = selected != null ? selected.GetComponent<ScalePulse>() : null;
        if (pulse != null)
        {
            pulse.enabled = true;
            pulse.Play();
        }
        if (k >= 1 && k <= 4)
        {
            SetBoardMode(k);
            if (playSession != null)
                playSession.ShowBoosterHint(k);
        }
        if (boosterDimmer != null)
            boosterDimmer.FadeIn();
        boosterModeActive = true;
    }

    // The pause conditions: no booster or panel, the HUD awake for half a second, the level
    // flow ready, and the tutorial (if any) allowing it.
    bool CanPause()
    {
        float now = Time.time;
        if (board != null && board.boosterMode != 0)
            return false;
        if (!(now > nextStepTime) || !(awakeTime > -1.0f) || !(now > awakeTime + 0.5f))
            return false;
        if (playSession != null && (playSession.goalsMet || playSession.wonState || playSession.lostState || now < playSession.clockStart))
            return false;
        if (board != null && board.tutorialActive && board.tutorial != null && !board.tutorial.hintsAllowed)
            return false;
        return true;
    }

    bool BoostersReady()
    {
        return Time.time > boosterReadyTime && (playSession == null || playSession.IsReadyForInput())
            && (board == null || board.CanAcceptInput());
    }

    bool DebugFlags { get { return GameState.hudFlagA || GameState.hudFlagB; } }

    Renderer DebugButton { get { return Screen.width >= Screen.height ? debugButtonLandscape : debugButtonPortrait; } }

    public void HandlePlayInput()
    {
        if (EscapePressed() && CanPause())
        {
            ShowPausePanel(true, true);
            return;
        }
        if (Input.GetMouseButtonDown(0))
        {
            if (IsTouched(pauseButton, 0) && CanPause())
                PressButton(pauseButton, true);
            if (BoostersReady())
                for (int k = 1; k <= 4; k++)
                    PressIfTouched(BoosterButton(k), 0);
            if (IsTouched(giftButton, 0) && BoostersReady())
                PressButton(giftButton, false);
            if (DebugFlags)
                PressIfTouched(DebugButton, 25);
        }
        if (Input.GetMouseButtonUp(0) && (board == null || !board.editMode))
            HandlePlayRelease();
        RefreshBoosterCounts();
        if (Application.isEditor || DebugFlags)
            for (int k = 0; k < debugBoosterKeys.Length; k++)
                if (Input.GetKeyDown(debugBoosterKeys[k]))
                    GameState.AddBoosterA(k + 1, 1);
    }

    void HandlePlayRelease()
    {
        bool accepted = false, selected = false;
        if (DebugFlags && ReleasedOn(DebugButton, 25))
        {
            if (Time.time - debugTapTime < 0.5f)
            {
                if (GameState.hudFlagA)
                    DebugWin();
                else
                    DebugNearlyOut();
            }
            else
                debugTapTime = Time.time;
        }
        bool boosterMatched = false;
        for (int k = 1; k <= 4 && !boosterMatched; k++)
        {
            Renderer button = BoosterButton(k);
            if (!BoostersReady() || !ReleasedOn(button, 0))
                continue;
            boosterMatched = true;
            accepted = true;
            Renderer highlight = BoosterHighlight(k);
            if (highlight != null && highlight.enabled)
                break;
            if (GameState.GetBoosterA(k) < 1)
                OpenBoosterOfferFromBar(k);
            else
            {
                ActivateBooster(k);
                boosterModeActive = true;
                selected = true;
            }
        }
        if (!boosterMatched && ReleasedOn(pauseButton, 0))
        {
            ShowPausePanel(true, true);
            accepted = true;
        }
        else if (!boosterMatched && ReleasedOn(giftButton, 0))
        {
            accepted = true;
            if (GameState.rewardProgress >= 3 && board != null && !(Time.time < giftRollTime))
            {
                giftRollTime = Time.time + GiftRollDelay;
                switch (GameState.rewardKind)
                {
                    case 0: board.BoosterDropAtRandomCell(); break;
                    case 1: board.BoosterClearBestRow(); break;
                    case 2: board.BoosterClearBestColumn(); break;
                }
                ScaleTween tween = giftButton.GetComponent<ScaleTween>();
                if (tween != null)
                    tween.enabled = false;
                giftButton.transform.localScale = Vector3.one;
                ShowGiftReady(false);
                Invoke(GiftStepA, GiftRollDelay);
            }
        }
        ReleaseButton(accepted);
        if (!selected)
            HideBoosterButtons();
    }

    void RefreshBoosterCounts()
    {
        for (int k = 1; k <= 4; k++)
        {
            int count = GameState.GetBoosterA(k);
            if (count == shownBoosterCounts[k - 1])
                continue;
            shownBoosterCounts[k - 1] = count;
            AtlasSprite label = BoosterCountLabel(k);
            if (count < 1)
            {
                SetSprite(label, "");
                SetRendererOn(BoosterBadge(k), false);
            }
            else
            {
                SetSprite(label, Number(count));
                SetRendererOn(BoosterBadge(k), true);
            }
        }
    }

    static readonly string[] boosterTitleKeys = { TextKeys.OfferTitleBooster1, TextKeys.OfferTitleBooster2, TextKeys.OfferTitleBooster3, TextKeys.OfferTitleBooster4 };
    static readonly string[] boosterDescriptionKeys = { TextKeys.OfferTextBooster1, TextKeys.OfferTextBooster2, TextKeys.OfferTextBooster3, TextKeys.OfferTextBooster4 };

    void OpenBoosterOfferFromBar(int k)
    {
        offerKind = k;
        SetText(offerTitle, TextTable.Get(boosterTitleKeys[k - 1]));
        if (k != 2)
            SetText(offerSubtitle, OfferSeparator);
        SetText(offerDescription, TextTable.Get(boosterDescriptionKeys[k - 1]));
        SetText(offerPriceLabel, Number(GetOfferPrice(k)));
        SetText(offerFooter, TextTable.Get(TextKeys.OfferFooter));
        SetActive(offerExtraA, false);
        SetActive(offerExtraB, false);
        quitRequested = false;
        ShowBoosterOffer(true);
        SetRendererOn(offerCoinIconA, true);
        SetRendererOn(offerCoinIconB, true);
        if (coinsLabel != null)
            coinsLabel.gameObject.SetActive(true);
    }

    public void ClearProgressStrip()
    {
        for (int i = 0; i < progressLights.Length; i++)
            SetRendererOn(progressLights[i], false);
    }

    void SetLight(int i, bool on)
    {
        if (i >= 0 && i < progressLights.Length)
            SetRendererOn(progressLights[i], on);
    }

    public void RefreshProgressStrip()
    {
        ClearProgressStrip();
        int r = GameState.rewardKind, c = GameState.rewardProgress;
        ScaleTween tween = giftButton != null ? giftButton.GetComponent<ScaleTween>() : null;
        if (c <= 2)
        {
            for (int i = 0; i <= c; i++)
                SetLight(5 * r + i, true);
            if (tween != null)
                tween.enabled = false;
            if (giftButton != null)
                giftButton.transform.localScale = Vector3.one;
        }
        else
        {
            SetLight(5 * r + 4, true);
            if (tween != null)
            {
                tween.enabled = true;
                tween.Play();
            }
        }
        ShowGiftReady(c >= 3);
    }

    // The gift's look says whether a tap on it gives anything.
    void ShowGiftReady(bool ready)
    {
        if (giftButton != null)
            ScreenUtil.SetMeshAlpha(giftButton.transform, ready ? 1.0f : GiftWaitingAlpha);
    }

    void EnableGiftEffect()
    {
        if (giftButton == null || giftButton.transform.childCount < 2)
            return;
        Transform second = giftButton.transform.GetChild(1);
        if (second.childCount == 0)
            return;
        Renderer effect = second.GetChild(0).GetComponent<Renderer>();
        if (effect != null)
            effect.enabled = true;
    }

    public void ShowGiftA()
    {
        ClearProgressStrip();
        SetLight(5 * GameState.rewardKind + 4, true);
        EnableGiftEffect();
        GameState.RollRandomReward();
        Invoke(GiftStepB, 0.06f);
    }

    // Run just after ShowGiftA, once the next reward has been rolled: its strip starts again
    // from nothing. Lighting the strip's full light and pulsing the gift here would show a gift
    // ready to tap while a tap gives nothing, so a gift that is not ready shows its strip as
    // RefreshProgressStrip does, dimmed and still; only a ready one lights the full light and
    // pulses again.
    public void ShowGiftB()
    {
        if (GameState.rewardProgress < 3)
        {
            RefreshProgressStrip();
            return;
        }
        ClearProgressStrip();
        SetLight(5 * GameState.rewardKind + 4, true);
        EnableGiftEffect();
        ShowGiftReady(true);
        ScaleTween tween = giftButton != null ? giftButton.GetComponent<ScaleTween>() : null;
        if (tween != null)
        {
            tween.enabled = true;
            tween.Invoke("Play", 0.5f);
        }
    }

    public void DebugWin()
    {
        ShowDebugBanner(DebugWinCaption, DebugWinCaption2);
        if (playSession != null)
        {
            playSession.settings.score = playSession.settings.starScore1;
            playSession.ShowLevelComplete();
        }
        debugTapTime = 0.0f;
    }

    public void DebugNearlyOut()
    {
        ShowDebugBanner(DebugNearlyOutCaption, DebugNearlyOutCaption2);
        if (playSession != null)
            playSession.DebugAlmostOut();
        debugTapTime = 0.0f;
    }

    void ShowDebugBanner(string line1, string line2)
    {
        SlidingBanner banner = playSession != null ? playSession.banner : null;
        if (banner == null)
            return;
        banner.SetTexts(line1, line2);
        if (bonusCounter != null && bonusCounter != banner)
            bonusCounter.SetLayout(1.0f, 0.0f, 0.0f);
        banner.Show();
    }
}
