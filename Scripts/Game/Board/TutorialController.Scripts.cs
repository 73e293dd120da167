using System.Globalization;
using QuarnEngine;

// The tutorials' scripts: each run of a step routine executes the row of its script whose
// sub-step equals subStep and moves subStep on; the swap and idle-hint rules answer by subStep.
// The highlighted sets and the text keys are the tutorials' content; the sets fit the tutorial
// levels (Data/Levels/tutorial*.level), whose pieces are fixed where a script expects a swap.
public partial class TutorialController
{
    // The text key of a tutorial's row, and the two keys around the level's target score.
    public static string TextKey(int tutorial, int row)
    {
        return "tutorial_" + tutorial.ToString(CultureInfo.InvariantCulture) + "_" + row.ToString(CultureInfo.InvariantCulture);
    }

    public const string ScoreTextLead = "tutorial_score_1";
    public const string ScoreTextTrail = "tutorial_score_2";
    public const string ScoreSeparator = " ";
    public const string BadgeText = "1";

    // Every text key the scripts show.
    public static readonly string[] textKeys = {
        TextKey(0, 0), TextKey(0, 2), TextKey(0, 4), TextKey(0, 6),
        TextKey(1, 1), TextKey(1, 3), TextKey(1, 4),
        TextKey(2, 0), TextKey(2, 2), TextKey(2, 3),
        TextKey(3, 0),
        TextKey(4, 0), TextKey(4, 2), TextKey(4, 3),
        TextKey(5, 0), TextKey(5, 1), TextKey(5, 3),
        TextKey(6, 0), TextKey(6, 2), TextKey(6, 4),
        TextKey(7, 0), TextKey(8, 0), TextKey(9, 0), TextKey(10, 0), TextKey(11, 0), TextKey(12, 0), TextKey(15, 0), TextKey(16, 0),
        TextKey(13, 0),
        TextKey(14, 0), TextKey(14, 1), TextKey(14, 2), TextKey(14, 4), TextKey(14, 6), TextKey(14, 7),
        ScoreTextLead, ScoreTextTrail,
    };

    static int[] P(params int[] xy) { return xy; }

    // The highlighted sets of the scripts, as x, y pairs.
    public static class Highlights
    {
        public static readonly int[] T0a = P(5, 3, 5, 4, 5, 5, 6, 5);
        public static readonly int[] T0b = P(2, 3, 3, 3, 4, 3, 4, 4);
        public static readonly int[] T0c = P(6, 6, 6, 7, 6, 8, 7, 6);
        public static readonly int[] T1a = P(5, 4, 5, 5, 5, 6, 5, 7, 6, 6);
        public static readonly int[] T1b = P(3, 3, 4, 3, 5, 3, 5, 4);
        public static readonly int[] T2a = P(5, 4, 5, 5, 5, 6, 5, 7, 5, 8, 4, 5);
        public static readonly int[] T2b = P(4, 3, 5, 3, 6, 3, 5, 4);
        public static readonly int[] T4a = P(2, 4, 3, 4, 4, 4, 5, 4, 6, 4, 4, 5);
        public static readonly int[] T5a = P(0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 3, 1, 4, 1, 5, 1, 4, 2);
        public static readonly int[] T5b = P(2, 4, 3, 4, 4, 4, 5, 4, 6, 4, 4, 5);
        public static readonly int[] T6a = P(4, 3, 4, 4, 4, 5, 4, 6, 5, 5);
        public static readonly int[] T6b = P(2, 2, 3, 2, 4, 2, 5, 2, 4, 3);
        public static readonly int[] T7 = P(0, 0, 1, 0, 0, 1, 1, 1, 7, 0, 8, 0, 7, 1, 8, 1, 0, 7, 1, 7, 0, 8, 1, 8, 7, 7, 8, 7, 7, 8, 8, 8);
        public static readonly int[] T8 = P(4, 3, 3, 4, 4, 4, 5, 4, 4, 5);
        public static readonly int[] T14a = P(3, 5, 4, 5, 5, 5, 5, 6);
        public static readonly int[] T14b = P(1, 4, 2, 4, 3, 4, 4, 4, 5, 4, 6, 4, 7, 4);
    }

    // ---- Actions of the rows

    void PanelIn()
    {
        if (panel != null)
            panel.FadeIn();
    }

    void PanelOut()
    {
        if (panel != null)
            panel.FadeOut();
    }

