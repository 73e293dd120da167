using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using QuarnEngine;

// The match-3 board: a grid of pieces lying on cells, the codes of colours, piece kinds and
// cell kinds, and the accessors and whole-board iterators every board rule goes through.
// Iteration visits every position in a fixed order and never stops early, so the last
// qualifying position in that order wins wherever a rule records one.
public partial class Match3 : MonoBehaviour
{
    // A board position. A reference type compared by coordinates, never by identity. The
    // public whole-board iterators hand every visit a fresh position, which the caller may keep
    // or change. The rules' own steps are handed the board's position of the cell instead
    // (made once, never changed): a step, and the presentation it calls, keeps a copy of any
    // position it wants to hold on to and never changes one it was given.
    public class Int2
    {
        public int x;
        public int y;

        public Int2(int x, int y)
        {
            this.x = x;
            this.y = y;
        }

        public Int2(float x, float y)
        {
            this.x = Mathf.RoundToInt(x);
            this.y = Mathf.RoundToInt(y);
        }

        public Int2 Copy() { return new Int2(x, y); }

        public bool Is(int px, int py) { return x == px && y == py; }

        public bool SameAs(Int2 other) { return other != null && other.x == x && other.y == y; }

        public override string ToString() { return "(" + x + ", " + y + ")"; }
    }

    // One possible move of the move finder: fresh copies of both positions.
    public struct MoveCandidate
    {
        public Int2 from;
        public Int2 to;

        public MoveCandidate(Int2 from, Int2 to)
        {
            this.from = from.Copy();
            this.to = to.Copy();
        }
    }

    // Colour codes: 0 none, 1-6 the six colours.
    public enum PieceColor { None = 0, C1 = 1, C2 = 2, C3 = 3, C4 = 4, C5 = 5, C6 = 6 }

    // Piece kind codes 0-31 (17 is an empty position); their roles are the rules'.
    public enum PieceKind
    {
        Plain = 0, RowClearer = 1, ColumnClearer = 2, AreaBomb = 3, SpentAreaBomb = 4, DoubleAreaBomb = 5,
        K6 = 6, ColourBomb = 7, ChargedBomb = 8, Cycling = 9, Blocker = 10, K11 = 11, K12 = 12, K13 = 13,
        K14 = 14, K15 = 15, K16 = 16, Empty = 17, Coin = 18, Reward = 19, K20 = 20, K21 = 21, K22 = 22,
        K23 = 23, K24 = 24, K25 = 25, K26 = 26, K27 = 27, K28 = 28, K29 = 29, K30 = 30, K31 = 31
    }

    // Cell kind codes 0-8.
    public enum CellKind { Plain = 0, Floor1 = 1, Floor2 = 2, Blocked3 = 3, Blocked4 = 4, Overlay = 5, OverlayFloor1 = 6, OverlayFloor2 = 7, Unused = 8 }

    // Marks the small accessors and tests the rules call at every position to be inlined: the
    // runtime inlines on its own only methods under 20 bytes of code, which leaves out most of
    // them. The profile-2.0 reference assemblies do not name the flag (AggressiveInlining,
    // 256); the runtime honours it all the same.
    internal const MethodImplOptions inlined = (MethodImplOptions)256;

    // Board changes the searches' notes depend on, counted for every board: a piece's colour
    // or kind, a cell's kind, two pieces exchanged, a grid copied anew. Notes taken at a count
    // still current are still true. Each piece and cell also keeps the count at its own last
    // change (changedAt), so that notes taken on the same grid copy need only be taken anew
    // where a piece or cell changed since.
    internal static int boardChanges;

    // The pieces, of every board made, of each kind (codes outside 0-31 share the last count):
    // a kind is only ever set through its setter, from the first (plain), so while a kind's
    // count is zero no board holds a piece of it. Pieces dropped with a kind keep its count
    // above zero, which only sends the tests that read the counts to look.
    internal static readonly int[] piecesOfKind = new int[33];
    const uint exitKinds = 1u << (int)PieceKind.K11 | 1u << (int)PieceKind.K15 | 1u << (int)PieceKind.K16 | 1u << (int)PieceKind.K22;
    static readonly int[] exitKindCodes = KindCodes(ExitKindOf);
    static readonly int[] delayedSpecialCodes = KindCodes(IsDelayedSpecial);
    static readonly int[] swapSpecialCodes = KindCodes(IsSwapSpecial);

