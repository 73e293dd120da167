using System;
using System.Runtime.CompilerServices;
using QuarnEngine;

// Plays a mesh animation clip: every part of the clip becomes a child object with a one-quad
// mesh textured from a shared sprite atlas (PackedImage), and each update rewrites the quads'
// corners from the clip's current frame (at most `maxFrameStep` frames on per update, so a
// hitch does not skip the clip). Options tint parts, hide parts that leave a window, merge all
// parts into one still mesh, and let every animation stand still while `frozen` is set (the
// world map scrolling). The per-frame step allocates nothing: part meshes are rewritten in
// place from buffers made when the parts are built, and a part's mesh is written only when its
// corners or colours differ from what it shows.
public class MeshAnimation : MonoBehaviour
{
    // Tag of the objects that carry shared atlases.
    public const string atlasTag = "Atlas";

    public static int maxFrameStep = 4;
    public static bool frozen;

    public QuarnEngine.Object clipSource;
    public TextAsset clipAsset;
    public GameObject atlasPrefab;
    public int[] highlightPartsA = { -1, -1, -1 };
    public int[] highlightPartsB = { -1, -1, -1 };
    public int[] highlightPartsC = { -1, -1, -1 };
    public GameObject partPrefab;
    public Material partMaterial;
    public PackedImage atlas;
    public MeshAnimationData clip;
    public GameObject[] partObjects;
    public MeshFilter[] partFilters;
    public Mesh[] partMeshes;
    public Color[] mergedColours;
    public MeshFilter mergedFilter;
    public int[] quadTriangles = { 0, 1, 2, 3, 2, 1, 0, 2, 1, 3, 1, 2 };
    public Color baseColour = Color.white;
    public bool autoPlay = true;
    public bool loop = true;
    public bool flipX;
    public float framesPerSecond = 30.0f;
    public Color highlightColourA = Color.white;
    public Color highlightColourB = new Color(0.0f, 0.0f, 0.0f, 1.0f);
    public Color highlightColourC = new Color(0.0f, 0.0f, 0.0f, 1.0f);
    public bool cullOutside;
    public float cullFactor = 0.3f;
    public bool scaleWithTransform;
    public float baseScale = 1.0f;
    public bool mergeParts;
    public int frameIndex;
    public int loadedClipId = -1;
    public int loadedAtlasId = -1;
    public bool playing;
    public bool paused;
    public bool started;
    public bool merged;
    public bool partsBuilt;
    public float startTime;
    public float clock;
    public bool updateWhileFrozen;
    public float vertexScale = 1.0f;
    public bool clearSourcesAfterLoad;
    public bool unloadAfterLoad = true;
    public Color tint = Color.white;
    public bool recolourEachFrame;
    public bool applyBaseScaleOnEnable;
    // Playback rate factors: the figure's own speed and a time scale a fading page gives it.
    public float speed = 1.0f;
    // The size the map gives a figure, on top of the vertex scale.
    public float sizeFactor = 1.0f;
    public float timeScale = 1.0f;
    // Objects that share the animation's look without being its parts (the waypoints of a map
    // path); RefreshTargets fades them with it.
    public GameObject[] targets;
    // Three clips the figure can be switched to, by resource name (the map's test panel plays them).
    public QuarnEngine.Object[] clipReferences = new QuarnEngine.Object[3];
    // Clip wraps since the last load, and whether the clip has reached its last frame.
    public int loopCount;
    public bool clipFinished;
    // Four vertex colours given by SetMaterial, kept for parts built later.
    public Color[] materialColours;

    // The world map's name for the switch that stops animations while the map is handled.
    public static bool inputBusy { get { return frozen; } set { frozen = value; } }

