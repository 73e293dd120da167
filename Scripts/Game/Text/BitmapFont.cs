using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Xml;
using QuarnEngine;

// One bitmap font: a glyph atlas (its material's main texture) and the font's XML descriptor
// (the BMFont form, each character also carrying its letter). Parsed once at start-up; then
// answers glyph records and kerning amounts for the bitmap labels. The descriptor is read with
// document type definitions and external entities prohibited.
public class BitmapFont : MonoBehaviour
{
    public struct Glyph
    {
        public int id;
        public int x;
        public int y;
        public int width;
        public int height;
        public int xOffset;
        public int yOffset;
        public int xAdvance;
        public int page;
        public int channel;
        public string letter;
        public Vector2[] uvs;
        public Vector3[] vertices;
    }

    public const string LetterAttribute = "letter";
    public const string SpaceGlyphName = "space";
    public const string ListSeparator = ",";
    public const string MissingGlyphNamePrefix = "Bitmap font has no glyph \"";
    public const string MissingGlyphCodePrefix = "Bitmap font has no glyph of code ";
    public const string MissingGlyphSuffix = "\"";
    public const string MissingKerningGlyphPrefix = "Bitmap font kerning: no glyph ";
    public const string BadRectPrefix = "Bitmap font padding is not four numbers: ";
    public const string BadVectorPrefix = "Bitmap font spacing is not two numbers: ";

    public Hashtable glyphs = new Hashtable();
    public Hashtable kernings = new Hashtable();

    // Lookups by character of the records found so far: labels refresh every frame, and a
    // table lookup by letter text or pair text would build a text per character each time.
    // Misses are not kept, so each one still warns.
    readonly Dictionary<char, Glyph> glyphByCharacter = new Dictionary<char, Glyph>();
    readonly Dictionary<int, int> kerningByPair = new Dictionary<int, int>();
    public TextAsset descriptor;
    public Material material;
    public string face = "";
    public string charset = "";
    public string pageFile = "";
    public Vector2 textureSize = new Vector2(1, 1);
    public bool useLetterNames = true;
    public int size;
    public bool bold;
    public bool italic;
    public bool unicode;
    public int stretchH;
    public bool smooth;
    public int antiAliasing = 1;
    public Rect padding;
    public Vector2 spacing;
    public int lineHeight;
    public int baseline;
    public int scaleW;
    public int scaleH;
    public int pageCount;
    public int packed;
    public int pageId;
    public int charCount;
    public int kerningCount;

    void Start()
    {
        if (descriptor != null && material != null)
            Parse();
    }

    public void Parse()
    {
        Texture main = material.mainTexture;
        if (main != null)
            textureSize = new Vector2(main.width, main.height);
        ParseDescriptor(descriptor.text);
    }

    // Reads a descriptor's text into the tables; an error ends the parse (what was added stays).
    public void ParseDescriptor(string xml)
    {
        glyphByCharacter.Clear();
        kerningByPair.Clear();
        XmlReaderSettings settings = new XmlReaderSettings();
        settings.ProhibitDtd = true;
        settings.XmlResolver = null;
        XmlDocument document = new XmlDocument();
        document.XmlResolver = null;
        using (XmlReader reader = XmlReader.Create(new StringReader(xml), settings))
            document.Load(reader);
        XmlElement root = document.DocumentElement;
        if (root == null || root.Name != "font")
        {
            XmlNodeList fonts = document.GetElementsByTagName("font");
            if (fonts.Count == 0)
                throw new XmlException("the descriptor has no font element");
            root = (XmlElement)fonts[0];
        }
        foreach (XmlNode child in root.ChildNodes)
        {
            XmlElement e = child as XmlElement;
            if (e == null)
                continue;
            switch (e.Name)
            {
                case "info": ReadInfo(e); break;
                case "common": ReadCommon(e); break;
                case "pages": ReadPages(e); break;
                case "chars": ReadChars(e); break;
                case "kernings": ReadKernings(e); break;
            }
        }
    }

    static int Int(string text) { return int.Parse(text, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture); }

    static float[] Numbers(string text)
    {
        string[] parts = text.Split(ListSeparator[0]);
        float[] numbers = new float[parts.Length];
        for (int i = 0; i < parts.Length; i++)
            numbers[i] = float.Parse(parts[i], NumberStyles.Float, CultureInfo.InvariantCulture);
        return numbers;
    }

    void ReadInfo(XmlElement e)
    {
        foreach (XmlAttribute a in e.Attributes)
            switch (a.Name)
            {
                case "face": face = a.Value; break;
                case "size": size = Int(a.Value); break;
                case "bold": bold = Int(a.Value) > 0; break;
                case "italic": italic = Int(a.Value) > 0; break;
                case "charset": charset = a.Value; break;
                case "unicode": unicode = Int(a.Value) > 0; break;
                case "stretchH": stretchH = Int(a.Value); break;
                case "smooth": smooth = Int(a.Value) > 0; break;
                case "aa": antiAliasing = Int(a.Value); break;
                case "padding":
                {
                    float[] n = Numbers(a.Value);
                    if (n.Length == 4)
                        padding = new Rect(n[0], n[1], n[2], n[3]);
                    else
                    {
                        Debug.LogWarning(BadRectPrefix + a.Value);
                        padding = new Rect(0, 0, 0, 0);
                    }
                    break;
                }
                case "spacing":
                {
                    float[] n = Numbers(a.Value);
                    if (n.Length == 2)
                        spacing = new Vector2(n[0], n[1]);
                    else
                    {
                        Debug.LogWarning(BadVectorPrefix + a.Value);
                        spacing = new Vector2(0, 0);
                    }
                    break;
                }
            }
    }

