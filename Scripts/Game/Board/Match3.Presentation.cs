using QuarnEngine;

// The board's looks in their least form: the rule state they keep (scales, the recount of
// spawners, exits and counted pieces) is kept here; building objects waits for the looks'
// prefabs, which the board does not have yet, so those steps do nothing.
public partial class Match3
{
    public float pulseResumeTime;

    public void UpdatePieceVisual(Int2 p, float delay)
    {
        Piece piece = GetPiece(p);
        if (piece.pieceObject != null)
            piece.pieceObject.transform.localScale = new Vector3(1.0f, 1.0f, 1.0f);
        piece.scale.x = 1.0f;
        piece.scale.y = 1.0f;
        piece.scale.z = 1.0f;
        if (delay > 0.0f)
            pulseResumeTime = Time.time + delay + 1.75f;
    }

    public void UpdateCellVisual(Int2 p) {}

    // The world point of a cell. Least form until the board's layout: one world unit per
    // cell from the board object's position.
    public Vector3 CellToWorld(Int2 p)
    {
        Vector3 origin = transform.position;
        return new Vector3(origin.x + p.x, origin.y + p.y, origin.z);
    }

    public void RemoveHintMarkers() {}

    public void ResetVisuals() { ResetVisualsEx(true); }

    public void ResetVisualsEx(bool recount)
    {
        Steps rules = RuleSteps;
        EachPosition(rules.updatePieceVisual);
        EachPosition(rules.updateCellVisual);
        if (recount)
        {
            spawnerCells.Clear();
            exitCells.Clear();
            goalPieceCount = 0;
            kind10Count = 0;
            EachPosition(rules.recountAt);
        }
    }

    void UpdatePieceVisualNow(Int2 p) { UpdatePieceVisual(p, 0.0f); }

    public void RecountAt(Int2 p)
    {
        Cell cell = GetCell(p);
        if (cell.kind != CellKind.Blocked3 && cell.kind != CellKind.Blocked4)
        {
            if (cell.exit)
                exitCells.Add(p.Copy());
            if (cell.spawner)
                spawnerCells.Add(p.Copy());
        }
        PieceKind k = GetPiece(p).kind;
        if (k == PieceKind.K11 || k == PieceKind.K15 || k == PieceKind.K16)
            goalPieceCount++;
        if (k == PieceKind.Blocker)
            kind10Count++;
    }
}
