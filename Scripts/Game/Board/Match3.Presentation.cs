using QuarnEngine;

// What the player sees of the board: one piece object per position that carries the piece's
// motion, with the piece's look instantiated under it from a prefab chosen by kind and
// colour; one cell object per position with its background, frame tiles, layer, overlay and
// flag looks; and the placement of piece objects on their cells. Nothing is created while the
// board is simulating: a headless board keeps only the rule state (scales, the recount).
public partial class Match3
{
    public float pulseResumeTime;
    public GameObject holderPrefab;
    public GameObject[] piecePrefabs;
    public GameObject[] editorPrefabs;
    public GameObject[] frameTilePrefabs;
    public GameObject[] backgroundTilePrefabs;

    // The name of the child that marks a kind-10 look: a rebuild of such a piece keeps it.
    public const string kind10MarkerName = "Marker";

    // Depth of a cell's look rows against its width: 68 / 74.
    const float depthRatio = 0.9189189f;
    const int platformScalingUi = 11;

    static readonly float[] patternPitch = { 0, 0, 0, 180, 180, 0, 180, 0, 0 };
    static readonly float[] patternYaw = { 0, 40, 80, 120, 160, 200, 240, 280, 320 };
    static readonly int[] patternRowOffset = { 0, 3, 6, 1, 4, 7, 2, 5, 8 };

    static readonly Quaternion lookRotation = Quaternion.Euler(90.0f, 180.0f, 0.0f);
    static readonly Quaternion flatRotation = Quaternion.Euler(90.0f, 0.0f, 0.0f);
    static readonly Quaternion tileRotation = Quaternion.Euler(90.0f, 90.0f, 270.0f);

    // Whether the board has looks to build: a board made without its scene's content (a rule
    // test, a headless tool) keeps only the rule state of the look steps.
    public bool HasLooks { get { return holderPrefab != null && piecePrefabs != null && piecePrefabs.Length > 0; } }

    public void SetPulseResumeTime(float time) { pulseResumeTime = time; }

    public bool IsKind10(Int2 p) { return GetPiece(p).kind == PieceKind.Blocker; }

    public static int GetColourIndex(int colour) { return colour >= 1 && colour <= 6 ? colour - 1 : -1; }

    public static int GetPiecePrefabIndex(Piece piece)
    {
        int colour = (int)piece.colour;
        int c = colour >= 0 && colour <= 6 ? colour : 0;
        switch ((int)piece.kind)
        {
            case 0: case 6: return c;
            case 1: return c + 6;
            case 2: return c + 12;
            case 3: return c + 18;
            case 4: case 5: return c + 70;
            case 7: return c + 24;
            case 8: return 77;
            case 9: return c + 30;
            case 10: return 49;
            case 11: return c + 36;
            case 12: return 50;
            case 13: return c + 42;
            case 14: return 58;
            case 15: return c + 58;
            case 16: return c + 64;
            case 17: return 51;
            case 18: return 78;
            case 19: return 79;
            case 20: return 81;
            case 21: return 82;
            case 22: return colour == 1 || colour == 2 ? 83 : colour == 3 || colour == 6 ? 88 : 89;
            case 23: return 84;
            case 24: return 91;
            case 25: return 85;
            case 26: return 86;
            case 27: return 87;
            case 28: return 90;
            case 29: return 92;
            case 30: return 94;
            case 31: return 93;
            default: return c;
        }
    }

    public Quaternion GetPatternRotation(Int2 p)
    {
        int k = p.x + patternRowOffset[p.y];
        while (k < 0)
            k += 8;
        while (k > 8)
            k -= 8;
        return Quaternion.Euler(patternPitch[k], patternYaw[k], 0.0f);
    }

    // The looks that stand above the board's plane.
    public static bool HasFlatLook(PieceKind kind)
    {
        switch (kind)
        {
            case PieceKind.K11: case PieceKind.K15: case PieceKind.K16: case PieceKind.Coin: case PieceKind.Reward:
            case PieceKind.K22: case PieceKind.K25: case PieceKind.K26: case PieceKind.K27:
                return false;
            default:
                return true;
        }
    }

