using QuarnEngine;

// Boosters that choose their own target: the best row, the best column (each the line whose
// cells are worth most by GetBoosterCellValue) and the drop booster, which turns a piece near
// the middle of the board into a colour bomb. The HUD's reward button fires them, and so does
// a full set of charge pieces (kinds 15 and 16 of three colours) collected at the exits.
public partial class Match3
{
    public Int2 dropBoosterTarget;
    public GameObject dropEffectPrefab;

    public const string finishDropTransformName = "FinishDropTransform";
    public const string finishDropEffectName = "FinishDropEffect";
    public const string bestRowClip = SoundNames.BoosterBestRow;
    public const string bestColumnClip = SoundNames.BoosterBestColumn;
    public const string dropClip = SoundNames.BoosterDrop;

    // What clearing the cell is worth to a booster: layered floors, overlays, blockers and
    // fixed pieces count up, specials that a clear would waste count down, and the middle of
    // the board a little more.
    public float GetBoosterCellValue(Int2 p, bool countSpecials)
    {
        float v = 0.0f;
        CellKind cell = GetCell(p).kind;
        if (cell == CellKind.Floor1 || cell == CellKind.Floor2)
            v += 10.0f;
        if (IsBlocked(p))
            v = 0.0f;
        else
            v += 0.25f;
        switch (GetPiece(p).kind)
        {
            case PieceKind.RowClearer: case PieceKind.ColumnClearer: case PieceKind.K25:
                v -= 2.0f;
                break;
            case PieceKind.AreaBomb:
                v -= 4.0f;
                break;
            case PieceKind.ColourBomb: case PieceKind.K20:
                v -= 8.0f;
                break;
            case PieceKind.Blocker: case PieceKind.K12: case PieceKind.K13: case PieceKind.K23: case PieceKind.K24: case PieceKind.K31:
                v += 1.0f;
                break;
            case PieceKind.K11:
                if (countSpecials)
                    v += 8.0f;
                break;
            case PieceKind.K14: case PieceKind.K29:
                v += 0.5f;
                break;
            case PieceKind.K22:
                if (countSpecials)
                    v -= 100.0f;
                break;
        }
        if (HasCellOverlay(p))
            v += 1.0f;
        if (p.x == 4)
            v += 0.1f;
        else if (p.x == 3 || p.x == 5)
            v += 0.02f;
        if (p.y == 4)
            v += 0.1f;
        else if (p.y == 3 || p.y == 5)
            v += 0.02f;
        return v;
    }

    // The first line (lowest index) whose summed cell value is above -100 and above every
    // line before it; -1 when none is.
    int BestLine(bool row, bool countSpecials)
    {
        int best = -1;
        float bestScore = -100.0f;
        int lines = row ? height : width, along = row ? width : height;
        for (int i = 0; i < lines; i++)
        {
            float s = 0.0f;
            for (int j = 0; j < along; j++)
                s += GetBoosterCellValue(row ? new Int2(j, i) : new Int2(i, j), countSpecials);
            if (s > bestScore)
            {
                best = i;
                bestScore = s;
            }
        }
        return best;
    }

    public void BoosterClearBestRow()
    {
        moveResolved = true;
        int best = BestLine(true, false);
        if (best >= 0)
        {
            DelayAllPieceMotion(Time.time + 0.2f * width + 0.5f);
            ClearRowTimed(new Int2(0, best), 0.05f, 1.75f, true, 0.0f);
            if (!simulating)
            {
                if (rowBoosterAnimation != null)
                    rowBoosterAnimation.Play();
                if (GameState.soundSetting > 0)
                    PlayClip(bestRowClip, 0.0f);
            }
        }
        ClearMarksAndRestartCascade();
    }

