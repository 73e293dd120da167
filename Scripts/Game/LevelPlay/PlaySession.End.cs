using System.Globalization;
using QuarnEngine;

// The end of a level: the check after every move, running out of moves or time, the continue
// offer with its countdown, the lost and won results with their panels, the result recorded in
// the game state, and a simulated level's result for the play-tester. The first of
// ShowLevelFailed and ShowLevelComplete wins (clockPaused); every result clears the resume
// marker, so an ended level is never restored.
public partial class PlaySession
{
    // Steps run by name.
    public const string OutOfMovesStep = "HideOutOfMovesAnimation";
    public const string OfferStep = "ShowOfferPanel";
    public const string LostStep = "ShowEndPanel";
    public const string ExtraMovesStep = "AnnounceExtraMoves";
    public const string ExtraTimeStep = "AnnounceTimeAdded";
    public const string BoardStep = "ResumeBoard";

    public const int LossStreakMinimum = 3;
    public const int LossStreakMaximum = 10;

    public void CheckEndOfMove()
    {
        if (benchmarkNullFlow)
            return;
        LevelSettings s = settings;
        if (offerPending && (!scoreLevel || s.score < s.starScore1))
        {
            offerPending = false;
            PlayAnimation(outOfMovesAnimation);
            Invoke(OutOfMovesStep, 3.0f);
            Invoke(OfferStep, 4.5f);
            FadeMovesLabels(4.5f);
            return;
        }
        offerPending = false;
        if ((!s.IsTimeLevel && s.movesUsed > 0) || moveCounted || (s.IsTimeLevel && Time.time >= clockStart))
            CheckGoalsComplete(false);
    }

    public void HideOutOfMovesAnimation()
    {
        if (outOfMovesAnimation != null)
            outOfMovesAnimation.Stop();
    }

    // Run by the clock of a time level once the seconds are used up.
    void TimeUp()
    {
        LevelSettings s = settings;
        bool canAccept = board != null && board.CanAcceptInput();
        if (s.timeUsed >= s.timeLimit && canAccept && !goalsMet && !outOfMoves && GameState.continueOfferMode > 0
            && (!scoreLevel || s.score < s.starScore1))
        {
            timeUp = true;
            outOfMoves = true;
            PlayAnimation(outOfMovesAnimation);
            if (banner != null)
            {
                banner.SetTexts(TextTable.Get(TextKeys.TimeUp), TextTable.WordSeparator);
                PlaceBanner(BannerPlacement.TimeUp, 0);
                banner.Invoke("Show", 3.0f);
            }
            clockStart = Time.time + 4.75f;
            FadeMovesLabels(4.0f);
            Invoke(OfferStep, 4.0f);
        }
        else if (s.timeUsed > s.timeLimit && !timeUp)
        {
            if (canAccept && !goalsMet && !CheckGoalsComplete(false))
                ShowLevelFailed();
            s.timeUsed = s.timeLimit;
        }
    }

    void FadeMovesLabels(float delay)
    {
        for (int i = 0; i < movesLabels.Length; i++)
        {
            SpriteFader fader = movesLabels[i] != null ? movesLabels[i].GetComponent<SpriteFader>() : null;
            if (fader != null)
                fader.FadeAfter(delay);
        }
    }

    static void PlayAnimation(MeshAnimation animation)
    {
        if (animation == null)
            return;
        animation.gameObject.SetActive(true);
        animation.Play();
    }

    // A store purchase for the running level succeeded: the bought moves or time follow.
    public void EndRound()
    {
        PlayAnimation(outOfMovesAnimation);
        outOfMoves = true;
        Invoke(settings.IsTimeLevel ? ExtraTimeStep : ExtraMovesStep, 3.0f);
        if (settings.IsTimeLevel)
            clockStart = Time.time + 4.5f;
        if (hud != null)
        {
            if (hud.panelDimmer != null)
                hud.panelDimmer.FadeOut();
            hud.EnterPlayState();
            hud.ShowOfferResultPanel(false);
        }
    }