    static GameObject Make(GameObject prefab, Vector3 at, Quaternion rotation)
    {
        return Object.Instantiate(prefab, at, rotation) as GameObject;
    }

    // Scales the object's own copy of its mesh; a factor of one leaves the shared mesh shared,
    // so a whole-board rebuild copies no mesh where nothing is scaled.
    static void ScaleLookMesh(Transform t, Vector3 factor)
    {
        if (factor.x == 1.0f && factor.y == 1.0f && factor.z == 1.0f)
            return;
        ScreenUtil.ScaleMesh(t, factor);
    }

    static void Attach(GameObject child, GameObject parent)
    {
        if (child != null && parent != null)
            child.transform.parent = parent.transform;
    }

    public void UpdatePieceVisual(Int2 p, float delay)
    {
        Piece piece = pieces[p.x, p.y];
        if (simulating && delay <= 0.0f && (object)piece.pieceObject == null)
        {
            // A simulated piece without an object: all there is to do is bring it back to full size.
            piece.scale.x = 1.0f;
            piece.scale.y = 1.0f;
            piece.scale.z = 1.0f;
            return;
        }
        if ((object)piece.pieceObject != null && piece.pieceObject != null)
            piece.pieceObject.transform.localScale = new Vector3(1.0f, 1.0f, 1.0f);
        piece.scale = new Vector3(1.0f, 1.0f, 1.0f);
        if (delay > 0.0f)
            pulseResumeTime = Time.time + delay + 1.75f;
        if (simulating || !HasLooks)
            return;
        Vector3 world = CellToWorld(p);
        if (piece.pieceObject == null)
        {
            piece.pieceObject = Make(holderPrefab, world, Quaternion.identity);
            if (piece.pieceObject != null && boardRoot != null)
                piece.pieceObject.transform.parent = boardRoot;
        }
        GameObject holder = piece.pieceObject;
        if (holder == null)
            return;
        Transform ht = holder.transform;
        int count = ht.childCount;
        for (int i = 0; i < count; i++)
        {
            Transform child = ht.GetChild(i);
            if (piece.kind == PieceKind.Blocker && child.name == kind10MarkerName)
                return;
            Object.Destroy(child.gameObject);
        }
        int colourIndex = GetColourIndex((int)piece.colour);
        if (editMode)
        {
            int index = GetPiecePrefabIndex(piece);
            int offset = 0;
            bool chosen = false;
            bool blocked = IsBlocked(p);
            if (piece.colour != PieceColor.None && piece.kind == PieceKind.K12 && !blocked)
                chosen = true;
            if (piece.altLook && index >= 0 && index < 7 && !blocked)
            {
                offset = 6;
                chosen = true;
            }
            if (piece.colour != PieceColor.None && piece.kind == PieceKind.Cycling && !blocked)
            {
                offset = 21;
                chosen = true;
            }
            if (chosen)
            {
                GameObject editorLook = Make(editorPrefabs[colourIndex + offset], world, lookRotation);
                editorLook.transform.position = world;
                Attach(editorLook, holder);
                editorLook.transform.localPosition = Vector3.zero;
                return;
            }
        }
        bool tutorialHold = GameState.tutorialPending && piece.kind == PieceKind.K27 && TutorialController.tutorialId == 16
            && PlaySession.currentLevel == 151;
        Cell cell = GetCell(p);
        if (cell.kind == CellKind.Blocked4 || cell.kind == CellKind.Blocked3)
            return;
        GameObject look = Make(piecePrefabs[GetPiecePrefabIndex(piece)], world, lookRotation);
        Attach(look, holder);
        look.transform.localPosition = HasFlatLook(piece.kind) ? Vector3.zero : new Vector3(0.0f, 0.0f, -0.08f);
        if (piece.popPending || tutorialHold)
            PopIn(piece, look, delay, tutorialHold);
        Transform lt = look.transform;
        switch (piece.kind)
        {
            case PieceKind.AreaBomb:
                // The bomb's animation stands still while an overlay covers it.
                MeshAnimation behaviour = look.GetComponent<MeshAnimation>();
                if (behaviour != null)
                    behaviour.enabled = !HasCellOverlay(p);
                break;
            case PieceKind.K12:
                if (lt.childCount > 1)
                    lt.GetChild(1).localRotation = GetPatternRotation(p);
                if (lt.childCount > 0)
                {
                    Transform first = lt.GetChild(0);
                    if (ScreenCompressed())
                    {
                        Vector3 f = new Vector3(1.0f / piece.scale.x, 1.0f / piece.scale.y, depthRatio / piece.scale.z);
                        for (int i = 0; i < first.childCount && i < 2; i++)
                            ScaleLookMesh(first.GetChild(i), f);
                        piece.scale = new Vector3(1.0f, 1.0f, depthRatio);
                    }
                    else
                    {
                        ScaleLookMesh(first, new Vector3(1.0f / piece.scale.x, 1.0f / piece.scale.y, 1.0f / piece.scale.z));
                        piece.scale = new Vector3(1.0f, 1.0f, 1.0f);
                    }
                }
                break;
            case PieceKind.K28:
                if (lt.childCount > 0)
                {
                    bool compressed = ScreenCompressed();
                    ScaleLookMesh(lt.GetChild(0), new Vector3(1.0f / piece.scale.x, 1.0f / piece.scale.y, (compressed ? depthRatio : 1.0f) / piece.scale.z));
                    piece.scale = new Vector3(1.0f, 1.0f, compressed ? depthRatio : 1.0f);
                }
                break;
            case PieceKind.K26:
                lt.position = lt.position + new Vector3(0.0f, 0.0f, -0.05f * p.x);
                break;
        }
    }

