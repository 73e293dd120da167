using System.Runtime.CompilerServices;
using QuarnEngine;

// The board step machine: 0 idle, 1 a resolution pending, 2 a cascade running one pass per
// frame. A cascade pass plans the shadows under obstacles, lets pieces fall straight, through
// links or diagonally, drops one new piece into every empty spawner and collects goal pieces
// at the exits; a pass that changes nothing, or the 201st, ends the cascade. While the board
// is simulated every step runs at once; the machine then runs as a loop, not a recursion, so
// a long headless series keeps a flat stack.
public partial class Match3
{
    public int cascadeSteps;

    // A move's chain: every cascade, resolution and settle round from a clear until the board
    // is ready again. A cascade ends after its 201st pass, but each clear found by the
    // resolution after it starts a new cascade and each settle round with a delayed special
    // clears again, so nothing bounds the chain itself: on a level of few colours, spent area
    // bombs and runs can keep re-arming each other for thousands of passes. The chain is
    // therefore cut after chainPassLimit passes, far more than an ordinary move takes: the
    // cascade then running ends after its pass, runs left on the board wait for the next
    // move's resolution and delayed specials for its settle.
    public const int chainPassLimit = 600;
    public int chainPasses;
    public bool chainCut;
    public bool wobbleActive;
    public bool coinDropped;
    public bool rewardDropped;
    public bool touchPending;
    public float comboTimeA, comboTimeB;
    public int[] goalSlotOrder = new int[] { 0, 1, 2 };
    public int[] goalSlotBase = new int[] { 0, 1, 2 };
    public int goalSlotPick = -1;
    public int goalSlotCounter;

    bool stepping;
    bool stepAgain;

    // Cascade passes run since the board was made, and, while measureStepDepth is set, the
    // deepest managed stack seen in a pass (read by the benchmarks).
    public int cascadePasses;
    public static bool measureStepDepth;
    public int deepestStepFrames;

    // Asks for the resolution step at `time`: a later hold already asked for (such as the wait
    // after an exit cell dissolves) is kept, and a cascade under way (state 2) goes on, its end
    // reaching the resolution. A simulated board steps at once (after the step or automatic
    // move under way, see Step).
    public void ScheduleStep(float time)
    {
        if (time > stepTime)
            stepTime = time;
        if (state == 0)
            state = 1;
        if (simulating)
            Step();
    }

    // A swap was made and waits for its resolution (state 1 with both of its positions).
    public bool SwapInFlight()
    {
        return state == 1 && IsInside(selected) && IsInside(swapTarget) && !(selected.x == swapTarget.x && selected.y == swapTarget.y);
    }

    public void ResetCascadeState()
    {
        if (playSession != null && Time.time < playSession.clockStart)
            return;
        if (wobbleActive)
        {
            EachPosition(RuleSteps.stopPieceWobble);
            wobbleActive = false;
        }
        cascadeSteps = 0;
        state = 2;
        settleTime = Time.time > motionStartTime ? Time.time : motionStartTime;
        for (int i = 0; i < slideToggles.Length; i++)
            slideToggles[i] = false;
        if (simulating)
            Step();
    }

    public void Step()
    {
        if (stepping)
        {
            // Called from inside a step (a simulated board): run once the current step is done.
            stepAgain = true;
            return;
        }
        stepping = true;
        try
        {
            do
            {
                stepAgain = false;
                StepOnce();
            }
            while (stepAgain);
        }
        finally
        {
            stepping = false;
        }
    }

    // An automatic move's resolution, then the steps it asks for: a step a simulated board
    // asks for during the resolution runs after it, not inside it.
    void ResolveMoveThenStep()
    {
        bool outer = !stepping;
        stepping = true;
        try
        {
            ResolveMove();
        }
        finally
        {
            if (outer)
                stepping = false;
        }
        Step();
    }

