using System;
using System.Globalization;
using QuarnEngine;
using ServerNamespace;

// The links screen (17) and the gift-code screen (20) of the options. A code goes to the game
// server; what it grants is applied here: coins, levels opened with three stars each, or a
// command. Coins that are no number, negative or too large, and levels outside the game, grant
// nothing.
public partial class MenuController
{
    public const int OptionsScreenId = 16;
    public const float CodeWaitShowAfter = 0.35f;
    public const float LinkDelay = 0.25f;
    public const string SuccessPrefix = "";
    public const string ErrorPrefix = "";
    public const string ResultSuffix = "";
    public const string CoinsSeparator = " ";
    public const char CommandSeparator = ':';
    public const string LevelCommand = TextKeys.LevelCaption;
    public const string MessageCommand = "message";
    public const string OpenLinkAName = "OpenLinkA";
    public const string OpenLinkBName = "OpenLinkB";
    static readonly string[] WaitSuffixes = { "", ".", "..", "..." };

    // Screen 17.
    public GameObject screen17Object;
    public BitmapText screen17Label;
    public TextMesh screen17Ref1, screen17Ref2;
    public Renderer screen17Button1, screen17Button2, screen17Button3;

    // Screen 20.
    public GameObject screen20Object;
    public BitmapText screen20Label;
    public Renderer screen20Button1, screen20Button2;
    public CodeEntry codeEntry;
    public TextMesh screen20Text1, screen20Text2, screen20Text3, screen20Text4;
    public bool levelsChanged;
    public bool submitEnabled = true;
    public bool awaitingCode;
    public int waitDots;
    public float nextDotTime;
    public float dotInterval = 0.25f;
    public float requestStartTime;

    // ---- screen 17

    partial void ShowLinks(bool show)
    {
        if (!show)
        {
            if (screen17Object != null && screen17Object.activeInHierarchy)
                Invoke("HideLinksPanel", PlainPanelHideDelay);
            return;
        }
        SetLabel(screen17Label, TextTable.Get(TextKeys.LinksTitle).ToUpperInvariant(), 1.0f, 1.0f);
        SetText(screen17Ref1, TextTable.Get(TextKeys.LinksCaption1));
        SetText(screen17Ref2, TextTable.Get(TextKeys.LinksCaption2));
        Invoke("ShowLinksPanel", PlainPanelShowDelay);
    }

