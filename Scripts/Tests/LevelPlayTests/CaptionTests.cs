using System.Collections;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // The play scene's texts in every language: the fixed panel captions inside their buttons,
    // the tutorial's texts inside both popups, the goal descriptions inside their strip right of
    // its icon (each set as the game sets it, with its panel shown).
    public class CaptionTests
    {
        [Test]
        public static IEnumerator EveryPanelCaptionFitsItsButtonInEveryLanguage()
        {
            return Scene.Guard(CaptionSteps());
        }

        static IEnumerator CaptionSteps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            CaptionChecks.EveryCaptionFitsItsBox(Scene.hud.captionLabels, Scene.hud.captionKeys, "play scene captions");
        }

        [Test]
        public static IEnumerator EveryTutorialAndGoalTextFitsItsPanelInEveryLanguage()
        {
            return Scene.Guard(TextSteps());
        }

        static Renderer Sibling(Component c, string name)
        {
            Transform t = c.transform.parent != null ? c.transform.parent.Find(name) : null;
            Assert.IsTrue(t != null && t.GetComponent<Renderer>() != null, c.name + ": its " + name);
            return t.GetComponent<Renderer>();
        }

        static IEnumerator TextSteps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            TutorialController tutorial = QuarnEngine.Object.FindObjectOfType<TutorialController>();
            Assert.IsTrue(tutorial != null && tutorial.popupText != null && tutorial.boosterPopupText != null, "the tutorial and its popups");
            PlaySession session = Scene.session;
            Assert.IsTrue(session.goalIntroText != null, "the goal strip's text");
            TextMesh[] popups = { tutorial.popupText, tutorial.boosterPopupText };
            GameObject strip = session.goalIntroText.transform.parent.gameObject;
            GameObject[] panels = { popups[0].transform.parent.gameObject, popups[1].transform.parent.gameObject, strip };
            bool[] shown = new bool[panels.Length];
            for (int i = 0; i < panels.Length; i++)
            {
                shown[i] = panels[i].activeSelf;
                panels[i].SetActive(true);
                panels[i].transform.localScale = Vector3.one;
            }
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    foreach (string key in TutorialController.textKeys)
                        for (int p = 0; p < popups.Length; p++)
                        {
                            TextMeshFitter.SetMeshText(popups[p], TextTable.Get(key));
                            CaptionChecks.TextInside(popups[p], Sibling(popups[p], "Back"), 0, 0, language + ", " + key + " in " + popups[p].transform.parent.name);
                        }
                    string[] goals = CaptionChecks.GoalTexts();
                    Renderer ground = Sibling(session.goalIntroText, "Panel");
                    Renderer icon = session.goalIntroIcons[0].GetComponent<Renderer>();
                    foreach (string goal in goals)
                    {
                        session.SetGoalIntroText(goal);
                        CaptionChecks.TextInside(session.goalIntroText, ground, icon.bounds.max.x - ground.bounds.min.x, 0, language + ", the goal strip");
                    }
                }
            }
            finally
            {
                TextTable.Load(before);
                for (int i = 0; i < panels.Length; i++)
                    panels[i].SetActive(shown[i]);
            }
        }
    }
}