    public void ShowOfferPanel()
    {
        if (hud != null)
            hud.SetPauseButtonAnchor(true);
        offerActive = true;
        panelInputTime = Time.time + 0.5f;
        if (SoundOn)
            PlayClip(SoundNames.Panel, 0.0f);
        if (oddSpecialTargets || noOfferMode)
        {
            SetLabel(offerTitle, TextTable.Get(OfferTitleKey()));
            SetLabel(offerQuestion, TextTable.Get(TextKeys.LostQuestion));
            offerActive = false;
            ShowLostPanel();
            return;
        }
        SetLabel(offerTitle, TextTable.Get(OfferTitleKey()));
        SetLabel(offerQuestion, TextTable.Get(OutOfTime() ? TextKeys.OfferQuestionTime : TextKeys.OfferQuestion));
        CancelInvoke();
        if (hud != null && hud.panelDimmer != null)
            hud.panelDimmer.FadeIn();
        offerStartTime = Time.time;
        offerShownSeconds = 11;
        PopIn(offerRoot);
        panelInputTime = Time.time + 0.5f;
    }

    // A time level whose clock ran out is out of time: its offer, its lost panel and the
    // offer's end name the time, where the written texts are those of moves in every level
    // (they would tell a player whose moves never ran short that they did, and offer moves
    // where the offer buys seconds). A time level the board ended for want of a possible move
    // keeps the no-more-moves texts.
    bool OutOfTime() { return settings.IsTimeLevel && !noOfferMode; }

    string OfferTitleKey() { return OutOfTime() ? TextKeys.OfferTitleTime : TextKeys.OfferTitle; }

    string OutOfPlayKey() { return OutOfTime() ? TextKeys.TimeUp : TextKeys.NoMoreMoves; }

    static void PopIn(GameObject root)
    {
        if (root == null)
            return;
        root.SetActive(true);
        PopObject pop = root.GetComponent<PopObject>();
        if (pop != null)
            pop.Show();
    }

    static void PopOut(GameObject root)
    {
        if (root == null || !root.activeInHierarchy)
            return;
        PopObject pop = root.GetComponent<PopObject>();
        if (pop != null)
            pop.Hide();
        else
            root.SetActive(false);
    }

    static void SetLabel(BitmapText label, string text)
    {
        if (label == null)
            return;
        label.text = text;
        label.Refresh(false);
    }

    static Renderer RendererOf(GameObject o) { return o != null ? o.GetComponent<Renderer>() : null; }

    bool PanelPressed(GameObject button)
    {
        Renderer r = RendererOf(button);
        return r != null && button.activeInHierarchy && ScreenUtil.IsTouched(r);
    }

    bool PanelReleased(GameObject button)
    {
        Renderer r = RendererOf(button);
        return r != null && button.activeInHierarchy && ScreenUtil.IsTouchedAt(r, touchMargin, 1.0f);
    }

    // Press and release of a panel's buttons: a press shrinks the button to 0.8 in its plane;
    // the answer is the index of the button released on (or -1), and -2 for the back key.
    int PanelInput(GameObject[] buttons, float now)
    {
        if (now <= panelInputTime)
            return -1;
        if (Input.GetMouseButtonDown(0))
            for (int i = 0; i < buttons.Length; i++)
                if (PanelPressed(buttons[i]))
                {
                    pressedPanelButton = i;
                    pressTime = now;
                    pressedObjects[0] = buttons[i].transform;
                    buttons[i].transform.localScale = new Vector3(0.8f, 1.0f, 0.8f);
                    if (SoundOn && UiSoundPlayer.instance != null)
                        UiSoundPlayer.instance.PlayFirst(null);
                    break;
                }
        if (Input.GetKeyDown(KeyCode.Escape))
        {
            panelInputTime = now + 0.125f;
            return -2;
        }
        if (!Input.GetMouseButtonUp(0))
            return -1;
        int released = -1;
        if (pressedPanelButton >= 0 && pressedPanelButton < buttons.Length && PanelReleased(buttons[pressedPanelButton]))
        {
            released = pressedPanelButton;
            panelInputTime = now + 0.125f;
        }
        SpringBack(now);
        return released;
    }

