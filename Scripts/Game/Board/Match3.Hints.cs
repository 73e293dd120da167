using QuarnEngine;

// The possible-move search: a row test, a column test and a special-swap test over the whole
// board, in an order that rotates from call to call. The special test probes swaps through
// the combination table in test mode; a probe leaves the board and the move as they were.
public partial class Match3
{
    public bool hintToggleA;
    public bool hintToggleB;
    public float hintTime;
    public float hintDelay = 2.5f;
    int hintLength;

    public bool FindMove() { return FindMoveEx(true); }

    public bool FindMoveEx(bool show)
    {
        moveCandidates.Clear();
        bool fromTop = !hintToggleA;
        bool columnsFirst = !hintToggleB;
        bool found;
        if (columnsFirst)
        {
            found = RunHintTest(HasColumnMoveAt, fromTop, 3) || RunHintTest(HasRowMoveAt, fromTop, 3)
                || RunHintTest(HasSpecialMoveAt, fromTop, 2);
            hintToggleA = !hintToggleA;
        }
        else
            found = RunHintTest(HasRowMoveAt, fromTop, 3) || RunHintTest(HasColumnMoveAt, fromTop, 3)
                || RunHintTest(HasSpecialMoveAt, fromTop, 2);
        hintToggleB = !hintToggleB;
        selected = new Int2(-1, -1);
        if (show)
        {
            if (found)
            {
                hintShown = true;
                hintTime = Time.time + hintDelay;
                RemoveHintMarkers();
            }
            else
            {
                hintShown = false;
                if (!simulating && !noRefill && !editMode && PlaySession.moveMade)
                {
                    if (playSession != null)
                        playSession.ShowCenterEffect();
                    Invoke("NoMovesContinue", 1.25f);
                }
                else
                    Reshuffle();
            }
        }
        return found;
    }

    bool RunHintTest(CellPredicate test, bool fromTop, int length)
    {
        bool found = fromTop ? AnyCellReversed(test) : AnyCell(test);
        if (found)
            hintLength = length;
        return found;
    }

    // The no-moves continuation, after the level flow's notice: the board is reshuffled.
    public void NoMovesContinue() { Reshuffle(); }

    // Positions of the hint found last: three for a row or column move, two for a special swap.
    public int HintLength { get { return hintLength; } }

    public bool HasRowMoveAt(Int2 a) { return HasLineMoveAt(a, true); }

    public bool HasColumnMoveAt(Int2 a) { return HasLineMoveAt(a, false); }

    // The row test, or with row false the column test (axes exchanged). Coordinates are written
    // as (along, across) and mapped to (x, y) by Pos.
    bool HasLineMoveAt(Int2 a, bool row)
    {
        if (!CanMatch(a))
            return false;
        PieceColor colour = GetPiece(a).colour;
        int along = row ? a.x : a.y, across = row ? a.y : a.x, limit = row ? width : height;
        hintScratch[0] = a.Copy();
        int n = 1, g = 0, gap = -1;
        for (int c = along + 1; c < limit; c++)
        {
            Int2 q = Pos(row, c, across);
            bool isGap;
            if (CanMatch(q))
            {
                if (GetPiece(q).colour == colour)
                {
                    hintScratch[n] = q.Copy();
                    n++;
                    isGap = false;
                }
                else
                    isGap = true;
            }
            else
            {
                if (IsFixedObstacle(q))
                    break;
                isGap = true;
            }
            if (isGap)
            {
                if (g == 1)
                    break;
                g = 1;
                gap = c;
            }
            if (n == 2)
                break;
        }
        if (n < 2)
            return false;
        Int2 mover = null;
        if (g == 1)
        {
            mover = Candidate(Pos(row, gap, across + 1), Pos(row, gap, across), colour, false)
                ?? Candidate(Pos(row, gap, across - 1), Pos(row, gap, across), colour, false);
        }
        else
        {
            for (int k = along - 1; k <= along + 2 && mover == null; k++)
                mover = Candidate(Pos(row, k, across + 1), Pos(row, k, across), colour, true);
            for (int k = along - 1; k <= along + 2 && mover == null; k++)
                mover = Candidate(Pos(row, k, across - 1), Pos(row, k, across), colour, true);
            if (mover == null)
                mover = Candidate(Pos(row, along - 2, across), Pos(row, along - 1, across), colour, true);
            if (mover == null)
                mover = Candidate(Pos(row, along + 3, across), Pos(row, along + 2, across), colour, !row);
        }
        if (mover == null)
            return false;
        hintScratch[2] = mover.Copy();
        for (int i = 0; i < 3; i++)
            hintPositions[i] = hintScratch[i].Copy();
        return true;
    }

    static Int2 Pos(bool row, int along, int across) { return row ? new Int2(along, across) : new Int2(across, along); }

    // The piece at q moving into r completes the line: q returned when it passes.
    Int2 Candidate(Int2 q, Int2 r, PieceColor colour, bool testR)
    {
        if (!IsInside(q) || GetPiece(q).colour != colour)
            return null;
        if (testR && (!IsInside(r) || GetPiece(r).colour == colour))
            return null;
        if (!CanMatch(q) || !IsInside(r) || !CanMove(r) || !CanMove(q))
            return null;
        return q;
    }

    public bool HasSpecialMoveAt(Int2 a)
    {
        if (!IsInside(a))
            return false;
        PieceKind k = GetPiece(a).kind;
        if (k != PieceKind.ColourBomb && k != PieceKind.RowClearer && k != PieceKind.ColumnClearer && k != PieceKind.AreaBomb)
            return false;
        Int2[] around = { new Int2(a.x, a.y + 1), new Int2(a.x, a.y - 1), new Int2(a.x - 1, a.y), new Int2(a.x + 1, a.y) };
        bool result = false;
        Int2 keepSelected = selected, keepTarget = swapTarget;
        foreach (Int2 n in around)
        {
            if (!IsInside(n) || GetPiece(n).kind == PieceKind.K27 || !CanMove(a) || !CanMove(n))
                continue;
            selected = a;
            swapTarget = n;
            if (ActivateSwapCombo(false))
            {
                hintPositions[0] = selected.Copy();
                hintPositions[1] = swapTarget.Copy();
                result = true;
            }
        }
        selected = keepSelected;
        swapTarget = keepTarget;
        return result;
    }
}
