using System.Collections.Generic;
using System.Globalization;
using QuarnEngine;

// One page of the page-carousel map: an episode's picture with its path. While the page is
// active and not yet built it puts a level node on every waypoint of the path (done, current
// or locked), sized to the waypoint on screen, places the player's figure, its companion and
// the page marker, and from then on turns taps on its nodes into the level-start screen. It
// also scales, fades and shows or hides itself for the map's flip. Nodes are built lazily, on
// active pages only and never while the map is dragged, so a swipe never stalls.
public class WorldMapBuilder : GameBehaviour
{
    public const int MapScreen = 1;
    public const int GateScreen = 2;
    public const int LevelStartScreen = 9;
    public const char waypointSeparator = ':';

    public static bool companionPlaced;

    public MenuController menu;
    public MeshAnimation waypointAnimation;
    public Transform waypointTransform;
    public MeshAnimation progressAnimation;
    public Transform progressTransform;
    public QuarnEngine.Object[] levelAssets = new QuarnEngine.Object[0];
    public string[] levelNames = new string[0];
    public MeshAnimation introAnimation;
    public Transform introTransform;
    public List<MapLevelNode> nodes = new List<MapLevelNode>();
    public GameObject markerHolder;
    public MapTouchHighlighter touchHighlighter;
    public MapLevelNode currentNode;
    public int firstLevelOffset;
    public int levelsPerPage = 15;
    public int reached;
    public int pageIndex = -1;
    public bool introVisible = true;
    public float pageScale = 1.0f;
    public bool built;
    public bool placed;
    public bool introPlaced;
    public bool figuresPlaced;
    public float introSpeed = 0.7f;
    public float markerSpeed = 0.85f;
    public bool tintAlways = true;
    public float uiScale = 1.0f;
    public float figureScale = 1.0f;
    public float alpha = 1.0f;
    // What a loaded map piece hands over: its content root and the scale of its animations.
    public Transform contentRoot;
    public float animationScale = 1.0f;

    static WorldMap Map { get { return WorldMap.Instance; } }

    public int LevelCount { get { return Mathf.Max(levelAssets != null ? levelAssets.Length : 0, levelNames != null ? levelNames.Length : 0); } }

    void Start()
    {
        uiScale = ScreenUtil.GetUiScale();
        if (menu == null && Map != null)
            menu = Map.menu;
    }

    bool IsFront { get { WorldMap m = Map; return m != null && m.currentPage == pageIndex; } }

    GameObject[] Waypoints()
    {
        if (waypointAnimation == null)
            return new GameObject[0];
        GameObject[] w = waypointAnimation.targets;
        return w ?? new GameObject[0];
    }

    void Update()
    {
        if (transform.childCount == 0)
            return;
        WorldMap map = Map;
        bool dragging = map != null && map.dragging;
        if (built && !placed && !dragging)
            PlaceOnFront(map);
        if (!built && !dragging)
            Build(map);
        RefreshPath();
        if ((menu == null || menu.currentScreen == MapScreen) && IsFront && (map == null || !map.flipping))
            DispatchTouches();
    }

    void PlaceOnFront(WorldMap map)
    {
        if (IsFront && map != null)
        {
            if (introAnimation != null)
                introAnimation.gameObject.SetActive(introVisible);
            if (map.pageMarker != null && markerHolder != null)
                map.pageMarker.transform.localPosition = Vector3.zero;
            if (map.companion != null && map.character != null && !companionPlaced)
            {
                companionPlaced = true;
                float dx = 0.13f * figureScale * (map.character.flipX ? -1.0f : 1.0f);
                map.companion.transform.position = map.character.transform.position + new Vector3(dx, 0.0f, 0.0f);
            }
        }
        placed = true;
    }

    public void Build(WorldMap map)
    {
        if (waypointAnimation != null)
            waypointTransform = waypointAnimation.transform;
        if (progressAnimation != null)
            progressTransform = progressAnimation.transform;
        if (introAnimation != null)
            introTransform = introAnimation.transform;
        if (nodes.Count == 0 && Waypoints().Length > 0)
            BuildNodes(map);
        PlaceIntro();
    }

    // The on-screen width of a renderer's bounds, in pixels.
    static float ScreenWidth(Renderer r)
    {
        if (r == null)
            return 0.0f;
        Camera camera = ScreenUtil.GetCamera();
        Bounds b = r.bounds;
        return camera.WorldToScreenPoint(b.max).x - camera.WorldToScreenPoint(b.min).x;
    }