    // A new look pops in: its renderer (held for the tutorial's popup under the hold), then its
    // object; with `popDelayed` both after the rebuild's delay.
    void PopIn(Piece piece, GameObject look, float delay, bool tutorialHold)
    {
        PopRenderer renderer = look.GetComponent<PopRenderer>();
        if (renderer != null)
        {
            if (tutorialHold)
            {
                if (tutorial != null)
                    tutorial.popLater.Add(renderer);
            }
            else
            {
                piece.popPending = false;
                // Show starts the pop after the show delay and switches the component on.
                if (piece.popDelayed)
                    renderer.showDelay = delay;
                renderer.Show();
            }
        }
        PopObject pop = look.GetComponent<PopObject>();
        if (pop != null)
        {
            piece.popPending = false;
            if (piece.popDelayed)
                pop.Invoke(PopObject.showOperation, delay);
            else
                pop.Show();
        }
    }

    // The screen is not taller than 700 UI pixels (a NaN comparison is not).
    bool ScreenCompressed() { return 700.0f * uiScale >= Screen.height; }

    bool LandscapeCompressed() { return !portraitLayout && 700.0f * uiScale >= layoutScreenHeight; }

    static float PlatformFactor(float onScalingPlatform)
    {
        return (int)Application.platform == platformScalingUi ? onScalingPlatform : 1.0f;
    }

    // The cells' tiles (ground, frame, gaps, highlight) are drawn for a screen 1136 pixels on
    // its layout side, while the cells are laid out in UI pixels: on any other screen a tile
    // would be shorter or longer than its cell, and the frame would break into pieces or reach
    // into the outer cells. A tile is scaled by the size of a UI pixel over the tiles' pixel
    // across the screen; its depth (local y under the tiles' rotation) is kept, so the frame
    // strips raised in front of the pieces and the board's mask stay where they stand in depth.
    public static float CellTileFill()
    {
        float fill = ScreenUtil.GetUiScale() * ScreenUtil.GetWorldPerPixel() / BoardMask.contentPixel;
        return fill > 0.0f && !float.IsInfinity(fill) && Mathf.Abs(fill - 1.0f) > 1e-4f ? fill : 1.0f;
    }

    static void FillCell(GameObject tile)
    {
        float fill = CellTileFill();
        if (tile != null && fill != 1.0f)
            tile.transform.localScale = new Vector3(fill, 1.0f, fill);
    }


    public void EnsureCellObject(Int2 p)
    {
        Cell cell = GetCell(p);
        if (cell.@object != null)
            return;
        cell.@object = Make(holderPrefab, CellToWorld(p), flatRotation);
        if (cell.@object == null)
            return;
        // A cell's holder is made from the pieces' holder, motion and all, but a cell never
        // moves: its motion is switched off before it steps, or it would pull the cell (with its
        // frame tiles and background) to where a fresh motion points, the board's middle.
        PieceMotion motion = cell.@object.GetComponent<PieceMotion>();
        if (motion != null)
            motion.enabled = false;
        if (boardRoot != null)
            cell.@object.transform.parent = boardRoot;
    }