    // The released panel button springs back to full size (UpdatePressedButtons).
    void SpringBack(float now)
    {
        pressedPanelButton = -1;
        if (pressedObjects[0] != null)
        {
            pressedObjects[1] = pressedObjects[0];
            pressedObjects[0] = null;
            pressTime = now;
        }
    }

    void UpdatePressedButtons(float now)
    {
        Transform t = pressedObjects[1];
        if (t == null)
            return;
        float since = now - pressTime;
        if (since > 1.25f)
        {
            t.localScale = Vector3.one;
            pressedObjects[1] = null;
            return;
        }
        float s = SpringScale(since);
        t.localScale = new Vector3(s, s, s);
    }

    // 1 - a·cos(w·t)·exp(-t²/s²) with the screen utility's spring constants.
    public static float SpringScale(float t)
    {
        double a = ScreenUtil.bounceAmplitude, w = ScreenUtil.bounceFrequency, c = ScreenUtil.bounceDecay;
        return (float)(1.0 - a * System.Math.Cos(w * t) * System.Math.Exp(-(double)t * t / (c * c)));
    }

    void HandleOfferInput(float now)
    {
        int b = PanelInput(offerButtons, now);
        if (b == 0)
        {
            CloseOffer();
            UpdateLossStreak();
            QuitToMap();
        }
        else if (b == 1)
        {
            CloseOffer();
            if (hud != null)
                hud.OpenContinueOffer(!settings.IsTimeLevel);
        }
        else if (b == 2 || b == -2)
        {
            CloseOffer();
            UpdateLossStreak();
            // The streak alone decides: the offer shows only with the offer mode on, so a test
            // of the mode here would never let the alternative result panel open.
            if (GameState.lossStreak < GameState.lossStreakLimit)
            {
                if (hud != null)
                {
                    if (GameState.lives < 1)
                    {
                        hud.panelVariant = 0;
                        hud.ShowLivesPanel(true);
                    }
                    else
                        hud.ShowPreLevelPanel(true);
                }
            }
            else
            {
                GameState.lossStreakLimit = Random.Range(LossStreakMinimum, LossStreakMaximum);
                GameState.StoreInt(GameState.Keys.lossStreakLimit, GameState.lossStreakLimit);
                GameState.lossStreak = 0;
                if (hud != null)
                {
                    // The continue variants of the HUD's panels: 1 time, 2 moves.
                    hud.panelVariant = settings.IsTimeLevel ? 1 : 2;
                    hud.ShowAltResultPanel(true);
                }
            }
            GameState.StoreInt(GameState.Keys.lossStreak, GameState.lossStreak);
        }
        if (!offerActive)
            return;
        int v = OfferSecondsShown((double)now - offerStartTime);
        if (v != offerShownSeconds)
        {
            if (v < 0)
            {
                SetLabel(offerTitle, TextTable.Get(TextKeys.LostTitle));
                SetLabel(offerQuestion, TextTable.Get(OutOfPlayKey()));
                CloseOfferPanel();
            }
            else
            {
                SetLabel(offerCountdownLabel, v.ToString(CultureInfo.InvariantCulture));
                offerShownSeconds = v;
            }
        }
    }

    // The offer's countdown: 10 first (10.5 rounds to 10), 0 last; -1 closes the offer.
    public static int OfferSecondsShown(double sinceOffer)
    {
        return Mathf.RoundToInt((float)(10.5 - sinceOffer));
    }

    void CloseOffer()
    {
        offerActive = false;
        PopOut(offerRoot);
    }

