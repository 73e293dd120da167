using System.Collections;
using System.Text.RegularExpressions;
using QuarnEngine;

namespace QuarnTests.Menus
{
    // Runs an action once inside a pass of the immediate-mode GUI, where the skin can be read and
    // styles measure texts as the GUI's layout does.
    public class GuiProbe : MonoBehaviour
    {
        public System.Action action;
        public System.Exception failure;
        public bool done;

        void OnGUI()
        {
            if (done || action == null)
                return;
            done = true;
            try
            {
                action();
            }
            catch (System.Exception e)
            {
                failure = e;
            }
        }
    }

    // The information page's two panels, drawn by the immediate-mode GUI, as the shown one lays
    // out in the language shown: how to play, each of its entries on as many lines as its line
    // breaks make (no line wraps, so every picture keeps the empty lines it stands in), each
    // picture on empty lines and inside the scroll view's width, the title on one line and the
    // scroll offset's limit just reaching the last line; the about text whole in its box
    // without scrolling. Either panel's rectangle, scaled by the UI scale about the screen's
    // centre, lies on the page's ground, below its title and its back button.
    public static class InformationPanels
    {
        static readonly Regex Tags = new Regex("<[^>]*>");

        public static IEnumerator Check(ScriptedMenu m, Renderer ground, string what)
        {
            bool about = m.infoAbout != null && m.infoAbout.activeInHierarchy;
            bool help = m.infoHelp != null && m.infoHelp.activeInHierarchy;
            Assert.IsTrue(about != help, what + ": one of the page's two panels shows");
            InfoScrollPanel info = m.infoHelp.GetComponent<InfoScrollPanel>();
            TextGuiPanel text = m.infoAbout.GetComponent<TextGuiPanel>();
            Assert.IsTrue(info != null && text != null, what + ": the information panel and the text panel");
            GameObject o = new GameObject("GUI probe");
            GuiProbe probe = o.AddComponent<GuiProbe>();
            probe.action = delegate {
                if (help)
                    HowToPlayLaysOut(info, what);
                else
                    AboutFits(text, what);
            };
            for (int i = 0; i < 10 && !probe.done; i++)
                yield return null;
            QuarnEngine.Object.Destroy(o);
            Assert.IsTrue(probe.done, what + ": a pass of the GUI ran");
            if (probe.failure != null)
                throw probe.failure;
            Rect r = help ? OnScreen(info.uiScale, InfoScrollPanel.Left, InfoScrollPanel.Top, InfoScrollPanel.Width, InfoScrollPanel.Height)
                          : OnScreen(text.uiScale, TextGuiPanel.Left, TextGuiPanel.Top, TextGuiPanel.Width, TextGuiPanel.Height);
            string panel = what + (help ? ", how to play" : ", about") + ": the panel " + r;
            Rect page = WindowRect(ground.bounds);
            Assert.IsTrue(r.xMin >= page.xMin && r.xMax <= page.xMax && r.yMin >= page.yMin && r.yMax <= page.yMax, panel + " lies on the page " + page);
            // Below the page's title and its back button, which stand above it.
            Bounds glyphs;
            Assert.IsTrue(CaptionChecks.GlyphBounds(m.screen19Label, out glyphs), what + ": the page's title is drawn");
            Rect title = WindowRect(glyphs), back = WindowRect(m.screen19Button.bounds);
            Assert.IsTrue(r.yMin >= title.yMax && r.yMin >= back.yMax, panel + " stands below the title " + title + " and the back button " + back);
        }

        // The GUI rectangle (left and top of the screen's centre, in GUI pixels) scaled by s about
        // the screen's centre, in window pixels.
        static Rect OnScreen(float s, int left, int top, int width, int height)
        {
            float cx = Screen.width / 2, cy = Screen.height / 2;
            return Rect.MinMaxRect(cx - left * s, cy - top * s, cx + (width - left) * s, cy + (height - top) * s);
        }

        // World bounds in window pixels (y from the top).
        static Rect WindowRect(Bounds b)
        {
            Camera c = ScreenUtil.GetCamera();
            Vector3 lo = c.WorldToScreenPoint(b.min), hi = c.WorldToScreenPoint(b.max);
            return Rect.MinMaxRect(Mathf.Min(lo.x, hi.x), Screen.height - Mathf.Max(lo.y, hi.y), Mathf.Max(lo.x, hi.x), Screen.height - Mathf.Min(lo.y, hi.y));
        }

