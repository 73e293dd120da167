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
    }
}
