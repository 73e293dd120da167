using System;
using System.Collections.Generic;
using System.Xml;
using QuarnEngine;

namespace QuarnTests
{
    public static class FontFixture
    {
        // Three glyphs on a 64 x 32 atlas, with a kerning pair A-B of -2 and a space.
        public const string threeGlyphs =
            "<?xml version=\"1.0\"?>\n<font>\n" +
            "  <info face=\"Fixture\" size=\"16\" bold=\"1\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"2\" padding=\"1,2,3,4\" spacing=\"1,1\"/>\n" +
            "  <common lineHeight=\"18\" base=\"14\" scaleW=\"64\" scaleH=\"32\" pages=\"1\" packed=\"0\"/>\n" +
            "  <pages><page id=\"0\" file=\"first.png\"/><page id=\"3\" file=\"fixture.png\"/></pages>\n" +
            "  <chars count=\"3\">\n" +
            "    <char id=\"65\" x=\"0\" y=\"0\" width=\"8\" height=\"10\" xoffset=\"1\" yoffset=\"2\" xadvance=\"10\" page=\"0\" chnl=\"15\" letter=\"A\"/>\n" +
            "    <char id=\"66\" x=\"8\" y=\"0\" width=\"6\" height=\"10\" xoffset=\"0\" yoffset=\"2\" xadvance=\"7\" page=\"0\" chnl=\"15\" letter=\"B\"/>\n" +
            "    <char id=\"32\" x=\"0\" y=\"16\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" xadvance=\"4\" page=\"0\" chnl=\"15\" letter=\"space\"/>\n" +
            "  </chars>\n" +
            "  <kernings count=\"1\"><kerning first=\"65\" second=\"66\" amount=\"-2\"/></kernings>\n" +
            "</font>\n";

        public static BitmapFont Make(bool letters)
        {
            GameObject o = new GameObject("font");
            BitmapFont font = o.AddComponent<BitmapFont>();
            font.useLetterNames = letters;
            font.textureSize = new Vector2(64, 32);
            font.ParseDescriptor(threeGlyphs);
            return font;
        }

        public static BitmapText Label(BitmapFont font, string text)
        {
            GameObject template = new GameObject("glyph template", typeof(MeshFilter));
            template.AddComponent("MeshRenderer");
            GameObject o = new GameObject("label");
            o.SetActive(false);
            BitmapText label = o.AddComponent<BitmapText>();
            label.font = font;
            label.glyphTemplate = template;
            label.text = text;
            label.pixelScale = 1;
            return label;
        }
    }

    public class BitmapFontTests
    {
        [Test]
        public static void AThreeGlyphFontGivesItsRecordsKerningAndMetrics()
        {
            BitmapFont font = FontFixture.Make(true);
            BitmapFont.Glyph a = font.GetGlyph('A');
            Assert.AreEqual(65, a.id, "id");
            Assert.AreEqual(new Vector2(0, 1), a.uvs[0], "top-left corner at v = 1");
            Assert.AreEqual(new Vector2(0.125f, 1), a.uvs[1], "top right");
            Assert.AreEqual(new Vector2(0.125f, 1 - 10f / 32), a.uvs[2], "bottom right");
            Assert.AreEqual(new Vector3(1, -2, 0), a.vertices[0], "top-left vertex");
            Assert.AreEqual(new Vector3(9, -12, 0), a.vertices[2], "bottom-right vertex");
            Assert.AreEqual(4, font.GetGlyph(' ').xAdvance, "space under its name");
            Assert.AreEqual(-2, font.GetKerning('A', 'B'), "kerning");
            Assert.AreEqual(0, font.GetKerning('B', 'A'), "the reverse pair");
            Assert.AreEqual("3 fixture.png 16 18 14 True 2", font.pageId + " " + font.pageFile + " " + font.size + " " + font.lineHeight + " " + font.baseline + " " + font.bold + " " + font.antiAliasing, "metrics, last page");
            Assert.AreEqual(new Rect(1, 2, 3, 4), font.padding, "padding");
            List<string> log = StateFixture.Logged(delegate { Assert.IsTrue(font.GetGlyph('Z').uvs == null, "missing glyph: zero record"); });
            Assert.Contains(BitmapFont.MissingGlyphNamePrefix + "Z", string.Join("|", log.ToArray()), "warning");
            log = StateFixture.Logged(delegate { font.GetGlyph('Z'); });
            Assert.Contains(BitmapFont.MissingGlyphNamePrefix + "Z", string.Join("|", log.ToArray()), "every miss warns, not only the first");
            Assert.AreEqual(-2, font.GetKerning('A', 'B'), "kerning found again");
            Assert.AreEqual(65, font.GetGlyph('A').id, "a glyph found again");
            BitmapFont byCode = FontFixture.Make(false);
            Assert.AreEqual(66, byCode.GetGlyph('B').id, "by code");
            Assert.AreEqual(-2, byCode.GetKerning('A', 'B'), "kerning by code");
        }

