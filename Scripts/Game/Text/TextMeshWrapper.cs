using System;
using QuarnEngine;

// Draws the string of the text mesh beside it as one small mesh object per character, built
// from the text mesh's font, laid out line by line and centred, and bent by sine waves; the
// text mesh's own renderer is switched off. Callers change the text mesh's text and then call
// BuildGlyphs. A new text of the same length rewrites the existing glyph meshes; only a change
// of length destroys the glyph objects and makes new ones.
public class TextMeshWrapper : MonoBehaviour
{
    // Two triangles over the corners (left bottom, right bottom, right top, left top), facing a
    // camera that looks along +z.
    static readonly int[] quadTriangles = { 0, 3, 2, 2, 1, 0 };

    public TextWave[] waves;
    public GameObject glyphPrefab;
    public GameObject[] glyphObjects;
    public TextMesh textMesh;
    public int builtLength;

    readonly Vector3[] corners = new Vector3[4];
    readonly Vector2[] cornerUvs = new Vector2[4];
    readonly Color[] cornerColours = new Color[4];

    void Start()
    {
        textMesh = GetComponent<TextMesh>();
        BuildGlyphs();
    }

    static string TextOf(TextMesh mesh)
    {
        string t = mesh != null ? mesh.text : null;
        return t ?? "";
    }

    public void RecreateGlyphObjects()
    {
        textMesh = GetComponent<TextMesh>();
        RecreateGlyphObjects(TextOf(textMesh).Length);
    }

    void RecreateGlyphObjects(int length)
    {
        if (glyphObjects != null)
            foreach (GameObject o in glyphObjects)
                if (o != null)
                    Destroy(o);
        glyphObjects = new GameObject[length];
    }

    // A character the font lacks gives an all-zero record.
    static CharacterInfo Info(Font font, char c, int fontSize)
    {
        CharacterInfo info;
        if (font == null || !font.GetCharacterInfo(c, out info, fontSize, FontStyle.Normal))
            info = new CharacterInfo();
        return info;
    }

    static float Advance(CharacterInfo info, float k)
    {
        if (info.flipped)
            return (float)((double)info.width * k * -info.vert.height / info.vert.width);
        return (float)((double)info.width * k);
    }

    public void BuildGlyphs()
    {
        if (textMesh == null)
            textMesh = GetComponent<TextMesh>();
        if (textMesh == null)
            return;
        BuildGlyphs(TextOf(textMesh), textMesh.font, textMesh.fontSize, textMesh.characterSize, textMesh.lineSpacing, textMesh.color);
    }

