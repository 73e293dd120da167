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
    // One shared, never changed position object per cell: the searches hand these to the
    // predicates instead of making a position per visit, and copy what they keep.
    Int2[,] finderPositions;

    Int2 FinderPosition(int x, int y)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return new Int2(x, y);
        if (finderPositions == null || finderPositions.GetLength(0) != width || finderPositions.GetLength(1) != height)
        {
            finderPositions = new Int2[width, height];
            for (int i = 0; i < width; i++)
                for (int j = 0; j < height; j++)
                    finderPositions[i, j] = new Int2(i, j);
        }
        return finderPositions[x, y];
    }

    public void FindAllMoves()
    {
        moveCandidates.Clear();
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                FindRowMoves(FinderPosition(x, y));
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                FindColumnMoves(FinderPosition(x, y));
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                FindSpecialMoves(FinderPosition(x, y));
    }

    Int2 FinderPos(bool row, int along, int across) { return row ? FinderPosition(along, across) : FinderPosition(across, along); }

    public void FindRowMoves(Int2 a) { FindLineMoves(a, true); }

    public void FindColumnMoves(Int2 a) { FindLineMoves(a, false); }

    // The row search, or with row false the column search (axes exchanged). Coordinates are
    // (along, across), mapped to (x, y) by Pos.
    void FindLineMoves(Int2 a, bool row)
    {
        if (!CanMatch(a))
            return;
        PieceColor colour = GetPiece(a).colour;
        int along = row ? a.x : a.y, across = row ? a.y : a.x, limit = row ? width : height;
        int n = 1, g = 0, gap = -1;
        for (int c = along + 1; c < limit; c++)
        {
            Int2 q = FinderPos(row, c, across);
            bool isGap;
            if (CanMatch(q))
            {
                if (GetPiece(q).colour == colour)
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
                if (IsFixedObstacle(q) || (row && GetPiece(q).kind == PieceKind.Empty))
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
            AddMoveCandidate(FinderPos(row, gap, across + 1), FinderPos(row, gap, across), colour, false);
            AddMoveCandidate(FinderPos(row, gap, across - 1), FinderPos(row, gap, across), colour, false);
            return;
        }
        for (int k = along - 1; k <= along + 2; k++)
            if (AddMoveCandidate(FinderPos(row, k, across + 1), FinderPos(row, k, across), colour, true))
                break;
        for (int k = along - 1; k <= along + 2; k++)
            if (AddMoveCandidate(FinderPos(row, k, across - 1), FinderPos(row, k, across), colour, true))
                break;
        AddMoveCandidate(FinderPos(row, along - 2, across), FinderPos(row, along - 1, across), colour, true);
        // The row form takes the piece beyond the far end without a colour test on `to`: a
        // piece of the anchor's colour that cannot match there still makes a real move.
        AddMoveCandidate(FinderPos(row, along + 3, across), FinderPos(row, along + 2, across), colour, !row);
    }

    // Appends (from, to) when every test passes, in the order the finder gives them; `to` is
    // read only once `from` is known to be inside and of the colour.
    bool AddMoveCandidate(Int2 from, Int2 to, PieceColor colour, bool testTo)
    {
        if (!IsInside(from) || GetPiece(from).colour != colour)
            return false;
        if (!IsInside(to))
            return false;
        if (testTo && GetPiece(to).colour == colour)
            return false;
        if (!CanMatch(from) || !CanMove(to) || !CanMove(from))
            return false;
        moveCandidates.Add(new MoveCandidate(from, to));
        return true;
    }

    public void FindSpecialMoves(Int2 a)
    {
        if (!IsInside(a))
            return;
        PieceKind k = GetPiece(a).kind;
        if (k != PieceKind.ColourBomb && k != PieceKind.RowClearer && k != PieceKind.ColumnClearer && k != PieceKind.AreaBomb)
            return;
        for (int i = 0; i < 4; i++)
        {
            Int2 n = i == 0 ? FinderPosition(a.x, a.y + 1) : i == 1 ? FinderPosition(a.x, a.y - 1)
                : i == 2 ? FinderPosition(a.x - 1, a.y) : FinderPosition(a.x + 1, a.y);
            if (!IsInside(n) || !CanMove(a) || !CanMove(n))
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