    void Highlight(int[] xy)
    {
        if (board == null || !board.HasLooks)
            return;
        int n = xy.Length / 2;
        int[] xs = new int[n], ys = new int[n];
        for (int i = 0; i < n; i++)
        {
            xs[i] = xy[2 * i];
            ys[i] = xy[2 * i + 1];
        }
        board.HighlightPositions(MakePositions(xs, ys));
    }

    void ClearHighlights()
    {
        if (board != null && board.HasLooks)
            board.ClearHighlights();
    }

    void Text(int tutorial, int row) { ShowText(TextTable.Get(TextKey(tutorial, row))); }

    void ScoreText()
    {
        int target = board != null && board.playSession != null ? board.playSession.settings.starScore1 : 0;
        ShowText(TextTable.Get(ScoreTextLead) + ScoreSeparator + target.ToString(CultureInfo.InvariantCulture) + ScoreSeparator
            + TextTable.Get(ScoreTextTrail));
    }

    void WaitForTap()
    {
        tapReadyTime = Time.time + 0.25f;
        waitingForTap = true;
    }

    void HintsOff() { hintsAllowed = false; }

    void RerunAfter(float t)
    {
        CancelInvoke();
        Invoke(StepOperation, t);
    }

    void HintsBack()
    {
        CancelInvoke();
        Invoke(EnableHintsOperation, 0.5f);
    }

    void HandBack()
    {
        if (board != null)
        {
            board.FindMove();
            board.tutorialActive = false;
        }
        GameState.tutorialPending = false;
    }

    // ---- The step routine

    public void RunStep()
    {
        switch (tutorialId)
        {
            case 0: Tutorial0(); break;
            case 1: Tutorial1(); break;
            case 2: Tutorial2(); break;
            case 3: Tutorial3(); break;
            case 4: Tutorial4(); break;
            case 5: Tutorial5(); break;
            case 6: Tutorial6(); break;
            case 7: case 8: case 9: case 10: case 11: case 12: case 15: case 16: MessageTutorial(); break;
            case 13: Tutorial13(); break;
            case 14: Tutorial14(); break;
        }
    }

    void Tutorial0()
    {
        switch (subStep)
        {
            case 0: PanelIn(); Highlight(Highlights.T0a); Text(0, 0); HintsOff(); FocusPiece(6, 5); subStep = 1; break;
            case 1: PanelOut(); ClearHighlights(); RerunAfter(1.25f); HidePopup(); ClearFocus(); subStep = 2; break;
            case 2: PanelIn(); Highlight(Highlights.T0b); Text(0, 2); FocusPiece(4, 4); subStep = 3; break;
            case 3: PanelOut(); ClearHighlights(); RerunAfter(1.15f); HidePopup(); ClearFocus(); subStep = 4; break;
            case 4: PanelIn(); Highlight(Highlights.T0c); Text(0, 4); FocusPiece(7, 6); subStep = 5; break;
            case 5: PanelOut(); ClearHighlights(); RerunAfter(1.4f); SnapPieces(); HidePopup(); ClearFocus(); subStep = 6; break;
            case 6: PanelIn(); WaitForTap(); Text(0, 6); subStep = 7; break;
            case 7: PanelOut(); HidePopup(); HintsBack(); subStep = 8; break;
        }
    }

    void Tutorial1()
    {
        if (subStep < 7)
            subStep += 1;
        switch (subStep)
        {
            case 1: PanelIn(); Highlight(Highlights.T1a); Text(1, 1); HintsOff(); FocusPiece(6, 6); break;
            case 2: PanelOut(); ClearHighlights(); RerunAfter(1.1f); HidePopup(); ClearFocus(); break;
            case 3: PanelIn(); Highlight(P(5, 4)); WaitForTap(); Text(1, 3); FocusPiece(5, 4); break;
            case 4: Highlight(Highlights.T1b); Text(1, 4); break;
            case 5: PanelOut(); ClearHighlights(); SnapPieces(); RerunAfter(3.0f); HidePopup(); ClearFocus(); break;
            case 6: PanelIn(); WaitForTap(); ScoreText(); break;
            case 7: PanelOut(); HidePopup(); HintsBack(); break;
        }
    }

