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
            found = RunLineHintTest(false, fromTop) || RunLineHintTest(true, fromTop) || RunHintTest(rules.hasSpecialMoveAt, fromTop, 2);
            hintToggleA = !hintToggleA;
        }
        else
            found = RunLineHintTest(true, fromTop) || RunLineHintTest(false, fromTop) || RunHintTest(rules.hasSpecialMoveAt, fromTop, 2);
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

    // RunHintTest with the row test (row true) or the column test. Over the whole board the
    // last success in visiting order is the hint, and the scratch holds what the last anchors
    // visited wrote into it: the anchor of the last that could match, the partner of the last
    // that had one, the piece to move of the last success. So the test goes backwards from the
    // end of the visit and stops at the first success, keeping the first anchor and partner
    // met on the way.
    bool RunLineHintTest(bool row, bool fromTop)
    {
        int w = width, h = height;
        int lastAnchor = -1, lastPartner = -1, partner, mover = -1, anchor = -1, found = -1;
        // AnyCellReversed visits the rows from the top, AnyCell from the bottom; both visit a
        // row from the left.
        for (int r = 0; r < h && found < 0; r++)
        {
            int y = fromTop ? r : h - 1 - r;
            int rowStart = NoteIndex(0, y);
            for (int x = w - 1; x >= 0; x--)
            {
                anchor = rowStart + x;
                int result = LineTestNoted(anchor, row, out partner, out mover);
                if (result == 0)
                    continue;
                if (lastAnchor < 0)
                    lastAnchor = anchor;
                if (lastPartner < 0 && partner >= 0)
                    lastPartner = partner;
                if (result == 3)
                {
                    found = partner;
                    break;
                }
            }
        }
        if (lastAnchor >= 0)
            hintScratch[0] = NotedScratch(0, lastAnchor);
        if (lastPartner >= 0)
            hintScratch[1] = NotedScratch(1, lastPartner);
        if (found < 0)
            return false;
        hintScratch[2] = NotedScratch(2, mover);
        hintPositions[0] = NotedPosition(anchor);
        hintPositions[1] = NotedPosition(found);
        hintPositions[2] = NotedPosition(mover);
        hintLength = 3;
        return true;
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

    // The row test, or with row false the column test, of one anchor on the noted board.
    bool HasLineMoveNoted(Int2 a, bool row)
    {
        int partner, mover;
        int anchor = NoteIndex(a.x, a.y);
        int result = LineTestNoted(anchor, row, out partner, out mover);
        if (result == 0)
            return false;
        hintScratch[0] = NotedScratch(0, anchor);
        if (partner >= 0)
            hintScratch[1] = NotedScratch(1, partner);
        if (result < 3)
            return false;
        hintScratch[2] = NotedScratch(2, mover);
        for (int i = 0; i < 3; i++)
            hintPositions[i] = hintScratch[i].Copy();
        return true;
    }

    // The row test (row true) or column test of the anchor at note index a, on the noted
    // board, as (along, across) strides as in the move finder: 0 when the anchor cannot match,
    // 1 when it has no partner, 2 when it has one but no candidate passes, 3 when one passes.
    // The partner and the piece to move come out as note indices (-1 when none).
    int LineTestNoted(int a, bool row, out int partner, out int mover)
    {
        partner = -1;
        mover = -1;
        byte[] traits = noteTraits;
        if ((traits[a] & traitMatches) == 0)
            return 0;
        int[] colours = noteColours;
        int colour = colours[a];
        int along = row ? 1 : noteStride, across = row ? noteStride : 1;
        // The scan for a partner ends at the first piece of the colour, at a second gap or at
        // a fixed obstacle (the margin is one): the partner is the next position along or the
        // one after a single gap.
        int next = a + along;
        int t = traits[next];
        if ((t & traitMatches) == 0 || colours[next] != colour)
        {
            if ((t & traitMatches) == 0 && (t & traitFixedObstacle) != 0)
                return 1;
            int after = next + along;
            if ((traits[after] & traitMatches) == 0 || colours[after] != colour)
                return 1;
            partner = after;
            if (PassesNoted(next + across, next, colour, false))
                mover = next + across;
            else if (PassesNoted(next - across, next, colour, false))
                mover = next - across;
            return mover >= 0 ? 3 : 2;
        }
        partner = next;
        // Most candidates fail at the colour of `from`, tested here before the call.
        for (int k = -1; k <= 2; k++)
        {
            int from = a + k * along + across;
            if (colours[from] == colour && PassesNoted(from, from - across, colour, true))
            {
                mover = from;
                return 3;
            }
        }
        for (int k = -1; k <= 2; k++)
        {
            int from = a + k * along - across;
            if (colours[from] == colour && PassesNoted(from, from + across, colour, true))
            {
                mover = from;
                return 3;
            }
        }
        if (colours[a - 2 * along] == colour && PassesNoted(a - 2 * along, a - along, colour, true))
            mover = a - 2 * along;
        else if (colours[a + 3 * along] == colour && PassesNoted(a + 3 * along, a + 2 * along, colour, !row))
            mover = a + 3 * along;
        return mover >= 0 ? 3 : 2;
    }

    // The three positions the line tests assemble hints in, set in place: the scratch is
    // rewritten at every anchor, and only the hint found is copied out.
    readonly Int2[] scratchPositions = { new Int2(0, 0), new Int2(0, 0), new Int2(0, 0) };

    Int2 NotedScratch(int i, int note)
    {
        Int2 p = scratchPositions[i];
        p.x = note % noteStride - notePad;
        p.y = note / noteStride - notePad;
        return p;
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