    [MethodImpl(inlined)]
    static int KindSlot(PieceKind k) { return (uint)k < 32 ? (int)k : 32; }

    // 1 for a kind an exit collects, else 0.
    [MethodImpl(inlined)]
    static int ExitKind(PieceKind k) { return (uint)k < 32 ? (int)(exitKinds >> (int)k & 1) : 0; }

    static bool ExitKindOf(PieceKind k) { return ExitKind(k) != 0; }

    // The kind codes 0-31 the test passes.
    static int[] KindCodes(Predicate<PieceKind> test)
    {
        List<int> codes = new List<int>();
        for (int k = 0; k < 32; k++)
            if (test((PieceKind)k))
                codes.Add(k);
        return codes.ToArray();
    }

    // Whether any piece of any board has one of the kinds.
    static bool AnyPieceOf(int[] kindCodes)
    {
        int[] counts = piecesOfKind;
        for (int i = 0; i < kindCodes.Length; i++)
            if (counts[kindCodes[i]] != 0)
                return true;
        return false;
    }

    public class Piece
    {
        public GameObject pieceObject;
        PieceColor colourCode;
        public PieceColor levelColour;
        PieceKind kindCode;
        internal int changedAt;
        public PieceColor colour { [MethodImpl(inlined)] get { return colourCode; } set { colourCode = value; changedAt = ++boardChanges; } }
        public PieceKind kind
        {
            [MethodImpl(inlined)] get { return kindCode; }
            set
            {
                piecesOfKind[KindSlot(kindCode)]--;
                piecesOfKind[KindSlot(value)]++;
                kindCode = value;
                changedAt = ++boardChanges;
            }
        }
        public bool inRowRun;
        public bool inColumnRun;
        public bool atCrossing;
        public bool toClear;
        public bool hit;
        public bool specialCreated;
        public float points;
        public bool movedBySwap;
        public bool specialPlaced;
        public bool fallMark;
        public bool nextToMatch;
        public bool moved;
        public bool swapCommitted;
        public float clearDelay;
        public bool altLook;
        public bool editorMark;
        public bool popPending;
        public bool popDelayed;
        public Vector3 scale;

        public Piece() { Reset(); }

        public void Reset()
        {
            colour = PieceColor.None;
            kind = PieceKind.Plain;
            inRowRun = false;
            inColumnRun = false;
            atCrossing = false;
            toClear = false;
            hit = false;
            specialCreated = false;
            points = 20.0f;
            movedBySwap = false;
            specialPlaced = false;
            fallMark = false;
            nextToMatch = false;
            moved = false;
            swapCommitted = false;
            clearDelay = 0.0f;
            altLook = false;
            editorMark = false;
            popPending = false;
            popDelayed = false;
            scale.x = 1.0f;
            scale.y = 1.0f;
            scale.z = 1.0f;
            // The reference is tested first: the engine's comparison of an object with null is
            // a call, and a simulated board's pieces have no objects.
            if ((object)pieceObject != null && pieceObject != null)
            {
                PieceWobble wobble = pieceObject.GetComponent<PieceWobble>();
                if (wobble != null)
                    wobble.StopWobble();
            }
        }

        public override string ToString()
        {
            return "Piece(colour " + (int)colour + ", kind " + (int)kind + ", altLook " + altLook + ", fallMark " + fallMark
                + ", swapCommitted " + swapCommitted + ")";
        }
    }

    public class Cell
    {
        public GameObject @object;
        public Int2 linkSource;
        public Int2 linkTarget;
        CellKind kindCode;
        internal int changedAt;
        public CellKind kind { [MethodImpl(inlined)] get { return kindCode; } set { kindCode = value; changedAt = ++boardChanges; } }
        public bool linkIn;
        public bool linkOut;
        public bool exit;
        public bool spawner;
        public bool spawnsGoalPieces;
        public bool dropsKind9;
        public bool alwaysDropsKind9;
        public bool dropsKind14;
        public bool dropsKind29;
        public bool dropsKind22;
        public bool dropsKind25;
        public bool highlighted;
        public int layers;