    void StepOnce()
    {
        float now = Time.time;
        if (state == 1)
        {
            if (!simulating && !(now > stepTime && !PieceMotion.anyPieceMoving))
            {
                PieceMotion.anyPieceMoving = false;
                return;
            }
            comboTimeA = 0.0f;
            comboTimeB = 0.0f;
            ResetSpawnerQueues();
            state = 0;
            ResolveMove();
            if (simulating)
                stepAgain = true;
            return;
        }
        if (state != 2)
            return;
        if (!simulating && !(now > settleTime))
            return;
        cascadeSteps++;
        cascadePasses++;
        chainPasses++;
        if (measureStepDepth)
        {
            int frames = new System.Diagnostics.StackTrace().FrameCount;
            if (frames > deepestStepFrames)
                deepestStepFrames = frames;
        }
        // A board without an empty position lets nothing fall and refills no spawner.
        bool anyEmpty = PlanShadows();
        bool moved = anyEmpty && FallPass();
        bool spawned = anyEmpty && RefillSpawners();
        passEndChanges = boardChanges;
        passColumnsKnown = true;
        if (touchPending && pendingTouch != null && IsInside(pendingTouch) && GetPiece(pendingTouch).movedBySwap
            && GetPiece(pendingTouch).kind != PieceKind.K27)
            touchPending = false;
        bool cutNow = !chainCut && chainPasses >= chainPassLimit;
        if (cascadeSteps > 200 || chainCut || cutNow || (!moved && !spawned))
        {
            if (cascadeSteps > 200)
                Debug.LogWarning("The cascade still changed the board after 200 passes; resolving it as it is");
            if (cutNow)
            {
                chainCut = true;
                Debug.LogWarning("The move still changed the board after " + chainPassLimit + " cascade passes; ending it as it is");
            }
            state = 0;
            swapTarget = new Int2(-1, -1);
            lastDragHorizontal = false;
            ScheduleStep(now);
        }
        settleTime = now + swapDuration * 0.0f;
        if (CollectAtExits())
        {
            ActivateSpecials();
            ClearPass();
            ResetCascadeState();
        }
        if (simulating)
            stepAgain = true;
    }

    public void ResetSpawnerQueues()
    {
        foreach (Int2 p in spawnerCells)
            GetCell(p).layers = 1;
    }

    public bool ScanColumnsWithToggle(CellFlagPredicate predicate)
    {
        bool flag = false;
        for (int x = 0; x < width; x++)
        {
            flag = false;
            for (int y = height - 1; y >= 0; y--)
                if (predicate(new Int2(x, y), flag))
                    flag = !flag;
        }
        return flag;
    }

    // The columns that held an empty position when the pass planned its shadows, and those a
    // fall of the pass has since moved one into: the pass's falls skip every other column, and
    // a refill only fills. So at the end of a pass every other column is full, and stays so
    // while the count of board changes is the one noted then: the next pass's planning then
    // passes over those columns without looking for an empty position in them.
    bool[] emptyColumns;
    // For each column of emptyColumns, the lowest row that held an empty position when the
    // pass planned, or that a fall of the pass has since moved one into: below it the pass has
    // nothing to plan or fill.
    int[] lowestEmpty;
    bool passColumnsKnown;
    int passEndChanges;

    // The pass's shadow planning: ScanColumnsWithToggle with PlanShadowAt. The marks are read
    // only at empty positions, by the falls right after (an empty piece that slides away
    // carries its own mark), and only a pass's own falls move pieces before the next pass
    // plans again: so a column without an empty position is passed over, and a column is
    // planned from the top down to its lowest empty position only (a mark depends only on
    // the positions above it). True when any column has one.
    bool PlanShadows()
    {
        Int2[,] at = CellPositions();
        Piece[] flatPieces = FlatPieces();
        Cell[] flatCells = FlatCells();
        int w = width, h = height, n = w * h;
        bool known = passColumnsKnown && passEndChanges == boardChanges && emptyColumns != null && emptyColumns.Length == w;
        passColumnsKnown = false;
        if (emptyColumns == null || emptyColumns.Length != w)
        {
            emptyColumns = new bool[w];
            lowestEmpty = new int[w];
        }
        bool[] empty = emptyColumns;
        int[] lowest = lowestEmpty;
        bool any = false;
        for (int x = 0; x < w; x++)
        {
            if (known && !empty[x])
                continue;
            // Within a cascade no empty position of the column lies below the one the last
            // pass ended with (falls move empty positions up, or lower that row).
            int low = known ? lowest[x] : 0, e = x + low * w;
            while (e < n && flatPieces[e].kind != PieceKind.Empty)
            {
                e += w;
                low++;
            }
            empty[x] = e < n;
            if (e >= n)
                continue;
            any = true;
            lowest[x] = low;
            PlanColumn(at, flatPieces, flatCells, x, low);
        }
        return any;
    }

