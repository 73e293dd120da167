using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using QuarnEngine;

namespace QuarnTests
{
    public class BigEndianTests
    {
        static BinaryReader Over(params byte[] bytes) { return new BinaryReader(new MemoryStream(bytes)); }

        [Test]
        public static void NumbersAreReadHighByteFirst()
        {
            object[][] shorts =
            {
                new object[] { new byte[] { 0x12, 0x34 }, 4660 },
                new object[] { new byte[] { 0xFF, 0xFE }, -2 },
                new object[] { new byte[] { 0x80, 0x00 }, -32768 },
                new object[] { new byte[] { 0x7F, 0xFF }, 32767 },
            };
            foreach (object[] c in shorts)
            {
                BinaryReader r = Over((byte[])c[0]);
                Assert.AreEqual(c[1], BigEndianStreamReader.ReadInt16(ref r), "int16 " + c[1]);
            }
            BinaryReader r4 = Over(0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF);
            Assert.AreEqual(5, BigEndianStreamReader.ReadInt32(ref r4), "int32 5");
            Assert.AreEqual(-1, BigEndianStreamReader.ReadInt32(ref r4), "int32 -1");
            BinaryReader rs = Over(0, 0, 0xFF, 0xFF, 0, 2, 0xC3, 0xA9, 0x41, 9);
            Assert.AreEqual(null, BigEndianStreamReader.ReadString(ref rs), "count 0");
            Assert.AreEqual(null, BigEndianStreamReader.ReadString(ref rs), "count -1");
            Assert.AreEqual("\u00e9A", BigEndianStreamReader.ReadString(ref rs), "characters, not bytes");
            Assert.AreEqual(9, (int)BigEndianStreamReader.ReadByte(ref rs), "only the length bytes were used");
            BinaryReader shortString = Over(0, 3, 0x41);
            Assert.Throws<EndOfStreamException>(delegate { BigEndianStreamReader.ReadString(ref shortString); }, "string ends early");
            BinaryReader oneByte = Over(1);
            Assert.Throws<EndOfStreamException>(delegate { BigEndianStreamReader.ReadInt16(ref oneByte); }, "number ends early");
        }
    }

    public class AtlasTests
    {
        public static readonly byte[] oneImage = { 2, 0, 1, 0, 3, 0x41, 0x42, 0x43, 0, 0x0A, 0, 0x14, 0, 8, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0 };

        [Test]
        public static void ANamedDescriptionGivesItsImagesAndCorners()
        {
            GameObject o = new GameObject("atlas");
            PackedImage atlas = o.AddComponent<PackedImage>();
            PackedImage.SubImage[] images;
            Dictionary<string, int> names;
            Assert.AreEqual(null, PackedImage.Parse(oneImage, out images, out names), "read");
            atlas.images = images;
            atlas.imageCount = images.Length;
            atlas.nameIndex = names;
            atlas.SetTextureSize(64, 64);
            Assert.AreEqual(0, atlas.IndexOf("ABC"), "index of ABC");
            Assert.AreEqual(-1, atlas.IndexOf("abc"), "unknown name");
            Vector2[] uv = atlas.GetUVs(0);
            float[] expected = { 0.15625f, 0.625f, 0.15625f, 0.6875f, 0.28125f, 0.625f, 0.28125f, 0.6875f };
            for (int i = 0; i < 4; i++)
            {
                Assert.AreEqual(expected[2 * i], uv[i].x, "u " + i);
                Assert.AreEqual(expected[2 * i + 1], uv[i].y, "v " + i);
            }
            Assert.AreEqual(null, atlas.GetUVs(-1), "index -1");
            Assert.AreEqual(null, atlas.GetUVs(1), "past the count");
            Assert.AreEqual(null, atlas.GetUVsByName("nothing"), "unknown name");
            Assert.AreEqual("name ABC x 10 y 20 w 8 h 4 a 0 b 0 c 0 d 0", atlas.GetSubImage(0).ToString(), "text form");
        }

