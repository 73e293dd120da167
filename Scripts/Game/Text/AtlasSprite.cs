using QuarnEngine;

// A short text (a score, a counter, a level number, a tutorial word) drawn as a row of
// character images cut from a sprite atlas. Every character is drawn twice: a front glyph in
// the front colour and, just behind it, an outline glyph in the outline colour. Each glyph is
// a child object with a quad mesh of its own; the component owns them and destroys them when
// the text's length changes. Callers call SetText, or write `text` and call Rebuild.
//
// The atlas must hold, for each character c at size s, an image named
// c + NameInfix + s + NameEnding and an outline image named c + NameInfix + s + OutlineMarker +
// NameEnding; a slash is named by SlashWord. Both glyphs of every character take the text's
// alpha times their colour's own.
public class AtlasSprite : MonoBehaviour
{
    public const string NameInfix = "_";
    public const string NameEnding = ".png";
    public const string OutlineMarker = "_outline";
    public const string SlashWord = "slash";
    public const string MissingImageWarning = "Atlas text has no image named ";

    // Two triangles over the corners (0, 0), (0, −h), (−w, 0), (−w, −h) of a glyph's mesh;
    // both face the camera once the glyph is turned by glyphEuler.
    static readonly int[] quadTriangles = { 0, 1, 2, 2, 1, 3 };
    static readonly Vector3 glyphEuler = new Vector3(90, 180, 0);
    const float outlineDepth = -0.01f;
    const float evenLengthNudge = 0.0007f;

    public PackedImage atlas;
    public GameObject glyphPrefab;
    public string text = "";
    public GameObject[] frontGlyphs;
    public GameObject[] outlineGlyphs;
    public int size = 30;
    public Color frontColor = new Color(1, 1, 1, 1);
    public Color outlineColor = new Color(252 / 255.0f, 95 / 255.0f, 83 / 255.0f, 1);
    public int spacing = 25;
    public int alignment = 1;
    public float scale = 1.0f;
    public float glyphOffsetY;
    public float startScaleFactor = 1.0f;
    public bool initialised;
    public float startUiScale = 1.0f;
    public float alpha = 1.0f;

    void Start()
    {
        StartSteps();
    }

    void StartSteps()
    {
        scale = (float)((double)scale * startScaleFactor);
        startScaleFactor = 1.0f;
        startUiScale = ScreenUtil.GetUiScale();
        if (!initialised)
        {
            EnsureGlyphs();
            Rebuild();
        }
    }

    string Text { get { return text ?? ""; } }

    public void SetText(string value)
    {
        if (!initialised)
        {
            StartSteps();
            initialised = true;
        }
        text = value;
        if (frontGlyphs != null)
            Rebuild();
    }

    // The sprite's image is the text its glyphs spell: showing an image by name sets that text
    // and builds the glyphs afresh.
    public void SetImage(string name)
    {
        SetText(name);
        Rebuild();
    }

    public void SetScale(float value)
    {
        scale = value;
        if (frontGlyphs != null)
            Rebuild();
    }

    // Stores the alpha and rebuilds the glyphs when the text has any.
    public void SetAlpha(float value)
    {
        alpha = value;
        if (frontGlyphs != null)
            Rebuild();
    }

    public static string ImageName(char c, int size, bool outline)
    {
        string part = c == '/' ? SlashWord : c.ToString();
        return part + NameInfix + size + (outline ? OutlineMarker : "") + NameEnding;
    }

    public void Rebuild()
    {
        // A sprite may spell its text before its atlas's own start step has read the atlas's
        // description (an object earlier in the scene sets the text): read it now.
        if (atlas != null)
            atlas.EnsureReady();
        if (frontGlyphs == null)
            EnsureGlyphs();
        string t = Text;
        if (t.Length != frontGlyphs.Length)
            EnsureGlyphs();
        for (int i = 0; i < t.Length; i++)
        {
            char c = t[i];
            string frontName = ImageName(c, size, false);
            string outlineName = ImageName(c, size, true);
            if (c == ' ' || c == '-')
            {
                ClearMesh(frontGlyphs[i]);
                ClearMesh(outlineGlyphs[i]);
                continue;
            }
            BuildGlyph(frontGlyphs[i], frontName, i, 0.0f);
            BuildGlyph(outlineGlyphs[i], outlineName, i, outlineDepth);
        }
    }

