using System.Collections;
using System.Reflection;
using QuarnEngine;
using QuarnTests.Menus;

namespace QuarnTests.Settings
{
    // The title scene's settings panel with its keys scripted and its exit recorded; it takes
    // every reference of the scene's own panel, which it replaces.
    public class ScriptedSettings : SettingsPanel
    {
        public bool escape;
        public bool languageKey;
        public int exits;

        protected override bool Escape()
        {
            bool e = escape;
            escape = false;
            return e;
        }

        protected override bool LanguageKeyPressed()
        {
            bool k = languageKey;
            languageKey = false;
            return k;
        }

        public override void Exit() { exits++; }
    }

    // The settings panel over real frames and taps in the title scene.
    public class SettingsPanelTests
    {
        static ScriptedSettings panel;

        static IEnumerator Find()
        {
            if (panel != null)
                yield break;
            SettingsPanel scene = null;
            for (int i = 0; i < 120 && scene == null; i++)
            {
                scene = QuarnEngine.Object.FindObjectOfType<SettingsPanel>();
                if (scene == null)
                    yield return null;
            }
            Assert.IsTrue(scene != null, "the title scene's settings panel");
            GameObject keeper = new GameObject("Scene keeper");
            keeper.AddComponent<SceneKeeper>();
            TestRunner.Keep(keeper);
            GameObject o = new GameObject("Scripted settings");
            TestRunner.Keep(o);
            ScriptedSettings copy = o.AddComponent<ScriptedSettings>();
            // Both panels have started (each scaled its margin once) before the copy.
            yield return null;
            yield return null;
            foreach (FieldInfo f in typeof(SettingsPanel).GetFields(BindingFlags.Public | BindingFlags.Instance))
                f.SetValue(copy, f.GetValue(scene));
            scene.enabled = false;
            panel = copy;
            yield return null;
        }

        static IEnumerator Unlocked()
        {
            for (int i = 0; i < 120 && !(panel.inputLockUntil < Time.time); i++)
                yield return null;
        }

        static float HalfWidth(Renderer r)
        {
            Camera c = ScreenUtil.GetCamera();
            return c.WorldToScreenPoint(r.bounds.max).x - c.WorldToScreenPoint(r.bounds.center).x;
        }

        // The panel closed, its settings on, and nothing locked.
        static IEnumerator Closed()
        {
            yield return Find();
            if (panel.state != 0)
            {
                panel.state = 1;
                panel.previousState = 0;
                panel.SetMainPanelOpen(false);
            }
            panel.state = panel.previousState = 0;
            yield return Unlocked();
        }

        // The title's items and the settings panel's buttons: captions from the text table,
        // inside their buttons in every language.
        [Test]
        public static IEnumerator EveryTitleCaptionFitsItsButtonInEveryLanguage()
        {
            return Menu.Guard(CaptionSteps());
        }

        static IEnumerator CaptionSteps()
        {
            yield return Find();
            TitleScreen title = QuarnEngine.Object.FindObjectOfType<TitleScreen>();
            Assert.IsTrue(title != null, "the title scene's title screen");
            CaptionChecks.EveryCaptionFitsItsBox(title.captionLabels, title.captionKeys, "title scene captions");
        }

        // The button that opens the panel must not look like the panel's close button: it is a
        // caption button whose caption, the options title in each language, is drawn inside the
        // button, and the button inside the screen; the caption hides and shows with it.
        [Test]
        public static IEnumerator TheOpenButtonReadsOptionsInsideItselfInEveryLanguageAndHidesWithThePanelOpen()
        {
            return Menu.Guard(OpenButtonSteps());
        }