    public void BuildNodes(WorldMap map)
    {
        GameObject[] W = Waypoints();
        int n = LevelCount;
        int startReached = reached;
        bool grown = false;
        float firstHalfWidth = 0.0f;
        PackedImage atlas = waypointAnimation != null ? waypointAnimation.GetAtlas() : null;
        for (int i = 0; i < n; i++)
        {
            int w = W.Length - 1 - i;
            GameObject waypoint = w >= 0 ? W[w] : null;
            if (waypoint == null)
            {
                built = false;
                continue;
            }
            Renderer wr = waypoint.GetComponent<Renderer>();
            string name = waypoint.name;
            int cut = name.LastIndexOf(waypointSeparator);
            string imageName = cut >= 0 ? name.Substring(cut + 1) : name;
            int image = atlas != null ? atlas.IndexOf(imageName) : -1;
            Vector3 centre = wr != null ? wr.bounds.center : waypoint.transform.position;
            Vector3 position = new Vector3(centre.x, centre.y, transform.position.z - 0.2f);
            float imageWidth = atlas != null && image >= 0 ? atlas.GetSubImage(image).width : 0.0f;
            float s = imageWidth > 0.0f ? ScreenWidth(wr) / imageWidth : 1.0f;
            if (GameState.gateStage > -1 && reached == startReached && !grown)
            {
                reached++;
                grown = true;
            }
            GameObject prefab = null;
            if (map != null)
            {
                if (i >= reached)
                    prefab = map.lockedNodePrefab;
                else if (i < reached - 1)
                    prefab = map.doneNodePrefab;
                else
                    prefab = GameState.gateStage > -1 ? map.lockedNodePrefab : map.currentNodePrefab;
            }
            if (prefab == null)
                continue;
            GameObject made = (GameObject)Instantiate(prefab, position, prefab.transform.rotation);
            MapLevelNode node = made.GetComponent<MapLevelNode>();
            float halfWidth = ScreenWidth(made.GetComponent<Renderer>()) / 2.0f;
            if (i == 0)
                firstHalfWidth = halfWidth;
            if (node == null)
                continue;
            node.positionInPage = i + 1;
            node.levelNumber = i + 1 + firstLevelOffset;
            if (node.levelNumber < GameState.minLevel)
                made.SetActive(false);
            node.onMap = true;
            node.levelDataName = levelNames != null && i < levelNames.Length && !string.IsNullOrEmpty(levelNames[i])
                ? levelNames[i] : (levelAssets != null && i < levelAssets.Length && levelAssets[i] != null ? levelAssets[i].name : "");
            if (i == reached - 1)
            {
                node.isCurrent = true;
                if (map != null)
                    map.currentNode = node;
            }
            node.nodeScale = s;
            node.ShowStars(GameState.GetLevelStars(firstLevelOffset + i));
            node.SetNumberText((firstLevelOffset + i + 1).ToString(CultureInfo.InvariantCulture));
            node.ScaleNumber(s / uiScale);
            node.ApplySize(s / uiScale / transform.localScale.x);
            node.SetTouchMargin((int)(firstHalfWidth - halfWidth));
            nodes.Add(node);
            made.transform.parent = waypoint.transform;
            ResetWaypoints();
            if (firstLevelOffset + i == GameState.level - 1 && map != null && map.character != null)
                PlaceFigures(map, node, i, W);
            built = true;
        }
    }

