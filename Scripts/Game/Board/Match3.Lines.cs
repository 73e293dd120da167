using QuarnEngine;

// Line clears: a column or row is marked outward from an origin, each piece later by its
// distance, up to the first line stopper on each side (kinds 27-31) unless the clear pierces.
public partial class Match3
{
    public bool IsLineStopper(Int2 p)
    {
        int k = (int)GetPiece(p).kind;
        return k >= 27 && k <= 31;
    }

    public bool MarkForDetonation(Int2 p)
    {
        Piece piece = GetPiece(p);
        if (piece.toClear && piece.hit)
            return false;
        piece.toClear = true;
        piece.hit = true;
        PieceKind k = piece.kind;
        return k != PieceKind.Plain && k != PieceKind.SpentAreaBomb && k != PieceKind.DoubleAreaBomb && k != PieceKind.ChargedBomb;
    }

    // The default per-cell delay, by the origin's place across the line. Both forms compare
    // with the board's width, as the board is square.
    float LineDelay(float perCell, int across)
    {
        if (perCell > 0.0f)
            return perCell;
        return across < 0.25f * width || across > 0.75f * width ? 0.08f : 0.15f;
    }

    public bool ClearColumn(Int2 origin, bool pierce) { return ClearColumnTimed(origin, 0.0f, pierce, 0.0f); }

    public bool ClearRow(Int2 origin, bool pierce) { return ClearRowTimed(origin, 0.0f, 0.0f, pierce, 0.0f); }

    public bool ClearColumnTimed(Int2 origin, float perCell, bool pierce, float nudgeDelay)
    {
        columnCleared = true;
        float c = LineDelay(perCell, origin.y);
        bool result = false;
        for (int y = origin.y; y < height; y++)
            if (IsInside(origin.x, y) && ClearLineAt(CellPosition(origin.x, y), c * System.Math.Abs(y - origin.y), pierce, ref result, 0.0f, 0.75f, 0.2f, nudgeDelay))
                break;
        for (int y = origin.y - 1; y >= 0; y--)
            if (IsInside(origin.x, y) && ClearLineAt(CellPosition(origin.x, y), c * System.Math.Abs(y - origin.y), pierce, ref result, 0.0f, -0.75f, 0.2f, nudgeDelay))
                break;
        DelayAllPieceMotion(Time.time + 1.0f);
        return result;
    }

    public bool ClearRowTimed(Int2 origin, float perCell, float startDelay, bool pierce, float nudgeDelay)
    {
        float c = LineDelay(perCell, origin.x);
        bool result = false;
        for (int x = origin.x; x < width; x++)
            if (IsInside(x, origin.y) && ClearLineAt(CellPosition(x, origin.y), c * System.Math.Abs(x - origin.x) + startDelay, pierce, ref result, 0.75f, 0.0f, 0.0f, nudgeDelay))
                break;
        for (int x = origin.x - 1; x >= 0; x--)
            if (IsInside(x, origin.y) && ClearLineAt(CellPosition(x, origin.y), c * System.Math.Abs(x - origin.x) + startDelay, pierce, ref result, -0.75f, 0.0f, 0.0f, nudgeDelay))
                break;
        DelayAllPieceMotion(Time.time + 1.0f);
        return result;
    }

    // One position of a line; true when a stopper ends the scan. The column form times a
    // stopper's push 0.2 s after the stopper's own clear (pushLate 0.2), the row form at it.
    bool ClearLineAt(Int2 q, float delay, bool pierce, ref bool result, float pushX, float pushY, float pushLate, float nudgeDelay)
    {
        if (!IsInside(q))
            return false;
        Piece piece = GetPiece(q);
        if (!IsLineStopper(q) || pierce)
        {
            if (piece.kind == PieceKind.Blocker)
                blockerCleared = true;
            piece.toClear = true;
            piece.clearDelay = delay;
            if (MarkForDetonation(q))
                result = true;
            return false;
        }
        if (!IsShielded(q))
        {
            piece.toClear = true;
            piece.clearDelay = delay - 0.2f;
            if (MarkForDetonation(q))
                result = true;
        }
        if (CanMove(q))
            PushPiece(q, pushX, pushY, delay - 0.2f + pushLate + nudgeDelay);
        return true;
    }
}
