using System;
using System.Collections;
using System.Collections.Generic;
using QuarnEngine;

namespace QuarnTests
{
    // Atlas text: one front and one outline glyph per character, laid out from the atlas's quads.
    public class AtlasSpriteTests
    {
        const float worldPerPixel = 0.01f;

        // An atlas of 4 x 6 pixel images for '1', '2' and '/', each with its outline, and a '3'
        // without an outline.
        static PackedImage Atlas()
        {
            GameObject o = new GameObject("atlas");
            o.SetActive(false);
            PackedImage atlas = o.AddComponent<PackedImage>();
            string[] names = { "1_30.png", "1_30_outline.png", "2_30.png", "2_30_outline.png", "slash_30.png", "slash_30_outline.png", "3_30.png" };
            atlas.images = new PackedImage.SubImage[names.Length];
            for (int i = 0; i < names.Length; i++)
            {
                PackedImage.SubImage s = new PackedImage.SubImage();
                s.name = names[i];
                s.x = 4 * i;
                s.width = 4;
                s.height = 6;
                atlas.images[i] = s;
                atlas.nameIndex[names[i]] = i;
            }
            atlas.imageCount = names.Length;
            atlas.scale = 1;
            atlas.SetTextureSize(64, 16);
            return atlas;
        }

        static AtlasSprite Sprite(string text)
        {
            GameObject template = new GameObject("glyph template", typeof(MeshFilter));
            template.AddComponent("MeshRenderer");
            GameObject o = new GameObject("atlas text");
            o.SetActive(false);
            AtlasSprite sprite = o.AddComponent<AtlasSprite>();
            sprite.atlas = Atlas();
            sprite.glyphPrefab = template;
            sprite.text = text;
            return sprite;
        }

        static void WithScreen(float uiScale, Action action)
        {
            float keptWorld = ScreenUtil.worldPerPixel, keptUi = ScreenUtil.uiScale;
            try
            {
                ScreenUtil.worldPerPixel = worldPerPixel;
                ScreenUtil.uiScale = uiScale;
                action();
            }
            finally
            {
                ScreenUtil.worldPerPixel = keptWorld;
                ScreenUtil.uiScale = keptUi;
            }
        }

        static Mesh MeshOf(GameObject glyph) { return glyph.GetComponent<MeshFilter>().mesh; }

        // The centre of a glyph's quad in world space.
        static Vector3 Centre(GameObject glyph)
        {
            return glyph.transform.TransformPoint(MeshOf(glyph).bounds.center);
        }

        static float Width(GameObject glyph)
        {
            Vector3[] v = MeshOf(glyph).vertices;
            return Math.Abs(v[2].x - v[0].x);
        }

        [Test]
        public static void ACentredRowKeepsAPlaceForASpaceAndPutsTheOutlineBehind()
        {
            WithScreen(1.5f, delegate
            {
                AtlasSprite sprite = Sprite("");
                sprite.SetText("1 2");
                Assert.AreEqual(3, sprite.frontGlyphs.Length, "front slots");
                Assert.AreEqual(3, sprite.outlineGlyphs.Length, "outline slots");
                Assert.AreEqual(0, MeshOf(sprite.frontGlyphs[1]).vertexCount, "the space draws no front");
                Assert.AreEqual(0, MeshOf(sprite.outlineGlyphs[1]).vertexCount, "the space draws no outline");
                Assert.AreEqual("1_30.png", sprite.frontGlyphs[0].name, "front image");
                Assert.AreEqual("2_30_outline.png", sprite.outlineGlyphs[2].name, "outline image");
                float advance = 25 * 1 * worldPerPixel * 1.5f;
                Vector3 origin = sprite.transform.position;
                Assert.AreNear(origin.x - advance, Centre(sprite.frontGlyphs[0]).x, 1e-5f, "first glyph left of the centre");
                Assert.AreNear(origin.x + advance, Centre(sprite.frontGlyphs[2]).x, 1e-5f, "last glyph as far right");
                Assert.AreNear(origin.y, Centre(sprite.frontGlyphs[2]).y, 1e-5f, "on the row");
                Assert.AreNear(0.01f * 1.5f, Centre(sprite.outlineGlyphs[2]).z - Centre(sprite.frontGlyphs[2]).z, 1e-6f,
                               "outline further from the camera");
                Assert.AreEqual(new Color(252 / 255.0f, 95 / 255.0f, 83 / 255.0f, 1), MeshOf(sprite.outlineGlyphs[0]).colors[3], "outline colour");
                Assert.AreEqual(new Color(1, 1, 1, 1), MeshOf(sprite.frontGlyphs[0]).colors[0], "front colour");
                Vector3 a = sprite.frontGlyphs[0].transform.TransformPoint(MeshOf(sprite.frontGlyphs[0]).vertices[0]);
                Vector3 b = sprite.frontGlyphs[0].transform.TransformPoint(MeshOf(sprite.frontGlyphs[0]).vertices[1]);
                Vector3 c = sprite.frontGlyphs[0].transform.TransformPoint(MeshOf(sprite.frontGlyphs[0]).vertices[2]);
                Assert.IsTrue(Vector3.Cross(b - a, c - a).z < 0, "the first triangle faces a camera looking along +z");
            });
        }

