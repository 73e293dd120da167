using QuarnEngine;

// Spreading blockers: when a move clears none of them, one blocker grows onto a neighbouring
// position, preferring empty positions, then plain pieces, and the blocker that grew last.
public partial class Match3
{
    public Int2 spreadTarget = new Int2(-1, -1);
    public Int2 spreadFrom = new Int2(-1, -1);
    public float spreadWeight;
    public bool spreadTurnToggle;
    public float spreadTurn;

    public void SpreadStep()
    {
        if (kind10Count == 0 || blockerCleared)
            return;
        bool ready = boardReady;
        boardReady = false;
        PickSpreadSource();
        spreadTarget = new Int2(-1, -1);
        spreadWeight = 0.0f;
        EachPosition(RuleSteps.weighSpreadTarget);
        if (spreadWeight > 0.0f)
        {
            SpreadToTarget();
            RequestUnloadUnusedAssets();
        }
        touchPending = false;
        pendingTouch = new Int2(-1, -1);
        selected = new Int2(-1, -1);
        boardReady = ready;
        if (ready)
        {
            columnCleared = false;
            refillsAfterColumnClear = 0;
        }
        FindMove();
    }

    bool IsLiveBlocker(Int2 p)
    {
        return IsInside(p) && GetPiece(p).kind == PieceKind.Blocker && !HasCellOverlay(p);
    }

    bool IsLiveBlocker(int x, int y)
    {
        return IsInside(x, y) && pieces[x, y].kind == PieceKind.Blocker && !HasOverlay(cells[x, y]);
    }

    // The neighbours a blocker grows from, in the order they are weighed: above, below,
    // right, left.
    static readonly int[] growX = { 0, 0, 1, -1 };
    static readonly int[] growY = { 1, -1, 0, 0 };

    public void PickSpreadSource()
    {
        if (!IsInside(spreadSource))
            return;
        if (IsLiveBlocker(spreadSource))
            return;
        while (spreadCandidates.Count > 0)
        {
            Int2 last = spreadCandidates[spreadCandidates.Count - 1];
            if (IsLiveBlocker(last))
            {
                spreadSource = last.Copy();
                return;
            }
            spreadCandidates.RemoveAt(spreadCandidates.Count - 1);
        }
        spreadSource = new Int2(-1, -1);
    }

    public bool CanBeOvergrown(Int2 p)
    {
        if (IsBlocked(p) || HasCellOverlay(p))
            return false;
        Piece piece = GetPiece(p);
        switch (piece.kind)
        {
            case PieceKind.Plain: return piece.colour != PieceColor.None;
            case PieceKind.RowClearer: case PieceKind.ColumnClearer: case PieceKind.AreaBomb: case PieceKind.ColourBomb:
            case PieceKind.Empty:
                return true;
        }
        return false;
    }

    static float SpreadWeightOf(PieceKind k)
    {
        switch (k)
        {
            case PieceKind.Empty: return 1.5f;
            case PieceKind.Plain: return 1.0f;
            case PieceKind.RowClearer: case PieceKind.ColumnClearer: return 0.4f;
            case PieceKind.AreaBomb: return 0.2f;
            default: return 0.1f;
        }
    }

    public void WeighSpreadTarget(Int2 p)
    {
        if (!CanBeOvergrown(p))
            return;
        int b = -1;
        for (int i = 0; i < 4; i++)
            if (IsLiveBlocker(p.x + growX[i], p.y + growY[i]))
                b = i;
        if (b < 0)
            return;
        float w = SpreadWeightOf(GetPiece(p).kind);
        if (spreadSource.x >= 0 && System.Math.Abs(spreadSource.x - p.x) + System.Math.Abs(spreadSource.y - p.y) == 1)
            w = (float)((double)w + 0.2);
        w = (float)((double)w + (double)QuarnEngine.Random.value * 0.15);
        if (w > spreadWeight)
        {
            spreadFrom = new Int2(p.x + growX[b], p.y + growY[b]);
            spreadWeight = w;
            spreadTarget = p.Copy();
        }
    }

    public void SpreadToTarget()
    {
        Int2 t = spreadTarget.Copy();
        GetPiece(t).kind = PieceKind.Blocker;
        spreadCandidates.Add(spreadSource);
        UpdatePieceVisual(t, 0.0f);
        // The turn draws from the board's stream whether or not a look exists, so that shown
        // and headless boards draw alike.
        float turn = QuarnEngine.Random.value * 25.0f;
        spreadTurn = spreadTurnToggle ? turn : -turn;
        spreadTurnToggle = !spreadTurnToggle;
        GameObject o = GetPiece(t).pieceObject;
        if (!simulating && (object)o != null && o != null && o.transform.childCount > 1)
        {
            // The blocker grows from the last one when that is next to it (diagonals too),
            // else from the blocker that made t a candidate; its growth part turns away from
            // there.
            Int2 s = IsInside(lastSpreadTarget) && System.Math.Abs(lastSpreadTarget.x - t.x) <= 1 && System.Math.Abs(lastSpreadTarget.y - t.y) <= 1
                ? lastSpreadTarget : spreadFrom;
            Vector3 d = CellToWorld(t) - CellToWorld(s);
            float a = (d.x < 0.0f ? -90.0f : d.x > 0.0f ? 450.0f : d.y < 0.0f ? 180.0f : 0.0f) + spreadTurn;
            o.transform.GetChild(1).localRotation = Quaternion.Euler(90.0f - a, -90.0f, -90.0f);
        }
        spreadSource = t.Copy();
        lastSpreadTarget = t.Copy();
    }
}