    // The loss streak: back to 0 for a level ended as finished, else one more. (Not back to 0
    // with the offer mode on: the offer shows only then, and the streak could never grow.)
    void UpdateLossStreak()
    {
        if (finished)
            GameState.lossStreak = 0;
        else
            GameState.lossStreak += 1;
        GameState.StoreInt(GameState.Keys.lossStreak, GameState.lossStreak);
    }

    void CloseOfferPanel()
    {
        if (!offerActive)
            return;
        panelInputTime = Time.time + 0.25f;
        PopOut(offerRoot);
        offerActive = false;
        wonState = false;
        Invoke(LostStep, 0.125f);
    }

    void ShowLostPanel()
    {
        if (hud != null)
            hud.SetPauseButtonAnchor(true);
        panelInputTime = Time.time + 0.5f;
        CancelInvoke();
        if (offerRoot != null)
        {
            PopObject pop = offerRoot.GetComponent<PopObject>();
            if (pop != null)
                pop.CancelInvoke();
            offerRoot.SetActive(false);
        }
        if (hud != null && hud.panelDimmer != null)
            hud.panelDimmer.FadeIn();
        failPanelShown = true;
        SetLabel(offerTitle, TextTable.Get(OfferTitleKey()));
        SetLabel(offerQuestion, TextTable.Get(TextKeys.LostQuestion));
        PopIn(resultRoot);
    }

    void HandleLostInput(float now)
    {
        int b = PanelInput(lostButtons, now);
        if (b == 0)
        {
            CloseLostPanel();
            QuitToMap();
        }
        else if (b == 1 || b == -2)
        {
            CloseLostPanel();
            if (hud == null)
                return;
            if (GameState.lives <= 0)
            {
                hud.panelVariant = 0;
                hud.ShowLivesPanel(true);
            }
            else
                hud.ShowPreLevelPanel(true);
        }
    }

    void CloseLostPanel()
    {
        failPanelShown = false;
        PopOut(resultRoot);
    }

    public void ShowEndPanel()
    {
        if (hud != null)
            hud.SetPauseButtonAnchor(false);
        if (SoundOn)
            PlayClip(SoundNames.Panel, 0.0f);
        panelInputTime = Time.time + 0.25f;
        CancelInvoke();
        failPanelShown = wonState;
        if (wonState)
        {
            if (hud != null && hud.panelDimmer != null)
                hud.panelDimmer.FadeIn();
            if (resultPanelParts.Length > 0)
                PopIn(resultPanelParts[0]);
            resultShown = true;
            if (board != null)
                board.LockInput();
            for (int i = 0; i < resultPanelParts.Length; i++)
                if (resultPanelParts[i] != null)
                    resultPanelParts[i].SetActive(true);
            SetRendererOn(resultButtons[2], true);
            SetRendererOn(resultButtons[3], false);
            // Replay and map take no press after a win (only next does): they are not shown
            // as if they were live.
            SetRendererOn(resultButtons[0], false);
            SetRendererOn(resultButtons[1], false);
            foreach (GameObject label in resultButtonLabels)
                SetObjectOn(label, false);
        }
        else
        {
            failPanelShown = true;
            SetLabel(offerTitle, TextTable.Get(TextKeys.LostTitle));
            SetLabel(offerQuestion, TextTable.Get(OutOfPlayKey()));
            PopIn(resultRoot);
        }
    }

    static void SetRendererOn(Renderer r, bool on)
    {
        if (r != null)
            r.enabled = on;
    }

    static void SetObjectOn(GameObject o, bool on)
    {
        if (o != null)
            o.SetActive(on);
    }

    public void GrantExtraMoves()
    {
        RefreshMovesLabel();
        GiveFiveMoves();
        CheckGoalsComplete(false);
        ResumePlay();
    }

    void GiveFiveMoves()
    {
        if (GetMovesLeft() <= 0)
            SetMovesLeft(5);
        else
            SetMovesLeft(GetMovesLeft() + 5);
        if (board != null)
            board.SetInputLocked(false);
        clockPaused = false;
        endAnnounced = false;
        finished = false;
        dropStepPending = false;
        Invoke(BoardStep, 1.0f);
    }

