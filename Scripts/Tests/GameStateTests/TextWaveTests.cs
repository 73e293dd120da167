using System;
using System.Collections;
using QuarnEngine;

namespace QuarnTests
{
    // Glyph meshes built from a font beside a text mesh, bent by waves.
    public class TextMeshWrapperTests
    {
        const int fontSize = 10;

        // 'a', 'b', 'c' upright glyphs of different advances, 'f' stored turned.
        static Font MakeFont()
        {
            Font font = new Font("wave fixture");
            font.characterInfo = new CharacterInfo[] {
                Glyph('a', 10, new Rect(1, 8, 8, -10), false),
                Glyph('b', 12, new Rect(0, 9, 10, -12), false),
                Glyph('c', 8, new Rect(2, 6, 5, -6), false),
                Glyph('f', 10, new Rect(1, 8, 4, -10), true),
            };
            return font;
        }

        static CharacterInfo Glyph(char c, float width, Rect vert, bool flipped)
        {
            CharacterInfo info = new CharacterInfo();
            info.index = c;
            info.width = width;
            info.vert = vert;
            info.uv = new Rect(0.25f, 0.5f, 0.125f, 0.25f);
            info.flipped = flipped;
            return info;
        }

        static CharacterInfo Info(Font font, char c)
        {
            CharacterInfo info;
            Assert.IsTrue(font.GetCharacterInfo(c, out info, fontSize, FontStyle.Normal), "fixture glyph " + c);
            return info;
        }

        static TextMeshWrapper Wrapper(params TextWave[] waves)
        {
            GameObject template = new GameObject("glyph template", typeof(MeshFilter));
            template.AddComponent("MeshRenderer");
            GameObject o = new GameObject("title", typeof(MeshFilter));
            o.AddComponent("MeshRenderer");
            o.SetActive(false);
            TextMeshWrapper wrapper = o.AddComponent<TextMeshWrapper>();
            wrapper.glyphPrefab = template;
            wrapper.waves = waves;
            return wrapper;
        }

        static void Build(TextMeshWrapper wrapper, Font font, string text)
        {
            wrapper.BuildGlyphs(text, font, fontSize, 1.0f, 1.0f, Color.white);
        }

        static Vector3[] Corners(GameObject glyph) { return glyph.GetComponent<MeshFilter>().mesh.vertices; }

        [Test]
        public static void LinesAreCentredOnTheirOwnWidthsAndALineFeedGetsNoGlyph()
        {
            Font font = MakeFont();
            TextMeshWrapper wrapper = Wrapper();
            Build(wrapper, font, "ab\nc");
            const float k = 0.1f, L = fontSize * k;
            CharacterInfo a = Info(font, 'a'), b = Info(font, 'b'), c = Info(font, 'c');
            float line0 = (a.width + b.width) * k, line1 = c.width * k;
            Assert.AreEqual(4, wrapper.glyphObjects.Length, "one entry per character");
            Assert.IsTrue(wrapper.glyphObjects[2] == null, "no glyph for the line feed");
            Assert.AreEqual(3, wrapper.transform.childCount, "three glyph objects");
            Vector3[] first = Corners(wrapper.glyphObjects[0]);
            Assert.AreNear(a.vert.x * k - line0 / 2, first[0].x, 1e-5f, "line 0 starts half its width left");
            Assert.AreNear((a.vert.y + a.vert.height) * k - L, first[0].y, 1e-5f, "glyph bottom on the first baseline");
            Assert.AreNear(a.vert.y * k - L, first[2].y, 1e-5f, "glyph top");
            Vector3[] second = Corners(wrapper.glyphObjects[1]);
            Assert.AreNear(b.vert.x * k - line0 / 2 + a.width * k, second[0].x, 1e-5f, "advanced by the first glyph");
            Vector3[] third = Corners(wrapper.glyphObjects[3]);
            Assert.AreNear(c.vert.x * k - line1 / 2, third[0].x, 1e-5f, "line 1 centred on its own width");
            Assert.AreNear((c.vert.y + c.vert.height) * k - 2 * L, third[0].y, 1e-5f, "one line lower");
            float maxY = Math.Max(a.vert.y, b.vert.y) * k - L;
            float minY = (c.vert.y + c.vert.height) * k - 2 * L;
            Vector3 lift = new Vector3(0, (maxY - minY) * 0.5f, 0);
            foreach (GameObject o in new GameObject[] { wrapper.glyphObjects[0], wrapper.glyphObjects[1], wrapper.glyphObjects[3] })
                Assert.AreNear(lift.y, o.transform.localPosition.y, 1e-5f, "the block lifted by half its height");
            Assert.AreEqual(new Vector2(0.25f, 0.5f), wrapper.glyphObjects[0].GetComponent<MeshFilter>().mesh.uv[0], "uv of corner 0");
        }

