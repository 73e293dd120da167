using System;
using QuarnEngine;

// The two permanent upgrades sold through the store: screen 26 sells the extra-lives upgrade
// (eight lives in place of five), and the options screen's restore asks the store for both
// again. A restore withdraws both upgrades until the store answers; the withdrawal stays in
// memory (the preferences keep what was owned), so a restore that is never answered loses
// nothing paid for. A failure puts everything back, a success grants what the store reports
// and stores it.
public partial class MenuController
{
    public const string RestoreFailedNotice = "Restore failed: ";
    public const string RestoredSeparator = " ";
    public const string RestoredLineSeparator = "\n";
    public const int UpgradedMaxLives = 8;
    public const int PlainMaxLives = 5;

    public GameObject screen26Panel;
    public BitmapText screen26Label;
    public BitmapText screen26Fitter;
    public TextMesh screen26Ref1;
    public TextMesh screen26Ref2;
    public Renderer screen26Button1, screen26Button2;

    public int savedExtraLives;
    public int savedSecondUpgrade;
    public int savedLives;

    public static string ExtraLivesProduct { get { return StoreProducts.LivesRefillProduct; } }
    public static string SecondUpgradeProduct { get { return StoreProducts.ContinueProduct; } }

    // ---- screen 26

    partial void ShowUpgradeShop(bool show)
    {
        if (!show)
        {
            PopPanelOut(screen26Panel);
            return;
        }
        FadeBackdrop(true);
        if (screen26Fitter != null)
            screen26Fitter.text = TextTable.Get(TextKeys.UpgradeShopText);
        SetText(screen26Ref1, TextTable.Get(TextKeys.UpgradeShopCaption));
        SetLabelText(screen26Label, TextTable.Get(TextKeys.UpgradeShopTitle));
        GameAppController app = GameAppController.Instance;
        SetText(screen26Ref2, app != null ? app.GetProductPrice(ExtraLivesProduct) : GameAppController.StoreUnavailableText);
        Refit(screen26Label);
        Refit(screen26Fitter);
        PopPanelIn(screen26Panel, false);
    }

    partial void UpdateUpgradeShop()
    {
        if (EscapePressed())
        {
            CloseUpgradeShop();
            return;
        }
        if (PointerWentDown())
        {
            TryPressButton(screen26Button1, 0);
            TryPressButton(screen26Button2, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = false;
        if (TryReleaseButton(screen26Button1, 0, true))
            handled = CloseUpgradeShop();
        else if (TryReleaseButton(screen26Button2, 0, true))
        {
            if (GameState.extraLivesOwned == 0)
            {
                GameAppController app = GameAppController.Instance;
                if (app != null)
                    app.purchaseName = TextTable.Get(TextKeys.ProductNameExtraLives);
                BuyCoinPack(ExtraLivesProduct);
            }
            handled = true;
        }
        EndRelease(handled, false);
    }

    // Back where the shop was opened from: the map, or the lives screen that advertises the
    // upgrade. Only the second counts as a handled release.
    bool CloseUpgradeShop()
    {
        if (returnToMapFromShop)
        {
            returnToMapFromShop = false;
            ShowScreen(MapScreen);
            return false;
        }
        ShowScreen(25);
        return true;
    }

    // ---- restore

    public virtual void RestorePurchases()
    {
        GameState.SetFlagA(true);
        savedExtraLives = GameState.extraLivesOwned;
        savedSecondUpgrade = GameState.continueOfferMode;
        savedLives = GameState.lives;
        GameState.WithdrawUpgrades(PlainMaxLives);
        GameAppController app = GameAppController.Instance;
        if (app != null)
            app.RestorePurchases(OnPurchasesRestored, OnRestoreFailed);
        else
            // Nothing can answer: the withdrawal ends at once, as after a failure.
            OnRestoreFailed(NoAppControllerNotice);
        ShowScreen(MapScreen);
    }

    public void OnRestoreFailed(string error)
    {
        Debug.Log(RestoreFailedNotice + error + " " + Number(savedExtraLives) + " " + Number(savedSecondUpgrade));
        GameState.EndUpgradeWithdrawal();
        GameState.extraLivesOwned = savedExtraLives;
        GameState.StoreInt(GameState.Keys.extraLivesOwned, savedExtraLives);
        GameState.maxLives = savedExtraLives >= 1 ? UpgradedMaxLives : PlainMaxLives;
        GameState.lives = savedLives;
        GameState.continueOfferMode = savedSecondUpgrade;
        RefreshCounters();
    }

    public void OnPurchasesRestored()
    {
        GameState.EndUpgradeWithdrawal();
        GameAppController app = GameAppController.Instance;
        bool ownsA = (app != null && app.IsProductOwned(ExtraLivesProduct)) || GameState.extraLivesOwned == 1;
        bool ownsB = (app != null && app.IsProductOwned(SecondUpgradeProduct)) || GameState.continueOfferMode == 1;
        if (ownsA)
        {
            if (GameState.extraLivesOwned < 1)
            {
                GameState.extraLivesOwned = 1;
                GameState.StoreInt(GameState.Keys.extraLivesOwned, 1);
                GameState.maxLives = UpgradedMaxLives;
            }
            if (savedExtraLives >= 1 && savedLives < GameState.maxLives)
                GameState.lives = savedLives;
        }
        if (ownsB)
        {
            GameState.continueOfferMode = 1;
            GameState.StoreInt(GameState.Keys.continueOfferMode, 1);
            ShowUpgradeAnimation();
        }
        // The answer is in: what is owned now is stored, withdrawn upgrades included.
        GameState.SaveAll();
        string message = "";
        if (!ownsA && !ownsB)
            message = TextTable.Get(TextKeys.RestoreNothing);
        if (ownsA)
            message = TextTable.Get(TextKeys.RestoreDone) + RestoredSeparator + TextTable.Get(TextKeys.ProductNameExtraLives);
        if (ownsB)
        {
            if (message.Length > 0)
                message += RestoredLineSeparator;
            message += TextTable.Get(TextKeys.RestoreDone) + RestoredSeparator + TextTable.Get(TextKeys.ProductNameSecond);
        }
        RefreshCounters();
        if (app != null)
            app.ShowInfoAlert("", message, null);
    }

    // The second upgrade's figure joins the map's anchor figure, sized for the level's place
    // in its episode.
    static void ShowUpgradeAnimation()
    {
        WorldMap map = WorldMap.Instance;
        if (map == null || map.upgradeAnimation == null)
            return;
        MeshAnimation figure = map.upgradeAnimation;
        if (map.anchorAnimation != null)
            figure.transform.parent = map.anchorAnimation.transform;
        figure.gameObject.SetActive(true);
        float s = UpgradeFigureScale(GameState.level);
        figure.SetScale(s, true);
        figure.Restart();
        figure.SetScale(s, true);
    }

    // 0.957 at the first level of an episode of 15, down to 0.35 at its last.
    public static float UpgradeFigureScale(int level)
    {
        int place = level - 15 * (int)Math.Floor((level - 1) / 15.0);
        return (float)(1.0 - place / 15.0 * 0.65);
    }

    public virtual void ReloadMenuScene() { Application.LoadLevel(ProgramSettings.Current.menuScene); }
}
