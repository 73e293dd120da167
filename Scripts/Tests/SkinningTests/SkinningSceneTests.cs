using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // The test bundle's Skinning scene over real frames (run with --scene Skinning): the bar
    // (bones at x = 0, 2 and 4 of its mesh, 4 long and 0.8 high, at (-2.5, -1)) is bent 45
    // degrees at its middle bone with "Bulge" (0.8 at the middle of the top edge, full weight
    // 100) at weight 50, and its bounds follow its bones.
    public class SkinningSceneTests
    {
        static SkinnedMeshRenderer Bar()
        {
            GameObject go = GameObject.Find("Bar");
            Assert.IsTrue(go != null, "the bar is in the scene (--scene Skinning)");
            return go.GetComponent<SkinnedMeshRenderer>();
        }

        static int VertexAt(Vector3[] vertices, float x, float y)
        {
            for (int i = 0; i < vertices.Length; ++i)
                if (Math.Abs(vertices[i].x - x) < 1e-4f && Math.Abs(vertices[i].y - y) < 1e-4f)
                    return i;
            return -1;
        }

        // The baked vertices are the drawn ones, relative to the bar's own transform.
        [Test]
        public static IEnumerator BakedVerticesFollowTheBonesAndTheBlendShape()
        {
            yield return null;
            SkinnedMeshRenderer bar = Bar();
            Assert.IsTrue(bar.sharedMesh != null && bar.sharedMesh.blendShapeCount == 1, "the bar's mesh has one blend shape");
            Assert.AreEqual(0, bar.sharedMesh.GetBlendShapeIndex("Bulge"), "found by name");
            Assert.AreEqual(3, bar.bones.Length, "three bones");
            Assert.AreNear(50.0f, bar.GetBlendShapeWeight(0), 0.0f, "the scene's weight");
            Vector3[] rest = bar.sharedMesh.vertices;
            int end = VertexAt(rest, 4.0f, 0.4f), middle = VertexAt(rest, 2.0f, 0.4f);
            Assert.IsTrue(end >= 0 && middle >= 0, "the top edge's end and middle vertices");

            Mesh baked = new Mesh();
            bar.BakeMesh(baked);
            Vector3[] v = baked.vertices;
            Assert.AreEqual(rest.Length, v.Length, "one baked vertex per vertex");
            float c = (float)Math.Cos(Math.PI / 4), s = (float)Math.Sin(Math.PI / 4);
            // The end follows the last bone round the middle joint; the middle is lifted by half the
            // bulge, then turned with the middle bone.
            Assert.AreNear(2.0f + 2.0f * c - 0.4f * s, v[end].x, 1e-4f, "end x at 45 degrees");
            Assert.AreNear(2.0f * s + 0.4f * c, v[end].y, 1e-4f, "end y at 45 degrees");
            Assert.AreNear(2.0f - 0.8f * s, v[middle].x, 1e-4f, "middle x");
            Assert.AreNear(0.8f * c, v[middle].y, 1e-4f, "middle y");

            // Straightened, with the full bulge (then as the scene has it again).
            GameObject.Find("Bone1").transform.localRotation = Quaternion.identity;
            bar.SetBlendShapeWeight(0, 100.0f);
            yield return null;
            bar.BakeMesh(baked);
            v = baked.vertices;
            Assert.AreNear(4.0f, v[end].x, 1e-4f, "end x straight");
            Assert.AreNear(0.4f, v[end].y, 1e-4f, "end y straight");
            Assert.AreNear(1.2f, v[middle].y, 1e-4f, "middle lifted by the whole bulge");
            GameObject.Find("Bone1").transform.localRotation = Quaternion.AngleAxis(45.0f, new Vector3(0, 0, 1));
            bar.SetBlendShapeWeight(0, 50.0f);

            // Scripts combine the baked bar with a moved copy of itself.
            CombineInstance[] parts = new CombineInstance[2];
            parts[0].mesh = baked;
            parts[0].transform = Matrix4x4.identity;
            parts[1].mesh = baked;
            parts[1].transform = Matrix4x4.TRS(new Vector3(0, 5, 0), Quaternion.identity, Vector3.one);
            Mesh combined = new Mesh();
            combined.CombineMeshes(parts);
            Vector3[] both = combined.vertices;
            Assert.AreEqual(2 * v.Length, both.Length, "both copies' vertices");
            Assert.AreNear(5.4f, both[v.Length + end].y, 1e-4f, "the copy moved up by 5");
        }

        // Bounds follow the bones from frame to frame (the bar updates them when off screen too).
        [Test]
        public static IEnumerator BoundsFollowATurnedBone()
        {
            yield return null;
            SkinnedMeshRenderer bar = Bar();
            Transform bone = GameObject.Find("Bone1").transform;
            bone.localRotation = Quaternion.identity;
            yield return null;
            Bounds straight = bar.bounds;
            Assert.AreNear(1.5f, straight.max.x, 1e-3f, "straight, the bar ends 4 right of -2.5");
            Assert.AreNear(0.2f, straight.max.y, 1e-3f, "and its top edge with the whole bulge is 1.2 above -1");
            Assert.AreNear(-1.4f, straight.min.y, 1e-3f, "and reaches 0.4 below -1");
            bone.localRotation = Quaternion.AngleAxis(90.0f, new Vector3(0, 0, 1));
            yield return null;
            Bounds bent = bar.bounds;
            Assert.AreNear(1.0f, bent.max.y, 1e-3f, "turned up, the bar reaches 2 above its joint");
            Assert.IsTrue(bent.max.x < 0.5f, "and ends nearer the joint: " + bent.max.x);
            bone.localRotation = Quaternion.AngleAxis(45.0f, new Vector3(0, 0, 1));
        }
    }
}