    // PlanShadows in column x from the top down to row low. A method of its own, so that the
    // runtime keeps the loop's few values in registers.
    void PlanColumn(Int2[,] at, Piece[] flatPieces, Cell[] flatCells, int x, int low)
    {
        byte[] kinds = kindTraits, cellKinds = cellTraits;
        int w = width;
        bool flag = false;
        for (int i = x + (height - 1) * w, end = x + low * w; i >= end; i -= w)
        {
            Cell cell = flatCells[i];
            if (cell.linkIn || cell.linkOut || cell.kind == CellKind.Blocked4)
            {
                if (PlanShadowAt(at[x, i / w], flag))
                    flag = !flag;
                continue;
            }
            // PlanShadowAt where no link or gap rule applies: a fixed obstacle starts a
            // shadow, a spawner that is not one ends it, every other position takes the flag
            // as its mark. The test is IsFixedObstacleOffGap written out: this loop runs for
            // every position of every cascade pass.
            Piece piece = flatPieces[i];
            if (!flag || cell.spawner)
            {
                uint k = (uint)piece.kind, c = (uint)cell.kind;
                bool fixedHere = k >= 32 || (kinds[k] & traitMoves) != 0 ? c < 9 && (cellKinds[c] & cellStopsMoves) != 0
                                                                         : k != (uint)PieceKind.Empty;
                if (!flag && fixedHere)
                {
                    flag = true;
                    continue;
                }
                if (flag && !fixedHere)
                    flag = false;
            }
            piece.fallMark = flag;
        }
    }

    // The pass's falls: AnyCellByColumn with FallStep, skipping the positions that hold a
    // piece (nothing falls into them) and so the columns without an empty position: a fall
    // moves an empty position only into its source's column, marked as it goes (the columns
    // are visited from the left and each from the top, so an empty position moved into a
    // column or a row already visited is not visited again, as before), nor the positions
    // below a column's lowest empty one.
    bool FallPass()
    {
        Int2[,] at = CellPositions();
        Piece[] flat = FlatPieces();
        Cell[] flatCells = FlatCells();
        int w = width, h = height;
        bool[] empty = emptyColumns;
        int[] lowest = lowestEmpty;
        bool moved = false;
        for (int x = 0; x < w; x++)
        {
            if (!empty[x])
                continue;
            // A fall through a link can move an empty position lower into this column.
            for (int y = h - 1; y >= lowest[x]; y--)
            {
                int i = x + y * w;
                Piece piece = flat[i];
                if (piece.kind != PieceKind.Empty)
                    continue;
                Cell cell = flatCells[i];
                if (piece.fallMark || cell.linkIn || (y + 1 < h && flatCells[i + w].kind == CellKind.Blocked4))
                {
                    // FallStep on an empty position.
                    if (!IsBlockedCell(cell)
                        && (piece.fallMark ? (cell.linkIn ? FallOrSlide(at[x, y]) : FallOrSlideAt(at, x, y, i)) : FallStraight(at[x, y])))
                        moved = true;
                    continue;
                }
                // FallStep without a shadow mark, a link or a gap above: FallStraight from the
                // position right above, when that is on the board and not a fixed obstacle.
                if (IsBlockedCell(cell) || y + 1 >= h || IsFixedObstacleOffGap(flat[i + w], flatCells[i + w]))
                    continue;
                FallDown(at, x, y, i);
                if (CanMove(flat[i], cell))
                    moved = true;
            }
        }
        return moved;
    }

