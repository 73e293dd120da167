using System;
using System.Text;
using QuarnEngine;

namespace QuarnBenchmarks
{
    // The managed half of the text benchmark (TextBenchmark.cpp): 50 bitmap labels of twelve
    // letters on a twelve-glyph font, refreshed in place or rebuilt.
    public static class TextBenchmarkLoops
    {
        public const int labelCount = 50;
        public const string letters = "ABCDEFGHIJKL";
        static BitmapText[] labels;

        static string Descriptor()
        {
            StringBuilder xml = new StringBuilder("<font><info size=\"16\"/><common lineHeight=\"18\" base=\"14\"/><chars count=\"12\">");
            for (int i = 0; i < letters.Length; i++)
                xml.Append("<char id=\"").Append((int)letters[i]).Append("\" x=\"").Append(i * 10).Append("\" y=\"0\" width=\"9\" height=\"12\" xoffset=\"0\" yoffset=\"2\" xadvance=\"10\" letter=\"")
                   .Append(letters[i]).Append("\"/>");
            xml.Append("</chars><kernings count=\"1\"><kerning first=\"65\" second=\"66\" amount=\"-1\"/></kernings></font>");
            return xml.ToString();
        }

        // Makes the labels; answers the glyph count.
        public static int Setup(int unused)
        {
            GameObject fontObject = new GameObject("font");
            BitmapFont font = fontObject.AddComponent<BitmapFont>();
            font.textureSize = new Vector2(128, 16);
            font.ParseDescriptor(Descriptor());
            GameObject template = new GameObject("glyph", typeof(MeshFilter));
            template.AddComponent("MeshRenderer");
            labels = new BitmapText[labelCount];
            for (int i = 0; i < labelCount; i++)
            {
                GameObject o = new GameObject("label " + i);
                BitmapText label = o.AddComponent<BitmapText>();
                label.font = font;
                label.glyphTemplate = template;
                label.text = letters;
                label.effects = new TextWave[] { new TextWave() };
                label.effects[0].amplitude = 0.1f;
                label.Refresh(true);
                labels[i] = label;
            }
            return labelCount * letters.Length;
        }

        public static int RefreshAll(int force)
        {
            for (int i = 0; i < labelCount; i++)
                labels[i].Refresh(force != 0);
            return labelCount;
        }

        // Managed bytes allocated by n in-place refreshes of every label, per glyph and refresh.
        public static int InPlaceBytesPerGlyph(int n)
        {
            RefreshAll(0);
            long before = GC.GetTotalMemory(false);
            for (int k = 0; k < n; k++)
                RefreshAll(0);
            long after = GC.GetTotalMemory(false);
            return (int)((after - before) / ((long)n * labelCount * letters.Length));
        }
    }
}