        [Test]
        public static void TheGameFontsReadBackWithTheSixLanguagesLettersAndKerning()
        {
            string[] names = { "dejavu_sans_24", "dejavu_sans_40", "dejavu_sans_bold_24", "dejavu_sans_bold_40" };
            string letters = "AZaz09 .!?\u00A1\u00BF\u00E1\u00E3\u00E4\u00E7\u00E8\u00E9\u00ED\u00F1\u00F3\u00F5\u00F6\u00FC\u00DF\u0153\u20AC";
            foreach (string name in names)
            {
                Texture2D texture = (Texture2D)Resources.Load(name + "_texture", typeof(Texture2D));
                Material material = (Material)Resources.Load(name + "_material", typeof(Material));
                TextAsset descriptor = (TextAsset)Resources.Load(name + "_font", typeof(TextAsset));
                Assert.IsTrue(texture != null && material != null && descriptor != null, "resources of " + name);
                Assert.IsTrue(material.mainTexture == texture, "the material shows the atlas of " + name);
                GameObject o = new GameObject(name);
                BitmapFont font = o.AddComponent<BitmapFont>();
                font.textureSize = new Vector2(texture.width, texture.height);
                font.ParseDescriptor(descriptor.text);
                Assert.AreEqual(name.EndsWith("40") ? 40 : 24, font.size, "size of " + name);
                foreach (char c in letters)
                {
                    BitmapFont.Glyph g = font.GetGlyph(c);
                    Assert.IsTrue(g.uvs != null && g.xAdvance > 0, name + " has " + c);
                }
                Assert.IsTrue(font.GetKerning('A', 'V') < 0, "A-V kerned closer in " + name);
                Assert.AreEqual(name.IndexOf("bold", StringComparison.Ordinal) >= 0, font.bold, "bold face of " + name);
            }
        }

        // The descriptor's elements in their places: the font element wherever it lies, later
        // elements of a kind over earlier ones, other nodes and nested elements skipped, elements
        // with and without a closing tag alike. A document cut short changes nothing.
        [Test]
        public static void DescriptorElementsAreTakenFromTheirPlacesInTheDocument()
        {
            const string a = "<char id=\"65\" width=\"8\" letter=\"A\"/>";
            object[][] cases =
            {
                // descriptor, size, line height, page file, glyphs, what the case shows
                new object[] { "<doc><x size=\"1\"/><y><font><info size=\"7\"/></font></y></doc>", 7, 0, "", 0, "a font element below another root" },
                new object[] { "<font><?pi x?><!-- c --> text <info size=\"5\"/><info size=\"6\"/></font>", 6, 0, "", 0, "the later info, other nodes skipped" },
                new object[] { "<font><chars count=\"1\"><char id=\"65\" letter=\"A\"><char id=\"66\" letter=\"B\"/></char></chars></font>", 0, 0, "", 1, "an element inside a character is no character" },
                new object[] { "<font><info size=\"2\"></info><common lineHeight=\"9\"></common></font>", 2, 9, "", 0, "elements with closing tags" },
                new object[] { "<font><pages><page id=\"1\" file=\"a.png\"/></pages><common lineHeight=\"4\"/><chars>" + a + "</chars></font>", 0, 4, "a.png", 1, "siblings after a closed list" },
                new object[] { "<font><info size=\"3\"/><chars>" + a + "</chars>", 0, 0, "", 0, "a document cut short" },
            };
            foreach (object[] c in cases)
            {
                GameObject o = new GameObject("font");
                BitmapFont font = o.AddComponent<BitmapFont>();
                try
                {
                    font.ParseDescriptor((string)c[0]);
                }
                catch (XmlException)
                {
                }
                string why = (string)c[5];
                Assert.AreEqual((int)c[1], font.size, "size: " + why);
                Assert.AreEqual((int)c[2], font.lineHeight, "line height: " + why);
                Assert.AreEqual((string)c[3], font.pageFile, "page file: " + why);
                Assert.AreEqual((int)c[4], font.glyphs.Count, "glyphs: " + why);
            }
        }