        static IEnumerator OpenButtonSteps()
        {
            yield return Closed();
            Renderer open = panel.openButton;
            MeshFilter openLook = open.GetComponent<MeshFilter>(), closeLook = panel.closeButton.GetComponent<MeshFilter>();
            Assert.IsTrue(openLook != null && closeLook != null && openLook.sharedMesh != null, "both buttons have their looks");
            Assert.IsTrue(openLook.sharedMesh != closeLook.sharedMesh, "the open button is not drawn with the close button's look");
            BitmapText caption = open.GetComponentInChildren<BitmapText>();
            Assert.IsTrue(caption != null, "the open button carries a caption");
            TitleScreen title = QuarnEngine.Object.FindObjectOfType<TitleScreen>();
            int at = System.Array.IndexOf(title.captionLabels, caption);
            Assert.IsTrue(at >= 0 && title.captionKeys[at] == TextKeys.OptionsTitle, "its caption is filled from the options title's key");
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    TextMeshFitter.SetLabelText(caption, TextTable.Get(TextKeys.OptionsTitle));
                    yield return null;
                    Assert.AreEqual(TextTable.Get(TextKeys.OptionsTitle), caption.text, language + ": the caption's text");
                    Assert.AreEqual(1, CaptionChecks.EveryTextInside(open.gameObject, open, language + ", the open button"),
                                    language + ": one caption drawn, inside the button and the screen");
                }
            }
            finally
            {
                TextTable.Load(before);
                TextMeshFitter.SetLabelText(caption, TextTable.Get(TextKeys.OptionsTitle));
            }
            yield return Menu.Drag(Menu.WindowPoint(open), Menu.WindowPoint(open));
            Assert.AreEqual(1, panel.state, "a tap on the button opens the main panel");
            Assert.IsFalse(caption.gameObject.activeInHierarchy, "the caption hides with its button");
            yield return Unlocked();
            yield return Menu.Drag(Menu.WindowPoint(panel.closeButton), Menu.WindowPoint(panel.closeButton));
            Assert.AreEqual(0, panel.state, "the close button closes it");
            Assert.IsTrue(caption.gameObject.activeInHierarchy, "and the caption shows again with its button");
        }

        [Test]
        public static IEnumerator TheGearOpensTheMainPanelAndAReleaseWithinTheMarginStillActs()
        {
            return Menu.Guard(MarginSteps());
        }

        static IEnumerator MarginSteps()
        {
            yield return Closed();
            Renderer gear = panel.openButton;
            Vector3 p = Menu.WindowPoint(gear);
            float edge = 0.8f * HalfWidth(gear);
            // Pressed, released past the margin: only the press scale is undone.
            yield return Menu.Drag(p, new Vector3(p.x - edge - panel.releaseMargin - 10, p.y, 0));
            Assert.AreEqual(0, panel.state, "a release past the margin does nothing");
            Assert.AreEqual(Vector3.one, gear.transform.localScale, "but undoes the press");
            // Pressed, released inside the margin though outside the button.
            yield return Menu.Drag(p, new Vector3(p.x - edge - panel.releaseMargin + 10, p.y, 0));
            Assert.AreEqual(1, panel.state, "a release within the margin opens the main panel");
            Assert.IsFalse(gear.gameObject.activeSelf, "the gear hides while the panel is open");
            Assert.IsTrue(panel.mainPanel.gameObject.activeSelf, "the main panel shows");
        }

        [Test]
        public static IEnumerator ATapWithinAQuarterSecondOfAPanelChangeIsIgnored()
        {
            return Menu.Guard(LockSteps());
        }

        static IEnumerator LockSteps()
        {
            yield return Closed();
            GameState.SetSoundSetting(1);
            panel.SetMainPanelOpen(true);
            yield return Unlocked();
            Vector3 close = Menu.WindowPoint(panel.closeButton);
            yield return Menu.Drag(close, close);
            Assert.AreEqual(0, panel.state, "the close button closes the panel");
            // Reopened with the key, then tapped at once on the sound toggle.
            yield return Unlocked();
            panel.escape = true;
            yield return null;
            Assert.AreEqual(1, panel.state, "the back key opens the main panel");
            Vector3 sound = Menu.WindowPoint(panel.soundButton);
            yield return Menu.Drag(sound, sound);
            Assert.AreEqual(1, GameState.soundSetting, "a tap inside the lock is ignored");
            yield return Unlocked();
            yield return Menu.Drag(sound, sound);
            Assert.AreEqual(0, GameState.soundSetting, "after the lock the toggle turns the sound off");
            Assert.IsTrue(panel.soundButton.enabled, "and shows its off look");
            panel.ToggleSound();
            Assert.AreEqual(1, GameState.soundSetting, "toggled again it is on");
        }

        [Test]
        public static IEnumerator OpeningThePanelPopsTheLookOfEachSetting()
        {
            return Menu.Guard(LookSteps());
        }

        static IEnumerator LookSteps()
        {
            int[] settings = { 0, 1 };
            foreach (int music in settings)
            {
                yield return Closed();
                GameState.SetMusicSetting(music);
                PopRenderer own = panel.musicButton.GetComponent<PopRenderer>();
                PopRenderer child = panel.musicButton.transform.GetChild(0).GetComponent<PopRenderer>();
                own.enabled = child.enabled = false;
                panel.SetMainPanelOpen(true);
                Assert.AreEqual(music == 0, own.enabled, "music " + music + ": the off look pops");
                Assert.AreEqual(music > 0, child.enabled, "music " + music + ": the on look pops");
            }
            GameState.SetMusicSetting(1);
            yield return Closed();
        }

        [Test]
        public static IEnumerator TheBackKeyLeavesFromTheMainPanelAndTheConfirmation()
        {
            return Menu.Guard(ExitSteps());
        }

        static IEnumerator ExitSteps()
        {
            yield return Closed();
            panel.exits = 0;
            panel.SetMainPanelOpen(true);
            yield return Unlocked();
            panel.escape = true;
            yield return null;
            Assert.AreEqual(1, panel.exits, "the back key in the main panel leaves at once");
            panel.AskExit();
            Assert.AreEqual(3, panel.state, "asking to leave opens the confirmation");
            Assert.AreEqual(TextTable.Get(TextKeys.QuitQuestion), panel.confirmLabel.text, "with the quit question");
            yield return Unlocked();
            Vector3 no = Menu.WindowPoint(panel.confirmNoButton);
            yield return Menu.Drag(no, no);
            Assert.AreEqual(0, panel.state, "no goes back to the state before the main panel");
            panel.SetConfirmPanelOpen(true);
            yield return Unlocked();
            Vector3 yes = Menu.WindowPoint(panel.confirmYesButton);
            yield return Menu.Drag(yes, yes);
            Assert.AreEqual(1, panel.exits, "yes leaves only after a delay");
            for (int i = 0; i < 120 && panel.exits < 2; i++)
                yield return null;
            Assert.AreEqual(2, panel.exits, "and then leaves");
            panel.SetConfirmPanelOpen(true);
            yield return Unlocked();
            panel.escape = true;
            yield return null;
            Assert.AreEqual(3, panel.exits, "the back key in the confirmation leaves at once");
            panel.SetConfirmPanelOpen(false);
            yield return Closed();
        }

        [Test]
        public static IEnumerator ThePressedButtonOutlivesItsReleaseAndTakesTheNextRelease()
        {
            return Menu.Guard(PressedSteps());
        }

        static IEnumerator PressedSteps()
        {
            yield return Closed();
            Vector3 gear = Menu.WindowPoint(panel.openButton);
            yield return Menu.Drag(gear, new Vector3(5, 5, 0));
            Assert.AreEqual(0, panel.state, "released away: nothing");
            Assert.AreEqual(panel.openButton.gameObject.GetInstanceID(), panel.pressedButtonId, "the id stays after the release");
            yield return Menu.Drag(new Vector3(5, 5, 0), gear);
            Assert.AreEqual(1, panel.state, "a press elsewhere released over the gear opens the panel");
            yield return Closed();
        }

        [Test]
        public static IEnumerator TheLanguageTestKeyActsOnlyInTheEditor()
        {
            return Menu.Guard(LanguageSteps());
        }

        static IEnumerator LanguageSteps()
        {
            yield return Closed();
            string before = TextTable.currentLanguage;
            panel.languageKey = true;
            yield return null;
            yield return null;
            Assert.IsFalse(Application.isEditor, "the player is no editor");
            Assert.AreEqual(before, TextTable.currentLanguage, "the key switches no language outside the editor");
        }
    }
}
