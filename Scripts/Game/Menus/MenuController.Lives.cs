using System;
using QuarnEngine;

// The screens that sell for coins: the lives screen (21) for owners of the extra-lives
// upgrade, its other form (25) that also advertises the upgrade, and the booster shop (10)
// for one of the three start boosters. A refill costs up to 10 coins, in proportion to the
// lives missing; leaving a lives screen with no life left asks for the refill notice.
public partial class MenuController
{
    public const int BoosterDescriptionOneLine = 331;
    public const int BoosterDescriptionLines = 348;

    public GameObject livesPanel;
    public BitmapText livesLabel1;
    public BitmapText livesLabel2;
    public TextMesh livesRef;
    public Renderer livesButton1, livesButton2, livesButton3;

    public GameObject screen25Panel;
    public BitmapText screen25Label1;
    public BitmapText screen25Label2;
    public TextMesh screen25Ref1, screen25Ref2, screen25Ref3;
    public Renderer screen25Button1, screen25Button2, screen25Button3, screen25Button4;

    public GameObject boosterShopPanel;
    public BitmapText boosterShopLabel1;
    public BitmapText boosterShopLabel2;
    public TextMesh boosterShopRef1, boosterShopRef2, boosterShopRef3;
    public GameObject boosterShopObject1, boosterShopObject2, boosterShopObject3;

    // ---- screen 21

    partial void ShowLives(bool show)
    {
        if (!show)
        {
            PlaceCounterAnchors(false);
            PopPanelOut(livesPanel);
            return;
        }
        if (GameState.extraLivesOwned < 1)
        {
            currentScreen = previousScreen;
            ShowScreen(25);
            return;
        }
        PlaceCounterAnchors(true);
        FadeBackdrop(true);
        SetLabelText(livesLabel1, TextTable.Get(TextKeys.MenuLivesTitle));
        SetText(livesRef, TextTable.Get(TextKeys.MenuLivesCaption));
        livesPrice = GameState.GetLivesMissingTenths();
        SetLabelText(livesLabel2, Number(livesPrice));
        Refit(livesLabel1);
        PopPanelIn(livesPanel, false);
    }