        public Cell() { Reset(); }

        public void Reset()
        {
            kind = CellKind.Plain;
            linkIn = false;
            linkOut = false;
            exit = false;
            spawner = false;
            spawnsGoalPieces = true;
            dropsKind9 = false;
            alwaysDropsKind9 = false;
            dropsKind14 = false;
            dropsKind29 = false;
            dropsKind22 = false;
            dropsKind25 = false;
            highlighted = false;
            layers = 1;
        }

        public override string ToString()
        {
            return "Cell(kind " + (int)kind + ", linkIn " + linkIn + ", linkOut " + linkOut + ", exit " + exit + ", spawner " + spawner
                + ", spawnsGoalPieces " + spawnsGoalPieces + ", dropsKind9 " + dropsKind9 + ", alwaysDropsKind9 " + alwaysDropsKind9
                + ", dropsKind14 " + dropsKind14 + ", dropsKind29 " + dropsKind29 + ", dropsKind22 " + dropsKind22
                + ", dropsKind25 " + dropsKind25 + ", highlighted " + highlighted + ", layers " + layers + ")";
        }
    }

    public delegate void CellAction(Int2 p);
    public delegate bool CellPredicate(Int2 p);
    public delegate bool CellFlagPredicate(Int2 p, bool flag);

    // References.
    public PlaySession playSession;
    public GameHud hud;
    public GameObject levelEditorObject;
    public Piece[,] pieces;
    public Cell[,] cells;
    public GameObject[] hintMarkers;
    public Int2 selected = new Int2(-1, -1);
    public Int2 swapTarget = new Int2(-1, -1);
    public int[] colourTally = new int[6];
    public List<Int2> spawnerCells = new List<Int2>();
    public List<Int2> exitCells = new List<Int2>();
    public List<Int2> spreadCandidates = new List<Int2>();
    public List<MoveCandidate> moveCandidates = new List<MoveCandidate>();
    public float[] randomSequence;
    public bool[] slideToggles;
    public Int2[] hintScratch = new Int2[3];
    public Int2[] hintPositions = new Int2[3];
    public int[] goalCountByColour = new int[6];
    public int[] rowCharges = new int[3];
    public int[] dropCharges = new int[3];
    public int[] columnCharges = new int[3];
    public int[] columnCharges2 = new int[3];
    public TutorialController tutorial;
    public Int2 pendingTouch;
    public string sequenceText;
    public List<Int2> colourBombTargets = new List<Int2>();
    public Int2 comboOther = new Int2(-1, -1);
    public Int2 comboOrigin = new Int2(-1, -1);
    public int[] goalSlotOrderA = new int[] { 0, 1, 2 };
    public int[] goalSlotOrderB = new int[] { 0, 1, 2 };
    public Int2 spreadSource = new Int2(-1, -1);
    public Int2 lastSpreadTarget = new Int2(-1, -1);

    // Values.
    public int defaultSeed = 1;
    public float dragFollowLimit = 0.05f;
    public float dragThreshold = 0.075f;
    public float swapDuration = 0.25f;
    public float pendingTouchWindow = 1.75f;
    public int width = 9;
    public int height = 9;
    public int movesMade;
    public bool lastDragHorizontal;
    public bool boardReady = true;
    public float restartValue;
    public int comboColour;
    public bool alternateStripe;
    public bool moveMade;
    public int goalPieceCount;
    public int kind10Count;
    public int state;
    public float stepTime;
    public float settleTime;
    public bool editMode;
    public bool blockerCleared;
    public int boosterMode;
    public bool skipFlyingPieces;
    public bool noRefill;
    public bool tutorialActive;
    public bool simulating = true;
    public bool autoPlay;
    public int autoPlayStop;
    public bool moveHadEffect;
    public int simSuccessCount;
    public int sequenceSeed;
    public int reseedCounter;
    public float inputUnlockTime;
    public bool columnCleared;
    public int refillsAfterColumnClear;
    public bool comboSequenceRunning;
    public float castDelay;
    public float nextCastDelay;
    public int colourCount = 6;
    public int levelSeed;
    public bool useLevelSeed;
    public float castExtraDelay;
    public int spreadCounter;
    public int spreadValue = -1;
    public int unloadCounter;
    public bool moveResolved;
    public bool inputLocked;
    public bool levelEndStarted;
    public int levelEndStep;
    public int editorItem = 34;
    public int editorItemMax = 34;
    public bool waitForRefill;
    public float refillWaitUntil;
    public bool editorPaint;
    public bool editorErase;