    public int GetBackgroundTileIndex(Int2 p) { return 21; }

    public void PlaceFrameTile(Int2 tile, Int2 owner, int index) { PlaceFrameTile(tile, owner, index, 0.0f); }

    public void PlaceFrameTile(Int2 tile, Int2 owner, int index, float depth)
    {
        Vector3 at = CellToWorld(tile);
        at.z += depth + 0.14f;
        GameObject t = Make(frameTilePrefabs[index], at, tileRotation);
        FillCell(t);
        float s = PlatformFactor(1.01f);
        ScaleLookMesh(t.transform, new Vector3(s, s, LandscapeCompressed() ? s * depthRatio : s));
        Attach(t, GetCell(owner).@object);
    }

    bool Open(int x, int y) { return !IsBlocked(new Int2(x, y)); }

    public void BuildCellFrame(Int2 p)
    {
        int x = p.x, y = p.y;
        bool l = Open(x - 1, y), r = Open(x + 1, y), d = Open(x, y - 1), u = Open(x, y + 1);
        bool ul = Open(x - 1, y + 1), ur = Open(x + 1, y + 1), dl = Open(x - 1, y - 1), dr = Open(x + 1, y - 1);
        if (!IsBlocked(p))
        {
            if (!ur && !u && !r) PlaceFrameTile(new Int2(x + 1, y + 1), p, 0);
            if (!ul && !u && !l) PlaceFrameTile(new Int2(x - 1, y + 1), p, 1);
            if (!dr && !d && !r) PlaceFrameTile(new Int2(x + 1, y - 1), p, 2);
            if (!dl && !d && !l) PlaceFrameTile(new Int2(x - 1, y - 1), p, 3);
            if (!r && !ur && !dr) PlaceFrameTile(new Int2(x + 1, y), p, y == 1 || y == 3 || y == 5 || y == 7 || y == 9 ? 5 : 4);
            if (!l && !ul && !dl) PlaceFrameTile(new Int2(x - 1, y), p, y == 2 || y == 4 || y == 7 || y == 9 ? 11 : 10);
            if (!u && !ul && !ur) PlaceFrameTile(new Int2(x, y + 1), p, x == 0 || x == 3 || x == 5 || x == 6 ? 7 : 6);
            if (!d && !dl && !dr) PlaceFrameTile(new Int2(x, y - 1), p, x == 1 || x == 2 || x == 4 || x == 7 ? 9 : 8);
            Cell cell = GetCell(p);
            bool gap = false;
            if (y > 1 && !cell.exit && !cell.linkOut && cells[x, y - 1].kind == CellKind.Blocked3)
                for (int yy = y - 2; yy >= 0; yy--)
                {
                    CellKind k = cells[x, yy].kind;
                    if (k != CellKind.Blocked3 && k != CellKind.Blocked4)
                    {
                        gap = true;
                        break;
                    }
                }
            Vector3 at = CellToWorld(p);
            at.z += 0.15f;
            GameObject tile = Make(gap ? frameTilePrefabs[23] : backgroundTilePrefabs[GetBackgroundTileIndex(p)], at, tileRotation);
            FillCell(tile);
            float s = PlatformFactor(1.02f);
            ScaleLookMesh(tile.transform, new Vector3(s, s, LandscapeCompressed() ? s * depthRatio : s));
            Attach(tile, cell.@object);
            return;
        }
        int index = -1;
        if (l && d && !r && !u) index = 19;
        else if (r && d && !l && !u) index = 18;
        else if (l && u && !r && !d) index = 14;
        else if (r && u && !l && !d) index = 12;
        else if (l && r && d && !u) index = 20;
        else if (l && r && u && !d) index = 15;
        else if (r && u && d && !l) index = 13;
        else if (l && u && d && !r) index = 16;
        else if (l && r && u && d) index = 17;
        if (index >= 0)
            PlaceFrameTile(p, p, index);
    }

