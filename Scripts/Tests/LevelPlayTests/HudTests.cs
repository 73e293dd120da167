using System.Collections;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // The HUD's states, prices, coins, the shop, lives and continue panels,
    // tips, presses and releases, on the play scene's HUD.
    public class HudTests
    {
        // The start-up scene's application controller.
        static GameAppController App()
        {
            if (GameAppController.Instance == null)
            {
                GameObject o = new GameObject("Game App Controller");
                o.AddComponent<GameAppController>();
                TestRunner.Keep(o);
            }
            GameAppController app = GameAppController.Instance;
            app.alerts.Clear();
            return app;
        }

        static IEnumerator Level()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            TextTable.Load(LanguageCode.English);
            IEnumerator play = Scene.PlayUntilClock("level7", 7, 5, 100);
            while (play.MoveNext())
                yield return play.Current;
        }

        // The score's caption with its icon and the moves' caption with theirs keep a gap of at
        // least 24 pixels at the reference scale between them (the layout is the same share of
        // the screen on every portrait screen, so a small screen keeps a visible gap too).
        [Test]
        public static IEnumerator TheScoreAndMovesCaptionsKeepAGapBetweenThem()
        {
            return Scene.Guard(CaptionGapSteps());
        }

        static float Edge(string holder, bool right)
        {
            GameObject o = GameObject.Find(holder);
            Assert.IsTrue(o != null, "the HUD's " + holder);
            float edge = right ? float.MinValue : float.MaxValue;
            foreach (Renderer r in o.GetComponentsInChildren<Renderer>())
                if (r.enabled && r.gameObject.activeInHierarchy && r.bounds.extents.x > 0)
                    edge = right ? Mathf.Max(edge, r.bounds.max.x) : Mathf.Min(edge, r.bounds.min.x);
            return edge;
        }

        static IEnumerator CaptionGapSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            float gap = (Edge("Moves Holder", false) - Edge("Score Holder", true)) / ScreenUtil.worldPerPixel / ScreenUtil.GetUiScale();
            Assert.IsTrue(gap >= 24.0f, "a gap of " + gap + " pixels between the score's caption and the moves' icon");
        }

        // The pause panel shows the level's goal strip (it opens the strip's holder): the strip
        // lies inside the panel's ground and in front of it (nearer the camera, so the ground
        // does not veil it), and clear of the panel's buttons and toggles.
        [Test]
        public static IEnumerator ThePausePanelShowsTheGoalStripInFrontOfItsGroundClearOfItsButtons()
        {
            return Scene.Guard(PauseStripSteps());
        }

        static bool Overlap(Bounds a, Bounds b)
        {
            return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
        }

        static IEnumerator PauseStripSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            hud.CloseAllPanels();
            // The level's own showing of the strip over first.
            Transform strip = Scene.session.goalIntroText.transform.parent;
            for (int i = 0; i < 600 && strip.gameObject.activeSelf; i++)
                yield return null;
            Assert.IsFalse(strip.gameObject.activeSelf, "the strip of the level's start put away");
            hud.ShowPausePanel(true, true);
            try
            {
                IEnumerator pop = Scene.Until(Time.time + 1.0f, 120);
                while (pop.MoveNext())
                    yield return pop.Current;
                Assert.IsTrue(strip.gameObject.activeInHierarchy, "the goal strip shows with the pause panel");
                Renderer stripGround = strip.Find("Panel").GetComponent<Renderer>();
                Renderer ground = hud.pauseRoot.transform.Find("Back").GetComponent<Renderer>();
                Bounds s = stripGround.bounds, g = ground.bounds;
                Assert.IsTrue(s.min.x >= g.min.x && s.max.x <= g.max.x && s.min.y >= g.min.y && s.max.y <= g.max.y,
                              "the strip " + s.min + "-" + s.max + " inside the panel " + g.min + "-" + g.max);
                Assert.IsTrue(s.center.z < g.center.z && Scene.session.goalIntroText.GetComponent<Renderer>().bounds.center.z < g.center.z,
                              "the strip and its text in front of the panel's ground");
                Renderer[] buttons = { hud.quitButton, hud.resumeButton, hud.soundToggle, hud.musicToggle };
                foreach (Renderer b in buttons)
                    Assert.IsFalse(Overlap(b.bounds, s), b.name + " " + b.bounds.min + "-" + b.bounds.max + " clear of the strip " + s.min + "-" + s.max);
            }
            finally
            {
                hud.ShowPausePanel(false, true);
            }
        }

        [Test]
        public static void EachOfferHasItsPriceInCoins()
        {
            int[] prices = { -1, 15, 20, 20, 20, 5, 5, 15, 15, 15, -1 };
            for (int kind = 0; kind < prices.Length; kind++)
                Assert.AreEqual(prices[kind], GameHud.GetOfferPrice(kind), "offer kind " + kind);
        }

        [Test]
        public static void TheShopSellsTheProductsOfItsVariant()
        {
            Assert.AreEqual(StoreProducts.CoinPackB + " 25", GameHud.ShopProduct(0, 0) + " " + GameHud.ShopAmount(0, 0), "the default's first pack");
            Assert.AreEqual(StoreProducts.CoinPackH + " 2000", GameHud.ShopProduct(0, 5) + " " + GameHud.ShopAmount(0, 5), "its last");
            Assert.AreEqual(StoreProducts.CoinPackA + " 15", GameHud.ShopProduct(1, 0) + " " + GameHud.ShopAmount(1, 0), "variant 1");
            Assert.AreEqual(StoreProducts.CoinPackG + " 800", GameHud.ShopProduct(2, 0) + " " + GameHud.ShopAmount(2, 0), "variant 2");
            Assert.AreEqual(GameHud.ShopProduct(0, 3), GameHud.ShopProduct(-1, 3), "an unset variant is the default");
            Assert.AreEqual(GameHud.ShopProduct(0, 3), GameHud.ShopProduct(7, 3), "so is any other");
        }

        [Test]
        public static void TipsFollowTheDayOfTheCycleWithTheirGroupsIcon()
        {
            Assert.AreEqual(10, GameHud.GetTipNumber(1), "day 1");
            Assert.AreEqual(8, GameHud.GetTipNumber(8), "day 8");
            Assert.AreEqual(3, GameHud.GetTipNumber(31), "day 31");
            Assert.AreEqual(0, GameHud.GetTipNumber(0), "day 0 is answered unchanged");
            Assert.AreEqual(40, GameHud.GetTipNumber(40), "so is day 40");
            int[] tips = { 1, 5, 6, 10, 11, 15, 16, 19, 20, 23, 24, 27, 28, 31 };
            int[] icons = { 1, 1, 0, 0, 3, 3, 4, 4, 2, 2, 5, 5, 6, 6 };
            for (int i = 0; i < tips.Length; i++)
                Assert.AreEqual(icons[i], GameHud.TipIcon(tips[i]), "the icon of tip " + tips[i]);
        }

        [Test]
        public static void TheFirstTutorialLevelsShowOnlyTheSecondBooster()
        {
            for (int level = 0; level <= 12; level++)
                Assert.AreEqual(level >= 1 && level <= 6 || level == 9, GameHud.BoostersLockedFor(level), "level " + level);
        }

        [Test]
        public static void LongOfferTitlesAreNarrowedInTheirLanguages()
        {
            Assert.AreEqual(new Vector2(0.8f, 1.2f), GameHud.OfferTitleScale(7, LanguageCode.German), "kind 7 in German");
            Assert.AreEqual(new Vector2(0.75f, 1.2f), GameHud.OfferTitleScale(8, LanguageCode.Spanish), "kind 8 in Spanish");
            Assert.AreEqual(new Vector2(0.7f, 1.4f), GameHud.OfferTitleScale(9, LanguageCode.French), "kind 9 in French");
            Assert.AreEqual(new Vector2(1, 1), GameHud.OfferTitleScale(7, LanguageCode.English), "English keeps its size");
        }

        // A collected coin opens the day's tip 2 s after the coin's clear, and adds its coin,
        // also in a scene that has no coin effect.
        [Test]
        public static IEnumerator ACoinWithoutItsEffectStillOpensTheDaysTipAfterItsDelay() { return Scene.Guard(CoinTipSteps()); }

        static IEnumerator CoinTipSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            Match3 board = Scene.board;
            GameObject effect = board.coinEffectPrefab;
            int coins = GameState.coins;
            board.coinEffectPrefab = null;
            try
            {
                Assert.AreEqual(1, hud.state, "play");
                Match3.Int2 p = new Match3.Int2(4, 4);
                board.GetPiece(p).clearDelay = 0.1f;
                float now = Time.time;
                board.CollectCoinAt(p);
                Assert.AreEqual(coins + 1, GameState.coins, "the coin");
                IEnumerator wait = Scene.Until(now + 1.9f, 600);
                while (wait.MoveNext())
                    yield return wait.Current;
                Assert.AreEqual(1, hud.state, "no tip before the delay");
                wait = Scene.Until(now + 2.3f, 600);
                while (wait.MoveNext())
                    yield return wait.Current;
                Assert.AreEqual(7, hud.state, "the tip 2 s after the clear");
            }
            finally
            {
                board.coinEffectPrefab = effect;
                GameState.coins = coins;
                GameState.StoreInt(GameState.Keys.coins, coins);
            }
            hud.ShowTipPanel(false);
            yield return null;
        }

        [Test]
        public static IEnumerator ThePanelsOpenAndCloseThroughTheirStates() { return Scene.Guard(ThePanelsOpenAndCloseThroughTheirStatesSteps()); }

        static IEnumerator ThePanelsOpenAndCloseThroughTheirStatesSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            Assert.AreEqual(1, hud.state, "play");
            hud.ShowPausePanel(true, true);
            Assert.AreEqual(2, hud.state, "paused");
            Assert.AreEqual(5, Scene.board.boosterMode, "the board's input rests");
            Assert.IsTrue(hud.pauseRoot.activeSelf, "the pause panel shows");
            Assert.AreEqual("LEVEL 7", hud.pauseLevelLabel.text, "its title");
            hud.ShowPausePanel(false, true);
            Assert.AreEqual(1, hud.state, "back to play");
            Assert.AreEqual(0, Scene.board.boosterMode, "the board's input is back");
            hud.ShowPausePanel(true, true);
            hud.RequestQuit();
            Assert.AreEqual(6, hud.state, "the quit question");
            Assert.IsTrue(hud.quitRequested && hud.quitConfirmRoot.activeSelf, "asked");
            hud.ShowQuitConfirm(false);
            hud.ShowPausePanel(true, true);
            Assert.AreEqual(2, hud.state, "no: paused again");
            hud.ShowPausePanel(false, true);
            hud.quitRequested = false;
            hud.ShowPreLevelPanel(true);
            Assert.AreEqual(0, hud.state, "the pre-level panel");
            Assert.IsTrue(hud.preLevelTarget != null && hud.preLevelGoalText != null && hud.preLevelTitle != null, "the panel's texts");
            Assert.AreEqual(Scene.session.settings.starScore3.ToString(), hud.preLevelTarget.text, "its target score");
            Assert.AreEqual(PlaySession.DescribeGoals(Scene.session.settings), hud.preLevelGoalText.text, "its goal text");
            Assert.AreEqual("LEVEL 7", hud.preLevelTitle.text, "its title");
            hud.ShowPreLevelPanel(false);
            hud.EnterPlayState();
            Assert.AreEqual(1, hud.state, "play");
            yield return null;
        }

        // The pre-level panel's taps: a booster held is selected and deselected (its button back
        // to scale one), one not held opens its offer, close clears every selection and play
        // keeps them; the stars show the level's stored result.
        [Test]
        public static IEnumerator ThePreLevelPanelsTapsSelectOfferCloseAndPlay() { return Scene.Guard(ThePreLevelPanelsTapsSelectOfferCloseAndPlaySteps()); }

        // A tap, then the 1.25 s of the released button's spring, which the next tap waits out.
        static IEnumerator TapAndSpring(Renderer r)
        {
            IEnumerator tap = Scene.Tap(r);
            while (tap.MoveNext())
                yield return tap.Current;
            IEnumerator spring = Scene.Until(Time.time + 1.3f, 120);
            while (spring.MoveNext())
                yield return spring.Current;
        }

        static IEnumerator OpenPreLevelPanel(GameHud hud)
        {
            hud.ShowPreLevelPanel(true);
            IEnumerator wait = Scene.Until(Time.time + 0.7f, 90);
            while (wait.MoveNext())
                yield return wait.Current;
        }

        static IEnumerator ThePreLevelPanelsTapsSelectOfferCloseAndPlaySteps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            GameHud hud = Scene.hud;
            Scene.Choose("level7", 7, 5, 100);
            int stars = GameState.GetLevelStars(6), score = GameState.GetLevelScore(6);
            GameState.SetLevelResult(6, 2, 500, false);
            GameState.boosterB2 = 0;
            GameState.boosterB3 = 2;
            GameState.boosterB1 = 1;
            Scene.session.LoadLevelData("level7");
            IEnumerator open = OpenPreLevelPanel(hud);
            while (open.MoveNext())
                yield return open.Current;
            try
            {
                Assert.IsTrue(hud.starRenderers[0].enabled && hud.starRenderers[1].enabled && !hud.starRenderers[2].enabled, "two stars of the stored result");
                // The second booster (group B counter 3) is held twice: a tap selects it, a second deselects it.
                IEnumerator tap = TapAndSpring(hud.preBoosterButtonB3);
                while (tap.MoveNext())
                    yield return tap.Current;
                Assert.IsTrue(GameState.preBoosterOn3 && hud.preBoosterChecks[1].activeSelf, "selected, its mark on");
                tap = TapAndSpring(hud.preBoosterButtonB3);
                while (tap.MoveNext())
                    yield return tap.Current;
                Assert.IsFalse(GameState.preBoosterOn3 || hud.preBoosterChecks[1].activeSelf, "deselected, its mark off");
                Assert.AreNear(1.0f, hud.preBoosterButtonB3.transform.localScale.x, 1e-5f, "the button back to scale one");
                // The first (counter 2) is not held: its tap opens its offer, never selects it.
                tap = TapAndSpring(hud.preBoosterButtonB2);
                while (tap.MoveNext())
                    yield return tap.Current;
                Assert.AreEqual(3, hud.state, "the booster's offer");
                Assert.AreEqual(7, hud.offerKind, "of its kind");
                Assert.IsFalse(GameState.preBoosterOn2, "not selected");
                hud.ShowBoosterOffer(false);
                open = OpenPreLevelPanel(hud);
                while (open.MoveNext())
                    yield return open.Current;
                // Close clears every selection.
                tap = TapAndSpring(hud.preBoosterButtonB1);
                while (tap.MoveNext())
                    yield return tap.Current;
                Assert.IsTrue(GameState.preBoosterOn1, "the third selected");
                tap = Scene.Tap(hud.preLevelCloseButton);
                while (tap.MoveNext())
                    yield return tap.Current;
                // Not left: the test stays in the level.
                hud.CancelInvoke();
                tap = Scene.Until(Time.time + 1.3f, 120);
                while (tap.MoveNext())
                    yield return tap.Current;
                Assert.IsFalse(GameState.preBoosterOn1 || GameState.preBoosterOn2 || GameState.preBoosterOn3, "close clears the selections");
                // Play keeps them.
                open = OpenPreLevelPanel(hud);
                while (open.MoveNext())
                    yield return open.Current;
                tap = TapAndSpring(hud.preBoosterButtonB1);
                while (tap.MoveNext())
                    yield return tap.Current;
                tap = Scene.Tap(hud.preLevelPlayButton);
                while (tap.MoveNext())
                    yield return tap.Current;
                // Before the play step (0.25 s later) applies the selection.
                Assert.AreEqual(1, hud.state, "play");
                Assert.IsTrue(GameState.preBoosterOn1, "play keeps the selection");
            }
            finally
            {
                GameState.preBoosterOn1 = GameState.preBoosterOn2 = GameState.preBoosterOn3 = false;
                GameState.SetLevelResult(6, stars, score, false);
            }
            IEnumerator settle = Scene.Frames(30);
            while (settle.MoveNext())
                yield return settle.Current;
            hud.EnterPlayState();
        }

        [Test]
        public static IEnumerator BuyingWithCoinsTakesTheExactPriceOrOpensTheShop() { return Scene.Guard(BuyingWithCoinsTakesTheExactPriceOrOpensTheShopSteps()); }

        static IEnumerator BuyingWithCoinsTakesTheExactPriceOrOpensTheShopSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            App();
            GameState.variant = 0;
            GameState.coins = 20;
            int before = GameState.GetBoosterA(2);
            hud.offerKind = 2;
            hud.ShowBoosterOffer(true);
            Assert.AreEqual(3, hud.state, "the booster offer");
            hud.BuyWithCoins(2);
            Assert.AreEqual(0, GameState.coins, "exactly the price");
            Assert.AreEqual(before + 3, GameState.GetBoosterA(2), "three boosters");
            Assert.AreEqual(2, Scene.board.boosterMode, "and the booster is selected");
            hud.HideBoosterButtons();
            Scene.board.SetBoosterMode(0);
            GameState.coins = 19;
            hud.state = 1;
            hud.offerKind = 3;
            hud.ShowBoosterOffer(true);
            hud.BuyWithCoins(3);
            Assert.AreEqual(19, GameState.coins, "one coin short: nothing taken");
            Assert.AreEqual(9, hud.state, "the coin shop instead");
            Assert.AreEqual(3, hud.previousState, "opened from the offer");
            Assert.AreEqual(PlayerPricesText(), hud.packPriceLabels[0].text, "the store's price text");
            Assert.AreEqual("25", hud.packAmountLabels[0].text, "the default variant's first pack");
            hud.ShowCoinShop(false);
            Assert.AreEqual(3, hud.state, "closing the shop re-opens the offer");
            hud.ShowBoosterOffer(false);
            Assert.AreEqual(1, hud.state, "and closing that, play");
            yield return null;
        }

        static string PlayerPricesText() { return StoreManager.Instance != null ? StoreManager.NoPriceText : GameAppController.StoreUnavailableText; }

        [Test]
        public static IEnumerator PurchasesAreRecordedAndTheirAnswersShown() { return Scene.Guard(PurchasesAreRecordedAndTheirAnswersShownSteps()); }

        static IEnumerator PurchasesAreRecordedAndTheirAnswersShownSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            GameAppController app = App();
            TestStoreBackEnd store = TestStore.Install();
            GameState.coins = 30;
            GameState.variant = 1;
            hud.ShowCoinShop(true);
            hud.BuyProduct(GameHud.ShopProduct(GameState.variant, 2));
            Assert.AreEqual(StoreProducts.CoinPackC, store.bought[0], "the shop's third pack of variant 1");
            Assert.IsTrue(app.storeBusy, "waiting for the store");
            store.Answer(-1);
            Assert.AreEqual(30, GameState.coins, "a failed purchase keeps the balance");
            Assert.Contains(TextTable.Get(TextKeys.PurchaseFailedTitle), app.alerts[0], "the failure's alert");
            hud.BuyProduct(StoreProducts.CoinPackB);
            store.Answer(0);
            Assert.Contains(TextTable.Get(TextKeys.PurchaseCancelledTitle), app.alerts[1], "the cancel's alert");
            hud.BuyProduct(StoreProducts.CoinPackB);
            store.Answer(25);
            Assert.Contains("25", app.alerts[2], "the coins added");
            Assert.AreEqual("55", hud.shopCoinsLabel.text, "the shop's new balance shown");
            GameState.variant = 2;
            hud.ShowCoinShop(false);
            Assert.AreEqual(1, hud.state, "play again");
            yield return null;
        }

        [Test]
        public static IEnumerator TheOfferCountersChooseTheCoinPanelOrTheStorePanel() { return Scene.Guard(TheOfferCountersChooseTheCoinPanelOrTheStorePanelSteps()); }

        static IEnumerator TheOfferCountersChooseTheCoinPanelOrTheStorePanelSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            GameState.continueOfferCount = 0;
            hud.OpenContinueOffer(true);
            Assert.AreEqual("11 5 2", hud.state + " " + hud.offerKind + " " + hud.panelVariant, "no continue offers counted: the store panel for moves");
            hud.ShowStoreOfferPanel(false);
            hud.EnterPlayState();
            GameState.continueOfferCount = 1;
            hud.OpenContinueOffer(false);
            Assert.AreEqual("10 6 1", hud.state + " " + hud.offerKind + " " + hud.panelVariant, "one counted: the coin panel for time");
            Assert.AreEqual("5", hud.livesAmountLabel.text, "a continue's price");
            hud.ShowLivesPanel(false);
            hud.EnterPlayState();
            GameState.continueOfferCount = 0;
            GameState.livesOfferCount = 0;
            hud.panelVariant = 0;
            hud.ShowLivesPanel(true);
            Assert.AreEqual(11, hud.state, "lives with no lives offer counted: the store panel");
            hud.ShowStoreOfferPanel(false);
            GameState.livesOfferCount = 1;
            hud.EnterPlayState();
            // The lives panel closed above before its pop-in came stays closed.
            IEnumerator wait = Scene.Until(Time.time + 1.5f, 200);
            while (wait.MoveNext())
                yield return wait.Current;
            PopObject pop = hud.livesPanelRoot.GetComponent<PopObject>();
            GameObject shown = pop.target != null ? pop.target : hud.livesPanelRoot;
            Assert.IsFalse(shown.activeInHierarchy, "the lives panel closed before it popped in stays closed");
        }

        [Test]
        public static IEnumerator RefillingThreeOfFiveLivesCostsSixCoinsThroughTheBuyButton() { return Scene.Guard(RefillingThreeOfFiveLivesCostsSixCoinsThroughTheBuyButtonSteps()); }

        static IEnumerator RefillingThreeOfFiveLivesCostsSixCoinsThroughTheBuyButtonSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            GameState.lives = 2;
            GameState.lifeTime = GameClock.Now().AddHours(1);
            GameState.coins = 10;
            GameState.livesOfferCount = 1;
            hud.panelVariant = 0;
            hud.ShowLivesPanel(true);
            Assert.AreEqual(10, hud.state, "the lives panel for coins");
            Assert.AreEqual("6", hud.livesAmountLabel.text, "three of five lives missing: six coins");
            IEnumerator wait = Scene.Until(Time.time + 1.0f, 120);
            while (wait.MoveNext())
                yield return wait.Current;
            IEnumerator tap = Scene.Tap(hud.livesBuyButton);
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.AreEqual(4, GameState.coins, "six coins paid");
            Assert.AreEqual(GameState.maxLives, GameState.lives, "every life back");
            Assert.AreEqual(0, hud.state, "then the pre-level panel");
            hud.ShowPreLevelPanel(false);
            hud.EnterPlayState();
            GameState.lives = 1;
            GameState.lifeTime = GameClock.Now().AddHours(1);
            GameState.coins = 5;
            hud.panelVariant = 0;
            hud.ShowLivesPanel(true);
            Assert.AreEqual("8", hud.livesAmountLabel.text, "four missing: eight");
            wait = Scene.Until(Time.time + 1.0f, 120);
            while (wait.MoveNext())
                yield return wait.Current;
            tap = Scene.Tap(hud.livesBuyButton);
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.AreEqual(5, GameState.coins, "too few coins: nothing paid");
            Assert.AreEqual(9, hud.state, "the coin shop instead");
            hud.ShowCoinShop(false);
            Assert.AreEqual(10, hud.state, "closing it re-opens the lives panel");
            hud.ShowLivesPanel(false);
            hud.EnterPlayState();
            GameState.lives = 5;
            yield return null;
        }

        [Test]
        public static IEnumerator ClosingATipGivesOneCoin() { return Scene.Guard(ClosingATipGivesOneCoinSteps()); }

        static IEnumerator ClosingATipGivesOneCoinSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            GameState.coins = 7;
            GameState.collectibleIndex = 31;
            hud.ShowTipPanel(true);
            Assert.AreEqual(7, hud.state, "the tip panel");
            Assert.AreEqual(TextTable.Get(GameHud.TipPrefix + "3"), hud.tipText.text.Replace(TextTable.LineBreakText, TextTable.WordSeparator), "day 31's tip");
            for (int i = 0; i < hud.tipIcons.Length; i++)
                Assert.AreEqual(i == 1, hud.tipIcons[i].enabled, "tip 3's icon group " + i);
            hud.ShowTipPanel(false);
            Assert.AreEqual(8, GameState.coins, "one coin");
            Assert.IsTrue(hud.tipClosing, "the reward shows");
            IEnumerator wait = Scene.Until(Time.time + 2.5f, 300);
            while (wait.MoveNext())
                yield return wait.Current;
            Assert.AreEqual(1, hud.state, "play again once the reward is gone");
        }

        [Test]
        public static IEnumerator EveryTipIsWrappedToThePanelsWidthInEveryLanguage() { return Scene.Guard(EveryTipIsWrappedToThePanelsWidthInEveryLanguageSteps()); }

        static IEnumerator EveryTipIsWrappedToThePanelsWidthInEveryLanguageSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            Renderer drawn = hud.tipText.GetComponent<Renderer>();
            float limit = GameHud.TipTextWidth * ScreenUtil.GetUiScale() * ScreenUtil.worldPerPixel;
            int wrapped = 0;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    for (int day = 1; day <= 31; day++)
                    {
                        GameState.collectibleIndex = day;
                        hud.ShowTipPanel(true);
                        string shown = hud.tipText.text;
                        string tip = TextTable.Get(GameHud.TipPrefix + GameHud.GetTipNumber(day));
                        Assert.AreEqual(tip, shown.Replace(TextTable.LineBreakText, TextTable.WordSeparator), language + " day " + day + ": every word, in order");
                        if (shown.Contains(TextTable.LineBreakText))
                            wrapped++;
                        foreach (string line in shown.Split('\n'))
                        {
                            hud.tipText.text = line;
                            Assert.IsTrue(drawn.bounds.extents.x * 2.0f <= limit || line.IndexOf(' ') < 0,
                                language + " day " + day + ": \"" + line + "\" is within the panel");
                        }
                    }
                }
            }
            finally
            {
                TextTable.Load(LanguageCode.English);
            }
            hud.ShowTipPanel(false);
            IEnumerator wait = Scene.Until(Time.time + 2.5f, 300);
            while (wait.MoveNext())
                yield return wait.Current;
            Assert.IsTrue(wrapped > 31, "long tips take several lines (" + wrapped + ")");
        }

        [Test]
        public static IEnumerator AReleaseCountsWithinTheMarginOfThePressedButtonOnly() { return Scene.Guard(AReleaseCountsWithinTheMarginOfThePressedButtonOnlySteps()); }

        static IEnumerator AReleaseCountsWithinTheMarginOfThePressedButtonOnlySteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            hud.ShowPausePanel(true, true);
            IEnumerator wait = Scene.Until(Time.time + 0.6f, 120);
            while (wait.MoveNext())
                yield return wait.Current;
            Renderer resume = hud.resumeButton;
            Vector3 c = Scene.ScreenPoint(resume);
            float y = Screen.height - c.y;
            // Released beyond the margin: not accepted, the panel stays.
            PlayerHooks.PointerTouch(0, c.x, y);
            yield return null;
            yield return null;
            Assert.AreEqual(resume.gameObject.GetInstanceID(), hud.pressedButtonId, "the press is on the resume button");
            Assert.AreNear(0.8f, resume.transform.localScale.x, 1e-5f, "held small");
            // The margin counts from the pressed (smaller) button's edge.
            float half = ScreenUtil.GetCamera().WorldToScreenPoint(resume.bounds.max).x - c.x;
            PlayerHooks.PointerTouch(1, c.x + half + hud.releaseMargin + 6, y);
            yield return null;
            PlayerHooks.PointerTouch(2, c.x + half + hud.releaseMargin + 6, y);
            yield return null;
            yield return null;
            Assert.AreEqual(2, hud.state, "still paused");
            Assert.IsTrue(resume.transform.localScale.x > 0.7f, "springing back");
            wait = Scene.Until(Time.time + 1.4f, 200);
            while (wait.MoveNext())
                yield return wait.Current;
            Assert.AreNear(1.0f, resume.transform.localScale.x, 0, "full size after 1.25 s");
            // Released just within it: accepted.
            PlayerHooks.PointerTouch(0, c.x, y);
            yield return null;
            yield return null;
            Assert.AreEqual(resume.gameObject.GetInstanceID(), hud.pressedButtonId, "pressed again");
            PlayerHooks.PointerTouch(1, c.x + half + hud.releaseMargin - 6, y);
            yield return null;
            PlayerHooks.PointerTouch(2, c.x + half + hud.releaseMargin - 6, y);
            yield return null;
            yield return null;
            Assert.AreEqual(1, hud.state, "resumed");
        }

        // A full gift strip gives one gift: a second tap on the gift button while the first is
        // still being given (its next reward is rolled 3 s later) drops nothing more.
        [Test]
        public static IEnumerator AFullGiftStripGivesOneGiftHoweverOftenItIsTapped() { return Scene.Guard(OneGiftSteps()); }

        static IEnumerator OneGiftSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            Match3 board = Scene.board;
            hud.CloseAllPanels();
            GameState.rewardKind = 0;
            GameState.rewardProgress = 3;
            hud.RefreshProgressStrip();
            hud.boosterReadyTime = 0.0f;
            board.dropBoosterTarget = null;
            IEnumerator tap = Scene.Tap(hud.giftButton);
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.IsTrue(board.dropBoosterTarget != null, "the first tap drops a special piece");
            Assert.IsTrue(board.CanAcceptInput(), "the board takes taps while the gift is given");
            ExpectGift(hud, false, "given, the gift at once");
            board.dropBoosterTarget = null;
            IEnumerator wait = Scene.Until(Time.time + 0.3f, 60);
            while (wait.MoveNext())
                yield return wait.Current;
            tap = Scene.Tap(hud.giftButton);
            while (tap.MoveNext())
                yield return tap.Current;
            Assert.IsTrue(board.dropBoosterTarget == null, "a second tap before the next reward drops nothing");
            wait = Scene.Until(Time.time + 3.5f, 420);
            while (wait.MoveNext())
                yield return wait.Current;
            Assert.AreEqual(0, GameState.rewardProgress, "the next reward rolled once the gift was given");
            Assert.IsTrue(GameState.rewardKind != 0, "a new reward kind");
            // Half a second after the next reward rolled: its strip starts again, and the gift
            // neither lights its full light nor pulses while a tap on it gives nothing.
            ExpectGift(hud, false, "the next reward rolled, the gift");
            ExpectStrip(hud, GameState.rewardKind, 0, "the next reward's strip");
        }

        // The gift looks ready only while a tap on it gives something: below three rewards it
        // is dimmed and still, with one light more than the rewards collected in its kind's
        // row; at three it is whole and pulses, with only its row's full light.
        [Test]
        public static IEnumerator TheGiftLooksReadyOnlyWhileATapOnItGivesSomething() { return Scene.Guard(GiftLookSteps()); }

        static IEnumerator GiftLookSteps()
        {
            IEnumerator level = Level();
            while (level.MoveNext())
                yield return level.Current;
            GameHud hud = Scene.hud;
            hud.CloseAllPanels();
            // (reward kind, rewards collected)
            int[][] cases = { new[] { 0, 0 }, new[] { 1, 1 }, new[] { 2, 2 }, new[] { 1, 3 }, new[] { 0, 4 } };
            foreach (int[] c in cases)
            {
                GameState.rewardKind = c[0];
                GameState.rewardProgress = c[1];
                hud.RefreshProgressStrip();
                string what = "kind " + c[0] + ", " + c[1] + " collected";
                ExpectGift(hud, c[1] >= 3, what);
                ExpectStrip(hud, c[0], c[1], what);
            }
            GameState.rewardProgress = 0;
            hud.RefreshProgressStrip();
        }

        static void ExpectGift(GameHud hud, bool ready, string what)
        {
            Color[] colours = hud.giftButton.GetComponent<MeshFilter>().mesh.colors;
            Assert.IsTrue(colours.Length > 0, what + ": the gift's colours");
            Assert.AreNear(ready ? 1.0f : GameHud.GiftWaitingAlpha, colours[0].a, 0.01f, what + (ready ? " drawn whole" : " dimmed"));
            ScaleTween tween = hud.giftButton.GetComponent<ScaleTween>();
            Assert.AreEqual(ready, tween.enabled, what + (ready ? " pulses" : " stands still"));
        }

        static void ExpectStrip(GameHud hud, int kind, int collected, string what)
        {
            for (int i = 0; i < hud.progressLights.Length; i++)
            {
                bool on = collected >= 3 ? i == 5 * kind + 4 : i >= 5 * kind && i <= 5 * kind + collected;
                Assert.AreEqual(on, hud.progressLights[i].enabled, what + ": light " + i);
            }
        }
    }
}