        [Test]
        public static void RowsStartEndOrCentreAtTheComponent()
        {
            // alignment, x of the first glyph's centre and of the third's, in advances
            object[][] cases = {
                new object[] { 0, 0f, 2f },
                new object[] { 1, -1f, 1f },
                new object[] { 2, -2f, 0f },
            };
            WithScreen(1, delegate
            {
                foreach (object[] c in cases)
                {
                    AtlasSprite sprite = Sprite("");
                    sprite.alignment = (int)c[0];
                    sprite.SetText("121");
                    float advance = 25 * worldPerPixel;
                    Assert.AreNear((float)c[1] * advance, Centre(sprite.frontGlyphs[0]).x, 1e-5f, "first, alignment " + c[0]);
                    Assert.AreNear((float)c[2] * advance, Centre(sprite.frontGlyphs[2]).x, 1e-5f, "third, alignment " + c[0]);
                }
            });
        }

        [Test]
        public static void AnEvenLengthIsNudgedAndAnOddOneIsNot()
        {
            WithScreen(1, delegate
            {
                AtlasSprite sprite = Sprite("");
                sprite.glyphOffsetY = 0.25f;
                sprite.SetText("12");
                Assert.AreEqual(new Vector3(0.0007f, 0.25f, 0), sprite.frontGlyphs[1].transform.localPosition, "even");
                Assert.AreEqual(new Vector3(0.0007f, 0.25f, 0), sprite.outlineGlyphs[0].transform.localPosition, "even outline");
                sprite.SetText("121");
                Assert.AreEqual(new Vector3(0, 0.25f, 0), sprite.frontGlyphs[2].transform.localPosition, "odd");
            });
        }

        [Test]
        public static void DoublingTheScaleDoublesQuadsAndAdvanceButNotTheOutlineDepth()
        {
            WithScreen(1, delegate
            {
                AtlasSprite sprite = Sprite("");
                sprite.alignment = 0;
                sprite.SetText("12");
                float width = Width(sprite.frontGlyphs[0]);
                float step = Centre(sprite.frontGlyphs[1]).x - Centre(sprite.frontGlyphs[0]).x;
                float depth = Centre(sprite.outlineGlyphs[1]).z - Centre(sprite.frontGlyphs[1]).z;
                sprite.SetScale(2.0f);
                Assert.AreNear(2 * width, Width(sprite.frontGlyphs[0]), 1e-6f, "quad");
                Assert.AreNear(2 * step, Centre(sprite.frontGlyphs[1]).x - Centre(sprite.frontGlyphs[0]).x, 1e-5f, "advance");
                Assert.AreNear(depth, Centre(sprite.outlineGlyphs[1]).z - Centre(sprite.frontGlyphs[1]).z, 1e-6f, "depth");
            });
        }

        [Test]
        public static IEnumerator TheSameLengthReusesTheGlyphsAndANewLengthReplacesThem()
        {
            AtlasSprite sprite = null;
            GameObject front = null, outline = null;
            WithScreen(1, delegate
            {
                sprite = Sprite("");
                sprite.SetText("12");
                front = sprite.frontGlyphs[1];
                outline = sprite.outlineGlyphs[1];
                sprite.text = "1-";
                sprite.Rebuild();
                Assert.IsTrue(front == sprite.frontGlyphs[1] && outline == sprite.outlineGlyphs[1], "same objects");
                Assert.AreEqual(0, MeshOf(front).vertexCount, "hyphen: no front");
                Assert.AreEqual(0, MeshOf(outline).vertexCount, "hyphen: no outline");
                Assert.AreEqual(4, MeshOf(sprite.frontGlyphs[0]).vertexCount, "the digit stays");
                sprite.SetText("/");
                Assert.AreEqual("slash_30.png", sprite.frontGlyphs[0].name, "a slash by its word");
                Assert.AreEqual(4, MeshOf(sprite.outlineGlyphs[0]).vertexCount, "slash outline drawn");
            });
            yield return null;
            Assert.IsTrue(front == null && outline == null, "the old glyphs are destroyed");
            Assert.AreEqual(2, sprite.transform.childCount, "one front and one outline glyph");
            sprite.SetText("");
            yield return null;
            Assert.AreEqual(0, sprite.frontGlyphs.Length, "no slots");
            Assert.AreEqual(0, sprite.transform.childCount, "no glyphs");
        }