    partial void UpdateLives()
    {
        if (EscapePressed())
        {
            if (livesFromLevelStart)
                AskRefillNoticeWhenOut();
            ShowScreen(MapScreen);
            return;
        }
        if (PointerWentDown())
        {
            TryPressButton(livesButton1, 0);
            TryPressButton(coinsButton, 0);
            TryPressButton(livesButton2, 0);
            TryPressButton(livesButton3, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = true;
        if (TryReleaseButton(livesButton1, 0, true) || TryReleaseButton(livesButton3, 0, true))
            LeaveLives();
        else if (TryReleaseButton(coinsButton, 0, true))
            ShowScreen(15);
        else if (TryReleaseButton(livesButton2, 0, true))
            BuyLives(false);
        else
            handled = false;
        EndRelease(handled, false);
    }

    // ---- screen 25

    partial void ShowLivesOffer(bool show)
    {
        if (!show)
        {
            PlaceCounterAnchors(false);
            PopPanelOut(screen25Panel);
            return;
        }
        PlaceCounterAnchors(true);
        FadeBackdrop(true);
        SetLabelText(screen25Label1, TextTable.Get(TextKeys.MenuLivesTitle));
        SetText(screen25Ref3, TextTable.Get(TextKeys.MenuLivesCaption));
        SetText(screen25Ref1, TextTable.Get(TextKeys.MenuLivesOfferCaption));
        livesPrice = GameState.GetLivesMissingTenths();
        SetLabelText(screen25Label2, Number(livesPrice));
        SetText(screen25Ref2, TextTable.Get(TextKeys.MenuLivesUpgradeCaption));
        Refit(screen25Label1);
        PopPanelIn(screen25Panel, false);
    }

    partial void UpdateLivesOffer()
    {
        if (EscapePressed())
        {
            LeaveLives();
            return;
        }
        if (PointerWentDown())
        {
            TryPressButton(screen25Button1, 0);
            TryPressButton(coinsButton, 0);
            TryPressButton(screen25Button2, 0);
            TryPressButton(screen25Button3, 0);
            TryPressButton(screen25Button4, 0);
        }
        if (!PointerWentUp())
            return;
        bool handled = true;
        if (TryReleaseButton(screen25Button1, 0, true))
            LeaveLives();
        else if (TryReleaseButton(coinsButton, 0, true))
            ShowScreen(15);
        else if (TryReleaseButton(screen25Button3, 0, true) || TryReleaseButton(screen25Button4, 0, true))
            ShowScreen(26);
        else if (TryReleaseButton(screen25Button2, 0, true))
            BuyLives(true);
        else
            handled = false;
        EndRelease(handled, false);
    }

    // ---- shared by both lives screens

    void LeaveLives()
    {
        AskRefillNoticeWhenOut();
        ShowScreen(MapScreen);
    }

    // With no life left, the player is told by a local notification when the lives are back.
    static void AskRefillNoticeWhenOut()
    {
        if (GameState.lives != 0)
            return;
        GameState.lifeAlertFlag = true;
        GameState.ScheduleNotifications();
    }

    // A full refill for the price shown; too few coins leads to the coin shop.
    void BuyLives(bool offerScreen)
    {
        if (GameState.coins < livesPrice)
        {
            ShowScreen(15);
            return;
        }
        GameState.AddCoins(-livesPrice);
        VantrelGameAnalytics analytics = VantrelGameAnalytics.Instance;
        if (analytics != null)
        {
            if (offerScreen)
            {
                try
                {
                    analytics.TrackEvent09(GameState.maxLives - GameState.lives, livesPrice);
                }
                catch (Exception e)
                {
                    Debug.LogWarning("Analytics event failed: " + e.Message);
                }
            }
            else
                analytics.TrackEvent09(GameState.maxLives - GameState.lives, livesPrice);
        }
        GameState.ResetLifeTimer();
        RefreshCounters();
        if (previousScreen == 8 || previousScreen == 9)
        {
            musicFading = true;
            musicFadeStart = Time.time;
            ShowScreen(previousScreen);
        }
        else
            ShowScreen(MapScreen);
    }

    // ---- screen 10

    partial void ShowBoosterShop(bool show)
    {
        if (!show)
        {
            PlaceCounterAnchors(false);
            PopPanelOut(boosterShopPanel);
            return;
        }
        PlaceCounterAnchors(true);
        SetText(boosterShopRef2, TextTable.Get(TextKeys.BoosterShopTitle));
        FadeBackdrop(true);
        SetText(boosterShopRef3, TextTable.Format(GameState.coins));
        int kind = boosterShopKind;
        if (kind >= 1 && kind <= 3)
        {
            float size, spacing;
            BoosterDescriptionLook(kind, TextTable.currentLanguage, out size, out spacing);
            string description = TextTable.Get(BoosterShopTextKeys[kind - 1]);
            SetText(boosterShopRef1, TextTable.Get(BoosterShopNameKeys[kind - 1]));
            if (boosterShopLabel1 != null)
            {
                boosterShopLabel1.text = description;
                boosterShopLabel1.size = size;
                boosterShopLabel1.lineSpacing = spacing;
            }
            if (boosterShopLabel2 != null)
                boosterShopLabel2.text = Number(boosterPrice);
            SetActive(boosterShopObject1, kind == 1);
            SetActive(boosterShopObject2, kind == 2);
            SetActive(boosterShopObject3, kind == 3);
            ScreenAnchor anchor = boosterShopLabel1 != null ? boosterShopLabel1.GetComponent<ScreenAnchor>() : null;
            if (anchor != null)
            {
                int offset = description.Split('\n').Length > 1 ? BoosterDescriptionLines : BoosterDescriptionOneLine;
                anchor.portraitOffsetY = offset;
                anchor.landscapeOffsetY = offset;
                anchor.portraitFlip = false;
                anchor.landscapeFlip = false;
                anchor.Apply();
            }
        }
        if (boosterShopLabel1 != null)
            boosterShopLabel1.Refresh(true);
        if (boosterShopLabel2 != null)
            boosterShopLabel2.Refresh(true);
        PopPanelIn(boosterShopPanel, false);
    }

    public static readonly string[] BoosterShopNameKeys = { TextKeys.BoosterShopName1, TextKeys.BoosterShopName2, TextKeys.BoosterShopName3 };
    public static readonly string[] BoosterShopTextKeys = { TextKeys.BoosterShopText1, TextKeys.BoosterShopText2, TextKeys.BoosterShopText3 };

    // The description's character size and line spacing: some languages' longer texts are set
    // smaller with wider lines.
    public static void BoosterDescriptionLook(int kind, string language, out float size, out float spacing)
    {
        size = 1.0f;
        spacing = 1.0f;
        bool de = language == LanguageCode.German, es = language == LanguageCode.Spanish;
        bool fr = language == LanguageCode.French, it = language == LanguageCode.Italian;
        if ((kind == 1 && (de || es)) || (kind == 2 && (fr || it)) || (kind == 3 && de))
        {
            size = 0.8f;
            spacing = 1.4f;
        }
        else if (kind == 2 && es)
        {
            size = 0.75f;
            spacing = 1.5f;
        }
        else if (kind == 3 && fr)
        {
            size = 0.7f;
            spacing = 1.7f;
        }
    }

    // ---- labels

    static void SetLabelText(BitmapText label, string text)
    {
        if (label == null)
            return;
        label.text = text;
        label.Refresh(true);
    }

    static void Refit(BitmapText label)
    {
        TextMeshFitter fitter = label != null ? label.GetComponent<TextMeshFitter>() : null;
        if (fitter != null)
            fitter.SetText(false);
    }
}
