using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // Every button of the title, the options, the map's options overlay, the links, the
    // information and the level start screens, tapped where it stands: each leads to a screen,
    // runs a step or changes a setting. No button is dead: the steps a button schedules by
    // name are run (those that leave the scene or reach outside it are recorded instead). The
    // connect buttons lead to the log-in only while a social network can be reached; without
    // one they are drawn dimmed and a tap does nothing.
    public class ButtonTableTests
    {
        delegate Renderer Pick(ScriptedMenu m);
        delegate void Prepare(ScriptedMenu m);
        // Null when the tap did what it should, else what it did instead.
        delegate string Check(ScriptedMenu m);

        sealed class Case
        {
            public string name;
            public int screen;
            public Pick button;
            public Prepare prepare;
            public Check check;
        }

        static int musicBefore, soundBefore;
        static readonly List<string> opened = new List<string>();

        static Check Screen(int id)
        {
            return delegate(ScriptedMenu m) { return m.CurrentScreen == id ? null : "screen " + m.CurrentScreen + ", expected " + id; };
        }

        static Check Step(string step)
        {
            return delegate(ScriptedMenu m) { return m.steps.Contains(step) ? null : "steps [" + string.Join(", ", m.steps.ToArray()) + "], expected " + step; };
        }

        static Check Both(Check a, Check b)
        {
            return delegate(ScriptedMenu m) { string r = a(m); return r ?? b(m); };
        }

        static Check Opened(string address)
        {
            return delegate(ScriptedMenu m) { return opened.Contains(address) ? null : "opened [" + string.Join(", ", opened.ToArray()) + "], expected " + address; };
        }

        static Check NoStep(string step)
        {
            return delegate(ScriptedMenu m) { return m.steps.Contains(step) ? "ran " + step : null; };
        }

        // The information page shows how to play, or the about text under the About title.
        static readonly Check HowToPlay = delegate(ScriptedMenu m) {
            return m.infoHelp.activeSelf && !m.infoAbout.activeSelf && m.screen19Label.text == TextTable.Get(TextKeys.InfoTitle) ? null
                                                                                                                              : "not how to play under the information title";
        };
        static readonly Check About = delegate(ScriptedMenu m) {
            return !m.infoHelp.activeSelf && m.infoAbout.activeSelf && m.screen19Label.text == TextTable.Get(TextKeys.TitleAbout) ? null
                                                                                                                               : "not the about text under the About title";
        };

        // A button drawn at the alpha of one that leads nowhere.
        static Check Unusable(Pick button)
        {
            return delegate(ScriptedMenu m) {
                Color[] colours = button(m).GetComponent<MeshFilter>().mesh.colors;
                return colours.Length > 0 && Mathf.Abs(colours[0].a - MenuController.UnusableAlpha) < 0.01f ? null
                    : "drawn as a working button (" + colours.Length + " colours" + (colours.Length > 0 ? ", alpha " + colours[0].a : "") + ")";
            };
        }

        static Check All(params Check[] checks)
        {
            return delegate(ScriptedMenu m) {
                foreach (Check c in checks)
                {
                    string r = c(m);
                    if (r != null)
                        return r;
                }
                return null;
            };
        }

        // Network 1 able to log in for the case (the account goes after it).
        static GameObject account;
        static readonly Prepare Network = delegate(ScriptedMenu m) { account = Menu.LoggedOut(); };

        static readonly Check MusicFlipped = delegate(ScriptedMenu m) { return (GameState.musicSetting > 0) != (musicBefore > 0) ? null : "the music setting kept"; };
        static readonly Check SoundFlipped = delegate(ScriptedMenu m) { return (GameState.soundSetting > 0) != (soundBefore > 0) ? null : "the sound setting kept"; };

        // The progress a case prepared (level 12 reached, two stars on level 4) as the stored
        // state holds it after the tap.
        static readonly Prepare SomeProgress = delegate
        {
            GameState.level = 12;
            GameState.SetLevelResult(3, 2, 900, false);
            GameState.SaveAll();
        };
        static readonly Check ProgressKept = delegate
        {
            GameState.Load();
            return GameState.level == 12 && GameState.GetLevelStars(3) == 2 ? null
                : "the progress lost: level " + GameState.level + ", stars of level 4 " + GameState.GetLevelStars(3);
        };

        static Case C(string name, int screen, Pick button, Check check) { return C(name, screen, button, null, check); }

        static Case C(string name, int screen, Pick button, Prepare prepare, Check check)
        {
            Case c = new Case();
            c.name = name; c.screen = screen; c.button = button; c.prepare = prepare; c.check = check;
            return c;
        }

        const string AddressA = "https://example.org/a", AddressB = "https://example.org/b";

        // The title's and the map options overlay's buttons (a table of their own: each test
        // stays within the runner's frame limit for one test).
        static Case[] TitleCases()
        {
            return new Case[] {
                C("title play, new player", 14, m => m.titleButton1, m => GameState.flagA = 0, Screen(1)),
                C("title play, progress", 14, m => m.titleButton1, m => GameState.flagA = 1, Step("ReloadMenuScene")),
                C("title options", 14, m => m.titleButton2, Screen(16)),
                C("title button 3: how to play", 14, m => m.titleButton3, Both(Screen(19), HowToPlay)),
                C("title button 4: about", 14, m => m.titleButton4, All(Screen(19), About, NoStep("LoadSideScene"))),
                C("title connect, a network", 14, m => m.titleButton5, Network, Step("ConnectSocial")),
                C("title connect, no network", 14, m => m.titleButton5, All(Screen(14), NoStep("ConnectSocial"), Unusable(m => m.titleButton5))),
                // Screen 12 for a quarter of a second, then the title of the menus.
                C("overlay fourth button", 11, m => m.optionsButton4, All(Screen(14), NoStep("LoadSideScene"))),
                C("overlay close", 11, m => m.optionsButton1, Screen(1)),
                C("overlay music", 11, m => m.optionsButton2, MusicFlipped),
                C("overlay sound", 11, m => m.optionsButton3, SoundFlipped),
            };
        }

        static Case[] Cases()
        {
            return new Case[] {
                C("options back", 16, m => m.screen16Button1, Screen(14)),
                C("options restore", 16, m => m.screen16Button2, Step("RestorePurchases")),
                C("options connect, a network", 16, m => m.screen16Button3, Network, Screen(14)),
                C("options connect, no network", 16, m => m.screen16Button3, Both(Screen(16), Unusable(m => m.screen16Button3))),
                C("options code", 16, m => m.screen16Button4, Screen(20)),
                C("options links", 16, m => m.screen16Button5, Screen(17)),
                C("options music", 16, m => m.screen16Button6, MusicFlipped),
                C("options sound", 16, m => m.screen16Button7, SoundFlipped),
                C("options information", 16, m => m.screen16Button8, Both(Screen(19), HowToPlay)),
                C("options languages", 16, m => m.screen16Button9, Screen(18)),
                C("links back", 17, m => m.screen17Button1, Screen(16)),
                C("links first, no address", 17, m => m.screen17Button2, Both(Screen(19), HowToPlay)),
                C("links second, no address", 17, m => m.screen17Button3, Both(Screen(19), HowToPlay)),
                C("links first, an address", 17, m => m.screen17Button2, m => ProgramSettings.Current.linkA = AddressA, Opened(AddressA)),
                C("links second, an address", 17, m => m.screen17Button3, m => ProgramSettings.Current.linkB = AddressB, Opened(AddressB)),
                C("information back", 19, m => m.screen19Button, Screen(16)),
                // A map node's level start; without an account it shows the plain screen's buttons.
                C("level start play", 9, m => m.retryStartButton1, Step("StartLevelScene")),
                C("level start close", 9, m => m.retryStartButton2, Screen(1)),
                C("retry start play", 8, m => m.retryStartButton1, Step("StartLevelScene")),
                C("retry start close", 8, m => m.retryStartButton2, Screen(1)),
            };
        }

        // The map's buttons: the lives button acts only while lives are missing (the lives
        // screen without the upgrade is its offer form); play opens the level reached (without
        // an account on the plain level start).
        static Case[] MapCases()
        {
            return new Case[] {
                C("map coins", 1, m => m.coinsButton, Screen(15)),
                C("map lives, some missing", 1, m => m.livesButton, m => GameState.lives = 3, Screen(25)),
                C("map lives, all there", 1, m => m.livesButton, Screen(1)),
                C("map options", 1, m => m.mapOptionsButton, Screen(11)),
                C("map play", 1, m => m.playButton, Screen(8)),
            };
        }

        [Test]
        public static IEnumerator TheTitlesAndTheOverlaysButtonsLeadWhereTheirCaptionsSay() { return Menu.Guard(TableSteps(TitleCases())); }

        [Test]
        public static IEnumerator EveryButtonLeadsToItsScreenStepOrSetting() { return Menu.Guard(TableSteps(Cases())); }

        // The reload question: its accept saves the progress as it stands and reloads the menus;
        // both closes lead back to the options.
        static Case[] ReloadCases()
        {
            return new Case[] {
                C("reload accept", 23, m => m.screen23Button2, SomeProgress, Both(Step("ReloadMenuScene"), ProgressKept)),
                C("reload close", 23, m => m.screen23Button1, Screen(16)),
                C("reload second close", 23, m => m.screen23Button3, Screen(16)),
            };
        }

        [Test]
        public static IEnumerator TheMapsButtonsLeadToTheirScreens() { return Menu.Guard(TableSteps(MapCases())); }

        [Test]
        public static IEnumerator TheReloadQuestionKeepsTheProgressAndItsClosesLeadToTheOptions() { return Menu.Guard(TableSteps(ReloadCases())); }

        static IEnumerator TableSteps(Case[] cases)
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            string linkA = ProgramSettings.Current.linkA, linkB = ProgramSettings.Current.linkB;
            System.Action<string> opener = OpenUrlRoutine.opener;
            OpenUrlRoutine.opener = delegate(string address) { opened.Add(address); };
            List<string> wrong = new List<string>();
            m.recordSteps = true;
            try
            {
                foreach (Case c in cases)
                {
                    Menu.FreshState(5, 0);
                    m.selectedLevel = 3;
                    m.steps.Clear();
                    opened.Clear();
                    ProgramSettings.Current.linkA = ProgramSettings.Current.linkB = "";
                    if (c.prepare != null)
                        c.prepare(m);
                    musicBefore = GameState.musicSetting;
                    soundBefore = GameState.soundSetting;
                    yield return Menu.Show(c.screen);
                    yield return Menu.Wait(0.3f);
                    Renderer b = c.button(m);
                    if (b == null || !b.gameObject.activeInHierarchy)
                    {
                        wrong.Add(c.name + ": the button is not shown");
                        if (account != null)
                            QuarnEngine.Object.Destroy(account);
                        account = null;
                        yield return null;
                        continue;
                    }
                    yield return Menu.Tap(b);
                    // Steps run by name start within half a second of the release.
                    yield return Menu.Wait(0.6f);
                    string failure = c.check(m);
                    if (failure != null)
                        wrong.Add(c.name + ": " + failure);
                    yield return Menu.CloseAlerts();
                    if (account != null)
                    {
                        QuarnEngine.Object.Destroy(account);
                        account = null;
                        yield return null;
                    }
                }
            }
            finally
            {
                m.recordSteps = false;
                OpenUrlRoutine.opener = opener;
                ProgramSettings.Current.linkA = linkA;
                ProgramSettings.Current.linkB = linkB;
            }
            m.ShowScreen(0);
            Assert.AreEqual(0, wrong.Count, string.Join("; ", wrong.ToArray()));
        }

        // The first-run question's OK leads to the links screen's second link: with no address,
        // the information page.
        [Test]
        public static IEnumerator TheFirstRunQuestionsOkShowsTheInformationPage() { return Menu.Guard(FirstRunSteps()); }

        static IEnumerator FirstRunSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            string linkB = ProgramSettings.Current.linkB;
            ProgramSettings.Current.linkB = "";
            try
            {
                Menu.FreshState(5, 0);
                yield return Menu.Show(14);
                m.OnFirstRunConfirmed();
                yield return Menu.Wait(0.5f);
                Assert.AreEqual(19, m.CurrentScreen, "the information page");
                Assert.IsTrue(m.infoHelp.activeSelf && !m.infoAbout.activeSelf, "with how to play");
            }
            finally
            {
                ProgramSettings.Current.linkB = linkB;
            }
            m.ShowScreen(0);
        }
    }
}
