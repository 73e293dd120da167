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

    // One element of a descriptor as read: its name, its attributes in document order and its
    // child elements. The descriptor is read whole into these before any table changes, as a
    // loaded document would be, but without the document object model: the XML library runs
    // under the JIT, and compiling the model's code took the first parse, which comes before
    // the first frame, from about 12 ms to about 20.
    sealed class Element
    {
        public string name;
        public readonly List<string> attributeNames = new List<string>();
        public readonly List<string> attributeValues = new List<string>();
        public readonly List<Element> children = new List<Element>();

        public string Attribute(string key)
        {
            int i = attributeNames.IndexOf(key);
            return i < 0 ? null : attributeValues[i];
        }
    }

    // The document: a holder whose one child is the root element. A document that is not well
    // formed is refused here, before anything of it is used.
    static Element ReadDocument(string xml)
    {
        XmlReaderSettings settings = new XmlReaderSettings();
        settings.ProhibitDtd = true;
        settings.XmlResolver = null;
        Element document = new Element();
        List<Element> open = new List<Element>();
        open.Add(document);
        using (XmlReader reader = XmlReader.Create(new StringReader(xml), settings))
        {
            while (reader.Read())
            {
                if (reader.NodeType == XmlNodeType.EndElement)
                {
                    open.RemoveAt(open.Count - 1);
                    continue;
                }
                if (reader.NodeType != XmlNodeType.Element)
                    continue;
                Element e = new Element();
                e.name = reader.Name;
                bool empty = reader.IsEmptyElement;
                while (reader.MoveToNextAttribute())
                {
                    e.attributeNames.Add(reader.Name);
                    e.attributeValues.Add(reader.Value);
                }
                open[open.Count - 1].children.Add(e);
                if (!empty)
                    open.Add(e);
            }
        }
        return document;
    }

    // The first element named `name` below `e`, in document order.
    static Element FindElement(Element e, string name)
    {
        foreach (Element c in e.children)
        {
            if (c.name == name)
                return c;
            Element found = FindElement(c, name);
            if (found != null)
                return found;
        }
        return null;
    }

    // Reads a descriptor's text into the tables; an error ends the parse (what was added stays).
    public void ParseDescriptor(string xml)
    {
        glyphByCharacter.Clear();
        kerningByPair.Clear();
        Element document = ReadDocument(xml);
        Element root = document.children.Count > 0 ? document.children[0] : null;
        if (root == null || root.name != "font")
        {
            root = FindElement(document, "font");
            if (root == null)
                throw new XmlException("the descriptor has no font element");
        }
        foreach (Element e in root.children)
        {
            switch (e.name)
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

    void ReadInfo(Element e)
    {
        for (int i = 0; i < e.attributeNames.Count; i++)
        {
            string value = e.attributeValues[i];
            switch (e.attributeNames[i])
            {
                case "face": face = value; break;
                case "size": size = Int(value); break;
                case "bold": bold = Int(value) > 0; break;
                case "italic": italic = Int(value) > 0; break;
                case "charset": charset = value; break;
                case "unicode": unicode = Int(value) > 0; break;
                case "stretchH": stretchH = Int(value); break;
                case "smooth": smooth = Int(value) > 0; break;
                case "aa": antiAliasing = Int(value); break;
                case "padding":
                {
                    float[] n = Numbers(value);
                    if (n.Length == 4)
                        padding = new Rect(n[0], n[1], n[2], n[3]);
                    else
                    {
                        Debug.LogWarning(BadRectPrefix + value);
                        padding = new Rect(0, 0, 0, 0);
                    }
                    break;
                }
                case "spacing":
                {
                    float[] n = Numbers(value);
                    if (n.Length == 2)
                        spacing = new Vector2(n[0], n[1]);
                    else
                    {
                        Debug.LogWarning(BadVectorPrefix + value);
                        spacing = new Vector2(0, 0);
                    }
                    break;
                }
            }
        }
    }

    void ReadCommon(Element e)
    {
        for (int i = 0; i < e.attributeNames.Count; i++)
        {
            string value = e.attributeValues[i];
            switch (e.attributeNames[i])
            {
                case "lineHeight": lineHeight = Int(value); break;
                case "base": baseline = Int(value); break;
                case "scaleW": scaleW = Int(value); break;
                case "scaleH": scaleH = Int(value); break;
                case "pages": pageCount = Int(value); break;
                case "packed": packed = Int(value); break;
            }
        }
    }

    void ReadPages(Element e)
    {
        foreach (Element page in e.children)
            for (int i = 0; i < page.attributeNames.Count; i++)
                if (page.attributeNames[i] == "id")
                    pageId = Int(page.attributeValues[i]);
                else if (page.attributeNames[i] == "file")
                    pageFile = page.attributeValues[i];
    }

    void ReadChars(Element e)
    {
        string count = e.Attribute("count");
        if (count != null)
            charCount = Int(count);
        foreach (Element c in e.children)
        {
            Glyph g = new Glyph();
            for (int i = 0; i < c.attributeNames.Count; i++)
            {
                string value = c.attributeValues[i];
                switch (c.attributeNames[i])
                {
                    case "id": g.id = Int(value); break;
                    case "x": g.x = Int(value); break;
                    case "y": g.y = Int(value); break;
                    case "width": g.width = Int(value); break;
                    case "height": g.height = Int(value); break;
                    case "xoffset": g.xOffset = Int(value); break;
                    case "yoffset": g.yOffset = Int(value); break;
                    case "xadvance": g.xAdvance = Int(value); break;
                    case "page": g.page = Int(value); break;
                    case "chnl": g.channel = Int(value); break;
                    case LetterAttribute: g.letter = value; break;
                }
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

    void ReadKernings(Element e)
    {
        string count = e.Attribute("count");
        if (count != null)
            kerningCount = Int(count);
        foreach (Element k in e.children)
        {
            int first = 0, second = 0, amount = 0;
            for (int i = 0; i < k.attributeNames.Count; i++)
                if (k.attributeNames[i] == "first")
                    first = Int(k.attributeValues[i]);
                else if (k.attributeNames[i] == "second")
                    second = Int(k.attributeValues[i]);
                else if (k.attributeNames[i] == "amount")
                    amount = Int(k.attributeValues[i]);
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
