using System.Collections;
using System.IO;
using QuarnEngine;

namespace QuarnTests
{
    // The test bundle's Lighting scene over real frames: loaded by name from the first scene,
    // left to settle, and one of its frames saved into the Documents folder as
    // "lighting-frame.png", which the player's native tests compare with the golden image.
    public class LightingTests
    {
        const string FrameFile = "lighting-frame.png";

        [Test]
        public static IEnumerator TheLightingSceneLoadsAndItsFrameIsSaved()
        {
            Application.LoadLevel("Lighting");
            for (int i = 0; i < 120 && Application.loadedLevelName != "Lighting"; ++i)
                yield return null;
            Assert.AreEqual("Lighting", Application.loadedLevelName, "the loaded scene");
            Assert.IsTrue(GameObject.Find("Sphere") != null, "the scene's sphere exists");
            // Shadow maps, halos and the first upload of textures and programs are behind us.
            for (int i = 0; i < 3; ++i)
                yield return null;
            IEnumerator saved = Screenshots.Save(FrameFile);
            while (saved.MoveNext())
                yield return saved.Current;
        }
    }
}
