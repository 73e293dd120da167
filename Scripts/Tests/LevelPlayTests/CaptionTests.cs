using System.Collections;
using QuarnEngine;

namespace QuarnTests.LevelPlay
{
    // The play scene's fixed panel captions: from the text table and inside their buttons in
    // every language.
    public class CaptionTests
    {
        [Test]
        public static IEnumerator EveryPanelCaptionFitsItsButtonInEveryLanguage()
        {
            return Scene.Guard(Steps());
        }

        static IEnumerator Steps()
        {
            IEnumerator find = Scene.Find();
            while (find.MoveNext())
                yield return find.Current;
            CaptionChecks.EveryCaptionFitsItsBox(Scene.hud.captionLabels, Scene.hud.captionKeys, "play scene captions");
        }
    }
}
