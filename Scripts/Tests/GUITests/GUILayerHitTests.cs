using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // The GUI layer's hit test: the greatest local z wins, layer 2 is never hit, a point outside
    // the camera's viewport hits nothing, and an element counts only once a GUI layer has drawn.
    public class GUILayerHitTests
    {
        static GUIText Text(string name, float viewportX, float viewportY, float z)
        {
            GameObject go = new GameObject(name);
            go.transform.position = new Vector3(viewportX, viewportY, z);
            GUIText text = (GUIText)go.AddComponent(typeof(GUIText));
            text.text = "MMMMMMMM";
            text.fontSize = 32;
            return text;
        }

        static GUILayer Layer()
        {
            Camera camera = Camera.allCameras[0];
            GUILayer layer = (GUILayer)camera.GetComponent(typeof(GUILayer));
            return layer != null ? layer : (GUILayer)camera.gameObject.AddComponent(typeof(GUILayer));
        }

        // A screen point (origin bottom left) a little right of and below a viewport point.
        static Vector3 Below(float viewportX, float viewportY)
        {
            return new Vector3(viewportX * Screen.width + 12, viewportY * Screen.height - 12, 0);
        }

        // The summed brightness of a block of the frame (screen pixels, origin bottom left).
        static int Brightness(int x, int y, int width, int height)
        {
            Texture2D grab = new Texture2D(width, height);
            grab.ReadPixels(new Rect(x, y, width, height), 0, 0);
            int sum = 0;
            foreach (Color32 c in grab.GetPixels32())
                sum += c.r + c.g + c.b;
            QuarnEngine.Object.Destroy(grab);
            return sum;
        }

        // An element on layer 2 is drawn by a camera whose mask takes that layer, and is still
        // never hit.
        [Test(ReadsPixels = true)]
        public static IEnumerator AnElementOnLayer2IsDrawnButNeverHit()
        {
            GUILayer layer = Layer();
            Assert.IsTrue((Camera.allCameras[0].cullingMask & (1 << 2)) != 0, "the camera draws layer 2");
            int x = (int)(0.3f * Screen.width), y = (int)(0.7f * Screen.height) - 24;
            yield return null;
            yield return new WaitForEndOfFrame();
            int before = Brightness(x, y, 96, 24);

            GUIText text = Text("Layer2", 0.3f, 0.7f, 0);
            text.gameObject.layer = 2;
            yield return null;
            yield return new WaitForEndOfFrame();
            int drawn = Brightness(x, y, 96, 24);
            Assert.IsTrue(drawn > before + 255 * 3 * 20, "the text's pixels show: " + drawn + " against " + before + " without it");
            Assert.IsTrue(layer.HitTest(Below(0.3f, 0.7f)) == null, "drawn, but not hit");

            Object.Destroy(text.gameObject);
            yield return null;
        }

        [Test]
        public static IEnumerator TheHitGoesByZLayerAndViewport()
        {
            GUILayer layer = Layer();
            // The higher text is made second, so the instance-id order alone would pick the lower.
            GUIText low = Text("Low", 0.6f, 0.4f, 1);
            GUIText high = Text("High", 0.6f, 0.4f, 5);
            GUIText edge = Text("Edge", 0.97f, 0.03f, 0);
            Vector3 point = Below(0.6f, 0.4f);
            Assert.IsTrue(layer.HitTest(point) == null, "nothing is registered before a GUI layer draws");
            yield return null;

            Assert.IsTrue(layer.HitTest(point) == high, "the greater local z wins");
            high.transform.position = new Vector3(0.6f, 0.4f, -5);
            Assert.IsTrue(layer.HitTest(point) == low, "now the other is in front");
            high.transform.position = new Vector3(0.6f, 0.4f, 10);
            high.gameObject.layer = 2;
            Assert.IsTrue(layer.HitTest(point) == low, "layer 2 is never hit, in front or not");
            low.gameObject.layer = 2;
            Assert.IsTrue(layer.HitTest(point) == null, "both on layer 2");

            // The edge text runs past the window's right and bottom edges: inside the window it
            // is hit; past them (outside the viewport) nothing is, although its rectangle reaches.
            Vector3 inside = new Vector3(Screen.width - 2, 2, 0);
            Assert.IsTrue(layer.HitTest(inside) == edge, "inside the viewport");
            Assert.IsTrue(layer.HitTest(new Vector3(Screen.width + 4, 2, 0)) == null, "right of the viewport");
            Assert.IsTrue(layer.HitTest(new Vector3(Screen.width - 2, -4, 0)) == null, "below the viewport");

            Object.Destroy(low.gameObject);
            Object.Destroy(high.gameObject);
            Object.Destroy(edge.gameObject);
            yield return null;
            Assert.IsTrue(layer.HitTest(inside) == null, "destroyed texts are not hit");
        }
    }
}
