using System;
using System.IO;
using QuarnEngine;

// Builds flat quad meshes at run time. ResourceMeshLoader keeps a pool mesh of `quadCount`
// quads and fills it from a little-endian vertex resource (int32 0, int32 n, n × five float32
// x y z u v, authored for a 1136-pixel screen), which stands in the world as authored (see
// Apply). A resource whose count names more records than it holds is refused with a warning and
// the mesh kept as it was.
public class ResourceMeshLoader : MonoBehaviour
{
    public const string dumpExtension = ".bytes";
    public const KeyCode dumpKey = KeyCode.F9;

    public string resourceName = "MapPath";
    public string dumpFolder = "MeshDumps/";
    public MeshFilter meshFilter;
    public Vector3[] vertices;
    public Vector2[] uvs;
    public int[] triangles;
    public Color[] colors;
    public bool buildOnStart;
    public int quadCount = 200;
    public bool boundsDone;

    void Start()
    {
        if (!buildOnStart)
            return;
        BuildMesh();
        Apply("");
    }

    public void BuildMesh()
    {
        if (meshFilter == null)
            meshFilter = GetComponent<MeshFilter>();
        Mesh mesh = new Mesh();
        vertices = new Vector3[4 * quadCount];
        uvs = new Vector2[4 * quadCount];
        colors = new Color[4 * quadCount];
        triangles = new int[6 * quadCount];
        for (int k = 0; k < quadCount; k++)
        {
            int b = 4 * k;
            triangles[6 * k] = b;
            triangles[6 * k + 1] = b + 1;
            triangles[6 * k + 2] = b + 2;
            triangles[6 * k + 3] = b + 3;
            triangles[6 * k + 4] = b + 2;
            triangles[6 * k + 5] = b + 1;
        }
        for (int i = 0; i < colors.Length; i++)
            colors[i] = Color.white;
        mesh.vertices = vertices;
        mesh.uv = uvs;
        mesh.triangles = triangles;
        mesh.colors = colors;
        mesh.MarkDynamic();
        meshFilter.mesh = mesh;
    }

    // A vertex resource is authored in the world units of a screen whose longer side has 1136
    // pixels, and the loader would scale it by 1136 over the screen's longer side, keeping its
    // pixels. This game's cameras show the same world on every screen (the map's pages keep the
    // phone layout's share of it), so that factor would shrink or grow a page's picture against
    // its page: the resource stands as authored, at the factor 1.
    public const float ScreenFactor = 1.0f;

    public void Apply(string name)
    {
        float f = ScreenFactor;
        if (string.IsNullOrEmpty(name))
            name = resourceName;
        resourceName = name;
        TextAsset asset = Resources.Load(name) as TextAsset;
        if (asset == null)
        {
            Debug.LogWarning("Vertex resource missing: " + name);
            return;
        }
        try
        {
            Mesh mesh = meshFilter != null ? meshFilter.mesh : null;
            if (mesh == null || vertices == null || uvs == null)
                Debug.LogWarning("Vertex resource " + name + " has no pool mesh to fill");
            else
                ApplyBytes(asset.bytes, name, f, mesh);
        }
        finally
        {
            Resources.UnloadAsset(asset);
        }
    }