    // Per-part buffers the per-frame step writes into (one quad's corners and colours), and
    // what each part's mesh holds (corners; colour and whether it is known).
    Vector3[][] quadBuffers;
    Color[][] colourBuffers;
    Vector3[][] shownCorners;
    Color[] shownColours;
    bool[] coloursShown;
    bool[] cornersShown;
    // The clip's quad id (MeshAnimationData.cachedQuadIds) each part's mesh shows; 0: none known.
    int[] shownQuadIds;
    // The engine mesh behind each part's mesh as the native step last found it (zero before),
    // taken again only while the part's mesh still points at it.
    IntPtr[] partNative;
    // The parts whose corners change on this step and their entries in the clip's cached
    // quads, written together once all are known.
    int[] batchParts;
    int[] batchEntries;
    int batchCount;
    static bool nativeCorners = true;
    static bool nativeQuads = true;

    // The atlas EnsureLoaded last applied, and the id it stored then.
    PackedImage appliedAtlas;
    int appliedAtlasId = -1;

    // What the part meshes show: a frame step that would write the same corners (a clip
    // running slower than the frames) leaves them as they are.
    MeshAnimationData drawnClip;
    int drawnFrame = -1;
    float drawnFactor, drawnUnit, drawnVertexScale, drawnCullFactor;
    bool drawnFlip, drawnCull;

    // The clips this player parsed from assets, by the asset's instance id. A figure that
    // plays its idle clips and its rest clip in turn takes each clip's record again instead of
    // parsing the same bytes into a new one (and computing its corners again) every time: the
    // record is the same, its scale is set again by each load, and what the parse released
    // is released again.
    System.Collections.Generic.Dictionary<int, MeshAnimationData> parsedClips;

    void Awake() { EnsureLoaded(); }

    void OnEnable()
    {
        if (autoPlay)
            Play();
        if (applyBaseScaleOnEnable)
            SetScale(baseScale, false);
    }

    void Start() { Prepare(); }

    void Update() { FrameTick(); }

    public void FrameTick()
    {
        if ((!frozen || updateWhileFrozen) && playing && !paused)
            UpdateFrame();
    }

    public void Play()
    {
        if (playing)
            return;
        startTime = clock = Time.time;
        frameIndex = 0;
        if ((clipSource != null || clipAsset != null || clearSourcesAfterLoad) && atlas != null)
        {
            playing = true;
            paused = false;
        }
        SetPartsActive(true);
    }

    public void Stop()
    {
        if (playing)
        {
            playing = false;
            CancelInvoke();
        }
        SetPartsActive(false);
    }

    void SetPartsActive(bool on)
    {
        if (partObjects == null)
            return;
        for (int i = 0; i < partObjects.Length; i++)
            if (partObjects[i] != null)
                partObjects[i].SetActive(on);
    }

    public void Pause() { paused = true; }

    public void Resume() { paused = false; }

    public void Rewind() { frameIndex = 0; }

    public void SetFrame(int frame)
    {
        if (clip != null)
            frameIndex = Mathf.Clamp(frame, 0, clip.frameCount - 1);
    }

    public void ShowFrame(int frame)
    {
        if (clip == null)
            return;
        SetFrame(frame);
        UpdateFrame();
        Pause();
    }

    public void PlayResourceClip(string path)
    {
        frameIndex = 0;
        startTime = clock = Time.time;
        LoadResourceClip(path);
        UpdateFrame();
    }

    public void PlayAssetClip(TextAsset asset)
    {
        frameIndex = 0;
        startTime = clock = Time.time;
        LoadAssetClip(asset);
        UpdateFrame();
    }

    public void Restart()
    {
        if (!gameObject.activeInHierarchy)
            return;
        if (clipAsset != null)
            PlayAssetClip(clipAsset);
        else if (clipSource != null)
            PlayResourceClip(clipSource.name);
    }

    // Reloads the clip from its sources and restarts it when it was playing.
    public void SetClip()
    {
        loadedClipId = -1;
        EnsureLoaded();
        if (playing)
            Restart();
    }

    public void SetScale(float scale, bool refresh)
    {
        if (clip == null)
            return;
        if (baseScale == 1.0f)
            baseScale = scale;
        clip.SetScale(scale);
        if (refresh)
            UpdateFrame();
    }

