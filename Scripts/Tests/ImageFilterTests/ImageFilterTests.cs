using System.Collections.Generic;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // Notes every OnRenderImage it gets, in order, with what it was given.
    public class FilterRecorder : MonoBehaviour
    {
        public static List<string> calls = new List<string>();
        public string label;
        public bool started;
        public int sourceWidth, sourceHeight, destinationWidth, destinationHeight;
        public bool sourceGiven, destinationGiven;

        void Start() { started = true; }

        protected void Record(RenderTexture source, RenderTexture destination)
        {
            calls.Add(label + (started ? "" : " before Start"));
            sourceGiven = source != null;
            destinationGiven = destination != null;
            if (sourceGiven)
            {
                sourceWidth = source.width;
                sourceHeight = source.height;
            }
            if (destinationGiven)
            {
                destinationWidth = destination.width;
                destinationHeight = destination.height;
            }
        }
    }

    public class FinalFilter : FilterRecorder
    {
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Record(source, destination); }
    }

    public class OpaqueFilter : FilterRecorder
    {
        [ImageEffectOpaque]
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Record(source, destination); }
    }

    // Script filters on the main camera of the test bundle's Lighting scene over real frames.
    public class ImageFilterTests
    {
        static IEnumerator LoadLighting()
        {
            if (Application.loadedLevelName != "Lighting")
                Application.LoadLevel("Lighting");
            for (int i = 0; i < 120 && Application.loadedLevelName != "Lighting"; ++i)
                yield return null;
            Assert.AreEqual("Lighting", Application.loadedLevelName, "the loaded scene");
        }

        // Two final filters: the first draws from the camera's image into a second camera-sized
        // texture, the last into the screen (no texture); each only after its Start, every frame,
        // in the order of the components. An opaque filter added after them still runs first:
        // between the opaque and the transparent objects.
        [Test]
        public static IEnumerator FiltersGetCameraSizedTexturesAfterStartAndTheOpaqueOneRunsFirst()
        {
            yield return LoadLighting();
            GameObject eye = Camera.main.gameObject;
            FilterRecorder.calls.Clear();
            FinalFilter first = eye.AddComponent<FinalFilter>();
            first.label = "first";
            FinalFilter last = eye.AddComponent<FinalFilter>();
            last.label = "last";
            for (int i = 0; i < 3; ++i)
                yield return null;
            Assert.AreEqual("first,last,first,last", string.Join(",", FilterRecorder.calls.GetRange(0, 4).ToArray()), "each frame, in order, after Start");
            Assert.IsTrue(first.sourceGiven && first.destinationGiven, "the first filter draws from a texture into a texture");
            Assert.AreEqual(Screen.width, first.sourceWidth, "the camera's image is camera-sized");
            Assert.AreEqual(Screen.height, first.sourceHeight, "the camera's image is camera-sized");
            Assert.AreEqual(Screen.width, first.destinationWidth, "so is the texture it draws into");
            Assert.AreEqual(Screen.height, first.destinationHeight, "so is the texture it draws into");
            Assert.IsTrue(last.sourceGiven && !last.destinationGiven, "the last filter draws into the screen");

            OpaqueFilter opaque = eye.AddComponent<OpaqueFilter>();
            opaque.label = "opaque";
            yield return null;
            FilterRecorder.calls.Clear();
            yield return null;
            Assert.AreEqual("opaque,first,last", string.Join(",", FilterRecorder.calls.ToArray()), "the opaque filter runs before the others");
            Assert.IsTrue(opaque.sourceGiven && opaque.destinationGiven, "it draws from texture to texture");

            // Disabled, a filter leaves the chain; the others go on.
            first.enabled = false;
            yield return null;
            FilterRecorder.calls.Clear();
            yield return null;
            Assert.AreEqual("opaque,last", string.Join(",", FilterRecorder.calls.ToArray()), "without the disabled filter");
            Object.Destroy(first);
            Object.Destroy(last);
            Object.Destroy(opaque);
        }
    }
}