    // Run sounds of runs of 3, 4, 5 or more and of a special made: at most one per interval.
    public float run3SoundInterval = 0.25f, run3SoundNext;
    public float run4SoundInterval = 0.25f, run4SoundNext;
    public float run5SoundInterval = 0.25f, run5SoundNext;
    public float specialSoundInterval = 0.25f, specialSoundNext;

    // Points of each end-of-level bonus detonation.
    public static float bonusPoints = 270.0f;

    // Makes the piece and cell records when the board is used without the presentation's
    // start-up (headless tools and tests); the presentation's Start makes them otherwise.
    public void CreateRecords()
    {
        pieces = new Piece[width, height];
        cells = new Cell[width, height];
        slideToggles = new bool[width];
        for (int x = 0; x < width; x++)
            for (int y = 0; y < height; y++)
            {
                pieces[x, y] = new Piece();
                cells[x, y] = new Cell();
            }
    }

    [MethodImpl(inlined)]
    public Piece GetPiece(Int2 p) { return pieces[p.x, p.y]; }

    [MethodImpl(inlined)]
    public Cell GetCell(Int2 p) { return cells[p.x, p.y]; }

    [MethodImpl(inlined)]
    public bool IsInside(Int2 p) { return p != null && p.x >= 0 && p.x < width && p.y >= 0 && p.y < height; }

    [MethodImpl(inlined)]
    bool IsInside(int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; }

    public bool IsBlocked(Int2 p)
    {
        if (!IsInside(p))
            return true;
        return IsBlockedCell(GetCell(p));
    }

    [MethodImpl(inlined)]
    static bool IsBlockedCell(Cell cell) { return IsBlockedKind(cell.kind); }

    [MethodImpl(inlined)]
    static bool IsBlockedKind(CellKind k) { return k == CellKind.Blocked3 || k == CellKind.Blocked4; }

    [MethodImpl(inlined)]
    public bool CanMatch(Int2 p) { return CanMatch(pieces[p.x, p.y], cells[p.x, p.y]); }

    // The piece forms of the position tests: the hot searches read a position's piece and cell
    // once and test them here.
    [MethodImpl(inlined)]
    static bool CanMatch(Piece piece, Cell cell)
    {
        uint k = (uint)piece.kind, c = (uint)cell.kind;
        return piece.colour != PieceColor.None && k < 32 && (kindTraits[k] & traitMatches) != 0
            && (c >= 9 || (cellTraits[c] & cellBlocked) == 0);
    }

    // The kinds that match given a colour.
    static bool IsMatchingKind(PieceKind k)
    {
        switch (k)
        {
            case PieceKind.Plain: case PieceKind.RowClearer: case PieceKind.ColumnClearer:
            case PieceKind.AreaBomb: case PieceKind.Cycling: case PieceKind.K13:
                return true;
        }
        return false;
    }

    [MethodImpl(inlined)]
    public bool CanMove(Int2 p) { return CanMove(pieces[p.x, p.y], cells[p.x, p.y]); }

    [MethodImpl(inlined)]
    static bool CanMove(Piece piece, Cell cell)
    {
        uint k = (uint)piece.kind, c = (uint)cell.kind;
        return (k >= 32 || (kindTraits[k] & traitMoves) != 0) && (c >= 9 || (cellTraits[c] & cellStopsMoves) == 0);
    }

