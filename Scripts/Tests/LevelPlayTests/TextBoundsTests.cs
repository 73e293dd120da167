using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // Every text of the play scene's panels and of its HUD, shown as the level shows them in
    // every language the language screen offers, lies inside its panel and inside the screen.
    public class TextBoundsTests
    {
        struct Case
        {
            public string name;
            public Func<GameObject> root;
            public Action show, hide;
            public string[] outside;
        }

        static Case C(string name, Func<GameObject> root, Action show, Action hide, params string[] outside)
        {
            Case c = new Case();
            c.name = name;
            c.root = root;
            c.show = show;
            c.hide = hide;
            c.outside = outside;
            return c;
        }

        static IEnumerator Settle(GameObject panel)
        {
            PopObject pop = panel.GetComponent<PopObject>();
            if (pop != null)
            {
                pop.CancelInvoke();
                pop.Show();
                pop.Step(Time.time + 10.0f);
            }
            yield return null;
            yield return null;
        }

        static Case[] Cases(GameHud hud, PlaySession session)
        {
            return new Case[] {
                C("pre-level panel", () => hud.preLevelRoot, () => hud.ShowPreLevelPanel(true), () => hud.ShowPreLevelPanel(false)),
                C("pause panel", () => hud.pauseRoot, () => hud.ShowPausePanel(true, false), () => hud.ShowPausePanel(false, false)),
                C("quit question", () => hud.quitConfirmRoot, () => hud.ShowQuitConfirm(true), () => hud.ShowQuitConfirm(false)),
                C("booster offer", () => hud.offerRoot, () => { hud.offerKind = 2; hud.ShowBoosterOffer(true); }, () => hud.ShowBoosterOffer(false)),
                C("coin shop", () => hud.shopRoot, () => hud.ShowCoinShop(true), () => hud.ShowCoinShop(false)),
                C("lives panel", () => hud.livesPanelRoot, () => { hud.panelVariant = 0; hud.ShowLivesPanel(true); }, () => hud.ShowLivesPanel(false)),
            };
        }

        static IEnumerator Inside(GameObject panel, string what)
        {
            IEnumerator settle = Settle(panel);
            while (settle.MoveNext())
                yield return settle.Current;
            Assert.IsTrue(panel.activeInHierarchy, what + ": its panel shows");
            Transform back = panel.transform.Find("Back");
            Renderer r = back != null ? back.GetComponent<Renderer>() : null;
            Assert.IsTrue(r != null, what + ": its panel's ground");
            Assert.IsTrue(CaptionChecks.EveryTextInside(panel, r, what) > 0, what + ": texts shown");
        }

        // The won panel, the continue offer and the lost panel, each at the end of a level of its
        // own, shown again in each language (the level's result cleared before each showing).
        [Test]
        public static IEnumerator EveryTextOfTheResultPanelsLiesInsideItsPanelInEveryLanguage()
        {
            return Scene.Guard(ResultSteps());
        }

        static IEnumerator ResultSteps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            string before = TextTable.currentLanguage;
            try
            {
                for (int result = 0; result < 3; result++)
                {
                    IEnumerator play = Scene.PlayUntilClock("level7", 7, 5, 100);
                    while (play.MoveNext())
                        yield return play.Current;
                    PlaySession session = Scene.session;
                    foreach (string language in LanguageCode.all)
                    {
                        TextTable.Load(language);
                        GameState.lives = 5;
                        session.CancelInvoke();
                        session.clockPaused = false;
                        session.wonState = session.lostState = false;
                        GameObject panel;
                        string what;
                        if (result == 0)
                        {
                            session.settings.score = 250000;
                            session.ShowLevelComplete();
                            session.CancelInvoke();
                            session.ShowEndPanel();
                            panel = session.resultPanelParts[0];
                            what = language + ", the won panel";
                        }
                        else
                        {
                            session.ShowLevelFailed();
                            session.CancelInvoke();
                            if (result == 1)
                            {
                                session.ShowOfferPanel();
                                panel = session.offerRoot;
                                what = language + ", the continue offer";
                            }
                            else
                            {
                                session.ShowEndPanel();
                                panel = session.resultRoot;
                                what = language + ", the lost panel";
                            }
                        }
                        // Shown again in this language, not left from the one before.
                        if (result == 0)
                            Assert.IsTrue(session.resultTitle.text.StartsWith(TextTable.Get(TextKeys.LevelTitle)), what + ": its title " + session.resultTitle.text);
                        else
                            Assert.AreEqual(TextTable.Get(result == 1 ? TextKeys.OfferQuestion : TextKeys.NoMoreMoves), session.offerQuestion.text, what + ": its question");
                        IEnumerator inside = Inside(panel, what);
                        while (inside.MoveNext())
                            yield return inside.Current;
                        Scene.hud.CloseAllPanels();
                        session.CancelInvoke();
                        panel.SetActive(false);
                    }
                }
            }
            finally
            {
                TextTable.Load(before);
                Scene.hud.CloseAllPanels();
            }
        }

        // A move level lost after reaching its first star (level 20, its score above the star)
        // shows the lost panel's moves variant, a time level lost shows its time variant: each
        // names what ran out in a word beside its icon, clear of the icon and inside the panel, in
        // every language.
        [Test]
        public static IEnumerator TheLostPanelsMovesAndTimeVariantsNameWhatRanOutInEveryLanguage()
        {
            return Scene.Guard(VariantSteps());
        }

        static IEnumerator VariantSteps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            string before = TextTable.currentLanguage;
            GameHud hud = Scene.hud;
            try
            {
                string[] files = { "level20", "timed" };
                int[] levels = { 20, 7 };
                int[] variants = { 1, 2 };
                string[] keys = { TextKeys.CaptionMoves, TextKeys.CaptionTime };
                for (int v = 0; v < 2; v++)
                {
                    IEnumerator play = Scene.PlayUntilClock(files[v], levels[v], 5, 100);
                    while (play.MoveNext())
                        yield return play.Current;
                    PlaySession session = Scene.session;
                    Assert.AreEqual(v == 1, session.settings.IsTimeLevel, files[v] + ": the kind of level");
                    foreach (string language in LanguageCode.all)
                    {
                        TextTable.Load(language);
                        TextMeshFitter.SetLabelTexts(hud.captionLabels, hud.captionKeys);
                        GameState.lives = 5;
                        session.CancelInvoke();
                        session.clockPaused = false;
                        session.wonState = session.lostState = false;
                        session.settings.score = session.settings.starScore1 + 50;
                        session.ShowLevelFailed();
                        session.CancelInvoke();
                        session.ShowEndPanel();
                        string what = language + ", " + files[v] + " lost";
                        GameObject variant = session.resultPanels[variants[v]];
                        Assert.IsTrue(variant.activeInHierarchy, what + ": its variant shows");
                        Assert.IsFalse(session.resultPanels[3 - variants[v]].activeInHierarchy, what + ": the other variant is off");
                        Transform label = variant.transform.Find("Label");
                        Assert.IsTrue(label != null, what + ": the variant has a word");
                        BitmapText word = label.GetComponent<BitmapText>();
                        Assert.AreEqual(TextTable.Get(keys[v]), word.text, what + ": the variant's word");
                        IEnumerator inside = Inside(session.resultRoot, what);
                        while (inside.MoveNext())
                            yield return inside.Current;
                        float iconRight = variant.transform.Find("Icon").GetComponent<Renderer>().bounds.max.x;
                        float wordLeft = float.MaxValue;
                        foreach (Renderer g in label.GetComponentsInChildren<Renderer>())
                            if (g.enabled && g.gameObject != label.gameObject)
                                wordLeft = Mathf.Min(wordLeft, g.bounds.min.x);
                        Assert.IsTrue(wordLeft < float.MaxValue, what + ": the word is drawn");
                        Assert.IsTrue(wordLeft > iconRight, what + ": the word " + wordLeft + " clear of the icon " + iconRight);
                        hud.CloseAllPanels();
                        session.CancelInvoke();
                        session.resultRoot.SetActive(false);
                    }
                }
            }
            finally
            {
                TextTable.Load(before);
                TextMeshFitter.SetLabelTexts(hud.captionLabels, hud.captionKeys);
                hud.CloseAllPanels();
            }
        }

        // Level 20's goal takes two lines in the pre-level panel. Its Play switches the panel off
        // a quarter of a second into its pop-out; shown again, as a retry after a loss shows it,
        // the goal keeps the lines of its first showing and lies inside the panel in every language.
        [Test]
        public static IEnumerator TheGoalOfAPreLevelPanelShownAgainAfterItsPlayLiesInsideThePanel()
        {
            return Scene.Guard(ShownAgainSteps());
        }

        static IEnumerator ShownAgainSteps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            GameHud hud = Scene.hud;
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    Scene.Choose("level20", 20, 5, 100);
                    Scene.session.LoadLevelData("level20");
                    hud.CloseAllPanels();
                    hud.ShowPreLevelPanel(true);
                    IEnumerator shown = Settle(hud.preLevelRoot);
                    while (shown.MoveNext())
                        yield return shown.Current;
                    string first = hud.preLevelGoalText.text;
                    // Play: the pop-out starts, and the play step switches the panel off 0.25 s later.
                    hud.ShowPreLevelPanel(false);
                    IEnumerator wait = Scene.Until(Time.time + 0.25f, 120);
                    while (wait.MoveNext())
                        yield return wait.Current;
                    hud.preLevelRoot.SetActive(false);
                    hud.ShowPreLevelPanel(true);
                    IEnumerator inside = Inside(hud.preLevelRoot, language + ", the pre-level panel shown again");
                    while (inside.MoveNext())
                        yield return inside.Current;
                    Assert.AreEqual(first, hud.preLevelGoalText.text, language + ": the goal's lines as at its first showing");
                    hud.CloseAllPanels();
                }
            }
            finally
            {
                TextTable.Load(before);
                hud.CloseAllPanels();
            }
        }

        // The pre-level panel of a time level of floor tiles with a five-digit third star, its
        // longest goal and widest score, upright and held in landscape (where the panel's holder
        // shrinks the panel), in every language: every text lies inside the panel, and the
        // caption of the third star's score ends before the score begins.
        [Test]
        public static IEnumerator ThePreLevelPanelsGoalAndScoreCaptionFitUprightAndInLandscape()
        {
            return Scene.Guard(PreLevelSteps());
        }

        static IEnumerator PreLevelSteps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            GameHud hud = Scene.hud;
            string before = TextTable.currentLanguage;
            int keptW = Screen.width, keptH = Screen.height;
            try
            {
                Scene.Choose("level7", 7, 5, 100);
                Scene.session.LoadLevelData("level7");
                LevelSettings s = Scene.session.settings;
                s.moveLimit = 0;
                s.timeLimit = 180;
                s.dropTarget = 23;
                s.starScore3 = 99990;
                int[][] screens = { new[] { 640, 1136 }, new[] { 1136, 640 } };
                foreach (int[] size in screens)
                {
                    Screen.SetResolution(size[0], size[1], true);
                    IEnumerator settle = Scene.Frames(3);
                    while (settle.MoveNext())
                        yield return settle.Current;
                    foreach (string language in LanguageCode.all)
                    {
                        TextTable.Load(language);
                        string what = language + ", " + size[0] + "x" + size[1] + ", the pre-level panel";
                        hud.CloseAllPanels();
                        hud.ShowPreLevelPanel(true);
                        IEnumerator inside = Inside(hud.preLevelRoot, what);
                        while (inside.MoveNext())
                            yield return inside.Current;
                        Assert.AreEqual(TextTable.Get(TextKeys.DropTime1) + " 180 " + TextTable.Get(TextKeys.DropTime2), string.Join(" ", hud.preLevelGoalText.text.Split(new char[] { ' ', '\n' }, StringSplitOptions.RemoveEmptyEntries)),
                                        what + ": the goal");
                        Bounds score;
                        Assert.IsTrue(CaptionChecks.GlyphBounds(hud.preLevelTarget, out score), what + ": the score is drawn");
                        float captionRight = hud.preLevelCaption.GetComponent<Renderer>().bounds.max.x;
                        Assert.IsTrue(captionRight < score.min.x, what + ": the caption \"" + hud.preLevelCaption.text + "\" ends "
                                      + CaptionChecks.Pixels(score.min.x - captionRight) + " px before the score " + hud.preLevelTarget.text);
                        hud.CloseAllPanels();
                    }
                }
            }
            finally
            {
                Screen.SetResolution(keptW, keptH, true);
                TextTable.Load(before);
                hud.CloseAllPanels();
            }
            IEnumerator back = Scene.Frames(3);
            while (back.MoveNext())
                yield return back.Current;
        }

        [Test]
        public static IEnumerator EveryTextOfEveryPlayPanelLiesInsideItsPanelInEveryLanguage()
        {
            return Scene.Guard(Steps());
        }

        static IEnumerator Steps()
        {
            IEnumerator begin = Scene.FindAndPlayLevel7();
            while (begin.MoveNext())
                yield return begin.Current;
            GameHud hud = Scene.hud;
            PlaySession session = Scene.session;
            string before = TextTable.currentLanguage;
            // A two-digit booster count, the widest a badge holds.
            int boosterB3 = GameState.boosterB3;
            GameState.boosterB3 = 12;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    TextMeshFitter.SetLabelTexts(hud.captionLabels, hud.captionKeys);
                    session.captionsFixed = false;
                    session.ShowLevelCaptions();
                    hud.CloseAllPanels();
                    yield return null;
                    // The HUD over the board: its captions and counters.
                    CaptionChecks.EveryTextInside(hud.topBar, null, language + ", the HUD");
                    foreach (Case c in Cases(hud, session))
                    {
                        hud.CloseAllPanels();
                        c.show();
                        GameObject panel = c.root();
                        IEnumerator settle = Settle(panel);
                        while (settle.MoveNext())
                            yield return settle.Current;
                        Assert.IsTrue(panel.activeInHierarchy, language + ", " + c.name + ": its panel shows");
                        Transform back = panel.transform.Find("Back");
                        Renderer r = back != null ? back.GetComponent<Renderer>() : null;
                        Assert.IsTrue(r != null, language + ", " + c.name + ": its panel's ground");
                        int texts = CaptionChecks.EveryTextInside(panel, r, language + ", " + c.name, c.outside);
                        Assert.IsTrue(texts > 0, language + ", " + c.name + ": texts shown");
                        // The pre-level panel's three booster counts each stand on their badge.
                        int counts = CaptionChecks.EveryCountOnItsBadge(panel, language + ", " + c.name);
                        Assert.AreEqual(panel == hud.preLevelRoot ? 3 : 0, counts, language + ", " + c.name + ": booster counts on badges");
                        c.hide();
                        yield return null;
                    }
                }
            }
            finally
            {
                GameState.boosterB3 = boosterB3;
                TextTable.Load(before);
                TextMeshFitter.SetLabelTexts(hud.captionLabels, hud.captionKeys);
                hud.CloseAllPanels();
            }
        }
    }
}
