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
        }
    }
}
