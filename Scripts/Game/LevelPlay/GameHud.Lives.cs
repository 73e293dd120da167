using QuarnEngine;

// The panels of the moments the player cannot go on: no lives left before a level, or a level
// that ran out of moves or time. Each comes in three variants (panelVariant): 0 refill the
// lives, 1 extra time, 2 extra moves. State 10 sells for coins, state 11 offers coins or the
// store, state 12 sells through the store, state 13 is a second way into the store offer. The
// game state's two offer counters (lives; continues) choose the coin panel when 1 or more.
public partial class GameHud
{
    public GameObject livesPanelRoot;
    public BitmapText livesTitle;
    public BitmapText livesAmountLabel;
    public BitmapText livesLabel;
    public Transform livesVariants;
    public Renderer livesCloseButton;
    public Renderer livesBuyButton;
    public Renderer livesLeaveButton;
    public GameObject storeOfferRoot;
    public BitmapText storeOfferTitle;
    public BitmapText storeOfferAmount;
    public BitmapText storeOfferLabel1;
    public BitmapText storeOfferLabel2;
    public BitmapText storeOfferLabel3;
    public Transform storeOfferVariantsA;
    public Transform storeOfferVariantsB;
    public Renderer storeOfferCloseButton;
    public Renderer storeOfferCoinsButton;
    public Renderer storeOfferStoreButtonA;
    public Renderer storeOfferStoreButtonB;
    public Renderer storeOfferBuyButton;
    public GameObject offerResultRoot;
    public BitmapText offerResultLabel1;
    public BitmapText offerResultLabel2;
    public BitmapText offerResultFitted;
    public BitmapText offerResultPrice;
    public Renderer offerResultCloseButton;
    public Renderer offerResultBuyButton;
    public Transform offerResultVariantsA;
    public Transform offerResultVariantsB;
    public GameObject offerResultDecorA;
    public GameObject offerResultDecorB;
    public GameObject altResultRoot;
    public BitmapText altResultLabel1;
    public BitmapText altResultLabel2;
    public BitmapText altResultLabel3;
    public BitmapText altResultLabel4;
    public Renderer altResultCloseButton;
    public Renderer altResultContinueButton;
    public Transform altResultVariantsA;
    public Transform altResultVariantsB;
    public GameObject altResultDecorA;
    public GameObject altResultDecorB;

    public const string OpenLivesStep = "OpenLivesPanel";
    public const int ContinuePrice = 5;

    // Title and label keys of the three variants (0 lives, 1 time, 2 moves), per panel.
    static readonly string[,] livesKeys = {
        { TextKeys.LivesPanelTitle, TextKeys.LivesPanelText }, { TextKeys.TimePanelTitle, TextKeys.TimePanelText }, { TextKeys.MovesPanelTitle, TextKeys.MovesPanelText },
    };
    static readonly string[,] storeOfferKeys = {
        { TextKeys.LivesStoreTitle, TextKeys.LivesStoreText1, TextKeys.LivesStoreText2 },
        { TextKeys.TimeStoreTitle, TextKeys.TimeStoreText1, TextKeys.TimeStoreText2 },
        { TextKeys.MovesStoreTitle, TextKeys.MovesStoreText1, TextKeys.MovesStoreText2 },
    };
    // State 12: lives, then the continue variants' shared texts; the reward texts by product.
    static readonly string[,] offerResultKeys = {
        { TextKeys.LivesPurchaseTitle, TextKeys.LivesPurchaseText, TextKeys.LivesPurchaseNote },
        { TextKeys.ContinuePurchaseTitle, TextKeys.ContinuePurchaseText, TextKeys.ContinuePurchaseNote },
    };
    static readonly string[,] altResultKeys = {
        { TextKeys.AltResultTitle, TextKeys.AltResultText1, TextKeys.AltResultText2, TextKeys.AltResultText3 },
    };

    static int OfferCounter(int variant) { return variant == 0 ? GameState.livesOfferCount : GameState.continueOfferCount; }

    static string VariantProduct(int variant) { return variant == 0 ? StoreProducts.LivesRefillProduct : StoreProducts.ContinueProduct; }

