using QuarnEngine;

// Booster offers for coins (state 3), the coins panel, the coin shop (state 9) with six packs
// sold through the store, and what buying each offer kind does (the continue offers of
// GameHud.Lives included). Closing the shop re-opens the panel that opened it.
public partial class GameHud
{
    public GameObject offerRoot;
    public Renderer offerBuyButton;
    public Renderer offerNoButton;
    public Renderer offerCloseButton;
    public BitmapText offerTitle;
    public BitmapText offerSubtitle;
    public BitmapText offerPriceLabel;
    public TextMesh offerDescription;
    public TextMesh offerFooter;
    // The width of the description's lines, in pixels at the reference UI scale.
    public const float OfferTextWidth = 480.0f;
    public Renderer offerCoinIconA;
    public Renderer offerCoinIconB;
    public Renderer coinsButton;
    public BitmapText coinsLabel;
    public GameObject offerIconKind1;
    public GameObject offerIconKind2;
    public GameObject offerIconKind3;
    public GameObject offerIconKind4;
    public GameObject offerIconKind7;
    public GameObject offerIconKind8;
    public GameObject offerIconKind9;
    public GameObject offerExtraA;
    public GameObject offerExtraB;
    public GameObject shopRoot;
    public BitmapText shopCoinsLabel;
    public Renderer[] packButtons = new Renderer[6];
    public Renderer shopCloseButton;
    public BitmapText[] packPriceLabels = new BitmapText[6];
    public BitmapText[] packNameLabels = new BitmapText[6];
    public BitmapText shopTitle;
    public GameObject[] shopVariantMarksA = new GameObject[0];
    public GameObject[] shopVariantMarksB = new GameObject[0];
    public GameObject[] shopVariantMarksC = new GameObject[0];
    public BitmapText[] packAmountLabels = new BitmapText[6];

    // What an offer sells.
    public enum BoosterKind { None = 0, Booster1 = 1, Booster2 = 2, Booster3 = 3, Booster4 = 4, ContinueMoves = 5, ContinueTime = 6, PreBoosterB2 = 7, PreBoosterB3 = 8, PreBoosterB1 = 9 }

    // The offer's subtitle: one separator, which the play scene's label stretches into a faint
    // rule under the title.
    public const string OfferSeparator = "-";

    public static int GetOfferPrice(int kind)
    {
        switch (kind)
        {
            case 1: return 15;
            case 2: case 3: case 4: return 20;
            case 5: case 6: return 5;
            case 7: case 8: case 9: return 15;
        }
        return -1;
    }

    GameObject OfferIcon(int kind)
    {
        switch (kind)
        {
            case 1: return offerIconKind1;
            case 2: return offerIconKind2;
            case 3: return offerIconKind3;
            case 4: return offerIconKind4;
            case 7: return offerIconKind7;
            case 8: return offerIconKind8;
            case 9: return offerIconKind9;
        }
        return null;
    }

    public void SetCoinsPanelVisible(bool show)
    {
        if (coinsButton != null && coinsButton.transform.parent != null)
            coinsButton.transform.parent.gameObject.SetActive(show);
        SetText(coinsLabel, Number(GameState.coins));
        SetActive(topBar, !show);
        if (!show && topBar != null)
            foreach (ScreenAnchor anchor in topBar.GetComponentsInChildren<ScreenAnchor>())
                anchor.Apply();
    }

    public void ShowBoosterOffer(bool show)
    {
        nextStepTime = Time.time + 0.25f;
        if (!show)
        {
            SetCoinsPanelVisible(false);
            state = previousState;
            if (state == 1)
                SetBoardMode(0);
            if (state == 0)
                SetActive(preLevelExtras, true);
            if (offerKind != 5 && offerKind != 6)
                Fade(panelDimmer, false);
            PopOut(offerRoot);
            nextStepTime = Time.time + 0.25f;
            return;
        }
        SetCoinsPanelVisible(true);
        CloseAllPanels();
        if (state != 3)
            previousState = state;
        state = 3;
        SetBoardMode(5);
        if (previousState == 0)
            SetActive(preLevelExtras, false);
        Fade(panelDimmer, true);
        for (int k = 1; k <= 9; k++)
            SetActive(OfferIcon(k), false);
        SetActive(offerIconRoot, true);
        SetActive(OfferIcon(offerKind), true);
        if (offerKind == 5 || offerKind == 6)
            SetActive(offerIconRoot, false);
        SetText(coinsLabel, TextTable.Format(GameState.coins));
        PopInAfter(offerRoot, 0.0f);
        WrapToWidth(offerDescription, OfferTextWidth);
        nextStepTime = Time.time + 0.25f;
    }

