using System;
using QuarnEngine;

// A developer panel over the menu for changing the game state on the device: progress, level,
// coins, lives, point meters, flags, the variant, the two one-time purchases and a few social
// and server actions. Closed it is one square in the top-right corner; open it covers the
// screen. It grants paid items, so only the test bundle's scenes carry it.
public class DebugCheatPanel : MonoBehaviour
{
    public Texture background;
    public MenuController menu;
    public GUISkin skin;
    public float uiScale = 1.0f;
    public float nextStatusRefresh;
    public bool pointsBZeroed;
    public bool pointsAZeroed;
    public bool dirty;
    public bool open;

    public const string OnText = "on";
    public const string OffText = "off";
    public const string StatusCaption = "Social: ";
    public const string StatusJoin = " / ";
    public const string StatusEnd = "";
    static readonly Color onColour = new Color(0.0f, 1.0f, 0.0f, 1.0f);
    static readonly Color offColour = new Color(0.4f, 0.0f, 0.0f, 1.0f);
    static readonly Color panelTint = new Color(0.65f, 0.9f, 1.0f, 1.0f);
    static readonly Color zeroedTint = new Color(0.5f, 1.0f, 0.5f, 1.0f);

    public const float Corner = 75.0f;
    public const float CornerInset = 25.0f;

    // The menu scene loaded again after a change (through the loading scene, as every scene
    // change goes); tests replace it.
    public static Action reloadMenu = delegate { DisplayBootstrap.LoadThroughLoadingScene(ProgramSettings.Current.menuScene); };

    void Start() { uiScale = ScreenUtil.GetUiScale(); }

    public Rect CornerRect() { return new Rect(Screen.width - CornerInset - Corner, CornerInset, Corner, Corner); }

    public void ApplyLevel()
    {
        MenuController.returnEpisode = -1;
        GameState.SetLevelReached(GameState.level);
    }

    // The corner square: opens the panel, or closes it (reloading the menu after a change).
    public void PressCorner()
    {
        if (!open)
        {
            open = true;
            if (menu != null)
                menu.ShowScreen(0);
            return;
        }
        if (dirty)
        {
            GameState.StoreInt(GameState.Keys.level, GameState.level);
            if (GameAppController.Instance != null)
                GameAppController.Instance.PostProgress(true);
            MenuController.showTitleOnEntry = true;
            reloadMenu();
            return;
        }
        if (menu != null)
        {
            menu.RefreshCounters();
            menu.ShowScreen(MenuController.TitleScreenId);
        }
        open = false;
    }

    // The controls' actions, by name, as the buttons run them.
    public void ResetProgress() { dirty = true; GameState.SaveProgress(); }

    public void AllLevels() { dirty = true; GameState.SaveLevelProgressB(); ApplyLevel(); }

    public void FirstLevel() { dirty = true; GameState.SaveLevelProgressA(); ApplyLevel(); }

    public void StepLevel(int d)
    {
        dirty = true;
        GameState.level = Mathf.Clamp(GameState.level + d, 1, GameState.levelCount);
        ApplyLevel();
    }

    public void StepCoins(int d) { GameState.AddCoins(d * 100); }

    public void ToggleHudFlagA()
    {
        GameState.hudFlagA = !GameState.hudFlagA;
        if (GameState.hudFlagA)
            GameState.hudFlagB = false;
    }

    public void ToggleHudFlagB()
    {
        GameState.hudFlagB = !GameState.hudFlagB;
        if (GameState.hudFlagB)
            GameState.hudFlagA = false;
    }

    public void OneLife()
    {
        GameState.lives = 2;
        GameState.UseLife();
    }

    public void SetCollected(int value)
    {
        GameState.collectedCount = Mathf.Clamp(value, 0, GameState.collectibleCap);
        GameState.StoreInt(GameState.Keys.collectedCount, GameState.collectedCount);
    }

    public void TogglePointsA()
    {
        pointsAZeroed = !pointsAZeroed;
        GameState.pointsA = pointsAZeroed ? 0 : 50;
        GameState.StoreInt(GameState.Keys.pointsA, GameState.pointsA);
    }