        [Test]
        public static void DescriptorsWithADocumentTypeOrBadContentAreRefused()
        {
            string entity = "<?xml version=\"1.0\"?>\n<!DOCTYPE font [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>\n" +
                "<font><info face=\"&secret;\" size=\"4\"/></font>";
            string expansion = "<?xml version=\"1.0\"?>\n<!DOCTYPE font [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n" +
                "<font><info face=\"&b;\"/></font>";
            object[][] cases =
            {
                new object[] { entity, "external entity" },
                new object[] { expansion, "internal entity" },
                new object[] { "<font><chars><char id=\"1\"/></chars></font>", "no letter" },
                new object[] { "<font><info size=\"x\"/></font>", "bad number" },
                new object[] { "<font><chars><char id=\"1\" letter=\"a\"/><char id=\"2\" letter=\"a\"/></chars></font>", "repeated letter" },
                new object[] { "<font>", "not well formed" },
            };
            foreach (object[] c in cases)
            {
                GameObject o = new GameObject("font");
                BitmapFont font = o.AddComponent<BitmapFont>();
                bool refused = false;
                try
                {
                    font.ParseDescriptor((string)c[0]);
                }
                catch (XmlException)
                {
                    refused = true;
                }
                catch (FormatException)
                {
                    refused = true;
                }
                catch (ArgumentException)
                {
                    refused = true;
                }
                Assert.IsTrue(refused, "refused: " + c[1]);
                Assert.IsTrue(font.face == "" || font.face.IndexOf("aaaa", StringComparison.Ordinal) < 0, "no entity expanded: " + c[1]);
            }
        }
    }

    public class BitmapTextTests
    {
        [Test]
        public static void LinesAreCentredWithKerningAndTheBlockCanBeCentred()
        {
            BitmapFont font = FontFixture.Make(true);
            BitmapText label = FontFixture.Label(font, "AB\nB");
            label.Refresh(true);
            // Line 0: A (10) + kerning (-2) + B (7) = 15 wide; line 1: B = 7 wide. L = 16.
            Mesh a = label.glyphObjects[0].GetComponent<MeshFilter>().mesh;
            Assert.AreNear(-7.5f + 1, a.vertices[0].x, 1e-4f, "A starts half the line left, plus its offset");
            Assert.AreNear(-16 - 2, a.vertices[0].y, 1e-4f, "first line one line below the origin");
            Mesh b = label.glyphObjects[1].GetComponent<MeshFilter>().mesh;
            Assert.AreNear(-7.5f + 8, b.vertices[0].x, 1e-4f, "B after A's advance and the kerning");
            Assert.IsTrue(label.glyphObjects[2] == null, "no object for the line break");
            Mesh b2 = label.glyphObjects[3].GetComponent<MeshFilter>().mesh;
            Assert.AreNear(-3.5f, b2.vertices[0].x, 1e-4f, "second line centred on its own width");
            Assert.AreNear(-32 - 2, b2.vertices[0].y, 1e-4f, "second line L lower");
            Assert.AreEqual("1_B", label.glyphObjects[1].name, "glyph name");
            Assert.AreNear(13, label.extent.x, 1e-4f, "extent width: A from -6.5, B to 6.5");

            label.centreVertically = true;
            label.Refresh(false);
            a = label.glyphObjects[0].GetComponent<MeshFilter>().mesh;
            Assert.AreNear(8 + 8 - 2, a.vertices[0].y, 1e-4f, "block centred: H/2 + L/2 above");

            label.letterSpacing = 2;
            label.Refresh(false);
            b = label.glyphObjects[1].GetComponent<MeshFilter>().mesh;
            Assert.AreNear(-(20 - 2 + 14) / 2f + 18, b.vertices[0].x, 1e-4f, "advances doubled, kerning not");
        }

