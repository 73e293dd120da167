using System;
using System.Reflection;
using QuarnEngine;

namespace QuarnTests
{
    // A board frame's presentation allocates nothing: 81 moving piece motions, a playing mesh
    // animation and sounds played by name.
    public class AllocationTests
    {
        static readonly MethodInfo allocatedBytes = typeof(GC).GetMethod("GetAllocatedBytesForCurrentThread",
            BindingFlags.Public | BindingFlags.Static);

        static long AllocatedBytes() { return (long)allocatedBytes.Invoke(null, null); }

        // A prepared, stopped animation of the test clip "wave", updated only by the test.
        static MeshAnimation WaveAnimation(string name)
        {
            MeshAnimation animation = new GameObject(name).AddComponent<MeshAnimation>();
            animation.enabled = false;
            animation.autoPlay = false;
            animation.atlas = new GameObject("Atlas").AddComponent<PackedImage>();
            GameObject part = new GameObject("Part");
            part.AddComponent<MeshFilter>();
            part.AddComponent("MeshRenderer");
            animation.partPrefab = part;
            animation.clipAsset = (TextAsset)Resources.Load("clips/wave");
            animation.Prepare();
            return animation;
        }

        [Test]
        public static void ABoardFrameOfMotionsAnAnimationAndSoundsAllocatesNothing()
        {
            Assert.IsTrue(allocatedBytes != null, "the runtime counts allocated bytes");
            PieceMotion[] motions = new PieceMotion[81];
            for (int i = 0; i < motions.Length; i++)
            {
                motions[i] = new GameObject("Piece").AddComponent<PieceMotion>();
                motions[i].transform.position = new Vector3(i % 9, 20 + i / 9, 0);
                motions[i].MoveToNow(new Vector3(i % 9, i / 9, 0));
                motions[i].MoveToNow(new Vector3(i % 9, i / 9 - 0.5f, 0));
            }
            MeshAnimation animation = WaveAnimation("Figure");
            animation.Play();
            animation.recolourEachFrame = true;
            GameSoundPlayer.instance = null;
            GameObject playerObject = (GameObject)QuarnEngine.Object.Instantiate(Resources.Load("sounds/gamesoundplayer"), Vector3.zero, Quaternion.identity);
            GameSoundPlayer player = playerObject.GetComponent<GameSoundPlayer>();
            player.BuildTable();

            float now = 10.0f, dt = 1.0f / 30.0f;
            long before = 0;
            // Frames 0-9 warm up (first calls, buffers); frames 10-59 are counted.
            for (int frame = 0; frame < 60; frame++)
            {
                if (frame == 10)
                    before = AllocatedBytes();
                now += dt;
                for (int i = 0; i < motions.Length; i++)
                {
                    if (motions[i].impulsePending)
                        motions[i].ApplyPendingImpulse(now);
                    motions[i].StepSpring(now, dt);
                }
                animation.UpdateFrameAt(now, dt);
                player.PlayClip(SoundNames.Swap, 0.0f, 1);
                player.PlayClip(SoundNames.Line, 0.0f, -1);
            }
            long bytes = AllocatedBytes() - before;
            // The counter's own reading allocates (a boxed result): take one reading's cost off.
            long probe0 = AllocatedBytes();
            bytes -= AllocatedBytes() - probe0;
            Assert.AreEqual(0L, bytes, "bytes allocated over 50 frames");
            Assert.IsTrue(motions[40].waypoints.Count > 0 || motions[40].transform.position.y < 4.0f, "the pieces moved");
            GameSoundPlayer.instance = null;
        }

