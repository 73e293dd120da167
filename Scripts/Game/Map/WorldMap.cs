using System;
using System.Collections.Generic;
using System.Globalization;
using QuarnEngine;

// The page-carousel world map: a stack of pages, one per episode of 15 levels, shown one at a
// time. A vertical swipe flips the stack to the next or the previous page (the front page
// shrinks, lifts and slides away while the next grows into its place). The map decides which
// page is in front, fits the orthographic camera to the screen, keeps the menus' page arrows
// and range labels up to date, and holds the shared map objects: the node prefabs, the figures
// and the fonts of the level numbers. Only the front page and the next one stay active at rest.
public class WorldMap : Singleton<WorldMap>
{
    public const int MapScreen = 1;
    public const int LevelStartScreen = 9;
    public const string advanceName = "AdvanceToNextPage";
    public const string restartName = "RestartAnimations";
    public const string labelsName = "RefreshPageLabels";
    public const string sideSceneName = "OpenSideScene";
    public const string sideScene = "Title";

    public List<WorldMapBuilder> pages = new List<WorldMapBuilder>();
    public MenuController menu;
    public Camera camera;
    public MapRecordA landscapeHeights = new MapRecordA();
    public MapRecordA portraitHeights = new MapRecordA();
    public ScreenAnchor anchor;
    public Transform mapRoot;
    public GameObject currentNodePrefab;
    public GameObject doneNodePrefab;
    public GameObject lockedNodePrefab;
    public MeshAnimation character;
    public MeshAnimation companion;
    public MeshAnimation pageMarker;
    // The second upgrade's figure, and the figure it joins after a restore.
    public MeshAnimation upgradeAnimation;
    public MeshAnimation anchorAnimation;
    public MapLevelNode currentNode;
    public BitmapFont numberFont;
    public BitmapFont currentNumberFont;
    public CharacterPose poseA = new CharacterPose();
    public CharacterPose poseB = new CharacterPose();
    public MapChunkLoader chunkLoader;
    public float lastScreenWidth;
    public float pageDepth = 2.0f;
    public bool inputEnabled = true;
    public float flipDistance = 100.0f;
    public float swipeThreshold = 10.0f;
    public bool dragging;
    public bool flipping;
    public float flipSpeed = 1.0f;
    public Vector3 dragStart;
    public float offset;
    public float lastOffset;
    public bool layoutDirty;
    public int currentPage;
    public int playerPage;
    public float nextScale = 0.5f;
    public float afterNextScale = 0.5f;
    public float leavingScale = 0.25f;
    public Vector3 frontPosition;
    public Vector3 leavingPosition;
    public Vector3 nextPosition;
    public Vector3 afterNextPosition;
    public bool firstStart = true;
    public float multiTouchTime;
    public float flipStartTime;
    public int layoutFrames;
    // The friends standing on the map, by level index.
    public readonly Dictionary<int, string> friendsShown = new Dictionary<int, string>();

    public static new WorldMap Instance { get { return Singleton<WorldMap>.Instance as WorldMap; } }

    static string Decimal(int n) { return n.ToString(CultureInfo.InvariantCulture); }

    protected override bool KeepAcrossScenes { get { return false; } }

    void OnDestroy() { ForgetInstance(); }

    WorldMapBuilder Page(int i) { return i >= 0 && i < pages.Count ? pages[i] : null; }

    bool PopupOpen { get { return menu != null && menu.IsMapPopupOpen(); } }

    public override void Start()
    {
        base.Start();
        if (Instance != this)
            return;
        Invoke(labelsName, 0.5f);
        Debug.Log("World map starts at level " + Decimal(GameState.level));
        GameAppController app = GameAppController.Instance;
        if (app != null && app.IsSocialConnected())
        {
            app.FetchIncomingRequests();
            app.RequestGateHelpers();
            app.PostProgress(false);
        }
        if (companion != null)
            companion.gameObject.SetActive(GameState.continueOfferMode > 0);
        if (camera == null)
            camera = Camera.main;
        if (mapRoot == null && pages.Count > 0 && pages[0] != null)
            mapRoot = pages[0].transform.parent;
        if (GameState.level == 0)
        {
            GameState.level = 1;
            GameState.SaveAll();
        }
        LayOutStack();
        if (GameState.level15Won)
        {
            ShowPage(Mathf.Max(playerPage - 1, 0));
            Invoke(advanceName, GameState.level == 16 ? 1.75f : 0.4f);
            if (firstStart)
                firstStart = false;
            else
                GameState.level15Won = false;
        }
        else
            ShowPage(MenuController.returnEpisode >= 0 ? Mathf.Min(MenuController.returnEpisode, Mathf.Max(pages.Count - 1, 0)) : playerPage);
        MapChunkLoader.LoadWindow();
        lastScreenWidth = Screen.width;
        FitCamera();
        Application.targetFrameRate = 60;
        swipeThreshold = 0.05f * Mathf.Max(Screen.width, Screen.height);
        if (character != null && pageMarker != null)
            SetCharacterPose(GameState.lives > 3 || GameState.extraLivesOwned <= 0 ? 0 : 1);
    }

