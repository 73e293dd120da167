using System;
using System.Collections;
using System.Globalization;
using QuarnEngine;

// One episode of the episode map: fifteen level slots along a path, each with its number label,
// up to three stars, the current-level marker and the picture of a friend at that level; the
// episode's background, animation and path theme; and the episode's lock state. The episode
// view owns four of these and tells each which episode it shows and whether it is locked.
// After a change of episode the labels are refreshed one per frame, so a turn never stalls.
public class LevelPathView : MonoBehaviour
{
    public const int SlotCount = 15;
    public const string backgroundPrefix = "mappaths/background";
    public const string clipPrefix = "clips/episode";
    public const string introSuffix = "i";
    public const string friendPictureWarning = "Level path: friend picture failed: ";
    public const string pictureLoaderWarning = "Level path: friend pictures not loaded yet, asking for them";
    public const string missingThemeWarning = "Level path: no background loaded for world ";
    public const string returnToIdleName = "ReturnToIdle";
    public const string retryThemeName = "ApplyTheme";
    public static readonly Vector3 away = new Vector3(1000.0f, 0.0f, 0.0f);
    public static readonly Vector3 farAway = new Vector3(0.0f, 20000.0f, 20000.0f);

    // Local x, y and z of the three stars and the two friend frames of a slot (x and z in
    // design pixels).
    static readonly Vector3[] decorationPlaces =
    {
        new Vector3(-32.0f, -0.01f, -30.0f), new Vector3(0.0f, -0.01f, -37.0f), new Vector3(37.0f, -0.01f, -31.0f),
        new Vector3(67.0f, -0.15f, 8.0f), new Vector3(15.0f, -0.15f, 8.0f),
    };

    public Renderer pathRenderer;
    public MeshAnimation episodeAnimation;
    public MapEpisodeView episodeView;
    public Transform labelRoot;
    public Transform markerRoot;
    public Transform gateRoot;
    public Transform slotRoot;
    public Transform friendRoot;
    public ResourceMeshLoader background;
    public GameObject[] slotPrefabs = new GameObject[4];
    public AtlasSprite[] labels;
    public Transform[] slotCache = new Transform[0];
    public int themeIndex;
    public int firstLevel = 1;
    public int pendingLabel;
    public bool episodeLocked;
    public bool gateHidden;
    public bool levelLocked;
    public bool labelsDirty;
    public bool showingAll = true;
    public bool introPlayed;
    public bool running;
    public bool lockRecheck;
    public float lockRecheckTime;
    public bool slotsBuilt;
    public bool themeFound = true;
    public int lastTheme = -1;
    // Read by the episode view: the node parent whose child k is the node of the page's level
    // k, the holder its figure stands on when no gate is open, and whether the page is drawn
    // mirrored.
    public Transform nodeRoot;
    public Transform markerHolder;
    public bool mirrored;

    public int EpisodeNumber { get { return (int)Math.Floor(firstLevel * 1.0 / SlotCount) + 1; } }

    int EpisodeCount { get { return episodeView != null ? episodeView.episodeCount : 0; } }

    int EpisodeLimit { get { return (EpisodeCount + 1) * SlotCount; } }

    bool WithinReach { get { return EpisodeNumber <= EpisodeCount + 1 || EpisodeCount == 0; } }

    static string Decimal(int n) { return n.ToString(CultureInfo.InvariantCulture); }

    void Awake()
    {
        labels = new AtlasSprite[SlotCount];
        for (int i = 0; i < SlotCount && labelRoot != null && i < labelRoot.childCount; i++)
            labels[i] = labelRoot.GetChild(i).GetComponent<AtlasSprite>();
        ApplyEpisodeLock();
    }

    void Start()
    {
        BuildSlots();
        RefreshAllSlots();
        foreach (AtlasSprite label in labels)
            if (label != null)
                label.Rebuild();
        StartCoroutine(new RefreshRoutine(this));
    }

    // The level path's late refresh: 0.8 s after the start every label that still exists is
    // rebuilt once more, from the array the view holds then.
    public sealed class RefreshRoutine : IEnumerator
    {
        readonly LevelPathView owner;
        AtlasSprite[] sprites;
        int index;
        AtlasSprite sprite;
        object current;
        int state;

        public RefreshRoutine(LevelPathView view) { owner = view; }

        public object Current { get { return current; } }

        public bool MoveNext()
        {
            switch (state)
            {
                case 0:
                    current = new WaitForSeconds(0.8f);
                    state = 1;
                    return true;
                case 1:
                    state = 2;
                    current = null;
                    sprites = owner != null ? owner.labels : null;
                    if (sprites == null)
                        return false;
                    for (index = 0; index < sprites.Length; index++)
                    {
                        sprite = sprites[index];
                        if (sprite != null)
                            sprite.Rebuild();
                    }
                    return false;
                default:
                    return false;
            }
        }

