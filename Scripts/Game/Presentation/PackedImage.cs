using System;
using System.Collections.Generic;
using System.IO;
using QuarnEngine;

// One sprite atlas: a texture (its material's main texture) with many packed rectangular
// images, listed by a small big-endian description resource. Answers the texture corners of an
// image and the corners of a flat quad showing it at one screen pixel per texture pixel.
// A description is taken whole or not at all: one that ends early, holds a negative count or
// repeats a name is refused with one error naming the resource, and the earlier tables stay.
public class PackedImage : MonoBehaviour
{
    public struct SubImage
    {
        public string name;
        public int x;
        public int y;
        public int width;
        public int height;
        public int extraA;
        public int extraB;
        public int extraC;
        public int extraD;

        public override string ToString()
        {
            return "name " + name + " x " + x + " y " + y + " w " + width + " h " + height +
                   " a " + extraA + " b " + extraB + " c " + extraC + " d " + extraD;
        }
    }

    public const byte namedFormat = 2;
    public const string quadByNameNotice = "Atlas quad of ";

    public Material material;
    public QuarnEngine.Object descriptionSource;
    public SubImage[] images;
    public Dictionary<string, int> nameIndex = new Dictionary<string, int>();
    public int imageCount;
    public int loadedSourceId = -1;
    public int textureWidth;
    public int textureHeight;
    public float scale = 1.0f;

    void Start()
    {
        Init();
    }

    // The start-up step: takes the UI scale for the quad corners, reads the description, takes
    // the texture's size and rebuilds the meshes of a MeshFromAtlas beside it.
    public void Init()
    {
        scale = ScreenUtil.GetUiScale();
        Refresh();
        if (material != null && material.mainTexture != null)
        {
            textureWidth = material.mainTexture.width;
            textureHeight = material.mainTexture.height;
        }
        MeshFromAtlas meshes = GetComponent<MeshFromAtlas>();
        if (meshes != null)
        {
            ScreenUtil.ComputeWorldScale();
            meshes.RebuildAll();
        }
    }

    // Runs the start-up step now when its description has not been read yet, for users that
    // start before this component does.
    public void EnsureReady()
    {
        if (descriptionSource != null && loadedSourceId != descriptionSource.GetHashCode())
            Init();
    }

    public void Refresh()
    {
        if (descriptionSource == null)
            return;
        int id = descriptionSource.GetHashCode();
        if (id == loadedSourceId)
            return;
        nameIndex.Clear();
        loadedSourceId = id;
        LoadDescription(descriptionSource.name);
    }

    public void LoadDescription(string resourceName)
    {
        nameIndex.Clear();
        TextAsset asset = Resources.Load(resourceName) as TextAsset;
        if (asset == null)
            return;
        byte[] bytes = asset.bytes;
        try
        {
            SubImage[] read;
            Dictionary<string, int> names;
            string error = Parse(bytes, out read, out names);
            if (error != null)
            {
                Debug.LogError("Atlas description " + resourceName + " refused: " + error);
                return;
            }
            images = read;
            imageCount = read.Length;
            nameIndex = names;
        }
        finally
        {
            Resources.UnloadAsset(asset);
        }
    }

    // Reads a whole description; answers null, or what is wrong with it (nothing is kept then).
    public static string Parse(byte[] bytes, out SubImage[] read, out Dictionary<string, int> names)
    {
        string error = ParseWhole(bytes, out read, out names);
        if (error != null)
        {
            read = null;
            names = new Dictionary<string, int>();
        }
        return error;
    }

