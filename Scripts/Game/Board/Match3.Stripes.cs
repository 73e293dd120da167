using QuarnEngine;

// The stripe sequence of a colour bomb swapped with a line clearer, played over timed steps:
// the pieces of the colour turn into line clearers one by one, then fire one by one.
public partial class Match3
{
    // Entry of colourBombTargets for this step: Random.Range's exclusive upper bound means the
    // last entry comes up only once it is the only one left.
    int PickStripeEntry()
    {
        if (colourBombTargets.Count == 1)
            return 0;
        return QuarnEngine.Random.Range(0, colourBombTargets.Count - 1);
    }

    public void StripeConvertStep()
    {
        if (colourBombTargets.Count == 0)
        {
            StripeFiringStart();
            return;
        }
        int i = PickStripeEntry();
        Int2 p = colourBombTargets[i];
        if (IsInside(p))
        {
            Piece piece = GetPiece(p);
            if ((piece.kind == PieceKind.Plain || piece.kind == PieceKind.Cycling) && (int)piece.colour == comboColour)
            {
                piece.kind = alternateStripe ? PieceKind.ColumnClearer : PieceKind.RowClearer;
                piece.popPending = true;
                UpdatePieceVisual(p, 0.0f);
                RefreshPosition(p);
                LaunchColourFlight(p, piece.clearDelay, 0.2f, true);
                alternateStripe = !alternateStripe;
            }
        }
        colourBombTargets.RemoveAt(i);
        Invoke("StripeConvertStep", 0.075f);
    }

    public void StripeFiringStart()
    {
        colourBombTargets.Clear();
        if (AnyPosition(RuleSteps.collectStripeTarget))
        {
            Invoke("StripeFireStep", 0.1f);
            return;
        }
        columnCleared = false;
        refillsAfterColumnClear = 0;
        boardReady = true;
        // Nothing left to fire: end as after the last firing, so that presses are accepted again.
        FinishComboClear();
    }

    public void StripeFireStep()
    {
        if (colourBombTargets.Count == 0)
        {
            FinishComboClear();
            return;
        }
        int i = PickStripeEntry();
        Int2 p = colourBombTargets[i];
        if (IsInside(p))
        {
            Piece piece = GetPiece(p);
            if (piece.kind == PieceKind.RowClearer)
            {
                StripeClearRow(p, 0.0f);
                ShowRowRockets(p);
                if (GameState.soundSetting > 0)
                    PlayThrottled(ref lineSoundNext, lineSoundInterval, SoundNames.Line, 0.0f);
            }
            else if (piece.kind == PieceKind.ColumnClearer)
            {
                StripeClearColumn(p, 0.0f);
                ShowColumnRockets(p);
                if (GameState.soundSetting > 0)
                    PlayThrottled(ref lineSoundNext, lineSoundInterval, SoundNames.Line, 0.0f);
            }
            if (piece.colour != PieceColor.None)
                piece.kind = PieceKind.Plain;
            ActivateSpecials();
            ClearPass();
        }
        colourBombTargets.RemoveAt(i);
        Invoke("StripeFireStep", 0.1f);
    }

    public bool StripeClearColumn(Int2 o, float s)
    {
        float c = o.y < 0.25f * width || o.y > 0.75f * width ? 0.08f : 0.15f;
        for (int y = o.y; y < height; y++)
            if (IsInside(o.x, y) && StripeClearAt(CellPosition(o.x, y), c * System.Math.Abs(y - o.y) + s, 0.0f, 0.75f, 0.2f))
                break;
        for (int y = o.y - 1; y >= 0; y--)
            if (IsInside(o.x, y) && StripeClearAt(CellPosition(o.x, y), c * System.Math.Abs(y - o.y) + s, 0.0f, -0.75f, 0.2f))
                break;
        return false;
    }

    public bool StripeClearRow(Int2 o, float s)
    {
        float c = o.x < 0.25f * width || o.x > 0.75f * width ? 0.08f : 0.15f;
        for (int x = o.x; x < width; x++)
            if (IsInside(x, o.y) && StripeClearAt(CellPosition(x, o.y), c * System.Math.Abs(x - o.x) + s, 0.75f, 0.0f, 0.0f))
                break;
        for (int x = o.x - 1; x >= 0; x--)
            if (IsInside(x, o.y) && StripeClearAt(CellPosition(x, o.y), c * System.Math.Abs(x - o.x) + s, -0.75f, 0.0f, 0.0f))
                break;
        return false;
    }

    // One position of a stripe line; true when a stopper ends the scan.
    bool StripeClearAt(Int2 q, float delay, float pushX, float pushY, float pushLate)
    {
        if (!IsInside(q))
            return false;
        Piece piece = GetPiece(q);
        if (!IsLineStopper(q))
        {
            if (piece.kind == PieceKind.Blocker)
                blockerCleared = true;
            StripeMark(q, delay);
            return false;
        }
        if (!IsShielded(q))
            StripeMark(q, delay - 0.2f);
        if (CanMove(q))
            PushPiece(q, pushX, pushY, delay - 0.2f + pushLate);
        return true;
    }

    void StripeMark(Int2 q, float delay)
    {
        RefreshPosition(q);
        DamageFloor(q, q);
        Piece piece = GetPiece(q);
        piece.toClear = true;
        piece.hit = true;
        piece.clearDelay = delay;
    }
}
