using System;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // The mesh animation clip format and its record.
    public class MeshAnimationDataTests
    {
        // A clip of F frames and P parts, header 1..8, colour 0x7F102030, skipped byte 0xEE,
        // part images 5, 6, ..., then `values` corner values 1, 2, 3, ...
        public static byte[] ClipBytes(int F, int P, int values)
        {
            List<byte> b = new List<byte>();
            b.Add((byte)(F >> 8)); b.Add((byte)F);
            b.Add((byte)(P >> 8)); b.Add((byte)P);
            for (int i = 1; i <= 8; i++)
                b.Add((byte)i);
            b.AddRange(new byte[] { 0x7F, 0x10, 0x20, 0x30, 0xEE });
            for (int p = 0; p < Math.Max(P, 0); p++)
            {
                b.Add(0);
                b.Add((byte)(5 + p));
            }
            for (int v = 1; v <= values; v++)
            {
                b.Add((byte)(v >> 8));
                b.Add((byte)v);
            }
            return b.ToArray();
        }

        [Test]
        public static void ACompleteClipParsesWithItsHeaderColourAndImages()
        {
            MeshAnimationData d = MeshAnimationData.Parse(ClipBytes(2, 1, 16), "two", true);
            Assert.AreEqual(2, d.GetFrameCount(), "frames");
            Assert.AreEqual(1, d.GetPartCount(), "parts");
            Assert.AreEqual("1 2 3 4 5 6 7 8", string.Join(" ", Array.ConvertAll(d.headerBytes, x => x.ToString())), "header");
            Assert.AreEqual(5, d.GetPartImage(0), "the image table starts after the skipped byte");
            Assert.AreEqual("16 32 48 255 16 32 48 255", string.Join(" ", Array.ConvertAll(d.colourBytes, x => x.ToString()), 0, 8), "colour bytes");
            Assert.AreEqual(16, d.cornerCoords[1, 0, 7], "the last corner value");
            Assert.AreEqual(-1, d.stopFrame, "complete");
        }

        [Test]
        public static void CutsInsideTheCornerTableReadZerosAndCutsBeforeItAreRefused()
        {
            // corner values present, expected stop (frame, part, value) or null for refused
            object[][] cases = {
                new object[] { 10, new[] { 1, 0, 2 } },
                new object[] { 0, new[] { 0, 0, 0 } },
                new object[] { 16, new[] { -1, -1, -1 } },
            };
            foreach (object[] c in cases)
            {
                int values = (int)c[0];
                int[] stop = (int[])c[1];
                MeshAnimationData d = MeshAnimationData.Parse(ClipBytes(2, 1, values), "cut", false);
                Assert.AreEqual(stop[0] + " " + stop[1] + " " + stop[2], d.stopFrame + " " + d.stopPart + " " + d.stopValue, values + " values: where reading stopped");
                for (int v = 0; v < 16; v++)
                    Assert.AreEqual(v < values ? v + 1 : 0, d.cornerCoords[v / 8, 0, v % 8], values + " values: value " + v);
            }
            byte[] whole = ClipBytes(2, 2, 0);
            foreach (int cut in new[] { 0, 3, 10, 16, 17, 19 })
            {
                byte[] part = new byte[cut];
                Array.Copy(whole, part, cut);
                Assert.IsTrue(MeshAnimationData.Parse(part, "short", false) == null, "a clip of " + cut + " bytes ends before its corner table");
            }
        }

        [Test]
        public static void DamagedCountsAreRefused()
        {
            // frame count, part count
            int[][] cases = { new[] { -1, 1 }, new[] { 1, -2 }, new[] { 0x7FFF, 0x7FFF }, new[] { 4096, 1025 } };
            foreach (int[] c in cases)
            {
                byte[] bytes = ClipBytes(c[0], c[1], 0);
                Assert.IsTrue(MeshAnimationData.Parse(bytes, "damaged", false) == null, c[0] + " frames of " + c[1] + " parts");
            }
        }

        [Test]
        public static void SignedValuesReadHighByteFirstWith8000AsMinus32768()
        {
            byte[] bytes = ClipBytes(1, 1, 0);
            List<byte> b = new List<byte>(bytes);
            b.AddRange(new byte[] { 0x80, 0x00, 0xFF, 0xFF, 0x7F, 0xFF, 0x00, 0x14 });
            MeshAnimationData d = MeshAnimationData.Parse(b.ToArray(), "signs", false);
            Assert.AreEqual("-32768 -1 32767 20", d.cornerCoords[0, 0, 0] + " " + d.cornerCoords[0, 0, 1] + " " + d.cornerCoords[0, 0, 2] + " " + d.cornerCoords[0, 0, 3], "values");
        }

        [Test]
        public static void ACornerOf20SpansTheScreenFactorAtScale1AndTheCacheIsRebuiltOnlyOnChange()
        {
            float wpp = ScreenUtil.worldPerPixel;
            try
            {
                ScreenUtil.worldPerPixel = 0.01f;
                float s = ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale();
                byte[] bytes = ClipBytes(1, 2, 0);
                List<byte> b = new List<byte>(bytes);
                b.AddRange(new byte[] { 0, 20, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
                b.AddRange(new byte[16]);
                MeshAnimationData d = MeshAnimationData.Parse(b.ToArray(), "scale", false);
                d.SetScale(1.0f);
                Assert.AreEqual(0.05f, d.unitSize, "unit size");
                Assert.AreEqual(1.0f, d.GetScale(), "scale");
                Vector3 c = d.GetCorner(0, 0, 0, false);
                Assert.AreNear(s, c.x, 1e-7f, "x of 20 units");
                Assert.AreNear(-2.0f * s, c.y, 1e-7f, "y down");
                Assert.AreNear(-0.25f * s, d.GetCorner(0, 0, 1, false).z, 1e-7f, "later parts nearer");
                Assert.AreNear(-s, d.GetCorner(0, 0, 0, true).x, 1e-7f, "mirrored");
                Assert.IsTrue(d.BuildCornerCache(false), "first build");
                Vector3[] quad = d.GetCachedQuad(0, 0, false);
                Assert.IsFalse(d.BuildCornerCache(false), "unchanged: nothing recomputed");
                Assert.IsTrue(quad == d.GetCachedQuad(0, 0, false), "the same arrays");
                d.SetScale(2.0f);
                Assert.IsTrue(d.BuildCornerCache(false), "a new unit size recomputes");
                Assert.AreNear(2.0f * s, d.GetCachedQuad(0, 0, false)[0].x, 1e-6f, "at the new scale");
                Assert.IsTrue(d.BuildCornerCache(true), "a new flag recomputes");
                ScreenUtil.worldPerPixel = 0.02f;
                Assert.IsTrue(d.BuildCornerCache(true), "a new screen factor recomputes");
            }
            finally
            {
                ScreenUtil.worldPerPixel = wpp;
            }
        }

        [Test]
        public static void APathNamingNoTextAssetGivesNoRecord()
        {
            Assert.IsTrue(MeshAnimationData.FromResource("no/such/clip") == null, "no record");
            Assert.IsTrue(MeshAnimationData.FromAsset(null) == null, "no asset, no record");
        }
    }
}