    void PlaceFigures(WorldMap map, MapLevelNode node, int i, GameObject[] W)
    {
        figureScale = 1.0f - (1.0f - node.nodeScale / uiScale) * 0.632f / 0.52f;
        float value = reached == 1 ? 1.0f : figureScale;
        Debug.LogWarning("World map page " + pageIndex.ToString(CultureInfo.InvariantCulture) + ": figure size " + value.ToString(CultureInfo.InvariantCulture));
        MeshAnimation character = map.character;
        character.sizeFactor = value;
        character.gameObject.SetActive(true);
        if (map.pageMarker != null)
            map.pageMarker.gameObject.SetActive(true);
        if (map.companion != null)
            map.companion.SetSpeed(value, true);
        Transform waypoint = node.transform.parent;
        Vector3 p = node.transform.position;
        character.transform.position = new Vector3(p.x, p.y, p.z - 0.25f);
        character.transform.parent = waypoint;
        bool mirrored;
        if (i == 0 || i == LevelCount - 1)
            mirrored = pageIndex % 2 != 0;
        else
        {
            GameObject next = W.Length - 2 - i >= 0 ? W[W.Length - 2 - i] : null;
            Renderer nr = next != null ? next.GetComponent<Renderer>() : null;
            Renderer wr = waypoint != null ? waypoint.GetComponent<Renderer>() : null;
            mirrored = nr != null && wr != null && nr.bounds.center.x < wr.bounds.center.x;
        }
        character.flipX = mirrored;
        if (map.companion != null)
            map.companion.flipX = mirrored;
        character.UpdateFrame();
        figuresPlaced = true;
        touchHighlighter = character.GetComponent<MapTouchHighlighter>();
        if (touchHighlighter != null)
            touchHighlighter.margin = (int)(touchHighlighter.margin * value);
        currentNode = node;
        if (map.pageMarker != null && markerHolder != null)
        {
            Debug.Log("World map page " + pageIndex.ToString(CultureInfo.InvariantCulture) + ": marker on its holder");
            Debug.Log("World map page marker speed " + markerSpeed.ToString(CultureInfo.InvariantCulture));
            MeshAnimation holderLook = markerHolder.GetComponent<MeshAnimation>();
            if (holderLook != null)
                map.pageMarker.flipX = holderLook.flipX;
            map.pageMarker.sizeFactor = markerSpeed;
            Transform m = map.pageMarker.transform;
            m.parent = markerHolder.transform;
            m.localScale = Vector3.one;
            m.localPosition = Vector3.zero;
            map.pageMarker.SetSpeed(markerSpeed, true);
        }
        if (map.companion != null)
        {
            float dx = 0.13f * figureScale * (mirrored ? -1.0f : 1.0f);
            Transform c = map.companion.transform;
            c.position = character.transform.position + new Vector3(dx, 0.0f, 0.0f);
            c.parent = character.transform;
            if (GameState.continueOfferMode > 0)
            {
                map.companion.gameObject.SetActive(true);
                map.companion.sizeFactor = value;
                map.companion.SetSpeed(1.0f, true);
            }
        }
    }

    void PlaceIntro()
    {
        GameObject[] W = Waypoints();
        int n = LevelCount;
        if (introAnimation != null)
        {
            introAnimation.SetSpeed(introSpeed, true);
            int w = W.Length - n - 1;
            GameObject after = w >= 0 && w < W.Length ? W[w] : null;
            if (after != null)
            {
                Renderer r = after.GetComponent<Renderer>();
                float y = (r != null ? r.bounds.center.y : after.transform.position.y) + 0.01f;
                Transform t = introAnimation.transform;
                t.position = new Vector3(t.position.x, y, t.position.z);
                t.parent = after.transform;
            }
        }
        if (reached == 0)
            built = true;
        if (IsFront && introAnimation != null)
            introAnimation.Restart();
        introPlaced = true;
    }

    public void ResetWaypoints()
    {
        if (waypointAnimation != null)
            waypointAnimation.SetFrame(-1);
    }

    public void RefreshPath()
    {
        int n = LevelCount;
        if (progressAnimation != null && !progressAnimation.playing)
        {
            progressAnimation.Play();
            progressAnimation.ShowFrame(reached > 1 ? 4 * (Mathf.Min(reached, n) - 1) : 0);
        }
        if (waypointAnimation != null)
        {
            waypointAnimation.SetFrame(0);
            if (!waypointAnimation.playing)
            {
                waypointAnimation.Stop();
                waypointAnimation.Play();
                waypointAnimation.ShowFrame(0);
            }
        }
    }

    void DispatchTouches()
    {
        bool handled = false;
        if (Input.GetMouseButtonDown(0) || Input.GetMouseButton(0))
        {
            MapLevelNode nearest = null;
            float best = 99999.0f;
            foreach (MapLevelNode node in nodes)
                if (node != null && node.gameObject.activeInHierarchy && node.IsPressedNow())
                {
                    float d = node.ScreenDistanceToTouch();
                    if (d < best)
                    {
                        best = d;
                        nearest = node;
                    }
                }
            if (nearest != null)
                foreach (MapLevelNode node in nodes)
                    if (node != null)
                        node.SetPressed(node == nearest);
        }
        if (Input.GetMouseButtonUp(0))
        {
            foreach (MapLevelNode node in nodes)
            {
                if (node == null || !node.IsReleasedOn())
                    continue;
                int screen = ReleaseScreen(node);
                if (screen > 0)
                    ShowScreen(screen);
                handled = true;
            }
            foreach (MapLevelNode node in nodes)
                if (node != null)
                    node.SetPressed(false);
        }
        if (touchHighlighter != null)
        {
            if (Input.GetMouseButtonDown(0))
                touchHighlighter.Press();
            else if (Input.GetMouseButtonUp(0) && touchHighlighter.Release() && !handled)
            {
                Debug.Log("World map: the figure opens the level reached");
                if (currentNode != null && currentNode.Select())
                    ShowScreen(LevelStartScreen);
            }
        }
    }