    public float GetScale()
    {
        if (clip == null)
        {
            Debug.Log("Mesh animation without a clip has no scale");
            return -1.0f;
        }
        return clip.GetScale();
    }

    public void SetTintAlpha(float alpha)
    {
        tint.a = alpha;
        if (alpha != 1.0f)
            recolourEachFrame = true;
        UpdateFrame();
    }

    public void SetPartColours(ref Color[] colours)
    {
        if (partMeshes == null)
            return;
        for (int i = 0; i < partMeshes.Length; i++)
            if (partMeshes[i] != null)
            {
                partMeshes[i].colors = colours;
                // Colours of their own: the next recolouring writes its own again.
                if (coloursShown != null && i < coloursShown.Length)
                    coloursShown[i] = false;
            }
    }

    // A rate of zero (a page faded out) holds the frame shown: the time base stays consistent.
    const double slowestRate = 0.001;

    double Rate() { return RateOf(speed, timeScale); }

    static double RateOf(float s, float t) { return Math.Max((double)s * t, slowestRate); }

    // Sets the playback speed. With restart the clip starts again from its first frame;
    // without it the frame shown now stays and playback goes on from it at the new rate.
    public void SetSpeed(float value, bool restart)
    {
        Rebase(value, timeScale);
        speed = value;
        if (restart)
            Restart();
    }

    public float GetSpeed() { return speed; }

    // A second rate factor (a fading page slows its figures with it); the frame shown stays.
    public void SetTimeScale(float value)
    {
        Rebase(speed, value);
        timeScale = value;
    }

    // Moves the time base so that the time played so far stays what it is at the new rate.
    void Rebase(float newSpeed, float newTimeScale)
    {
        double oldRate = Rate(), rate = RateOf(newSpeed, newTimeScale);
        startTime = (float)(clock - (clock - startTime) * oldRate / rate);
    }

    // Gives every part mesh the four vertex colours, now and for parts built later.
    public void SetMaterial(Color[] colours)
    {
        if (colours == null || colours.Length != 4)
            return;
        // A fading page gives new colours every frame: they go into the kept array.
        if (materialColours == null || materialColours.Length != 4)
            materialColours = new Color[4];
        Array.Copy(colours, materialColours, 4);
        SetPartColours(ref materialColours);
    }

    // Fades the animation's target objects (and their children's meshes) to the alpha.
    public void RefreshTargets(float alpha)
    {
        if (targets == null)
            return;
        for (int i = 0; i < targets.Length; i++)
            if (targets[i] != null)
                ScreenUtil.SetMeshAlphaRecursive(targets[i].transform, alpha);
    }

    public void SetMergedAlpha(float alpha)
    {
        if (!merged || mergedColours == null || mergedFilter == null)
            return;
        for (int i = 0; i < mergedColours.Length; i++)
            mergedColours[i].a = alpha;
        mergedFilter.mesh.colors = mergedColours;
    }

    public void GetPartFilters(out MeshFilter[] filters) { filters = partFilters; }

    public GameObject[] GetPartObjects() { return partObjects; }

    public PackedImage GetAtlas() { return atlas; }

    public void Prepare()
    {
        bool wasPaused = paused;
        FindAtlas();
        if (clipSource == null && clipAsset == null)
            Debug.LogWarning("Mesh animation " + name + " has no clip source");
        EnsureLoaded();
        started = true;
        if (wasPaused)
        {
            UpdateFrame();
            enabled = false;
        }
    }