    // The kinds that can be moved where their cell lets them.
    static bool IsMovingKind(PieceKind k)
    {
        switch (k)
        {
            case PieceKind.Blocker: case PieceKind.K12: case PieceKind.K13: case PieceKind.Empty: case PieceKind.K20:
            case PieceKind.K21: case PieceKind.K23: case PieceKind.K24: case PieceKind.K28: case PieceKind.K31:
                return false;
        }
        return true;
    }

    // A cell lets its piece move unless it is blocked (3, 4) or has an overlay (5-7).
    static bool LetsPieceMove(CellKind k)
    {
        switch (k)
        {
            case CellKind.Blocked3: case CellKind.Blocked4: case CellKind.Overlay: case CellKind.OverlayFloor1:
            case CellKind.OverlayFloor2:
                return false;
        }
        return true;
    }

    [MethodImpl(inlined)]
    public bool IsShielded(Int2 p)
    {
        switch (GetPiece(p).kind)
        {
            case PieceKind.SpentAreaBomb: case PieceKind.DoubleAreaBomb: case PieceKind.ChargedBomb: case PieceKind.K11:
            case PieceKind.K15: case PieceKind.K16: case PieceKind.Empty: case PieceKind.K21: case PieceKind.K22:
            case PieceKind.K26: case PieceKind.K27: case PieceKind.K28: case PieceKind.K30:
                return true;
        }
        CellKind k = GetCell(p).kind;
        return k == CellKind.Blocked3 || k == CellKind.Blocked4;
    }

    public bool TakesRandomColour(Int2 p)
    {
        Piece piece = GetPiece(p);
        switch (piece.kind)
        {
            case PieceKind.K11: case PieceKind.K15: case PieceKind.K16: case PieceKind.K22: case PieceKind.K23:
            case PieceKind.K24: case PieceKind.K27: case PieceKind.K28: case PieceKind.K31:
                return false;
            case PieceKind.K12:
                return piece.colour != PieceColor.None;
        }
        return true;
    }

    public bool IsRegenerable(Int2 p) { return TakesRandomColour(p) && !GetPiece(p).altLook; }

    [MethodImpl(inlined)]
    public bool HasCellOverlay(Int2 p) { return HasOverlay(cells[p.x, p.y]); }

    [MethodImpl(inlined)]
    static bool HasOverlay(Cell cell)
    {
        CellKind k = cell.kind;
        return k == CellKind.Overlay || k == CellKind.OverlayFloor1 || k == CellKind.OverlayFloor2;
    }

    public void ForEachCell(CellAction action)
    {
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                action(new Int2(x, y));
    }

    public bool AnyCell(CellPredicate predicate)
    {
        bool any = false;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (predicate(new Int2(x, y)))
                    any = true;
        return any;
    }

    public bool AnyCellReversed(CellPredicate predicate)
    {
        bool any = false;
        for (int y = height - 1; y >= 0; y--)
            for (int x = 0; x < width; x++)
                if (predicate(new Int2(x, y)))
                    any = true;
        return any;
    }

    // The board's own position of every cell (see Int2), remade when the board's size changes.
    Int2[,] cellPositions;
    int cellPositionsWidth, cellPositionsHeight;

    Int2[,] CellPositions()
    {
        if (cellPositions == null || cellPositionsWidth != width || cellPositionsHeight != height)
        {
            cellPositions = new Int2[width, height];
            for (int x = 0; x < width; x++)
                for (int y = 0; y < height; y++)
                    cellPositions[x, y] = new Int2(x, y);
            cellPositionsWidth = width;
            cellPositionsHeight = height;
        }
        return cellPositions;
    }

    // The board's positions of CellPositions by index x + y * width.
    Int2[] flatPositions;
    Int2[,] flatPositionsFrom;

    Int2[] FlatPositions()
    {
        Int2[,] at = CellPositions();
        if (flatPositionsFrom != at)
        {
            flatPositionsFrom = at;
            flatPositions = new Int2[width * height];
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                    flatPositions[x + y * width] = at[x, y];
        }
        return flatPositions;
    }