    // What a release on a node opens: the gate screen on the first level behind the episode
    // gate, and the level-start screen on an open level, which the node selects. A node above
    // the level reached takes its selection too, which gives its click sound and refuses; then
    // no screen opens (0), where the page would still ask for the level start: that screen
    // would show the level chosen before, as the refused node does not become the level to
    // play. A tap on a locked level clicks and does nothing more; the release counts as handled
    // all the same.
    public static int ReleaseScreen(MapLevelNode node)
    {
        int level = node.levelNumber;
        if (level == GameState.unlockedLevel + 1 && level <= GameState.level)
            return GateScreen;
        return node.Select() ? LevelStartScreen : 0;
    }

    void ShowScreen(int id)
    {
        if (menu != null)
            menu.ShowScreen(id);
    }

    public void Release(bool destroyNodes)
    {
        WorldMap map = Map;
        if ((figuresPlaced || touchHighlighter != null) && map != null)
        {
            MeshAnimation character = map.character;
            MapCharacterIdle idle = character != null ? character.GetComponent<MapCharacterIdle>() : null;
            if (idle != null)
                idle.ResetToBaseForMap();
            else
                Debug.Log("World map page: the figure has no idle player");
            if (character != null)
            {
                character.SetSpeed(1.0f, true);
                character.transform.parent = map.transform;
                character.gameObject.SetActive(false);
            }
            if (map.companion != null)
                map.companion.SetSpeed(1.0f, true);
            if (map.pageMarker != null && markerHolder != null)
            {
                Transform m = map.pageMarker.transform;
                m.parent = markerHolder.transform;
                m.localScale = Vector3.one;
                map.pageMarker.SetSpeed(markerSpeed, false);
                map.pageMarker.gameObject.SetActive(false);
            }
            if (GameState.continueOfferMode > 0 && map.companion != null && character != null)
            {
                map.companion.transform.parent = character.transform;
                map.companion.gameObject.SetActive(false);
            }
        }
        figuresPlaced = false;
        touchHighlighter = null;
        currentNode = null;
        placed = false;
        if (destroyNodes)
        {
            foreach (MapLevelNode node in nodes)
                if (node != null)
                    Destroy(node.gameObject);
            nodes.Clear();
        }
        if (!IsFront)
            built = false;
    }

    public void SetPageScale(float s)
    {
        transform.localScale = new Vector3(s, s, transform.localScale.z);
        pageScale = s;
    }

    public float GetPageScale() { return pageScale; }

    public void SetAlpha(float a)
    {
        if (a != alpha)
            ApplyAlpha(a);
    }

    // The four colours a fade gives the intro animation, refilled on each fading frame.
    readonly Color[] introColours = new Color[4];

    public void ApplyAlpha(float a)
    {
        if (transform.childCount == 0)
            return;
        alpha = a;
        if (introAnimation != null && (tintAlways || Screen.width > Screen.height))
        {
            Color c = new Color(1.0f, 1.0f, 1.0f, a);
            for (int i = 0; i < introColours.Length; i++)
                introColours[i] = c;
            introAnimation.SetMaterial(introColours);
        }
        if (waypointAnimation != null)
            waypointAnimation.RefreshTargets(a);
    }

    public void SetContentAlpha(float a)
    {
        if (waypointTransform != null)
            ScreenUtil.SetMeshAlphaOnChildren(waypointTransform, a);
        if (progressTransform != null)
            ScreenUtil.SetMeshAlphaOnChildren(progressTransform, a);
        foreach (MapLevelNode node in nodes)
            if (node != null)
                node.SetAlpha(a);
        if (introAnimation != null)
            introAnimation.SetTimeScale(a);
    }

    public bool IsAnyNodeTouched()
    {
        foreach (MapLevelNode node in nodes)
            if (node != null && node.IsPressedNow())
                return true;
        return false;
    }

    public void SetFocused(bool focused) {}

    public void SetContentVisible(bool visible)
    {
        if (transform.childCount == 0)
            return;
        foreach (MapLevelNode node in nodes)
            if (node != null)
            {
                node.SetPressed(false);
                node.gameObject.SetActive(visible);
            }
        WorldMap map = Map;
        if (figuresPlaced && map != null)
        {
            if (map.character != null)
                map.character.gameObject.SetActive(visible);
            if (map.pageMarker != null)
            {
                map.pageMarker.gameObject.SetActive(visible);
                if (visible)
                    map.pageMarker.SetSpeed(markerSpeed, false);
            }
        }
        if (introAnimation != null)
            introAnimation.gameObject.SetActive(visible && introVisible);
    }

    public void SetIntroVisible(bool visible)
    {
        introVisible = visible;
        Debug.Log("World map page " + pageIndex.ToString(CultureInfo.InvariantCulture) + ": intro " + (visible ? "shown" : "hidden"));
    }
}