        public void Reset() { throw new NotSupportedException(); }
    }

    public void BuildSlots()
    {
        if (slotRoot == null || friendRoot == null || slotPrefabs == null || slotPrefabs.Length < 4)
            return;
        float u = ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale();
        Quaternion turned = Quaternion.Euler(90.0f, 0.0f, 0.0f);
        for (int i = 0; i < SlotCount && i < slotRoot.childCount && i < friendRoot.childCount; i++)
        {
            Transform a = slotRoot.GetChild(i);
            Transform b = friendRoot.GetChild(i);
            float s = SlotScale(a);
            for (int k = 0; k < 5; k++)
            {
                GameObject prefab = slotPrefabs[k < 3 ? k : 3];
                if (prefab == null)
                    continue;
                GameObject made = (GameObject)Instantiate(prefab, Vector3.zero, turned);
                Transform t = made.transform;
                t.parent = k < 3 ? a : b;
                Vector3 place = decorationPlaces[k];
                t.localPosition = new Vector3(place.x * s * u, place.y, place.z * s * u);
                t.localScale = Vector3.one;
                if (k < 3)
                    ScreenUtil.ScaleMesh(t, s, s, s);
                else
                {
                    float f = 1.3f + i * 0.01f;
                    ScreenUtil.ScaleMesh(t, -s * f, s * f, s * f);
                    if (t.childCount > 0)
                        ScreenUtil.ScaleMesh(t.GetChild(0), -s, s, s);
                }
            }
        }
        slotsBuilt = true;
    }

    static float SlotScale(Transform slot)
    {
        ScaledMeshSprite sprite = slot.GetComponent<ScaledMeshSprite>();
        return sprite != null ? sprite.preScaleA * sprite.preScaleB : 1.0f;
    }

    public void RefreshAllSlots()
    {
        if (!slotsBuilt || slotRoot == null)
            return;
        // The slots go back under the slot root once for all fifteen, and under their labels
        // again once: the same end as fifteen single refreshes, without their reparenting.
        CollectSlots();
        for (int i = 0; i < slotCache.Length; i++)
            RefreshSlotContent(i);
        HangSlotsUnderLabels();
    }

    public void RefreshSlot(int i)
    {
        if (!slotsBuilt)
            return;
        CollectSlots();
        RefreshSlotContent(i);
        HangSlotsUnderLabels();
    }

    // Fills the slot cache at first use and puts every cached slot back under the slot root.
    void CollectSlots()
    {
        if (slotCache.Length == 0 && slotRoot != null)
        {
            slotCache = new Transform[slotRoot.childCount];
            for (int k = 0; k < slotCache.Length; k++)
                slotCache[k] = slotRoot.GetChild(k);
        }
        foreach (Transform cached in slotCache)
            if (cached != null)
                cached.parent = slotRoot;
    }

    // Every cached slot hangs under its label, so that a slot is hidden with its label.
    void HangSlotsUnderLabels()
    {
        for (int k = 0; k < slotCache.Length && labelRoot != null && k < labelRoot.childCount; k++)
            if (slotCache[k] != null)
                slotCache[k].parent = labelRoot.GetChild(k);
    }

    // The stars of slot i (those of a played level, and of the level reached while a gate is
    // pending) and its friend.
    void RefreshSlotContent(int i)
    {
        if (i >= 0 && i < slotCache.Length && slotCache[i] != null)
        {
            Transform slot = slotCache[i];
            int level = i + firstLevel;
            int stars = 0;
            if (level < GameState.level || (level == GameState.level && GameState.gateStage > -1))
                stars = GameState.GetLevelStars(level - 1);
            int n = slot.childCount;
            for (int j = 0; j < 3 && n - 3 + j >= 0; j++)
            {
                Renderer r = slot.GetChild(n - 3 + j).GetComponent<Renderer>();
                if (r != null)
                    r.enabled = j < stars;
            }
        }
        ShowFriendAt(i);
    }

