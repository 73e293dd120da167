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
        Steps rules = RuleSteps;
        if (columnsFirst)
        {
            found = RunHintTest(rules.hasColumnMoveAt, fromTop, 3) || RunHintTest(rules.hasRowMoveAt, fromTop, 3)
                || RunHintTest(rules.hasSpecialMoveAt, fromTop, 2);
            hintToggleA = !hintToggleA;
        }
        else
            found = RunHintTest(rules.hasRowMoveAt, fromTop, 3) || RunHintTest(rules.hasColumnMoveAt, fromTop, 3)
                || RunHintTest(rules.hasSpecialMoveAt, fromTop, 2);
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
        bool found = fromTop ? AnyPositionReversed(test) : AnyPosition(test);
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
    // as (along, across): (x, y) for a row, (y, x) for a column.
    bool HasLineMoveAt(Int2 a, bool row)
    {
        if (!CanMatch(a))
            return false;
        PieceColor colour = GetPiece(a).colour;
        int along = row ? a.x : a.y, across = row ? a.y : a.x, limit = row ? width : height;
        hintScratch[0] = ScratchPosition(0, a.x, a.y);
        int n = 1, g = 0, gap = -1;
        for (int c = along + 1; c < limit; c++)
        {
            int x = row ? c : across, y = row ? across : c;
            Piece piece = pieces[x, y];
            Cell cell = cells[x, y];
            bool isGap;
            if (CanMatch(piece, cell))
            {
                if (piece.colour == colour)
                {
                    hintScratch[n] = ScratchPosition(n, x, y);
                    n++;
                    isGap = false;
                }
                else
                    isGap = true;
            }
            else
            {
                if (IsFixedObstacle(piece, cell))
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
        // The piece to move, as (along, across), once a candidate passes.
        int moverAlong = 0, moverAcross = 0;
        bool passed = false;
        if (g == 1)
        {
            if (Candidate(row, gap, across + 1, gap, across, colour, false))
            {
                moverAlong = gap;
                moverAcross = across + 1;
                passed = true;
            }
            else if (Candidate(row, gap, across - 1, gap, across, colour, false))
            {
                moverAlong = gap;
                moverAcross = across - 1;
                passed = true;
            }
        }
        else
        {
            for (int k = along - 1; k <= along + 2 && !passed; k++)
                if (Candidate(row, k, across + 1, k, across, colour, true))
                {
                    moverAlong = k;
                    moverAcross = across + 1;
                    passed = true;
                }
            for (int k = along - 1; k <= along + 2 && !passed; k++)
                if (Candidate(row, k, across - 1, k, across, colour, true))
                {
                    moverAlong = k;
                    moverAcross = across - 1;
                    passed = true;
                }
            if (!passed && Candidate(row, along - 2, across, along - 1, across, colour, true))
            {
                moverAlong = along - 2;
                moverAcross = across;
                passed = true;
            }
            if (!passed && Candidate(row, along + 3, across, along + 2, across, colour, !row))
            {
                moverAlong = along + 3;
                moverAcross = across;
                passed = true;
            }
        }
        if (!passed)
            return false;
        hintScratch[2] = ScratchPosition(2, row ? moverAlong : moverAcross, row ? moverAcross : moverAlong);
        for (int i = 0; i < 3; i++)
            hintPositions[i] = hintScratch[i].Copy();
        return true;
    }

    // The three positions the line tests assemble hints in, set in place: the scratch is
    // rewritten at every anchor, and only the hint found is copied out.
    readonly Int2[] scratchPositions = { new Int2(0, 0), new Int2(0, 0), new Int2(0, 0) };

    Int2 ScratchPosition(int i, int x, int y)
    {
        Int2 p = scratchPositions[i];
        p.x = x;
        p.y = y;
        return p;
    }

    // The piece at q moving into r completes the line, both given as (along, across).
    bool Candidate(bool row, int qAlong, int qAcross, int rAlong, int rAcross, PieceColor colour, bool testR)
    {
        int qx = row ? qAlong : qAcross, qy = row ? qAcross : qAlong;
        int rx = row ? rAlong : rAcross, ry = row ? rAcross : rAlong;
        if (!IsInside(qx, qy) || pieces[qx, qy].colour != colour)
            return false;
        if (testR && (!IsInside(rx, ry) || pieces[rx, ry].colour == colour))
            return false;
        if (!CanMatch(pieces[qx, qy], cells[qx, qy]) || !IsInside(rx, ry) || !CanMove(pieces[rx, ry], cells[rx, ry])
            || !CanMove(pieces[qx, qy], cells[qx, qy]))
            return false;
        return true;
    }

    public bool HasSpecialMoveAt(Int2 a)
    {
        if (!IsInside(a))
            return false;
        PieceKind k = GetPiece(a).kind;
        if (k != PieceKind.ColourBomb && k != PieceKind.RowClearer && k != PieceKind.ColumnClearer && k != PieceKind.AreaBomb)
            return false;
        bool result = false;
        Int2 keepSelected = selected, keepTarget = swapTarget;
        for (int i = 0; i < 4; i++)
        {
            int x = a.x + probeX[i], y = a.y + probeY[i];
            if (!IsInside(x, y))
                continue;
            Int2 n = CellPosition(x, y);
            if (GetPiece(n).kind == PieceKind.K27 || !CanMove(a) || !CanMove(n))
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
