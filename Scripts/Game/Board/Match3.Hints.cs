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
        // The tests change nothing they read: the row and column tests read the board from
        // notes.
        NoteBoard();
        if (columnsFirst)
        {
            found = RunHintTest(rules.hasColumnMoveNoted, fromTop, 3) || RunHintTest(rules.hasRowMoveNoted, fromTop, 3)
                || RunHintTest(rules.hasSpecialMoveAt, fromTop, 2);
            hintToggleA = !hintToggleA;
        }
        else
            found = RunHintTest(rules.hasRowMoveNoted, fromTop, 3) || RunHintTest(rules.hasColumnMoveNoted, fromTop, 3)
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
                if (!simulating)
                {
                    if (hintMarkers == null || hintMarkers.Length < 3)
                        hintMarkers = new GameObject[3];
                    for (int i = 0; i < hintLength && i < 3; i++)
                        hintMarkers[i] = CreateHintMarker(hintPositions[i]);
                }
            }
            else
            {
                hintShown = false;
                if (!simulating && !noRefill && !editMode && PlaySession.moveCounted)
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

    bool HasLineMoveAt(Int2 a, bool row)
    {
        if (!CanMatch(a))
            return false;
        NoteBoard();
        return HasLineMoveNoted(a, row);
    }

    bool HasRowMoveNoted(Int2 a) { return HasLineMoveNoted(a, true); }

    bool HasColumnMoveNoted(Int2 a) { return HasLineMoveNoted(a, false); }

    // The row test, or with row false the column test (axes exchanged), on the noted board.
    // Coordinates are written as (along, across): (x, y) for a row, (y, x) for a column.
    bool HasLineMoveNoted(Int2 a, bool row)
    {
        int w = width;
        int[] colours = noteColours;
        byte[] traits = noteTraits;
        if ((traits[a.x + a.y * w] & traitMatches) == 0)
            return false;
        int colour = colours[a.x + a.y * w];
        int along = row ? a.x : a.y, across = row ? a.y : a.x, limit = row ? w : height;
        hintScratch[0] = ScratchPosition(0, a.x, a.y);
        int n = 1, g = 0, gap = -1;
        for (int c = along + 1; c < limit; c++)
        {
            int x = row ? c : across, y = row ? across : c;
            int t = traits[x + y * w];
            bool isGap;
            if ((t & traitMatches) != 0)
            {
                if (colours[x + y * w] == colour)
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
                if ((t & traitFixedObstacle) != 0)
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

    // The piece at q moving into r completes the line, both given as (along, across), on the
    // noted board.
    bool Candidate(bool row, int qAlong, int qAcross, int rAlong, int rAcross, int colour, bool testR)
    {
        int qx = row ? qAlong : qAcross, qy = row ? qAcross : qAlong;
        int rx = row ? rAlong : rAcross, ry = row ? rAcross : rAlong;
        int w = width, h = height;
        bool qInside = (uint)qx < (uint)w && (uint)qy < (uint)h, rInside = (uint)rx < (uint)w && (uint)ry < (uint)h;
        if (!qInside || noteColours[qx + qy * w] != colour)
            return false;
        if (testR && (!rInside || noteColours[rx + ry * w] == colour))
            return false;
        byte[] traits = noteTraits;
        if ((traits[qx + qy * w] & traitMatches) == 0 || !rInside || (traits[rx + ry * w] & traitMoves) == 0
            || (traits[qx + qy * w] & traitMoves) == 0)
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
