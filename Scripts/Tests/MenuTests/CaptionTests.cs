using System.Collections;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // The menus' fixed captions (the title's buttons and every panel's buttons and headings):
    // from the text table and inside their boxes in every language.
    public class CaptionTests
    {
        [Test]
        public static IEnumerator EveryMenuCaptionFitsItsBoxInEveryLanguage()
        {
            return Menu.Guard(Steps());
        }

        static IEnumerator Steps()
        {
            yield return Menu.Find();
            CaptionChecks.EveryCaptionFitsItsBox(Menu.menu.captionLabels, Menu.menu.captionKeys, "menu captions");
            CaptionChecks.EveryCaptionFitsItsBox(Menu.menu.titleLabels, MenuController.titleCaptionKeys, "title buttons");
            // The gate captions, at their language's scale or fitted below it.
            ScriptedMenu m = Menu.menu;
            BitmapText[] gates = { m.gateFriendsCaption, m.gateTimerCaption, m.gateReminderCaption };
            string[] keys = { TextKeys.GateFriendsCaption, TextKeys.GateTimerCaption, TextKeys.GateReminderCaption };
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    for (int i = 0; i < gates.Length; i++)
                    {
                        m.SetGateCaption(gates[i], 2 + i, keys[i]);
                        CaptionChecks.LabelFits(gates[i], language + ", " + keys[i]);
                    }
                }
            }
            finally
            {
                TextTable.Load(before);
            }
        }

        // The links screen's two captions stand on their buttons with a margin of the button's
        // own on either side (not edge to edge) in every language.
        [Test]
        public static IEnumerator TheLinksCaptionsStandInsideTheirButtonsWithAMarginInEveryLanguage()
        {
            return Menu.Guard(LinkSteps());
        }

        static IEnumerator LinkSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            string before = TextTable.currentLanguage;
            try
            {
                foreach (string language in LanguageCode.all)
                {
                    Menu.FreshState(5, 120);
                    GameState.SetLanguage(language);
                    m.ShowScreen(16);
                    m.ShowScreen(17);
                    float until = Time.time + 1.0f;
                    for (int i = 0; i < 200 && !m.screen17Object.activeInHierarchy && Time.time < until; i++)
                        yield return null;
                    yield return null;
                    Assert.IsTrue(m.screen17Object.activeInHierarchy, language + ": the links page shows");
                    float margin = 16.0f * ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale();
                    CaptionChecks.TextInside(m.screen17Ref1, m.screen17Button2, margin, margin, language + ", the first link");
                    CaptionChecks.TextInside(m.screen17Ref2, m.screen17Button3, margin, margin, language + ", the second link");
                }
            }
            finally
            {
                GameState.SetLanguage(before);
                Menu.FreshState(5, 120);
                m.ShowScreen(0);
            }
        }

        // The level start screens' goal line, a hint or a goal description, between the
        // decorations beside it.
        [Test]
        public static IEnumerator EveryLevelStartHintAndGoalFitsItsPanelInEveryLanguage()
        {
            return Menu.Guard(HintSteps());
        }

        static IEnumerator HintSteps()
        {
            yield return Menu.Find();
            ScriptedMenu m = Menu.menu;
            TextMesh[] texts = { m.levelStartText, m.retryStartText };
            Renderer[] decorations = { m.levelStartRenderer4, m.retryStartRenderer4 };
            GameObject[] panels = { m.levelStartPanel, m.retryStartPanel };
            bool[] shown = { panels[0].activeSelf, panels[1].activeSelf };
            string before = TextTable.currentLanguage;
            try
            {
                foreach (GameObject panel in panels)
                {
                    panel.SetActive(true);
                    panel.transform.localScale = Vector3.one;
                }
                foreach (string language in LanguageCode.all)
                {
                    TextTable.Load(language);
                    System.Collections.Generic.List<string> lines = new System.Collections.Generic.List<string>();
                    foreach (string key in MenuController.HintKeys)
                        lines.Add(TextTable.Get(key));
                    lines.AddRange(CaptionChecks.GoalTexts());
                    for (int i = 0; i < texts.Length; i++)
                    {
                        Renderer ground = panels[i].transform.Find("Ground").GetComponent<Renderer>();
                        float inset = decorations[i].bounds.max.x - ground.bounds.min.x;
                        foreach (string line in lines)
                        {
                            TextMeshFitter.SetMeshText(texts[i], line);
                            CaptionChecks.TextInside(texts[i], ground, inset, inset, language + ", " + panels[i].name);
                        }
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