    // The board's position of a cell inside the board.
    [MethodImpl(inlined)]
    Int2 CellPosition(int x, int y) { return CellPositions()[x, y]; }

    // The whole-board iterators for the rules' own steps: the orders and results of
    // ForEachCell, AnyCell and AnyCellReversed, each visit handed the board's position of the
    // cell.
    void EachPosition(CellAction action)
    {
        Int2[,] at = CellPositions();
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                action(at[x, y]);
    }

    bool AnyPosition(CellPredicate predicate)
    {
        Int2[,] at = CellPositions();
        bool any = false;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                if (predicate(at[x, y]))
                    any = true;
        return any;
    }

    bool AnyPositionReversed(CellPredicate predicate)
    {
        Int2[,] at = CellPositions();
        bool any = false;
        for (int y = height - 1; y >= 0; y--)
            for (int x = 0; x < width; x++)
                if (predicate(at[x, y]))
                    any = true;
        return any;
    }

    // The pieces a whole-board step acts on; everywhere else it answers false and changes
    // nothing: pieces marked toClear (the activation), the delayed specials (their settle
    // action) and kind 9 (the colour cycle).
    enum PieceFilter { ToClear, DelayedSpecial, Cycling }

    // AnyPosition (or with fromTop AnyPositionReversed) with the predicate, visiting only the
    // pieces the filter passes.
    bool AnyPositionOf(PieceFilter filter, CellPredicate predicate, bool fromTop)
    {
        // No piece of any board has a kind the filter passes.
        if ((filter == PieceFilter.Cycling && piecesOfKind[(int)PieceKind.Cycling] == 0)
            || (filter == PieceFilter.DelayedSpecial && !AnyPieceOf(delayedSpecialCodes)))
            return false;
        Int2[,] at = CellPositions();
        Piece[] flat = FlatPieces();
        int w = width, h = height;
        bool any = false;
        // The filters are tested in loops of their own: a call for each piece of the board
        // costs more than the test, and the loops run at every sweep and settle. A piece is
        // tested when its turn comes, after the steps before it acted.
        byte[] kinds = kindTraits;
        for (int r = 0; r < h; r++)
        {
            int y = fromTop ? h - 1 - r : r;
            int first = y * w, end = first + w;
            if (filter == PieceFilter.ToClear)
            {
                for (int i = first; i < end; i++)
                    if (flat[i].toClear && predicate(at[i - first, y]))
                        any = true;
            }
            else if (filter == PieceFilter.Cycling)
            {
                for (int i = first; i < end; i++)
                    if (flat[i].kind == PieceKind.Cycling && predicate(at[i - first, y]))
                        any = true;
            }
            else
            {
                for (int i = first; i < end; i++)
                {
                    uint k = (uint)flat[i].kind;
                    if (k < 32 && (kinds[k] & traitDelayedSpecial) != 0 && predicate(at[i - first, y]))
                        any = true;
                }
            }
        }
        return any;
    }

    // The rules' steps as delegates, made once per board: turning a method into a delegate
    // makes a new object every time.
    sealed class Steps
    {
        public readonly CellAction clearMarks, resetPosition,
            randomizeColour, delayPieceMotionToStart, countColourAt, weighSpreadTarget, updateCellVisual,
            updatePieceVisual, detonateFirstSpecialAt, stopPieceWobble, copyLevelColour;
        public readonly CellPredicate tryTriggerAt, triggerDelayedSpecial, cycleColourAt, colourBombClearAt, doubleBombClearAt,
            makeStripedOfComboColour, collectStripeTarget, hasSpecialMoveAt;