    // Fills the pool from a vertex resource's bytes with the screen factor f. The count is
    // checked against the records present before anything is written.
    public void ApplyBytes(byte[] bytes, string name, float f, Mesh mesh)
    {
        MemoryStream stream = new MemoryStream(bytes, false);
        BinaryReader reader = new BinaryReader(stream);
        try
        {
            if (bytes.Length < 4)
            {
                Debug.LogWarning("Vertex resource " + name + " refused: it has no header");
                return;
            }
            if (reader.ReadInt32() != 0)
                return;
            if (bytes.Length < 8)
            {
                Debug.LogWarning("Vertex resource " + name + " refused: it has no count");
                return;
            }
            int n = reader.ReadInt32();
            int m = Math.Min(mesh.vertexCount, vertices.Length);
            int needed = Math.Min(Math.Max(n, 0), m);
            if (n < 0 || (long)needed * 20 > bytes.Length - 8)
            {
                Debug.LogWarning("Vertex resource " + name + " refused: its count " + n + " is more than the " + (bytes.Length - 8) / 20 + " records it holds");
                return;
            }
            for (int i = 0; i < m; i++)
            {
                if (i < n)
                {
                    float x = reader.ReadSingle(), y = reader.ReadSingle(), z = reader.ReadSingle();
                    float u = reader.ReadSingle(), v = reader.ReadSingle();
                    vertices[i] = new Vector3(x * f, y * f, z * f);
                    uvs[i] = new Vector2(u, v);
                }
                else
                {
                    vertices[i] = Vector3.zero;
                    uvs[i] = Vector2.zero;
                }
            }
            mesh.vertices = vertices;
            mesh.uv = uvs;
            if (!boundsDone)
            {
                boundsDone = true;
                mesh.RecalculateBounds();
            }
        }
        finally
        {
            reader.Close();
            stream.Close();
        }
    }

    void Update()
    {
        if (!Input.GetKeyDown(dumpKey) || transform.childCount == 0)
            return;
        meshFilter = transform.GetChild(0).GetComponent<MeshFilter>();
        DumpMesh();
    }

    // Writes the mesh of `meshFilter` as a vertex resource file (from the file's start, without
    // truncating a longer old file).
    public void DumpMesh()
    {
        if (meshFilter == null)
            return;
        Mesh mesh = meshFilter.mesh;
        Vector3[] v = mesh.vertices;
        Vector2[] uv = mesh.uv;
        string path = Path.Combine(Application.persistentDataPath, dumpFolder + resourceName + dumpExtension);
        Directory.CreateDirectory(Path.GetDirectoryName(path));
        using (FileStream file = new FileStream(path, FileMode.OpenOrCreate, FileAccess.Write))
        using (BinaryWriter writer = new BinaryWriter(file))
        {
            writer.Write(0);
            writer.Write(v.Length);
            Debug.Log("Mesh dump of " + v.Length + " vertices");
            for (int i = 0; i < v.Length; i++)
            {
                Vector2 t = i < uv.Length ? uv[i] : Vector2.zero;
                Debug.Log(i + " " + v[i] + " " + t);
                writer.Write(v[i].x);
                writer.Write(v[i].y);
                writer.Write(v[i].z);
                writer.Write(t.x);
                writer.Write(t.y);
            }
        }
    }
}

// Fills each of its meshes with the quad of one named sub-image of an atlas; the atlas
// rebuilds them once its sheet is loaded. A name the atlas lacks leaves that mesh as it was.
public class MeshFromAtlas : MonoBehaviour
{
    static readonly int[] quadTriangles = { 0, 2, 1, 3, 1, 2 };

    public PackedImage atlas;
    public Mesh[] meshes;
    public string[] names;

    void Start() { Invoke("RebuildAll", 0.0f); }

    public void RebuildAll()
    {
        if (meshes == null)
            return;
        for (int i = 0; i < meshes.Length; i++)
            Rebuild(i);
    }

    public void Rebuild(int i)
    {
        try
        {
            int index = atlas.IndexOf(names[i]);
            if (index < 0)
                return;
            Vector3[] corners = atlas.GetQuadSize(index, false);
            for (int k = 0; k < corners.Length; k++)
                corners[k] = new Vector3(-corners[k].x, corners[k].y, corners[k].z);
            Vector2[] uv = atlas.GetUVs(index);
            Mesh mesh = meshes[i];
            mesh.vertices = corners;
            mesh.uv = uv;
            mesh.triangles = quadTriangles;
            mesh.RecalculateBounds();
            mesh.Optimize();
        }
        catch (Exception)
        {
        }
    }
}