        [Test]
        public static void AMissingImageClearsItsGlyphAndOnlyTheFrontWarns()
        {
            WithScreen(1, delegate
            {
                AtlasSprite sprite = Sprite("");
                sprite.SetText("12");
                List<string> log = StateFixture.Logged(delegate { sprite.SetText("73"); });
                string all = string.Join("|", log.ToArray());
                Assert.Contains(AtlasSprite.MissingImageWarning + "7_30.png", all, "the missing front is named");
                Assert.IsFalse(all.Contains("3_30_outline.png"), "a missing outline alone is silent");
                Assert.AreEqual(1, log.Count, "one warning");
                Assert.AreEqual(0, MeshOf(sprite.frontGlyphs[0]).vertexCount, "missing front cleared");
                Assert.AreEqual(0, MeshOf(sprite.outlineGlyphs[0]).vertexCount, "its outline cleared");
                Assert.AreEqual(4, MeshOf(sprite.frontGlyphs[1]).vertexCount, "the other front drawn");
                Assert.AreEqual(0, MeshOf(sprite.outlineGlyphs[1]).vertexCount, "the missing outline cleared");
            });
        }

        [Test]
        public static IEnumerator TheStartFactorIsTakenOnce()
        {
            AtlasSprite sprite = null;
            WithScreen(1, delegate
            {
                sprite = Sprite("12");
                sprite.startScaleFactor = 0.5f;
                sprite.SetText("21");
                Assert.AreEqual(0.5f, sprite.scale, "scale after the first SetText");
                Assert.AreEqual(1.0f, sprite.startScaleFactor, "factor reset");
                Assert.IsTrue(sprite.initialised, "initialised");
                sprite.gameObject.SetActive(true);
            });
            yield return null;
            Assert.AreEqual(0.5f, sprite.scale, "the engine's start leaves the scale");
            Assert.AreEqual(2, sprite.transform.childCount / 2, "glyphs kept");
            GameObject o = new GameObject("started");
            o.SetActive(false);
            AtlasSprite started = o.AddComponent<AtlasSprite>();
            started.atlas = sprite.atlas;
            started.glyphPrefab = sprite.glyphPrefab;
            started.text = "1";
            started.startScaleFactor = 0.5f;
            o.SetActive(true);
            yield return null;
            Assert.AreEqual(0.5f, started.scale, "start takes the factor");
            Assert.AreEqual(1.0f, started.startScaleFactor, "and resets it");
            Assert.IsFalse(started.initialised, "only SetText sets initialised");
            Assert.AreEqual(1, started.frontGlyphs.Length, "start builds the glyphs");
        }
            [Test]
        public static void TheGamesCharacterAtlasHoldsEveryDigitAndTheSlashWithOutlines()
        {
            WithScreen(1, delegate
            {
                AtlasSprite sprite = Sprite("");
                PackedImage atlas = sprite.atlas;
                atlas.images = null;
                atlas.nameIndex.Clear();
                atlas.LoadDescription("hud_characters");
                Texture2D texture = (Texture2D)Resources.Load("hud_characters_texture", typeof(Texture2D));
                Material material = (Material)Resources.Load("hud_characters_material", typeof(Material));
                Assert.IsTrue(texture != null && material != null && material.mainTexture == texture, "texture and material");
                atlas.SetTextureSize(texture.width, texture.height);
                List<string> log = StateFixture.Logged(delegate { sprite.SetText("0123456789/"); });
                Assert.AreEqual(0, log.Count, "no image missing: " + string.Join("|", log.ToArray()));
                for (int i = 0; i < 11; i++)
                {
                    Assert.AreEqual(4, MeshOf(sprite.frontGlyphs[i]).vertexCount, "front " + i);
                    Assert.IsTrue(Width(sprite.outlineGlyphs[i]) > Width(sprite.frontGlyphs[i]), "the outline is larger than its front " + i);
                }
            });
        }
    }
}
