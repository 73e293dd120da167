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

        // A panel switched off part-way through its pop (at a third of its size) and shown again
        // lays out each tutorial text as at its first showing at full size: the same lines at the
        // same size, and the panel keeps the scale its pop left. Measured at the pop's scale, a
        // text that needs two lines fitted on one.
        [Test]
        public static IEnumerator ATextSetInAPanelCutShortInItsPopKeepsTheLinesOfItsFullSize()
        {
            return Scene.Guard(CutShortSteps());
        }

        static IEnumerator CutShortSteps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            TutorialController tutorial = QuarnEngine.Object.FindObjectOfType<TutorialController>();
            Assert.IsTrue(tutorial != null && tutorial.popupText != null, "the tutorial's popup");
            TextMesh text = tutorial.popupText;
            Transform panel = text.transform.parent;
            while (panel != null && panel.GetComponent<PopObject>() == null)
                panel = panel.parent;
            Assert.IsTrue(panel != null, "the popup pops");
            bool shown = panel.gameObject.activeSelf;
            Vector3 scale = panel.localScale;
            string before = TextTable.currentLanguage;
            int wrapped = 0;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    foreach (string key in TutorialController.textKeys)
                    {
                        panel.gameObject.SetActive(true);
                        panel.localScale = Vector3.one;
                        TextMeshFitter.SetMeshText(text, TextTable.Get(key));
                        string full = text.text;
                        float size = text.characterSize;
                        if (full.Contains(TextTable.LineBreakText))
                            wrapped++;
                        panel.localScale = new Vector3(0.33f, 0.33f, 1.0f);
                        panel.gameObject.SetActive(false);
                        TextMeshFitter.SetMeshText(text, TextTable.Get(key));
                        panel.gameObject.SetActive(true);
                        string what = language + ", " + key;
                        Assert.AreEqual(full, text.text, what + ": the lines of its full size");
                        Assert.AreNear(size, text.characterSize, 1e-5f, what + ": the size of its full size");
                        Assert.AreNear(0.33f, panel.localScale.x, 1e-6f, what + ": the pop's scale kept");
                    }
                }
                Assert.IsTrue(wrapped > 0, "some text takes more than one line");
            }
            finally
            {
                TextTable.Load(before);
                panel.localScale = scale;
                panel.gameObject.SetActive(shown);
            }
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
