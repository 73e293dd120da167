using QuarnEngine;

// The tip panel (state 7): when the board collects the day's item, one of 31 tips by the day
// of the daily cycle, with its group's icon; closing it gives one coin, shown by a small popup.
// Also the two attention sequences that animate three HUD items after a level start.
public partial class GameHud
{
    public GameObject tipPanelRoot;
    public TextMesh tipText;
    public Renderer[] tipIcons = new Renderer[7];
    public PopObject coinRewardPopup;

    public const string OpenTipStep = "OpenTipPanel";
    // The tips' text keys: this prefix and the tip number 1-31.
    public const string TipPrefix = "tip_";
    public const string AttentionItemStep = "Play";
    // The width of the tip's lines beside its icon, in pixels at the reference UI scale.
    public const float TipTextWidth = 400.0f;

    static readonly int[] tipOfDay = { 10, 14, 16, 21, 5, 26, 30, 8, 17, 24, 11, 2, 23, 28, 19, 20, 25, 7, 4, 22, 9, 13, 27, 29, 15, 6, 1, 18, 31, 12, 3 };

    // The tip of a day 1-31; any other value is answered unchanged.
    public static int GetTipNumber(int day)
    {
        return day >= 1 && day <= 31 ? tipOfDay[day - 1] : day;
    }

    // The icon group of a tip.
    public static int TipIcon(int tip)
    {
        if (tip <= 5) return 1;
        if (tip <= 10) return 0;
        if (tip <= 15) return 3;
        if (tip <= 19) return 4;
        if (tip <= 23) return 2;
        if (tip <= 27) return 5;
        return 6;
    }

    // The board, after the daily cycle advanced: the tip a moment later.
    public void InvokeDelayed(float seconds) { Invoke(OpenTipStep, seconds); }

    public void OpenTipPanel() { ShowTipPanel(true); }

    public void ShowTipPanel(bool show)
    {
        CloseAllPanels();
        SetRendererOn(pauseButton, true);
        nextStepTime = Time.time + 0.25f;
        if (show)
        {
            tipClosing = false;
            tipAutoCloseTime = 0.0f;
            if (state != 7)
                previousState = state;
            state = 7;
            SetActive(tipPanelRoot, true);
            SetBoardMode(5);
            if (previousState == 0)
                SetActive(preLevelExtras, false);
            Fade(tipDimmer, true);
            PopInAfter(tipPanelRoot, 0.0f);
            int day = Mathf.Clamp(GameState.collectibleIndex, 1, 31);
            int tip = GetTipNumber(day);
            SetText(tipText, TextTable.Get(TipPrefix + Number(tip)));
            WrapToWidth(tipText, TipTextWidth);
            int icon = TipIcon(tip);
            for (int i = 0; i < tipIcons.Length; i++)
                SetRendererOn(tipIcons[i], i == icon);
            return;
        }
        if (board == null || !board.tutorialActive)
            SetPauseButtonVisible(true);
        tipClosing = true;
        tipAutoCloseTime = Time.time + 2.25f;
        PopOut(tipPanelRoot);
        GameState.AddCoinsUnclamped(1);
        if (coinRewardPopup != null)
            coinRewardPopup.Invoke("Show", 0.75f);
        nextStepTime = Time.time + 0.25f;
    }

    public void HandleTipInput()
    {
        if ((Input.GetMouseButtonUp(0) || EscapePressed()) && Time.time > nextStepTime)
        {
            nextStepTime = Time.time + 0.125f;
            if (tipClosing)
            {
                if (coinRewardPopup != null)
                    coinRewardPopup.CancelInvoke();
                EndTipClosing();
            }
            else
                ShowTipPanel(false);
            return;
        }
        if (tipClosing && tipAutoCloseTime != 0.0f && Time.time > tipAutoCloseTime)
            EndTipClosing();
    }

    void EndTipClosing()
    {
        tipClosing = false;
        state = previousState;
        if (state == 1)
            SetBoardMode(0);
        Fade(tipDimmer, false);
        if (coinRewardPopup != null)
            coinRewardPopup.Invoke("Hide", 0.05f);
    }

    static readonly float[] attentionTimes = { 0.4f, 0.57f, 0.75f };

    public void PlayAttentionSequenceLong()
    {
        if (attentionPulse != null)
            attentionPulse.Play();
        ScheduleAttention(1.0f);
    }

    public void PlayAttentionSequenceShort() { ScheduleAttention(0.0f); }

    // The three items' pulses, twice, 0.9 s apart.
    void ScheduleAttention(float offset)
    {
        MonoBehaviour[] items = { attentionItem1, attentionItem2, attentionItem3 };
        for (int round = 0; round < 2; round++)
            for (int i = 0; i < 3; i++)
                if (items[i] != null)
                    items[i].Invoke(AttentionItemStep, offset + attentionTimes[i] + 0.9f * round);
    }
}
