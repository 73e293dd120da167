using QuarnEngine;

namespace QuarnTests.Map
{
    // The level-select screen: locks, dimming, stars, the release margin and the level handed on.
    public class LevelSelectTests
    {
        static LevelButton Buttons(int count, out PanelMesh[] panels)
        {
            GameObject o = new GameObject("Level select");
            o.SetActive(false);
            LevelButton buttons = o.AddComponent<LevelButton>();
            buttons.entries = new PlainRecordD[count];
            panels = new PanelMesh[count];
            for (int i = 0; i < count; i++)
            {
                GameObject b = Fixtures.Quad("button " + (i + 1), null, Vector3.zero);
                panels[i] = b.AddComponent<PanelMesh>();
                Fixtures.Root("label", b.transform);
                Transform stars = Fixtures.Root("stars", b.transform);
                for (int s = 0; s < 3; s++)
                    Fixtures.Quad("star " + s, stars, Vector3.zero);
                buttons.entries[i] = new PlainRecordD();
                buttons.entries[i].visual = b.GetComponent<Renderer>();
                buttons.entries[i].levelObject = b;
            }
            return buttons;
        }

        [Test]
        public static void LockedLevelsAreDimmedAndEveryButtonShowsItsStars()
        {
            float keptScale = ScreenUtil.uiScale;
            using (new KeptState())
            {
                GameState.level = 3;
                GameState.levelStars = new int[225];
                GameState.levelStars[1] = 2;
                GameState.levelStars[38] = 3;
                ScreenUtil.uiScale = 2.0f;
                PanelMesh[] panels;
                LevelButton buttons = Buttons(40, out panels);
                buttons.Layout();
                string locked = "", dimmed = "";
                for (int i = 0; i < 40; i++)
                {
                    locked += buttons.IsLocked(i) ? "1" : "0";
                    dimmed += panels[i].colorA.a == 0.5f ? "1" : "0";
                }
                string expected = "000" + new string('1', 33) + "0000";
                Assert.AreEqual(expected, locked, "levels 4 to 36 are locked");
                Assert.AreEqual(expected, dimmed, "and dimmed");
                Assert.AreEqual("110", Fixtures.Stars(buttons.entries[1].visual.transform.GetChild(1)), "level 2 shows 2 stars");
                Assert.AreEqual("111", Fixtures.Stars(buttons.entries[38].visual.transform.GetChild(1)), "level 39 shows 3");
                Assert.AreEqual(80, buttons.touchMargin, "a UI scale of 2 doubles the release margin");
                buttons.unlockAll = true;
                Assert.IsFalse(buttons.IsLocked(10), "everything opens with the unlock switch");

                buttons.ChooseLevel(2);
                Assert.IsTrue(GameState.levelJustWon, "starting level 3 at level 3 is the newest level");
                Assert.AreEqual(3, PlaySession.currentLevel, "the level number handed on");
                Assert.AreEqual("3", PlaySession.levelLabel, "its text");
                Assert.AreEqual("button 3", PlaySession.levelFileName, "its data name");
                buttons.ChooseLevel(1);
                Assert.IsFalse(GameState.levelJustWon, "level 2 is not");
            }
            ScreenUtil.uiScale = keptScale;
        }
    }
}
