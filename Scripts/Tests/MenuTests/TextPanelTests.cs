using System.Collections;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // The text panel and the information panel with a scripted drag axis: they scroll only by a
    // drag that began inside their unscaled rectangle, after its first tenth of a second, within
    // their limits.
    public class ScriptedTextPanel : TextGuiPanel
    {
        public float axis;

        protected override float DragAxis() { return axis; }
    }

    public class ScriptedInfoPanel : InfoScrollPanel
    {
        public float axis;

        protected override float DragAxis() { return axis; }
    }

    public class TextPanelTests
    {
        // Window points (y from the top) of a 640 x 1136 screen: the text panel spans x 120-550
        // (and 15 more for its bar), y 358-658; the information panel x 109-550, y 358-834.
        static readonly Vector3 Inside = new Vector3(300, 500, 0);
        static readonly Vector3 Outside = new Vector3(60, 200, 0);

        static IEnumerator Press(Vector3 p)
        {
            PlayerHooks.PointerTouch(0, p.x, p.y);
            yield return null;
            yield return null;
        }

        static IEnumerator Release(Vector3 p)
        {
            PlayerHooks.PointerTouch(2, p.x, p.y);
            yield return null;
            yield return null;
        }

        [Test]
        public static IEnumerator TheTextPanelScrollsOnlyByADragFromInsideAfterATenthOfASecond()
        {
            return Menu.Guard(TextSteps());
        }

        static IEnumerator TextSteps()
        {
            yield return Menu.Find();
            Menu.menu.ShowScreen(0);
            GameObject o = new GameObject("Text panel");
            ScriptedTextPanel p = o.AddComponent<ScriptedTextPanel>();
            p.boxStyle = new GUIStyle();
            p.uiScale = 1;
            yield return null;
            Assert.Contains(TextTable.Get(TextKeys.PanelText3), p.text, "the text holds its entries");
            p.axis = 1;
            // A press outside, then dragged over the panel: nothing scrolls.
            yield return Press(Outside);
            PlayerHooks.PointerTouch(1, Inside.x, Inside.y);
            yield return Menu.Wait(0.3f);
            yield return Release(Inside);
            Assert.AreEqual(0.0f, p.scrollY, "a drag from outside never scrolls");
            // A press inside: still for a tenth of a second, then it scrolls.
            PlayerHooks.PointerTouch(0, Inside.x, Inside.y);
            yield return null;
            Assert.IsTrue(p.dragging, "a press inside starts a drag");
            Assert.AreEqual(0.0f, p.scrollY, "the drag's first frame does not scroll");
            yield return Menu.Wait(0.05f);
            Assert.AreEqual(0.0f, p.scrollY, "nor its first tenth of a second");
            yield return Menu.Wait(0.1f);
            Assert.IsTrue(p.scrollY > 0, "then it scrolls");
            p.axis = 1000;
            yield return null;
            Assert.AreEqual(100.0f, p.scrollY, "never past its largest offset");
            p.axis = -1000;
            yield return null;
            Assert.AreEqual(0.0f, p.scrollY, "nor before its top");
            yield return Release(Inside);
            Assert.IsFalse(p.dragging, "the release ends the drag");
            QuarnEngine.Object.Destroy(o);
        }

        [Test]
        public static IEnumerator TheInformationPanelKeepsItsLimitsAndItsTouchAreaAtAnyScale()
        {
            return Menu.Guard(InfoSteps());
        }

        static IEnumerator InfoSteps()
        {
            yield return Menu.Find();
            Menu.menu.ShowScreen(0);
            GameObject o = new GameObject("Information panel");
            ScriptedInfoPanel p = o.AddComponent<ScriptedInfoPanel>();
            p.boxStyle = new GUIStyle();
            p.titleStyle = new GUIStyle();
            yield return null;
            Assert.Contains(GameState.versionText, p.text, "the text opens with the version");
            Assert.Contains(TextTable.Get(TextKeys.InfoIntro1).ToUpper(), p.text, "one heading is the first entry upper-cased");
            Assert.AreEqual(10.0f, p.scrollY, "it starts near the top");
            p.uiScale = 2;
            // Drawn twice as large, the panel would cover this point; its touch area does not.
            Vector3 scaledOnly = new Vector3(40, 300, 0);
            p.axis = 1;
            yield return Press(scaledOnly);
            yield return Menu.Wait(0.2f);
            Assert.IsFalse(p.dragging, "the touch area is the unscaled rectangle");
            yield return Release(scaledOnly);
            Assert.AreEqual(10.0f, p.scrollY, "so nothing scrolled");
            yield return Press(Inside);
            yield return Menu.Wait(0.15f);
            Assert.IsTrue(p.scrollY > 10, "a drag from inside scrolls");
            p.axis = 100000;
            yield return null;
            Assert.AreEqual(3500.0f, p.scrollY, "never past its largest offset");
            yield return Release(Inside);
            p.ResetScroll();
            Assert.AreEqual(10.0f, p.scrollY, "the reset puts it near the top");
            p.scrollY = 700;
            o.SetActive(false);
            o.SetActive(true);
            Assert.AreEqual(10.0f, p.scrollY, "and so does showing it again");
            QuarnEngine.Object.Destroy(o);
        }
    }
}
