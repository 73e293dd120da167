using System.IO;
using QuarnEngine;

// One mesh animation clip: a small big-endian file, stored as a text asset's bytes, giving the
// four corners of every part (a textured quad showing one atlas sub-image) in every frame, in
// 1/20 screen pixel at scale 1, y down. Parsed whole into a record that answers world corners.
// A clip whose counts are negative or too large, or that ends before its corner table, is
// refused with a warning naming it; one that ends inside the corner table reads 0 for the rest.
public class MeshAnimationData
{
    // The most frame × part entries a clip may hold.
    public const long MaxEntries = 4L * 1024 * 1024;
    // The most entries whose corners a player keeps computed (about 80 bytes each): larger
    // clips compute their corners frame by frame.
    public const int MaxCachedEntries = 16384;

    public int[,,] cornerCoords;
    public int[] partImage;
    public int[] headerBytes = new int[8];
    public int[] colourBytes = new int[16];
    public Vector3[,][] cornerCache;
    // The same quads by frame * partCount + part, and for each an id naming its corners: a
    // part's quad that equals the one of the frame before gets that quad's id, so a player
    // tells an unchanged part by one compare. Ids are never reused, also after a recompute.
    public Vector3[][] cachedQuads;
    public int[] cachedQuadIds;
    int lastQuadId;
    public int frameCount;
    public int partCount;
    public int colourWord;
    public float unitSize = 0.05f;
    public float cachedUiScale = -1.0f;
    public float cachedUnitSize = -1.0f;
    public bool cachedFlip;
    // Where reading stopped inside the corner table (frame, part, value); -1 when complete.
    public int stopFrame = -1, stopPart = -1, stopValue = -1;

    MeshAnimationData() {}

    // The clip in the asset's bytes, or null (with a warning) when it is refused. Engine assets
    // no longer referenced are released afterwards.
    public static MeshAnimationData FromAsset(TextAsset asset)
    {
        if (asset == null)
        {
            Debug.LogWarning("Mesh animation clip missing: no text asset given");
            return null;
        }
        MeshAnimationData clip = Parse(asset.bytes, asset.name, false);
        Resources.UnloadUnusedAssets();
        return clip;
    }

    // The clip of the text asset at the resource path, or null (with a warning naming the
    // path) when there is none or it is refused.
    public static MeshAnimationData FromResource(string path)
    {
        TextAsset asset = Resources.Load(path) as TextAsset;
        if (asset == null)
        {
            Debug.LogWarning("Mesh animation clip " + path + " is no text asset in the resources");
            return null;
        }
        return Parse(asset.bytes, path, true);
    }

    // Reads a clip; `name` names it in warnings. A clip that ends inside its corner table logs
    // where reading stopped when `warnShort` is set.
    public static MeshAnimationData Parse(byte[] bytes, string name, bool warnShort)
    {
        if (bytes == null)
        {
            Debug.LogWarning("Mesh animation clip " + name + " refused: it has no bytes");
            return null;
        }
        MemoryStream stream = new MemoryStream(bytes, false);
        BinaryReader reader = new BinaryReader(stream);
        try
        {
            MeshAnimationData d = new MeshAnimationData();
            int F = BigEndianStreamReader.ReadInt16(ref reader);
            int P = BigEndianStreamReader.ReadInt16(ref reader);
            if (F < 0 || P < 0 || (long)F * P > MaxEntries)
            {
                Debug.LogWarning("Mesh animation clip " + name + " refused: " + F + " frames of " + P + " parts");
                return null;
            }
            d.frameCount = F;
            d.partCount = P;
            for (int i = 0; i < 8; i++)
                d.headerBytes[i] = BigEndianStreamReader.ReadByte(ref reader);
            d.colourWord = BigEndianStreamReader.ReadInt32(ref reader);
            stream.Seek(1, SeekOrigin.Current);
            d.partImage = new int[P];
            for (int p = 0; p < P; p++)
                d.partImage[p] = BigEndianStreamReader.ReadInt16(ref reader);
            d.cornerCoords = new int[F, P, 8];
            for (int f = 0; f < F && d.stopFrame < 0; f++)
                for (int p = 0; p < P && d.stopFrame < 0; p++)
                    for (int v = 0; v < 8; v++)
                    {
                        if (stream.Length - stream.Position < 2)
                        {
                            d.stopFrame = f;
                            d.stopPart = p;
                            d.stopValue = v;
                            if (warnShort)
                                Debug.LogWarning("Mesh animation clip " + name + " ends early at frame " + f + ", part " + p + ", value " + v);
                            break;
                        }
                        d.cornerCoords[f, p, v] = BigEndianStreamReader.ReadInt16(ref reader);
                    }
            for (int i = 0; i < 16; i += 4)
            {
                d.colourBytes[i] = (d.colourWord >> 16) & 0xFF;
                d.colourBytes[i + 1] = (d.colourWord >> 8) & 0xFF;
                d.colourBytes[i + 2] = d.colourWord & 0xFF;
                d.colourBytes[i + 3] = 255;
            }
            return d;
        }
        catch (EndOfStreamException)
        {
            Debug.LogWarning("Mesh animation clip " + name + " refused: it ends before its corner table");
            return null;
        }
        finally
        {
            reader.Close();
            stream.Close();
        }
    }