        [Test]
        public static void ATextStartingWithALineFeedWidensItsExtentFromZero()
        {
            Font font = MakeFont();
            TextMeshWrapper wrapper = Wrapper();
            Build(wrapper, font, "\na");
            CharacterInfo a = Info(font, 'a');
            const float k = 0.1f, L = fontSize * k;
            // The glyph lies wholly below 0: the extent runs from its bottom up to 0.
            float bottom = (a.vert.y + a.vert.height) * k - 2 * L;
            Assert.AreNear(-bottom * 0.5f, wrapper.glyphObjects[1].transform.localPosition.y, 1e-5f, "lift from a zero start");
        }

        [Test]
        public static void WavesBendTheCornersAndAZeroWavelengthChangesNothing()
        {
            Font font = MakeFont();
            TextWave off = new TextWave();
            off.amplitude = 1;
            off.wavelength = 0;
            TextWave wave = new TextWave();
            wave.amplitude = 0.05f;
            wave.wavelength = 0.1f;
            wave.phase = 90;
            TextMeshWrapper plain = Wrapper();
            Build(plain, font, "ab");
            TextMeshWrapper switchedOff = Wrapper(off);
            Build(switchedOff, font, "ab");
            TextMeshWrapper bent = Wrapper(off, wave);
            Build(bent, font, "ab");
            for (int g = 0; g < 2; g++)
            {
                Vector3[] p = Corners(plain.glyphObjects[g]), o = Corners(switchedOff.glyphObjects[g]), w = Corners(bent.glyphObjects[g]);
                for (int i = 0; i < 4; i++)
                {
                    Assert.AreEqual(p[i], o[i], "wavelength 0, glyph " + g + " corner " + i);
                    float expected = (float)(p[i].y + 0.05 * Math.Sin(p[i].x / 0.1 + Math.PI / 2));
                    Assert.AreNear(expected, w[i].y, 1e-5f, "bent, glyph " + g + " corner " + i);
                    Assert.AreEqual(p[i].x, w[i].x, "x kept");
                }
            }
            Assert.AreNear(0.05f, (float)(0.05 * Math.Sin(0 / 0.1 + 90 / 180.0 * Math.PI)), 1e-7f, "a corner at x = 0 rises by the amplitude");
        }

        [Test]
        public static void ATurnedGlyphIsMirroredWithItsTextureCornersShifted()
        {
            Font font = MakeFont();
            TextMeshWrapper wrapper = Wrapper();
            Build(wrapper, font, "f");
            CharacterInfo f = Info(font, 'f');
            const float k = 0.1f;
            float advance = f.width * k * -f.vert.height / f.vert.width;
            float pen = -advance / 2;
            Vector3[] v = Corners(wrapper.glyphObjects[0]);
            Assert.AreNear(f.vert.width * k - f.vert.x * k + pen, v[0].x, 1e-5f, "corner 0 on the far side");
            Assert.AreNear(-f.vert.x * k + pen, v[1].x, 1e-5f, "corner 1 on the near side");
            Vector2[] uv = wrapper.glyphObjects[0].GetComponent<MeshFilter>().mesh.uv;
            Assert.AreEqual(new Vector2(f.uv.x, f.uv.y), uv[1], "the first texture corner on corner 1");
            Assert.AreEqual(new Vector2(f.uv.x, f.uv.y + f.uv.height), uv[0], "the last on corner 0");
        }

