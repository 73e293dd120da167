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
            string path = Path.Combine(Application.persistentDataPath, FrameFile);
            if (File.Exists(path))
                File.Delete(path);
            Application.LoadLevel("Lighting");
            for (int i = 0; i < 120 && Application.loadedLevelName != "Lighting"; ++i)
                yield return null;
            Assert.AreEqual("Lighting", Application.loadedLevelName, "the loaded scene");
            Assert.IsTrue(GameObject.Find("Sphere") != null, "the scene's sphere exists");
            // Shadow maps, halos and the first upload of textures and programs are behind us.
            for (int i = 0; i < 3; ++i)
                yield return null;
            Application.CaptureScreenshot(FrameFile);
            // The frame is saved on a thread of its own: a busy machine may take many frames.
            System.Diagnostics.Stopwatch waited = System.Diagnostics.Stopwatch.StartNew();
            while (!File.Exists(path) && waited.Elapsed.TotalSeconds < 15)
                yield return null;
            Assert.IsTrue(File.Exists(path), "the frame was saved to " + path);
        }
    }
}