    // Gives each page its depth, index, progress and first level, finds the page of the level
    // reached, and removes the pages beyond the level count.
    public void LayOutStack()
    {
        int remaining = GameState.level;
        List<int> removal = new List<int>();
        int previousOffset = 0, previousCount = 0;
        for (int i = 0; i < pages.Count; i++)
        {
            WorldMapBuilder page = pages[i];
            if (15 * (i + 1) > GameState.levelCount)
            {
                removal.Add(i);
                continue;
            }
            if (page == null)
                continue;
            Vector3 p = page.transform.localPosition;
            page.transform.localPosition = new Vector3(p.x, p.y, pageDepth * i);
            page.ResetWaypoints();
            page.pageIndex = i;
            page.reached = remaining;
            page.firstLevelOffset = i == 0 ? 0 : previousOffset + previousCount;
            int count = page.LevelCount;
            if (GameState.level > page.firstLevelOffset && GameState.level <= page.firstLevelOffset + count)
                playerPage = i;
            remaining = Mathf.Max(remaining - 15, 0);
            previousOffset = page.firstLevelOffset;
            previousCount = count;
        }
        for (int k = removal.Count - 1; k >= 0; k--)
        {
            int i = removal[k];
            if (pages[i] != null)
                Destroy(pages[i].gameObject);
            pages.RemoveAt(i);
        }
    }

    public void ShowPage(int p)
    {
        if (p == (Mathf.Min(GameState.level, GameState.levelCount) - 1) / 15)
            RestartCharacters();
        WorldMapBuilder page = Page(p);
        if (page != null)
        {
            if (enabled && page.introAnimation != null)
                page.introAnimation.Restart();
            page.gameObject.SetActive(true);
            page.SetFocused(true);
            page.SetAlpha(1.0f);
        }
        for (int k = p + 1; k <= p + 2; k++)
        {
            WorldMapBuilder other = Page(k);
            if (other == null)
                continue;
            other.gameObject.SetActive(true);
            other.SetFocused(false);
            other.SetAlpha(1.0f);
        }
        currentPage = p;
        layoutDirty = true;
        layoutFrames = 0;
        RefreshArrows(true);
        Invoke(labelsName, 0.125f);
    }

    public string RangeText(int q) { return MapEpisodeView.RangeText(15 * q + 1, 15 * (q + 1), 15 * q); }

    void RefreshArrows(bool withLabels)
    {
        if (menu == null || menu.nextRangeLabel == null || menu.previousRangeLabel == null)
            return;
        bool next = currentPage < pages.Count - 1, previous = currentPage > 0;
        menu.SetMapArrow(true, next, withLabels && next ? RangeText(currentPage + 1) : null, withLabels);
        menu.SetMapArrow(false, previous, withLabels && previous ? RangeText(currentPage - 1) : null, withLabels);
    }

    public void FitCamera()
    {
        Vector3 p = mapRoot != null ? mapRoot.position : Vector3.zero;
        float w = Screen.width, h = Screen.height;
        float size, aspect;
        MapRecordA record;
        if (w > h)
        {
            size = (float)(0.9 * h / w);
            aspect = w / h;
            record = landscapeHeights;
        }
        else
        {
            size = 0.9f;
            aspect = h / w;
            record = portraitHeights;
        }
        if (anchor != null)
        {
            int lift = aspect > 1.5f ? -222 : -147;
            anchor.portraitOffsetY = lift;
            anchor.landscapeOffsetY = lift;
            anchor.Apply();
        }
        PlainRecordC.AspectClass c = ScreenRect.GetAspectClass();
        Debug.Log("World map aspect class " + Decimal((int)c));
        float y = record != null ? record.HeightFor(c) : p.y;
        lastScreenWidth = w;
        if (camera != null)
        {
            if (camera.orthographic)
                camera.orthographicSize = size * GameState.worldScale;
            else
                camera.depth = size;
        }
        if (mapRoot != null)
        {
            if (mapRoot.parent != null && mapRoot.parent.parent != null)
                mapRoot.parent.parent.position = Vector3.zero;
            mapRoot.position = new Vector3(p.x, y, p.z);
        }
    }

