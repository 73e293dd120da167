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
        Piece piece = GetPiece(p);
        if (piece.kind == PieceKind.AreaBomb)
            AnimateAreaBomb(piece, true);
        if (simulating || editMode)
            return;
        float d = piece.clearDelay + 0.35f;
        GameObject effect = PlayCellEffect(releaseEffectPrefab, p, d);
        if (releaseSoundNext < Time.time + d && GameState.soundSetting > 0)
        {
            releaseSoundNext = Time.time + releaseSoundInterval + d;
            PlayClip(SoundNames.Release, d - 0.35f);
        }
        ShakeOverlayAway(cell, effect, piece.clearDelay, d);
        if (piece.clearDelay < 0.35f)
            piece.clearDelay = 0.35f;
    }

    // An area bomb's look animation runs once no overlay covers it.
    static void AnimateAreaBomb(Piece piece, bool on)
    {
        GameObject o = piece.pieceObject;
        if ((object)o == null || o == null || o.transform.childCount == 0)
            return;
        MeshAnimation animation = o.transform.GetChild(0).GetComponent<MeshAnimation>();
        if (animation != null)
            animation.enabled = on;
    }

    // The overlay's look, discarded by the cell's rebuild but still hanging under the cell
    // until the frame ends, shakes from 0.35 s before the piece's clear and leaves with the
    // release effect when it plays.
    void ShakeOverlayAway(Cell cell, GameObject effect, float clearDelay, float d)
    {
        if (cell.@object == null)
            return;
        LocalPositionTween shake = cell.@object.GetComponentInChildren<LocalPositionTween>();
        if (shake == null)
            return;
        shake.Invoke(LocalPositionTween.playOperation, clearDelay - 0.35f);
        if (effect != null)
            shake.transform.parent = effect.transform;
        QuarnEngine.Object.Destroy(shake.gameObject, d + 0.05f);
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
        // An overlaid area bomb's look animation rests until the overlay breaks.
        Piece piece = GetPiece(p);
        if (piece.kind == PieceKind.AreaBomb)
            AnimateAreaBomb(piece, false);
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