    int VariantAmount()
    {
        if (panelVariant == 0)
        {
            livesRefillPrice = GameState.GetLivesMissingTenths();
            return livesRefillPrice;
        }
        return ContinuePrice;
    }

    static void Refit(BitmapText label)
    {
        TextMeshFitter fitter = label != null ? label.GetComponent<TextMeshFitter>() : null;
        if (fitter != null)
            fitter.SetText(false);
    }

    public void OpenContinueOffer(bool movesLevel)
    {
        offerKind = movesLevel ? 5 : 6;
        panelVariant = movesLevel ? 2 : 1;
        if (GameState.continueOfferCount > 0)
        {
            state = 10;
            ShowLivesPanel(true);
        }
        else
        {
            state = 11;
            ShowStoreOfferPanel(true);
        }
    }

    public void OpenLivesPanel() { ShowLivesPanel(true); }

    public void ShowLivesPanel(bool show)
    {
        if (!show)
        {
            SetCoinsPanelVisible(false);
            PopOut(livesPanelRoot);
            return;
        }
        if (state == 2)
            ShowPausePanel(false, false);
        SetPauseButtonAnchor(false);
        nextStepTime = Time.time + 0.25f;
        if (OfferCounter(panelVariant) < 1)
        {
            state = 11;
            ShowStoreOfferPanel(true);
            return;
        }
        if (state != 10)
            previousState = state;
        state = 10;
        SetBoardMode(5);
        SetCoinsPanelVisible(true);
        ShowVariant(livesVariants, panelVariant);
        int v = Mathf.Clamp(panelVariant, 0, 2);
        SetText(livesTitle, TextTable.Get(livesKeys[v, 0]));
        SetText(livesLabel, TextTable.Get(livesKeys[v, 1]));
        SetTextForced(livesAmountLabel, Number(VariantAmount()));
        if (livesTitle != null)
            livesTitle.Refresh(true);
        PopInAfter(livesPanelRoot, 0.25f);
        Refit(livesTitle);
    }

    // No life left when the lives panel is left: the player is reminded when they are back.
    static void NoteNoLivesLeft()
    {
        if (GameState.lives < 1)
        {
            GameState.lifeAlertFlag = true;
            GameState.ScheduleNotifications();
        }
    }

    void CloseLivesLikePanel(bool storeOffer)
    {
        if (storeOffer)
            ShowStoreOfferPanel(false);
        else
            ShowLivesPanel(false);
        if (panelVariant == 1 || panelVariant == 2)
            DeclineContinue();
        else
        {
            NoteNoLivesLeft();
            Invoke(LeaveStep, 0.25f);
        }
    }

    // Buying the panel's item for coins (states 10 and 11).
    void BuyPanelItem(bool storeOffer)
    {
        if (panelVariant == 0)
        {
            int price = VariantAmount();
            if (GameState.coins >= price)
            {
                int missing = GameState.maxLives - GameState.lives;
                GameState.AddCoins(-price);
                VantrelGameAnalytics analytics = VantrelGameAnalytics.Instance;
                if (analytics != null)
                {
                    try
                    {
                        analytics.TrackEvent09(missing, price);
                    }
                    catch (System.Exception e)
                    {
                        Debug.LogWarning("Analytics event failed: " + e.Message);
                    }
                }
                GameState.ResetLifeTimer();
                if (storeOffer)
                    ShowStoreOfferPanel(false);
                else
                    ShowLivesPanel(false);
                ShowPreLevelPanel(true);
            }
            else
            {
                if (storeOffer)
                    ShowStoreOfferPanel(false);
                else
                    ShowLivesPanel(false);
                state = storeOffer ? 11 : 10;
                previousState = state;
                ShowCoinShop(true);
            }
            return;
        }
        offerKind = panelVariant == 1 ? 6 : 5;
        BuyWithCoins(offerKind);
    }