    // Runs on every update: the ids are compared first, and an atlas already applied is known
    // by reference, so a loaded clip costs no engine calls here.
    void EnsureLoaded()
    {
        if (loadedClipId < 0 && clipSource != null)
        {
            loadedClipId = clipSource.GetInstanceID();
            LoadResourceClip(clipSource.name);
        }
        if (loadedClipId < 0 && clipAsset != null)
        {
            loadedClipId = clipAsset.GetInstanceID();
            LoadAssetClip(clipAsset);
        }
        if ((object)atlas == (object)appliedAtlas && loadedAtlasId == appliedAtlasId)
            return;
        if (atlas != null && atlas.gameObject.GetInstanceID() != loadedAtlasId)
        {
            loadedAtlasId = atlas.gameObject.GetInstanceID();
            ApplyAtlas();
        }
        appliedAtlas = atlas;
        appliedAtlasId = loadedAtlasId;
    }

    public void LoadResourceClip(string path)
    {
        float scale = BeginLoad();
        clip = clipAsset != null ? ParsedClip(clipAsset) : MeshAnimationData.FromResource(path);
        if (unloadAfterLoad)
            Resources.UnloadUnusedAssets();
        EndLoad(scale);
    }

    public void LoadAssetClip(TextAsset asset)
    {
        float scale = BeginLoad();
        if (asset != null)
            clip = ParsedClip(asset);
        EndLoad(scale);
    }

    // MeshAnimationData.FromAsset(asset), the record of an earlier load of the same asset when
    // there is one (a refused clip is parsed, and refused with its warning, each time).
    MeshAnimationData ParsedClip(TextAsset asset)
    {
        int id = asset.GetInstanceID();
        MeshAnimationData parsed;
        if (parsedClips != null && parsedClips.TryGetValue(id, out parsed))
        {
            Resources.UnloadUnusedAssets();
            return parsed;
        }
        parsed = MeshAnimationData.FromAsset(asset);
        if (parsed != null)
        {
            if (parsedClips == null)
                parsedClips = new System.Collections.Generic.Dictionary<int, MeshAnimationData>();
            parsedClips[id] = parsed;
        }
        return parsed;
    }

    float BeginLoad()
    {
        clipFinished = false;
        frameIndex = 0;
        startTime = clock = Time.time;
        DestroyParts();
        float scale = -1.0f;
        if (clip != null)
            scale = clip.GetScale();
        if (scaleWithTransform)
            scale = transform.lossyScale.x * baseScale;
        return scale;
    }

    void EndLoad(float scale)
    {
        if (clip != null)
        {
            if (scale > 0.0f)
                clip.SetScale(scale);
            int P = clip.partCount;
            partFilters = new MeshFilter[P];
            partMeshes = new Mesh[P];
            partNative = new IntPtr[P];
            partObjects = new GameObject[P];
            quadBuffers = new Vector3[P][];
            colourBuffers = new Color[P][];
            shownCorners = new Vector3[P][];
            shownColours = new Color[P];
            coloursShown = new bool[P];
            cornersShown = new bool[P];
            shownQuadIds = new int[P];
            batchParts = new int[P];
            batchEntries = new int[P];
            batchCount = 0;
            for (int p = 0; p < P; p++)
            {
                quadBuffers[p] = new Vector3[4];
                colourBuffers[p] = new Color[4];
                shownCorners[p] = new Vector3[4];
            }
        }
        if (clearSourcesAfterLoad)
        {
            clipSource = null;
            clipAsset = null;
        }
    }

    void DestroyParts()
    {
        if (partObjects != null)
            for (int i = 0; i < partObjects.Length; i++)
                if (partObjects[i] != null)
                    Destroy(partObjects[i]);
        partObjects = null;
        partFilters = null;
        partsBuilt = false;
    }

    public void UpdateFrame() { UpdateFrameAt(Time.time, Time.deltaTime); }