    static string ParseWhole(byte[] bytes, out SubImage[] read, out Dictionary<string, int> names)
    {
        read = null;
        names = new Dictionary<string, int>();
        if (bytes == null)
            return "it has no bytes";
        MemoryStream stream = new MemoryStream(bytes, false);
        BinaryReader reader = new BinaryReader(stream);
        try
        {
            int format = BigEndianStreamReader.ReadByte(ref reader);
            int n = BigEndianStreamReader.ReadInt16(ref reader);
            if (n < 0)
                return "its entry count " + n + " is negative";
            int smallestEntry = format == namedFormat ? 18 : 8;
            if ((long)n * smallestEntry > bytes.Length - 3)
                return "it ends before its " + n + " entries";
            SubImage[] entries = new SubImage[n];
            for (int i = 0; i < n; i++)
            {
                SubImage s = new SubImage();
                if (format == namedFormat)
                {
                    s.name = BigEndianStreamReader.ReadString(ref reader);
                    s.x = BigEndianStreamReader.ReadInt16(ref reader);
                    s.y = BigEndianStreamReader.ReadInt16(ref reader);
                    s.width = BigEndianStreamReader.ReadInt16(ref reader);
                    s.height = BigEndianStreamReader.ReadInt16(ref reader);
                    s.extraA = BigEndianStreamReader.ReadInt16(ref reader);
                    s.extraB = BigEndianStreamReader.ReadInt16(ref reader);
                    s.extraC = BigEndianStreamReader.ReadInt16(ref reader);
                    s.extraD = BigEndianStreamReader.ReadInt16(ref reader);
                    if (s.name != null)
                    {
                        if (names.ContainsKey(s.name))
                            return "the name " + s.name + " is repeated at entry " + i;
                        names.Add(s.name, i);
                    }
                }
                else
                {
                    s.x = BigEndianStreamReader.ReadInt16(ref reader);
                    s.y = BigEndianStreamReader.ReadInt16(ref reader);
                    s.width = BigEndianStreamReader.ReadInt16(ref reader);
                    s.height = BigEndianStreamReader.ReadInt16(ref reader);
                }
                entries[i] = s;
            }
            read = entries;
            return null;
        }
        catch (EndOfStreamException)
        {
            return "it ends early";
        }
        catch (ArgumentException e)
        {
            return "it holds a bad string: " + e.Message;
        }
        finally
        {
            reader.Close();
            stream.Close();
        }
    }

    public int IndexOf(string name)
    {
        int index;
        return name != null && nameIndex.TryGetValue(name, out index) ? index : -1;
    }

    bool Exists(int index)
    {
        return index >= 0 && images != null && index < images.Length && index < imageCount;
    }

    // The four texture corners of an image; none for an index outside the images.
    public Vector2[] GetUVs(int index)
    {
        if (!Exists(index))
            return null;
        SubImage s = images[index];
        double W = textureWidth, H = textureHeight;
        float u0 = (float)(s.x / W), u1 = (float)((s.x + s.width) / W);
        float vBottom = (float)(1.0 - (s.y + s.height) / H), vTop = (float)(1.0 - s.y / H);
        return new Vector2[] { new Vector2(u0, vBottom), new Vector2(u0, vTop), new Vector2(u1, vBottom), new Vector2(u1, vTop) };
    }

    public Vector2[] GetUVsByName(string name)
    {
        return GetUVs(IndexOf(name));
    }

    // The quad's corners in the x-z plane, centred; with snap its half sizes are whole pixels.
    public Vector3[] GetQuadSize(int index, bool snap)
    {
        if (!Exists(index))
            return null;
        SubImage s = images[index];
        Camera main = Camera.main;
        double p = 2.0 * main.orthographicSize / Screen.height;
        float sw = (float)(p * s.width), sh = (float)(p * s.height);
        Vector3 offset = snap
            ? new Vector3((float)(-p * Math.Round(s.width / 2.0, MidpointRounding.ToEven)), 0, (float)(p * Math.Round(s.height / 2.0, MidpointRounding.ToEven)))
            : new Vector3(-sw / 2, 0, sh / 2);
        Vector3[] corners = { new Vector3(0, 0, 0), new Vector3(0, 0, -sh), new Vector3(sw, 0, 0), new Vector3(sw, 0, -sh) };
        for (int i = 0; i < 4; i++)
            corners[i] = (corners[i] + offset) * scale;
        return corners;
    }

    public Vector3[] GetQuadSizeByName(string name)
    {
        Debug.Log(quadByNameNotice + name + " requested");
        return GetQuadSize(IndexOf(name), false);
    }

    public static Vector3 SnapToPixel(Vector3 position)
    {
        Camera main = Camera.main;
        double p = 2.0 * main.orthographicSize / Screen.height * GameState.worldScale;
        Vector3 c = main.transform.position;
        return new Vector3((float)(p * Math.Round((position.x - c.x) / p, MidpointRounding.ToEven) + c.x),
                           (float)(p * Math.Round((position.y - c.y) / p, MidpointRounding.ToEven) + c.y), position.z);
    }

    public SubImage GetSubImage(int index) { return images[index]; }

    public void SetTextureSize(int width, int height)
    {
        textureWidth = width;
        textureHeight = height;
    }
}