    public void TogglePointsB()
    {
        pointsBZeroed = !pointsBZeroed;
        GameState.pointsB = pointsBZeroed ? 0 : 50;
        GameState.StoreInt(GameState.Keys.pointsB, GameState.pointsB);
    }

    public void ZeroCollectibleIndex()
    {
        GameState.collectibleIndex = 0;
        GameState.StoreInt(GameState.Keys.collectibleIndex, 0);
    }

    public void EpisodeGate()
    {
        GameState.level = GameState.unlockedLevel;
        GameState.gateStage = 0;
        GameState.gateStageSaved = -1;
        GameState.StartEpisodeGate();
        GameState.StoreInt(GameState.Keys.level, GameState.level);
        GameState.StoreInt(GameState.Keys.unlockedLevel, GameState.unlockedLevel);
        GameState.StoreInt(GameState.Keys.gateStage, GameState.gateStage);
        GameState.StoreInt(GameState.Keys.gateStageSaved, GameState.gateStageSaved);
        dirty = true;
    }

    public void ToggleAutoLanguage()
    {
        GameState.autoLanguage = !GameState.autoLanguage;
        dirty = true;
    }

    public void StepVariant(int d)
    {
        GameState.variant = Mathf.Clamp(GameState.variant + d, -1, 3);
        GameState.StoreInt(GameState.Keys.variant, GameState.variant);
    }

    public void StepDebugValue(int d)
    {
        GameState.debugValue = Mathf.Clamp(GameState.debugValue + d, -1, 1);
        GameState.StoreInt(GameState.Keys.debugValue, GameState.debugValue);
        if (GameState.debugValue == 0)
            GameState.gateMode = 0;
        else if (GameState.debugValue == 1)
            GameState.gateMode = 1;
    }

    public bool PurchasesOwned { get { return GameState.extraLivesOwned > 0 || GameState.continueOfferMode > 0; } }

    public void TogglePurchases()
    {
        if (PurchasesOwned)
        {
            GameState.extraLivesOwned = 0;
            GameState.continueOfferMode = 0;
            GameState.lives = Mathf.Min(GameState.lives, 5);
            GameState.maxLives = 5;
        }
        else
        {
            GameState.extraLivesOwned = 1;
            GameState.continueOfferMode = 1;
            GameState.lives = 8;
            GameState.maxLives = 8;
        }
        GameState.StoreInt(GameState.Keys.extraLivesOwned, GameState.extraLivesOwned);
        GameState.StoreInt(GameState.Keys.continueOfferMode, GameState.continueOfferMode);
        dirty = true;
    }

    // Every 1.5 s the player's own record of the first network names the panel's object.
    public void RefreshStatus()
    {
        if (Time.time < nextStatusRefresh)
            return;
        nextStatusRefresh = Time.time + 1.5f;
        SocialHub hub = SocialHub.Instance;
        SocialUserRecord own = hub != null ? hub.ForNetwork04(SocialType.Primary) : null;
        if (own != null)
            gameObject.name = own.name + StatusJoin + own.userId;
    }

    static string OnOff(bool on)
    {
        GUI.color = on ? onColour : offColour;
        return on ? OnText : OffText;
    }

    bool Row(ref float x, ref float y, string text)
    {
        bool pressed = GUI.Button(new Rect(x, y, 280, 44), text);
        GUI.color = Color.white;
        y += 50;
        return pressed;
    }

    // A "- value +" row: -1, 0 or +1 for the button pressed.
    int Stepper(ref float x, ref float y, string caption, string value)
    {
        int d = 0;
        GUI.Label(new Rect(x, y, 120, 44), caption);
        if (GUI.Button(new Rect(x + 120, y, 50, 44), "-"))
            d = -1;
        GUI.Label(new Rect(x + 175, y, 60, 44), value);
        if (GUI.Button(new Rect(x + 230, y, 50, 44), "+"))
            d = 1;
        y += 50;
        return d;
    }