        [Test]
        public static void QuadCornersSnapToWholePixels()
        {
            GameObject o = new GameObject("atlas");
            PackedImage atlas = o.AddComponent<PackedImage>();
            atlas.images = new PackedImage.SubImage[] { new PackedImage.SubImage() };
            atlas.images[0].width = 5;
            atlas.images[0].height = 4;
            atlas.imageCount = 1;
            atlas.scale = 2;
            Camera main = Camera.main;
            Assert.IsTrue(main != null, "the scene has a main camera");
            float p = (float)(2.0 * main.orthographicSize / Screen.height);
            Vector3[] snapped = atlas.GetQuadSize(0, true);
            Vector3[] plain = atlas.GetQuadSize(0, false);
            Assert.AreNear(-2 * p * 2, snapped[0].x, 1e-5f, "snapped left");
            Assert.AreNear(3 * p * 2, snapped[2].x, 1e-5f, "snapped right");
            Assert.AreNear(2 * p * 2, snapped[0].z, 1e-5f, "snapped top");
            Assert.AreNear(-2 * p * 2, snapped[1].z, 1e-5f, "snapped bottom");
            Assert.AreNear(-2.5f * p * 2, plain[0].x, 1e-5f, "plain left");
            Assert.AreNear(2.5f * p * 2, plain[3].x, 1e-5f, "plain right");
            Assert.AreEqual(null, atlas.GetQuadSize(1, true), "past the count");
            GameState.worldScale = 1;
            Vector3 c = main.transform.position;
            Vector3 moved = PackedImage.SnapToPixel(new Vector3(c.x + 2.4f * p, c.y - 1.6f * p, 7));
            Assert.AreNear(c.x + 2 * p, moved.x, 1e-5f, "x on the grid");
            Assert.AreNear(c.y - 2 * p, moved.y, 1e-5f, "y on the grid");
            Assert.AreEqual(7f, moved.z, "z kept");
        }

        [Test]
        public static void StartUpTakesTheUiScaleIntoTheQuadCorners()
        {
            GameObject o = new GameObject("atlas");
            PackedImage atlas = o.AddComponent<PackedImage>();
            float kept = ScreenUtil.uiScale;
            try
            {
                ScreenUtil.uiScale = 1.5f;
                atlas.Init();
                Assert.AreEqual(1.5f, atlas.scale, "scale after start-up");
                atlas.images = new PackedImage.SubImage[] { new PackedImage.SubImage() };
                atlas.images[0].width = 4;
                atlas.images[0].height = 2;
                atlas.imageCount = 1;
                float p = (float)(2.0 * Camera.main.orthographicSize / Screen.height);
                Assert.AreNear(-2 * p * 1.5f, atlas.GetQuadSize(0, false)[0].x, 1e-5f, "left corner scaled");
            }
            finally
            {
                ScreenUtil.uiScale = kept;
            }
        }

        [Test]
        public static void StartUpRebuildsTheMeshesOfAMeshFromAtlasBesideIt()
        {
            GameObject o = new GameObject("atlas");
            PackedImage atlas = o.AddComponent<PackedImage>();
            MeshFromAtlas builder = o.AddComponent<MeshFromAtlas>();
            PackedImage.SubImage[] images;
            Dictionary<string, int> names;
            PackedImage.Parse(oneImage, out images, out names);
            atlas.images = images;
            atlas.imageCount = images.Length;
            atlas.nameIndex = names;
            atlas.SetTextureSize(64, 64);
            builder.atlas = atlas;
            builder.meshes = new Mesh[] { new Mesh(), new Mesh() };
            builder.names = new string[] { "ABC", "missing" };
            float kept = ScreenUtil.worldPerPixel;
            try
            {
                ScreenUtil.worldPerPixel = -1.0f;
                atlas.Init();
                Assert.IsTrue(ScreenUtil.worldPerPixel > 0.0f, "the world scale is taken first");
            }
            finally
            {
                ScreenUtil.worldPerPixel = kept;
            }
            Mesh quad = builder.meshes[0];
            Assert.AreEqual(4, quad.vertexCount, "the named image's quad");
            float left = 1.0f, right = 0.0f;
            foreach (Vector2 uv in quad.uv)
            {
                left = Math.Min(left, uv.x);
                right = Math.Max(right, uv.x);
            }
            Assert.AreEqual(0.15625f + " " + 0.28125f, left + " " + right, "with its texture corners");
            Assert.AreEqual(0, builder.meshes[1].vertexCount, "a name the atlas lacks leaves its mesh alone");
        }

