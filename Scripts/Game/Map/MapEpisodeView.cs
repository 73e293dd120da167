using System;
using System.Globalization;
using QuarnEngine;

// The map screen's episode carousel: four level-path pages (the previous, the current, the next
// and the one after it) that a vertical swipe or the menus' arrows turn by one episode in half a
// second. Around the pages it keeps the backgrounds of two worlds loaded, stands the player's
// figure (and the companion) on the level reached, places the episode's decorative figure,
// plays the figure's idle and tap reactions, turns taps on the figures and the gate into menu
// screens, and keeps the menus' range labels and arrows up to date. Only four page objects
// exist whatever the number of episodes: a turn rotates the slot arrays and re-sets their
// levels.
public class MapEpisodeView : MonoBehaviour
{
    public const int MapScreen = 1;
    public const string fadeProperty = "_Fade";
    public const string backgroundPrefix = "mapworlds/background";
    public const string atlasPrefix = "mapworlds/atlas";
    public const string showRequestedName = "ShowRequestedEpisode";
    public const string goNextName = "GoNextLater";
    public const string sideSceneName = "OpenSideScene";
    public const string idleName = "Idle";
    public const string endReactionName = "EndReaction";
    public const string sideScene = "Title";
    public const string configWarning = "Episode map: the world configuration has ";
    public const string figureWarning = "Episode map: no episode figure for episode ";
    public const string themeWarning = "Episode map: no background for world ";
    public const string slotWarning = "Episode map: no background slot free for world ";

    // Decorative figure per episode number 1..15: position (design pixels), scale, mirrored.
    public static readonly float[,] figureTable =
    {
        { 265, -16, 0.65f, 1 }, { -287, -10, 0.73f, 0 }, { 226, 2, 0.67f, 0 }, { -217, -44, 0.72f, 1 },
        { 186, 14, 0.65f, 0 }, { -230, -35, 0.75f, 1 }, { 289, 164, 0.45f, 0 }, { -282, 15, 0.7f, 0 },
        { -258, 225, 0.4f, 0 }, { -237, 44, 0.63f, 1 }, { -300, 178, 0.5f, 1 }, { 170, 231, 0.4f, 0 },
        { -170, 233, 0.4f, 1 }, { 270, 170, 0.43f, 1 }, { -165, 231, 0.43f, 0 },
    };

    // Whether the figure on the level reached faces left, by the level's place in its page.
    public static readonly bool[] nodeMirrored =
        { false, true, true, true, true, false, false, false, true, true, true, false, false, false, false };

    public static MapEpisodeView instance;

    public TextAsset configText;
    public MenuController menu;
    public Texture[] backgroundTextures;
    public int[] backgroundIds;
    public PackedImage[] backgroundAtlases;
    public Transform[] pageRoots = new Transform[4];
    public LevelPathView[] pages = new LevelPathView[4];
    public Transform[] slotAnchors = new Transform[4];
    public Transform stackAnchor;
    public float[] slotScales = { 0.6f, 1.0f, 0.8f, 0.7f };
    public MeshAnimation character;
    public MeshAnimation companion;
    public MeshAnimation episodeFigure;
    public TextAsset[] figureClips = new TextAsset[8];
    public int[] worldStarts = new int[0];
    public int[] preloadThresholds = new int[0];
    public int episode;
    public int episodeCount;
    public bool tapsEnabled = true;
    public bool inputEnabled = true;
    public float turnProgress;
    public float offset;
    public float flipDistance = 100.0f;
    public float flipSpeed = 2.0f;
    public float swipeThreshold = 10.0f;
    public bool dragging;
    public bool flipping;
    public Vector3 dragStart;
    public float multiTouchTime;
    public float uiWorldScale = 1.0f;
    public float pageWidth = 100.0f;
    public float fadeWidth = 0.5f;
    public bool parity;
    public bool firstPose;
    public bool reactionBusy;
    public int reactionVariant;
    public float idleTimer;
    public float lastUnloadTime;
    public bool gatePressed;
    public bool figurePressed;
    public bool characterPressed;
    public int figureState = -1;
    // The object that carries the pages, their slots and the figures (on the camera's centre
    // line), and the screen size it was last fitted to. In landscape the front page (its height
    // in pixels of the phone layout) fits between the map's top and bottom rows of buttons,
    // which keep these many pixels (at the interface's scale) from their edges of the screen.
    public Transform fitRoot;
    public float pageHeight = 780.0f;
    public int landscapeTop = 130;
    public int landscapeBottom = 130;
    public int fittedWidth;
    public int fittedHeight;