    void OnGUI()
    {
        Matrix4x4 kept = GUI.matrix;
        if (skin != null)
            GUI.skin = skin;
        if (open)
        {
            bool tall = Screen.height > Screen.width;
            Rect r = new Rect(20, 20, Screen.width - 40, (tall ? 920 : 600) * uiScale);
            GUI.color = panelTint;
            if (background != null)
                GUI.DrawTexture(r, background);
            GUI.color = Color.white;
            GUI.Box(r, "");
        }
        if (GUI.Button(CornerRect(), open ? "X" : "?"))
            PressCorner();
        if (!open)
        {
            GUI.matrix = kept;
            return;
        }
        GUI.matrix = GuiOverlayPanel.CentreScale(uiScale);
        ServerNamespace.Server server = ServerNamespace.Server.GetInstance();
        GUI.Label(new Rect(30, 30, 600, 30), "version " + GameState.versionText + "  pack " + GameState.levelPackId + "  server " + (server != null && server.GetServerSwitch()));
        float x = 30, y = 70;
        if (Row(ref x, ref y, "reset progress")) ResetProgress();
        if (Row(ref x, ref y, "all levels")) AllLevels();
        if (Row(ref x, ref y, "first level")) FirstLevel();
        int d = Stepper(ref x, ref y, "level", GameState.level.ToString());
        if (d != 0) StepLevel(d);
        d = Stepper(ref x, ref y, "coins", GameState.coins.ToString());
        if (d != 0) StepCoins(d);
        if (Row(ref x, ref y, "HUD flag A " + OnOff(GameState.hudFlagA))) ToggleHudFlagA();
        if (Row(ref x, ref y, "HUD flag B " + OnOff(GameState.hudFlagB))) ToggleHudFlagB();
        if (Row(ref x, ref y, "one life")) OneLife();
        if (Row(ref x, ref y, "collected zero")) SetCollected(0);
        if (Row(ref x, ref y, "collected full")) SetCollected(GameState.collectibleCap);
        string collected = GameState.collectedCount < GameState.collectibleCap ? GameState.collectedCount.ToString() : "full " + GameState.collectedCount + " of " + GameState.collectibleCap;
        d = Stepper(ref x, ref y, "collected", collected);
        if (d != 0) SetCollected(GameState.collectedCount + d);
        if (Screen.width > Screen.height) { x = 610; y = 10; } else { x = 50; y = 610; }
        if (pointsAZeroed) GUI.color = zeroedTint;
        if (Row(ref x, ref y, "point meter A")) TogglePointsA();
        if (pointsBZeroed) GUI.color = zeroedTint;
        if (Row(ref x, ref y, "point meter B")) TogglePointsB();
        if (Row(ref x, ref y, "collectible index zero")) ZeroCollectibleIndex();
        if (Row(ref x, ref y, "request level pack") && GameAppController.Instance != null) GameAppController.Instance.RequestLevelPack();
        if (Row(ref x, ref y, "episode gate")) EpisodeGate();
        if (Row(ref x, ref y, "booster mode " + OnOff(GameState.boosterModeFlag))) GameState.boosterModeFlag = !GameState.boosterModeFlag;
        RefreshStatus();
        GUI.Label(new Rect(x, y, 400, 30), StatusCaption + gameObject.name + StatusEnd);
        y += 36;
        SocialDebugPanel social = SocialHub.Instance != null ? SocialHub.Instance.GetComponent<SocialDebugPanel>() : null;
        if (Row(ref x, ref y, "fake gate helpers") && social != null) social.FakeGateHelpers(3);
        if (Row(ref x, ref y, "fake requests") && social != null) social.FakeIncomingRequests(3);
        if (Row(ref x, ref y, "friends " + OnOff(GameState.friendsFlag))) GameState.friendsFlag = !GameState.friendsFlag;
        if (Row(ref x, ref y, "automatic language " + OnOff(GameState.autoLanguage))) ToggleAutoLanguage();
        d = Stepper(ref x, ref y, "variant", GameState.variant.ToString());
        if (d != 0) StepVariant(d);
        d = Stepper(ref x, ref y, "debug value", GameState.debugValue.ToString());
        if (d != 0) StepDebugValue(d);
        if (Row(ref x, ref y, PurchasesOwned ? "revoke purchases" : "grant purchases")) TogglePurchases();
        GUI.Label(new Rect(30, y + 10, 600, 30), SystemInfo.deviceModel + " " + Screen.width + " x " + Screen.height + " offset " + GameState.offsetY);
        GUI.matrix = kept;
    }
}