        [Test]
        public static void RepaintingAPanelEveryFrameAllocatesNothing()
        {
            GameObject o = new GameObject("Panel");
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0), new Vector3(1, 0, 0) };
            mesh.triangles = new[] { 0, 1, 2, 0, 2, 3 };
            o.AddComponent<MeshFilter>().mesh = mesh;
            o.AddComponent("MeshRenderer");
            PanelMesh panel = o.AddComponent<PanelMesh>();
            panel.indicesA = new[] { 2, 3 };
            panel.colorA = new Color(1, 1, 1, 0);
            for (int frame = 0; frame < 5; frame++)
                panel.Build();
            long before = AllocatedBytes();
            for (int frame = 0; frame < 50; frame++)
            {
                panel.baseColor = new Color(1, 1, 1, frame / 50.0f);
                panel.Build();
            }
            long bytes = AllocatedBytes() - before;
            long probe0 = AllocatedBytes();
            bytes -= AllocatedBytes() - probe0;
            Assert.AreEqual(0L, bytes, "bytes allocated over 50 paintings");
            Color[] painted = o.GetComponent<MeshFilter>().mesh.colors;
            Assert.AreNear(49 / 50.0f, painted[0].a, 1.0f / 255, "the last base colour (stored in bytes)");
            Assert.AreNear(0.0f, painted[2].a, 1e-5f, "colour A on its vertices");
            QuarnEngine.Object.Destroy(o);
        }

        // A coloured quad under the parent; no colours at all when colour is null.
        static GameObject Quad(string name, Transform parent, Color? colour)
        {
            GameObject o = new GameObject(name);
            o.transform.parent = parent;
            Mesh mesh = new Mesh();
            mesh.vertices = new[] { new Vector3(0, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0), new Vector3(1, 0, 0) };
            mesh.triangles = new[] { 0, 1, 2, 0, 2, 3 };
            if (colour.HasValue)
                mesh.colors = new[] { colour.Value, colour.Value, colour.Value, colour.Value };
            o.AddComponent<MeshFilter>().mesh = mesh;
            o.AddComponent("MeshRenderer");
            return o;
        }

        // Colours are stored in bytes: each channel within one step of the expected.
        static void AssertColours(GameObject o, Color expected, string what)
        {
            Color[] colours = o.GetComponent<MeshFilter>().mesh.colors;
            Assert.AreEqual(4, colours.Length, what + ": vertex colours");
            foreach (Color c in colours)
            {
                Assert.AreNear(expected.r, c.r, 1.0f / 255, what + ": red");
                Assert.AreNear(expected.g, c.g, 1.0f / 255, what + ": green");
                Assert.AreNear(expected.b, c.b, 1.0f / 255, what + ": blue");
                Assert.AreNear(expected.a, c.a, 1.0f / 255, what + ": alpha");
            }
        }

        // Every frame of a flip's second half fades a map page: its intro animation takes four
        // colours and its path's waypoints (with the level nodes under them) their alpha. That
        // allocates nothing; each mesh keeps its own red, green and blue, and a mesh without
        // vertex colours stays without.
        [Test]
        public static void APageFadeAllocatesNothingAndKeepsEachMeshsOwnColours()
        {
            GameObject page = new GameObject("Page");
            WorldMapBuilder builder = page.AddComponent<WorldMapBuilder>();
            builder.enabled = false;
            MeshAnimation intro = WaveAnimation("Intro");
            intro.transform.parent = page.transform;
            intro.UpdateFrameAt(10.0f, 1.0f / 30.0f);
            builder.introAnimation = intro;
            MeshAnimation path = new GameObject("Path").AddComponent<MeshAnimation>();
            path.enabled = false;
            path.autoPlay = false;
            path.transform.parent = page.transform;
            Color first = new Color(0.2f, 0.4f, 0.6f, 1.0f), second = new Color(1.0f, 0.5f, 0.0f, 1.0f), green = new Color(0, 1, 0, 1);
            GameObject waypoint0 = Quad("Waypoint 0", path.transform, first), waypoint1 = Quad("Waypoint 1", path.transform, second);
            GameObject node = Quad("Node", waypoint0.transform, green);
            GameObject plain = Quad("Number", node.transform, null);
            new GameObject("Marker").transform.parent = waypoint1.transform;
            path.targets = new[] { waypoint0, waypoint1 };
            builder.waypointAnimation = path;
            MeshFilter[] parts;
            intro.GetPartFilters(out parts);
            Assert.IsTrue(parts != null && parts.Length > 0 && parts[0] != null, "the intro animation has parts");

            for (int frame = 0; frame < 5; frame++)
                builder.ApplyAlpha(1.0f);
            long before = AllocatedBytes();
            for (int frame = 0; frame < 50; frame++)
                builder.ApplyAlpha(1.0f - frame / 50.0f);
            long bytes = AllocatedBytes() - before;
            long probe0 = AllocatedBytes();
            bytes -= AllocatedBytes() - probe0;
            Assert.AreEqual(0L, bytes, "bytes allocated over 50 fading frames");

            const float last = 1.0f - 49 / 50.0f;
            AssertColours(waypoint0, new Color(first.r, first.g, first.b, last), "the first waypoint");
            AssertColours(waypoint1, new Color(second.r, second.g, second.b, last), "the second waypoint");
            AssertColours(node, new Color(0, 1, 0, last), "the node under a waypoint");
            Assert.AreEqual(0, plain.GetComponent<MeshFilter>().mesh.colors.Length, "a mesh without vertex colours stays without");
            foreach (MeshFilter filter in parts)
                AssertColours(filter.gameObject, new Color(1, 1, 1, last), "an intro part");
            Assert.AreEqual(last, builder.alpha, "the alpha last applied");
            QuarnEngine.Object.Destroy(page);
            QuarnEngine.Object.Destroy(intro.atlas.gameObject);
            QuarnEngine.Object.Destroy(intro.partPrefab);
        }
    }
}