    static readonly float[] stackFactors = { 0.0f, 6.0f, 4.0f, 0.0f };
    static readonly bool[] settledLocks = { true, false, true, true };
    readonly Vector3[] layoutS = new Vector3[4], layoutA = new Vector3[4], layoutV = new Vector3[4], layoutRoots = new Vector3[4];
    readonly float[] layoutScales = new float[4];

    static string Decimal(int n) { return n.ToString(CultureInfo.InvariantCulture); }

    static int L { get { return GameState.level; } }

    void Awake()
    {
        reactionVariant = UnityRandomBit();
        idleTimer = 7.0f + 5.0f * QuarnEngine.Random.value;
        ReadConfig(configText != null ? configText.text : null);
        ResetFades();
        ArtDensity.Apply(backgroundTextures);
        for (int i = 0; i < pages.Length; i++)
        {
            Material m = PageMaterial(i);
            if (m != null && backgroundTextures != null && backgroundTextures.Length > 0)
                m.mainTexture = backgroundTextures[0];
        }
        instance = this;
    }

    // A view of a scene gone keeps nothing of it reachable: the scene change's collection of
    // unused assets runs before the next map scene's view takes the place.
    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }

    static int UnityRandomBit() { return QuarnEngine.Random.Range(0, 2); }

    // Two lines of comma-separated decimal integers: the world boundaries (in episodes) and the
    // per-world thresholds of the background choice. A text that is not exactly that (another
    // line count, a piece that is no number) leaves both lists empty, so every level lies in
    // world 1 and the backgrounds kept are those of worlds 1 and 2.
    public void ReadConfig(string text)
    {
        worldStarts = new int[0];
        preloadThresholds = new int[0];
        string[] lines = (text ?? "").Split('\n');
        if (lines.Length != 2)
        {
            Debug.LogWarning(configWarning + Decimal(lines.Length) + " lines, not 2");
            return;
        }
        int[] first, second;
        if (!ParseLine(lines[0], out first) || !ParseLine(lines[1], out second))
        {
            Debug.LogWarning(configWarning + "a piece that is not a number: " + text);
            return;
        }
        worldStarts = first;
        preloadThresholds = second;
    }

    static bool ParseLine(string line, out int[] values)
    {
        string[] pieces = line.Split(',');
        values = new int[pieces.Length];
        for (int i = 0; i < pieces.Length; i++)
            if (!int.TryParse(pieces[i].Trim(), NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out values[i]))
                return false;
        return true;
    }

    void Start()
    {
        if (GameState.level == 0)
        {
            GameState.level = 1;
            GameState.SaveAll();
        }
        swipeThreshold = 0.05f * Mathf.Max(Screen.width, Screen.height);
        SetPose();
        // The highest index the view turns to is the last episode that holds a level: a level
        // count of whole episodes ends on its own last page, with no empty page after it.
        if (episodeCount == 0)
            episodeCount = Mathf.Max(GameState.levelCount - 1, 0) / 15;
        uiWorldScale = ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale();
        FitCamera();
        SetLevels();
        Invoke(showRequestedName, 0.05f);
        Invoke(idleName, 0.1f);
        Invoke(showRequestedName, 0.35f);
    }

    public void SetPose()
    {
        firstPose = GameState.extraLivesOwned < 1 || GameState.lives > 3;
        int k = firstPose ? 0 : 2;
        if (character != null)
            character.clipAsset = Clip(k);
        if (episodeFigure != null)
            episodeFigure.clipAsset = Clip(k + 1);
    }

    TextAsset Clip(int i) { return figureClips != null && i < figureClips.Length ? figureClips[i] : null; }

    // Handlers run by name.
    public void ShowRequestedEpisode()
    {
        if (MenuController.returnEpisode > -1)
            ShowEpisode(MenuController.returnEpisode, false, false);
        else if (L > 15)
            ShowEpisode((L - 1) / 15, false, false);
        else
        {
            // The first episode is already laid out; its figures still have to stand on the level
            // reached (they stood where the scene put them, at the screen's edge) and its arrows
            // say where they lead.
            PlaceFigures();
            RefreshArrows();
        }
        if (pages[1] != null)
            pages[1].RefreshNumbers();
    }

    public void GoNextLater() { GoNext(); }

    public void OpenSideScene()
    {
        if (GameState.extraLivesOwned > 0)
            Application.LoadLevel(sideScene);
    }

    public void Idle() {}

    public int EpisodeOfLevel(int level)
    {
        int n = 1;
        if (worldStarts != null)
            foreach (int e in worldStarts)
                if (level > 15 * e)
                    n++;
        return n;
    }

    // The map's own sound, played when the menus' purchase of a one-time product is acknowledged.
    public string mapSound = SoundNames.Reward;

    public void PlayMapSound()
    {
        if (UiSoundPlayer.instance != null)
            UiSoundPlayer.instance.PlayClip(mapSound, 0.0f, -1);
    }

    public void ShowEpisodeName(int n) { Debug.LogWarning(themeWarning + Decimal(n)); }

    public void SetFlipping(bool on)
    {
        if (flipping != on)
            flipping = on;
    }

    bool OnMapScreen { get { return menu != null && menu.currentScreen == MapScreen; } }

    bool PopupOpen { get { return menu != null && menu.IsMapPopupOpen(); } }

    // Fits the pages to the camera's view. They are laid out for the 1136 pixels of a portrait
    // screen's height, where the camera shows them whole between the map's rows of buttons; a
    // landscape screen shows only its height's share of them, so there the pages, their slots
    // and the figures shrink (about the camera's centre line) until the front page stands in
    // the band between the two rows, and move to the band's middle. Only x and y are scaled: the
    // pages keep their depths.
    public void FitCamera()
    {
        fittedWidth = Screen.width;
        fittedHeight = Screen.height;
        if (fitRoot == null)
            return;
        float slotY = slotAnchors != null && slotAnchors.Length > 1 && slotAnchors[1] != null ? slotAnchors[1].localPosition.y : 0.0f;
        Vector2 fit = LandscapeFit(fittedWidth, fittedHeight, ScreenUtil.GetUiScale(), pageHeight, landscapeTop, landscapeBottom, slotY);
        fitRoot.localScale = new Vector3(fit.x, fit.x, 1.0f);
        Vector3 p = fitRoot.localPosition;
        fitRoot.localPosition = new Vector3(p.x, fit.y, p.z);
        // The slot of the page that left stays as far below the screen as it was laid out.
        Transform leaving = slotAnchors != null && slotAnchors.Length > 0 ? slotAnchors[0] : null;
        if (leaving != null)
        {
            if (!leavingPlaced)
            {
                leavingHome = leaving.localPosition;
                leavingPlaced = true;
            }
            leaving.localPosition = new Vector3(leavingHome.x, (leavingHome.y - fit.y) / fit.x, leavingHome.z);
        }
        // The pages stacked behind stand above the front page in the phone layout, where a
        // landscape screen keeps the coins and the lives: there their tops come down to the
        // front page's top, so the top row of buttons stands clear of them.
        bool landscape = fittedWidth > fittedHeight;
        float halfPage = pageHeight * 1.8f / 1136.0f / 2.0f;
        for (int i = 2; i < 4 && slotAnchors != null && i < slotAnchors.Length; i++)
        {
            Transform back = slotAnchors[i];
            if (back == null)
                continue;
            if (!backPlaced[i - 2])
            {
                backHomes[i - 2] = back.localPosition;
                backPlaced[i - 2] = true;
            }
            Vector3 home = backHomes[i - 2];
            float y = home.y;
            if (landscape && slotScales != null && slotScales.Length > i)
                y = Mathf.Min(home.y, slotY + halfPage * (slotScales[1] - slotScales[i]));
            back.localPosition = new Vector3(home.x, y, home.z);
        }
    }

    // The screen-size watcher fits the scene's view again when the screen changes, also while
    // it is switched off under a screen of the menus that stands over the map (its own update
    // does not run then, and the map behind a panel kept the old screen's fit).
    public static void FitView()
    {
        MapEpisodeView view = instance;
        if (view == null || (view.fittedWidth == Screen.width && view.fittedHeight == Screen.height))
            return;
        view.FitCamera();
        // A switched-off view lays its pages out in their new slots too (its update does that
        // every frame while it runs).
        if (!view.enabled)
            view.LayoutPages();
    }

    Vector3 leavingHome;
    bool leavingPlaced;
    readonly Vector3[] backHomes = new Vector3[2];
    readonly bool[] backPlaced = new bool[2];

    // The scale and the height (world units) of the pages' holder on a screen of w x h pixels:
    // none in portrait; in landscape the front page, standing at slotY, fills the band between
    // top and bottom pixels (times the interface's scale) from the screen's edges, never growing.
    public static Vector2 LandscapeFit(int w, int h, float uiScale, float pageHeight, int top, int bottom, float slotY)
    {
        if (w <= 0 || h <= 0 || h >= w || pageHeight <= 0.0f)
            return new Vector2(1.0f, 0.0f);
        double worldPerPixel = 1.8 * GameState.worldScale / w;
        double band = h - (double)(top + bottom) * uiScale;
        double s = Math.Max(0.1, Math.Min(1.0, band * worldPerPixel / (pageHeight * 1.8 / 1136.0)));
        double middle = (bottom - top) * uiScale / 2.0 * worldPerPixel;
        return new Vector2((float)s, (float)(middle - s * slotY));
    }

    void Update()
    {
        if (Screen.width != fittedWidth || Screen.height != fittedHeight)
            FitCamera();
        HandleInput();
        IdleStep();
        ScrollStep();
        LayoutPages();
        UpdateFades();
        if (Mathf.Abs(turnProgress) < 0.1f && figureState == -1)
        {
            figureState = 0;
            RefreshFigures();
        }
    }

    public void HandleInput()
    {
        if (!OnMapScreen)
            return;
        if (Input.GetMouseButtonDown(0) && tapsEnabled)
            HandlePointer(true);
        if (Input.GetMouseButtonUp(0) && tapsEnabled)
            HandlePointer(false);
        if (Input.touchCount > 1)
        {
            multiTouchTime = Time.time;
            dragging = false;
        }
        float dt = Mathf.Min(Time.deltaTime, 1.0f / 15.0f);
        if (!inputEnabled || Time.time <= multiTouchTime + 0.25f)
            return;
        if (flipping)
        {
            float direction = offset >= 0.0f ? 1.0f : -1.0f;
            offset += dt * flipDistance * flipSpeed * direction;
            return;
        }
        if (Input.GetMouseButtonUp(0))
        {
            if (dragging && Mathf.Abs(offset) >= swipeThreshold)
            {
                if (offset > 0.0f)
                    GoPrevious();
                else
                    GoNext();
            }
            dragging = false;
        }
        if (Input.GetMouseButtonDown(0))
        {
            if (!dragging && !flipping)
            {
                if (!PopupOpen)
                {
                    dragging = true;
                    dragStart = Input.mousePosition;
                }
                else
                    Debug.Log("Episode map: press under a popup");
            }
            else
                Debug.Log("Episode map: press while turning");
        }
        if (dragging && !flipping)
        {
            float delta = Input.mousePosition.y - dragStart.y;
            if ((delta > 0.0f && episode > 0) || (delta < 0.0f && episode < episodeCount))
            {
                offset = delta;
                if (Mathf.Abs(offset) >= swipeThreshold)
                {
                    if (offset > 0.0f)
                        GoPrevious();
                    else
                        GoNext();
                }
            }
        }
    }

    public void GoNext()
    {
        if (episode == episodeCount || flipping)
            return;
        flipping = true;
        dragging = true;
        offset = 0.01f;
    }

    public void GoPrevious()
    {
        if (episode == 0 || flipping)
            return;
        flipping = true;
        dragging = true;
        offset = -0.01f;
    }

    public void ResetDrag()
    {
        dragging = false;
        flipping = false;
        offset = 0.0f;
    }

    public void ScrollStep()
    {
        turnProgress = flipping ? offset * 0.01f : 0.0f;
        if (turnProgress >= 1.0f)
        {
            turnProgress = 0.0f;
            ResetDrag();
            episode++;
            Rotate(true);
            ShowEpisode(episode, false, false);
        }
        if (turnProgress <= -1.0f)
        {
            turnProgress = 0.0f;
            ResetDrag();
            episode--;
            Rotate(false);
            ShowEpisode(episode, false, false);
        }
        if ((episode <= 0 && turnProgress < 0.0f) || (episode >= episodeCount && turnProgress > 0.0f))
        {
            turnProgress = 0.0f;
            offset = 0.0f;
        }
        int e15 = 15 * episode;
        bool visible = (e15 < L && L <= e15 + 15) || (turnProgress > 0.0f && e15 + 15 <= L && L <= e15 + 30) ||
                       (turnProgress < 0.0f && e15 - 15 <= L && L <= e15);
        SetActive(episodeFigure, visible);
        SetActive(character, visible);
        SetActive(companion, visible);
    }

    static void SetActive(MeshAnimation a, bool on)
    {
        if (a != null && a.gameObject.activeSelf != on)
            a.gameObject.SetActive(on);
    }

    public void Rotate(bool forward)
    {
        if (forward)
        {
            Transform r = pageRoots[0];
            LevelPathView p = pages[0];
            for (int i = 0; i < 3; i++)
            {
                pageRoots[i] = pageRoots[i + 1];
                pages[i] = pages[i + 1];
            }
            pageRoots[3] = r;
            pages[3] = p;
        }
        else
        {
            Transform r = pageRoots[3];
            LevelPathView p = pages[3];
            for (int i = 3; i > 0; i--)
            {
                pageRoots[i] = pageRoots[i - 1];
                pages[i] = pages[i - 1];
            }
            pageRoots[0] = r;
            pages[0] = p;
        }
        if (figureState == 0)
            RefreshFigures();
        parity = !parity;
    }

    public void ShowEpisode(int e, bool flagA, bool flagB)
    {
        episode = e;
        EnsureBackgrounds();
        if ((e % 2 != 0) != parity)
            Rotate(true);
        SetLevels();
        ResetFades();
        RefreshLocks();
        RefreshArrows();
        // The pages stand in their new slots at once: a view switched off under a screen of the
        // menus (the episode end over the map) lays nothing out by itself, and the page that
        // went to the leaving slot would show its numbers over the front page's.
        LayoutPages();
    }

    public void SetLevels()
    {
        for (int i = 0; i < 4; i++)
        {
            if (pages[i] == null)
                continue;
            pages[i].SetLocked(i == 0);
            int first = 15 * (episode - 1 + i) + 1;
            pages[i].SetLevel(first < 0 ? 46 : first);
            // The first gate stands after level 30: the first episode's page ends without one.
            pages[i].SetGateHidden(pages[i].firstLevel < 16);
        }
    }

    Material PageMaterial(int slot)
    {
        LevelPathView page = slot < pages.Length ? pages[slot] : null;
        return page != null && page.pathRenderer != null ? page.pathRenderer.sharedMaterial : null;
    }

    void SetFade(int slot, float value)
    {
        Material m = PageMaterial(slot);
        if (m != null)
            m.SetFloat(fadeProperty, value);
    }

    public void ResetFades()
    {
        for (int i = 0; i < 4; i++)
            SetFade(i, i == 0 ? 0.0f : 1.0f);
    }

    public void RefreshLocks()
    {
        foreach (LevelPathView page in pages)
        {
            if (page == null)
                continue;
            int f = page.firstLevel;
            bool locked = !((L >= f && f > 1) || f == 16);
            page.UpdateLock(locked);
        }
        PlaceFigures();
    }

    public static string RangeText(int first, int last, int lowerBound)
    {
        string separator = lowerBound < 100 ? MenuController.RangeSeparator : MenuController.RangeSeparatorLong;
        return Decimal(first) + separator + Decimal(last);
    }

    public void RefreshArrows()
    {
        if (menu == null)
            return;
        int e = episode;
        if (e < episodeCount)
            menu.SetMapArrow(true, true, RangeText(15 * (e + 1) + 1, 15 * (e + 2), 15 * (e + 1)));
        else
            menu.SetMapArrow(true, false, null);
        if (e > 0)
            menu.SetMapArrow(false, true, RangeText(15 * (e - 1) + 1, 15 * e, 15 * (e - 1)));
        else
            menu.SetMapArrow(false, false, null);
        if (menu.previousRangeLabel != null)
            menu.previousRangeLabel.Refresh(false);
        if (menu.nextRangeLabel != null)
            menu.nextRangeLabel.Refresh(false);
    }

    Vector3 SlotPosition(int i) { return slotAnchors[i] != null ? slotAnchors[i].position : Vector3.zero; }

    Vector3 StackOffset(int i) { return (stackAnchor != null ? stackAnchor.position : Vector3.zero) * stackFactors[i]; }

    bool Mirrored(int i) { return pages[i] != null && pages[i].mirrored; }

    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

    static Vector3 FlipX(Vector3 v) { return new Vector3(1.0f - v.x, v.y, v.z); }

    public void LayoutPages()
    {
        // The layout runs every frame: its work arrays are the view's own.
        Vector3[] S = layoutS, A = layoutA, V = layoutV, root = layoutRoots;
        for (int i = 0; i < 4; i++)
        {
            S[i] = V[i] = SlotPosition(i);
            A[i] = StackOffset(i);
        }
        float W = uiWorldScale * pageWidth;
        Vector3 H = new Vector3(0.0f, 75.0f * uiWorldScale * Mathf.Abs(Mathf.Sin((float)Math.PI * turnProgress)), 0.0f);
        float[] scales = layoutScales;
        if (turnProgress >= 0.0f)
        {
            float t = turnProgress;
            if (episode % 2 == 0)
            {
                V[0] = FlipX(V[0]);
                V[2] = FlipX(V[2]);
                V[3] = FlipX(V[3]);
            }
            Vector3 P0 = new Vector3(Mirrored(0) ? 3 * W : -3 * W, 0, 0);
            Vector3 P1 = new Vector3(Mirrored(1) ? 3 * W : -3 * W, 0, 0);
            Vector3 P2 = new Vector3(Mirrored(2) ? 0 : -W, 0, 0);
            Vector3 P3 = new Vector3(Mirrored(3) ? 0 : -W, 0, 0);
            root[0] = Lerp(S[0] + A[0] + P0, S[3] + A[3], t) - 10.0f * H;
            root[1] = Lerp(S[1] + A[1], V[0] + A[0] + P1, t) + 2.0f * H;
            root[2] = Lerp(V[2] + A[2] + P2, S[1] + A[1], t) + H;
            OppositeSides(V);
            root[3] = Lerp(V[3] + A[3], V[2] + A[2] + P3, t) + H;
            for (int i = 0; i < 4; i++)
                scales[i] = Mathf.Lerp(slotScales[i], slotScales[(i + 3) % 4], t);
        }
        else
        {
            float t = -turnProgress;
            if (episode % 2 != 0)
            {
                V[0] = FlipX(V[0]);
                V[2] = FlipX(V[2]);
                V[3] = FlipX(V[3]);
            }
            Vector3 P1 = new Vector3(Mirrored(1) ? 0 : -W, 0, 0);
            Vector3 P0 = new Vector3(Mirrored(0) ? 3.5f * W : -3.5f * W, 0, 0);
            Vector3 P3 = new Vector3(Mirrored(3) ? 3.5f * W : -3.5f * W, 0, 0);
            root[0] = Lerp(V[0] + A[0] + P0, S[1] + A[1], t) + 2.0f * H;
            root[1] = Lerp(S[1] + A[1], V[2] + A[2] + P1, t) + H;
            OppositeSides(V);
            root[2] = Lerp(V[2] + A[2], V[3] + A[3], t) + H;
            root[3] = Lerp(S[3] + A[3], S[0] + A[0] + P3, t) - 10.0f * H;
            for (int i = 0; i < 4; i++)
                scales[i] = Mathf.Lerp(slotScales[i], slotScales[(i + 1) % 4], t);
        }
        for (int i = 0; i < 4; i++)
        {
            if (pageRoots[i] == null)
                continue;
            pageRoots[i].position = root[i];
            pageRoots[i].localScale = new Vector3(scales[i], scales[i], scales[i]);
        }
    }

    static void OppositeSides(Vector3[] V)
    {
        if ((V[2].x < 0.5f && V[3].x > 0.5f) || (V[2].x > 0.5f && V[3].x < 0.5f))
            V[2] = FlipX(V[2]);
    }

    public void UpdateFades()
    {
        LevelPathView p0 = pages[0], p3 = pages[3];
        if (p0 != null)
        {
            if (p0.episodeLocked && turnProgress < 0.0f)
                p0.SetLocked(false);
            else if (!p0.episodeLocked && turnProgress >= 0.0f)
                p0.SetLocked(true);
        }
        if (p3 != null)
        {
            if (!p3.episodeLocked && turnProgress < -0.5f)
                p3.SetLocked(true);
            else if (p3.episodeLocked && turnProgress >= -0.5f)
                p3.SetLocked(false);
        }
        if (turnProgress > 1.0f - 1.5f * fadeWidth)
            SetFade(1, Mathf.Clamp01(1.0f - (turnProgress - (1.0f - fadeWidth)) / fadeWidth));
        else if (turnProgress < 0.0f)
            SetFade(0, episode <= 0 ? 0.0f : Mathf.Clamp01(-turnProgress / fadeWidth));
    }

    bool Holds(int slot, int level)
    {
        LevelPathView p = pages[slot];
        return p != null && p.firstLevel <= level && level <= p.firstLevel + 14;
    }

    public void RefreshFigures()
    {
        bool on = Holds(1, L) || Holds(2, L);
        EnableAnimation(character, on);
        EnableAnimation(episodeFigure, on);
        if (!on || GameState.continueOfferMode > 0)
            EnableAnimation(companion, on);
        for (int i = 0; i < 4; i++)
            if (pages[i] != null)
                pages[i].UpdateLock(settledLocks[i]);
    }

    static void EnableAnimation(MeshAnimation a, bool on)
    {
        if (a != null)
            a.enabled = on;
    }

    public void PlaceFigures()
    {
        int slot = -1;
        for (int i = 0; i < 4 && slot < 0; i++)
            if (Holds(i, L))
                slot = i;
        float u = ScreenUtil.worldPerPixel * ScreenUtil.GetUiScale();
        if (slot >= 0)
        {
            LevelPathView page = pages[slot];
            int F = page.firstLevel;
            int k = L - F;
            Transform anchor = page.markerHolder;
            bool onNode = L == GameState.unlockedLevel && GameState.gateStage > -1;
            // A page without a marker holder stands the figure on the node itself.
            if ((onNode || anchor == null) && page.nodeRoot != null && k < page.nodeRoot.childCount)
                anchor = page.nodeRoot.GetChild(k);
            if (anchor == null)
                anchor = pageRoots[slot];
            bool mirrored = nodeMirrored[k] != page.mirrored;
            float dir = mirrored ? -1.0f : 1.0f;
            ScaledMeshSprite sizer = anchor != null ? anchor.GetComponent<ScaledMeshSprite>() : null;
            float size = (sizer != null ? sizer.preScaleA * sizer.preScaleB : 1.0f) * (1.0f - 0.25f * k / 15.0f);
            Stand(character, anchor, pageRoots[slot], size, mirrored, new Vector3(0.0f, -0.5f, 0.0f));
            if (GameState.continueOfferMode > 0)
                Stand(companion, anchor, pageRoots[slot], size, mirrored, new Vector3(dir * 75.0f * u * size, -0.11f, 0.0f));
            int n = F / 15 + 1;
            if (episodeFigure != null)
            {
                if (n >= 1 && n <= 15)
                {
                    episodeFigure.sizeFactor = figureTable[n - 1, 2];
                    episodeFigure.flipX = figureTable[n - 1, 3] != 0;
                    episodeFigure.enabled = true;
                    Transform t = episodeFigure.transform;
                    t.parent = pageRoots[slot];
                    Vector3 p = new Vector3(figureTable[n - 1, 0], figureTable[n - 1, 1], 0.0f) * u;
                    t.localPosition = new Vector3(p.x, p.y, -0.1f);
                    t.localScale = Vector3.one;
                }
                else
                    Debug.LogWarning(figureWarning + Decimal(n));
            }
        }
        else if (character != null && character.transform.position.y < 1000.0f)
        {
            Park(character);
            Park(episodeFigure);
        }
        if ((slot < 0 || GameState.continueOfferMode < 1) && companion != null && companion.transform.position.y < 1000.0f)
            Park(companion);
    }

    static void Stand(MeshAnimation figure, Transform anchor, Transform pageRoot, float size, bool mirrored, Vector3 local)
    {
        if (figure == null)
            return;
        figure.sizeFactor = size;
        figure.flipX = mirrored;
        figure.enabled = true;
        Transform t = figure.transform;
        t.parent = anchor;
        t.localPosition = local;
        t.localScale = Vector3.one;
        t.parent = pageRoot;
        figure.Play();
    }

    void Park(MeshAnimation figure)
    {
        if (figure == null)
            return;
        figure.enabled = false;
        figure.transform.parent = transform;
        figure.transform.position = LevelPathView.farAway;
    }

    bool Hit(Transform t) { return t != null && ScreenUtil.IsTouchedNear(t, 25, 25.0f, 50.0f, new Vector3(0.0f, 50.0f, 0.0f)); }

    // The player's figure is drawn centred on its object, over the stop of the level reached,
    // while the rectangle above is centred 50 pixels higher (for a figure standing on its
    // object): a tap on the figure's lower half or on the stop's rim below it would miss both the
    // figure and that stop, whose number the figure hides. The figure's own drawn place (its
    // radius of about 40 pixels, and the stop's rim 50 pixels below its middle, at the pages' scale)
    // counts as well.
    bool HitFigure(Transform t)
    {
        if (t == null)
            return false;
        float s = ScreenUtil.GetUiScale() * (fitRoot != null ? Mathf.Abs(fitRoot.localScale.x) : 1.0f);
        return Hit(t) || ScreenUtil.IsTouchedNear(t, 0, 40.0f * s, 50.0f * s, new Vector3(0.0f, -8.0f * s, 0.0f));
    }

    public void HandlePointer(bool pressed)
    {
        if (Mathf.Abs(turnProgress) > 0.05f)
            return;
        LevelPathView page = pages[1];
        int F = page != null ? page.firstLevel : 1;
        bool handled = false;
        if (((L >= F && F > 1) || F == 16) && page != null && Hit(page.GateObject))
        {
            handled = true;
            ResetDrag();
            if (pressed)
            {
                gatePressed = true;
                page.RefreshTitle();
            }
            else if (gatePressed && F + 14 == L && L == GameState.unlockedLevel && GameState.gateStage > -1 && menu != null)
            {
                menu.OpenEpisodeEnd();
            }
        }
        if (!handled && F <= L && L <= F + 14 && episodeFigure != null && Hit(episodeFigure.transform))
        {
            handled = true;
            ResetDrag();
            if (pressed)
                figurePressed = true;
            else if (figurePressed && GameState.extraLivesOwned == 0 && menu != null)
                menu.OpenUpgradeShop();
        }
        if (character != null && !PopupOpen && HitFigure(character.transform))
        {
            ResetDrag();
            if (pressed)
            {
                figurePressed = false;
                characterPressed = true;
                PlayReaction();
            }
            else if (characterPressed && menu != null)
                menu.ChooseStartScreen();
        }
        if (!pressed)
            gatePressed = figurePressed = characterPressed = false;
    }

    public void IdleStep()
    {
        if (!tapsEnabled || !Holds(1, L))
            return;
        idleTimer -= Time.deltaTime;
        if (idleTimer <= 0.0f)
        {
            idleTimer = 7.0f + 5.0f * QuarnEngine.Random.value;
            if (!reactionBusy)
                PlayReaction();
        }
    }

    public void PlayReaction()
    {
        if (reactionBusy || character == null)
            return;
        reactionBusy = true;
        character.PlayAssetClip(Clip((firstPose ? 4 : 6) + reactionVariant));
        reactionVariant = 1 - reactionVariant;
        int frames = character.clip != null ? character.clip.frameCount : 1;
        Invoke(endReactionName, (frames - 1) / 30.0f);
    }

    public void EndReaction()
    {
        reactionBusy = false;
        if (character != null)
            character.PlayAssetClip(Clip(firstPose ? 0 : 2));
        if (Time.time > lastUnloadTime + 30.0f)
        {
            lastUnloadTime = Time.time;
            Resources.UnloadUnusedAssets();
        }
    }

    // The two worlds whose backgrounds the episode needs: its own and the neighbour that the
    // thresholds name (the previous world before the threshold, the next one from it).
    public void ChooseWorlds(out int target, out int kept)
    {
        target = EpisodeOfLevel(15 * episode + 1);
        if (target <= 1)
        {
            target = 1;
            kept = 2;
            return;
        }
        int k = target - 2;
        if (preloadThresholds == null || k >= preloadThresholds.Length)
            kept = target - 1;
        else
            kept = episode < preloadThresholds[k] ? target - 1 : target + 1;
    }

    public void EnsureBackgrounds()
    {
        int target, kept;
        ChooseWorlds(out target, out kept);
        if (target > -1 && !HoldsWorld(target))
            LoadBackground(target, kept);
        if (kept > -1 && !HoldsWorld(kept))
            LoadBackground(kept, target);
    }

    bool HoldsWorld(int w) { return backgroundIds != null && Array.IndexOf(backgroundIds, w) >= 0; }

    public void LoadBackground(int w, int q)
    {
        int best = -1;
        int distance = -1;
        for (int i = 0; backgroundIds != null && i < backgroundIds.Length; i++)
        {
            int id = backgroundIds[i];
            if (id == w || id == q)
                continue;
            int d = Math.Abs(id - w);
            if (d > distance)
            {
                distance = d;
                best = i;
            }
        }
        if (best < 0)
        {
            Debug.LogWarning(slotWarning + Decimal(w));
            return;
        }
        backgroundIds[best] = w;
        if (backgroundTextures != null && best < backgroundTextures.Length)
            backgroundTextures[best] = Resources.Load(backgroundPrefix + Decimal(w), typeof(Texture)) as Texture;
        if (backgroundAtlases != null && best < backgroundAtlases.Length && backgroundAtlases[best] != null)
            backgroundAtlases[best].LoadDescription(atlasPrefix + Decimal(w));
    }
}