    public void BoosterClearBestColumn()
    {
        moveResolved = true;
        int best = BestLine(false, true);
        if (best < 0)
            return;
        DelayAllPieceMotion(Time.time + 0.085f * width);
        ClearColumn(new Int2(best, 0), true);
        if (!simulating)
        {
            if (columnBoosterAnimation != null)
                columnBoosterAnimation.Play();
            if (GameState.soundSetting > 0)
                PlayClip(bestColumnClip, 0.0f);
        }
        ClearMarksAndRestartCascade();
    }

    public void BoosterDropAtRandomCell()
    {
        moveResolved = true;
        Int2 target = null;
        for (int i = 0; i < 200 && target == null; i++)
        {
            float r1 = QuarnEngine.Random.value;
            float r2 = QuarnEngine.Random.value;
            Int2 c = new Int2(Mathf.RoundToInt(r1 * (width * 0.5f - 1.0f) + width * 0.25f),
                              Mathf.RoundToInt(r2 * (height * 0.5f - 1.0f) + height * 0.25f));
            if (IsInside(c) && IsDropTarget(c) && !ColourBombAt(c.x - 1, c.y) && !ColourBombAt(c.x + 1, c.y)
                && !ColourBombAt(c.x, c.y - 1) && !ColourBombAt(c.x, c.y + 1))
                target = c;
        }
        if (target == null)
            return;
        dropBoosterTarget = target.Copy();
        DelayAllPieceMotion(Time.time + 1.75f + 0.75f);
        if (!simulating)
        {
            if (dropBoosterAnimation != null)
                dropBoosterAnimation.Play();
            Invoke(finishDropTransformName, 1.5f);
            Invoke(finishDropEffectName, 1.75f);
            if (GameState.soundSetting > 0)
                PlayClip(dropClip, 0.0f);
            return;
        }
        GetPiece(target).kind = PieceKind.ColourBomb;
        UpdatePieceVisual(target, 0.0f);
    }

    bool ColourBombAt(int x, int y)
    {
        Int2 q = new Int2(x, y);
        return IsInside(q) && GetPiece(q).kind == PieceKind.ColourBomb;
    }

    public void FinishDropTransform()
    {
        Int2 target = dropBoosterTarget;
        Blast(target, false, false);
        Piece piece = GetPiece(target);
        if (piece.colour == PieceColor.None)
            piece.colour = PieceColor.C1;
        piece.kind = PieceKind.ColourBomb;
        UpdatePieceVisual(target, 0.0f);
    }

    public void FinishDropEffect()
    {
        if (dropEffectPrefab != null)
        {
            Vector3 at = CellToWorld(dropBoosterTarget);
            at.z -= 0.5f;
            Instantiate(dropEffectPrefab, at, Quaternion.identity);
        }
        ClearMarksAndRestartCascade();
    }

    // Counts a charge piece leaving the board at an exit and fires every booster whose set of
    // three colours is now full. A charge piece without a colour names no entry and counts
    // nothing.
    public void CountChargePiece(Int2 p)
    {
        Piece piece = GetPiece(p);
        int c = GetColourIndex(piece.colour);
        if (c >= 0)
        {
            if (piece.kind == PieceKind.K15)
            {
                if (c < 3)
                    rowCharges[c]++;
                else
                    dropCharges[c - 3]++;
            }
            else if (piece.kind == PieceKind.K16)
            {
                if (c < 3)
                    columnCharges[c]++;
                else
                    columnCharges2[c - 3]++;
            }
        }
        if (TakeFullSet(rowCharges))
            BoosterClearBestRow();
        if (TakeFullSet(dropCharges))
            BoosterDropAtRandomCell();
        if (TakeFullSet(columnCharges))
            BoosterClearBestColumn();
        if (TakeFullSet(columnCharges2))
            BoosterClearBestColumn();
    }

    bool TakeFullSet(int[] charges)
    {
        if (charges[0] < 1 || charges[1] < 1 || charges[2] < 1)
            return false;
        for (int i = 0; i < 3; i++)
            charges[i]--;
        goalSlotPick = -1;
        return true;
    }
}