        [Test]
        public static void GlyphsBuiltWhileTheParentIsScaledTakeItsSizeOnceItSettles()
        {
            BitmapFont font = FontFixture.Make(true);
            BitmapText label = FontFixture.Label(font, "AB");
            GameObject panel = new GameObject("popping panel");
            label.transform.parent = panel.transform;
            // The panel's pop-in bounce, caught small.
            panel.transform.localScale = new Vector3(0.25f, 0.25f, 0.25f);
            label.Refresh(true);
            panel.transform.localScale = Vector3.one;
            foreach (GameObject g in label.glyphObjects)
                Assert.AreEqual(Vector3.one, g.transform.lossyScale, g.name + ": the settled panel's size");
        }

        [Test]
        public static void SettingALabelsTextRebuildsItsGlyphsAtOnce()
        {
            BitmapFont font = FontFixture.Make(true);
            BitmapText label = FontFixture.Label(font, "A");
            label.Refresh(true);
            GameObject first = label.glyphObjects[0];
            ScreenUtil.SetLabelText(label, "BA");
            Assert.AreEqual("BA", label.text, "stored");
            Assert.AreEqual(2, label.glyphObjects.Length, "a glyph per letter");
            Assert.AreEqual("0_B", label.glyphObjects[0].name, "the new first letter");
            Assert.AreEqual("1_A", label.glyphObjects[1].name, "the new second letter");
            Assert.IsTrue(first != label.glyphObjects[0], "rebuilt, not rewritten in place");
        }

        [Test]
        public static void InPlaceRefreshesReuseObjectsAndRebuildWhenOneIsMissing()
        {
            BitmapFont font = FontFixture.Make(true);
            BitmapText label = FontFixture.Label(font, "A");
            label.Refresh(true);
            GameObject first = label.glyphObjects[0];
            label.text = "B";
            label.Refresh(false);
            Assert.IsTrue(first == label.glyphObjects[0], "the same object");
            Assert.AreEqual("0_B", first.name, "renamed to the new letter");

            label.text = "\nA";
            label.Refresh(true);
            label.text = "AA";
            label.Refresh(false);
            Assert.IsTrue(label.glyphObjects[0] != null && label.glyphObjects[1] != null, "a missing object rebuilds all");

            label.font = null;
            List<string> log = StateFixture.Logged(delegate { label.Refresh(true); });
            Assert.Contains(BitmapText.NoFontWarning, string.Join("|", log.ToArray()), "no font warning");
            Assert.IsTrue(label.glyphObjects[0] == null, "old glyphs gone");
        }

        [Test]
        public static void WavesBendTheQuads()
        {
            BitmapFont font = FontFixture.Make(true);
            object[][] cases =
            {
                // kind, amplitude, phase, top change, bottom change
                new object[] { TextWave.Wave, 0.5f, 90f, 0.5f, 0.5f },
                new object[] { TextWave.Squash, 0.2f, 90f, -0.1f, 0.1f },
                new object[] { TextWave.Stretch, 0.2f, 90f, 0.1f, -0.1f },
                new object[] { TextWave.Stretch, 0.2f, -90f, 0f, 0f },
                new object[] { 7, 0.2f, 90f, 0f, 0f },
            };
            foreach (object[] c in cases)
            {
                BitmapText plain = FontFixture.Label(font, "A");
                plain.Refresh(true);
                Vector3[] before = plain.glyphObjects[0].GetComponent<MeshFilter>().mesh.vertices;
                TextWave w = new TextWave();
                w.mode = (int)c[0];
                w.amplitude = (float)c[1];
                w.phase = (float)c[2];
                w.wavelength = 1e9f; // sin of the phase alone
                plain.effects = new TextWave[] { w };
                plain.Refresh(false);
                Vector3[] after = plain.glyphObjects[0].GetComponent<MeshFilter>().mesh.vertices;
                string what = "kind " + c[0] + " phase " + c[2];
                Assert.AreNear((float)c[3], after[0].y - before[0].y, 1e-4f, what + ": top");
                Assert.AreNear((float)c[4], after[3].y - before[3].y, 1e-4f, what + ": bottom");
                Assert.AreEqual(before[0].x, after[0].x, what + ": x unchanged");
            }
        }