        public Steps(Match3 b)
        {
            clearMarks = b.ClearMarksAt;
            resetPosition = b.ResetPosition;
            randomizeColour = b.RandomizeColour;
            delayPieceMotionToStart = b.DelayPieceMotionToStart;
            countColourAt = b.CountColourAt;
            weighSpreadTarget = b.WeighSpreadTarget;
            updateCellVisual = b.UpdateCellVisual;
            updatePieceVisual = b.UpdatePieceVisualNow;
            detonateFirstSpecialAt = b.DetonateFirstSpecialAt;
            stopPieceWobble = b.StopPieceWobble;
            copyLevelColour = b.CopyLevelColour;
            tryTriggerAt = b.TryTriggerAt;
            triggerDelayedSpecial = b.TriggerDelayedSpecial;
            cycleColourAt = b.CycleColourAt;
            colourBombClearAt = b.ColourBombClearAt;
            doubleBombClearAt = b.DoubleBombClearAt;
            makeStripedOfComboColour = b.MakeStripedOfComboColour;
            collectStripeTarget = b.CollectStripeTarget;
            hasSpecialMoveAt = b.HasSpecialMoveAt;
        }
    }

    Steps ruleSteps;

    Steps RuleSteps { get { return ruleSteps ?? (ruleSteps = new Steps(this)); } }

    public static int GetColourIndex(PieceColor colour)
    {
        int c = (int)colour;
        return c >= 1 && c <= 6 ? c - 1 : -1;
    }

    public static PieceColor GetColourAt(int index)
    {
        return index >= 0 && index <= 5 ? (PieceColor)(index + 1) : PieceColor.None;
    }

    // Per-position clean-up actions.
    public void ClearHitMarks(Int2 p) { ClearHitMarks(GetPiece(p)); }

    static void ClearHitMarks(Piece piece)
    {
        piece.hit = false;
        if (piece.specialCreated)
        {
            piece.specialCreated = false;
            piece.toClear = false;
        }
    }

    public void ClearRunMarks(Int2 p) { ClearRunMarks(GetPiece(p)); }

    static void ClearRunMarks(Piece piece)
    {
        piece.inRowRun = false;
        piece.inColumnRun = false;
        piece.atCrossing = false;
        piece.specialPlaced = false;
        piece.nextToMatch = false;
    }

    public void ClearPassMarks(Int2 p) { ClearPassMarks(GetPiece(p)); }

    [MethodImpl(inlined)]
    static void ClearPassMarks(Piece piece)
    {
        piece.inColumnRun = false;
        piece.inRowRun = false;
        piece.specialPlaced = false;
    }

    public void ClearSwapMarks(Int2 p) { GetPiece(p).movedBySwap = false; }


    // The clean-up actions that touch only the piece, applied to every piece in row order: the
    // actions written out in the loops, as the runtime calls rather than inlines them and a
    // call for each piece costs more than the action.
    enum PieceMarks { Hit, Run, Pass, Swap }

    void ClearEveryPiece(PieceMarks marks)
    {
        Piece[] flat = FlatPieces();
        switch (marks)
        {
            case PieceMarks.Hit:
                for (int i = 0; i < flat.Length; i++)
                {
                    Piece piece = flat[i];
                    piece.hit = false;
                    if (piece.specialCreated)
                    {
                        piece.specialCreated = false;
                        piece.toClear = false;
                    }
                }
                break;
            case PieceMarks.Run:
                for (int i = 0; i < flat.Length; i++)
                {
                    Piece piece = flat[i];
                    piece.inRowRun = false;
                    piece.inColumnRun = false;
                    piece.atCrossing = false;
                    piece.specialPlaced = false;
                    piece.nextToMatch = false;
                }
                break;
            case PieceMarks.Pass:
                for (int i = 0; i < flat.Length; i++)
                {
                    Piece piece = flat[i];
                    piece.inColumnRun = false;
                    piece.inRowRun = false;
                    piece.specialPlaced = false;
                }
                break;
            default:
                for (int i = 0; i < flat.Length; i++)
                    flat[i].movedBySwap = false;
                break;
        }
    }


    public void ClearDelays(Int2 p) { GetPiece(p).clearDelay = 0.0f; }

    public void ClearEditorMarks(Int2 p) { GetPiece(p).editorMark = false; }

    public void ResetPosition(Int2 p)
    {
        GetPiece(p).Reset();
        Cell cell = GetCell(p);
        cell.Reset();
        if (p.y == height - 1)
            cell.spawner = true;
        else if (p.y == 0)
            cell.exit = true;
    }
}