// The quads of the ten digits of two layers of an atlas, and a number of up to four digits laid
// side by side into two meshes, centred on the origin.
public class AtlasMeshBuilder : MonoBehaviour
{
    public const string nameSeparator = "_";
    public const string layerASuffix = "a";
    public const string layerBSuffix = "b";

    public PackedImage atlas;
    public Vector3[,] digitVerticesA = new Vector3[10, 4];
    public Vector2[,] digitUVsA = new Vector2[10, 4];
    public Vector3[,] digitVerticesB = new Vector3[10, 4];
    public Vector2[,] digitUVsB = new Vector2[10, 4];
    public Vector3[] numberVerticesA = new Vector3[16];
    public Vector2[] numberUVsA = new Vector2[16];
    public Vector3[] numberVerticesB = new Vector3[16];
    public Vector2[] numberUVsB = new Vector2[16];
    public int[] digitTriangles = new int[24];
    public int digitWidth = 24;
    public bool built;
    public float scale = 1.0f;

    void Start()
    {
        if (!built)
            BuildTables();
    }

    public static string DigitName(int digit, int width, string suffix)
    {
        return digit + nameSeparator + width + suffix;
    }

    public void BuildTables()
    {
        scale = ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale();
        for (int q = 0; q < 4; q++)
        {
            int b = 4 * q;
            int[] six = { b, b + 1, b + 2, b + 3, b + 2, b + 1 };
            for (int j = 0; j < 6; j++)
            {
                digitTriangles[6 * q + j] = six[j];
                Debug.Log("Digit triangle index " + six[j]);
            }
        }
        for (int k = 0; k < 10; k++)
        {
            Fill(DigitName(k, digitWidth, layerASuffix), k, digitVerticesA, digitUVsA);
            Fill(DigitName(k, digitWidth, layerBSuffix), k, digitVerticesB, digitUVsB);
        }
        built = true;
    }

    void Fill(string name, int k, Vector3[,] corners, Vector2[,] uvs)
    {
        Vector3[] c = atlas.GetQuadSizeByName(name);
        Vector2[] t = atlas.GetUVsByName(name);
        for (int j = 0; j < 4; j++)
        {
            corners[k, j] = c != null ? c[j] : Vector3.zero;
            uvs[k, j] = t != null ? t[j] : Vector2.zero;
        }
    }

    // Lays the decimal digits of `value` (the first four) into the two filters' meshes, a
    // digit's width apart and centred on the origin.
    public void SetNumber(int value, MeshFilter filterA, MeshFilter filterB, float size)
    {
        if (!built)
            BuildTables();
        string digits = value.ToString();
        float step = digitWidth * size * scale;
        float x0 = -digits.Length / 2.0f * digitWidth * size * scale;
        for (int i = 0; i < 16; i++)
        {
            int d = i / 4, c = i - 4 * d;
            Vector3 offset = new Vector3(x0 + d * step, 0.0f, 0.0f);
            if (d < digits.Length)
            {
                int v = digits[d] - '0';
                if (v < 0 || v > 9)
                    throw new FormatException("'" + digits[d] + "' is no digit");
                numberVerticesA[i] = digitVerticesA[v, c] + offset;
                numberUVsA[i] = digitUVsA[v, c];
                numberVerticesB[i] = digitVerticesB[v, c] + offset;
                numberUVsB[i] = digitUVsB[v, c];
            }
            else
            {
                numberVerticesA[i] = numberVerticesB[i] = Vector3.zero;
                numberUVsA[i] = numberUVsB[i] = Vector2.zero;
            }
            Debug.Log("Digit slot " + d + " corner " + c + " at " + numberVerticesA[i]);
        }
        Mesh a = filterA.mesh;
        a.vertices = numberVerticesA;
        a.uv = numberUVsA;
        a.triangles = digitTriangles;
        Mesh b = filterB.mesh;
        b.vertices = numberVerticesB;
        b.uv = numberUVsB;
        b.triangles = digitTriangles;
    }
}