        [Test]
        public static void FittingWrapsOrShrinksIntoTheBox()
        {
            BitmapFont font = FontFixture.Make(true);
            BitmapText label = FontFixture.Label(font, "AB AB AB");
            TextMeshFitter fitter = label.gameObject.AddComponent<TextMeshFitter>();
            fitter.boxSize = new Vector2(40, 100);
            label.Refresh(true);
            fitter.SetText(false);
            Assert.AreEqual("AB AB\nAB", label.text, "wrapped at the box width");

            // A mark after a space (French "coups !") stays on its word's line.
            label.text = "AB AB";
            label.Refresh(true);
            float two = label.extent.x;
            label.text = "AB AB !";
            label.Refresh(true);
            Assert.IsTrue(label.extent.x > two, "the mark's space widens the line");
            fitter.boxSize = new Vector2(two, 100);
            fitter.SetText(false);
            Assert.AreEqual("AB AB !", label.text, "no line of a mark alone");

            label.text = "AB AB AB";
            label.size = 1;
            fitter.wrapLines = false;
            fitter.boxSize = new Vector2(20, 100);
            label.Refresh(true);
            fitter.SetText(false);
            Assert.AreEqual("AB\nAB AB", label.text, "more than twice the box: broken in two near the middle");
            Assert.IsTrue(label.extent.x <= 20.001f && label.size <= 1, "then scaled into the box");

            label.text = "AB AB";
            label.size = 1;
            fitter.boxSize = new Vector2(30, 100);
            label.Refresh(true);
            fitter.SetText(false);
            Assert.AreEqual("AB AB", label.text, "shrunk without a break");
            Assert.AreNear(30f / 32f, label.size, 1e-4f, "scale by the ratio");
        }

        // A text mesh over the built-in font, its fitter's box given in world units (one unit a
        // pixel, UI scale 1).
        static TextMeshFitter TextFitter(string text, float boxWidth, float boxHeight, out TextMesh mesh)
        {
            GameObject o = new GameObject("Caption");
            mesh = o.AddComponent<TextMesh>();
            mesh.text = text;
            TextMeshFitter fitter = o.AddComponent<TextMeshFitter>();
            fitter.boxSize = new Vector2(boxWidth, boxHeight);
            return fitter;
        }

        static Vector3 Half(TextMesh mesh) { return mesh.GetComponent<Renderer>().bounds.extents; }

        // Runs body with one world unit a pixel at UI scale 1, and puts the screen's scales back.
        static void AtOnePixelAUnit(System.Action body)
        {
            float keptPixel = ScreenUtil.worldPerPixel, keptUi = ScreenUtil.uiScale;
            ScreenUtil.worldPerPixel = 1.0f;
            ScreenUtil.uiScale = 1.0f;
            try
            {
                body();
            }
            finally
            {
                ScreenUtil.worldPerPixel = keptPixel;
                ScreenUtil.uiScale = keptUi;
            }
        }

        [Test]
        public static void ATextMeshIsWrappedShrunkAndLinkedIntoItsBox()
        {
            AtOnePixelAUnit(() =>
            {
                const string source = "one two three four five six seven eight nine ten";
                TextMesh probe;
                TextFitter(source, 1e6f, 1e6f, out probe).SetText(false);
                Vector3 line = Half(probe);
                Assert.IsTrue(line.x > 0.0f && line.y > 0.0f, "the text mesh has bounds: " + line);
                Assert.AreEqual(source, probe.text, "a text that fits is left alone");
                Assert.AreEqual(1.0f, probe.characterSize, "at its base size");

                TextMesh wrapped;
                TextMeshFitter w = TextFitter(source, line.x * 0.5f, 1e6f, out wrapped);
                w.SetText(false);
                Assert.Contains(TextTable.LineBreakText, wrapped.text, "wrapped in a box half the line's width");
                Assert.AreEqual(source, wrapped.text.Replace(TextTable.LineBreakText, ""), "separators stay at the ends of the lines");
                Assert.IsTrue(Half(wrapped).x <= line.x * 0.6f, "lines about half as wide: " + Half(wrapped).x + " of " + line.x);
                string once = wrapped.text;
                w.SetText(false);
                Assert.AreEqual(once, wrapped.text, "a text with line breaks is not wrapped again");

                TextMesh shrunk;
                TextMeshFitter s = TextFitter(source, 1e6f, line.y * 0.7f, out shrunk);
                s.wrapLines = false;
                s.SetText(false);
                Assert.AreEqual(source, shrunk.text, "shrunk, not wrapped");
                Assert.IsTrue(Half(shrunk).y <= line.y * 0.7f + 1e-5f, "inside the box's height");
                Assert.IsTrue(shrunk.characterSize > 0.7f - 0.0375f - 1e-5f && shrunk.characterSize <= 0.7f + 1e-5f,
                              "by 3.75 % steps until it fits: " + shrunk.characterSize);

                TextMesh fallback;
                TextMeshFitter f = TextFitter(source, line.x * 0.3f, 1e6f, out fallback);
                f.wrapLines = false;
                f.SetText(false);
                Assert.Contains(TextTable.LineBreakText, fallback.text, "shrinking below half wraps instead");
                Assert.AreEqual(1.0f, fallback.characterSize, "and keeps the base size when the lines then fit");
                Assert.IsFalse(f.wrapping, "the fit ends out of wrapping mode");

                TextMesh tiny;
                TextMeshFitter floor = TextFitter(source, line.x * 0.01f, line.y * 0.01f, out tiny);
                floor.SetText(false);
                Assert.AreNear(TextMeshFitter.floorScale, tiny.characterSize, 1e-5f,
                               "a box the text cannot meet leaves it at the floor, not at zero or below");
                floor.wrapLines = false;
                floor.SetText(false);
                Assert.AreNear(TextMeshFitter.floorScale, tiny.characterSize, 1e-5f, "so does shrinking without wrapping");

                TextMesh small, linked;
                TextFitter("small", 1e6f, 1e6f, out small);
                small.characterSize = 0.3f;
                TextMeshFitter l = TextFitter("big", 1e6f, 1e6f, out linked);
                l.linkedTexts = new TextMesh[] { small };
                l.SetText(false);
                Assert.AreEqual(0.3f, linked.characterSize, "takes its linked label's smaller size");
                l.Restore();
                Assert.AreEqual(1.0f, linked.characterSize, "restored to its base size");
            });
        }

