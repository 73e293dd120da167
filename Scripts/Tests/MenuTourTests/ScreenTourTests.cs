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
        public static readonly string[] Frames = { "menu-title", "menu-options", "menu-languages", "menu-level-start", "menu-level-start-social", "information" };

        static IEnumerator Save(string name)
        {
            // Pops take 0.9 s to settle after their quarter-second delay.
            yield return Menu.Wait(1.3f);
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

        static void LabelsShown(GameObject root, string what)
        {
            foreach (BitmapText label in root.GetComponentsInChildren<BitmapText>())
                if (label.gameObject.activeInHierarchy)
                    Assert.IsTrue(label.text != null && label.text.Trim().Length > 0, what + ": label " + label.name + " has a text");
        }

        [Test]
        public static IEnumerator EveryScreenOfTheTourShowsItsTextsInsideTheFrame()
        {
            return Menu.Guard(TourSteps());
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
                yield return Menu.Show(14);
                Assert.IsTrue(m.nonMapBackdrop.activeSelf, "the title shows off the map");
                yield return Save("menu-title");

                yield return Menu.Tap(m.titleButton2);
                Assert.AreEqual(16, m.CurrentScreen, "the options button opens the options");
                yield return Save("menu-options");
                InsideTheFrame(m.screen16Panel, "options");
                LabelsShown(m.screen16Panel, "options");

                yield return Menu.Tap(m.screen16Button9);
                Assert.AreEqual(18, m.CurrentScreen, "the language button opens the languages");
                yield return Save("menu-languages");
                InsideTheFrame(m.screen18Panel, "languages");
                LabelsShown(m.screen18Panel, "languages");

                // No map yet leads to a level start: shown as the map's level node shows it.
                m.ShowScreen(1);
                m.selectedLevel = 7;
                m.ShowScreen(9);
                Assert.AreEqual(8, m.CurrentScreen, "without an account the plain level start shows");
                // The map's figures play on under the dimmed backdrop: the frame keeps the panel alone.
                m.mapRoot.SetActive(false);
                yield return Save("menu-level-start");
                InsideTheFrame(m.retryStartPanel, "level start");
                LabelsShown(m.retryStartPanel, "level start");

                GameObject account = Menu.LoggedIn();
                m.ShowScreen(1);
                m.ShowScreen(9);
                Assert.AreEqual(9, m.CurrentScreen, "with an account the social level start shows");
                m.mapRoot.SetActive(false);
                yield return Save("menu-level-start-social");
                InsideTheFrame(m.levelStartPanel, "social level start");
                LabelsShown(m.levelStartPanel, "social level start");
                QuarnEngine.Object.Destroy(account);
                m.ShowScreen(0);

                Assert.IsFalse(log.Has(TextTable.MissingKeyPrefix), "no missing text key: " + log.All);
                Application.LoadLevel("Information");
                for (int i = 0; i < 120 && Application.loadedLevelName != "Information"; ++i)
                    yield return null;
                Assert.AreEqual("Information", Application.loadedLevelName, "the information scene");
                yield return Save("information");
                Assert.IsFalse(log.Has(TextTable.MissingKeyPrefix), "no missing text key: " + log.All);
            }
        }
    }
}