    // The board looks for its next possible move after extra moves or time were given.
    public void ResumeBoard()
    {
        if (board != null)
            board.FindMove();
    }

    // Extra moves bought with coins.
    public void AnnounceGoalsMet()
    {
        allowSave = true;
        AnnounceBanner(TextTable.Get(TextKeys.ExtraMoves), BannerPlacement.ExtraMoves);
        GameState.UpdateLifeRefill();
        RefreshMovesLabel();
        GiveFiveMoves();
        ResumePlay();
        Track(delegate(VantrelGameAnalytics a) { a.TrackEvent05(); });
    }

    // Extra moves bought in the store (the step after EndRound).
    public void AnnounceExtraMoves()
    {
        AnnounceBanner(TextTable.Get(TextKeys.ExtraMoves), BannerPlacement.ExtraMoves);
        GrantExtraMoves();
    }

    public void GrantExtraTime()
    {
        LevelSettings s = settings;
        if (elapsed > s.timeLimit || s.timeUsed > s.timeLimit)
        {
            elapsed = s.timeLimit;
            s.timeUsed = s.timeLimit;
        }
        elapsed -= 15.0f;
        s.timeUsed -= 15;
        if (board != null)
            board.SetInputLocked(false);
        clockPaused = false;
        endAnnounced = false;
        finished = false;
        dropStepPending = false;
        ResumePlay();
        if (board != null)
            board.ResetCascadeState();
        Invoke(BoardStep, 1.0f);
        timeUp = false;
    }

    public void AnnounceTimeAdded()
    {
        allowSave = true;
        AnnounceBanner(TextTable.Get(TextKeys.TimeUp), BannerPlacement.TimeUp);
        GameState.UpdateLifeRefill();
        GrantExtraTime();
        Track(delegate(VantrelGameAnalytics a) { a.TrackEvent05(); });
    }

    void AnnounceBanner(string line1, int placement)
    {
        if (banner == null)
            return;
        banner.SetTexts(line1, TextTable.WordSeparator);
        PlaceBanner(placement, 0);
        banner.Show();
    }

    public void ResumePlay()
    {
        goalsMet = false;
        wonState = false;
        lostState = false;
        offerActive = false;
        failPanelShown = false;
        endAnnounced = false;
        clockStart = 0.0f;
        if (hud != null && hud.state == 2)
            hud.ShowPausePanel(false, false);
        if (board != null)
            board.hintTime = Time.time + 2.0f;
    }

    public void HideOfferPanel()
    {
        if (hud != null)
            hud.SetPauseButtonAnchor(false);
        resultShown = false;
        if (resultPanelParts.Length > 0)
            PopOut(resultPanelParts[0]);
        if (hud != null && hud.panelDimmer != null)
            hud.panelDimmer.FadeOut();
    }

    public void CloseOfferPanels()
    {
        CancelInvoke();
        resultShown = false;
        offerActive = false;
        failPanelShown = false;
        HideOfferPanel();
        for (int i = 0; i < continueExtras.Length; i++)
            SetObjectOn(continueExtras[i], false);
    }

    public void ShowPreLevelPanelAgain()
    {
        if (hud != null)
            hud.ShowPreLevelPanel(true);
    }

    public void MarkFinished()
    {
        finished = true;
        ShowLevelFailed();
    }

    public void ShowNoMovesNotice()
    {
        if (!Simulating)
        {
            SetLabel(offerTitle, TextTable.Get(TextKeys.LostTitle));
            SetLabel(offerQuestion, TextTable.Get(TextKeys.NoMoreMoves));
        }
        noOfferMode = true;
        ShowLevelFailed();
    }

