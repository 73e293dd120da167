using System;
using QuarnEngine;

namespace QuarnTests
{
    public class TextMeshTests
    {
        [Test]
        public static void ScriptsSetAndReadATextMesh()
        {
            GameObject go = new GameObject("Text");
            TextMesh text = go.AddComponent<TextMesh>();
            Assert.IsTrue(text != null, "added");
            Assert.IsTrue(go.GetComponent<Renderer>() != null, "a text mesh brings the renderer that draws it");
            Assert.AreEqual("", text.text, "no text yet");
            Assert.IsTrue(text.font != null && text.font.name == "Arial", "no font of its own: the built-in one, which draws it");
            Assert.AreEqual(0, text.fontSize, "the font's own size");
            Assert.AreEqual(1f, text.lineSpacing, "single spacing");

            text.text = "Score\n12";
            Assert.AreEqual("Score\n12", text.text, "the text");
            text.text = null;
            Assert.AreEqual("", text.text, "null clears it");

            Assert.AreEqual(1f, text.characterSize, "one unit per layout pixel");
            text.characterSize = 0.25f;
            Assert.AreEqual(0.25f, text.characterSize, "set");

            Color white = text.color;
            Assert.AreEqual(1f, white.a, "opaque white at first");
            text.color = new Color(1f, 0.5f, 0f, 1f);
            Color back = text.color;
            Assert.AreNear(0.5f, back.g, 1f / 255f, "stored in bytes");
            Assert.AreEqual(0f, back.b, "blue");
            QuarnEngine.Object.Destroy(go);
        }
    }
}