    // The glyphs of a text in a font with the text mesh's measures.
    public void BuildGlyphs(string text, Font font, int fontSize, float characterSize, float lineSpacing, Color colour)
    {
        text = text ?? "";
        float k = (float)((double)characterSize * 0.1);
        float L = (float)((double)fontSize * k * lineSpacing);
        bool recreate = glyphObjects == null || text.Length != builtLength;
        if (recreate)
            RecreateGlyphObjects(text.Length);

        int lines = 1;
        foreach (char c in text)
            if (c == '\n')
                lines++;
        float[] lineWidths = new float[lines];
        int line = 0;
        foreach (char c in text)
        {
            if (c == '\n')
                line++;
            else
                lineWidths[line] += Advance(Info(font, c, fontSize), k);
        }

        line = 0;
        float x = -lineWidths[0] / 2;
        float y = -L;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (int i = 0; i < text.Length; i++)
        {
            char c = text[i];
            if (c == '\n')
            {
                y -= L;
                line++;
                x = -lineWidths[line] / 2;
                // A same-length text may put a line feed where a letter was drawn.
                if (glyphObjects[i] != null)
                    Destroy(glyphObjects[i]);
                glyphObjects[i] = null;
                continue;
            }
            // ... or a letter where a line feed was: that one gets a new object.
            bool fresh = recreate || glyphObjects[i] == null;
            CharacterInfo info = Info(font, c, fontSize);
            Rect vert = info.vert, uv = info.uv;
            float rx = vert.x * k, ry = (vert.y + vert.height) * k, rw = vert.width * k, rh = -vert.height * k;
            float bottom = ry + y, top = ry + rh + y;
            if (info.flipped)
            {
                corners[0] = new Vector3(rw - rx + x, bottom, 0);
                corners[1] = new Vector3(-rx + x, bottom, 0);
                corners[2] = new Vector3(-rx + x, top, 0);
                corners[3] = new Vector3(rw - rx + x, top, 0);
            }
            else
            {
                corners[0] = new Vector3(rx + x, bottom, 0);
                corners[1] = new Vector3(rx + rw + x, bottom, 0);
                corners[2] = new Vector3(rx + rw + x, top, 0);
                corners[3] = new Vector3(rx + x, top, 0);
            }
            if (waves != null)
                foreach (TextWave w in waves)
                {
                    if (w == null || w.wavelength == 0)
                        continue;
                    for (int j = 0; j < 4; j++)
                        corners[j].y = (float)(corners[j].y + w.amplitude * Math.Sin(corners[j].x / w.wavelength + w.phase / 180.0 * Math.PI));
                }
            Vector2 u00 = new Vector2(uv.x, uv.y), u10 = new Vector2(uv.x + uv.width, uv.y);
            Vector2 u11 = new Vector2(uv.x + uv.width, uv.y + uv.height), u01 = new Vector2(uv.x, uv.y + uv.height);
            int shift = info.flipped ? 1 : 0;
            cornerUvs[(0 + shift) % 4] = u00;
            cornerUvs[(1 + shift) % 4] = u10;
            cornerUvs[(2 + shift) % 4] = u11;
            cornerUvs[(3 + shift) % 4] = u01;
            for (int j = 0; j < 4; j++)
                cornerColours[j] = colour;
            Mesh mesh;
            if (fresh)
            {
                mesh = new Mesh();
                mesh.MarkDynamic();
            }
            else
                mesh = glyphObjects[i].GetComponent<MeshFilter>().mesh;
            mesh.vertices = corners;
            mesh.uv = cornerUvs;
            mesh.triangles = quadTriangles;
            mesh.colors = cornerColours;
            mesh.RecalculateBounds();
            Bounds b = mesh.bounds;
            Vector3 bMin = b.min, bMax = b.max;
            if (i == 0)
            {
                minX = bMin.x; minY = bMin.y; maxX = bMax.x; maxY = bMax.y;
            }
            else
            {
                minX = Math.Min(minX, bMin.x); minY = Math.Min(minY, bMin.y);
                maxX = Math.Max(maxX, bMax.x); maxY = Math.Max(maxY, bMax.y);
            }
            if (fresh)
            {
                GameObject o = (GameObject)Instantiate(glyphPrefab, Vector3.zero, Quaternion.identity);
                o.GetComponent<Renderer>().material = font != null ? font.material : null;
                o.GetComponent<MeshFilter>().mesh = mesh;
                o.transform.parent = transform;
                glyphObjects[i] = o;
            }
            x += Advance(info, k);
        }
        Renderer own = GetComponent<Renderer>();
        if (own != null)
            own.enabled = false;
        Vector3 lift = new Vector3(0, (float)(((double)maxY - minY) * 0.5), 0);
        foreach (GameObject o in glyphObjects)
            if (o != null)
                o.transform.localPosition = lift;
        builtLength = text.Length;
    }

    public void SetGlyphsVisible(bool visible)
    {
        Renderer own = GetComponent<Renderer>();
        if (own != null)
            own.enabled = !visible;
        if (glyphObjects == null)
            return;
        foreach (GameObject o in glyphObjects)
            if (o != null)
                o.GetComponent<Renderer>().enabled = visible;
    }

    public void ShowGlyphs() { SetGlyphsVisible(true); }

    public void ShowPlainText() { SetGlyphsVisible(false); }
}