    public bool IsFixedObstacle(Int2 p) { return IsFixedObstacle(pieces[p.x, p.y], cells[p.x, p.y]); }

    [MethodImpl(inlined)]
    static bool IsFixedObstacle(Piece piece, Cell cell)
    {
        return cell.kind != CellKind.Blocked4 && IsFixedObstacleOffGap(piece, cell);
    }

    // IsFixedObstacle on a cell that is not a gap (kind 4).
    [MethodImpl(inlined)]
    static bool IsFixedObstacleOffGap(Piece piece, Cell cell)
    {
        uint k = (uint)piece.kind;
        if (k >= 32 || (kindTraits[k] & traitMoves) != 0)
        {
            // A piece that moves is held only by its cell.
            uint c = (uint)cell.kind;
            return c < 9 && (cellTraits[c] & cellStopsMoves) != 0;
        }
        return k != (uint)PieceKind.Empty;
    }

    [MethodImpl(inlined)]
    bool IsGapCell(Int2 p) { return GetCell(p).kind == CellKind.Blocked4; }

    [MethodImpl(inlined)]
    bool IsGapCell(int x, int y) { return cells[x, y].kind == CellKind.Blocked4; }

    public bool PlanShadowAt(Int2 p, bool inShadow)
    {
        bool s = inShadow;
        bool toggle = false;
        Piece piece = GetPiece(p);
        Cell cell = GetCell(p);
        bool fixedHere = IsFixedObstacle(piece, cell);
        if ((fixedHere || cell.linkOut) && !s)
            return true;
        if (cell.linkIn && s && !fixedHere && IsInside(cell.linkSource) && !IsFixedObstacle(cell.linkSource)
            && GetPiece(cell.linkSource).kind != PieceKind.Empty)
        {
            s = false;
            toggle = true;
        }
        if (cell.spawner && s && !fixedHere)
        {
            s = false;
            toggle = true;
        }
        if (cell.kind == CellKind.Blocked4)
        {
            Int2 q = FallSource(p);
            if ((!IsInside(q) || IsFixedObstacle(q)) && !s)
                toggle = true;
        }
        if (!s && cell.linkIn && IsInside(cell.linkSource)
            && (IsFixedObstacle(cell.linkSource) || GetPiece(cell.linkSource).kind == PieceKind.Empty))
        {
            s = true;
            toggle = true;
        }
        piece.fallMark = s;
        return toggle;
    }

    public Int2 GetFallSource(Int2 p) { return FallSource(p).Copy(); }

    // GetFallSource for the rules' own steps: the board's position of the source when it lies
    // on the board, else a position above the board (never changed either).
    Int2 FallSource(Int2 p)
    {
        Cell cell = GetCell(p);
        if (cell.linkIn && cell.linkSource != null)
            return PositionOrOutside(cell.linkSource.x, cell.linkSource.y);
        int y = p.y + 1;
        while (y < height && IsInside(p.x, y) && IsGapCell(p.x, y))
            y++;
        return PositionOrOutside(p.x, y);
    }

    // The board's position of (x, y) when inside; otherwise the position right above the
    // column, (x, height), made once like the board's own when that is what is asked for (the
    // fall source of a top position), else a fresh one.
    Int2[] abovePositions;

    Int2 PositionOrOutside(int x, int y)
    {
        if (IsInside(x, y))
            return CellPosition(x, y);
        if (y != height || x < 0 || x >= width)
            return new Int2(x, y);
        if (abovePositions == null || abovePositions.Length != width || abovePositions[x].y != height)
        {
            abovePositions = new Int2[width];
            for (int i = 0; i < width; i++)
                abovePositions[i] = new Int2(i, height);
        }
        return abovePositions[x];
    }

