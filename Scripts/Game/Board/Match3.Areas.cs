using QuarnEngine;

// Area clears, the floor rule, the delayed specials that act when a move settles, and the
// colour a colour bomb chooses.
public partial class Match3
{
    public float delayedBlastSoundNext;
    public float delayedBlastSoundInterval = 0.25f;

    public bool ClearArea(Int2 c, int r)
    {
        bool result = false;
        bool centreEmpty = IsInside(c) && GetPiece(c).kind == PieceKind.Empty;
        for (int y = c.y - r; y <= c.y + r; y++)
            for (int x = c.x - r; x <= c.x + r; x++)
            {
                if (!IsInside(x, y))
                    continue;
                Int2 p = CellPosition(x, y);
                if (GetPiece(p).kind == PieceKind.Blocker)
                    blockerCleared = true;
                DamageFloor(c, p);
                if (!centreEmpty)
                    GetPiece(p).toClear = true;
                if (MarkForDetonation(p))
                    result = true;
            }
        BlastWithEffect(c, r > 1);
        return result;
    }

    // The blast that pushes the pieces around an explosion: presentation only.
    public void BlastWithEffect(Int2 c, bool big) { Blast(c, big, true); }

    public bool ProtectsFloor(Int2 p)
    {
        switch (GetPiece(p).kind)
        {
            case PieceKind.Blocker: case PieceKind.K12: case PieceKind.K13: case PieceKind.K14: case PieceKind.Empty:
            case PieceKind.K20: case PieceKind.K23: case PieceKind.K24: case PieceKind.K25: case PieceKind.K29: case PieceKind.K31:
                return true;
        }
        return HasCellOverlay(p);
    }

    public bool DamageFloor(Int2 s, Int2 t)
    {
        if (ProtectsFloor(t))
            return false;
        Cell cell = GetCell(t);
        if (cell.kind == CellKind.Floor1)
        {
            DelayAllPieceMotion(Time.time + 0.9f);
            cell.kind = CellKind.Plain;
            if (playSession != null)
                playSession.CountGoalPiece(t);
            UpdateCellVisual(t);
            ShowFloorClear(s, t);
            return true;
        }
        if (cell.kind == CellKind.Floor2 && s.x == t.x && s.y == t.y)
        {
            cell.kind = CellKind.Floor1;
            UpdateCellVisual(t);
            ShowFloorCrack(s);
        }
        return false;
    }

    // The kinds TriggerDelayedSpecial acts on.
    static bool IsDelayedSpecial(PieceKind k)
    {
        switch (k)
        {
            case PieceKind.SpentAreaBomb: case PieceKind.DoubleAreaBomb: case PieceKind.ChargedBomb: case PieceKind.K21:
            case PieceKind.K26: case PieceKind.K30:
                return true;
        }
        return false;
    }

    public bool TriggerDelayedSpecial(Int2 p)
    {
        Piece piece = GetPiece(p);
        switch (piece.kind)
        {
            case PieceKind.SpentAreaBomb:
                piece.kind = PieceKind.Plain;
                ClearArea(p, 1);
                MarkDelayedBlast(piece);
                return true;
            case PieceKind.DoubleAreaBomb:
                RefreshPosition(p);
                piece.kind = PieceKind.Plain;
                ClearArea(p, 2);
                MarkDelayedBlast(piece);
                return true;
            case PieceKind.ChargedBomb:
                RefreshPosition(p);
                nextCastDelay = 0.0f;
                castDelay = 0.0f;
                ChooseMostCommonColour();
                CastColourBomb(comboColour, false);
                comboOrigin = p.Copy();
                piece.kind = PieceKind.Plain;
                HitPiece(p);
                AnyPosition(RuleSteps.colourBombClearAt);
                return true;
            case PieceKind.K21:
                RefreshPosition(p);
                piece.kind = PieceKind.Plain;
                CoverNeighbours(p);
                RefreshPosition(p);
                HitPiece(p);
                return true;
            case PieceKind.K26:
                RefreshPosition(p);
                piece.kind = PieceKind.Plain;
                DissolveCell(p);
                RefreshPosition(p);
                HitPiece(p);
                return true;
            case PieceKind.K30:
                RefreshPosition(p);
                piece.kind = PieceKind.Plain;
                piece.clearDelay = 0.0f;
                DelayAllPieceMotion(Time.time + 0.5f);
                RefreshPosition(p);
                HitPiece(p);
                return true;
        }
        return false;
    }

    void MarkDelayedBlast(Piece piece)
    {
        piece.toClear = true;
        piece.hit = true;
        piece.clearDelay = 0.25f;
        if (GameState.soundSetting > 0 && delayedBlastSoundNext < Time.time)
        {
            delayedBlastSoundNext = Time.time + delayedBlastSoundInterval;
            PlayClip(SoundNames.DelayedBlast, 0.0f);
        }
    }

    public void ChooseMostCommonColour()
    {
        // Counted afresh for every choice: tallies kept from earlier choices (and earlier
        // boards) would outweigh the board in front of the bomb.
        for (int i = 0; i < 6; i++)
            colourTally[i] = 0;
        EachPosition(RuleSteps.countColourAt);
        int best = 0, index = 0;
        for (int i = 0; i < 6; i++)
            if (colourTally[i] > best)
            {
                best = colourTally[i];
                index = i;
            }
        comboColour = index + 1;
    }

    public void CountColourAt(Int2 p)
    {
        if (!IsInside(p) || !CanMatch(p) || GetPiece(p).toClear)
            return;
        int c = (int)GetPiece(p).colour;
        if (c >= 1 && c <= 6)
            colourTally[c - 1]++;
    }
}