    // World units of one clip unit at the current screen: world per pixel × UI scale.
    public static float ScreenFactor() { return ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale(); }

    public Vector3 GetCorner(int corner, int frame, int part, bool flipX)
    {
        return Corner(corner, frame, part, flipX, ScreenFactor());
    }

    // A corner at the screen factor `s` (ScreenFactor), for callers that take it once a frame.
    public Vector3 Corner(int corner, int frame, int part, bool flipX, float s)
    {
        float x = unitSize * cornerCoords[frame, part, 2 * corner] * s;
        float y = -1.0f * unitSize * cornerCoords[frame, part, 2 * corner + 1] * s;
        float z = -0.25f * part * s;
        return new Vector3(flipX ? -x : x, y, z);
    }

    // Fills the corner cache; recomputes only when the screen factor, unit size or flag changed.
    // Answers whether it recomputed.
    public bool BuildCornerCache(bool flip) { return BuildCornerCache(flip, ScreenFactor()); }

    // The same at the screen factor `s` (ScreenFactor), for callers that take it once a frame.
    public bool BuildCornerCache(bool flip, float s)
    {
        if (cornerCache == null)
        {
            cornerCache = new Vector3[frameCount, partCount][];
            cachedQuads = new Vector3[frameCount * partCount][];
            cachedQuadIds = new int[frameCount * partCount];
            for (int f = 0; f < frameCount; f++)
                for (int p = 0; p < partCount; p++)
                    cachedQuads[f * partCount + p] = cornerCache[f, p] = new Vector3[4];
        }
        if (s == cachedUiScale && unitSize == cachedUnitSize && flip == cachedFlip)
            return false;
        for (int f = 0; f < frameCount; f++)
            for (int p = 0; p < partCount; p++)
            {
                Vector3[] quad = cornerCache[f, p];
                for (int k = 0; k < 4; k++)
                    quad[k] = Corner(k, f, p, flip, s);
                int e = f * partCount + p;
                cachedQuadIds[e] = f > 0 && SameCorners(quad, cachedQuads[e - partCount]) ? cachedQuadIds[e - partCount] : ++lastQuadId;
            }
        cachedUiScale = s;
        cachedUnitSize = unitSize;
        cachedFlip = flip;
        return true;
    }

    public Vector3[] GetCachedQuad(int frame, int part, bool flip) { return cornerCache[frame, part]; }

    public static bool SameCorners(Vector3[] a, Vector3[] b)
    {
        for (int k = 0; k < 4; k++)
            if (a[k].x != b[k].x || a[k].y != b[k].y || a[k].z != b[k].z)
                return false;
        return true;
    }

    // Whether a player keeps this clip's corners computed (BuildCornerCache).
    public bool Cacheable { get { return (long)frameCount * partCount <= MaxCachedEntries; } }

    public int GetPartImage(int part) { return partImage[part]; }

    public int GetPartCount() { return partCount; }

    public int GetFrameCount() { return frameCount; }

    public void SetScale(float scale) { unitSize = (float)(scale * 1.0 / 20.0); }

    public float GetScale() { return unitSize * 20.0f; }
}
