using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // Counts the visibility messages its object receives.
    public class VisibilityProbe : MonoBehaviour
    {
        public int willRender;
        public int becameVisible;
        void OnWillRenderObject() { ++willRender; }
        void OnBecameVisible() { ++becameVisible; }
    }

    // Counts its OnRenderObject calls, and whether Start ran before the first.
    public class RenderObjectProbe : MonoBehaviour
    {
        public int calls;
        public bool started;
        public bool startedFirst = true;
        void Start() { started = true; }
        void OnRenderObject()
        {
            if (!started)
                startedFirst = false;
            ++calls;
        }
    }

    public class CameraTests
    {
        static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude; }

        static Camera MakeCamera(string name, Vector3 position)
        {
            GameObject go = new GameObject(name);
            go.transform.position = position;
            return (Camera)go.AddComponent(typeof(Camera));
        }

        [Test]
        public static IEnumerator AScriptWithOnWillRenderObjectIsCalledWhileItsObjectIsInView()
        {
            Camera camera = MakeCamera("Probe camera", new Vector3(0, 0, -10));
            GameObject seen = GameObject.CreatePrimitive(PrimitiveType.Quad);
            VisibilityProbe probe = (VisibilityProbe)seen.AddComponent(typeof(VisibilityProbe));
            GameObject away = GameObject.CreatePrimitive(PrimitiveType.Quad);
            away.transform.position = new Vector3(0, 0, -50);
            VisibilityProbe unseen = (VisibilityProbe)away.AddComponent(typeof(VisibilityProbe));
            yield return null;
            yield return null;
            Assert.IsTrue(probe.willRender >= 1, "will-render calls of the object in view");
            Assert.AreEqual(1, probe.becameVisible, "one became-visible call");
            Assert.AreEqual(0, unseen.willRender, "nothing for the object behind the camera");
            QuarnEngine.Object.Destroy(camera.gameObject);
            QuarnEngine.Object.Destroy(seen);
            QuarnEngine.Object.Destroy(away);
            yield return null;
        }

        // Each camera's render ends with the OnRenderObject calls of the enabled scripts that
        // have it, whatever their object draws; a disabled or destroyed script gets none.
        [Test]
        public static IEnumerator OnRenderObjectReachesEnabledScriptsAfterEachCamera()
        {
            Camera camera = MakeCamera("Render-object camera", new Vector3(0, 0, -10));
            GameObject holder = new GameObject("Render-object probe");
            RenderObjectProbe probe = (RenderObjectProbe)holder.AddComponent(typeof(RenderObjectProbe));
            RenderObjectProbe other = (RenderObjectProbe)new GameObject("Second probe").AddComponent(typeof(RenderObjectProbe));
            yield return null;
            Assert.IsTrue(probe.calls >= 1, "called in the first frame");
            Assert.IsTrue(probe.startedFirst, "Start runs before the first call");
            int before = probe.calls;
            yield return null;
            Assert.AreEqual(Camera.allCameras.Length, probe.calls - before, "one call per camera and frame");
            probe.enabled = false;
            int disabledAt = probe.calls, otherAt = other.calls;
            yield return null;
            Assert.AreEqual(disabledAt, probe.calls, "no calls while disabled");
            Assert.IsTrue(other.calls > otherAt, "the other script is still called");
            probe.enabled = true;
            yield return null;
            Assert.IsTrue(probe.calls > disabledAt, "called again once enabled");
            QuarnEngine.Object.Destroy(other.gameObject);
            yield return null;
            yield return null;
            QuarnEngine.Object.Destroy(camera.gameObject);
            QuarnEngine.Object.Destroy(holder);
            yield return null;
        }

        [Test]
        public static void CameraSettingsAndConversions()
        {
            Camera camera = MakeCamera("Settings camera", new Vector3(0, 0, -10));
            try
            {
                camera.farClipPlane = 50.0f;
                Assert.AreEqual(50.0f, camera.farClipPlane, "far plane");
                camera.orthographicSize = 3.0f;
                Assert.AreEqual(3.0f, camera.orthographicSize, "orthographic size");
                Assert.IsFalse(camera.orthographic, "perspective by default");
                Assert.AreEqual(-1, camera.cullingMask, "every layer");
                Assert.AreEqual(CameraClearFlags.Skybox, camera.clearFlags, "skybox clear");
                Rect r = camera.pixelRect;
                Vector3 centre = new Vector3(r.width * 0.5f, r.height * 0.5f, 10.0f);
                Vector3 world = camera.ScreenToWorldPoint(centre);
                Assert.IsTrue(Distance(world, Vector3.zero) < 1e-3f, "the screen centre 10 in front is the origin");
                Vector3 back = camera.WorldToScreenPoint(world);
                Assert.IsTrue(Distance(back, centre) < 1e-2f, "and back");
                Assert.IsTrue(Distance(camera.ScreenToWorldPoint(new Vector3(5, 7, 0)), camera.transform.position) < 1e-4f,
                              "no distance in front is the camera's own position");
                Ray a = camera.ScreenPointToRay(new Vector3(5, 7, 1));
                Ray b = camera.ScreenPointToRay(new Vector3(5, 7, 99));
                Assert.IsTrue(Distance(a.origin, b.origin) < 1e-5f && Distance(a.direction, b.direction) < 1e-5f, "z is ignored");
                Assert.IsTrue(camera.targetTexture == null, "draws to the screen");
                bool listed = false;
                foreach (Camera c in Camera.allCameras)
                    listed |= c == camera;
                Assert.IsTrue(listed, "listed among all cameras");
            }
            finally
            {
                QuarnEngine.Object.Destroy(camera.gameObject);
            }
        }

        static int ListedAt(Camera camera) { return Array.IndexOf(Camera.allCameras, camera); }

        [Test]
        public static void ADepthSetWhileDisabledSortsTheCameraWhenItIsEnabled()
        {
            Camera a = MakeCamera("Depth A", Vector3.zero), b = MakeCamera("Depth B", Vector3.zero);
            try
            {
                a.depth = 10;
                b.depth = 20;
                Assert.IsTrue(ListedAt(a) >= 0 && ListedAt(a) < ListedAt(b), "by depth");
                b.enabled = false;
                b.depth = 5;
                Assert.AreEqual(-1, ListedAt(b), "a disabled camera stays out of the lists");
                b.enabled = true;
                Assert.IsTrue(ListedAt(b) >= 0 && ListedAt(b) < ListedAt(a), "enabled, it sorts by the depth it was given");
            }
            finally
            {
                QuarnEngine.Object.Destroy(a.gameObject);
                QuarnEngine.Object.Destroy(b.gameObject);
            }
        }
    }
}