    public void ShowFriendAt(int i)
    {
        try
        {
            if (friendRoot == null || i < 0 || i >= friendRoot.childCount)
                return;
            Transform b = friendRoot.GetChild(i);
            int level = i + firstLevel;
            GameAppController app = GameAppController.Instance;
            string id = app != null ? app.GetFriendsAtLevel(level - 1) : "";
            Transform frame0 = b.childCount > 0 ? b.GetChild(0) : null;
            Transform frame1 = b.childCount > 1 ? b.GetChild(1) : null;
            if (string.IsNullOrEmpty(id))
            {
                ShowFrame(frame0, false);
                ShowFrame(frame1, false);
                return;
            }
            ProfilePictureLoader loader = app.pictureLoader;
            if (loader != null && !loader.atlasLoaded)
            {
                Debug.LogWarning(pictureLoaderWarning);
                loader.Request();
                app.StartCoroutine(loader.StartDownload(null));
            }
            float size = SlotScale(b) * 0.5f * 1.25f;
            Transform shown = level <= GameState.level ? frame0 : frame1;
            Transform other = shown == frame0 ? frame1 : frame0;
            ShowFrame(shown, true);
            ShowFrame(other, false);
            if (shown != null && shown.childCount > 0 && loader != null)
            {
                Transform quad = shown.GetChild(0);
                loader.BuildPictureQuad(quad.gameObject, id, false);
                ScreenUtil.ScaleMesh(quad, -size, size, size);
            }
        }
        catch (Exception e)
        {
            Debug.LogWarning(friendPictureWarning + e.Message);
        }
    }

    static void ShowFrame(Transform frame, bool on)
    {
        if (frame == null)
            return;
        Renderer r = frame.GetComponent<Renderer>();
        if (r != null)
            r.enabled = on;
        if (frame.childCount > 0)
        {
            Renderer quad = frame.GetChild(0).GetComponent<Renderer>();
            if (quad != null)
                quad.enabled = on;
        }
    }

    public void SetLevel(int level)
    {
        if (level != firstLevel)
        {
            firstLevel = level;
            labelsDirty = true;
            pendingLabel = 0;
            RefreshBackground();
            ApplyTheme();
            PlayIdleClip();
        }
        if (firstLevel > GameState.level)
        {
            MoveLocal(labelRoot, away);
            MoveLocal(markerRoot, away);
        }
        else
        {
            MoveLocal(labelRoot, Vector3.zero);
            MoveLocal(markerRoot, Vector3.zero);
            if (firstLevel + SlotCount < GameState.level)
            {
                if (!showingAll)
                    ShowAllLevels();
            }
            else if (showingAll)
                ShowProgress();
        }
        if (level > EpisodeLimit)
        {
            SetLocked(true);
            UpdateLock(true);
        }
    }

    static void MoveLocal(Transform t, Vector3 p)
    {
        if (t != null)
            t.localPosition = p;
    }

    public void SetLocked(bool locked)
    {
        if (firstLevel > EpisodeLimit)
            locked = true;
        if (locked != episodeLocked)
        {
            episodeLocked = locked;
            ApplyEpisodeLock();
        }
    }

    public void UpdateLock(bool locked)
    {
        if ((firstLevel > EpisodeLimit || GameState.level < firstLevel) && firstLevel != 16)
            locked = true;
        if (locked != levelLocked)
        {
            levelLocked = locked;
            ApplyLockVisual();
        }
    }

    public void SetGateHidden(bool hidden)
    {
        if (hidden == gateHidden)
            return;
        gateHidden = hidden;
        if (gateRoot != null && gateRoot.childCount > 0)
            gateRoot.GetChild(0).localPosition = hidden ? away : Vector3.zero;
    }

    public void RequestLabelRefresh()
    {
        labelsDirty = true;
        pendingLabel = 0;
    }

    // The gate object of the page, which the episode view tests for taps.
    public Transform GateObject { get { return gateRoot != null && gateRoot.childCount > 0 ? gateRoot.GetChild(0) : null; } }

    // A tap on the gate begins: its labels are drawn again at once.
    public void RefreshTitle() { RefreshNumbers(); }

    public void ApplyEpisodeLock()
    {
        if (background != null)
            background.transform.localPosition = episodeLocked ? farAway : Vector3.zero;
        ApplyLockVisual();
    }

    public void ApplyLockVisual()
    {
        if (episodeAnimation == null)
            return;
        if (levelLocked || episodeLocked)
        {
            if (running)
            {
                episodeAnimation.enabled = false;
                episodeAnimation.transform.localPosition = farAway;
            }
            else
            {
                episodeAnimation.enabled = true;
                episodeAnimation.transform.localPosition = Vector3.zero;
                lockRecheck = true;
                lockRecheckTime = Time.time + 2.0f * Time.deltaTime;
            }
        }
        else
        {
            episodeAnimation.enabled = true;
            episodeAnimation.transform.localPosition = Vector3.zero;
        }
    }

