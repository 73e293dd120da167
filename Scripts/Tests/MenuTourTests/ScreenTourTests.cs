using System.Collections;
using System.IO;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // The menu's screens one after another, each reached by real taps where a path exists
    // (else shown as its callers show it), left until its pops settle, checked (no missing
    // text key logged, its panel inside the frame, its labels not empty) and saved with
    // Application.CaptureScreenshot into the Documents folder as "<name>-frame.png"; the
    // player's native tests compare each with its golden image. The test bundle's information
    // scene comes last.
    public class ScreenTourTests
    {
        public static readonly string[] Frames = { "menu-title", "menu-about", "menu-options", "menu-languages", "menu-links", "menu-code", "menu-information", "menu-map", "menu-level-start",
                                                   "menu-requests", "menu-level-start-social", "menu-reload", "menu-gate-friends", "menu-gate-timer-0",
                                                   "menu-gate-timer-1", "menu-gate-timer-2", "menu-gate-reminder", "menu-gate-help", "menu-episode-end",
                                                   "menu-episode-text", "menu-gate-opened", "menu-search-1", "menu-search-2", "menu-search-3", "menu-hunt",
                                                   "menu-hunt-result", "menu-coin-shop", "menu-lives-offer", "information", "menu-title-fr", "menu-about-fr",
                                                   "menu-options-fr", "menu-languages-fr", "menu-links-fr", "menu-code-fr", "menu-information-fr", "menu-level-start-fr",
                                                   "menu-gate-friends-fr", "menu-gate-timer-1-fr", "menu-gate-reminder-fr", "menu-gate-help-fr", "menu-episode-end-fr",
                                                   "menu-coin-shop-fr", "menu-lives-offer-fr", "menu-map-fr", "menu-map-options-fr", "menu-map-options" };
        // Saved and probed, not compared whole.
        public static readonly string[] Shots = { "menu-upgrade-shop", "menu-lives", "menu-booster-shop" };

        static IEnumerator Save(string name)
        {
            // Pops take 0.9 s to settle after their quarter-second delay.
            yield return Menu.Wait(1.3f);
            yield return Capture(name);
        }

        static IEnumerator Capture(string name)
        {
            yield return Screenshots.Save(name + "-frame.png");
        }

        static void InsideTheFrame(GameObject panel, string what)
        {
            Transform ground = panel.transform.Find("Ground");
            Renderer r = ground != null ? ground.GetComponent<Renderer>() : null;
            Assert.IsTrue(r != null, what + ": its panel");
            Camera c = ScreenUtil.GetCamera();
            Vector3 lo = c.WorldToScreenPoint(r.bounds.min), hi = c.WorldToScreenPoint(r.bounds.max);
            Assert.IsTrue(lo.x >= 0 && lo.y >= 0 && hi.x <= Screen.width && hi.y <= Screen.height,
                          what + ": the panel lies inside the frame (" + lo + " - " + hi + ")");
        }

        // Each page of the map is the picture of its episode: its world's ground and road (worlds of
        // three episodes), its episode's decorations with the numbers of its levels, and on every
        // page after the first the gate's door at the end of its road, also on a page object that
        // showed the first episode before (whose gate was hidden: shown again, the door once stood
        // in the page's middle). The map goes back to the first episode after.
        static void PagesAreTheirEpisodesPictures(ScriptedMenu m)
        {
            MapEpisodeView view = m.mapView;
            int kept = GameState.level;
            try
            {
                // A player past every level: each page shows all its levels as played.
                GameState.level = 240;
                // episode; world
                int[][] cases = { new[] { 2, 1 }, new[] { 5, 2 }, new[] { 14, 5 } };
                foreach (int[] c in cases)
                {
                    view.ShowEpisode(c[0], false, false);
                    LevelPathView page = view.pages[1];
                    string what = "episode " + (c[0] + 1);
                    Assert.AreEqual(15 * c[0] + 1, page.firstLevel, what + ": the front page's first level");
                    Assert.AreEqual("mappaths/background" + (c[0] + 1), page.background.resourceName, what + ": its decorations");
                    Assert.AreEqual("Map World " + c[1], page.pathRenderer.sharedMaterial.mainTexture.name, what + ": its world");
                    Assert.IsFalse(page.background.GetComponent<MeshFilter>().mesh.vertices[0].Equals(Vector3.zero), what + ": the decorations are drawn");
                    float door = page.GateObject.position.y - view.pageRoots[1].position.y;
                    Assert.IsTrue(door > 0.5f, what + ": the gate's door at the top of the page, at the road's end (" + door + " above its middle)");
                }
            }
            finally
            {
                GameState.level = kept;
                view.ShowEpisode(0, false, false);
            }
        }

        // Every label shown has a text, but those named, which may be empty (the range label of a
        // page arrow that leads nowhere).
        static void LabelsShown(GameObject root, string what, params BitmapText[] mayBeEmpty)
        {
            foreach (BitmapText label in root.GetComponentsInChildren<BitmapText>())
                if (label.gameObject.activeInHierarchy && System.Array.IndexOf(mayBeEmpty, label) < 0)
                    Assert.IsTrue(label.text != null && label.text.Trim().Length > 0, what + ": label " + label.name + " has a text");
        }

        // The map's own content plays on under the shops: the frames keep the counters and the
        // shop alone.
        static void HideMapContent(ScriptedMenu m)
        {
            foreach (Transform child in m.mapRoot.transform)
                if (child.name.StartsWith("Map "))
                    child.gameObject.SetActive(false);
            // The lives countdown runs with the clock.
            if (m.livesTimerText != null)
                m.livesTimerText.gameObject.SetActive(false);
        }

        static IEnumerator ShowMapAlone(ScriptedMenu m)
        {
            m.ShowScreen(1);
            HideMapContent(m);
            yield return Menu.Wait(0.2f);
        }

        static void Shown(GameObject panel, string what)
        {
            InsideTheFrame(panel, what);
            LabelsShown(panel, what);
        }

        // A screen of the options: opened by its button, saved as `frame`, its panel and labels
        // checked, closed by its back button to the options again.
        static IEnumerator OptionsScreen(ScriptedMenu m, Renderer button, int screen, string what, string frame, GameObject panel, Renderer back)
        {
            yield return Menu.Tap(button);
            Assert.AreEqual(screen, m.CurrentScreen, "its button opens the " + what);
            yield return Save(frame);
            Shown(panel, what);
            yield return Menu.Tap(back);
            yield return Menu.Wait(0.3f);
        }

        // The title's About button opens the information page with the about text under the
        // About title (saved as `frame`); its back button leads on to the options.
        static IEnumerator AboutThenOptions(ScriptedMenu m, string frame)
        {
            yield return Menu.Tap(m.titleButton4);
            yield return Menu.Wait(0.3f);
            Assert.AreEqual(19, m.CurrentScreen, "the About button opens the information page");
            yield return Save(frame);
            Assert.IsTrue(m.infoAbout.activeInHierarchy && !m.infoHelp.activeInHierarchy, "with the about text");
            Assert.AreEqual(TextTable.Get(TextKeys.TitleAbout), m.screen19Label.text, "under the About title");
            Shown(m.screen19Object, "about");
            yield return Menu.Tap(m.screen19Button);
            Assert.AreEqual(16, m.CurrentScreen, "its back button opens the options");
        }

        static float Distance(Transform t) { return ScreenUtil.GetCamera().WorldToScreenPoint(t.position).z; }

        // A shop that sells for coins brings the coin button and the coin counter (its icon and
        // count) in front of its panel, the counter in front of the button; `shop` false: both
        // back at their resting depths, the counter still in front of the button.
        static void CoinCounterInFront(ScriptedMenu m, GameObject panel, bool shop, string what)
        {
            Assert.IsTrue(m.coinsCounterAnchor != null, what + ": the coin counter's anchor");
            Transform button = m.coinsButton.transform, count = m.coinsText.transform;
            Assert.IsTrue(count.IsChildOf(m.coinsCounterAnchor.transform), what + ": the count moves with the counter");
            float rest = shop ? -1.01f : -0.9f;
            Assert.IsTrue(Mathf.Abs(button.parent.position.z - rest) < 1e-4f, what + ": the coin button's depth " + button.parent.position.z);
            Assert.IsTrue(Mathf.Abs(m.coinsCounterAnchor.transform.position.z - (rest - (shop ? 0.01f : 0.001f))) < 1e-4f,
                          what + ": the coin counter's depth " + m.coinsCounterAnchor.transform.position.z);
            Assert.IsTrue(Distance(count) < Distance(button), what + ": the count in front of its button");
            if (!shop)
                return;
            float front = float.MaxValue;
            foreach (Renderer r in panel.GetComponentsInChildren<Renderer>())
                front = Mathf.Min(front, ScreenUtil.GetCamera().WorldToScreenPoint(r.bounds.min).z);
            Assert.IsTrue(Distance(button) < front, what + ": the coin button in front of every part of the panel");
        }

        // The shops, each reached by taps from the map: the coin shop from the coin button, the
        // lives screens from the lives button (without the upgrade, with no life left, the
        // offer form; with it the plain one), the upgrade shop from the offer, the booster shop
        // from a level start's empty booster.
        static IEnumerator ShopSteps(ScriptedMenu m)
        {
            // The last account's controller goes at the frame's end; the next one wakes after.
            yield return null;
            GameObject app = Menu.LoggedIn();
            try
            {
                Menu.FreshState(0, 120);
                // No life comes back while the tour runs.
                GameState.lifeTime = GameClock.Now().AddHours(1);
                GameState.variant = 2;
                m.RefreshCounters();
                yield return ShowMapAlone(m);
                yield return Menu.Tap(m.coinsButton);
                Assert.AreEqual(15, m.CurrentScreen, "the coin button opens the coin shop");
                yield return Save("menu-coin-shop");
                Shown(m.coinShopPanel, "coin shop");
                Assert.AreEqual(GameAppController.Instance.GetProductPrice(MenuController.CoinPackProduct(0)), m.coinPackPrices[0].text, "the store's price");
                yield return Menu.Tap(m.coinShopCloseButton);
                Assert.AreEqual(1, m.CurrentScreen, "closing goes back to the map");
                HideMapContent(m);

                yield return Menu.Wait(0.2f);
                yield return Menu.Tap(m.livesButton);
                Assert.AreEqual(25, m.CurrentScreen, "no upgrade: the lives screen that offers it");
                yield return Save("menu-lives-offer");
                Shown(m.screen25Panel, "lives offer");
                CoinCounterInFront(m, m.screen25Panel, true, "lives offer");
                Assert.AreEqual("10", m.screen25Label2.text, "no life of five left: a full refill's price");

                yield return Menu.Tap(m.screen25Button3);
                Assert.AreEqual(26, m.CurrentScreen, "the offer opens the upgrade shop");
                yield return Save("menu-upgrade-shop");
                Shown(m.screen26Panel, "upgrade shop");
                yield return Menu.Tap(m.screen26Button1);
                Assert.AreEqual(25, m.CurrentScreen, "closing goes back to the offer");
                yield return Menu.Settle(m.screen25Panel);
                yield return Menu.Tap(m.screen25Button1);
                Assert.AreEqual(1, m.CurrentScreen, "and the offer to the map");
                CoinCounterInFront(m, m.screen25Panel, false, "the offer closed");

                GameState.extraLivesOwned = 1;
                GameState.maxLives = 8;
                GameState.lives = 6;
                m.RefreshCounters();
                yield return ShowMapAlone(m);
                yield return Menu.Tap(m.livesButton);
                Assert.AreEqual(21, m.CurrentScreen, "with the upgrade: the plain lives screen");
                yield return Save("menu-lives");
                Shown(m.livesPanel, "lives");
                CoinCounterInFront(m, m.livesPanel, true, "lives");
                Assert.AreEqual("2", m.livesLabel2.text, "two of eight lives missing");
                yield return Menu.Tap(m.livesButton1);

                GameState.lives = 5;
                m.selectedLevel = 7;
                GameState.level = 7;
                yield return ShowMapAlone(m);
                yield return Menu.Show(8);
                yield return Menu.Tap(m.retryStartButton4);
                Assert.AreEqual(10, m.CurrentScreen, "an empty start booster opens the booster shop");
                yield return Save("menu-booster-shop");
                Shown(m.boosterShopPanel, "booster shop");
                Assert.IsTrue(m.boosterShopObject2.activeSelf, "with that booster's picture");
                CoinCounterInFront(m, m.boosterShopPanel, true, "booster shop");
                m.ShowScreen(0);
                CoinCounterInFront(m, m.boosterShopPanel, false, "the booster shop closed");
            }
            finally
            {
                QuarnEngine.Object.Destroy(app);
            }
        }

        // The tour is two tests, each within the runner's frame limit for one test: the menu's
        // own screens first, then the gate screens over what they left and the information scene.
        // Some 2,200 frames: the pops of each screen settle before it is saved.
        [Test(FrameLimit = 3600)]
        public static IEnumerator EveryScreenOfTheTourShowsItsTextsInsideTheFrame()
        {
            return Menu.Guard(TourSteps());
        }

        // The screens that carry the most texts again, in French (chosen as the language screen
        // chooses it): "<name>-fr" frames of the title, the options and the screens they open,
        // the level start, the gate screens and the shops the map opens.
        [Test]
        public static IEnumerator TheMainScreensShowTheirTextsInFrenchInsideTheFrame()
        {
            return Menu.Guard(FrenchSteps());
        }

        static System.DateTime FixedClock() { return new System.DateTime(2026, 1, 1, 12, 0, 0); }

        static IEnumerator FrenchSteps()
        {
            using (LogCapture log = new LogCapture())
            {
                yield return Menu.Find();
                ScriptedMenu m = Menu.menu;
                GameState.SetLanguage(LanguageCode.French);
                try
                {
                    Menu.FreshState(5, 120);
                    GameState.boosterB1 = 2;
                    GameState.boosterB2 = 1;
                    GameState.levelStars[6] = 2;
                    GameState.level = 7;
                    m.RefreshCounters();
                    Assert.AreEqual(LanguageCode.French, TextTable.currentLanguage, "French stays chosen");
                    yield return Menu.Show(14);
                    yield return Save("menu-title-fr");
                    yield return AboutThenOptions(m, "menu-about-fr");
                    yield return Save("menu-options-fr");
                    Shown(m.screen16Panel, "options");
                    yield return OptionsScreen(m, m.screen16Button9, 18, "languages", "menu-languages-fr", m.screen18Panel, m.screen18Button1);
                    yield return OptionsScreen(m, m.screen16Button5, 17, "links", "menu-links-fr", m.screen17Object, m.screen17Button1);
                    yield return OptionsScreen(m, m.screen16Button4, 20, "gift code", "menu-code-fr", m.screen20Object, m.screen20Button1);
                    yield return OptionsScreen(m, m.screen16Button8, 19, "information", "menu-information-fr", m.screen19Object, m.screen19Button);
                    m.selectedLevel = 7;
                    yield return Shot(m, 8, "menu-level-start-fr", m.retryStartPanel);
                    Gate(1, 1);
                    yield return Shot(m, 2, "menu-gate-friends-fr", m.gateFriendsPanel);
                    // The timer gate's countdowns under a clock that stands still, so that
                    // their frames show the same time on every run.
                    GameClock.Source = FixedClock;
                    Gate(1, 0);
                    GameState.gateTime = FixedClock().AddHours(5);
                    yield return Shot(m, 3, "menu-gate-timer-1-fr", m.gateTimerPanel);
                    GameState.gateTime = FixedClock().AddHours(20);
                    yield return Shot(m, 4, "menu-gate-reminder-fr", m.gateReminderPanel);
                    GameClock.Source = null;
                    Gate(1, 1);
                    m.helpKeys = 1;
                    m.shareTexts = new string[] { "f1", "", "" };
                    yield return Shot(m, 5, "menu-gate-help-fr", m.gateHelpPanel);
                    Gate(0, 1);
                    GameState.gateStageSaved = -1;
                    yield return Shot(m, 6, "menu-episode-end-fr", m.episodeEndPanelA);
                    // The shops over the map, as the map's buttons open them.
                    Menu.FreshState(0, 120);
                    GameState.lifeTime = GameClock.Now().AddHours(1);
                    GameState.variant = 2;
                    m.RefreshCounters();
                    yield return ShowMapAlone(m);
                    yield return Menu.Tap(m.coinsButton);
                    Assert.AreEqual(15, m.CurrentScreen, "the coin button opens the coin shop");
                    yield return Save("menu-coin-shop-fr");
                    Shown(m.coinShopPanel, "coin shop");
                    yield return Menu.Tap(m.coinShopCloseButton);
                    HideMapContent(m);
                    yield return Menu.Wait(0.2f);
                    yield return Menu.Tap(m.livesButton);
                    Assert.AreEqual(25, m.CurrentScreen, "the lives button opens the lives offer");
                    yield return Save("menu-lives-offer-fr");
                    Shown(m.screen25Panel, "lives offer");
                    // The map's buttons with their captions from the French table (the map's
                    // pages left out, as for the shops' frames).
                    m.ShowScreen(1);
                    HideMapContent(m);
                    string[] french = { "Options", "Pièces", "Vies", "Jouer", "Suivant", "Retour" };
                    for (int i = 0; i < french.Length; i++)
                        Assert.AreEqual(french[i], m.mapCaptions[i].text, "French map caption " + i);
                    // Saved once the lives offer has popped out.
                    yield return Save("menu-map-fr");
                    // The options overlay from the map's options button, in French, then in
                    // English (the map's labels set again as the language screen sets them).
                    yield return Menu.Tap(m.mapOptionsButton);
                    Assert.AreEqual(11, m.CurrentScreen, "the map's options button opens the overlay");
                    yield return Save("menu-map-options-fr");
                    LabelsShown(m.optionsObject, "options overlay");
                    yield return Menu.Tap(m.optionsButton1);
                    Assert.AreEqual(1, m.CurrentScreen, "its close button closes it");
                    GameState.SetLanguage(LanguageCode.English);
                    m.RefreshLanguageMarks();
                    HideMapContent(m);
                    yield return Menu.Wait(0.2f);
                    yield return Menu.Tap(m.mapOptionsButton);
                    Assert.AreEqual(11, m.CurrentScreen, "the overlay again");
                    yield return Save("menu-map-options");
                    LabelsShown(m.optionsObject, "options overlay");
                    yield return Menu.Tap(m.optionsButton1);
                    GameState.SetLanguage(LanguageCode.French);
                    m.ShowScreen(0);
                    Assert.IsFalse(log.Has(TextTable.MissingKeyPrefix), "no missing text key: " + log.All);
                }
                finally
                {
                    GameClock.Source = null;
                    GameState.SetLanguage(LanguageCode.English);
                    Menu.FreshState(5, 120);
                }
            }
        }

        [Test]
        public static IEnumerator EveryGateScreenOfTheTourShowsItsPanelInsideTheFrame()
        {
            return Menu.Guard(GateTour());
        }

        static IEnumerator GateTour()
        {
            using (LogCapture log = new LogCapture())
            {
                yield return Menu.Find();
                yield return GateSteps(Menu.menu);
                Assert.IsFalse(log.Has(TextTable.MissingKeyPrefix), "no missing text key: " + log.All);
                Application.LoadLevel("Information");
                for (int i = 0; i < 120 && Application.loadedLevelName != "Information"; ++i)
                    yield return null;
                Assert.AreEqual("Information", Application.loadedLevelName, "the information scene");
                yield return Save("information");
                Assert.IsFalse(log.Has(TextTable.MissingKeyPrefix), "no missing text key: " + log.All);
            }
        }

        // The gate of the first episode end with `keys` keys, on the friends' (1) or the timer (0)
        // variant; its wait over an hour ago, notices on.
        static void Gate(int keys, int variant)
        {
            Menu.FreshState(5, 120);
            GameState.level = GameState.unlockedLevel = 30;
            GameState.gateStage = GameState.gateStageSaved = keys;
            GameState.gateMode = variant;
            GameState.reminderTime = System.DateTime.Now.AddDays(2);
            GameState.gateTime = System.DateTime.Now.AddHours(-1);
            GameState.notificationsOn = 1;
        }

        // A screen over the map, shown as its callers show it; the map's moving figures are
        // kept out of the frame. Once its panel has begun to pop in, the pop is settled at once.
        static IEnumerator Shot(ScriptedMenu m, int id, string name, GameObject panel)
        {
            m.ShowScreen(1);
            m.ShowScreen(id);
            m.mapRoot.SetActive(false);
            yield return SettledSave(name, panel);
            InsideTheFrame(panel, name);
            LabelsShown(panel, name);
        }

        static IEnumerator SettledSave(string name, GameObject panel)
        {
            // The episode end's first panel pops in after half a second, the others after a quarter.
            yield return Menu.Wait(0.55f);
            Assert.IsTrue(panel.activeInHierarchy, name + ": its panel shows");
            PopObject pop = panel.GetComponent<PopObject>();
            pop.startTime = Time.time - 10.0f;
            pop.Step(Time.time);
            yield return null;
            yield return null;
            yield return Capture(name);
        }

        static IEnumerator GateSteps(ScriptedMenu m)
        {
            Gate(1, 1);
            yield return Shot(m, 2, "menu-gate-friends", m.gateFriendsPanel);
            for (int keys = 0; keys < 3; keys++)
            {
                Gate(keys, 0);
                yield return Shot(m, 3, "menu-gate-timer-" + keys, m.gateTimerPanel);
            }
            Gate(1, 0);
            GameState.gateTime = System.DateTime.Now.AddHours(20);
            yield return Shot(m, 4, "menu-gate-reminder", m.gateReminderPanel);
            Gate(1, 1);
            m.helpKeys = 1;
            m.shareTexts = new string[] { "f1", "", "" };
            yield return Shot(m, 5, "menu-gate-help", m.gateHelpPanel);
            Gate(0, 1);
            GameState.gateStageSaved = -1;
            yield return Shot(m, 6, "menu-episode-end", m.episodeEndPanelA);
            yield return Shot(m, 7, "menu-episode-text", m.episodeTextPanelA);
            Gate(3, 1);
            m.ShowScreen(1);
            m.ShowScreen(13);
            // The opening plays over the map: the frame keeps the panel and its keys.
            m.mapRoot.SetActive(false);
            yield return Menu.Wait(0.3f);
            m.gateOpenedAnimations[0].SetActive(false);
            yield return SettledSave("menu-gate-opened", m.gateOpenedPanel);
            InsideTheFrame(m.gateOpenedPanel, "gate opened");
            LabelsShown(m.gateOpenedPanel, "gate opened");
            for (int finds = 1; finds <= 3; finds++)
            {
                Gate(finds == 3 ? 2 : 1, 0);
                GameState.huntFinds = finds;
                yield return Shot(m, 28, "menu-search-" + finds, m.gateDonePanel);
            }
            Gate(1, 0);
            GameState.huntMisses = 2;
            yield return Shot(m, 29, "menu-hunt", m.huntPanel);
            m.nextHuntDraw = 0.0f;
            m.ShowScreen(1);
            m.ShowScreen(30);
            m.mapRoot.SetActive(false);
            yield return SettledSave("menu-hunt-result", m.huntResultPanel);
            InsideTheFrame(m.huntResultPanel, "search result");
            MeshAnimation found = m.huntFoundAnimation.GetComponent<MeshAnimation>();
            Assert.IsTrue(found.playing && found.clip != null, "the find's animation plays");
            m.ShowScreen(0);
            Menu.FreshState(5, 120);
        }

        static IEnumerator TourSteps()
        {
            using (LogCapture log = new LogCapture())
            {
                yield return Menu.Find();
                ScriptedMenu m = Menu.menu;
                Menu.FreshState(5, 120);
                GameState.boosterB1 = 2;
                GameState.boosterB2 = 1;
                GameState.levelStars[6] = 2;
                GameState.level = 7;
                m.RefreshCounters();
                yield return Menu.Show(14);
                Assert.IsTrue(m.nonMapBackdrop.activeSelf, "the title shows off the map");
                yield return Save("menu-title");

                yield return AboutThenOptions(m, "menu-about");
                yield return Save("menu-options");
                InsideTheFrame(m.screen16Panel, "options");
                LabelsShown(m.screen16Panel, "options");

                yield return Menu.Tap(m.screen16Button9);
                Assert.AreEqual(18, m.CurrentScreen, "the language button opens the languages");
                yield return Save("menu-languages");
                InsideTheFrame(m.screen18Panel, "languages");
                LabelsShown(m.screen18Panel, "languages");

                yield return Menu.Tap(m.screen18Button1);
                yield return Menu.Wait(0.3f);
                yield return Menu.Tap(m.screen16Button5);
                Assert.AreEqual(17, m.CurrentScreen, "the links button opens the links");
                yield return Save("menu-links");
                InsideTheFrame(m.screen17Object, "links");
                LabelsShown(m.screen17Object, "links");
                Assert.IsTrue(m.screen17Ref1.text.Length > 0 && m.screen17Ref2.text.Length > 0, "both links have captions");

                yield return Menu.Tap(m.screen17Button1);
                yield return Menu.Wait(0.3f);
                yield return Menu.Tap(m.screen16Button4);
                Assert.AreEqual(20, m.CurrentScreen, "the code button opens the gift code");
                yield return Save("menu-code");
                InsideTheFrame(m.screen20Object, "gift code");
                LabelsShown(m.screen20Object, "gift code");
                Assert.IsTrue(m.screen20Text1.text.Length > 0, "the submit button has its caption");

                yield return Menu.Tap(m.screen20Button1);
                yield return Menu.Wait(0.3f);
                yield return Menu.Tap(m.screen16Button8);
                Assert.AreEqual(19, m.CurrentScreen, "the information button opens the information page");
                yield return Save("menu-information");
                InsideTheFrame(m.screen19Object, "information");
                LabelsShown(m.screen19Object, "information");
                Assert.AreEqual(TextTable.Get(TextKeys.InfoTitle), m.screen19Label.text, "the page's title from the text table");

                // The options pop in again behind the information page: their close button is
                // tapped once the pop has settled (tapped while it moved, on a loaded machine
                // the tap missed it about once in ten runs).
                yield return Menu.Tap(m.screen19Button);
                yield return Menu.Wait(1.3f);
                yield return Menu.Tap(m.screen16Button1);
                Assert.AreEqual(14, m.CurrentScreen, "back to the title");
                yield return Menu.Wait(0.3f);
                using (LogCapture mapLog = new LogCapture())
                {
                    yield return Menu.Tap(m.titleButton1);
                    yield return Menu.Wait(0.3f);
                    Assert.AreEqual(1, m.CurrentScreen, "a new player's play button opens the map");
                    yield return Save("menu-map");
                    Assert.IsTrue(m.mapRoot.activeSelf && !m.nonMapBackdrop.activeSelf, "the map shows, the title's backdrop does not");
                    // Episode 0: the next arrow leads on to levels 16-30, the previous one nowhere.
                    Assert.IsTrue(m.nextArrowEnabled && !m.previousArrowEnabled, "only the next arrow leads somewhere");
                    Assert.AreEqual("16 - 30", m.nextRangeLabel.text, "the next arrow's range");
                    Assert.AreEqual("", m.previousRangeLabel.text, "the previous arrow's range label is empty");
                    string[] english = { "Options", "Coins", "Lives", "Play", "Next", "Back" };
                    for (int i = 0; i < english.Length; i++)
                        Assert.AreEqual(english[i], m.mapCaptions[i].text, "map caption " + i);
                    Assert.AreEqual(TextTable.Get(TextKeys.LivesFull), m.livesTimerText.text, "five lives are full");
                    Assert.AreEqual("5", m.livesIcon.text, "the lives counter");
                    Assert.AreEqual(TextTable.Format(120), m.coinsText.text, "the coin counter");
                    Assert.IsFalse(mapLog.Has(AtlasSprite.MissingImageWarning), "every counter glyph found: " + mapLog.All);
                    LabelsShown(m.mapRoot, "map", m.previousRangeLabel);
                }
                PagesAreTheirEpisodesPictures(m);

                // The marker on the level reached opens its level start (no account: the plain one).
                Renderer marker = m.mapView.pages[1].markerRoot.GetChild(6).GetComponent<Renderer>();
                Assert.IsTrue(marker.enabled, "the marker stands on level 7");
                yield return Menu.Tap(marker);
                Assert.AreEqual(8, m.CurrentScreen, "level 7's node opens the level start without an account");
                Assert.AreEqual(7, m.selectedLevel, "for level 7");
                // The map's figures play on under the dimmed backdrop: the frame keeps the panel alone.
                m.mapRoot.SetActive(false);
                yield return Save("menu-level-start");
                InsideTheFrame(m.retryStartPanel, "level start");
                LabelsShown(m.retryStartPanel, "level start");

                // Friends' requests wait when the map opens from the title: their screen shows.
                GameObject account = Menu.LoggedIn();
                // The controller's own start comes first: it begins with no requests.
                yield return null;
                yield return null;
                SocialNetworkSecond network = account.GetComponent<SocialNetworkSecond>();
                for (int i = 0; i < 3; i++)
                    network.friends["f" + i] = new SocialUserRecord(SocialType.Primary, "f" + i, "Friend " + (i + 1));
                System.Collections.Generic.Dictionary<string, string> requests = new System.Collections.Generic.Dictionary<string, string>();
                requests["f0"] = "45";
                requests["f1"] = "";
                requests["f2"] = "80";
                GameAppController.Instance.OnIncomingRequests(requests);
                m.nextRequestDraw = 0;
                yield return Menu.Show(14);
                yield return Menu.Tap(m.titleButton1);
                yield return Menu.Wait(0.3f);
                Assert.AreEqual(22, m.CurrentScreen, "waiting requests open their screen over the map");
                m.mapRoot.SetActive(false);
                yield return Save("menu-requests");
                InsideTheFrame(m.requestsPanel, "requests");
                LabelsShown(m.requestsPanel, "requests");
                Assert.IsTrue(m.requestSlot1.activeSelf && m.requestSlot2.activeSelf && m.requestSlot3.activeSelf, "three rows");
                Assert.AreEqual("Friend 1", m.requestName1.text, "the first row's friend");

                m.ShowScreen(1);
                m.ShowScreen(9);
                Assert.AreEqual(9, m.CurrentScreen, "with an account the social level start shows");
                m.mapRoot.SetActive(false);
                yield return Save("menu-level-start-social");
                InsideTheFrame(m.levelStartPanel, "social level start");
                LabelsShown(m.levelStartPanel, "social level start");
                QuarnEngine.Object.Destroy(account);

                yield return Menu.Show(23);
                Assert.AreEqual(23, m.CurrentScreen, "the reload question");
                m.mapRoot.SetActive(false);
                yield return Save("menu-reload");
                InsideTheFrame(m.screen23Panel, "reload question");
                LabelsShown(m.screen23Panel, "reload question");
                Assert.IsTrue(m.screen23Ref.text.Length > 0, "the question is asked");
                m.ShowScreen(0);
                yield return ShopSteps(m);
                Assert.IsFalse(log.Has(TextTable.MissingKeyPrefix), "no missing text key: " + log.All);
            }
        }
    }
}
