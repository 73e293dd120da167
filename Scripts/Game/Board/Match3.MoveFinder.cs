using QuarnEngine;

// The move finder: every swap the player could make on the current board, collected by a row
// search, a column search and a special-swap search over the whole board in a fixed order
// (all row candidates, then all column candidates, then all special candidates; duplicates
// stay). Automatic play picks from this list by a pre-drawn number, so the same board always
// gives the same list. Special swaps are probed through the combination table in test mode;
// a probe leaves the pieces' marks and the move's effect flag as they were, and the selection
// fields name the last probed pair afterwards (automatic play overwrites them).
public partial class Match3
{
    public void FindAllMoves()
    {
        moveCandidates.Clear();
        // The row and column searches read the board from notes (they change nothing) and
        // pass over the anchors that cannot match.
        NoteBoard();
        int w = width, h = height, stride = noteStride;
        byte[] traits = noteTraits;
        int[] colours = noteColours;
        // An anchor without its colour one or two positions along adds no candidate (see
        // FindLineMovesNoted): most anchors are settled by that look, here in the loop, as a
        // call for each anchor costs more than the look.
        for (int y = 0; y < h; y++)
            for (int x = 0, a = NoteIndex(0, y); x < w; x++, a++)
                if ((traits[a] & traitMatches) != 0 && (colours[a + 1] == colours[a] || colours[a + 2] == colours[a]))
                    FindLineMovesNoted(a, true);
        for (int y = 0; y < h; y++)
            for (int x = 0, a = NoteIndex(0, y); x < w; x++, a++)
                if ((traits[a] & traitMatches) != 0 && (colours[a + stride] == colours[a] || colours[a + 2 * stride] == colours[a]))
                    FindLineMovesNoted(a, false);
        // No piece of any board may be a special that swaps.
        if (!AnyPieceOf(swapSpecialCodes))
            return;
        Int2[,] at = CellPositions();
        Piece[] flat = FlatPieces();
        byte[] kinds = kindTraits;
        for (int y = 0, i = 0; y < h; y++)
            for (int x = 0; x < w; x++, i++)
            {
                // IsSwapSpecial through the kinds' traits.
                uint k = (uint)flat[i].kind;
                if (k < 32 && (kinds[k] & traitSwapSpecial) != 0)
                    FindSpecialMoves(at[x, y]);
            }
    }

    public void FindRowMoves(Int2 a) { FindLineMoves(a, true); }

    public void FindColumnMoves(Int2 a) { FindLineMoves(a, false); }

    void FindLineMoves(Int2 a, bool row)
    {
        if (!CanMatch(a))
            return;
        NoteBoard();
        FindLineMovesNoted(NoteIndex(a.x, a.y), row);
    }

    // The row search, or with row false the column search, of the anchor at note index a,
    // which can match, on the noted board. Along is the search's direction (one position right
    // for a row, up for a column), across the other: the two note strides.
    void FindLineMovesNoted(int a, bool row)
    {
        int[] colours = noteColours;
        byte[] traits = noteTraits;
        int colour = colours[a];
        int along = row ? 1 : noteStride, across = row ? noteStride : 1;
        // The scan for a partner ends at the first piece of the colour, at a second gap or at
        // a stop: a fixed obstacle (the margin is one) and, for a row, an empty position. So
        // the partner is the next position along (a pair) or the one after a single gap.
        int next = a + along;
        int t = traits[next];
        if ((t & traitMatches) == 0 || colours[next] != colour)
        {
            if ((t & traitMatches) == 0 && (t & (row ? traitFixedObstacle | traitEmpty : traitFixedObstacle)) != 0)
                return;
            int partner = next + along;
            if ((traits[partner] & traitMatches) == 0 || colours[partner] != colour)
                return;
            if (colours[next + across] == colour)
                AddMoveCandidate(next + across, next, colour, false);
            if (colours[next - across] == colour)
                AddMoveCandidate(next - across, next, colour, false);
            return;
        }
        // Most candidates fail at the colour of `from`, tested here before the call.
        for (int k = -1; k <= 2; k++)
        {
            int from = a + k * along + across;
            if (colours[from] == colour && AddMoveCandidate(from, from - across, colour, true))
                break;
        }
        for (int k = -1; k <= 2; k++)
        {
            int from = a + k * along - across;
            if (colours[from] == colour && AddMoveCandidate(from, from + across, colour, true))
                break;
        }
        if (colours[a - 2 * along] == colour)
            AddMoveCandidate(a - 2 * along, a - along, colour, true);
        // The row form takes the piece beyond the far end without a colour test on `to`: a
        // piece of the anchor's colour that cannot match there still makes a real move.
        if (colours[a + 3 * along] == colour)
            AddMoveCandidate(a + 3 * along, a + 2 * along, colour, !row);
    }

    // Appends (from, to), note indices, when every test passes. A `from` of the colour lies on
    // the board (the margin has no colour), and then so does `to`, a neighbour between it and
    // the anchor's line.
    bool AddMoveCandidate(int from, int to, int colour, bool testTo)
    {
        if (!PassesNoted(from, to, colour, testTo))
            return false;
        MoveCandidate c;
        c.from = NotedPosition(from);
        c.to = NotedPosition(to);
        moveCandidates.Add(c);
        return true;
    }

    // The candidate tests of the finder and the hint search on the noted board: the piece at
    // `from` has the colour, the one at `to` has not (where testTo asks), `from` can match
    // and move and `to` can move.
    bool PassesNoted(int from, int to, int colour, bool testTo)
    {
        int[] colours = noteColours;
        if (colours[from] != colour || (testTo && colours[to] == colour))
            return false;
        byte[] traits = noteTraits;
        return (traits[from] & (traitMatches | traitMoves)) == (traitMatches | traitMoves) && (traits[to] & traitMoves) != 0;
    }

    // The neighbours a special swap is probed with, in order: above, below, left, right.
    static readonly int[] probeX = { 0, 0, -1, 1 };
    static readonly int[] probeY = { 1, -1, 0, 0 };

    // The kinds a special-swap search starts from: colour bomb, line clearers, area bomb.
    static bool IsSwapSpecial(PieceKind k)
    {
        return k == PieceKind.ColourBomb || k == PieceKind.RowClearer || k == PieceKind.ColumnClearer || k == PieceKind.AreaBomb;
    }

    public void FindSpecialMoves(Int2 a)
    {
        if (!IsInside(a))
            return;
        if (!IsSwapSpecial(GetPiece(a).kind))
            return;
        for (int i = 0; i < 4; i++)
        {
            int x = a.x + probeX[i], y = a.y + probeY[i];
            if (!IsInside(x, y) || !CanMove(a))
                continue;
            Int2 n = CellPosition(x, y);
            if (!CanMove(n))
                continue;
            selected = a.Copy();
            swapTarget = n.Copy();
            if (ActivateSwapCombo(false))
            {
                moveCandidates.Add(new MoveCandidate(a, n));
                return;
            }
        }
    }
}