    void Update()
    {
        if (Input.touchCount >= 2)
        {
            multiTouchTime = Time.time;
            dragging = false;
        }
        if (Screen.width != lastScreenWidth)
            FitCamera();
        float dt = Mathf.Min(Time.deltaTime, 1.0f / 15.0f);
        if (!inputEnabled || Time.time < multiTouchTime + 0.25f)
            return;
        if (flipping)
            FlipStep(dt);
        else if (menu != null && menu.currentScreen == MapScreen)
            SwipeStep();
        if (offset != lastOffset && flipping)
            LayOutFlip();
        lastOffset = offset;
    }

    public void FlipStep(float dt)
    {
        float direction = offset >= 0.0f ? 1.0f : -1.0f;
        float step = dt * flipDistance * flipSpeed * direction;
        float next = offset + step;
        bool ends = Mathf.Abs(next) > flipDistance || (offset <= 0.0f && next >= 0.0f) || (offset > 0.0f && next <= 0.0f);
        if (ends)
        {
            flipping = dragging = false;
            MeshAnimation.inputBusy = false;
            int target = offset <= 0.0f ? Mathf.Min(currentPage + 1, pages.Count - 1) : Mathf.Max(currentPage - 1, 0);
            ShowPage(target);
            offset = 0.0f;
            layoutDirty = true;
            layoutFrames = 0;
        }
        else if (Time.time >= flipStartTime)
            offset = next;
    }

    void SwipeStep()
    {
        if (Input.GetMouseButtonUp(0))
        {
            if (dragging && Mathf.Abs(offset) >= swipeThreshold)
            {
                if (offset <= 0.0f)
                    FlipToNext();
                else
                    FlipToPrevious();
            }
            dragging = false;
            MeshAnimation.inputBusy = false;
        }
        if (Input.GetMouseButtonDown(0))
        {
            if (!dragging && !flipping && !PopupOpen)
            {
                dragging = true;
                MeshAnimation.inputBusy = true;
                dragStart = Input.mousePosition;
            }
            else
                Debug.Log("World map: press not taken (popup, drag or flip)");
        }
        if (dragging && !flipping)
        {
            if (PopupOpen)
            {
                dragging = false;
                MeshAnimation.inputBusy = false;
            }
            float delta = Input.mousePosition.y - dragStart.y;
            if ((delta > 0.0f && currentPage > 0) || (delta < 0.0f && currentPage < pages.Count - 1))
            {
                offset = delta;
                if (Mathf.Abs(offset) >= swipeThreshold && !PopupOpen)
                {
                    if (offset > 0.0f)
                        FlipToPrevious();
                    else
                        FlipToNext();
                }
            }
        }
    }

    public void FlipToNext()
    {
        if (currentPage >= pages.Count - 1 || flipping)
            return;
        MapChunkLoader.EnsureLoaded(currentPage + 1);
        flipping = true;
        dragging = true;
        MeshAnimation.inputBusy = true;
        offset = -0.01f;
        WorldMapBuilder after = Page(currentPage + 2);
        if (after != null)
            after.gameObject.SetActive(true);
        WorldMapBuilder target = Page(currentPage + 1);
        if (target != null)
            target.SetContentVisible(true);
    }

    public void FlipToPrevious()
    {
        if (currentPage <= 0 || flipping)
            return;
        MapChunkLoader.EnsureLoaded(currentPage - 1);
        flipping = true;
        dragging = true;
        MeshAnimation.inputBusy = true;
        offset = 0.01f;
        WorldMapBuilder target = Page(currentPage - 1);
        if (target != null)
            target.SetContentVisible(true);
    }

    static float SmoothStep(float from, float to, float t)
    {
        t = Mathf.Clamp01(t);
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }

    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

    static Vector3 MirrorX(Vector3 v) { return new Vector3(-v.x, v.y, v.z); }