    public bool FallStep(Int2 p)
    {
        if (IsBlockedCell(GetCell(p)))
            return false;
        Piece piece = GetPiece(p);
        // Both fall rules move a piece only into an empty position.
        if (piece.kind != PieceKind.Empty)
            return false;
        return piece.fallMark ? FallOrSlide(p) : FallStraight(p);
    }

    public bool FallStraight(Int2 p)
    {
        if (GetPiece(p).kind != PieceKind.Empty)
            return false;
        Int2 src = FallSource(p);
        if (!IsInside(src) || IsFixedObstacle(src))
            return false;
        FallFrom(p, src);
        return CanMove(p);
    }

    // A piece comes down from src into the empty position p: marks, the trip through a link,
    // the effect of goal and exit pieces arriving, and the exchange.
    void FallFrom(Int2 p, Int2 src) { FallFrom(p, src, GetPiece(src), GetCell(p)); }

    // FallFrom with the piece at src and the cell at p already read.
    void FallFrom(Int2 p, Int2 src, Piece piece, Cell cell)
    {
        piece.movedBySwap = true;
        piece.moved = true;
        if (cell.linkIn)
        {
            SendPieceToCell(src, PositionOrOutside(cell.linkSource.x, cell.linkSource.y - 1), false);
            SendPieceToCell(src, PositionOrOutside(p.x, p.y + 1), true);
        }
        if (piece.kind == PieceKind.K11)
            moveHadEffect = true;
        else if (piece.kind == PieceKind.K22)
            moveHadEffect = false;
        SwapPieces(p, src);
        // The empty position is now the source's.
        if (emptyColumns != null && (uint)src.x < (uint)emptyColumns.Length)
        {
            if (!emptyColumns[src.x] || src.y < lowestEmpty[src.x])
                lowestEmpty[src.x] = src.y;
            emptyColumns[src.x] = true;
        }
    }

    // FallFrom for the piece right above the empty position (x, y), at index i of the grid's
    // copy (current while a pass falls), onto a cell without a link: SwapPieces by indices.
    // The empty position stays in its column, at or above the lowest one the pass noted.
    void FallDown(Int2[,] at, int x, int y, int i)
    {
        Piece[] flat = flatPieces;
        int j = i + width;
        Piece piece = flat[j], empty = flat[i];
        piece.movedBySwap = true;
        piece.moved = true;
        PieceKind k = piece.kind;
        if (k == PieceKind.K11)
            moveHadEffect = true;
        else if (k == PieceKind.K22)
            moveHadEffect = false;
        bool noted = NotesCurrent();
        Store(ref pieces[x, y], piece);
        Store(ref pieces[x, y + 1], empty);
        empty.changedAt = piece.changedAt = ++boardChanges;
        Store(ref flat[i], piece);
        Store(ref flat[j], empty);
        if (noted)
            NoteSwap(x, y, x, y + 1);
        if (!simulating)
        {
            SendPieceToCell(at[x, y], at[x, y], false);
            SendPieceToCell(at[x, y + 1], at[x, y + 1], false);
        }
    }

    // FallOrSlide at the empty position (x, y), index i of the grid's copy, on a cell without
    // a link, read through the copy: the source is the first position above that is not a
    // gap, and the slide's two candidates lie beside the gap right above, else the source.
    bool FallOrSlideAt(Int2[,] at, int x, int y, int i)
    {
        Piece[] flat = flatPieces;
        Cell[] flatCells = this.flatCells;
        int w = width, h = height;
        int sy = y + 1;
        while (sy < h && flatCells[x + sy * w].kind == CellKind.Blocked4)
            sy++;
        if (sy < h && CanMove(flat[x + sy * w], flatCells[x + sy * w]))
        {
            if (sy == y + 1)
                FallDown(at, x, y, i);
            else
                FallFrom(at[x, y], at[x, sy]);
            return true;
        }
        int dir = x < w / 2 ? -1 : 1;
        if (slideToggles[x])
            dir = -dir;
        int by = y + 1 < h && flatCells[i + w].kind == CellKind.Blocked4 ? y + 1 : sy;
        int cx = x + dir, ox = x - dir, row = by * w;
        bool cMoves = by < h && (uint)cx < (uint)w && CanMove(flat[cx + row], flatCells[cx + row]);
        int take = -1;
        if (cMoves)
        {
            if (flat[cx + row].kind != PieceKind.K22)
                take = cx;
            else if (by < h && (uint)ox < (uint)w && CanMove(flat[ox + row], flatCells[ox + row])
                     && flat[ox + row].kind != PieceKind.K22)
                take = ox;
            else
                take = cx;
        }
        else if (by < h && (uint)ox < (uint)w && CanMove(flat[ox + row], flatCells[ox + row]))
            take = ox;
        if (take < 0)
            return false;
        slideToggles[x] = !slideToggles[x];
        FallFrom(at[x, y], at[take, by]);
        return true;
    }