    public void UpdateCellVisual(Int2 p)
    {
        if (simulating || !HasLooks)
            return;
        Cell cell = GetCell(p);
        if (cell.@object != null)
        {
            Transform ct = cell.@object.transform;
            int count = ct.childCount;
            for (int i = 0; i < count; i++)
                Object.Destroy(ct.GetChild(i).gameObject);
        }
        EnsureCellObject(p);
        GameObject owner = cell.@object;
        Vector3 world = CellToWorld(p);
        int x = p.x, y = p.y;
        bool interior = !IsBlocked(p) && Open(x - 1, y) && Open(x + 1, y) && Open(x, y - 1) && Open(x, y + 1);
        if (interior)
        {
            Vector3 at = world;
            at.z += 0.1f;
            GameObject tile = Make(backgroundTilePrefabs[21], at, tileRotation);
            FillCell(tile);
            tile.transform.position = new Vector3(world.x, world.y, world.z + 0.15f);
            Attach(tile, owner);
            float s = PlatformFactor(1.02f);
            ScaleLookMesh(tile.transform, new Vector3(s, s, LandscapeCompressed() ? s * depthRatio : s));
        }
        else
            BuildCellFrame(p);
        Piece piece = GetPiece(p);
        PieceKind pk = piece.kind;
        if ((pk == PieceKind.K12 || pk == PieceKind.K23 || pk == PieceKind.K24 || pk == PieceKind.K28 || pk == PieceKind.K31)
            && piece.pieceObject != null && piece.pieceObject.transform.childCount > 0)
        {
            Debug.LogWarning("Rebasing the look of a piece of kind " + (int)pk);
            Transform look = piece.pieceObject.transform.GetChild(0);
            float s = PlatformFactor(1.02f);
            Vector3 f = new Vector3(s, s, ScreenCompressed() ? s * depthRatio : s);
            Vector3 by = new Vector3(f.x / piece.scale.x, f.y / piece.scale.y, f.z / piece.scale.z);
            ScaleLookMesh(look, by);
            for (int i = 0; i < look.childCount; i++)
                ScaleLookMesh(look.GetChild(i), by);
            piece.scale = f;
        }
        bool landscape = LandscapeCompressed();
        if (cell.highlighted)
        {
            Vector3 at = world;
            at.z += 0.1f;
            GameObject h = Make(frameTilePrefabs[22], at, tileRotation);
            FillCell(h);
            h.transform.position = new Vector3(world.x, world.y, world.z - 0.16f);
            Attach(h, owner);
            float a = PlatformFactor(1.003f), b = PlatformFactor(1.004f);
            ScaleLookMesh(h.transform, new Vector3(a, b, landscape ? b * depthRatio : b));
        }
        int layer = -1;
        if (cell.kind == CellKind.Floor1 || cell.kind == CellKind.OverlayFloor1)
            layer = 52;
        else if (cell.kind == CellKind.Floor2 || cell.kind == CellKind.OverlayFloor2)
            layer = 53;
        else if (cell.kind == CellKind.Blocked3 && editMode)
        {
            GameObject e = Make(editorPrefabs[20], world, Quaternion.identity);
            e.transform.position = new Vector3(world.x, world.y, 0.04f);
            Attach(e, owner);
            e.transform.localScale = portraitLayout ? new Vector3(0.97f, 1.07f, 1.0f)
                : new Vector3(cellAspect.x * 0.97f / cellAspect.y, 0.97f, cellAspect.y / cellAspect.x);
        }
        if (layer >= 0)
        {
            GameObject lookObject = Make(piecePrefabs[layer], world, lookRotation);
            Vector3 at = new Vector3(world.x, world.y, world.z + 0.1f);
            if (cell.kind == CellKind.Floor1 && cell.highlighted)
                at.z -= 0.27f;
            if (landscape)
                ScaleLookMesh(lookObject.transform, new Vector3(1.0f, 1.0f, 0.92f));
            lookObject.transform.position = at;
            Attach(lookObject, owner);
        }
        if (HasCellOverlay(p))
        {
            GameObject o = Make(piecePrefabs[80], world, flatRotation);
            o.transform.position = cell.highlighted ? new Vector3(world.x, world.y, world.z - 1.0f) : world;
            Attach(o, owner);
        }
        if (cell.linkIn)
            AddCellMarker(piecePrefabs[54], world, owner, flatRotation);
        if (cell.linkOut)
            AddCellMarker(piecePrefabs[55], world, owner, flatRotation);
        if (cell.exit && cell.kind != CellKind.Blocked3 && cell.kind != CellKind.Blocked4)
            AddCellMarker(piecePrefabs[56], world, owner, flatRotation);
        if (editMode && cell.spawner && cell.kind != CellKind.Blocked3 && cell.kind != CellKind.Blocked4)
        {
            bool g = cell.spawnsGoalPieces, k9 = cell.dropsKind9, a9 = cell.alwaysDropsKind9;
            if (!g && !k9 && !a9) AddCellMarker(editorPrefabs[18], world, owner, Quaternion.identity);
            if (g && !k9 && !a9) AddCellMarker(editorPrefabs[19], world, owner, Quaternion.identity);
            if (k9 && !g && !a9) AddCellMarker(editorPrefabs[28], world, owner, Quaternion.identity);
            if (g && k9 && !a9) AddCellMarker(editorPrefabs[29], world, owner, Quaternion.identity);
            if (a9 && !g && !k9) AddCellMarker(editorPrefabs[30], world, owner, Quaternion.identity);
            if (!k9 && !a9)
            {
                if (cell.dropsKind14) AddCellMarker(editorPrefabs[31], world, owner, Quaternion.identity);
                if (cell.dropsKind22) AddCellMarker(editorPrefabs[32], world, owner, Quaternion.identity);
                if (cell.dropsKind25) AddCellMarker(editorPrefabs[33], world, owner, Quaternion.identity);
                if (cell.dropsKind29) AddCellMarker(editorPrefabs[34], world, owner, Quaternion.identity);
            }
        }
    }