        static void HowToPlayLaysOut(InfoScrollPanel info, string what)
        {
            Assert.IsTrue(info.text != null, what + ": the text is built");
            Assert.Contains(TextTable.Get(TextKeys.InfoLine1), info.text, what + ": the text reads in the language shown");
            GUIStyle bar = GUI.skin.verticalScrollbar;
            float width = InfoScrollPanel.LayoutWidth - bar.fixedWidth - bar.margin.left;
            GUIStyle box = info.boxStyle;
            float line = box.lineHeight;
            Assert.IsTrue(line > 0, what + ": the text's line height");
            foreach (string key in InfoScrollPanel.OpeningKeys)
                Unwrapped(box, TextTable.Get(key), width, line, what + ", " + key);
            foreach (InfoScrollPanel.Entry entry in InfoScrollPanel.Lines)
            {
                string shown = TextTable.Get(entry.key);
                Unwrapped(box, entry.upper ? shown.ToUpper() : shown, width, line, what + ", " + entry.key);
            }
            string title = InfoScrollPanel.TitleLead + TextTable.Get(TextKeys.InfoPanelTitle);
            GUIStyle titleStyle = info.titleStyle;
            float titleHeight = titleStyle.CalcHeight(new GUIContent(title), width);
            Assert.AreNear(titleStyle.lineHeight + titleStyle.padding.vertical, titleHeight, 0.5f, what + ": the title \"" + title + "\" on one line");
            string[] lines = Tags.Replace(info.text, "").Split('\n');
            float textHeight = box.CalcHeight(new GUIContent(info.text), width);
            Assert.AreNear(lines.Length * line + box.padding.vertical, textHeight, 0.5f, what + ": no line of the text wraps");
            float textTop = titleHeight + Mathf.Max(titleStyle.margin.bottom, box.margin.top) + box.padding.top;
            int drawn = 0;
            foreach (InfoScrollPanel.Entry entry in InfoScrollPanel.Lines)
                if (entry.HasPicture)
                    drawn++;
            Assert.AreEqual(drawn, info.pictures.Length, what + ": a picture for each drawn entry");
            for (int i = 0; i < info.pictures.Length; i++)
            {
                Texture picture = info.pictures[i];
                Assert.IsTrue(picture != null, what + ": picture " + i);
                Rect r = new Rect(info.picturePositions[i].x, info.picturePositions[i].y, picture.width, picture.height);
                string name = what + ": picture " + i + " (" + picture.name + ", " + r + ")";
                Assert.IsTrue(r.xMin >= 0 && r.xMax <= width, name + " within the view's width " + width);
                int first = Mathf.FloorToInt((r.yMin - textTop) / line), last = Mathf.FloorToInt((r.yMax - 1 - textTop) / line);
                Assert.IsTrue(first >= 1 && last < lines.Length, name + " over the text's lines " + first + "-" + last);
                for (int k = first; k <= last; k++)
                    Assert.IsTrue(lines[k].Trim().Length == 0, name + " covers line " + k + ": \"" + lines[k] + "\"");
                // Each picture stands under the entry it shows.
                Assert.IsTrue(lines[first - 1].Trim().Length > 0, name + " stands under a line of the text");
            }
            float extra = box.CalcHeight(new GUIContent(info.extraText ?? ""), width);
            float needed = titleHeight + textHeight + extra - InfoScrollPanel.Height;
            Assert.IsTrue(info.maxScroll >= needed - 0.5f && info.maxScroll <= needed + line,
                          what + ": the largest scroll offset " + info.maxScroll + " brings the end into view (" + needed + ") and no farther");
        }

        // A text that takes as many lines as its line breaks make.
        static void Unwrapped(GUIStyle box, string text, float width, float line, string what)
        {
            int lines = text.Split('\n').Length;
            float height = box.CalcHeight(new GUIContent(text), width);
            Assert.AreNear(lines * line + box.padding.vertical, height, 0.5f, what + ": \"" + text.Replace("\n", "|") + "\" in " + lines + " lines of " + width + " px");
        }

        static void AboutFits(TextGuiPanel panel, string what)
        {
            Assert.IsTrue(panel.text != null, what + ": the text is built");
            Assert.Contains(TextTable.Get(TextKeys.PanelText1), panel.text, what + ": the text reads in the language shown");
            float height = panel.boxStyle.CalcHeight(new GUIContent(panel.text), TextGuiPanel.Width);
            Assert.IsTrue(height <= TextGuiPanel.Height, what + ": the about text (" + height + " px) fits its box of " + TextGuiPanel.Height);
        }
    }
}