    void Tutorial2()
    {
        switch (subStep)
        {
            case 0: PanelIn(); Highlight(Highlights.T2a); FocusPiece(4, 5); Text(2, 0); HintsOff(); subStep = 1; break;
            case 1: PanelOut(); ClearHighlights(); RerunAfter(1.1f); HidePopup(); ClearFocus(); subStep = 2; break;
            case 2: PanelIn(); Highlight(P(5, 4)); WaitForTap(); Text(2, 2); FocusPiece(5, 4); subStep = 3; break;
            case 3: Highlight(Highlights.T2b); Text(2, 3); subStep = 4; break;
            case 4: PanelOut(); ClearHighlights(); SnapPieces(); RerunAfter(3.0f); HidePopup(); ClearFocus(); subStep = 5; break;
            case 5: PanelIn(); WaitForTap(); ScoreText(); subStep = 6; break;
            case 6: PanelOut(); HidePopup(); HintsBack(); subStep = 7; break;
        }
    }

    void Tutorial3()
    {
        switch (subStep)
        {
            case 0: PanelIn(); Highlight(P(4, 5, 4, 6)); Text(3, 0); HintsOff(); FocusPiece(4, 6); subStep = 1; break;
            case 1: PanelOut(); ClearHighlights(); SnapPieces(); RerunAfter(2.75f); HidePopup(); ClearFocus(); subStep = 2; break;
            case 2: PanelIn(); WaitForTap(); ScoreText(); subStep = 3; break;
            case 3: PanelOut(); HidePopup(); HintsBack(); subStep = 4; break;
        }
    }

    void Tutorial4()
    {
        switch (subStep)
        {
            case 0: PanelIn(); Highlight(Highlights.T4a); Text(4, 0); HintsOff(); FocusPiece(4, 5); subStep = 1; break;
            case 1: PanelOut(); ClearHighlights(); RerunAfter(1.5f); HidePopup(); ClearFocus(); subStep = 2; break;
            case 2: PanelIn(); Highlight(P(4, 4)); WaitForTap(); Text(4, 2); FocusPiece(4, 4); subStep = 3; break;
            case 3: Highlight(P(4, 4, 4, 3)); Text(4, 3); subStep = 4; break;
            case 4: PanelOut(); ClearHighlights(); SnapPieces(); RerunAfter(3.0f); HidePopup(); ClearFocus(); subStep = 5; break;
            case 5: PanelIn(); WaitForTap(); ScoreText(); subStep = 6; break;
            case 6: PanelOut(); HidePopup(); HintsBack(); subStep = 7; break;
        }
    }

    void Tutorial5()
    {
        switch (subStep)
        {
            case 0: PanelIn(); Highlight(Highlights.T5a); WaitForTap(); Text(5, 0); HintsOff(); subStep = 1; break;
            case 1: Highlight(Highlights.T5b); Text(5, 1); FocusPiece(4, 5); subStep = 2; break;
            case 2: PanelOut(); ClearHighlights(); SnapPieces(); RerunAfter(2.5f); HidePopup(); ClearFocus(); subStep = 3; break;
            case 3: PanelIn(); WaitForTap(); Text(5, 3); subStep = 4; break;
            case 4: PanelOut(); HidePopup(); HintsBack(); subStep = 5; break;
        }
    }

    void Tutorial6()
    {
        switch (subStep)
        {
            case 0: PanelIn(); Highlight(Highlights.T6a); Text(6, 0); HintsOff(); FocusPiece(5, 5); subStep = 1; break;
            case 1: PanelOut(); ClearHighlights(); SnapPieces(); RerunAfter(1.75f); HidePopup(); ClearFocus(); subStep = 2; break;
            case 2: PanelIn(); Highlight(Highlights.T6b); FocusPiece(4, 3); Text(6, 2); subStep = 3; break;
            case 3: PanelOut(); ClearHighlights(); SnapPieces(); RerunAfter(1.75f); HidePopup(); ClearFocus(); subStep = 4; break;
            case 4: PanelIn(); WaitForTap(); Text(6, 4); subStep = 5; break;
            case 5: PanelOut(); HidePopup(); HintsBack(); subStep = 6; break;
        }
    }

    // The highlight of a message tutorial; tutorial 9's third cell only on a screen that is not
    // wider than tall.
    public int[] MessageHighlight()
    {
        switch (tutorialId)
        {
            case 7: return Highlights.T7;
            case 8: return Highlights.T8;
            case 9: return Screen.width > Screen.height ? P(0, 5, 8, 5) : P(0, 5, 8, 5, 4, 1);
        }
        return null;
    }