    partial void UpdateLinks()
    {
        if (EscapePressed())
            ShowScreen(OptionsScreenId);
        if (PointerWentDown())
        {
            TryPressButton(screen17Button1, 0);
            TryPressButton(screen17Button2, 0);
            TryPressButton(screen17Button3, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = false;
        if (TryReleaseButton(screen17Button1, 0, true))
        {
            ShowScreen(OptionsScreenId);
            handled = true;
        }
        else if (TryReleaseButton(screen17Button2, 0, true))
        {
            Invoke(OpenLinkAName, LinkDelay);
            handled = true;
        }
        else if (TryReleaseButton(screen17Button3, 0, true))
        {
            Invoke(OpenLinkBName, LinkDelay);
            handled = true;
        }
        EndRelease(handled, false);
    }

    // ---- screen 20

    partial void ShowCodeScreen(bool show)
    {
        if (!show)
        {
            if (screen20Object != null && screen20Object.activeInHierarchy)
                Invoke("HideCodePanel", PlainPanelHideDelay);
            return;
        }
        SetText(screen20Text1, TextTable.Get(TextKeys.CodeSubmit));
        SetLabel(screen20Label, TextTable.Get(TextKeys.CodeTitle), 1.0f, 1.0f);
        awaitingCode = false;
        SetText(screen20Text2, "");
        SetText(screen20Text3, "");
        Invoke("ShowCodePanel", PlainPanelShowDelay);
    }

    string EntryText() { return codeEntry != null ? codeEntry.text ?? "" : ""; }

    partial void UpdateCodeScreen()
    {
        bool empty = EntryText().Length == 0;
        if (!submitEnabled && !empty)
            SetSubmitLook(true);
        else if (submitEnabled && empty)
            SetSubmitLook(false);
        if (EscapePressed())
            ShowScreen(OptionsScreenId);
        if (PointerWentDown())
        {
            TryPressButton(screen20Button1, 0);
            if (!empty)
                TryPressButton(screen20Button2, 0);
        }
        if (PointerWentUp())
        {
            bool handled = false;
            if (TryReleaseButton(screen20Button1, 0, true))
            {
                if (levelsChanged)
                {
                    showTitleOnEntry = true;
                    Application.LoadLevel(ProgramSettings.Current.menuScene);
                }
                else
                    ShowScreen(OptionsScreenId);
                handled = true;
            }
            else if (!empty && TryReleaseButton(screen20Button2, 0, true))
            {
                SubmitCode();
                handled = true;
            }
            EndRelease(handled, false);
        }
        UpdateWaitingText();
    }

    void SetSubmitLook(bool enabled)
    {
        submitEnabled = enabled;
        float alpha = enabled ? 1.0f : 0.5f;
        if (screen20Button2 != null)
            ScreenUtil.SetMeshAlphaRecursive(screen20Button2.transform, alpha);
        if (screen20Text1 != null)
        {
            Color c = screen20Text1.color;
            screen20Text1.color = new Color(c.r, c.g, c.b, alpha);
        }
    }

    // Sends the typed code: the answer comes to OnCodeChecked, a failure (the request's status)
    // to OnCodeFailed with the connection status and whether the transaction completed.
    public void SubmitCode()
    {
        requestStartTime = Time.time;
        awaitingCode = true;
        SetText(screen20Text2, "");
        SetText(screen20Text3, "");
        SocialHub hub = SocialHub.Instance;
        string user = hub != null ? hub.ForNetwork05(SocialType.Primary) : "";
        StartCoroutine(Server.GetInstance().Request10(user, EntryText(), OnCodeAnswer, OnCodeStatus));
        nextDotTime = Time.time + dotInterval;
    }

    void OnCodeAnswer(string a, string b, bool direct, byte kind, string value) { OnCodeChecked(a, b, direct, kind, value); }

    void OnCodeStatus(Server.ConnectionStatus connection, Server.TransactionStatus transaction, string message)
    {
        OnCodeFailed((int)connection, transaction == Server.TransactionStatus.Completed);
    }

    void OnClaimAnswer(byte kind, string value) { ApplyCodeReward(kind, value); }

    void UpdateWaitingText()
    {
        if (awaitingCode && Time.time > requestStartTime + CodeWaitShowAfter)
        {
            string suffix = WaitSuffixes[Mathf.Clamp(waitDots, 0, 3)];
            if (nextDotTime < Time.time)
            {
                nextDotTime = Time.time + dotInterval;
                waitDots = waitDots >= 3 ? 0 : waitDots + 1;
            }
            SetText(screen20Text4, TextTable.Get(TextKeys.CodeWaiting) + suffix);
        }
        else if (screen20Text4 != null && screen20Text4.text != null && screen20Text4.text.Length > 1)
            SetText(screen20Text4, "");
    }

    public void OnCodeChecked(string a, string b, bool direct, int kind, string value)
    {
        if (direct)
            ApplyCodeReward(kind, value);
        else
            StartCoroutine(Server.GetInstance().Request11(a, b, (byte)kind, value, OnClaimAnswer, OnCodeStatus));
    }

    // A level count the game has: 1 to the number of levels.
    static bool ParseLevels(string text, out int n)
    {
        return int.TryParse(text, NumberStyles.None, CultureInfo.InvariantCulture, out n) && n >= 1 && n <= GameState.levelCount;
    }

    public void ApplyCodeReward(int kind, string value)
    {
        awaitingCode = false;
        SetText(screen20Text2, SuccessPrefix + TextTable.Get(TextKeys.CodeSuccess) + ResultSuffix);
        ClearCodeEntry();
        if (kind == 0)
        {
            int n;
            if (!int.TryParse(value, NumberStyles.None, CultureInfo.InvariantCulture, out n) || n < 0)
            {
                SetText(screen20Text3, ErrorPrefix + TextTable.Get(TextKeys.CodeInvalid) + ResultSuffix);
                return;
            }
            GameState.AddCoins(n);
            SetText(screen20Text3, SuccessPrefix + TextTable.Get(TextKeys.CodeCoins) + CoinsSeparator + Number(n) + CoinsSeparator +
                                   TextTable.Get(n > 1 ? TextKeys.CodeCoinPlural : TextKeys.CodeCoinSingular) + ResultSuffix);
            RefreshCounters();
        }
        else if (kind == 1)
            GrantLevels(value);
        else if (kind == 2)
        {
            string[] parts = (value ?? "").Split(CommandSeparator);
            if (parts[0] == LevelCommand && parts.Length > 1)
                GrantLevels(parts[1]);
            else if (parts[0] == MessageCommand)
                SetText(screen20Text3, TextTable.Get(TextKeys.CodeCommandText));
        }
    }

    void GrantLevels(string value)
    {
        int n;
        if (!ParseLevels(value, out n))
        {
            SetText(screen20Text3, ErrorPrefix + TextTable.Get(TextKeys.CodeInvalid) + ResultSuffix);
            return;
        }
        SetText(screen20Text3, SuccessPrefix + TextTable.Get(TextKeys.CodeLevels) + Number(n) + ResultSuffix);
        if (GameState.level > n)
            return;
        levelsChanged = true;
        GameState.SetLevelReached(n);
        // Each result is written to the results file as it is set.
        for (int i = 0; i < n; i++)
            GameState.SetLevelResult(i, 3, 0, false);
    }

    public void OnCodeFailed(int kind, bool flag)
    {
        awaitingCode = false;
        if (kind == 0 || kind == 3)
        {
            SetText(screen20Text2, ErrorPrefix + TextTable.Get(TextKeys.CodeError) + ResultSuffix);
            SetText(screen20Text3, ErrorPrefix + TextTable.Get(TextKeys.CodeInvalid) + ResultSuffix);
        }
        else if (!flag)
        {
            SetText(screen20Text2, ErrorPrefix + TextTable.Get(TextKeys.CodeError) + ResultSuffix);
            SetText(screen20Text3, "");
        }
    }

    public void ClearCodeEntry()
    {
        if (codeEntry != null)
            codeEntry.text = "";
        UpdateCodeScreen();
    }
}