    public void EnsureGlyphs()
    {
        int n = Text.Length;
        if (frontGlyphs == null || outlineGlyphs == null || frontGlyphs.Length != n || outlineGlyphs.Length != n)
            RecreateGlyphArrays();
        for (int i = 0; i < frontGlyphs.Length; i++)
        {
            if (frontGlyphs[i] != null)
                continue;
            frontGlyphs[i] = NewGlyph();
            // An outline whose front glyph was destroyed would otherwise stay on screen unowned.
            if (outlineGlyphs[i] != null)
                Destroy(outlineGlyphs[i]);
            outlineGlyphs[i] = NewGlyph();
        }
    }

    GameObject NewGlyph()
    {
        Mesh mesh = new Mesh();
        mesh.MarkDynamic();
        GameObject o = (GameObject)Instantiate(glyphPrefab, Vector3.zero, Quaternion.Euler(glyphEuler));
        o.GetComponent<MeshFilter>().mesh = mesh;
        o.transform.parent = transform;
        o.transform.localPosition = Vector3.zero;
        return o;
    }

    public void RecreateGlyphArrays()
    {
        DestroyGlyphs();
        int n = Text.Length;
        frontGlyphs = new GameObject[n];
        outlineGlyphs = new GameObject[n];
    }

    public void DestroyGlyphs()
    {
        DestroyAll(frontGlyphs);
        DestroyAll(outlineGlyphs);
        frontGlyphs = null;
        outlineGlyphs = null;
    }

    static void DestroyAll(GameObject[] glyphs)
    {
        if (glyphs == null)
            return;
        foreach (GameObject o in glyphs)
            if (o != null)
                Destroy(o);
    }

    static Mesh GlyphMesh(GameObject glyph)
    {
        if (glyph == null)
            return null;
        MeshFilter filter = glyph.GetComponent<MeshFilter>();
        return filter != null ? filter.mesh : null;
    }

    static void ClearMesh(GameObject glyph)
    {
        Mesh mesh = GlyphMesh(glyph);
        if (mesh != null)
            mesh.Clear();
    }

    public void BuildGlyph(GameObject glyph, string imageName, int i, float depth)
    {
        int n = Text.Length;
        double s = scale;
        double g = spacing;
        double w = ScreenUtil.worldPerPixel;
        double u = startUiScale;
        int k = atlas != null ? atlas.IndexOf(imageName) : -1;
        float xNudge = n % 2 == 0 ? evenLengthNudge : 0.0f;
        if (k <= -1)
        {
            ClearMesh(glyph);
            if (depth == 0.0f)
                Debug.LogWarning(MissingImageWarning + imageName);
            return;
        }
        Vector3[] verts = atlas.GetQuadSize(k, true);
        double leadIn = alignment == 1 ? g * s * (n - 1) / 2.0 : alignment == 2 ? g * s * (n - 1) : 0.0;
        if (alignment >= 0 && alignment <= 2)
        {
            double depthScale = alignment == 1 ? ScreenUtil.uiScale : u;
            for (int v = 0; v < verts.Length; v++)
            {
                Vector3 p = verts[v];
                verts[v] = new Vector3((float)(-s * p.x - (g * s * i - leadIn) * w * u),
                                       (float)(p.y + depth * depthScale),
                                       (float)(s * p.z));
            }
        }
        Color colour = depth != 0.0f ? outlineColor : frontColor;
        colour.a *= alpha;
        Mesh mesh = GlyphMesh(glyph);
        // A glyph object without a mesh (gone, or made without one) has nothing to fill.
        if (mesh == null)
            return;
        mesh.vertices = verts;
        mesh.uv = atlas.GetUVs(k);
        mesh.triangles = quadTriangles;
        mesh.colors = new Color[] { colour, colour, colour, colour };
        mesh.RecalculateBounds();
        mesh.Optimize();
        glyph.name = imageName;
        Transform t = glyph.transform;
        t.localPosition = new Vector3(xNudge, glyphOffsetY, 0);
        t.localScale = new Vector3(1, 1, 1);
    }
}
