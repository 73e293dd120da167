using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using QuarnEngine;

// Packs the friends' pictures into one square atlas, keeps it as a PNG in the social cache
// folder, loads it back into one shared material, and builds quads whose texture coordinates
// select one friend's cell. Cells follow the friend map's order, left to right and bottom to
// top, `cellSize` + `cellPadding` apart; the column count is what fits at that spacing, so no
// cell reaches past the atlas's edge. A friend without a picture leaves a blank cell, and a
// picture larger than a cell is cropped to it.
public class ProfilePictureLoader : MonoBehaviour
{
    public const string AtlasFileName = "friends-atlas.png";
    public const string AtlasBuiltLabel = "Friends' picture atlas built: side ";
    public const string AtlasCountInfix = ", pictures ";
    public const string AtlasAddressLabel = "Friends' picture atlas: ";
    public const string NoAtlasNotice = "No friends' picture atlas to load: ";
    public const string AtlasErrorLabel = "Friends' picture atlas could not be loaded: ";
    public const string AtlasLoadedLabel = "Friends' picture atlas loaded: ";

    static readonly float[] TiltedUV = { 0.131196f, 0.0111957f, 0.962826f, 0.0594565f, 0.988804f, 0.9925f, 0.0075f, 0.89587f };
    static readonly float[] FlatUV = { 0, 0, 1, 0, 1, 1, 0, 1 };
    static readonly float[] TiltedCorners = { -0.6086f, -0.85056f, 0.75449f, -0.76872f, 0.79719f, 0.81142f, -0.81142f, 0.64774f };
    static readonly float[] FlatCorners = { -1, -1, 1, -1, 1, 1, -1, 1 };

    public Material pictureMaterial;
    public Texture2D atlas;
    public Dictionary<string, int> cellIndex = new Dictionary<string, int>();
    public bool keepCellIndex;
    public bool atlasLoaded;
    public int minAtlasSize = 128;
    public int maxAtlasSize = 1024;
    public int maxPictures = 81;
    public int cellSize = 75;
    public int cellPadding = 5;

    public static string AtlasPath() { return SocialHub.CacheFolder() + AtlasFileName; }

    static Dictionary<string, SocialUserRecord> Friends()
    {
        SocialHub hub = SocialHub.Instance;
        return hub != null ? hub.ForNetwork11(SocialType.Primary) : null;
    }

    public void Request()
    {
        cellIndex.Clear();
        Dictionary<string, SocialUserRecord> friends = Friends();
        if (friends == null)
            return;
        int n = 0;
        foreach (SocialUserRecord r in friends.Values)
            if (r != null && !cellIndex.ContainsKey(r.userId))
                cellIndex[r.userId] = n++;
    }

    public int ComputeAtlasSize()
    {
        if (!keepCellIndex)
            Request();
        Dictionary<string, SocialUserRecord> friends = Friends();
        int n = friends != null ? friends.Count : 0;
        int side = (int)Math.Ceiling(Math.Sqrt(n));
        return Mathf.NextPowerOfTwo((cellSize + cellPadding) * side);
    }

    int Pitch { get { return cellSize + cellPadding; } }

    public int Columns(int side) { return Math.Max(1, side / Pitch); }

    public void BuildAtlas()
    {
        Dictionary<string, SocialUserRecord> friends = Friends();
        int side = Mathf.Clamp(ComputeAtlasSize(), minAtlasSize, maxAtlasSize);
        atlas = new Texture2D(side, side);
        Color[] clear = new Color[side * side];
        atlas.SetPixels(0, 0, side, side, clear);
        int columns = Columns(side);
        int x = 0, y = 0, count = 0;
        // The cells are laid out in the walk that numbers them (Request): a missing record, or
        // a second record of an id already placed, takes no cell, or every later picture would
        // stand one cell past the one its coordinates name.
        HashSet<string> placed = new HashSet<string>();
        if (friends != null)
            foreach (SocialUserRecord r in friends.Values)
            {
                if (count >= maxPictures)
                    break;
                if (r == null || !placed.Add(r.userId ?? ""))
                    continue;
                Texture2D picture = r.picture as Texture2D;
                int px = x * Pitch, py = y * Pitch;
                if (picture != null && py < side)
                {
                    int w = Math.Min(Math.Min(picture.width, cellSize), side - px);
                    int h = Math.Min(Math.Min(picture.height, cellSize), side - py);
                    if (w > 0 && h > 0)
                    {
                        Color[] block = picture.GetPixels(0, 0, w, h, 0);
                        atlas.SetPixels(px, py, w, h, block);
                    }
                }
                count++;
                x++;
                if (x > columns - 1)
                {
                    x = 0;
                    y++;
                }
            }
        atlas.Apply();
        byte[] png = atlas.EncodeToPNG();
        Directory.CreateDirectory(SocialHub.CacheFolder());
        GameFiles.WriteBytes(AtlasPath(), png);
        Resources.UnloadUnusedAssets();
        if (pictureMaterial != null)
            pictureMaterial.mainTexture = atlas;
        Debug.Log(AtlasBuiltLabel + side + AtlasCountInfix + count);
    }