    public void ShowLevelFailed()
    {
        // While the board simulates only the guard runs: no marker, panel or life.
        if (Simulating)
        {
            clockPaused = true;
            return;
        }
        SetResumeMarker(-1);
        panelInputTime = Time.time + 0.25f;
        if (board != null)
            board.hintTime = Time.time + 100.0f;
        if (clockPaused)
            return;
        if (hud != null)
            hud.CloseAllPanels();
        wonState = false;
        failPanelShown = false;
        for (int i = 0; i < resultPanels.Length; i++)
            SetObjectOn(resultPanels[i], false);
        clockPaused = true;
        TrackResult(currentLevel, 0, settings.score);
        if (finished)
        {
            PlayAnimation(failAnimationB);
            if (SoundOn)
                PlayClip(SoundNames.FailB, 0.0f);
        }
        else
        {
            PlayAnimation(failAnimationA);
            if (SoundOn)
                PlayClip(SoundNames.FailA, 0.0f);
        }
        allowSave = false;
        SetResumeMarker(-1);
        LevelSettings s = settings;
        if (!finished)
            SetLabel(failReasonLabel, TextTable.Get(LostReasonKey(s, oddSpecialTargets, board != null && board.completionFlag, noOfferMode)));
        SetLabel(failDetailLabel, TextTable.Get(TextKeys.LostDetail));
        if (s.IsTimeLevel)
            SetObjectOn(resultPanels[2], true);
        else if (s.score >= s.starScore1)
            SetObjectOn(resultPanels[1], true);
        if (finished)
        {
            if (failReasonLabel != null && failReasonLabel.text != TextTable.Get(TextKeys.Finished))
                SetLabel(failReasonLabel, TextTable.Get(TextKeys.Finished));
            SetObjectOn(resultPanelButtons[6], true);
            SetObjectOn(resultPanelButtons[7], false);
        }
        else
        {
            SetObjectOn(resultPanelButtons[6], false);
            SetObjectOn(resultPanelButtons[7], true);
        }
        Invoke(LostStep, 1.0f);
        if (board != null)
            board.LockInput();
        lostState = true;
        if (!oddSpecialTargets)
            GameState.UseLife();
    }

    // The lost panel's reason: a time level ran out of time (where the written rule gives it
    // the no-more-moves text, which is not what happened when its clock ran out), or of moves
    // when the board found no possible move; a move level names the first goal it fell short
    // of (special pieces, the targets, goal pieces, floor tiles), and the score only when every
    // goal was met. Saying the score was missed on a level whose score was reached would send
    // the player after the wrong thing.
    public static string LostReasonKey(LevelSettings s, bool oddTargets, bool targetsComplete, bool noPossibleMove)
    {
        if (s.IsTimeLevel)
            return noPossibleMove ? TextKeys.NoMoreMoves : TextKeys.TimeUp;
        if (oddTargets && !targetsComplete)
            return TextKeys.TargetsFailed;
        bool specialsShort = false, itemsShort = false;
        for (int g = 0; g < 3; g++)
        {
            int[] goal = s.GetComboGoal(g);
            if (goal[0] > -1 && s.GetComboCount(g) < goal[2])
                specialsShort = true;
        }
        for (int k = 0; k < 6 && !oddTargets; k++)
            if (s.GetSpecialCount(k) < s.GetSpecialTarget(k))
                specialsShort = true;
        for (int k = 0; k < 3; k++)
            if (s.GetItemCount(k) < s.GetItemTarget(k))
                itemsShort = true;
        if (specialsShort)
            return TextKeys.SpecialsFailed;
        if (itemsShort)
            return TextKeys.ItemsFailed;
        if (s.dropCount < s.dropTarget)
            return TextKeys.DropFailed;
        return TextKeys.ScoreFailed;
    }

    // The moves a won automatic run needed: the moves the level counts, plus one when the last
    // move set off a combination. A time level counts no moves, so there the board's own count
    // of automatic moves stands in; otherwise a won run of a time level would report 0, the
    // result of a run that was not won.
    int MovesNeeded()
    {
        int used = settings.IsTimeLevel ? board.GetAutoMovesPlayed() : settings.movesUsed;
        return used + (comboFlag ? 1 : 0);
    }