    public bool FallOrSlide(Int2 p)
    {
        if (GetPiece(p).kind != PieceKind.Empty)
            return false;
        Int2 src = FallSource(p);
        if (IsInside(src) && CanMove(src))
        {
            FallFrom(p, src);
            return true;
        }
        int dir = p.x < width / 2 ? -1 : 1;
        if (slideToggles[p.x])
            dir = -dir;
        Int2 b = IsInside(p.x, p.y + 1) && IsGapCell(p.x, p.y + 1) ? CellPosition(p.x, p.y + 1) : src;
        Int2 c = PositionOrOutside(b.x + dir, b.y);
        Int2 other = PositionOrOutside(b.x - dir, b.y);
        Int2 take = null;
        if (IsInside(c) && CanMove(c))
        {
            if (GetPiece(c).kind != PieceKind.K22)
                take = c;
            else if (IsInside(other) && CanMove(other) && GetPiece(other).kind != PieceKind.K22)
                take = other;
            else
                take = c;
        }
        else if (IsInside(other) && CanMove(other))
            take = other;
        if (take == null)
            return false;
        slideToggles[p.x] = !slideToggles[p.x];
        FallFrom(p, take);
        return true;
    }

    public bool RefillSpawners()
    {
        if (noRefill)
            return false;
        LevelSettings settings = playSession != null ? playSession.settings : null;
        if (!PlaySession.moveCounted && settings != null && settings.spawnTierTo[2] == 999)
            return false;
        bool result = false;
        for (int i = 0; i < spawnerCells.Count; i++)
        {
            Int2 spawner = spawnerCells[i];
            Piece piece = GetPiece(spawner);
            if (piece.kind != PieceKind.Empty)
                continue;
            Int2 p = CellPosition(spawner.x, spawner.y);
            Cell cell = GetCell(p);
            int startY = (tutorialActive ? System.Math.Min(p.y + 1, height) : height) + cell.layers;
            cell.layers++;
            result = true;
            // The new piece's object starts above the board and falls through every cell to
            // its own; a simulated board places no piece objects.
            if (!simulating)
            {
                SnapPieceToCell(p, PositionOrOutside(p.x, startY));
                for (int y = startY - 1; y >= p.y; y--)
                    SendPieceToCell(p, PositionOrOutside(p.x, y), false);
            }
            piece.Reset();
            RandomizeColour(p);
            DropSpecialInto(p, piece, cell, settings);
            piece.swapCommitted = true;
            if (simulating && (object)piece.pieceObject == null)
            {
                piece.scale.x = 1.0f;
                piece.scale.y = 1.0f;
                piece.scale.z = 1.0f;
            }
            else
                UpdatePieceVisual(p, 0.0f);
        }
        return result;
    }