    // Draws the current frame and advances over a frame step `dt` ending at clock time `now`.
    public void UpdateFrameAt(float now, float dt)
    {
        if (merged)
            return;
        EnsureLoaded();
        if (clip == null)
            return;
        int F = clip.frameCount;
        int frame = Mathf.Clamp(frameIndex, 0, F - 1);
        int previous = frameIndex;
        clock += dt;
        frameIndex = (int)Math.Round((clock - startTime + dt) * framesPerSecond * Rate(), MidpointRounding.ToEven);
        float s = MeshAnimationData.ScreenFactor();
        bool redraw = !partsBuilt || clip != drawnClip || frame != drawnFrame || s != drawnFactor || clip.unitSize != drawnUnit ||
                      flipX != drawnFlip || vertexScale * sizeFactor != drawnVertexScale || cullOutside != drawnCull || cullFactor != drawnCullFactor;
        bool failed = false;
        bool cached = F > 0 && clip.Cacheable;
        if (redraw && cached)
            clip.BuildCornerCache(flipX, s);
        bool fromCache = cached && vertexScale == 1.0f && sizeFactor == 1.0f && !cullOutside;
        if (fromCache && partsBuilt && !recolourEachFrame)
        {
            // The usual step: parts whose quad id is the one they show keep their meshes.
            // Natively where the host can; a part it leaves is stepped here, as is every part
            // on a host without it.
            if (redraw)
            {
                int P = clip.partCount, first = frame * P;
                int[] ids = clip.cachedQuadIds;
                int p = 0;
                while (p < P)
                {
                    if (nativeQuads)
                    {
                        try
                        {
                            p = NativeShow(first, p, P);
                        }
                        catch (MissingMethodException)
                        {
                            nativeQuads = false;
                        }
                        if (p >= P)
                            break;
                    }
                    int id = ids[first + p];
                    if (shownQuadIds[p] != id)
                    {
                        if ((object)partMeshes[p] == null)
                            Debug.Log(name + " has a part without mesh");
                        else
                            ShowCachedCorners(p, first + p, id);
                    }
                    p++;
                }
            }
        }
        else if (F > 0)
            for (int p = 0; p < clip.partCount; p++)
            {
                try
                {
                    UpdatePart(frame, p, s, redraw, fromCache);
                }
                catch (Exception e)
                {
                    Debug.LogWarning("Mesh animation " + name + " part " + p + ": " + e.Message);
                    failed = true;
                }
            }
        if (batchCount > 0 && !WriteBatch())
            failed = true;
        if (redraw && F > 0)
        {
            // A part that failed is drawn again on the next step.
            drawnClip = failed ? null : clip;
            drawnFrame = frame;
            drawnFactor = s;
            drawnUnit = clip.unitSize;
            drawnFlip = flipX;
            drawnVertexScale = vertexScale * sizeFactor;
            drawnCull = cullOutside;
            drawnCullFactor = cullFactor;
        }
        if (mergeParts)
            MergeParts();
        partsBuilt = true;
        if (frameIndex - previous > maxFrameStep)
            frameIndex = previous + maxFrameStep;
        if (frameIndex > F - 1)
        {
            clipFinished = true;
            loopCount++;
            if (loop)
            {
                startTime = clock = now;
                frameIndex = 0;
            }
            else
            {
                frameIndex = F - 1;
                Stop();
            }
        }
        if (!started)
        {
            started = true;
            Stop();
        }
    }

    void UpdatePart(int frame, int p, float s, bool redraw, bool fromCache)
    {
        if (!partsBuilt)
            BuildPart(frame, p);
        if (!redraw && !recolourEachFrame)
            return;
        Mesh mesh = partMeshes[p];
        if ((object)mesh == null)
        {
            Debug.Log(name + " has a part without mesh");
            return;
        }
        if (recolourEachFrame)
            ShowColours(mesh, p, ComputePartColours(p));
        if (!redraw)
            return;
        Vector3[] v;
        if (fromCache)
        {
            int e = frame * clip.partCount + p;
            if (shownQuadIds[p] != clip.cachedQuadIds[e])
                ShowCachedCorners(p, e, clip.cachedQuadIds[e]);
            return;
        }
        else
        {
            v = BuildQuadVertices(frame, p, s);
            if (cullOutside)
            {
                float limit = cullFactor * clip.GetScale();
                bool outside = false;
                for (int k = 0; k < 4; k++)
                    if (Mathf.Abs(v[k].x) > limit || Mathf.Abs(v[k].y) > limit)
                        outside = true;
                if (outside)
                    for (int k = 0; k < 4; k++)
                        v[k].x -= 1000.0f;
            }
        }
        ShowCorners(mesh, p, v);
    }