    public void HandleBoosterOfferInput()
    {
        if (EscapePressed())
        {
            if (quitRequested)
                QuitLevel();
            else
            {
                ShowBoosterOffer(false);
                if (offerKind >= 7 && offerKind <= 9)
                    ShowPreLevelPanel(true);
            }
            return;
        }
        if (Input.GetMouseButtonDown(0))
        {
            if (IsTouched(offerCloseButton, 0)) PressButton(offerCloseButton, true);
            else if (IsTouched(offerBuyButton, 0)) PressButton(offerBuyButton, true);
            else if (IsTouched(offerNoButton, 0)) PressButton(offerNoButton, true);
            else if (IsTouched(coinsButton, 0)) PressButton(coinsButton, true);
        }
        if (!Input.GetMouseButtonUp(0))
            return;
        bool accepted = true;
        if (ReleasedOn(offerCloseButton, 0) || ReleasedOn(offerNoButton, 0))
        {
            ShowBoosterOffer(false);
            if (!quitRequested && (offerKind == 5 || offerKind == 6))
                DeclineContinue();
            if (offerKind >= 7 && offerKind <= 9)
                ShowPreLevelPanel(true);
        }
        else if (ReleasedOn(offerBuyButton, 0))
        {
            if (quitRequested)
                QuitLevel();
            else
                BuyWithCoins(offerKind);
        }
        else if (ReleasedOn(coinsButton, 0))
        {
            ShowBoosterOffer(false);
            state = 3;
            ShowCoinShop(true);
        }
        else
            accepted = false;
        ReleaseButton(accepted);
    }

    public void BuyWithCoins(int kind)
    {
        int price = GetOfferPrice(kind);
        if (GameState.coins < price || price < 1)
        {
            if (kind == 5 || kind == 6)
            {
                ShowLivesPanel(false);
                ShowStoreOfferPanel(false);
                state = 10;
            }
            else
            {
                ShowBoosterOffer(false);
                state = 3;
            }
            ShowCoinShop(true);
            return;
        }
        GameState.AddCoins(-price);
        SetText(coinsLabel, Number(GameState.coins));
        Debug.LogWarning("Bought with coins: " + ((BoosterKind)kind).ToString());
        VantrelGameAnalytics analytics = VantrelGameAnalytics.Instance;
        switch (kind)
        {
            case 1: case 2: case 3: case 4:
                GameState.AddBoosterA(kind, 3);
                Report(analytics, kind, price, false);
                ShowBoosterOffer(false);
                ActivateBooster(kind);
                break;
            case 5: case 6:
                Report(analytics, kind, price, true);
                if (playSession != null)
                {
                    if (kind == 5)
                        playSession.AnnounceGoalsMet();
                    else
                        playSession.AnnounceTimeAdded();
                }
                offerKind = 0;
                Fade(panelDimmer, false);
                ShowLivesPanel(false);
                ShowStoreOfferPanel(false);
                state = 1;
                SetBoardMode(0);
                break;
            case 7: case 8: case 9:
                int counter = kind == 7 ? 2 : kind == 8 ? 3 : 1;
                GameState.AddBoosterB(counter, 3);
                SetPreBoosterSelected(kind - 7, true);
                Report(analytics, kind, price, false);
                ShowBoosterOffer(false);
                ShowPreLevelPanel(true);
                break;
        }
    }

    static void Report(VantrelGameAnalytics analytics, int kind, int price, bool continueBought)
    {
        if (analytics == null)
            return;
        try
        {
            if (continueBought)
                analytics.TrackEvent11(price, kind == 5 ? 7 : 6);
            else
                analytics.TrackEvent10(kind, price);
        }
        catch (System.Exception e)
        {
            Debug.LogWarning("Analytics event failed: " + e.Message);
        }
    }

    // ---- The coin shop


    static readonly string[][] shopProducts = {
        new string[] { StoreProducts.CoinPackB, StoreProducts.CoinPackC, StoreProducts.CoinPackD, StoreProducts.CoinPackE, StoreProducts.CoinPackF, StoreProducts.CoinPackH },
        new string[] { StoreProducts.CoinPackA, StoreProducts.CoinPackB, StoreProducts.CoinPackC, StoreProducts.CoinPackD, StoreProducts.CoinPackE, StoreProducts.CoinPackF },
        new string[] { StoreProducts.CoinPackG, StoreProducts.CoinPackB, StoreProducts.CoinPackC, StoreProducts.CoinPackD, StoreProducts.CoinPackE, StoreProducts.CoinPackF },
    };

    static readonly string[][] shopNameKeys = {
        new string[] { TextKeys.PackName2, TextKeys.PackName3, TextKeys.PackName4, TextKeys.PackName5, TextKeys.PackName6, TextKeys.PackName7 },
        new string[] { TextKeys.PackName1, TextKeys.PackName2, TextKeys.PackName3, TextKeys.PackName4, TextKeys.PackName5, TextKeys.PackName6 },
        new string[] { TextKeys.PackName8, TextKeys.PackName2, TextKeys.PackName3, TextKeys.PackName4, TextKeys.PackName5, TextKeys.PackName6 },
    };