        [Test]
        public static IEnumerator TheSameLengthReusesGlyphsAndAnotherLengthReplacesThem()
        {
            Font font = MakeFont();
            TextMeshWrapper wrapper = Wrapper();
            Build(wrapper, font, "ab");
            GameObject first = wrapper.glyphObjects[0], second = wrapper.glyphObjects[1];
            Build(wrapper, font, "ba");
            Assert.IsTrue(first == wrapper.glyphObjects[0] && second == wrapper.glyphObjects[1], "same objects");
            Build(wrapper, font, "a\nb");
            Build(wrapper, font, "ab\n");
            yield return null;
            Assert.IsTrue(wrapper.glyphObjects[1] != null && wrapper.glyphObjects[2] == null, "a line feed moved within the same length");
            Assert.AreEqual(4, Corners(wrapper.glyphObjects[1]).Length, "the letter in the old line feed's place is drawn");
            Assert.AreEqual(2, wrapper.transform.childCount, "the glyph where the line feed now is was removed");
            Build(wrapper, font, "abc");
            yield return null;
            Assert.IsTrue(first == null && second == null, "the old glyphs are destroyed");
            Assert.AreEqual(3, wrapper.transform.childCount, "three new glyphs");
        }

        [Test]
        public static void PlainTextHidesTheGlyphsUntilTheNextBuild()
        {
            Font font = MakeFont();
            TextMeshWrapper wrapper = Wrapper();
            Build(wrapper, font, "ab");
            Renderer own = wrapper.GetComponent<Renderer>();
            Assert.IsFalse(own.enabled, "the text mesh's own renderer is off");
            wrapper.ShowPlainText();
            Assert.IsTrue(own.enabled, "plain text shown");
            Assert.IsFalse(wrapper.glyphObjects[1].GetComponent<Renderer>().enabled, "glyphs hidden");
            wrapper.ShowGlyphs();
            Assert.IsTrue(wrapper.glyphObjects[1].GetComponent<Renderer>().enabled, "glyphs shown");
            wrapper.ShowPlainText();
            Build(wrapper, font, "ba");
            Assert.IsFalse(own.enabled, "the next build switches the text mesh off again");
        }
    }

    // The two-line banner's timeline, driven by its clock k.
    public class SlidingBannerTests
    {
        static BitmapText Label(BitmapFont font, Transform half, string name)
        {
            BitmapText label = FontFixture.Label(font, name);
            label.transform.parent = half;
            label.effects = new TextWave[] { new TextWave() };
            label.size = 0.5f;
            return label;
        }

        static SlidingBanner Banner()
        {
            BitmapFont font = FontFixture.Make(true);
            GameObject o = new GameObject("banner");
            o.SetActive(false);
            SlidingBanner banner = o.AddComponent<SlidingBanner>();
            banner.leftHalf = new GameObject("left").transform;
            banner.rightHalf = new GameObject("right").transform;
            banner.leftHalf.parent = o.transform;
            banner.rightHalf.parent = o.transform;
            banner.leftHalf.localPosition = new Vector3(-1, 0.5f, 0);
            banner.rightHalf.localPosition = new Vector3(1, -0.5f, 0);
            banner.line1Label = Label(font, banner.leftHalf, "A");
            banner.line1Back = Label(font, banner.leftHalf, "A");
            banner.line2Label = Label(font, banner.rightHalf, "B");
            banner.line2Back = Label(font, banner.rightHalf, "B");
            return banner;
        }

        [Test]
        public static void TextsAndLayoutReachAllFourLabels()
        {
            SlidingBanner banner = Banner();
            banner.SetTexts("AB", "BA");
            Assert.AreEqual("AB", banner.line1Back.text, "line 1 back");
            Assert.AreEqual("BA", banner.line2Label.text, "line 2");
            banner.SetLayout(2.0f, 0.1f, -0.1f);
            Assert.AreEqual(0.5f, banner.baseSize, "base size from line 1");
            Assert.AreEqual(1.0f, banner.line2Back.size, "scaled size");
            Assert.AreEqual(-0.1f, banner.offsetRight, "offset");
            Assert.IsTrue(banner.initialised, "initialised");
            Assert.AreEqual(-1.2f, banner.leftHalf.localPosition.x, "the left half waits a slide away");
            Assert.AreEqual(-100.0f, banner.line2Label.effects[0].phase, "rest phase");
            banner.SetTexts("A", "B");
            Assert.AreEqual(0.0f, banner.offsetLeft, "new texts reset the offsets");
        }