    public void ShowAllLevels()
    {
        showingAll = true;
        for (int i = 0; labelRoot != null && i < labelRoot.childCount; i++)
            labelRoot.GetChild(i).gameObject.SetActive(true);
        for (int i = 0; markerRoot != null && i < markerRoot.childCount; i++)
        {
            Renderer r = markerRoot.GetChild(i).GetComponent<Renderer>();
            if (r != null)
                r.enabled = false;
        }
        RefreshAllSlots();
    }

    public void ShowProgress()
    {
        showingAll = false;
        int L = GameState.level;
        if (L == firstLevel + 14 && GameState.unlockedLevel == L && GameState.gateStage > -1)
        {
            ShowAllLevels();
            return;
        }
        for (int i = 0; i < SlotCount; i++)
        {
            if (labelRoot != null && i < labelRoot.childCount)
                labelRoot.GetChild(i).gameObject.SetActive(firstLevel + i < L);
            if (markerRoot != null && i < markerRoot.childCount)
            {
                Renderer r = markerRoot.GetChild(i).GetComponent<Renderer>();
                if (r != null)
                    r.enabled = firstLevel + i == L;
            }
        }
        RefreshAllSlots();
    }

    public void RefreshBackground()
    {
        if (background == null)
            return;
        string name = backgroundPrefix + Decimal(EpisodeNumber);
        if (name != background.resourceName && WithinReach)
            background.Apply(name);
    }

    public void PlayIdleClip()
    {
        introPlayed = false;
        PlayEpisodeClip(clipPrefix + Decimal(EpisodeNumber));
    }

    // After the intro the episode's idle clip plays again; the intro stays played.
    public void ReturnToIdle() { PlayEpisodeClip(clipPrefix + Decimal(EpisodeNumber)); }

    bool PlayEpisodeClip(string path)
    {
        if (episodeAnimation == null || !WithinReach)
            return false;
        episodeAnimation.clipAsset = null;
        episodeAnimation.frameIndex = 0;
        episodeAnimation.PlayResourceClip(path);
        episodeAnimation.Play();
        return true;
    }

    public void PlayIntroClip()
    {
        if (episodeAnimation == null || !WithinReach || introPlayed)
            return;
        introPlayed = true;
        PlayEpisodeClip(clipPrefix + Decimal(EpisodeNumber) + introSuffix);
        int frames = episodeAnimation.clip != null ? episodeAnimation.clip.frameCount : 1;
        float hold = (float)((frames - 1) * 1.0 / 30);
        CancelInvoke();
        Invoke(returnToIdleName, hold);
    }

    public void ApplyTheme()
    {
        if (episodeView == null)
            return;
        int theme = episodeView.EpisodeOfLevel(firstLevel);
        int[] ids = episodeView.backgroundIds;
        if (ids != null && themeIndex >= 0 && themeIndex < ids.Length && ids[themeIndex] == theme && lastTheme == theme)
            return;
        int idx = ids != null ? Array.IndexOf(ids, theme) : -1;
        if (idx >= 0)
        {
            themeFound = true;
            themeIndex = idx;
            Texture[] textures = episodeView.backgroundTextures;
            if (pathRenderer != null && textures != null && idx < textures.Length)
                pathRenderer.sharedMaterial.mainTexture = textures[idx];
            PackedImage[] atlases = episodeView.backgroundAtlases;
            if (episodeAnimation != null && WithinReach && atlases != null && idx < atlases.Length && atlases[idx] != null)
            {
                episodeAnimation.atlas = atlases[idx];
                episodeAnimation.atlasPrefab = atlases[idx].gameObject;
                episodeAnimation.FindAtlas();
            }
        }
        else if (themeFound)
        {
            themeFound = false;
            Debug.LogWarning(missingThemeWarning + Decimal(theme));
            Invoke(retryThemeName, 0.05f);
        }
        else
            episodeView.ShowEpisodeName(theme);
        lastTheme = theme;
    }

    void Update()
    {
        running = true;
        if (labelsDirty)
        {
            if (pendingLabel < SlotCount)
            {
                RefreshSlot(pendingLabel);
                ShowLabel(pendingLabel);
                pendingLabel++;
            }
            if (pendingLabel >= SlotCount)
                labelsDirty = false;
        }
        if (lockRecheck && Time.time > lockRecheckTime)
        {
            lockRecheck = false;
            ApplyLockVisual();
        }
    }

    void ShowLabel(int i)
    {
        if (labels != null && i < labels.Length && labels[i] != null)
            labels[i].SetText(Decimal(firstLevel + i));
    }

    public void RefreshNumbers()
    {
        for (int i = 0; i < SlotCount; i++)
        {
            RefreshSlot(i);
            ShowLabel(i);
        }
        pendingLabel = 0;
        labelsDirty = false;
    }
}