    public void LayOutFlip()
    {
        int c = currentPage;
        float t = SmoothStep(0.0f, 1.0f, Mathf.Abs(offset) / flipDistance);
        float lift = Mathf.Abs(Mathf.Sin((float)Math.PI * t)) * 0.1f;
        Vector3 N = nextPosition, L = leavingPosition, A = afterNextPosition, F = frontPosition;
        if (c % 2 != 0)
        {
            N = MirrorX(N);
            L = MirrorX(L);
        }
        else
            A = MirrorX(A);
        WorldMapBuilder front = Page(c), next = Page(c + 1), after = Page(c + 2), before = Page(c - 1);
        if (offset < 0.0f)
        {
            if (front != null)
            {
                front.SetPageScale(1.0f + (leavingScale - 1.0f) * t);
                Vector3 p = Lerp(F, L, t);
                front.transform.localPosition = new Vector3(p.x, p.y + 2.0f * lift, p.z);
                if (offset < -flipDistance / 2.0f && 2.0f - 2.0f * t < 1.0f)
                    front.ApplyAlpha(2.0f - 2.0f * t);
            }
            if (next != null)
            {
                next.SetPageScale(nextScale + (1.0f - nextScale) * t);
                Vector3 p = Lerp(N, F, t);
                float z = front != null ? front.transform.localPosition.z + pageDepth : p.z;
                next.transform.localPosition = new Vector3(p.x, p.y + lift, z);
            }
            if (after != null && c < pages.Count - 2)
            {
                after.SetPageScale(afterNextScale + (nextScale - afterNextScale) * t);
                Vector3 p = Lerp(A, N, t);
                float z = next != null ? next.transform.localPosition.z + pageDepth : p.z;
                after.transform.localPosition = new Vector3(-p.x, p.y + lift, z);
            }
            if (before != null && before.gameObject.activeSelf)
                before.gameObject.SetActive(false);
        }
        else
        {
            if (front != null)
            {
                front.SetPageScale(1.0f + (nextScale - 1.0f) * t);
                Vector3 p = Lerp(F, N, t);
                front.transform.localPosition = new Vector3(-p.x, p.y + lift, p.z);
            }
            if (next != null)
            {
                next.SetPageScale(nextScale + (afterNextScale - nextScale) * t);
                Vector3 p = Lerp(N, A, t);
                float z = front != null ? front.transform.localPosition.z + pageDepth : p.z;
                next.transform.localPosition = new Vector3(p.x, p.y + lift, z);
            }
            if (before != null && c > 0)
            {
                if (!before.gameObject.activeSelf)
                    before.gameObject.SetActive(true);
                before.SetPageScale(leavingScale + (1.0f - leavingScale) * t);
                Vector3 p = Lerp(L, F, t);
                float z = front != null ? front.transform.localPosition.z - pageDepth : p.z;
                before.transform.localPosition = new Vector3(-p.x, p.y + lift, z);
                before.ApplyAlpha(offset < flipDistance / 2.0f ? 2.0f * t : 1.0f);
            }
        }
    }

    void LateUpdate() { LayOutPages(); }

    public void LayOutPages()
    {
        while ((offset == 0.0f && layoutDirty) || layoutFrames < 2)
        {
            LayOutRest();
            layoutDirty = false;
            layoutFrames++;
        }
    }

    void LayOutRest()
    {
        int c = currentPage;
        bool odd = c % 2 != 0;
        WorldMapBuilder front = Page(c), next = Page(c + 1), after = Page(c + 2);
        if (front != null && front.gameObject.activeSelf)
        {
            front.SetPageScale(1.0f);
            front.transform.localPosition = frontPosition;
        }
        if (next != null && next.gameObject.activeSelf)
        {
            next.SetPageScale(nextScale);
            next.transform.localPosition = odd ? MirrorX(nextPosition) : nextPosition;
        }
        if (after != null && after.gameObject.activeSelf)
        {
            after.SetPageScale(afterNextScale);
            Vector3 a = odd ? MirrorX(afterNextPosition) : afterNextPosition;
            after.transform.localPosition = new Vector3(a.x, a.y, a.z + pageDepth);
        }
        for (int i = 0; i < pages.Count; i++)
            if (i != c && i != c + 1 && pages[i] != null && pages[i].gameObject.activeSelf)
                pages[i].gameObject.SetActive(false);
        if (next != null)
            next.SetContentVisible(false);
        if (!dragging)
            RefreshArrows(false);
    }

    public void AdvanceToNextPage()
    {
        FlipToNext();
        ReleasePage(currentPage, false);
        ReleasePage(currentPage + 1, true);
        SetPageIntroVisible(currentPage + 1, true);
        Invoke(restartName, 0.5f);
        Invoke(restartName, 0.75f);
        GameAppController app = GameAppController.Instance;
        if (app != null)
            app.PostProgress(false);
    }

