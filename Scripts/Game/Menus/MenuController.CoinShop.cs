using QuarnEngine;

// Screen 15, the coin shop: six coin packs sold for real money through the application
// controller, which grants the coins. The game state's shop variant picks which six of the
// eight packs are offered and which decorations show; the rows, their texts and their coin
// amounts are the HUD shop's. Closing goes back to whichever screen opened the shop.
public partial class MenuController
{
    public const int CoinPackRows = 6;
    public const float CoinShopPopDelay = 0.125f;
    public const string CoinPurchaseNotice = "Coin shop purchase result: ";

    public GameObject coinShopPanel;
    public TextMesh coinShopTitle;
    public BitmapText coinShopBalance;
    public TextMesh[] coinPackTexts = new TextMesh[CoinPackRows];
    public TextMesh[] coinPackPrices = new TextMesh[CoinPackRows];
    public BitmapText[] coinPackAmounts = new BitmapText[CoinPackRows];
    public Renderer[] coinPackButtons = new Renderer[CoinPackRows];
    public Renderer coinShopCloseButton;
    public GameObject[] coinShopMarksA = new GameObject[0];
    public GameObject[] coinShopMarksB = new GameObject[0];
    public GameObject[] coinShopMarksC = new GameObject[0];

    // The product row k of the coin shop sells under the game state's variant.
    public static string CoinPackProduct(int row) { return GameHud.ShopProduct(GameState.variant, row); }

    partial void ShowCoinShop(bool show)
    {
        if (!show)
        {
            PopPanelOut(coinShopPanel);
            return;
        }
        int variant = GameState.variant;
        FadeBackdrop(true);
        SetText(coinShopTitle, TextTable.Get(TextKeys.ShopTitle));
        for (int i = 0; i < CoinPackRows; i++)
        {
            SetText(Row(coinPackTexts, i), TextTable.Get(GameHud.ShopNameKey(variant, i)));
            BitmapText amount = Row(coinPackAmounts, i);
            if (amount != null)
            {
                amount.text = Number(GameHud.ShopAmount(variant, i));
                amount.Refresh(true);
            }
        }
        ShowMarks(coinShopMarksA, variant != 1 && variant != 2);
        ShowMarks(coinShopMarksB, variant == 1);
        ShowMarks(coinShopMarksC, variant == 2);
        if (coinShopBalance != null)
            coinShopBalance.text = Number(GameState.coins);
        GameAppController app = GameAppController.Instance;
        if (app != null)
        {
            app.InitStore(false);
            for (int i = 0; i < CoinPackRows; i++)
                SetText(Row(coinPackPrices, i), app.GetProductPrice(CoinPackProduct(i)));
        }
        PopPanelIn(coinShopPanel, CoinShopPopDelay);
    }

    static T Row<T>(T[] rows, int i) where T : class { return rows != null && i < rows.Length ? rows[i] : null; }

    static void ShowMarks(GameObject[] marks, bool on)
    {
        if (marks == null)
            return;
        foreach (GameObject mark in marks)
            SetActive(mark, on);
    }

    partial void CoinShopInput()
    {
        if (EscapePressed())
        {
            ShowScreen(previousScreen);
            return;
        }
        if (PointerWentDown())
        {
            TryPressButton(coinShopCloseButton, 25);
            for (int i = 0; i < CoinPackRows; i++)
                TryPressButton(Row(coinPackButtons, i), 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = false;
        if (TryReleaseButton(coinShopCloseButton, 25, false))
        {
            ShowScreen(previousScreen);
            handled = true;
        }
        else
            for (int i = 0; i < CoinPackRows && !handled; i++)
                if (TryReleaseButton(Row(coinPackButtons, i), 0, true))
                {
                    BuyCoinPack(CoinPackProduct(i));
                    handled = true;
                }
        EndRelease(handled, false);
    }

    public void BuyCoinPack(string product)
    {
        GameAppController app = GameAppController.Instance;
        if (app != null)
            app.BuyProduct(product, CoinPurchaseResultOnTheShownMenu);
    }

    // The store's answer and the alert after it go to the menu on screen when they come, as
    // the first-run question's answer does: bound to the menu that bought, a purchase or an
    // alert left unanswered would keep that menu's whole scene reachable after it is gone.
    // With no menu on screen the answer is still said.
    public static void CoinPurchaseResultOnTheShownMenu(int result)
    {
        MenuController menu = (MenuController)FindObjectOfType(typeof(MenuController));
        if (menu != null)
            menu.OnCoinPurchaseResult(result);
        else
        {
            Debug.Log(CoinPurchaseNotice + Number(result));
            AnnounceCoinPurchase(result);
        }
    }

    static void PlayMapSoundOnTheShownMenu()
    {
        MenuController menu = (MenuController)FindObjectOfType(typeof(MenuController));
        if (menu != null)
            menu.PlayMapSound();
    }

    // The store's answer to a purchase started here: the counters follow the game state and an
    // alert says what happened.
    public void OnCoinPurchaseResult(int result)
    {
        Debug.Log(CoinPurchaseNotice + Number(result));
        SetText(coinsText, Number(GameState.coins));
        AnnounceCoinPurchase(result);
        if (coinShopBalance != null)
        {
            coinShopBalance.text = Number(GameState.coins);
            coinShopBalance.Refresh(true);
        }
    }

    static void AnnounceCoinPurchase(int result)
    {
        GameAppController app = GameAppController.Instance;
        if (app == null)
            return;
        if (result == -1)
            app.ShowInfoAlert(TextTable.Get(TextKeys.PurchaseFailedTitle), TextTable.Get(TextKeys.PurchaseFailedMessage), null);
        else if (result == 0)
            app.ShowInfoAlert(TextTable.Get(TextKeys.PurchaseCancelledTitle), TextTable.Get(TextKeys.PurchaseCancelledMessage), null);
        else if (result == -10)
            app.ShowInfoAlert(TextTable.Get(TextKeys.PurchaseRewardTitle),
                              TextTable.Get(TextKeys.PurchaseRewardMessage) + TextTable.WordSeparator + app.purchaseName, PlayMapSoundOnTheShownMenu);
        else
            app.ShowInfoAlert(TextTable.Get(TextKeys.PurchaseRewardTitle),
                              TextTable.Get(TextKeys.CoinsAddedLead) + TextTable.WordSeparator + Number(result) + TextTable.WordSeparator
                              + TextTable.Get(TextKeys.CoinsAddedTrail), null);
    }

    void PlayMapSound()
    {
        if (mapView != null)
            mapView.PlayMapSound();
    }
}
