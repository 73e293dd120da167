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
