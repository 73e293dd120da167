using System;
using QuarnEngine;

namespace QuarnTests
{
    // Meshes and textures made by scripts: channels, indices, guards and refusals.
    public class MeshAndTextureTests
    {
        static Mesh Quad()
        {
            Mesh m = new Mesh();
            m.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0) };
            m.triangles = new int[] { 0, 1, 2, 2, 1, 3 };
            return m;
        }

        [Test]
        public static void ChannelsRoundTripAndAbsentOnesAreEmpty()
        {
            Mesh m = Quad();
            Assert.AreEqual(4, m.vertexCount, "vertices");
            Assert.AreEqual(new Vector3(1, 1, 0), m.vertices[3], "last vertex");
            Assert.IsTrue(m.normals != null && m.normals.Length == 0, "no normals: an empty array");
            m.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
            Assert.AreEqual(new Vector2(0, 1), m.uv[2], "uv");
            m.uv1 = m.uv;
            Assert.AreEqual(new Vector2(1, 1), m.uv2[3], "uv1 writes uv2");
            Assert.AreEqual(new Vector2(1, 0), m.uv1[1], "and reads it");
            m.colors32 = new Color32[] { new Color32(1, 2, 3, 4), new Color32(5, 6, 7, 8), new Color32(9, 10, 11, 12), new Color32(13, 14, 15, 16) };
            Assert.AreEqual(new Color32(9, 10, 11, 12), m.colors32[2], "colors32");
            Assert.AreNear(13f / 255f, m.colors[3].r, 1e-6f, "colors from the same channel");
            Assert.AreEqual(6, m.triangles.Length, "triangles");
            Assert.AreEqual(MeshTopology.Triangles, m.GetTopology(0), "topology");
            Assert.AreEqual(0, m.blendShapeCount, "no blend shapes");
            Assert.AreEqual(-1, m.GetBlendShapeIndex("none"), "no such shape");
            Assert.IsTrue(m.boneWeights.Length == 0 && m.bindposes.Length == 0, "no skin");
        }

        [Test]
        public static void CombineMeshesJoinsMeshesMovedByTheirMatrices()
        {
            Mesh a = Quad(), b = Quad(), merged = new Mesh(), apart = new Mesh();
            CombineInstance[] combine = new CombineInstance[2];
            combine[0].mesh = a;
            combine[0].transform = Matrix4x4.identity;
            combine[1].mesh = b;
            combine[1].transform = Matrix4x4.TRS(new Vector3(5, 0, 0), Quaternion.identity, new Vector3(1, 1, 1));
            merged.CombineMeshes(combine);
            Assert.AreEqual(8, merged.vertexCount, "both quads' vertices");
            Assert.AreEqual(new Vector3(6, 1, 0), merged.vertices[7], "the second moved by its matrix");
            Assert.AreEqual(1, merged.subMeshCount, "merged");
            Assert.AreEqual(12, merged.triangles.Length, "both quads' triangles");
            Assert.AreEqual(4, merged.triangles[6], "offset by the first quad's vertices");
            apart.CombineMeshes(combine, false, false);
            Assert.AreEqual(2, apart.subMeshCount, "one submesh an instance");
            Assert.AreEqual(new Vector3(1, 1, 0), apart.vertices[7], "without matrices");
            using (LogCapture log = new LogCapture())
            {
                combine[1].mesh = apart;
                apart.CombineMeshes(combine);
                Assert.IsTrue(log.Has("Cannot combine into a mesh that is also in the CombineInstances input"), log.All);
            }
        }

        [Test]
        public static void CombineMeshesWarnsOfANullInstanceByItsPlaceAndJoinsTheOthers()
        {
            Mesh target = new Mesh();
            CombineInstance[] combine = new CombineInstance[3];
            combine[0].mesh = Quad();
            combine[0].transform = Matrix4x4.identity;
            // combine[1] is left without a mesh: its instance id is 0.
            combine[2].mesh = Quad();
            combine[2].subMeshIndex = 5;
            combine[2].transform = Matrix4x4.identity;
            using (LogCapture log = new LogCapture())
            {
                target.CombineMeshes(combine);
                Assert.IsTrue(log.Has("Combine mesh instance 1 is null."), log.All);
                Assert.IsTrue(log.Has("Submesh index 5 is invalid for mesh"), log.All);
            }
            Assert.AreEqual(4, target.vertexCount, "only the first quad's vertices");
            Assert.AreEqual(6, target.triangles.Length, "only the first quad's triangles");
        }

        [Test]
        public static void SettersRefuseWrongSizesAndIndices()
        {
            Mesh m = Quad();
            using (LogCapture log = new LogCapture())
            {
                m.normals = new Vector3[3];
                Assert.IsTrue(log.Has("Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array."), log.All);
                Assert.AreEqual(0, m.normals.Length, "normals unchanged");
                m.normals = new Vector3[4];
                Assert.AreEqual(4, m.normals.Length, "normals set");
                m.normals = null;
                Assert.AreEqual(0, m.normals.Length, "null removes the channel");

                m.subMeshCount = -1;
                Assert.IsTrue(log.Has("subMeshCount can't be set to negative value"), "negative count");
                Assert.AreEqual(1, m.subMeshCount, "count stays");
                Assert.AreEqual(MeshTopology.Triangles, m.GetTopology(-1), "out of range topology answers 0");
                Assert.IsTrue(log.Has("Failed getting topology. Submesh index is out of bounds."), "topology message");
                m.SetTriangles(new int[] { 0, 1, 4 }, 0);
                Assert.IsTrue(log.Has("Failed setting triangles. Some indices are referencing out of bounds vertices."), "index past the vertices");
                m.SetIndices(new int[] { 0, -1, 2 }, MeshTopology.Triangles, 0);
                Assert.AreEqual(6, m.triangles.Length, "negative indices are refused too");
                m.SetTriangles(new int[] { 0, 1, 2, 3 }, 0);
                Assert.IsTrue(log.Has("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."), "four indices");
                Assert.AreEqual(6, m.triangles.Length, "a count that is no multiple of 3 changes nothing");
                Assert.IsTrue(m.GetBlendShapeName(0) == null, "a blend shape that does not exist has no name");
                Assert.IsTrue(m.GetBlendShapeName(-1) == null, "nor one below 0");
                Assert.IsTrue(log.Has("Blend shape index"), "reported");

                m.subMeshCount = 3;
                m.triangles = new int[] { 0, 1, 2 };
                Assert.AreEqual(1, m.subMeshCount, "set_triangles leaves one submesh");
            }

            Mesh empty = new Mesh();
            empty.vertices = new Vector3[0];
            Assert.AreEqual(0, empty.vertexCount, "no vertices on a new mesh copy nothing");

            Mesh big = new Mesh();
            big.vertices = new Vector3[65535];
            Assert.AreEqual(65535, big.vertexCount, "65535 vertices are accepted");
            using (LogCapture log = new LogCapture())
            {
                big.vertices = new Vector3[65536];
                Assert.IsTrue(log.Has("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."), log.All);
            }
            Assert.AreEqual(65535, big.vertexCount, "65536 are refused");
        }

        [Test]
        public static void StripsBecomeTrianglesAndBack()
        {
            Mesh m = Quad();
            m.SetTriangleStrip(new int[] { 0, 1, 2, 3 }, 0);
            Assert.AreEqual(6, m.GetTriangles(0).Length, "two triangles");
            Assert.AreEqual(4, m.GetTriangleStrip(0).Length, "one strip of four");
        }

        static string Joined(int[] values) { return values.Length == 0 ? "" : string.Join(",", Array.ConvertAll(values, v => v.ToString())); }

        // Index lists read back with their values, submesh by submesh: triangle lists are copied
        // as stored, a quad list is turned into triangles for the triangle getters and kept
        // as stored for GetIndices, and an index outside the submeshes answers empty.
        [Test]
        public static void IndexGettersGiveEachSubmeshsValuesInOrder()
        {
            Mesh m = Quad();
            m.subMeshCount = 3;
            m.SetTriangles(new int[] { 3, 2, 1 }, 1);
            Assert.AreEqual("0,1,2,2,1,3,3,2,1", Joined(m.triangles), "triangle lists one after another, the empty one adds none");
            Assert.AreEqual("3,2,1", Joined(m.GetTriangles(1)), "one triangle list");
            Assert.AreEqual("", Joined(m.GetTriangles(2)), "an empty submesh");
            Assert.AreEqual("3,2,1", Joined(m.GetIndices(1)), "its indices as stored");
            m.SetIndices(new int[] { 0, 1, 3, 2 }, MeshTopology.Quads, 2);
            Assert.AreEqual("0,1,2,2,1,3,3,2,1,0,1,3,0,3,2", Joined(m.triangles), "a quad becomes two triangles");
            Assert.AreEqual("0,1,3,0,3,2", Joined(m.GetTriangles(2)), "in GetTriangles too");
            Assert.AreEqual("0,1,3,2", Joined(m.GetIndices(2)), "GetIndices keeps the quad");
            using (LogCapture log = new LogCapture())
            {
                Assert.AreEqual("", Joined(m.GetTriangles(3)), "past the submeshes");
                Assert.IsTrue(log.Has("Failed getting triangles. Submesh index is out of bounds."), log.All);
                Assert.AreEqual("", Joined(m.GetIndices(-1)), "below them");
                Assert.IsTrue(log.Has("Failed getting indices. Submesh index is out of bounds."), log.All);
                m.SetIndices(new int[] { 0, 1, 1, 3 }, MeshTopology.Lines, 1);
                Assert.AreEqual("", Joined(m.GetTriangles(1)), "lines give no triangles");
                Assert.IsTrue(log.Has("Failed getting triangles. Submesh topology is lines or points."), log.All);
                Assert.AreEqual("0,1,1,3", Joined(m.GetIndices(1)), "GetIndices keeps the lines");
            }
        }

        // Every vertex and index member of an unreadable mesh logs its own message; getters
        // answer empty arrays and setters change nothing.
        [Test]
        public static void UnreadableMeshesRefuseScriptAccess()
        {
            Mesh m = Quad();
            m.UploadMeshData(true);
            Assert.IsFalse(m.isReadable, "no longer readable");
            object[][] cases =
            {
                new object[] { "vertices", (Func<Array>)(() => m.vertices), (Action)(() => m.vertices = new Vector3[4]) },
                new object[] { "normals", (Func<Array>)(() => m.normals), (Action)(() => m.normals = new Vector3[4]) },
                new object[] { "tangents", (Func<Array>)(() => m.tangents), (Action)(() => m.tangents = new Vector4[4]) },
                new object[] { "uv", (Func<Array>)(() => m.uv), (Action)(() => m.uv = new Vector2[4]) },
                new object[] { "uv2", (Func<Array>)(() => m.uv2), (Action)(() => m.uv2 = new Vector2[4]) },
                new object[] { "colors", (Func<Array>)(() => m.colors), (Action)(() => m.colors = new Color[4]) },
                new object[] { "colors", (Func<Array>)(() => m.colors32), (Action)(() => m.colors32 = new Color32[4]) },
                new object[] { "triangles", (Func<Array>)(() => m.triangles), (Action)(() => m.triangles = new int[] { 0, 1, 2 }) },
            };
            foreach (object[] c in cases)
            {
                string word = (string)c[0];
                string message = "Not allowed to access " + word + " on mesh";
                using (LogCapture log = new LogCapture())
                {
                    Array got = ((Func<Array>)c[1])();
                    Assert.IsTrue(got != null && got.Length == 0, word + ": an empty array");
                    Assert.IsTrue(log.Has(message), word + " getter: " + log.All);
                }
                using (LogCapture log = new LogCapture())
                {
                    ((Action)c[2])();
                    Assert.IsTrue(log.Has(message), word + " setter: " + log.All);
                }
            }
            object[][] methods =
            {
                new object[] { "GetTriangles()", (Action)(() => Assert.AreEqual(0, m.GetTriangles(0).Length, "GetTriangles")) },
                new object[] { "SetTriangles()", (Action)(() => m.SetTriangles(new int[] { 0, 1, 2 }, 0)) },
                new object[] { "GetIndices()", (Action)(() => Assert.AreEqual(0, m.GetIndices(0).Length, "GetIndices")) },
                new object[] { "SetIndices()", (Action)(() => m.SetIndices(new int[] { 0, 1, 2 }, MeshTopology.Triangles, 0)) },
                new object[] { "RecalculateBounds()", (Action)(() => m.RecalculateBounds()) },
                new object[] { "RecalculateNormals()", (Action)(() => m.RecalculateNormals()) },
            };
            foreach (object[] c in methods)
            {
                using (LogCapture log = new LogCapture())
                {
                    ((Action)c[1])();
                    Assert.IsTrue(log.Has("Not allowed to call " + c[0] + " on mesh"), c[0] + ": " + log.All);
                }
            }
            Assert.AreEqual(4, m.vertexCount, "nothing changed the vertices");
            using (LogCapture log = new LogCapture())
            {
                m.MarkDynamic();
                m.UploadMeshData(false);
                m.SetTriangleStrip(new int[] { 0, 1, 2 }, 0);
                Assert.AreEqual(0, log.Messages.Count, "silent members: " + log.All);
            }
            Assert.AreEqual(3, m.GetTriangleStrip(0).Length, "strips pass no guard: the strip was set");
        }

        [Test]
        public static void TexturesCreatedByScriptsAreReadableWithTheirSizes()
        {
            Texture2D t = new Texture2D(16, 8);
            Assert.AreEqual(TextureFormat.ARGB32, t.format, "format 5");
            Assert.AreEqual(16 * 8, t.GetPixels().Length, "all pixels");
            Assert.AreEqual(4 * 2, t.GetPixels(2).Length, "mip 2");
            Texture2D small = new Texture2D(2, 2);
            Assert.AreEqual(1, small.GetPixels(2).Length, "never 0 wide");
            Texture2D odd = new Texture2D(5, 3);
            Assert.AreEqual(2, odd.GetPixels32(1).Length, "5x3 at mip 1");
            Assert.AreEqual(1, odd.GetPixels32(4).Length, "5x3 at mip 4");

            Color32[] colours = new Color32[16 * 8];
            colours[3] = new Color32(10, 20, 30, 40);
            t.SetPixels32(colours);
            t.Apply();
            Assert.AreEqual(new Color32(10, 20, 30, 40), t.GetPixels32()[3], "kept after Apply");
            t.SetPixels(0, 0, 1, 1, new Color[] { new Color(1, 0, 0, 1) });
            Assert.AreEqual(new Color32(255, 0, 0, 255), t.GetPixels32()[0], "still readable for a second edit");
            byte[] png = t.EncodeToPNG();
            Assert.IsTrue(png != null && png.Length > 8 && png[1] == (byte)'P', "a PNG file");

            Texture2D loaded = new Texture2D(2, 2);
            Assert.IsTrue(loaded.LoadImage(png), "the PNG loads");
            Assert.AreEqual(16, loaded.width, "its width");
            Assert.AreEqual(new Color32(10, 20, 30, 40), loaded.GetPixels32()[3], "its pixels");

            var e = Assert.Throws<QuarnException>(() => new Texture2D(20000, 4), "too wide");
            Assert.AreEqual("Failed to create texture because of invalid parameters.", e.Message, "message");
        }

        [Test]
        public static void BytesThatAreNoImageLoadThePlaceholder()
        {
            foreach (byte[] bytes in new byte[][] { new byte[0], new byte[] { 1, 2, 3 }, new byte[] { 0x89, (byte)'P', (byte)'N', (byte)'G', 13, 10, 26, 10 } })
            {
                Texture2D t = new Texture2D(4, 4);
                Assert.IsTrue(t.LoadImage(bytes), "answers true for " + bytes.Length + " bytes");
                Assert.AreEqual(8, t.width, "8 wide");
                Assert.AreEqual(8, t.height, "8 high");
                Assert.AreEqual(TextureFormat.RGB24, t.format, "RGB24");
            }
        }

        [Test]
        public static System.Collections.IEnumerator EncodingADestroyedTextureReportsItAndAnswersNull()
        {
            Texture2D t = new Texture2D(4, 4);
            QuarnEngine.Object.Destroy(t);
            yield return null;
            using (LogCapture log = new LogCapture())
            {
                Assert.IsTrue(t.EncodeToPNG() == null, "no bytes");
                Assert.IsTrue(log.Has("EncodeToPNG failed: texture is null"), log.All);
            }
        }

        [Test]
        public static void ReadPixelsTruncatesARectangleBeyondTheIntRangeToItsNearestEnd()
        {
            Texture2D t = new Texture2D(4, 4);
            Rect[] sources =
            {
                new Rect(float.NaN, 0, -3e9f, 1), // x NaN gives 0, the width the smallest int
                new Rect(0, float.NegativeInfinity, 1, -1e30f),
            };
            foreach (Rect source in sources)
                using (LogCapture log = new LogCapture())
                {
                    t.ReadPixels(source, 0, 0);
                    Assert.IsTrue(log.Has("Negative read pixels rectangle width|height"), source + ": " + log.All);
                }
        }

        [Test]
        public static void ABlockTooLargeForAnArrayIsRefusedByTheRectangleCheck()
        {
            Texture2D t = new Texture2D(4, 4);
            using (LogCapture log = new LogCapture())
            {
                Assert.IsTrue(t.GetPixels(0, 0, 100000, 100000, 0) == null, "no array");
                Assert.IsTrue(log.Has("Texture rectangle is out of bounds (0 + 100000 > 4)"), log.All);
            }
            using (LogCapture log = new LogCapture())
            {
                Assert.IsTrue(t.GetPixels(0, 0, 70000, 70000, 9) == null, "no array");
                Assert.IsTrue(log.Has("Invalid mip level"), log.All);
            }
        }

        [Test]
        public static void UnreadableTexturesRaiseBeforeAnyAccess()
        {
            Texture2D t = new Texture2D(4, 4);
            t.name = "Locked";
            t.Apply(false, true);
            Action[] calls =
            {
                () => t.SetPixels(0, 0, 1, 1, new Color[1]),
                () => t.SetPixels32(new Color32[16]),
                () => t.GetPixels(),
                () => t.GetPixels32(),
                () => t.Apply(),
                () => t.ReadPixels(new Rect(0, 0, 1, 1), 0, 0),
                () => t.EncodeToPNG(),
            };
            foreach (Action call in calls)
            {
                var e = Assert.Throws<QuarnException>(call, "unreadable");
                Assert.AreEqual("Texture 'Locked' is not readable, the texture memory can not be accessed from scripts. You can make the texture readable in the Texture Import Settings.", e.Message, "message");
            }
        }
    }
}