        static int Lines(TextMesh mesh) { return mesh.text.Split(TextTable.LineBreakText[0]).Length; }

        static float LinePixels(TextMesh mesh) { return 2.0f * Half(mesh).y / Lines(mesh) / ScreenUtil.worldPerPixel; }

        // A text fitted to its panel on a screen that draws its base size 7 pixels high (a 320 x
        // 480 phone) starts at the readable height and wraps to its box, where a plain fit shrinks
        // it to a line 5 pixels high; where its base size is readable, the floor changes nothing.
        [Test]
        public static void APanelTextKeepsReadableLinesOnASmallScreen()
        {
            AtOnePixelAUnit(() =>
            {
                const string source = "Swap two pieces to make a row of three.";
                TextMesh probe;
                TextFitter(source, 1e6f, 1e6f, out probe).SetText(false);
                Vector3 line = Half(probe);
                foreach (float basePixels in new float[] { 7.0f, 20.0f })
                {
                    ScreenUtil.worldPerPixel = 2.0f * line.y / basePixels;
                    // A box 0.7 of the line's width and six of its half-heights high, in pixels.
                    float w = line.x * 0.7f / ScreenUtil.worldPerPixel, h = line.y * 6.0f / ScreenUtil.worldPerPixel;
                    TextMesh kept, plain;
                    TextMeshFitter k = TextFitter(source, w, h, out kept);
                    k.wrapLines = false;
                    k.keepReadable = true;
                    k.SetText(false);
                    TextMeshFitter p = TextFitter(source, w, h, out plain);
                    p.wrapLines = false;
                    p.SetText(false);
                    string at = " (base " + basePixels + " px)";
                    Assert.IsTrue(Half(kept).x <= k.BoxWidth * 1.0001f && Half(kept).y <= k.BoxHeight * 1.0001f, "inside its box" + at);
                    if (basePixels < TextMeshFitter.readablePixels)
                    {
                        Assert.IsTrue(LinePixels(kept) >= TextMeshFitter.readablePixels * 0.99f, "lines readable: " + LinePixels(kept) + " px" + at);
                        Assert.Contains(TextTable.LineBreakText, kept.text, "wrapped into its box" + at);
                        Assert.AreEqual(source, kept.text.Replace(TextTable.LineBreakText, ""), "the words kept, separators at the lines' ends" + at);
                        Assert.IsTrue(LinePixels(plain) < basePixels * 0.75f && Lines(plain) == 1,
                                      "a plain fit shrinks it on one line: " + LinePixels(plain) + " px" + at);
                    }
                    else
                    {
                        Assert.AreEqual(plain.text, kept.text, "the same lines as a plain fit" + at);
                        Assert.AreNear(plain.characterSize, kept.characterSize, 1e-6f, "the same size as a plain fit" + at);
                    }
                }
            });
        }
    }
}
