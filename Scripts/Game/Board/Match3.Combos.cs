using QuarnEngine;

// Swap combinations: two swapped specials, or a colour bomb and a coloured piece, act
// together. With commit the combination is carried out; without (the hint and move-finder
// probes) the table only answers, and a probe changes nothing on the board or in the move.
public partial class Match3
{
    public float comboSoundNext, comboSoundInterval = 0.5f;

    public bool CommitSwapCombo() { return ActivateSwapCombo(true); }

    static bool IsLine(PieceKind k) { return k == PieceKind.RowClearer || k == PieceKind.ColumnClearer; }

    public bool ActivateSwapCombo(bool commit)
    {
        if (!IsInside(selected) || !IsInside(swapTarget))
            return false;
        int row = ComboRow();
        if (row == 0)
            return false;
        if (commit)
        {
            moveHadEffect = true;
            CarryOutCombo(row);
        }
        return true;
    }

    // The first row of the combination table whose condition holds, 0 when none.
    int ComboRow()
    {
        PieceKind s = GetPiece(selected).kind, t = GetPiece(swapTarget).kind;
        bool sMatch = CanMatch(selected), tMatch = CanMatch(swapTarget);
        if (s == PieceKind.ColourBomb && (t == PieceKind.Plain || t == PieceKind.Cycling) && tMatch) return 1;
        if (t == PieceKind.K27 && s != PieceKind.K27 && CanMove(selected)) return 2;
        if (s == PieceKind.K27 && t != PieceKind.K27 && CanMove(swapTarget)) return 3;
        if (t == PieceKind.ColourBomb && (s == PieceKind.Plain || s == PieceKind.Cycling) && sMatch) return 4;
        if (s == PieceKind.ColourBomb && tMatch && t == PieceKind.ColumnClearer) return 5;
        if (t == PieceKind.ColourBomb && sMatch && s == PieceKind.ColumnClearer) return 6;
        if (s == PieceKind.ColourBomb && tMatch && t == PieceKind.RowClearer) return 7;
        if (t == PieceKind.ColourBomb && sMatch && s == PieceKind.RowClearer) return 8;
        if (s == PieceKind.ColourBomb && tMatch && t == PieceKind.AreaBomb) return 9;
        if (t == PieceKind.ColourBomb && sMatch && s == PieceKind.AreaBomb) return 10;
        if (s == PieceKind.AreaBomb && t == PieceKind.AreaBomb) return 11;
        if (IsLine(s) && IsLine(t)) return 12;
        if (IsLine(t) && s == PieceKind.AreaBomb) return 13;
        if (IsLine(s) && t == PieceKind.AreaBomb) return 14;
        if (s == PieceKind.ColourBomb && t == PieceKind.ColourBomb) return 15;
        return 0;
    }

    void CarryOutCombo(int row)
    {
        Piece S = GetPiece(selected), T = GetPiece(swapTarget);
        switch (row)
        {
            case 1:
                BombWithPlain(selected, swapTarget);
                break;
            case 4:
                BombWithPlain(swapTarget, selected);
                break;
            case 2:
            case 3:
                Debug.Log("Swap special swapped at " + (row == 2 ? swapTarget : selected));
                break;
            case 5: case 7:
                LineAndBomb(selected, swapTarget, row);
                break;
            case 6: case 8:
                LineAndBomb(swapTarget, selected, row);
                break;
            case 9:
                BombWithAreaBomb(selected, swapTarget);
                ReportUse(2, 1);
                break;
            case 10:
                BombWithAreaBomb(swapTarget, selected);
                ReportUse(1, 2);
                break;
            case 11:
                S.kind = PieceKind.Plain;
                S.toClear = true;
                RefreshPosition(swapTarget);
                T.kind = PieceKind.DoubleAreaBomb;
                T.toClear = false;
                T.specialCreated = true;
                UpdatePieceVisual(swapTarget, 0.0f);
                ClearArea(swapTarget, 2);
                if (GameState.soundSetting > 0)
                    PlayClip(SoundNames.DoubleArea, 0.0f);
                ComboSound();
                ReportUse(1, 1);
                break;
            case 12:
                S.kind = PieceKind.Plain;
                S.toClear = true;
                T.kind = PieceKind.Plain;
                T.toClear = true;
                ClearColumn(swapTarget, false);
                ClearRow(swapTarget, false);
                ShowColumnRockets(swapTarget);
                ShowRowRockets(swapTarget);
                if (GameState.soundSetting > 0)
                    PlayClip(SoundNames.LinePair, 0.0f);
                ComboSound();
                ReportUse(0, 0);
                break;
            case 13:
            case 14:
                S.kind = PieceKind.Plain;
                S.toClear = true;
                T.kind = PieceKind.Plain;
                T.toClear = true;
                ClearCross(swapTarget);
                if (GameState.soundSetting > 0)
                    PlayClip(SoundNames.LineAndBomb, 0.0f);
                ComboSound();
                if (row == 13)
                    ReportUse(0, 1);
                else
                    ReportUse(1, 0);
                break;
            case 15:
                comboOrigin = selected.Copy();
                CastColourBomb(1, true);
                AnyPosition(RuleSteps.doubleBombClearAt);
                ComboSound();
                DelayAllPieceMotion(Time.time + 2.1f);
                ReportUse(2, 2);
                break;
        }
    }

    void ReportUse(int a, int b)
    {
        if (playSession != null)
            playSession.CountComboGoal(a, b);
    }