    void DropSpecialInto(Int2 p, Piece piece, Cell cell, LevelSettings settings)
    {
        // Only a board played by hand drops coins and rewards: the session is asked whether
        // the level is midway only then (each test of an engine object against null is a call).
        bool midLevel = !simulating && !autoPlay && playSession != null && playSession.IsMidLevel();
        if (GameState.pointsA <= 0 && midLevel && !coinDropped)
        {
            if (GameState.collectedCount < GameState.collectibleCap)
            {
                coinDropped = true;
                piece.kind = PieceKind.Coin;
                GameState.AddPointsA50();
            }
            else
                GameState.AddPointsA200();
        }
        if (GameState.pointsB <= 0 && GameState.rewardProgress < 3 && midLevel && !rewardDropped)
        {
            rewardDropped = true;
            piece.kind = PieceKind.Reward;
            GameState.AddPointsB40();
        }
        float chance = settings != null ? settings.spawnChance : 0.25f;
        bool dropped = false;
        if (cell.dropsKind14 && QuarnEngine.Random.value < chance)
        {
            piece.kind = PieceKind.K14;
            piece.colour = PieceColor.None;
            dropped = true;
        }
        if (!dropped && cell.dropsKind29 && QuarnEngine.Random.value < chance)
        {
            piece.kind = PieceKind.K29;
            dropped = true;
        }
        if (!dropped && cell.dropsKind22 && !columnCleared && QuarnEngine.Random.value < chance && settings != null
            && settings.convertCount < settings.convertLimit)
        {
            settings.convertCount++;
            piece.kind = PieceKind.K22;
            dropped = true;
        }
        if (!dropped && cell.dropsKind25 && QuarnEngine.Random.value < chance && settings != null
            && settings.convertCount < settings.convertLimit)
        {
            settings.convertCount++;
            piece.kind = PieceKind.K25;
            dropped = true;
        }
        if (!dropped && cell.spawnsGoalPieces && !cell.alwaysDropsKind9 && playSession != null
            && QuarnEngine.Random.value < playSession.GetSpawnChance(goalPieceCount))
        {
            if (!columnCleared || refillsAfterColumnClear > 5)
            {
                refillsAfterColumnClear = 0;
                SpawnGoalPiece(p);
                dropped = true;
            }
            else
                refillsAfterColumnClear++;
        }
        if (!dropped && cell.dropsKind9 && !cell.alwaysDropsKind9 && QuarnEngine.Random.value < chance)
        {
            piece.kind = PieceKind.Cycling;
            dropped = true;
        }
        if (!dropped && cell.alwaysDropsKind9)
            piece.kind = PieceKind.Cycling;
    }

    public void SpawnGoalPiece(Int2 p)
    {
        int start = Mathf.RoundToInt(QuarnEngine.Random.value * 5.0f);
        if (playSession == null || playSession.HasNoItemGoals())
            return;
        for (int n = 0; n < 6; n++)
        {
            int i = (start + n) % 6;
            if (goalCountByColour[i] < playSession.GetItemTarget(i))
            {
                goalCountByColour[i]++;
                goalPieceCount++;
                Piece piece = GetPiece(p);
                piece.colour = GetColourAt(i);
                piece.kind = PieceKind.K11;
                return;
            }
        }
    }

    public bool CollectAtExits()
    {
        // Most passes find no goal, charge or kind-22 piece at any exit: one look at each
        // exit settles both sweeps below then.
        if (!AnyExitHolds())
            return false;
        bool result = false;
        for (int i = 0; i < exitCells.Count; i++)
        {
            Int2 exit = exitCells[i];
            Piece piece = GetPiece(exit);
            if (piece.kind != PieceKind.K11 && piece.kind != PieceKind.K15 && piece.kind != PieceKind.K16)
                continue;
            Int2 p = CellPosition(exit.x, exit.y);
            if (piece.kind == PieceKind.K11)
            {
                if (playSession != null)
                    playSession.CountItem(GetColourIndex(piece.colour));
                goalPieceCount--;
                piece.clearDelay = 1.25f;
                LaunchFlyingPieces(p);
                piece.kind = PieceKind.Plain;
                HitPiece(p);
                result = true;
                ExitSound(piece);
            }
            else
            {
                CountChargePiece(p);
                piece.clearDelay = 0.5f;
                LaunchFlyingPieces(p);
                piece.kind = PieceKind.Plain;
                HitPiece(p);
                result = true;
                goalPieceCount--;
                ExitSound(piece);
            }
        }
        for (int i = 0; i < exitCells.Count; i++)
        {
            Int2 exit = exitCells[i];
            Piece piece = GetPiece(exit);
            if (piece.kind != PieceKind.K22 || levelEndStarted || (playSession != null && playSession.CheckGoalsComplete(false)))
                continue;
            Int2 p = CellPosition(exit.x, exit.y);
            piece.clearDelay = 0.3f;
            LaunchFlyingPieces(p);
            piece.kind = PieceKind.Plain;
            HitPiece(p);
            result = true;
            ExitSound(piece);
            if (simulating && playSession != null)
                playSession.MarkFinished();
        }
        return result;
    }