    void MessageTutorial()
    {
        switch (subStep)
        {
            case 0:
                PanelIn();
                int[] h = MessageHighlight();
                if (h != null)
                    Highlight(h);
                WaitForTap();
                Text(tutorialId, 0);
                HintsOff();
                subStep = 1;
                break;
            case 1: HandBack(); PanelOut(); ClearHighlights(); HidePopup(); HintsBack(); subStep = 2; break;
        }
    }

    void Tutorial13()
    {
        switch (subStep)
        {
            case 0:
                PanelIn();
                WaitForTap();
                if (popup != null && Screen.height > Screen.width)
                    SetLocalY(popup.transform, 0.04f);
                ShowBoosterText(TextTable.Get(TextKey(13, 0)));
                if (tapIndicator != null)
                    tapIndicator.SetActive(false);
                HintsOff();
                subStep = 1;
                break;
            case 1:
                HandBack();
                if (board != null)
                    board.ExitBoosterMode();
                PanelOut();
                ClearHighlights();
                HideBoosterPopup();
                HintsBack();
                subStep = 2;
                break;
        }
    }

    // ---- Tutorial 14: the first (single-piece) and third (row) booster buttons of the HUD

    GameHud Hud { get { return board != null ? board.hud : null; } }

    Renderer HudButton(int k)
    {
        GameHud hud = Hud;
        if (hud == null)
            return null;
        return k == 1 ? hud.boosterButton1 : k == 2 ? hud.boosterButton2 : hud.boosterButton3;
    }

    Renderer Badge(int k)
    {
        GameHud hud = Hud;
        if (hud == null)
            return null;
        return k == 1 ? hud.boosterBadge1 : k == 2 ? hud.boosterBadge2 : hud.boosterBadge3;
    }

    AtlasSprite BadgeLabel(int k)
    {
        GameHud hud = Hud;
        if (hud == null)
            return null;
        return k == 1 ? hud.boosterCountLabel1 : k == 2 ? hud.boosterCountLabel2 : hud.boosterCountLabel3;
    }

    void SetBadgeText(int k, string text)
    {
        AtlasSprite label = BadgeLabel(k);
        if (label != null)
        {
            label.SetText(text);
            label.Rebuild();
        }
    }

    void SetBadgeActive(int k, bool label, bool background)
    {
        AtlasSprite l = BadgeLabel(k);
        Renderer b = Badge(k);
        if (l != null)
            l.gameObject.SetActive(label);
        if (b != null)
            b.gameObject.SetActive(background);
    }

    void EnableBadge(int k)
    {
        Renderer b = Badge(k);
        if (b != null)
            b.enabled = true;
    }

    static void SetAnchorDepth(Component c, float z)
    {
        ScreenAnchor anchor = c != null ? c.GetComponent<ScreenAnchor>() : null;
        if (anchor == null)
            return;
        anchor.portraitPosition.z = z;
        anchor.landscapePosition.z = z;
        anchor.Apply();
    }

    // Brings button k in front of the panel (front) or back to its place.
    void ButtonDepth(int k, bool front)
    {
        Renderer button = HudButton(k);
        SetAnchorDepth(button != null ? button.transform.parent : null, front ? -0.8f : -0.1f);
        SetAnchorDepth(Badge(k), front ? -0.801f : -0.101f);
        SetAnchorDepth(BadgeLabel(k), front ? -0.82f : -0.12f);
    }

    void Pointer(int n)
    {
        if (pointers == null)
            return;
        for (int i = 0; i < pointers.transform.childCount && i < 3; i++)
        {
            Renderer r = pointers.transform.GetChild(i).GetComponent<Renderer>();
            if (r != null)
                r.enabled = i == n;
        }
    }