    public void HandleLivesPanelInput()
    {
        bool escape = EscapePressed();
        if (Input.GetMouseButtonDown(0))
        {
            PressIfTouched(livesCloseButton, 25);
            PressIfTouched(coinsButton, 0);
            PressIfTouched(livesLeaveButton, 0);
            PressIfTouched(livesBuyButton, 0);
        }
        if (!escape && !Input.GetMouseButtonUp(0))
            return;
        bool accepted = true;
        if (escape || ReleasedOn(livesCloseButton, 25))
            CloseLivesLikePanel(false);
        else if (ReleasedOn(coinsButton, 0))
        {
            ShowLivesPanel(false);
            state = 10;
            ShowCoinShop(true);
        }
        else if (ReleasedOn(livesLeaveButton, 0))
        {
            if (panelVariant == 0)
                NoteNoLivesLeft();
            ShowLivesPanel(false);
            Invoke(LeaveStep, 0.25f);
        }
        else if (ReleasedOn(livesBuyButton, 0))
            BuyPanelItem(false);
        else
            accepted = false;
        ReleaseButton(accepted);
    }

    public void ShowStoreOfferPanel(bool show)
    {
        if (!show)
        {
            SetCoinsPanelVisible(false);
            PopOut(storeOfferRoot);
            return;
        }
        if (state == 2)
            ShowPausePanel(false, false);
        SetPauseButtonAnchor(false);
        nextStepTime = Time.time + 0.25f;
        if (state != 11)
            previousState = state;
        state = 11;
        SetBoardMode(5);
        SetCoinsPanelVisible(true);
        ShowVariant(storeOfferVariantsA, panelVariant);
        ShowVariant(storeOfferVariantsB, panelVariant);
        int v = Mathf.Clamp(panelVariant, 0, 2);
        SetText(storeOfferTitle, TextTable.Get(storeOfferKeys[v, 0]));
        SetText(storeOfferLabel1, TextTable.Get(storeOfferKeys[v, 1]));
        SetText(storeOfferLabel2, TextTable.Get(storeOfferKeys[v, 2]));
        SetText(storeOfferLabel3, TextTable.Get(TextKeys.StoreOfferCommon));
        SetTextForced(storeOfferAmount, Number(VariantAmount()));
        PopInAfter(storeOfferRoot, 0.25f);
        Refit(storeOfferTitle);
    }

    public void HandleStoreOfferInput()
    {
        bool escape = EscapePressed();
        if (Input.GetMouseButtonDown(0))
        {
            PressIfTouched(storeOfferCloseButton, 25);
            PressIfTouched(storeOfferCoinsButton, 0);
            PressIfTouched(storeOfferStoreButtonA, 0);
            PressIfTouched(storeOfferStoreButtonB, 0);
            PressIfTouched(storeOfferBuyButton, 0);
        }
        if (!escape && !Input.GetMouseButtonUp(0))
            return;
        bool accepted = true;
        if (escape || ReleasedOn(storeOfferCloseButton, 25))
            CloseLivesLikePanel(true);
        else if (ReleasedOn(storeOfferCoinsButton, 0))
        {
            ShowStoreOfferPanel(false);
            state = 11;
            ShowCoinShop(true);
        }
        else if (ReleasedOn(storeOfferStoreButtonA, 0) || ReleasedOn(storeOfferStoreButtonB, 0))
        {
            ShowStoreOfferPanel(false);
            state = 12;
            ShowOfferResultPanel(true);
        }
        else if (ReleasedOn(storeOfferBuyButton, 0))
            BuyPanelItem(true);
        else
            accepted = false;
        ReleaseButton(accepted);
    }

    public void ShowOfferResultPanel(bool show)
    {
        nextStepTime = Time.time + 0.25f;
        if (!show)
        {
            PopOut(offerResultRoot);
            return;
        }
        if (state != 12)
            previousState = state;
        state = 12;
        SetBoardMode(5);
        ShowVariant(offerResultVariantsA, panelVariant);
        ShowVariant(offerResultVariantsB, panelVariant);
        int row = panelVariant == 0 ? 0 : 1;
        SetText(offerResultLabel1, TextTable.Get(offerResultKeys[row, 0]));
        SetText(offerResultLabel2, TextTable.Get(offerResultKeys[row, 1]));
        SetText(offerResultFitted, TextTable.Get(offerResultKeys[row, 2]));
        Refit(offerResultFitted);
        GameAppController app = GameAppController.Instance;
        SetText(offerResultPrice, app != null ? app.GetProductPrice(VariantProduct(panelVariant)) : "");
        SetActive(offerResultDecorA, panelVariant == 0);
        SetActive(offerResultDecorB, panelVariant != 0);
        PopInAfter(offerResultRoot, 0.25f);
    }