    public void ShowLevelComplete()
    {
        // While the board simulates only the guard and the board's move count run.
        if (Simulating)
        {
            if (clockPaused)
                return;
            clockPaused = true;
            if (board != null)
                board.SetAutoPlayStop(MovesNeeded());
            return;
        }
        SetResumeMarker(-1);
        // A result already on its way (a loss) wins: its flags stay, else the loss's end panel
        // would show the won panel.
        if (clockPaused)
            return;
        if (hud != null)
            hud.CloseAllPanels();
        panelInputTime = Time.time + 0.25f;
        wonState = true;
        lostState = false;
        for (int i = 0; i < resultPanels.Length; i++)
            SetObjectOn(resultPanels[i], false);
        clockPaused = true;
        if (board != null)
            board.SetAutoPlayStop(MovesNeeded());
        LevelSettings s = settings;
        TrackResult(currentLevel, 1, s.score);
        SetObjectOn(resultPanels[0], true);
        SetLabel(resultTitle, TextTable.Get(TextKeys.LevelTitle) + TextTable.WordSeparator + levelLabel);
        SetLabel(resultScoreLabel, s.score.ToString(CultureInfo.InvariantCulture));
        const float t = 0.15f;
        for (int k = 0; k < 3; k++)
        {
            bool on = s.score >= StarThreshold(k);
            Renderer star = resultStars[k];
            if (star == null)
                continue;
            star.gameObject.SetActive(on);
            star.enabled = false;
            if (!on)
                continue;
            PopRenderer pop = star.GetComponent<PopRenderer>();
            float at = t + 0.5f + 0.2f * k;
            if (pop != null)
                pop.Invoke("Show", at);
            if (SoundOn)
                PlayClip(SoundNames.Stars[k], at);
        }
        if (currentLevel > 0)
        {
            int stars = s.score >= s.starScore3 ? 3 : s.score >= s.starScore2 ? 2 : 1;
            GameState.RollDailyBonus(currentLevel, stars, s.score);
        }
        if (board == null || !board.autoPlay)
            Invoke(LostStep, Mathf.Clamp(t - 2.0f, 0.0f, 100.0f));
        resultShown = true;
        if (board != null)
            board.LockInput();
    }

    // The result's analytics events. Their closure lives here: captured in a result method, it
    // would be made at that method's entry, also when a simulated level returns at once.
    static void TrackResult(int level, int result, int score)
    {
        Track(delegate(VantrelGameAnalytics a) { a.TrackEvent07(level, result); a.TrackEvent08(level, score); });
    }

    public void SetSimulationResult(int movesAtGoal, int score, int seed, int movesMade)
    {
        simResult[0] = movesAtGoal;
        simResult[1] = score;
        simResult[2] = seed;
        simResult[3] = movesMade;
        simResultSet = true;
    }

    public void ClearSimulationResult()
    {
        simResultSet = false;
        simResult[0] = simResult[1] = simResult[2] = simResult[3] = 0;
    }

    public bool CanStillPlay()
    {
        bool can = true;
        if (Time.time < clockStart - 0.75f)
            can = false;
        else if (!settings.IsTimeLevel && settings.movesUsed >= settings.moveLimit)
            can = false;
        else if (settings.IsTimeLevel && settings.timeUsed >= settings.timeLimit)
            can = false;
        if (TutorialRuns)
            can = true;
        if (timeUp)
            can = false;
        return can;
    }