    void Tutorial14()
    {
        switch (subStep)
        {
            case 0:
                PanelIn();
                WaitForTap();
                SetBadgeText(1, BadgeText);
                SetBadgeText(3, BadgeText);
                EnableBadge(1);
                SetBadgeActive(2, false, false);
                if (BadgeLabel(3) != null)
                    BadgeLabel(3).gameObject.SetActive(true);
                EnableBadge(3);
                Pointer(0);
                Text(14, 0);
                HintsOff();
                subStep = 1;
                break;
            case 1: Pointer(1); ButtonDepth(1, true); Text(14, 1); subStep = 2; break;
            case 2: Pointer(1); ButtonDepth(1, false); FocusPiece(4, 7); Highlight(P(4, 7)); Text(14, 2); subStep = 3; break;
            case 3:
                PanelOut();
                ClearHighlights();
                RerunAfter(3.0f);
                if (board != null)
                    board.BoosterClearPieceAt(new Match3.Int2(4, 7));
                SetBadgeActive(1, false, false);
                HidePopup();
                ClearFocus();
                subStep = 4;
                break;
            case 4: PanelIn(); Highlight(Highlights.T14a); FocusPiece(5, 6); Pointer(0); Text(14, 4); subStep = 5; break;
            case 5: PanelOut(); ClearHighlights(); RerunAfter(1.5f); HidePopup(); ClearFocus(); subStep = 6; break;
            case 6: PanelIn(); Pointer(2); ButtonDepth(3, true); Text(14, 6); subStep = 7; break;
            case 7: ButtonDepth(3, false); Highlight(Highlights.T14b); Text(14, 7); subStep = 8; break;
            case 8: SetBadgeActive(3, false, false); PanelOut(); ClearHighlights(); RerunAfter(6.0f); HidePopup(); ClearFocus(); subStep = 9; break;
            case 9: PanelIn(); ClearHighlights(); WaitForTap(); Pointer(0); Text(6, 4); subStep = 10; break;
            case 10:
                int[] stock = { GameState.boosterA1, GameState.boosterA2, GameState.boosterA3 };
                for (int k = 1; k <= 3; k++)
                {
                    if (stock[k - 1] <= 0)
                        continue;
                    SetBadgeText(k, stock[k - 1].ToString(CultureInfo.InvariantCulture));
                    SetBadgeActive(k, true, true);
                    if (k == 3)
                        EnableBadge(3);
                }
                PanelOut();
                HidePopup();
                ClearFocus();
                HintsBack();
                subStep = 11;
                break;
        }
    }

    bool PressedOverLook(int x, int y)
    {
        if (board == null || board.pieces == null)
            return false;
        GameObject o = board.GetPiece(new Match3.Int2(x, y)).pieceObject;
        if (o == null || o.transform.childCount == 0)
            return false;
        return ScreenUtil.IsTouchedAt(o.transform.GetChild(0).GetComponent<Renderer>(), 50, 1.0f);
    }

    void HandleBoosterTutorialInput(float now)
    {
        switch (subStep)
        {
            case 1:
            case 6:
                nextSwingTime = now + 1.0f;
                break;
            case 2:
            case 7:
                HandleHudButton(subStep == 2 ? 1 : 3, now);
                break;
            case 3:
                if (Input.GetMouseButtonDown(0) && PressedOverLook(4, 7))
                    RunStep();
                break;
            case 8:
                if (!Input.GetMouseButtonDown(0))
                    break;
                for (int x = 1; x <= 7; x++)
                {
                    if (!PressedOverLook(x, 4))
                        continue;
                    if (board.rowBoosterEffect != null)
                    {
                        Transform t = board.rowBoosterEffect.transform;
                        Vector3 p = t.localPosition;
                        t.localPosition = new Vector3(p.x, p.y, -0.9f);
                    }
                    board.BoosterClearRowFrom(new Match3.Int2(x, 4));
                    RunStep();
                    break;
                }
                break;
        }
    }

    void HandleHudButton(int k, float now)
    {
        Renderer button = HudButton(k);
        if (button == null)
            return;
        if (nextSwingTime < now)
        {
            nextSwingTime = now + 1.5f;
            Swing swing = button.GetComponent<Swing>();
            if (swing == null && button.transform.parent != null)
                swing = button.transform.parent.GetComponent<Swing>();
            if (swing != null)
                swing.Play();
        }
        if (Input.GetMouseButtonDown(0) && ScreenUtil.IsTouched(button))
        {
            if (SoundOn && UiSoundPlayer.instance != null)
                UiSoundPlayer.instance.PlayFirst(null);
            button.transform.localScale = new Vector3(0.8f, 0.8f, 0.8f);
            hudPressed = true;
        }
        if (Input.GetMouseButtonUp(0) && hudPressed)
        {
            button.transform.localScale = Vector3.one;
            hudPressed = false;
            if (ScreenUtil.IsTouched(button))
            {
                RunStep();
                if (SoundOn && UiSoundPlayer.instance != null)
                    UiSoundPlayer.instance.PlaySecond(null);
            }
        }
    }

