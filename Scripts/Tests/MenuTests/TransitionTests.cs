using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // The screens' graph over real frames: a screen shown, the back key or a tap on one of its
    // buttons, and the screen that follows. The connect buttons lead on only while a social
    // network can be reached (`network`); without one a tap on them changes nothing.
    public class TransitionTests
    {
        delegate Renderer Button(MenuController m);

        sealed class Step
        {
            public int from;
            public Button tap;        // none: the back key
            public int to;
            public Action setUp;
            public bool network;

            public Step(int from, Button tap, int to) { this.from = from; this.tap = tap; this.to = to; }

            public Step(int from, Button tap, int to, Action setUp) : this(from, tap, to) { this.setUp = setUp; }

            public Step(int from, Button tap, int to, bool network) : this(from, tap, to) { this.network = network; }
        }

        static IEnumerator Run(Step[] steps)
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            foreach (Step s in steps)
            {
                Menu.FreshState(5, 100);
                if (s.setUp != null)
                    s.setUp();
                GameObject account = s.network ? Menu.LoggedOut() : null;
                yield return Menu.Show(s.from);
                Assert.AreEqual(s.from, m.CurrentScreen, "screen " + s.from + " is shown");
                if (s.tap == null)
                    yield return Menu.Escape();
                else
                    yield return Menu.Tap(s.tap(m));
                yield return Menu.Wait(0.05f);
                Assert.AreEqual(s.to, m.CurrentScreen, "from screen " + s.from + (s.tap == null ? " by the back key" : " by a tap on " + s.tap(m).name) +
                                                        (s.network ? " with a network" : ""));
                if (account != null)
                {
                    // The log-in the tap started fails here and says so.
                    yield return Menu.CloseAlerts();
                    QuarnEngine.Object.Destroy(account);
                    yield return null;
                }
            }
            m.ShowScreen(0);
        }

        [Test]
        public static IEnumerator TheTitleAndItsScreensLeadWhereTheBackKeyAndTheirButtonsSay()
        {
            return Menu.Guard(Run(new Step[] {
                new Step(14, null, 27),
                new Step(14, m => m.titleButton2, 16),
                new Step(27, null, 14),
                new Step(27, m => m.screen27Button2, 14),
                new Step(16, null, 14),
                new Step(16, m => m.screen16Button1, 14),
                new Step(16, m => m.screen16Button8, 19),
                new Step(16, m => m.screen16Button9, 18),
                new Step(16, m => m.screen16Button3, 14, true),
                new Step(16, m => m.screen16Button3, 16),
                new Step(18, null, 16),
                new Step(18, m => m.screen18Button1, 16),
                new Step(19, null, 16),
                new Step(19, m => m.screen19Button, 16),
            }));
        }

        [Test]
        public static IEnumerator TheSocialOfferAndTheMapOverlayGoBackWhereTheyCameFrom()
        {
            return Menu.Guard(Run(new Step[] {
                new Step(24, null, 14),
                new Step(24, m => m.socialOfferButton1, 14),
                new Step(24, m => m.socialOfferButton2, 14, true),
                new Step(24, m => m.socialOfferButton2, 24),
                new Step(11, null, 1),
                new Step(11, m => m.optionsButton1, 1),
                new Step(11, m => m.optionsButton4, 12),
                // Restoring purchases leaves no screen current until the restore shows the map.
                new Step(16, m => m.screen16Button2, 0),
            }));
        }

        static void Level(int level) { Menu.menu.selectedLevel = level; }

        [Test]
        public static IEnumerator TheLevelStartScreensLeadToTheMapTheLivesAndTheBoosterShop()
        {
            return Menu.Guard(LevelStartSteps());
        }

        static IEnumerator LevelStartSteps()
        {
            yield return Run(new Step[] {
                new Step(8, null, 1, () => Level(7)),
                new Step(8, m => m.retryStartButton2, 1, () => Level(7)),
                // No booster of the first kind: its button opens the shop for it.
                new Step(8, m => m.retryStartButton3, 10, () => Level(7)),
                new Step(10, null, 8, () => { Level(7); Menu.menu.levelStartSelected = false; }),
                // Play without lives opens the lives screen: the plain one for owners of the
                // extra-lives upgrade, the one that offers it for everyone else.
                new Step(8, m => m.retryStartButton1, 25, () => { Level(7); GameState.lives = 0; }),
                new Step(8, m => m.retryStartButton1, 21, () => { Level(7); GameState.lives = 0; GameState.extraLivesOwned = 1; GameState.maxLives = 8; }),
            });
            Assert.IsTrue(Menu.menu.livesFromLevelStart, "the lives screen knows it came from a level start");
            Assert.AreEqual(1, Menu.menu.boosterShopKind, "the shop offered the booster of the first button");
        }
    }
}
