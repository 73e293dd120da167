using QuarnEngine;

// Pre-level boosters: before play, up to three chosen boosters place special pieces on the
// fresh board (A one colour bomb, B two line clearers, C two area bombs), whose looks pop in
// after the delay the level flow gives. Places are drawn at random, first away from other
// specials, then anywhere; a booster that finds no place raises its failure flag in the level
// flow and is not charged.
public partial class Match3
{
    public const string startBoosterWarning = "A pre-level booster found no place for its pieces";

    public void ApplyStartBoosterA(float delay)
    {
        if (simulating || autoPlay)
            return;
        ApplyStartBooster(0, 1, delay);
    }

    public void ApplyStartBoosterB(float delay) { ApplyStartBooster(1, 2, delay); }

    public void ApplyStartBoosterC(float delay) { ApplyStartBooster(2, 2, delay); }

    // booster: 0 A, 1 B, 2 C (its game-state index is booster + 1).
    void ApplyStartBooster(int booster, int count, float delay)
    {
        SeedFromClock();
        int placed = PlaceStartBoosterPieces(booster, count, delay, false);
        if (placed == 0)
            placed = PlaceStartBoosterPieces(booster, count, delay, true);
        if (placed == 0)
        {
            if (playSession != null)
                playSession.startBoosterFailed[booster] = true;
            Debug.LogWarning(startBoosterWarning);
            return;
        }
        GameState.AddBoosterB(booster + 1, -1);
        FindMove();
    }

    int PlaceStartBoosterPieces(int booster, int count, float delay, bool relaxed)
    {
        int placed = 0;
        for (int tries = 0; tries < 100 && placed < count; tries++)
        {
            float r1 = QuarnEngine.Random.value;
            float r2 = QuarnEngine.Random.value;
            Int2 p = new Int2(Mathf.RoundToInt(r1 * (width - 1)), Mathf.RoundToInt(r2 * (height - 1)));
            if (!IsInside(p) || IsBlocked(p) || !IsStartBoosterTarget(p, relaxed))
                continue;
            Piece piece = GetPiece(p);
            if (booster == 0)
                piece.kind = PieceKind.ColourBomb;
            else if (booster == 1)
                piece.kind = QuarnEngine.Random.value > 0.5f ? PieceKind.RowClearer : PieceKind.ColumnClearer;
            else
                piece.kind = PieceKind.AreaBomb;
            piece.popPending = true;
            piece.popDelayed = true;
            UpdatePieceVisual(p, delay);
            placed++;
        }
        return placed;
    }

    public bool IsStartBoosterTarget(Int2 p, bool relaxed)
    {
        Piece piece = GetPiece(p);
        if (piece.colour == PieceColor.None || (piece.kind != PieceKind.Plain && piece.kind != PieceKind.Cycling) || HasCellOverlay(p))
            return false;
        if (relaxed)
            return true;
        return IsNotSpecialAt(new Int2(p.x + 1, p.y)) && IsNotSpecialAt(new Int2(p.x - 1, p.y))
            && IsNotSpecialAt(new Int2(p.x, p.y + 1)) && IsNotSpecialAt(new Int2(p.x, p.y - 1));
    }

    public bool IsNotSpecialAt(Int2 p)
    {
        if (!IsInside(p))
            return true;
        PieceKind k = GetPiece(p).kind;
        return k != PieceKind.RowClearer && k != PieceKind.ColumnClearer && k != PieceKind.AreaBomb && k != PieceKind.ColourBomb;
    }

    // Seeds the shared generator from the clock where a level start would: a simulated,
    // automatically played or level-seeded board (outside a tutorial) keeps its running stream,
    // so its games replay.
    public void SeedFromClock()
    {
        if (simulating || autoPlay || (useLevelSeed && !tutorialActive))
            return;
        QuarnEngine.Random.seed = SecondsSince1970();
    }
}
