using System;
using QuarnEngine;

// A label drawn with a bitmap font: one child object per character, each a textured quad,
// laid out line by line with the font's advances and kerning, every line centred on the
// label's origin, optionally the whole block centred vertically, bent by wave effects.
// Refresh(false) rewrites the existing glyph meshes in place without allocating per glyph;
// a change of length, a missing glyph object or force rebuilds them.
public class BitmapText : MonoBehaviour
{
    public const string DefaultText = "Text";
    public const string GlyphNameSeparator = "_";
    public const string NoFontWarning = "Bitmap label without a font: nothing laid out";
    public const float RefreshEveryFrameAfter = 1.5f;

    // Two triangles over top-left, top-right, bottom-right, bottom-left, facing the camera.
    static readonly int[] quadTriangles = { 0, 1, 2, 0, 2, 3 };

    public string text = DefaultText;
    public BitmapFont font;
    public TextWave[] effects;
    public GameObject glyphTemplate;
    public GameObject[] glyphObjects;
    public float size = 1.0f;
    public float lineSpacing = 1.0f;
    public float letterSpacing = 1.0f;
    public Color color = Color.white;
    public bool centreVertically;
    public bool fitToBox;
    public int builtLength;
    public float pixelScale = 1.0f;
    public float uiScale = 1.0f;
    public Vector2 extent;
    // Horizontal and vertical text scales.
    public float scaleX = 1.0f;
    public float scaleY = 1.0f;

    // Scratch of one glyph, reused by every in-place refresh.
    readonly Vector3[] quad = new Vector3[4];
    readonly Vector2[] quadUvs = new Vector2[4];
    readonly Color[] quadColours = new Color[4];
    float[] lineWidths = new float[4];
    char[] glyphLetters;
    // The mesh filter and transform of each glyph object, kept from its rebuild for in-place
    // refreshes (the filter's mesh is read each time: whoever reads it may have made it a copy).
    MeshFilter[] glyphFilters;
    Transform[] glyphTransforms;

    void Start()
    {
        pixelScale = ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale();
        uiScale = ScreenUtil.GetUiScale();
        Refresh(true);
        Refit();
    }

    public void Refit()
    {
        if (!fitToBox)
            return;
        TextMeshFitter fitter = GetComponent<TextMeshFitter>();
        if (fitter != null)
            fitter.SetText(false);
    }

    void Update()
    {
        if (Application.isPlaying && Time.time > RefreshEveryFrameAfter && glyphObjects != null)
            Refresh(false);
    }

    public Vector2 GetExtent() { return extent; }

    public void ClearGlyphs()
    {
        if (glyphObjects != null)
            foreach (GameObject g in glyphObjects)
                if (g != null)
                    Destroy(g);
        int length = text != null ? text.Length : 0;
        glyphObjects = new GameObject[length];
        glyphLetters = new char[length];
        glyphFilters = new MeshFilter[length];
        glyphTransforms = new Transform[length];
    }

    float Advance(BitmapFont.Glyph g) { return g.xAdvance * pixelScale * size * letterSpacing * uiScale * scaleX; }

    float Kerning(char c, char d) { return font.GetKerning(c, d) * pixelScale * size * uiScale * scaleX; }

