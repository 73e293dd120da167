using QuarnEngine;

// Cell overlays: an overlay holds its piece in place and takes a hit in its stead. It lives
// in the cell kind together with the floor under it (5 over none, 6 over one layer, 7 over two).
public partial class Match3
{
    public float releaseSoundNext;
    public float releaseSoundInterval = 0.25f;
    public float lastFullRefreshTime;

    public void RefreshPosition(Int2 p)
    {
        if (!HasCellOverlay(p))
            return;
        Cell cell = GetCell(p);
        if (cell.kind == CellKind.Overlay)
            cell.kind = CellKind.Plain;
        else if (cell.kind == CellKind.OverlayFloor1)
            cell.kind = CellKind.Floor1;
        else
            cell.kind = CellKind.Floor2;
        UpdateCellVisual(p);
        if (simulating || editMode)
            return;
        Piece piece = GetPiece(p);
        float d = piece.clearDelay + 0.35f;
        if (releaseSoundNext < Time.time + d && GameState.soundSetting > 0)
        {
            releaseSoundNext = Time.time + releaseSoundInterval + d;
            PlayClip(SoundNames.Release, d - 0.35f);
        }
        if (piece.clearDelay < 0.35f)
            piece.clearDelay = 0.35f;
    }

    public void AddOverlayAt(Int2 p)
    {
        if (HasCellOverlay(p) || !CanTakeOverlay(p))
            return;
        Cell cell = GetCell(p);
        switch (cell.kind)
        {
            case CellKind.Plain: cell.kind = CellKind.Overlay; break;
            case CellKind.Floor1: cell.kind = CellKind.OverlayFloor1; break;
            case CellKind.Floor2: cell.kind = CellKind.OverlayFloor2; break;
            case CellKind.Blocked3: case CellKind.Blocked4: break;
            default: cell.kind = CellKind.Overlay; break;
        }
        UpdateCellVisual(p);
    }

    public bool CanTakeOverlay(Int2 p)
    {
        Piece piece = GetPiece(p);
        switch (piece.kind)
        {
            case PieceKind.SpentAreaBomb: case PieceKind.DoubleAreaBomb: case PieceKind.ChargedBomb: case PieceKind.Empty:
            case PieceKind.K21: case PieceKind.K26: case PieceKind.K30:
                return false;
        }
        return !piece.toClear;
    }

    public void RefreshAllCells()
    {
        if (!(lastFullRefreshTime + 0.5f < Time.time))
            return;
        lastFullRefreshTime = Time.time;
        EachPosition(RuleSteps.updateCellVisual);
    }
}
