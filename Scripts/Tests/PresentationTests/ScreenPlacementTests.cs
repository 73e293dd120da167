using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // Placing a renderer's box by an anchor pixel, and touch tests against its screen
    // rectangle, through the scene's camera at 1/128 world unit per pixel (every edge lands exactly on a
    // pixel, so border cases are exact).
    public class ScreenPlacementTests
    {
        const float Unit = 1.0f / 128.0f;

        // A 2 x 2 unit box whose pivot sits 2 units left of and below its centre.
        static Renderer Box()
        {
            GameObject o = new GameObject("Box");
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(1, 1, 0), new Vector3(3, 1, 0), new Vector3(1, 3, 0), new Vector3(3, 3, 0) };
            mesh.triangles = new[] { 0, 2, 1, 3, 1, 2 };
            o.AddComponent<MeshFilter>().mesh = mesh;
            o.AddComponent("MeshRenderer");
            return o.GetComponent<Renderer>();
        }

        // The scene's orthographic camera at 1/128 unit per pixel.
        static Camera PixelCamera()
        {
            Camera c = Camera.main;
            c.orthographicSize = Screen.height * Unit / 2.0f;
            ScreenUtil.cachedCamera = c;
            ScreenUtil.worldPerPixel = Unit;
            return c;
        }

        [Test]
        public static IEnumerator ABoxIsPlacedByItsAnchorAndTouchedStrictlyInsideItsRectangle()
        {
            Camera kept = ScreenUtil.cachedCamera;
            float keptScale = ScreenUtil.worldPerPixel;
            float keptSize = Camera.main.orthographicSize;
            Camera camera = PixelCamera();
            Renderer box = Box();
            try
            {
                // anchor; the box point (in half extents from the centre) that lands on the pixel
                int[][] anchors = {
                    new[] { 0, -1, 1 }, new[] { 1, 0, 1 }, new[] { 2, 1, 1 }, new[] { 3, 1, 0 }, new[] { 4, 0, 0 },
                    new[] { 5, -1, 0 }, new[] { 6, -1, -1 }, new[] { 7, 0, -1 }, new[] { 8, 1, -1 },
                };
                Vector3 q = new Vector3(100, 60, 0.5f);
                foreach (int[] a in anchors)
                {
                    ScreenUtil.PlaceAtPixel(box, q, a[0]);
                    Bounds b = box.bounds;
                    Vector3 point = ScreenUtil.WorldToPixel(b.center + new Vector3(a[1] * b.extents.x, a[2] * b.extents.y, 0));
                    Assert.AreNear(q.x, point.x, 1e-3f, "anchor " + a[0] + " x");
                    Assert.AreNear(q.y, point.y, 1e-3f, "anchor " + a[0] + " y");
                    Assert.AreNear(q.z, box.transform.position.z, 1e-6f, "anchor " + a[0] + " depth");
                }

                PlayerHooks.PointerTouch(0, Screen.width / 2 + 20, Screen.height / 2 + 10);
                yield return null;
                yield return null;
                Vector3 pointer = Input.mousePosition;
                Vector3 at = camera.ScreenToWorldPoint(new Vector3(pointer.x, pointer.y, 10));
                // The box's left edge on the pointer: on the border is outside, a margin takes it in.
                box.transform.position = new Vector3(at.x - 1, at.y - 2, 0);
                Assert.AreEqual(pointer.x, camera.WorldToScreenPoint(box.bounds.min).x, "the left edge is on the pointer");
                Assert.IsTrue(!ScreenUtil.IsTouchedAt(box, 0, 1.0f), "on the border");
                Assert.IsTrue(ScreenUtil.IsTouchedAt(box, 1, 1.0f), "within a margin of one pixel");
                box.transform.position = new Vector3(at.x - 1 - Unit, at.y - 2, 0);
                Assert.IsTrue(ScreenUtil.IsTouched(box), "a pixel inside");
                // 0.3 of the width left of the centre: inside the box, outside its half-size rectangle.
                box.transform.position = new Vector3(at.x + 0.6f - 2, at.y - 2, 0);
                Assert.IsTrue(ScreenUtil.IsTouchedAt(box, 0, 1.0f), "inside the whole box");
                Assert.IsTrue(!ScreenUtil.IsTouchedAt(box, 0, 0.5f), "outside the half-size rectangle about its centre");
                Assert.IsTrue(!ScreenUtil.IsTouchedAt(null, 100, 1.0f), "no renderer");
                PlayerHooks.PointerTouch(2, Screen.width / 2 + 20, Screen.height / 2 + 10);
                yield return null;
            }
            finally
            {
                ScreenUtil.cachedCamera = kept;
                ScreenUtil.worldPerPixel = keptScale;
                camera.orthographicSize = keptSize;
                QuarnEngine.Object.Destroy(box.gameObject);
            }
        }

        // An anchored box as a scene has one: its portrait and landscape settings apart.
        static ScreenAnchor AnchoredBox(string name)
        {
            Renderer box = Box();
            box.gameObject.name = name;
            ScreenAnchor a = box.gameObject.AddComponent<ScreenAnchor>();
            a.portraitAnchor = 0;
            a.portraitPosition = new Vector3(0, 1, -0.5f);
            a.portraitOffsetX = 10;
            a.portraitOffsetY = -20;
            a.landscapeAnchor = 8;
            a.landscapePosition = new Vector3(1, 0, 0.25f);
            return a;
        }

        // The box's corner pixel that an anchor code names (0 top left, 8 bottom right).
        static Vector3 Corner(Renderer r, int anchor)
        {
            Bounds b = r.bounds;
            float dx = anchor % 3 == 0 ? -1 : anchor % 3 == 2 ? 1 : 0, dy = anchor / 3 == 0 ? 1 : anchor / 3 == 2 ? -1 : 0;
            return ScreenUtil.WorldToPixel(b.center + new Vector3(dx * b.extents.x, dy * b.extents.y, 0));
        }

        // The screen anchor: portrait settings on an upright screen, landscape ones on a square
        // one; a box's top-left corner put 10 pixels right of and 20 below the screen's top-left
        // corner; an anchor applied once only (until its parent's first application); a GUI text
        // that takes neither turn, flip nor anchor code; and a follow target's shift on every
        // application.
        [Test]
        public static IEnumerator TheScreenAnchorPlacesByItsOrientationsSettingsOnceOrFollowing()
        {
            Camera kept = ScreenUtil.cachedCamera;
            float keptScale = ScreenUtil.worldPerPixel, keptUi = ScreenUtil.uiScale;
            float keptSize = Camera.main.orthographicSize;
            int keptW = Screen.width, keptH = Screen.height;
            PixelCamera();
            ScreenUtil.uiScale = 1.0f;
            ScreenAnchor anchor = AnchoredBox("Anchored"), once = AnchoredBox("Once"), follows = AnchoredBox("Follows");
            once.reapply = false;
            Transform target = new GameObject("Target").transform;
            target.position = new Vector3(1, 2, 0);
            follows.followTarget = target;
            GameObject text = new GameObject("Anchored text");
            text.AddComponent("GUIText");
            Quaternion upright = text.transform.rotation;
            ScreenAnchor textAnchor = text.AddComponent<ScreenAnchor>();
            textAnchor.portraitPosition = new Vector3(0.25f, 0.75f, 1);
            textAnchor.portraitOffsetX = 10;
            textAnchor.portraitOffsetY = -20;
            textAnchor.portraitAnchor = 8;
            textAnchor.portraitTurn = 90;
            textAnchor.portraitFlip = true;
            try
            {
                // Started on the next frame: flags, children, the first application.
                yield return null;
                Renderer box = anchor.GetComponent<Renderer>();
                Vector3 corner = Corner(box, 0);
                Assert.AreNear(10, corner.x, 1e-3f, "the top-left corner 10 pixels right of the screen's left edge");
                Assert.AreNear(Screen.height - 20, corner.y, 1e-3f, "and 20 below its top");
                Assert.AreNear(-0.5f, box.transform.position.z, 1e-6f, "at the portrait depth");

                Assert.IsTrue(textAnchor.hasGuiText && !textAnchor.hasRenderer, "a GUI text");
                Assert.AreEqual(new Vector3(0.25f, 0.75f, 1), text.transform.position, "the GUI text at the viewport position itself");
                Assert.AreEqual(upright, text.transform.rotation, "neither turned nor flipped");

                Vector3 placed = follows.transform.position;
                follows.Apply();
                Assert.AreEqual(placed, follows.transform.position, "the follow target's shift on every application, not added up");
                follows.followTarget = null;
                follows.Apply();
                Assert.AreNear(1, placed.x - follows.transform.position.x, 1e-5f, "shifted by the target's x");
                Assert.AreNear(2, placed.y - follows.transform.position.y, 1e-5f, "and its y");

                Vector3 first = once.transform.position;
                once.transform.position = first + new Vector3(5, 5, 0);
                once.Apply();
                Assert.AreEqual(first + new Vector3(5, 5, 0), once.transform.position, "an anchor applied once ignores later calls");
                ScreenAnchor parent = new GameObject("Parent").AddComponent<ScreenAnchor>();
                once.transform.parent = parent.transform;
                parent.childAnchors = new ScreenAnchor[] { parent, once };
                parent.Apply();
                Assert.AreNear(first.x, once.transform.position.x, 1e-5f, "its parent's first application applies it again");
                once.transform.position = first + new Vector3(5, 5, 0);
                parent.Apply();
                Assert.AreEqual(first + new Vector3(5, 5, 0), once.transform.position, "and the parent's later ones do not");

                // A square screen is laid out as a landscape one.
                Screen.SetResolution(800, 800, true);
                yield return null;
                yield return null;
                Assert.AreEqual("800x800", Screen.width + "x" + Screen.height, "the square screen");
                PixelCamera();
                anchor.Apply();
                corner = Corner(box, 8);
                Assert.AreNear(800, corner.x, 1e-3f, "the landscape anchor: the bottom-right corner at the right edge");
                Assert.AreNear(0, corner.y, 1e-3f, "and at the bottom");
                Assert.AreNear(0.25f, box.transform.position.z, 1e-6f, "at the landscape depth");
            }
            finally
            {
                Screen.SetResolution(keptW, keptH, true);
                ScreenUtil.cachedCamera = kept;
                ScreenUtil.worldPerPixel = keptScale;
                ScreenUtil.uiScale = keptUi;
                Camera.main.orthographicSize = keptSize;
                foreach (Component c in new Component[] { anchor, once, follows, textAnchor, target })
                    QuarnEngine.Object.Destroy(c.gameObject);
            }
            yield return null;
            yield return null;
        }
    }
}