    // Queues the clip's cached quad at `entry` (of id `id`, not the one the part shows) for the
    // part's mesh unless it holds the same corners already.
    void ShowCachedCorners(int p, int entry, int id)
    {
        Vector3[] v = clip.cachedQuads[entry];
        Vector3[] shown = shownCorners[p];
        shownQuadIds[p] = id;
        if (cornersShown[p] && MeshAnimationData.SameCorners(v, shown))
            return;
        for (int k = 0; k < 4; k++)
            shown[k] = v[k];
        cornersShown[p] = true;
        batchParts[batchCount] = p;
        batchEntries[batchCount] = entry;
        batchCount++;
    }

    // Writes the queued quads to their meshes, by one internal call where the host has it; a
    // mesh it cannot take is written by its own setter, which says why. Answers false when a
    // part failed (it is drawn again on the next step).
    bool WriteBatch()
    {
        int n = batchCount, done = 0;
        bool ok = true;
        batchCount = 0;
        while (done < n)
        {
            if (nativeCorners)
            {
                try
                {
                    done += NativeWrite(done, n - done);
                }
                catch (MissingMethodException)
                {
                    nativeCorners = false;
                }
            }
            if (done >= n)
                break;
            int p = batchParts[done];
            try
            {
                partMeshes[p].vertices = clip.cachedQuads[batchEntries[done]];
            }
            catch (Exception e)
            {
                Debug.LogWarning("Mesh animation " + name + " part " + p + ": " + e.Message);
                cornersShown[p] = false;
                shownQuadIds[p] = 0;
                ok = false;
            }
            done++;
        }
        return ok;
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    int NativeWrite(int first, int count)
    {
        return SetQuadCorners(partMeshes, clip.cachedQuads, batchParts, batchEntries, first, count);
    }

    // For i in [first, first + count), sets the vertices of meshes[parts[i]] to
    // quads[entries[i]] as the `vertices` setter would, stopping at the first it cannot write
    // (a mesh gone or not readable, a quad missing); answers how many it wrote.
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int SetQuadCorners(Mesh[] meshes, Vector3[][] quads, int[] parts, int[] entries, int first, int count);

    // Whether the host has the native cached step (else every part is stepped here).
    public static bool nativeCachedStep { get { return nativeQuads; } }

    [MethodImpl(MethodImplOptions.NoInlining)]
    int NativeShow(int first, int from, int count)
    {
        return ShowCachedQuads(partMeshes, partNative, clip.cachedQuads, clip.cachedQuadIds, first, from, count, shownQuadIds, cornersShown);
    }

    // Parts [from, count) of the cached step of a clip frame (part p's cached quad at
    // first + p): as each would be stepped by ShowCachedCorners, its mesh written at once,
    // but compared with the mesh itself, so a part it steps has its shown corners unknown
    // (cornersShown false). Stops at the first part it cannot step so (no mesh, a mesh the
    // setter would refuse or report on), leaving it untouched; answers that part, or `count`.
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int ShowCachedQuads(Mesh[] meshes, IntPtr[] notes, Vector3[][] quads, int[] ids, int first, int from, int count, int[] shownIds,
                                      bool[] cornersShown);

    // Writes the corners to the part's mesh unless it holds them already.
    void ShowCorners(Mesh mesh, int p, Vector3[] v)
    {
        shownQuadIds[p] = 0;
        Vector3[] shown = shownCorners[p];
        if (cornersShown[p])
        {
            bool same = true;
            for (int k = 0; k < 4 && same; k++)
                same = v[k].x == shown[k].x && v[k].y == shown[k].y && v[k].z == shown[k].z;
            if (same)
                return;
        }
        mesh.vertices = v;
        for (int k = 0; k < 4; k++)
            shown[k] = v[k];
        cornersShown[p] = true;
    }

    // Writes the four colours (all equal) to the part's mesh unless it holds them already.
    void ShowColours(Mesh mesh, int p, Color[] colours)
    {
        Color c = colours[0];
        Color shown = shownColours[p];
        if (coloursShown[p] && c.r == shown.r && c.g == shown.g && c.b == shown.b && c.a == shown.a)
            return;
        mesh.colors = colours;
        shownColours[p] = c;
        coloursShown[p] = true;
    }

    void BuildPart(int frame, int p)
    {
        if (partObjects[p] != null)
            return;
        Mesh mesh = new Mesh();
        mesh.MarkDynamic();
        cornersShown[p] = coloursShown[p] = false;
        ShowCorners(mesh, p, BuildQuadVertices(frame, p));
        Vector2[] uvs = GetPartUVs(p);
        if (uvs != null)
            mesh.uv = uvs;
        mesh.triangles = quadTriangles;
        ShowColours(mesh, p, ComputePartColours(p));
        if (materialColours != null && materialColours.Length == 4)
        {
            mesh.colors = materialColours;
            coloursShown[p] = false;
        }
        Bounds b = mesh.bounds;
        mesh.bounds = new Bounds(b.center, new Vector3(40000.0f, 100.0f, 1000.0f));
        GameObject part = (GameObject)Instantiate(partPrefab, Vector3.zero, Quaternion.identity);
        partObjects[p] = part;
        MeshFilter filter = part.GetComponent<MeshFilter>();
        filter.mesh = mesh;
        partFilters[p] = filter;
        partMeshes[p] = mesh;
        part.transform.parent = transform;
        part.transform.localPosition = Vector3.zero;
        part.transform.localScale = Vector3.one;
        ApplyAtlasToPart(p);
    }

    // The part's four corners of the frame, in the part's own buffer.
    Vector3[] BuildQuadVertices(int frame, int p) { return BuildQuadVertices(frame, p, MeshAnimationData.ScreenFactor()); }

    Vector3[] BuildQuadVertices(int frame, int p, float s)
    {
        Vector3[] quad = quadBuffers[p];
        for (int k = 0; k < 4; k++)
            quad[k] = clip.Corner(k, frame, p, flipX, s) * (vertexScale * sizeFactor);
        return quad;
    }

    Vector2[] GetPartUVs(int p)
    {
        if (clip == null)
        {
            Debug.Log(name + ": no clip for the part's texture corners");
            return null;
        }
        if (atlas == null)
        {
            Debug.Log(name + ": no atlas for the part's texture corners");
            FindAtlas();
            if (atlas == null)
                return null;
        }
        // The atlas reads its description in its own Start, which a scene loaded through the
        // Loading scene may run after this part is built: read it now, or the part gets no
        // texture corners and is never drawn.
        atlas.EnsureReady();
        return atlas.GetUVs(clip.GetPartImage(p));
    }

    static bool Lists(int[] parts, int p)
    {
        for (int i = 0; i < parts.Length; i++)
            if (parts[i] == p)
                return true;
        return false;
    }

    Color[] ComputePartColours(int p)
    {
        Color t = tint;
        if (highlightPartsA != null && highlightPartsA.Length > 0)
        {
            for (int i = 0; i < highlightPartsA.Length; i++)
                if (highlightPartsA[i] == p)
                    t = t * highlightColourA;
            if (highlightPartsB != null)
                for (int i = 0; i < highlightPartsB.Length; i++)
                    if (highlightPartsB[i] == p)
                        t = t * highlightColourB;
            if (highlightPartsC != null)
                for (int i = 0; i < highlightPartsC.Length; i++)
                    if (highlightPartsC[i] == p)
                        t = t * highlightColourC;
        }
        Color c = baseColour * t;
        Color[] colours = colourBuffers[p];
        for (int k = 0; k < 4; k++)
            colours[k] = c;
        return colours;
    }

    public void FindAtlas()
    {
        if (atlasPrefab != null)
        {
            foreach (GameObject o in GameObject.FindGameObjectsWithTag(atlasTag))
            {
                PackedImage found = o.GetComponent<PackedImage>();
                if (found != null && found.name == atlasPrefab.name)
                    atlas = found;
            }
            if (atlas == null)
            {
                GameObject copy = (GameObject)Instantiate(atlasPrefab, Vector3.zero, Quaternion.identity);
                PackedImage made = copy.GetComponent<PackedImage>();
                if (made != null)
                {
                    atlas = made;
                    copy.name = atlasPrefab.name;
                }
                else
                {
                    Debug.LogWarning("Atlas prefab " + atlasPrefab.name + " carries no atlas");
                    Destroy(copy);
                }
            }
        }
        if (atlas == null)
        {
            GameObject first = GameObject.FindWithTag(atlasTag);
            PackedImage found = first != null ? first.GetComponent<PackedImage>() : null;
            if (found != null)
            {
                Debug.LogWarning("Mesh animation " + name + " takes the first tagged atlas " + found.name);
                atlas = found;
            }
            else
                Debug.LogWarning("Mesh animation " + name + " finds no atlas");
        }
        if (atlas != null && autoPlay)
            Play();
    }

    void ApplyAtlas()
    {
        if (partMaterial != null && partMaterial.mainTexture != null)
            atlas.SetTextureSize(partMaterial.mainTexture.width, partMaterial.mainTexture.height);
        if (atlas != null && partObjects != null)
            for (int p = 0; p < partObjects.Length; p++)
                ApplyAtlasToPart(p);
    }

    void ApplyAtlasToPart(int p)
    {
        GameObject part = partObjects[p];
        if (part == null || clip == null)
            return;
        Renderer r = part.GetComponent<Renderer>();
        if (r != null)
            r.material = partMaterial != null ? partMaterial : (atlas != null ? atlas.material : null);
        int image = clip.GetPartImage(p);
        string imageName = atlas != null && atlas.images != null && image >= 0 && image < atlas.images.Length ? atlas.images[image].name : "";
        part.name = "Part " + p + " of " + imageName;
    }

    void MergeParts()
    {
        merged = true;
        int n = clip.partCount;
        Debug.Log("Mesh animation merges " + n + " parts");
        Vector3[] vertices = new Vector3[4 * n];
        Vector2[] uvs = new Vector2[4 * n];
        int[] triangles = new int[6 * n];
        mergedColours = new Color[4 * n];
        for (int i = 0; i < n; i++)
        {
            Mesh m = partMeshes[i];
            Vector3[] v = m != null ? m.vertices : null;
            Vector2[] uv = m != null ? m.uv : null;
            for (int j = 0; j < 4; j++)
            {
                if (v != null && j < v.Length)
                    vertices[4 * i + j] = v[j];
                if (uv != null && j < uv.Length)
                    uvs[4 * i + j] = uv[j];
                mergedColours[4 * i + j] = Color.white;
            }
            int b = 4 * i;
            triangles[6 * i] = b;
            triangles[6 * i + 1] = b + 1;
            triangles[6 * i + 2] = b + 2;
            triangles[6 * i + 3] = b + 3;
            triangles[6 * i + 4] = b + 2;
            triangles[6 * i + 5] = b + 1;
            if (partObjects[i] != null)
                Destroy(partObjects[i]);
        }
        Mesh mesh = new Mesh();
        mesh.MarkDynamic();
        mesh.vertices = vertices;
        mesh.uv = uvs;
        mesh.triangles = triangles;
        mesh.colors = mergedColours;
        GameObject holder = (GameObject)Instantiate(partPrefab, Vector3.zero, Quaternion.identity);
        mergedFilter = holder.GetComponent<MeshFilter>();
        holder.transform.parent = transform;
        holder.transform.localPosition = Vector3.zero;
        mergedFilter.mesh = mesh;
        enabled = false;
    }
}