    // Row of the shop tables by the game state's shop variant: 1 and 2 their own, any other the default.
    static int ShopRow(int variant) { return variant == 1 ? 1 : variant == 2 ? 2 : 0; }

    public static string ShopProduct(int variant, int pack) { return shopProducts[ShopRow(variant)][pack]; }

    // A row shows the coins its pack grants.
    public static int ShopAmount(int variant, int pack) { return StoreProducts.Coins(StoreProducts.IndexOf(ShopProduct(variant, pack))); }

    public static string ShopNameKey(int variant, int pack) { return shopNameKeys[ShopRow(variant)][pack]; }

    public void ShowCoinShop(bool show)
    {
        nextStepTime = Time.time + 0.25f;
        if (!show)
        {
            PopOut(shopRoot);
            state = 1;
            switch (previousState)
            {
                case 3:
                    ShowBoosterOffer(true);
                    break;
                case 10:
                    state = 10;
                    ShowLivesPanel(true);
                    break;
                case 11:
                    state = 11;
                    ShowStoreOfferPanel(true);
                    break;
                default:
                    SetBoardMode(0);
                    break;
            }
            return;
        }
        int row = ShopRow(GameState.variant);
        SetText(shopTitle, TextTable.Get(TextKeys.ShopTitle));
        for (int i = 0; i < 6; i++)
        {
            SetText(packNameLabels[i], TextTable.Get(shopNameKeys[row][i]));
            SetText(packAmountLabels[i], Number(ShopAmount(GameState.variant, i)));
        }
        ShowMarks(shopVariantMarksA, row == 0);
        ShowMarks(shopVariantMarksB, row == 1);
        ShowMarks(shopVariantMarksC, row == 2);
        SetText(shopCoinsLabel, Number(GameState.coins));
        GameAppController app = GameAppController.Instance;
        if (app != null)
        {
            app.InitStore(false);
            for (int i = 0; i < 6; i++)
                SetText(packPriceLabels[i], app.GetProductPrice(shopProducts[row][i]));
        }
        Fade(panelDimmer, true);
        previousState = state;
        state = 9;
        SetText(shopCoinsLabel, Number(GameState.coins));
        PopInAfter(shopRoot, 0.125f);
        SetBoardMode(5);
    }

    static void ShowMarks(GameObject[] marks, bool on)
    {
        for (int i = 0; i < marks.Length; i++)
            SetActive(marks[i], on);
    }

    public void HandleShopInput()
    {
        if (EscapePressed())
        {
            ShowCoinShop(false);
            return;
        }
        if (Input.GetMouseButtonDown(0))
        {
            PressIfTouched(shopCloseButton, 25);
            for (int i = 0; i < packButtons.Length; i++)
                PressIfTouched(packButtons[i], 0);
        }
        if (!Input.GetMouseButtonUp(0))
            return;
        if (ReleasedOn(shopCloseButton, 25))
            ShowCoinShop(false);
        else
            for (int i = 0; i < packButtons.Length; i++)
                if (ReleasedOn(packButtons[i], 0))
                {
                    BuyProduct(ShopProduct(GameState.variant, i));
                    break;
                }
        ReleaseButton(false);
    }

    public void BuyProduct(string product)
    {
        GameAppController app = GameAppController.Instance;
        if (app != null)
            app.BuyProduct(product, OnPurchaseResult);
    }

    public void OnPurchaseResult(int result)
    {
        GameAppController app = GameAppController.Instance;
        if (result == -10)
        {
            if (panelVariant == 0)
            {
                ShowOfferResultPanel(false);
                ShowStoreOfferPanel(false);
                ShowPreLevelPanel(true);
                return;
            }
            if (app != null)
                app.ShowInfoAlert(TextTable.Get(TextKeys.PurchaseRewardTitle),
                    TextTable.Get(TextKeys.PurchaseRewardMessage) + TextTable.WordSeparator + app.rewardText, null);
        }
        else if (result == -1)
        {
            if (app != null)
                app.ShowInfoAlert(TextTable.Get(TextKeys.PurchaseFailedTitle), TextTable.Get(TextKeys.PurchaseFailedMessage), null);
        }
        else if (result == 0)
        {
            if (app != null)
                app.ShowInfoAlert(TextTable.Get(TextKeys.PurchaseCancelledTitle), TextTable.Get(TextKeys.PurchaseCancelledMessage), null);
        }
        else if (app != null)
            app.ShowInfoAlert(TextTable.Get(TextKeys.PurchaseRewardTitle),
                TextTable.Get(TextKeys.CoinsAddedLead) + TextTable.WordSeparator + Number(result) + TextTable.WordSeparator
                + TextTable.Get(TextKeys.CoinsAddedTrail), null);
        SetTextForced(shopCoinsLabel, Number(GameState.coins));
    }
}