        [Test]
        public static void TheTimelineSlidesSweepsGrowsAndSwitchesOff()
        {
            SlidingBanner banner = Banner();
            banner.Show();
            Assert.IsTrue(banner.gameObject.activeSelf && banner.enabled, "shown and running");
            Assert.AreEqual(-1.0f, banner.leftHomeX, "home recorded");
            // k; left x, right x, overlay alpha, line 1 phase, line 2 phase, scale
            object[][] cases = {
                new object[] { 0f, -1.2f, 1.2f, 0f, -100f, -100f, 1f },
                new object[] { 0.75f, (float)(-1.2 + 0.2 * (1 - Math.Cos(0.75 * Math.PI / 2))), (float)(1.2 - 0.2 * (1 - Math.Cos(0.75 * Math.PI / 2))), 0.5f, -100f, -100f, 1f },
                new object[] { 2.0f, (float)(-1 + 0.02 * Math.Sin(4 * Math.PI) * Math.Exp(-2)), (float)(1 - 0.02 * Math.Sin(4 * Math.PI) * Math.Exp(-2)), 0.5f, -175f, -25f, 1f },
                new object[] { 4.0f, (float)(-1 + 0.02 * Math.Sin(8 * Math.PI) * Math.Exp(-6)), (float)(1 - 0.02 * Math.Sin(8 * Math.PI) * Math.Exp(-6)), 0.5f, -100f - 2.35f * 150, -100f + 2.35f * 150, 1f },
                new object[] { 5.7f, -1f, 1f, 0f, -100f - 2.35f * 150, -100f + 2.35f * 150, (float)(2 - Math.Cos(1)) },
            };
            float lastPhase1 = 0;
            foreach (object[] c in cases)
            {
                float k = (float)c[0];
                if (k == 4.0f)
                    banner.Step(3.85f);
                banner.Step(k);
                string at = "k " + k;
                Assert.AreNear((float)c[1], banner.leftHalf.position.x, 1e-4f, at + " left x");
                Assert.AreNear((float)c[2], banner.rightHalf.position.x, 1e-4f, at + " right x");
                Assert.AreNear((float)c[3], banner.overlayColor.a, 1e-5f, at + " overlay");
                Assert.AreNear((float)c[4], banner.line1Back.effects[0].phase, 1e-3f, at + " line 1 phase");
                Assert.AreNear((float)c[5], banner.line2Label.effects[0].phase, 1e-3f, at + " line 2 phase");
                Assert.AreNear((float)c[6], banner.rightHalf.localScale.x, 1e-5f, at + " scale");
                Assert.AreNear(-0.5f, banner.rightHalf.position.y, 1e-5f, at + " at home height");
                lastPhase1 = banner.line1Label.effects[0].phase;
            }
            Assert.IsTrue(banner.settled, "the labels were refreshed once after the sweep");
            banner.Step(5.1f);
            Assert.AreNear(0.5f + 0.05f * 0.5f, banner.leftHalf.position.y, 1e-5f, "rising while fading");
            Assert.AreEqual(lastPhase1, banner.line1Label.effects[0].phase, "phases keep their last values");
            banner.Step(7.7f);
            Assert.IsFalse(banner.gameObject.activeSelf, "switched off");
            Assert.IsFalse(banner.enabled, "no more updates");
            Assert.AreEqual(-100f, banner.line2Back.effects[0].phase, "rest phase again");
            Assert.AreEqual(new Vector3(1, 1, 1), banner.leftHalf.localScale, "scale back");
            Assert.AreEqual(new Vector3(-1, 0.5f, 0), banner.leftHalf.position, "home again");
        }

        [Test]
        public static void ShowingAgainMidwayTakesTheMovingPositionsAsHome()
        {
            SlidingBanner banner = Banner();
            banner.Show();
            banner.Step(0.5f);
            float moving = banner.leftHalf.localPosition.x;
            banner.Show();
            Assert.AreEqual(moving, banner.leftHomeX, "the moving position is the new home");
            Assert.AreNear(moving - 0.2f, banner.leftHalf.localPosition.x, 1e-6f, "a slide away from it");
        }

        [Test]
        public static IEnumerator WithTheDefaultUnitTheBannerIsGoneAfterOneAndAHalfSeconds()
        {
            SlidingBanner banner = Banner();
            banner.gameObject.SetActive(true);
            yield return null;
            banner.Show();
            float shown = Time.time;
            while (banner.gameObject.activeSelf && Time.time - shown < 3.0f)
                yield return null;
            Assert.IsFalse(banner.gameObject.activeSelf, "switched off");
            float gone = Time.time - shown;
            Assert.IsTrue(gone > 1.52f && gone < 1.52f + 0.2f, "after k passes 7.6: " + gone);
        }
    }
}