    // ---- Swap and idle-hint rules

    // A swap table entry: any swap, no swap, or the expected pair (ax, ay) with (bx, by).
    const int Any = 1;
    const int None = 0;

    // The rule of a tutorial's sub-step: Any, None, or a pair as {ax, ay, bx, by}; null when
    // the sub-step has no entry (no swap).
    static int[] SwapRule(int tutorial, int step, out int kind)
    {
        kind = None;
        switch (tutorial)
        {
            case 0:
                switch (step)
                {
                    case 1: return P(5, 5, 6, 5);
                    case 3: return P(4, 3, 4, 4);
                    case 5: return P(6, 6, 7, 6);
                    case 6: case 7: case 8: kind = Any; return null;
                }
                return null;
            case 1:
                switch (step)
                {
                    case 1: return P(6, 6, 5, 6);
                    case 4: return P(5, 3, 5, 4);
                    case 5: case 6: case 7: kind = Any; return null;
                }
                return null;
            case 2:
                switch (step)
                {
                    case 1: return P(5, 5, 4, 5);
                    case 4: return P(5, 3, 5, 4);
                    case 6: case 7: kind = Any; return null;
                }
                return null;
            case 3:
                switch (step)
                {
                    case 1: return P(4, 6, 4, 5);
                    case 3: case 4: kind = Any; return null;
                }
                return null;
            case 4:
                switch (step)
                {
                    case 1: return P(4, 4, 4, 5);
                    case 4: return P(4, 4, 4, 3);
                    case 6: case 7: kind = Any; return null;
                }
                return null;
            case 5:
                switch (step)
                {
                    case 2: return P(4, 5, 4, 4);
                    case 4: case 5: kind = Any; return null;
                }
                return null;
            case 6:
                switch (step)
                {
                    case 1: return P(5, 5, 4, 5);
                    case 3: return P(4, 3, 4, 2);
                    case 5: case 6: kind = Any; return null;
                }
                return null;
            case 14:
                if (step == 5)
                    return P(5, 5, 5, 6);
                if (step >= 9 && step <= 11)
                    kind = Any;
                return null;
        }
        if ((tutorial >= 7 && tutorial <= 13) || (tutorial >= 15 && tutorial <= 20))
            kind = Any;
        return null;
    }

    // The swap a tutorial's sub-step expects, as {ax, ay, bx, by}, or null.
    public static int[] ExpectedSwap(int tutorial, int step)
    {
        int kind;
        return SwapRule(tutorial, step, out kind);
    }

    static bool Near(Match3.Int2 p, int x, int y) { return Mathf.Abs(p.x - x) < 2 && Mathf.Abs(p.y - y) < 2; }

    // Whether the running tutorial allows the swap; an expected pair takes the drag's place, so
    // a drag one cell off or the other way round makes exactly the expected swap.
    public bool IsSwapAllowed(ref Match3.Int2 from, ref Match3.Int2 to)
    {
        if (tutorialId < 0 || tutorialId > 20 || from == null || to == null)
            return false;
        int kind;
        int[] pair = SwapRule(tutorialId, subStep, out kind);
        if (pair == null)
            return kind == Any;
        bool forward = Near(from, pair[0], pair[1]) && Near(to, pair[2], pair[3]);
        bool backward = Near(from, pair[2], pair[3]) && Near(to, pair[0], pair[1]);
        if (!forward && !backward)
            return false;
        expectedFrom = new Match3.Int2(pair[0], pair[1]);
        expectedTo = new Match3.Int2(pair[2], pair[3]);
        from = expectedFrom.Copy();
        to = expectedTo.Copy();
        return true;
    }

    public bool AllowsIdleHint()
    {
        int s = subStep;
        switch (tutorialId)
        {
            case 0: return s == 7;
            case 1: return s == 7 || s == 8;
            case 2: return s == 6 || s == 7;
            case 3: return s == 3 || s == 4;
            case 4: return s == 6 || s == 7;
            case 5: return s == 4 || s == 5;
            case 6: return s == 5 || s == 6;
            case 14: return s == 10 || s == 11;
        }
        return (tutorialId >= 7 && tutorialId <= 13) || (tutorialId >= 15 && tutorialId <= 20);
    }
}