    // Whether an exit holds a piece of kind 11, 15, 16 or 22, read through the grid's copy for
    // the exits on the board: none does while no piece has such a kind.
    bool AnyExitHolds()
    {
        if (!AnyPieceOf(exitKindCodes))
            return false;
        Piece[] flat = FlatPieces();
        int w = width, h = height;
        for (int i = 0; i < exitCells.Count; i++)
        {
            Int2 exit = exitCells[i];
            Piece piece = (uint)exit.x < (uint)w && (uint)exit.y < (uint)h ? flat[exit.x + exit.y * w] : GetPiece(exit);
            if (ExitKind(piece.kind) != 0)
                return true;
        }
        return false;
    }

    void ExitSound(Piece piece)
    {
        if (GameState.soundSetting > 0)
            PlayThrottled(ref specialActSoundNext, specialActSoundInterval, SoundNames.SpecialAct, piece.clearDelay);
    }

    public void StopPieceWobble(Int2 p)
    {
        GameObject o = GetPiece(p).pieceObject;
        if ((object)o == null || o == null)
            return;
        PieceWobble wobble = o.GetComponent<PieceWobble>();
        if (wobble != null)
            wobble.StopWobble();
    }

    public void SwapPieces(Int2 a, Int2 b)
    {
        // Through references to the two slots: a plain store into a two-dimensional array of
        // objects makes the runtime check the stored piece's type by a slow call each time.
        ref Piece slotA = ref pieces[a.x, a.y];
        ref Piece slotB = ref pieces[b.x, b.y];
        // Notes of the board before the exchange stay true but at the two positions.
        bool noted = NotesCurrent();
        Piece t = slotA;
        slotA = slotB;
        slotB = t;
        // Both pieces now stand where the notes say otherwise.
        t.changedAt = slotA.changedAt = ++boardChanges;
        if (flatPiecesFrom == pieces && flatWidth == width && flatHeight == height)
        {
            // The copy's slots too, through references for the same reason.
            Store(ref flatPieces[a.x + a.y * width], slotA);
            Store(ref flatPieces[b.x + b.y * width], t);
            if (noted)
                NoteSwap(a.x, a.y, b.x, b.y);
        }
        // The piece objects travel with their pieces to their new cells.
        if (!simulating)
        {
            SendPieceToCell(a, a, false);
            SendPieceToCell(b, b, false);
        }
    }

    [MethodImpl(inlined)]
    static void Store(ref Piece slot, Piece piece) { slot = piece; }

    public void ShuffleGoalSlots()
    {
        int pick;
        do
            pick = Mathf.RoundToInt(QuarnEngine.Random.value * 2.0f);
        while (pick == goalSlotPick);
        goalSlotPick = pick;
        goalSlotCounter = 0;
        int k = Mathf.RoundToInt(QuarnEngine.Random.value * 5.0f);
        int[][] perms = { new int[] { 0, 1, 2 }, new int[] { 2, 1, 0 }, new int[] { 0, 2, 1 }, new int[] { 1, 0, 2 }, new int[] { 2, 0, 1 }, new int[] { 1, 2, 0 } };
        for (int i = 0; i < 3; i++)
            goalSlotOrder[i] = goalSlotBase[perms[k][i]];
    }
}
