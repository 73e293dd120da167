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
        int w = width, h = height;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if ((noteTraits[x + y * w] & traitMatches) != 0)
                    FindLineMovesNoted(x, y, true);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if ((noteTraits[x + y * w] & traitMatches) != 0)
                    FindLineMovesNoted(x, y, false);
        Int2[,] at = CellPositions();
        Piece[] flat = FlatPieces();
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (IsSwapSpecial(flat[x + y * w].kind))
                    FindSpecialMoves(at[x, y]);
    }

    public void FindRowMoves(Int2 a) { FindLineMoves(a, true); }

    public void FindColumnMoves(Int2 a) { FindLineMoves(a, false); }

    void FindLineMoves(Int2 a, bool row)
    {
        if (!CanMatch(a))
            return;
        NoteBoard();
        FindLineMovesNoted(a.x, a.y, row);
    }

    // The row search, or with row false the column search (axes exchanged), of an anchor that
    // can match, on the noted board. Coordinates are (along, across): (x, y) for a row, (y, x)
    // for a column.
    void FindLineMovesNoted(int ax, int ay, bool row)
    {
        int w = width;
        int[] colours = noteColours;
        byte[] traits = noteTraits;
        int colour = colours[ax + ay * w];
        int along = row ? ax : ay, across = row ? ay : ax, limit = row ? w : height;
        int n = 1, g = 0, gap = -1;
        for (int c = along + 1; c < limit; c++)
        {
            int i = row ? c + across * w : across + c * w;
            int t = traits[i];
            bool isGap;
            if ((t & traitMatches) != 0)
            {
                if (colours[i] == colour)
                {
                    n++;
                    isGap = false;
                }
                else
                    isGap = true;
            }
            else
            {
                // A row scan also stops at an empty position; a column scan passes over it.
                if ((t & traitFixedObstacle) != 0 || (row && (t & traitEmpty) != 0))
                    break;
                isGap = true;
            }
            if (isGap)
            {
                g++;
                if (g == 1)
                    gap = c;
                else
                    break;
            }
            if (n == 2)
                break;
        }
        if (n < 2)
            return;
        if (g == 1)
        {
            AddMoveCandidate(row, gap, across + 1, gap, across, colour, false);
            AddMoveCandidate(row, gap, across - 1, gap, across, colour, false);
            return;
        }
        for (int k = along - 1; k <= along + 2; k++)
            if (AddMoveCandidate(row, k, across + 1, k, across, colour, true))
                break;
        for (int k = along - 1; k <= along + 2; k++)
            if (AddMoveCandidate(row, k, across - 1, k, across, colour, true))
                break;
        AddMoveCandidate(row, along - 2, across, along - 1, across, colour, true);
        // The row form takes the piece beyond the far end without a colour test on `to`: a
        // piece of the anchor's colour that cannot match there still makes a real move.
        AddMoveCandidate(row, along + 3, across, along + 2, across, colour, !row);
    }

    // Appends (from, to), given as (along, across) of the row or column search, when every
    // test passes, in the order the finder gives them; `to` is read only once `from` is known
    // to be inside and of the colour.
    bool AddMoveCandidate(bool row, int fromAlong, int fromAcross, int toAlong, int toAcross, int colour, bool testTo)
    {
        int fx = row ? fromAlong : fromAcross, fy = row ? fromAcross : fromAlong;
        int tx = row ? toAlong : toAcross, ty = row ? toAcross : toAlong;
        int w = width, h = height;
        if ((uint)fx >= (uint)w || (uint)fy >= (uint)h)
            return false;
        int from = fx + fy * w;
        if (noteColours[from] != colour || (uint)tx >= (uint)w || (uint)ty >= (uint)h)
            return false;
        int to = tx + ty * w;
        if (testTo && noteColours[to] == colour)
            return false;
        byte[] traits = noteTraits;
        if ((traits[from] & traitMatches) == 0 || (traits[to] & traitMoves) == 0 || (traits[from] & traitMoves) == 0)
            return false;
        moveCandidates.Add(new MoveCandidate(CellPosition(fx, fy), CellPosition(tx, ty)));
        return true;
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