    // Buttons of the result panel, while it is up and the HUD's booster offer is not.
    void HandleResultInput(float now)
    {
        if (Input.GetKeyDown(KeyCode.Escape))
        {
            GameState.SavePointsA();
            DisplayBootstrap.LoadThroughLoadingScene(DisplayBootstrap.MapScene);
            return;
        }
        if (now <= panelInputTime)
            return;
        if (Input.GetMouseButtonDown(0))
        {
            int b = PressedResultButton();
            if (b > 0)
            {
                pressedButton = b;
                Transform t = ResultButtonTransform(b);
                if (t != null)
                {
                    pressedObjects[0] = t;
                    t.localScale = new Vector3(0.8f, 1.0f, 0.8f);
                }
                if (SoundOn && UiSoundPlayer.instance != null)
                    UiSoundPlayer.instance.PlayFirst(null);
            }
        }
        if (!Input.GetMouseButtonUp(0))
            return;
        int pressed = pressedButton;
        pressedButton = -1;
        bool on = pressed > 0 && ResultButtonTouched(pressed, touchMargin);
        ReleaseResultButton(now);
        if (!on)
            return;
        bool editorPresent = editor != null;
        switch (pressed)
        {
            case 1:
                if (!editorPresent || !resultShown)
                    return;
                HideOfferPanel();
                if (GameState.lives > 0)
                {
                    moveCounted = false;
                    if (!string.IsNullOrEmpty(levelFileName))
                    {
                        Track(delegate(VantrelGameAnalytics a) { a.TrackEvent06(); });
                        if (hud != null)
                            hud.ShowPreLevelPanel(true);
                    }
                    else
                        editor.OnLevelEnded();
                }
                break;
            case 2:
                GameState.SavePointsA();
                DisplayBootstrap.LoadThroughLoadingScene(DisplayBootstrap.MapScene);
                break;
            case 3:
                if (!editorPresent || !resultShown)
                    return;
                HideOfferPanel();
                GameState.SavePointsA();
                DisplayBootstrap.LoadThroughLoadingScene(DisplayBootstrap.MapScene);
                break;
            case 4:
                HideOfferPanel();
                if (hud != null)
                    hud.OpenContinueOffer(!settings.IsTimeLevel);
                LayoutGoals();
                clockPaused = false;
                if (board != null)
                    board.SetInputLocked(false);
                resultShown = false;
                break;
        }
    }

    void ReleaseResultButton(float now)
    {
        if (pressedObjects[0] != null)
        {
            if (UiSoundPlayer.instance != null)
                UiSoundPlayer.instance.PlaySecond(null);
            pressedObjects[1] = pressedObjects[0];
            pressedObjects[0] = null;
            pressTime = now;
        }
    }

    // Which result button a press starts: 1 replay and 2 map when the level was not won (the
    // replay not while the tutorial runs), 3 next when it is shown, 4 continue when one of its
    // renderers is on and the level was not won.
    int PressedResultButton()
    {
        for (int b = 1; b <= 4; b++)
            if (ResultButtonPressable(b) && ResultButtonTouched(b, 0))
                return b;
        return 0;
    }

    bool ResultButtonPressable(int b)
    {
        switch (b)
        {
            case 1: return !wonState && !TutorialRuns;
            case 2: return !wonState;
            case 3: return resultButtons[2] != null && resultButtons[2].enabled;
            case 4: return !wonState && ((resultButtons[3] != null && resultButtons[3].enabled) || RendererOn(resultPanelButtons[4]));
        }
        return false;
    }

    static bool RendererOn(GameObject o)
    {
        Renderer r = RendererOf(o);
        return r != null && r.enabled && o.activeInHierarchy;
    }

    bool ResultButtonTouched(int b, int margin)
    {
        Renderer main = resultButtons[b - 1];
        if (main != null && main.enabled && main.gameObject.activeInHierarchy && ScreenUtil.IsTouchedAt(main, margin, 1.0f))
            return true;
        int extra = b == 1 ? 0 : b == 2 ? 2 : b == 4 ? 4 : -1;
        if (extra < 0)
            return false;
        for (int i = extra; i < extra + 2; i++)
        {
            Renderer r = RendererOf(resultPanelButtons[i]);
            if (r != null && resultPanelButtons[i].activeInHierarchy && ScreenUtil.IsTouchedAt(r, margin, 1.0f))
                return true;
        }
        return false;
    }

    Transform ResultButtonTransform(int b)
    {
        Renderer main = resultButtons[b - 1];
        return main != null ? main.transform : null;
    }
}