    // After the store panels: the pre-level panel while a life is left, else the lives panel.
    void BackToLevelStart()
    {
        if (GameState.lives > 0)
            ShowPreLevelPanel(true);
        else
        {
            panelVariant = 0;
            ShowLivesPanel(true);
        }
    }

    public void HandleOfferResultInput()
    {
        bool escape = EscapePressed();
        if (Input.GetMouseButtonDown(0))
        {
            PressIfTouched(offerResultCloseButton, 0);
            PressIfTouched(offerResultBuyButton, 0);
        }
        if (!escape && !Input.GetMouseButtonUp(0))
            return;
        bool accepted = true;
        if (escape || ReleasedOn(offerResultCloseButton, 0))
        {
            ShowOfferResultPanel(false);
            if (resultFromAltPanel)
            {
                resultFromAltPanel = false;
                BackToLevelStart();
            }
            else
            {
                state = 11;
                ShowStoreOfferPanel(true);
            }
        }
        else if (ReleasedOn(offerResultBuyButton, 0))
        {
            GameAppController app = GameAppController.Instance;
            if (app != null)
                app.rewardText = TextTable.Get(panelVariant == 0 ? TextKeys.LivesRewardText : TextKeys.ContinueRewardText);
            BuyProduct(VariantProduct(panelVariant));
        }
        else
            accepted = false;
        ReleaseButton(accepted);
    }

    public void ShowAltResultPanel(bool show)
    {
        nextStepTime = Time.time + 0.25f;
        if (!show)
        {
            PopOut(altResultRoot);
            return;
        }
        if (state != 13)
            previousState = state;
        state = 13;
        SetBoardMode(5);
        ShowVariant(altResultVariantsA, panelVariant);
        ShowVariant(altResultVariantsB, panelVariant);
        SetText(altResultLabel1, TextTable.Get(altResultKeys[0, 0]));
        SetText(altResultLabel2, TextTable.Get(altResultKeys[0, 1]));
        SetText(altResultLabel3, TextTable.Get(altResultKeys[0, 2]));
        SetText(altResultLabel4, TextTable.Get(altResultKeys[0, 3]));
        SetActive(altResultDecorA, panelVariant == 0);
        SetActive(altResultDecorB, panelVariant != 0);
        Fade(panelDimmer, true);
        PopInAfter(altResultRoot, 0.25f);
    }

    public void HandleAltResultInput()
    {
        bool escape = EscapePressed();
        if (Input.GetMouseButtonDown(0))
        {
            PressIfTouched(altResultCloseButton, 0);
            PressIfTouched(altResultContinueButton, 0);
        }
        if (!escape && !Input.GetMouseButtonUp(0))
            return;
        bool accepted = true;
        if (escape || ReleasedOn(altResultCloseButton, 0))
        {
            ShowAltResultPanel(false);
            BackToLevelStart();
        }
        else if (ReleasedOn(altResultContinueButton, 0))
        {
            ShowAltResultPanel(false);
            state = 12;
            resultFromAltPanel = true;
            ShowOfferResultPanel(true);
        }
        else
            accepted = false;
        ReleaseButton(accepted);
    }

    public void DeclineContinue()
    {
        if (GameState.lives > 0)
        {
            if (playSession != null)
                playSession.ShowPreLevelPanelAgain();
            else
                ShowPreLevelPanel(true);
        }
        else
        {
            panelVariant = 0;
            nextStepTime = Time.time + 0.5f;
            ShowLivesPanel(true);
        }
    }
}