    public void SetFriendAtLevel(int i, string userId)
    {
        Debug.Log("World map: friend " + userId + " at level index " + Decimal(i));
        friendsShown[i] = userId;
        int page = i / 15, position = i - 15 * page;
        WorldMapBuilder p = Page(page);
        if (p == null || position >= p.nodes.Count || p.nodes[position] == null)
            return;
        MapLevelNode node = p.nodes[position];
        node.friendId = userId;
        node.friendIds = null;
        node.RefreshFriend();
    }

    public void ClearFriends()
    {
        friendsShown.Clear();
        foreach (WorldMapBuilder page in pages)
            if (page != null)
                foreach (MapLevelNode node in page.nodes)
                    if (node != null)
                    {
                        node.friendId = "";
                        node.friendIds = null;
                        node.RefreshFriend();
                    }
    }

    public void RestartCharacters()
    {
        if (character != null)
            character.Restart();
        if (companion != null)
            companion.Restart();
        if (pageMarker != null)
            pageMarker.Restart();
    }

    public void RestartAnimations()
    {
        RestartCharacters();
        WorldMapBuilder front = Page(currentPage);
        if (front != null && front.introAnimation != null)
            front.introAnimation.Restart();
    }

    public void RefreshPageLabels()
    {
        if (menu == null)
            return;
        if (menu.nextRangeLabel != null)
            menu.nextRangeLabel.Refresh(true);
        if (menu.previousRangeLabel != null)
            menu.previousRangeLabel.Refresh(true);
    }

    public void ReleasePage(int i, bool destroyNodes)
    {
        WorldMapBuilder p = Page(i);
        if (p != null)
            p.Release(destroyNodes);
    }

    public void SetPageIntroVisible(int i, bool visible)
    {
        WorldMapBuilder p = Page(i);
        if (p != null)
            p.SetIntroVisible(visible);
    }

    public void SetCharacterPose(int pose)
    {
        if (pose != 0 && pose != 1)
            return;
        try
        {
            CharacterPose own = pose == 0 ? poseA : poseB, other = pose == 0 ? poseB : poseA;
            if (character != null && own != null)
            {
                character.clipAsset = own.baseClip;
                MapCharacterIdle idle = character.GetComponent<MapCharacterIdle>();
                if (idle != null)
                {
                    idle.baseClipRef = own.baseClipRef;
                    idle.idleClipRefs = own.idleClipRefs;
                    idle.baseClip = own.baseClip;
                    idle.idleClips = own.idleClips;
                }
            }
            if (pageMarker != null && other != null)
                pageMarker.clipAsset = other.markerClip;
            if (character != null && character.gameObject.activeInHierarchy && character.clipAsset != null)
                character.PlayAssetClip(character.clipAsset);
            if (pageMarker != null && pageMarker.gameObject.activeInHierarchy && pageMarker.clipAsset != null)
                pageMarker.PlayAssetClip(pageMarker.clipAsset);
        }
        catch (System.Exception e)
        {
            Debug.LogWarning("World map pose " + Decimal(pose) + " failed: " + e.Message);
        }
    }

    public void PlayCurrentLevel()
    {
        if (currentNode == null)
            return;
        currentNode.Select();
        int level = GameState.level;
        PlaySession.currentLevel = level;
        PlaySession.levelLabel = Decimal(level);
        int page = (level - 1) / 15, index = level - 15 * page - 1;
        Debug.Log("World map test hook: page " + Decimal(page) + ", index " + Decimal(index));
        WorldMapBuilder p = Page(page);
        if (p != null)
        {
            if (p.levelNames != null && index < p.levelNames.Length && !string.IsNullOrEmpty(p.levelNames[index]))
                PlaySession.levelFileName = p.levelNames[index];
            else if (p.levelAssets != null && index < p.levelAssets.Length && p.levelAssets[index] != null)
                PlaySession.levelFileName = p.levelAssets[index].name;
        }
        if (menu != null)
            menu.ShowScreen(LevelStartScreen);
    }

    public void SetFlipping(bool on)
    {
        if (flipping != on)
            flipping = on;
    }

    // Run by name, without a caller of its own: the side scene for owners of the extra lives.
    public void OpenSideScene()
    {
        Debug.Log("World map: side scene");
        if (GameState.extraLivesOwned > 0)
            Application.LoadLevel(sideScene);
    }
}