    static void AddCellMarker(GameObject prefab, Vector3 world, GameObject owner, Quaternion rotation)
    {
        GameObject m = Make(prefab, world, rotation);
        m.transform.position = world;
        Attach(m, owner);
    }


    public void FindHint() { FindMove(); }

    // Placement of piece objects on their cells.

    public PieceMotion GetPieceMotion(Int2 p)
    {
        GameObject o = GetPiece(p).pieceObject;
        if ((object)o == null || o == null)
            return null;
        return o.GetComponent<PieceMotion>();
    }

    // The motion the placement steps of the rules move: none while the board simulates, so a
    // headless run (thousands of falls and refills a second) spends nothing on piece objects;
    // the looks are rebuilt and snapped when the board is shown again.
    PieceMotion PlacedMotion(Int2 p) { return simulating ? null : GetPieceMotion(p); }

    public void MovePieceObject(Int2 p, Vector3 target, bool jump)
    {
        PieceMotion motion = GetPieceMotion(p);
        if (motion == null)
            return;
        if (simulating)
            motion.SnapTo(target.x, target.y, target.z);
        else
            motion.MoveTo(target, jump);
    }

    // Placement reaches only pieces whose objects carry a motion: a board without looks (a
    // headless tool without a camera) computes no world points at all.
    public void ReturnPieceToCell(Int2 p, Int2 cell)
    {
        PieceMotion motion = PlacedMotion(p);
        if (motion == null)
            return;
        if (editMode)
        {
            SnapMotion(motion, CellToWorld(cell));
            return;
        }
        Vector3 world = CellToWorld(cell);
        MovePieceObject(p, new Vector3(world.x, world.y, 0.0f), false);
    }

    public void LiftPieceToCell(Int2 p, Int2 cell)
    {
        if (editMode)
        {
            ReturnPieceToCell(p, cell);
            return;
        }
        GameObject o = GetPiece(p).pieceObject;
        if (o == null)
            return;
        Vector3 now = o.transform.position;
        o.transform.position = new Vector3(now.x, now.y, -0.4f);
        Vector3 world = CellToWorld(cell);
        MovePieceObject(p, new Vector3(world.x, world.y, -0.4f), false);
    }