    void ReadCommon(XmlElement e)
    {
        foreach (XmlAttribute a in e.Attributes)
            switch (a.Name)
            {
                case "lineHeight": lineHeight = Int(a.Value); break;
                case "base": baseline = Int(a.Value); break;
                case "scaleW": scaleW = Int(a.Value); break;
                case "scaleH": scaleH = Int(a.Value); break;
                case "pages": pageCount = Int(a.Value); break;
                case "packed": packed = Int(a.Value); break;
            }
    }

    void ReadPages(XmlElement e)
    {
        foreach (XmlNode n in e.ChildNodes)
        {
            XmlElement page = n as XmlElement;
            if (page == null)
                continue;
            foreach (XmlAttribute a in page.Attributes)
                if (a.Name == "id")
                    pageId = Int(a.Value);
                else if (a.Name == "file")
                    pageFile = a.Value;
        }
    }

    void ReadChars(XmlElement e)
    {
        XmlAttribute count = e.Attributes["count"];
        if (count != null)
            charCount = Int(count.Value);
        foreach (XmlNode n in e.ChildNodes)
        {
            XmlElement c = n as XmlElement;
            if (c == null)
                continue;
            Glyph g = new Glyph();
            foreach (XmlAttribute a in c.Attributes)
                switch (a.Name)
                {
                    case "id": g.id = Int(a.Value); break;
                    case "x": g.x = Int(a.Value); break;
                    case "y": g.y = Int(a.Value); break;
                    case "width": g.width = Int(a.Value); break;
                    case "height": g.height = Int(a.Value); break;
                    case "xoffset": g.xOffset = Int(a.Value); break;
                    case "yoffset": g.yOffset = Int(a.Value); break;
                    case "xadvance": g.xAdvance = Int(a.Value); break;
                    case "page": g.page = Int(a.Value); break;
                    case "chnl": g.channel = Int(a.Value); break;
                    case LetterAttribute: g.letter = a.Value; break;
                }
            g.vertices = new Vector3[]
            {
                new Vector3(g.xOffset, -g.yOffset, 0),
                new Vector3(g.width + g.xOffset, -g.yOffset, 0),
                new Vector3(g.width + g.xOffset, -g.yOffset - g.height, 0),
                new Vector3(g.xOffset, -g.yOffset - g.height, 0),
            };
            double uLeft = g.x / (double)textureSize.x, uRight = uLeft + g.width / (double)textureSize.x;
            double vTop = g.y / (double)textureSize.y, vBottom = vTop + g.height / (double)textureSize.y;
            g.uvs = new Vector2[]
            {
                new Vector2((float)uLeft, (float)(1 - vTop)),
                new Vector2((float)uRight, (float)(1 - vTop)),
                new Vector2((float)uRight, (float)(1 - vBottom)),
                new Vector2((float)uLeft, (float)(1 - vBottom)),
            };
            if (useLetterNames)
            {
                if (g.letter == null)
                    throw new XmlException("character " + g.id + " has no " + LetterAttribute + " attribute");
                glyphs.Add(g.letter, g);
            }
            else
                glyphs.Add(g.id, g);
        }
    }

    void ReadKernings(XmlElement e)
    {
        XmlAttribute count = e.Attributes["count"];
        if (count != null)
            kerningCount = Int(count.Value);
        foreach (XmlNode n in e.ChildNodes)
        {
            XmlElement k = n as XmlElement;
            if (k == null)
                continue;
            int first = 0, second = 0, amount = 0;
            foreach (XmlAttribute a in k.Attributes)
                if (a.Name == "first")
                    first = Int(a.Value);
                else if (a.Name == "second")
                    second = Int(a.Value);
                else if (a.Name == "amount")
                    amount = Int(a.Value);
            kernings.Add(PairKey(first, second), amount);
        }
    }

    static string PairKey(int first, int second)
    {
        return first.ToString(CultureInfo.InvariantCulture) + ListSeparator + second.ToString(CultureInfo.InvariantCulture);
    }

    static string LetterKey(char c)
    {
        return c == ' ' ? SpaceGlyphName : c.ToString();
    }

    public Glyph GetGlyph(char c)
    {
        Glyph known;
        if (glyphByCharacter.TryGetValue(c, out known))
            return known;
        if (useLetterNames)
        {
            string key = LetterKey(c);
            object found = glyphs[key];
            if (found != null)
                return Keep(c, (Glyph)found);
            Debug.LogWarning(MissingGlyphNamePrefix + key + MissingGlyphSuffix);
            return new Glyph();
        }
        object byCode = glyphs[(int)c];
        if (byCode != null)
            return Keep(c, (Glyph)byCode);
        Debug.LogWarning(MissingGlyphCodePrefix + (int)c + MissingGlyphSuffix);
        return new Glyph();
    }

    Glyph Keep(char c, Glyph g)
    {
        glyphByCharacter[c] = g;
        return g;
    }

    public int GetKerning(char first, char second)
    {
        int pair = first << 16 | second;
        int known;
        if (kerningByPair.TryGetValue(pair, out known))
            return known;
        bool bothFound = true;
        string key;
        if (useLetterNames)
        {
            key = PairKey(KerningId(first, ref bothFound), KerningId(second, ref bothFound));
        }
        else
            key = PairKey(first, second);
        object amount = kernings[key];
        int result = amount != null ? (int)amount : 0;
        if (bothFound)
            kerningByPair[pair] = result;
        return result;
    }

    int KerningId(char c, ref bool found)
    {
        string key = LetterKey(c);
        object record = glyphs[key];
        if (record == null)
        {
            Debug.LogWarning(MissingKerningGlyphPrefix + key);
            found = false;
            return 0;
        }
        return ((Glyph)record).id;
    }
}