    public IEnumerator StartDownload(Action done) { return new AtlasLoadRoutine(this, done); }

    // Loads the saved atlas into the shared material.
    public class AtlasLoadRoutine : RoutineObject
    {
        readonly ProfilePictureLoader owner;
        readonly Action done;
        public WWW www;

        public AtlasLoadRoutine(ProfilePictureLoader owner, Action done)
        {
            this.owner = owner;
            this.done = done;
        }

        protected override IEnumerator Steps()
        {
            owner.Request();
            string address = SocialHub.FileAddressPrefix + AtlasPath();
            Debug.Log(AtlasAddressLabel + address);
            if (!Directory.Exists(SocialHub.CacheFolder()) || !File.Exists(AtlasPath()))
            {
                Debug.LogWarning(NoAtlasNotice + AtlasPath());
                yield break;
            }
            www = new WWW(address);
            yield return www;
            try
            {
                if (www.error != null)
                {
                    Debug.LogWarning(AtlasErrorLabel + www.error);
                    owner.atlas = null;
                    yield break;
                }
                Texture2D loaded = www.texture;
                if (loaded == null || loaded.width <= 0)
                {
                    Debug.LogWarning(AtlasErrorLabel + "no image");
                    owner.atlas = null;
                    yield break;
                }
                owner.atlasLoaded = true;
                owner.atlas = loaded;
                loaded.wrapMode = TextureWrapMode.Clamp;
                loaded.filterMode = FilterMode.Trilinear;
                if (owner.pictureMaterial != null)
                    owner.pictureMaterial.mainTexture = loaded;
                Debug.Log(AtlasLoadedLabel + loaded.width);
            }
            finally
            {
                www.Dispose();
            }
            if (done != null)
                done();
        }
    }

    public Vector2[] GetCellUVs(string userId, bool tilted)
    {
        if (!keepCellIndex)
            Request();
        // Before a load the cells are those of the atlas BuildAtlas makes, whose side is kept
        // within the atlas bounds: more than 169 friends ask for 2048, and coordinates for that
        // side would name other pictures' cells in the 1024 atlas shown.
        int w = Mathf.Clamp(ComputeAtlasSize(), minAtlasSize, maxAtlasSize);
        if (atlasLoaded && atlas != null)
            w = atlas.width;
        Vector2[] uv = new Vector2[4];
        int n;
        if (userId == null || !cellIndex.TryGetValue(userId, out n) || w <= 0)
            return uv;
        int columns = Columns(w);
        int row = Mathf.Clamp(n / columns, 0, 100000);
        int column = n - columns * row;
        float[] c = tilted ? TiltedUV : FlatUV;
        for (int k = 0; k < 4; k++)
            uv[k] = new Vector2((column * Pitch + c[2 * k] * cellSize) / (float)w, (row * Pitch + c[2 * k + 1] * cellSize) / (float)w);
        return uv;
    }

    public void BuildPictureQuad(GameObject target, string userId, bool tilted)
    {
        MeshFilter filter = target != null ? target.GetComponent<MeshFilter>() : null;
        if (filter == null)
            return;
        float scale = 96f * ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale() * 0.5f;
        float[] c = tilted ? TiltedCorners : FlatCorners;
        Vector3[] vertices = new Vector3[4];
        for (int k = 0; k < 4; k++)
            vertices[k] = new Vector3(c[2 * k] * scale, c[2 * k + 1] * scale, 0);
        Color[] colors = { Color.white, Color.white, Color.white, Color.white };
        int[] triangles = { 0, 2, 1, 0, 3, 2 };
        Mesh mesh = filter.mesh;
        mesh.vertices = vertices;
        mesh.uv = GetCellUVs(userId, tilted);
        mesh.colors = colors;
        mesh.triangles = triangles;
    }
}
