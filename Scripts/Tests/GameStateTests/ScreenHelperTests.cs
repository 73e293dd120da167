using System;
using QuarnEngine;

namespace QuarnTests
{
    public class ScreenHelperTests
    {
        static MeshFilter Quad(string name)
        {
            GameObject o = new GameObject(name, typeof(MeshFilter));
            Mesh mesh = new Mesh();
            // Moving edge (0, 1) at x = 4 with u = 0; fixed edge (2, 3) at x = 0 with u = 1.
            mesh.vertices = new Vector3[] { new Vector3(4, 0, 0), new Vector3(4, 1, 0), new Vector3(0, 0, 0), new Vector3(0, 1, 0) };
            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 0), new Vector2(1, 1) };
            mesh.triangles = new int[] { 0, 1, 2, 2, 1, 3 };
            MeshFilter filter = o.GetComponent<MeshFilter>();
            filter.mesh = mesh;
            return filter;
        }

        [Test]
        public static void ABarIsCutRatherThanSqueezed()
        {
            MeshFilter filter = Quad("bar");
            MeshTint tint = filter.gameObject.AddComponent<MeshTint>();
            object[][] cases =
            {
                // amount, stored amount, moving x, moving u
                new object[] { 0f, 0f, 4f, 0f },
                new object[] { 0.25f, 0.25f, 3f, 0.25f },
                new object[] { 1f, 1f, 0f, 1f },
                new object[] { 1.5f, 1f, 0f, 1f },
                new object[] { -2f, 0f, 4f, 0f },
            };
            foreach (object[] c in cases)
            {
                tint.amount = (float)c[0];
                tint.Apply();
                Mesh m = filter.mesh;
                Assert.AreEqual(c[1], tint.amount, "stored clamped for " + c[0]);
                Assert.AreNear((float)c[2], m.vertices[0].x, 1e-5f, "moving edge for " + c[0]);
                Assert.AreNear((float)c[3], m.uv[1].x, 1e-5f, "moving u for " + c[0]);
                Assert.AreNear(0f, m.vertices[2].x, 1e-5f, "fixed edge for " + c[0]);
            }
            Mesh other = new Mesh();
            tint.mesh = other;
            tint.amount = 0;
            tint.Apply();
            Assert.AreEqual(0, other.vertexCount, "the same amount again touches nothing");
        }

        [Test]
        public static System.Collections.IEnumerator TheWatcherReappliesAnchorsOnlyWhenTheScreenSizeChanges()
        {
            GameObject watcher = new GameObject("watcher", typeof(ScreenScale));
            GameObject anchored = new GameObject("anchored", typeof(ScreenAnchor));
            GameObject gone = new GameObject("gone", typeof(ScreenAnchor));
            ScreenScale.GetScale(gone.GetComponent<ScreenAnchor>());
            QuarnEngine.Object.Destroy(gone);
            // The anchor registers itself at its start.
            yield return null;
            Vector3 away = new Vector3(99, 99, 0);
            anchored.transform.position = away;
            ScreenScale.lastWidth = Screen.width;
            ScreenScale.lastHeight = Screen.height;
            watcher.SendMessage("Update");
            Assert.AreEqual(away, anchored.transform.position, "unchanged size: not applied");
            // A window resized in height alone moves the anchors at the bottom.
            ScreenScale.lastHeight = Screen.height + 1;
            watcher.SendMessage("Update");
            Assert.IsFalse(anchored.transform.position.Equals(away), "applied again for the height");
            Assert.AreEqual(Screen.height, ScreenScale.lastHeight, "height taken");
            anchored.transform.position = away;
            ScreenScale.lastWidth = Screen.width + 1;
            watcher.SendMessage("Update");
            Assert.IsFalse(anchored.transform.position.Equals(away), "applied again");
            Assert.AreEqual(Screen.width, ScreenScale.lastWidth, "width taken");
            Assert.AreEqual(2, ScreenScale.anchors.Count, "the destroyed anchor stays listed");
        }
    }
}