    void ComboSound()
    {
        if (GameState.soundSetting > 0 && comboSoundNext < Time.time)
        {
            comboSoundNext = Time.time + comboSoundInterval;
            PlayClip(SoundNames.Combo, 0.25f);
        }
    }

    // Rows 1 and 4: a colour bomb at b swapped with a plain or cycling piece at other.
    void BombWithPlain(Int2 b, Int2 other)
    {
        comboColour = (int)GetPiece(other).colour;
        comboOrigin = b.Copy();
        CastColourBomb(comboColour, true);
        AnyPosition(RuleSteps.colourBombClearAt);
        Piece bomb = GetPiece(b);
        bomb.kind = PieceKind.Plain;
        bomb.colour = PieceColor.None;
        bomb.toClear = true;
        ComboSound();
        ReportUse(2, -1);
    }

    // Rows 9 and 10: the colour bomb at b becomes charged, the area bomb at a is spent.
    void BombWithAreaBomb(Int2 b, Int2 a)
    {
        LaunchFlyingPieces(a);
        comboColour = (int)GetPiece(a).colour;
        comboOrigin = b.Copy();
        CastColourBombPlain(comboColour);
        AnyPosition(RuleSteps.colourBombClearAt);
        GetPiece(b).kind = PieceKind.ChargedBomb;
        Piece area = GetPiece(a);
        area.kind = PieceKind.Plain;
        area.toClear = true;
        UpdatePieceVisual(b, 0.0f);
        ComboSound();
    }

    // Rows 5 to 8: the colour bomb at b and the line clearer at l.
    void LineAndBomb(Int2 b, Int2 l, int row)
    {
        Piece bomb = GetPiece(b), line = GetPiece(l);
        if (simulating || autoPlay)
        {
            line.toClear = true;
            comboColour = (int)line.colour;
            comboOrigin = b.Copy();
            AnyPosition(RuleSteps.makeStripedOfComboColour);
            bomb.kind = PieceKind.Plain;
            bomb.colour = PieceColor.None;
            bomb.toClear = true;
            AnyPosition(RuleSteps.colourBombClearAt);
            if (row == 5 || row == 7)
                ReportUse(2, 0);
            else
                ReportUse(0, 2);
            ComboSound();
            return;
        }
        bomb.kind = PieceKind.Plain;
        if (row == 6 || row == 7)
            bomb.colour = PieceColor.None;
        comboOther = b.Copy();
        comboOrigin = b.Copy();
        StartStripeSequence((int)line.colour);
    }

    // Three columns and three rows around c (rows 13 and 14).
    void ClearCross(Int2 c)
    {
        ClearColumnTimed(new Int2(c.x - 1, c.y), 0.15f, false, 0.1f);
        ClearColumn(new Int2(c.x, c.y), false);
        ClearColumnTimed(new Int2(c.x + 1, c.y), 0.15f, false, 0.05f);
        ClearRowTimed(new Int2(c.x, c.y - 1), 0.0f, 0.15f, false, 0.1f);
        ClearRow(new Int2(c.x, c.y), false);
        ClearRowTimed(new Int2(c.x, c.y + 1), 0.0f, 0.15f, false, 0.05f);
        ShowCrossRockets(c);
    }

    public bool DoubleBombClearAt(Int2 p)
    {
        if (!IsInside(p))
            return false;
        Piece piece = GetPiece(p);
        piece.toClear = true;
        if (piece.kind != PieceKind.ColourBomb)
            piece.clearDelay = 2.0f * QuarnEngine.Random.value;
        bool acts = MarkForDetonation(p);
        if (!IsShielded(p))
            LaunchColourFlight(p, piece.clearDelay, 0.1f, false);
        return acts;
    }

    public bool CollectStripeTarget(Int2 p)
    {
        if (IsBlocked(p))
            return false;
        Piece piece = GetPiece(p);
        if ((int)piece.colour != comboColour)
            return false;
        if (piece.kind == PieceKind.ColumnClearer || piece.kind == PieceKind.RowClearer || piece.kind == PieceKind.Plain
            || piece.kind == PieceKind.Cycling)
        {
            colourBombTargets.Add(p.Copy());
            return true;
        }
        if (piece.kind == PieceKind.AreaBomb)
        {
            piece.toClear = true;
            piece.hit = true;
        }
        return false;
    }

    public bool MakeStripedOfComboColour(Int2 p)
    {
        if (IsInside(p) && CanMatch(p) && (int)GetPiece(p).colour == comboColour && GetPiece(p).kind == PieceKind.Plain)
        {
            GetPiece(p).kind = alternateStripe ? PieceKind.RowClearer : PieceKind.ColumnClearer;
            alternateStripe = !alternateStripe;
        }
        return false;
    }

    public void StartStripeSequence(int colour)
    {
        ReportUse(0, 2);
        comboSequenceRunning = true;
        boardReady = false;
        alternateStripe = false;
        comboColour = colour;
        CastColourBomb(colour, true);
        LaunchFlyingPieces(comboOrigin);
        colourBombTargets.Clear();
        if (AnyPosition(RuleSteps.collectStripeTarget))
            Invoke("StripeConvertStep", 0.75f);
        else
            // Nothing to turn: the sequence ends at once, as after its last firing, so that
            // presses are not refused for the rest of the level.
            FinishComboClear();
        columnCleared = false;
        refillsAfterColumnClear = 0;
        boardReady = true;
    }
}
