using System;
using QuarnEngine;

namespace QuarnTests
{
    public class FontTests
    {
        static CharacterInfo Glyph(int index, float width)
        {
            CharacterInfo info = new CharacterInfo();
            info.index = index;
            info.width = width;
            info.uv = new Rect(0.25f, 0.5f, 0.125f, 0.25f);
            info.vert = new Rect(1f, -2f, 8f, -10f);
            info.flipped = true;
            return info;
        }

        [Test]
        public static void ANewFontIsABitmapFontWhoseRecordsScriptsSet()
        {
            Font font = new Font("Made");
            Assert.IsTrue(font != null, "the new font has an engine side");
            Assert.AreEqual("Made", font.name, "its name");
            Assert.IsFalse(font.HasCharacter('a'), "no records yet");
            Assert.AreEqual(0, font.characterInfo.Length, "none to read");

            font.characterInfo = new CharacterInfo[] { Glyph('a', 6f), Glyph('b', 7f) };
            Assert.IsTrue(font.HasCharacter('a'), "a record for a");
            Assert.IsFalse(font.HasCharacter('c'), "none for c");
            CharacterInfo[] back = font.characterInfo;
            Assert.AreEqual(2, back.Length, "both records");
            Assert.AreEqual((int)'b', back[1].index, "in order");
            Assert.AreEqual(0.125f, back[0].uv.width, "the texture rectangle");
            Assert.IsTrue(back[0].flipped, "the flipped flag");

            CharacterInfo info;
            Assert.IsTrue(font.GetCharacterInfo('a', out info), "found");
            Assert.AreEqual(-10f, info.vert.height, "the quad");
            Assert.AreEqual(6f * 0.1f, info.width, "the advance in pixel-scale units");
            info.index = 99;
            Assert.IsFalse(font.GetCharacterInfo('z', out info), "missing");
            Assert.AreEqual(99, info.index, "a missing glyph leaves the record as it was");

            font.characterInfo = new CharacterInfo[0];
            Assert.IsFalse(font.HasCharacter('a'), "records replaced");
        }

        [Test]
        public static void NamesAndMaterialOfAFont()
        {
            Font font = new Font();
            using (LogCapture log = new LogCapture())
            {
                font.fontNames = new string[] { "Arial" };
                Assert.IsTrue(log.Has("Font.names can only be set for dynamic fonts."), log.All);
            }
            Assert.AreEqual(0, font.fontNames.Length, "unchanged");
            Assert.IsTrue(font.material == null, "no material");
            font.RequestCharactersInTexture("abc");
        }
    }
}