    public void Refresh(bool force)
    {
        string t = text ?? "";
        if (builtLength != t.Length || glyphObjects == null || glyphObjects.Length != t.Length)
            force = true;
        if (force)
            ClearGlyphs();
        if (font == null)
        {
            Debug.LogWarning(NoFontWarning);
            return;
        }
        if (!Application.isEditor)
            pixelScale = ScreenUtil.worldPerPixel;
        if (!force && !InPlaceIsPossible(t))
        {
            Refresh(true);
            return;
        }

        int lines = 1;
        for (int i = 0; i < t.Length; i++)
            if (t[i] == '\n')
                lines++;
        if (lineWidths.Length < lines)
            lineWidths = new float[lines];
        for (int l = 0; l < lines; l++)
            lineWidths[l] = 0;
        int line = 0;
        for (int i = 0; i < t.Length; i++)
        {
            char c = t[i];
            if (c == '\n')
            {
                line++;
                continue;
            }
            BitmapFont.Glyph g = font.GetGlyph(c);
            if (g.uvs == null)
                continue;
            lineWidths[line] += Advance(g);
            if (i < t.Length - 1)
                lineWidths[line] += Kerning(c, t[i + 1]);
        }

        float L = font.size * size * pixelScale * lineSpacing * uiScale * scaleY;
        float H = font.size * size * pixelScale * uiScale * scaleY;
        float x = -lineWidths[0] / 2;
        float y = centreVertically ? H / 2 + L * (lines - 1) / 2 : -L;
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        float cornerScaleX = pixelScale * size * uiScale * scaleX;
        float cornerScaleY = pixelScale * size * uiScale * scaleY;
        line = 0;
        Material fontMaterial = font.material;
        for (int i = 0; i < t.Length; i++)
        {
            char c = t[i];
            if (c == '\n')
            {
                y -= L;
                line++;
                x = -lineWidths[line] / 2;
                continue;
            }
            BitmapFont.Glyph g = font.GetGlyph(c);
            if (g.uvs == null)
                continue;
            for (int k = 0; k < 4; k++)
            {
                quad[k] = new Vector3(g.vertices[k].x * cornerScaleX + x, g.vertices[k].y * cornerScaleY + y, 0);
                quadUvs[k] = g.uvs[k];
                quadColours[k] = color;
            }
            ApplyEffects();
            Mesh mesh;
            if (force)
            {
                mesh = new Mesh();
                mesh.MarkDynamic();
            }
            else
                mesh = GlyphFilter(i).mesh;
            mesh.vertices = quad;
            mesh.uv = quadUvs;
            if (force)
                mesh.triangles = quadTriangles;
            mesh.colors = quadColours;
            // The quad's own box is the mesh's bounds.
            Vector3 bMin = quad[0], bMax = quad[0];
            for (int k = 1; k < 4; k++)
            {
                Vector3 q = quad[k];
                bMin = new Vector3(Math.Min(bMin.x, q.x), Math.Min(bMin.y, q.y), Math.Min(bMin.z, q.z));
                bMax = new Vector3(Math.Max(bMax.x, q.x), Math.Max(bMax.y, q.y), Math.Max(bMax.z, q.z));
            }
            mesh.bounds = new Bounds((bMin + bMax) * 0.5f, bMax - bMin);
            x += Advance(g);
            if (i < t.Length - 1)
                x += Kerning(c, t[i + 1]);
            if (i == 0)
            {
                minX = bMin.x; maxX = bMax.x; minY = bMin.y; maxY = bMax.y;
            }
            else
            {
                minX = Math.Min(minX, bMin.x); maxX = Math.Max(maxX, bMax.x);
                minY = Math.Min(minY, bMin.y); maxY = Math.Max(maxY, bMax.y);
            }
            if (force)
            {
                GameObject o = (GameObject)Instantiate(glyphTemplate, Vector3.zero, Quaternion.identity);
                o.GetComponent<Renderer>().material = fontMaterial;
                MeshFilter filter = o.GetComponent<MeshFilter>();
                filter.mesh = mesh;
                o.transform.parent = transform;
                o.transform.localPosition = Vector3.zero;
                // Parenting keeps the glyph's size in the world: a label rebuilt while its
                // panel pops (scaled up or down for a moment) would keep that moment's
                // inverse scale and end too large or too small once the panel settles.
                o.transform.localScale = Vector3.one;
                glyphObjects[i] = o;
                glyphFilters[i] = filter;
                glyphTransforms[i] = o.transform;
            }
            if (force || glyphLetters[i] != c)
            {
                glyphObjects[i].name = i + GlyphNameSeparator + c;
                glyphLetters[i] = c;
            }
        }
        for (int i = 0; i < glyphObjects.Length; i++)
            if (glyphObjects[i] != null)
                GlyphTransform(i).localPosition = Vector3.zero;
        extent = new Vector2(maxX - minX, maxY - minY);
        builtLength = t.Length;
    }

    // Glyph objects a scene stored come without the kept meshes and transforms.
    void EnsureKept()
    {
        int n = glyphObjects.Length;
        if (glyphFilters == null || glyphFilters.Length != n)
            glyphFilters = new MeshFilter[n];
        if (glyphTransforms == null || glyphTransforms.Length != n)
            glyphTransforms = new Transform[n];
        if (glyphLetters == null || glyphLetters.Length != n)
            glyphLetters = new char[n];
    }

    MeshFilter GlyphFilter(int i)
    {
        EnsureKept();
        if (glyphFilters[i] == null)
            glyphFilters[i] = glyphObjects[i].GetComponent<MeshFilter>();
        return glyphFilters[i];
    }

    Transform GlyphTransform(int i)
    {
        EnsureKept();
        if (glyphTransforms[i] == null)
            glyphTransforms[i] = glyphObjects[i].transform;
        return glyphTransforms[i];
    }

    // In place, every character with a glyph needs the object of the last rebuild.
    bool InPlaceIsPossible(string t)
    {
        for (int i = 0; i < t.Length; i++)
        {
            if (t[i] == '\n' || glyphObjects[i] != null)
                continue;
            BitmapFont.Glyph g;
            if (font.glyphs.Count > 0 && HasGlyph(t[i], out g))
                return false;
        }
        return true;
    }

    bool HasGlyph(char c, out BitmapFont.Glyph g)
    {
        object found = font.useLetterNames ? font.glyphs[c == ' ' ? BitmapFont.SpaceGlyphName : c.ToString()] : font.glyphs[(int)c];
        g = found != null ? (BitmapFont.Glyph)found : new BitmapFont.Glyph();
        return found != null;
    }

    void ApplyEffects()
    {
        if (effects == null)
            return;
        foreach (TextWave w in effects)
        {
            if (w == null || w.wavelength == 0 || w.mode < TextWave.Wave || w.mode > TextWave.Stretch)
                continue;
            for (int k = 0; k < 4; k++)
            {
                double theta = quad[k].x / w.wavelength + w.phase * Math.PI / 180.0;
                double sin = Math.Sin(theta);
                bool top = k < 2;
                float dy;
                if (w.mode == TextWave.Wave)
                    dy = (float)(w.amplitude * sin);
                else if (w.mode == TextWave.Squash)
                    dy = (float)(top ? -0.5 * w.amplitude * sin : 0.5 * w.amplitude * sin);
                else
                {
                    double k10 = 0.5 * w.amplitude * Math.Pow(Math.Max(0.0, Math.Min(1.0, sin)), 10);
                    dy = (float)(top ? k10 : -k10);
                }
                quad[k].y += dy;
            }
        }
    }
}