    // The piece object of p toward the cell's world point: snapped in the editor's view,
    // else moved at depth 0 (at its own depth while a tutorial runs).
    public void SendPieceToCell(Int2 p, Int2 cell, bool jump)
    {
        PieceMotion motion = PlacedMotion(p);
        if (motion == null)
            return;
        Vector3 world = CellToWorld(cell);
        if (editMode)
        {
            SnapMotion(motion, world);
            return;
        }
        GameObject o = GetPiece(p).pieceObject;
        float depth = tutorialActive && o != null ? o.transform.position.z : 0.0f;
        MovePieceObject(p, new Vector3(world.x, world.y, depth), jump);
    }

    public void SnapPieceToCell(Int2 p, Int2 cell)
    {
        PieceMotion motion = PlacedMotion(p);
        if (motion != null)
            SnapMotion(motion, CellToWorld(cell));
    }

    static void SnapMotion(PieceMotion motion, Vector3 w) { motion.SnapTo(w.x, w.y, w.z); }

    void SendPieceHome(Int2 p) { SendPieceToCell(p, p, false); }

    void ReturnPieceHome(Int2 p) { ReturnPieceToCell(p, p); }

    public void SnapAllPieces() { ForEachCell(SendPieceHome); }

    public void SnapAllPiecesAnimated() { ForEachCell(ReturnPieceHome); }

    public void HighlightPositions(Int2[] positions)
    {
        ClearHighlights();
        for (int i = 0; i < positions.Length; i++)
        {
            Int2 p = positions[i];
            Transform t = GetPiece(p).pieceObject.transform;
            Vector3 local = t.localPosition;
            t.localPosition = new Vector3(local.x, local.y, -1.0f);
            GetCell(p).highlighted = true;
            UpdateCellVisual(p);
            LiftPieceToCell(p, p);
        }
    }

    public void ClearHighlights() { ForEachCell(ClearHighlightAt); }

    public void ClearHighlightAt(Int2 p)
    {
        GameObject o = GetPiece(p).pieceObject;
        if (o != null)
        {
            Vector3 local = o.transform.localPosition;
            o.transform.localPosition = new Vector3(local.x, local.y, 0.0f);
        }
        GetCell(p).highlighted = false;
        UpdateCellVisual(p);
        ReturnPieceToCell(p, p);
    }

    public static Vector3 FlatDelta(Vector3 a, Vector3 b) { return new Vector3(a.x - b.x, a.y - b.y, 0.0f); }

    public static float FlatDistance(Vector3 a, Vector3 b) { return FlatDelta(a, b).magnitude; }

    public void ResetVisuals() { ResetVisualsEx(true); }

    public void ResetVisualsEx(bool recount)
    {
        Steps rules = RuleSteps;
        if (!simulating && HasLooks)
        {
            EachPosition(rules.updatePieceVisual);
            EachPosition(rules.updateCellVisual);
        }
        else
        {
            // All the two visual updates do on a board without looks: each piece at full size.
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                {
                    Piece piece = pieces[x, y];
                    if ((object)piece.pieceObject != null && piece.pieceObject != null)
                        piece.pieceObject.transform.localScale = new Vector3(1.0f, 1.0f, 1.0f);
                    piece.scale = new Vector3(1.0f, 1.0f, 1.0f);
                }
        }
        if (recount)
        {
            spawnerCells.Clear();
            exitCells.Clear();
            goalPieceCount = 0;
            kind10Count = 0;
            // EachPosition with RecountAt, called directly.
            Int2[] at = FlatPositions();
            for (int i = 0; i < at.Length; i++)
                RecountAt(at[i]);
        }
    }

    void UpdatePieceVisualNow(Int2 p) { UpdatePieceVisual(p, 0.0f); }

    public void RecountAt(Int2 p)
    {
        Cell cell = GetCell(p);
        if (cell.kind != CellKind.Blocked3 && cell.kind != CellKind.Blocked4)
        {
            if (cell.exit)
                exitCells.Add(p.Copy());
            if (cell.spawner)
                spawnerCells.Add(p.Copy());
        }
        PieceKind k = GetPiece(p).kind;
        if (k == PieceKind.K11 || k == PieceKind.K15 || k == PieceKind.K16)
            goalPieceCount++;
        if (k == PieceKind.Blocker)
            kind10Count++;
    }
}