        [Test]
        public static void TheGeneratedDigitsAtlasAndItsFontAgree()
        {
            GameObject o = new GameObject("digits");
            PackedImage atlas = o.AddComponent<PackedImage>();
            atlas.LoadDescription("digits");
            Assert.AreEqual(10, atlas.imageCount, "ten digits");
            Texture2D texture = (Texture2D)Resources.Load("digits_texture", typeof(Texture2D));
            Assert.IsTrue(texture != null, "the atlas texture");
            atlas.SetTextureSize(texture.width, texture.height);
            BitmapFont font = o.AddComponent<BitmapFont>();
            font.textureSize = new Vector2(texture.width, texture.height);
            font.ParseDescriptor(((TextAsset)Resources.Load("digits_font", typeof(TextAsset))).text);
            for (int d = 0; d < 10; d++)
            {
                int index = atlas.IndexOf(d.ToString());
                Assert.AreEqual(d, index, "index of " + d);
                PackedImage.SubImage image = atlas.GetSubImage(index);
                BitmapFont.Glyph glyph = font.GetGlyph((char)('0' + d));
                Assert.AreEqual(image.x + " " + image.y + " " + image.width + " " + image.height,
                                glyph.x + " " + glyph.y + " " + glyph.width + " " + glyph.height, "font glyph on the atlas image " + d);
                Vector2[] uv = atlas.GetUVs(index);
                Assert.AreEqual(glyph.uvs[3], uv[0], "bottom-left corner of " + d);
                Assert.AreEqual(glyph.uvs[1], uv[3], "top-right corner of " + d);
            }
            Color[] pixels = texture.GetPixels();
            int litPixels = 0;
            foreach (Color c in pixels)
                if (c.a > 0.5f)
                    litPixels++;
            Assert.IsTrue(litPixels > 100 && litPixels < pixels.Length / 2, "digit strokes on a clear ground: " + litPixels);
        }

        [Test]
        public static void UnnamedAndEmptyDescriptions()
        {
            PackedImage.SubImage[] images;
            Dictionary<string, int> names;
            Assert.AreEqual(null, PackedImage.Parse(new byte[] { 1, 0, 1, 0, 1, 0, 2, 0, 3, 0, 4 }, out images, out names), "unnamed");
            Assert.AreEqual(1, images.Length, "one image");
            Assert.AreEqual(0, names.Count, "no names");
            Assert.AreEqual(4, images[0].height, "height");
            Assert.AreEqual(null, PackedImage.Parse(new byte[] { 2, 0, 0 }, out images, out names), "empty");
            Assert.AreEqual(0, images.Length, "no images");
        }

        [Test]
        public static void BadDescriptionsAreRefusedWhole()
        {
            byte[] twice = new byte[3 + 2 * 21];
            twice[0] = 2; twice[2] = 2;
            Array.Copy(oneImage, 3, twice, 3, 21);
            Array.Copy(oneImage, 3, twice, 24, 21);
            object[][] cases =
            {
                new object[] { new byte[] { 2, 0xFF, 0xFF }, "negative" },
                new object[] { new byte[] { 2, 0x7F, 0xFF, 0 }, "ends before" },
                new object[] { new byte[] { 1, 0 }, "ends early" },
                new object[] { new byte[] { 1, 0, 1, 0, 1, 0, 2, 0, 3, 0 }, "ends" },
                new object[] { twice, "repeated" },
            };
            foreach (object[] c in cases)
            {
                PackedImage.SubImage[] images;
                Dictionary<string, int> names;
                string error = PackedImage.Parse((byte[])c[0], out images, out names);
                Assert.Contains((string)c[1], error, "refused: " + c[1]);
                Assert.IsTrue(images == null && names.Count == 0, "nothing kept: " + c[1]);
            }
        }

        [Test]
        public static void ARefusedResourceKeepsTheEarlierImagesAndNamesTheResource()
        {
            GameObject o = new GameObject("atlas");
            PackedImage atlas = o.AddComponent<PackedImage>();
            PackedImage.SubImage[] images;
            Dictionary<string, int> names;
            PackedImage.Parse(oneImage, out images, out names);
            atlas.images = images;
            atlas.imageCount = 1;
            // A text table is no atlas description: its bytes make no whole description.
            List<string> log = StateFixture.Logged(delegate { atlas.LoadDescription("text_base"); });
            Assert.AreEqual(1, atlas.imageCount, "images kept");
            Assert.Contains("text_base", string.Join("|", log.ToArray()), "message names the resource");
            atlas.LoadDescription("no such resource");
            Assert.AreEqual(1, atlas.imageCount, "a missing resource keeps the images");
        }
    }
}
