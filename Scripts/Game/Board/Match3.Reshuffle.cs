using System.Collections.Generic;
using QuarnEngine;

// The reshuffle of a board without a possible move, and the end-of-level sequence: the
// specials left detonate one at a time, then the remaining moves become bonus detonations.
public partial class Match3
{
    public bool levelEndSpecialFound;
    public int reshuffleAttempts;

    public void Reshuffle()
    {
        if (noRefill)
        {
            if (playSession != null && !playSession.CheckGoalsComplete(false))
                playSession.ShowLevelFailed();
            return;
        }
        int count = width * height;
        bool success = false;
        int attempt;
        for (attempt = 1; attempt <= 200 && !success; attempt++)
        {
            Int2[] entries = new Int2[count];
            for (int k = 0; k < count; k++)
                entries[k] = new Int2(k % width, k / width);
            for (int i = count - 1; i >= 1; i--)
            {
                if (!IsDropTarget(entries[i]))
                    continue;
                for (int t = 0; t < 200; t++)
                {
                    int j = Mathf.RoundToInt(QuarnEngine.Random.value * i);
                    if (IsDropTarget(entries[j]))
                    {
                        Int2 e = entries[i];
                        entries[i] = entries[j];
                        entries[j] = e;
                        break;
                    }
                }
            }
            for (int k = 0; k < count; k++)
            {
                Int2 p = new Int2(k % width, k / width);
                StopPieceMotion(p);
                StopPieceMotion(entries[k]);
                SwapPieces(p, entries[k]);
            }
            ClearEveryPiece(PieceMarks.Run);
            NoteBoard();
            bool runs = MarkRunSegments();
            success = !runs && FindMoveEx(false);
        }
        reshuffleAttempts = attempt - 1;
        if (success)
        {
            FindMove();
            if (reshuffleAttempts > 50)
                Debug.LogWarning("Reshuffle needed " + reshuffleAttempts + " attempts");
        }
        else
        {
            if (!PlaySession.moveCounted)
                return;
            if (playSession != null)
                playSession.ShowNoMovesNotice();
            Debug.LogWarning("No arrangement with a possible move was found; the level ends");
        }
        EachPosition(RuleSteps.clearMarks);
    }

    public bool IsDropTarget(Int2 p)
    {
        CellKind c = GetCell(p).kind;
        if (c == CellKind.Blocked3 || c == CellKind.Blocked4 || HasCellOverlay(p))
            return false;
        Piece piece = GetPiece(p);
        switch (piece.kind)
        {
            case PieceKind.Plain: case PieceKind.SpentAreaBomb: case PieceKind.DoubleAreaBomb: case PieceKind.K6:
            case PieceKind.ChargedBomb: case PieceKind.Coin: case PieceKind.Reward: case PieceKind.K26: case PieceKind.K30:
                return true;
            case PieceKind.RowClearer: case PieceKind.ColumnClearer: case PieceKind.AreaBomb:
                return playSession != null && playSession.settings.movesUsed >= 2;
            case PieceKind.K14:
                return piece.moved;
        }
        return false;
    }

    // Drops the queued waypoints of the piece's motion; it comes to rest at its current target.
    public void StopPieceMotion(Int2 p)
    {
        PieceMotion motion = PlacedMotion(p);
        if (motion != null)
            motion.StopAll();
    }

    public void ClearMarksAt(Int2 p)
    {
        GetPiece(p).hit = false;
        GetPiece(p).toClear = false;
    }

    public void SetInputLocked(bool locked)
    {
        inputUnlockTime = Time.time + 0.125f;
        inputLocked = locked;
        if (!locked)
        {
            levelEndStarted = false;
            levelEndStep = 0;
        }
    }

    public void LockInput() { SetInputLocked(true); }

    public bool CanAcceptInput() { return boardReady && !simulating && !autoPlay && !inputLocked; }

    public void BeginLevelEnd()
    {
        if (noRefill || levelEndStarted)
            return;
        SetInputLocked(true);
        if (!simulating)
        {
            levelEndStep = 0;
            levelEndStarted = true;
            Invoke("DetonateNextSpecial", 0.5f);
            return;
        }
        levelEndStarted = true;
        if (playSession != null)
        {
            playSession.CheckGoalsComplete(false);
            playSession.UseMove();
        }
    }

    public void DetonateNextSpecial()
    {
        if (levelEndStep == 0)
            levelEndStep = 1;
        levelEndSpecialFound = false;
        EachPosition(RuleSteps.detonateFirstSpecialAt);
        if (!levelEndSpecialFound)
        {
            if (simulating)
                ConvertMovesToBonus();
            else
                Invoke("ConvertMovesToBonus", 0.25f);
        }
    }

    public void DetonateFirstSpecialAt(Int2 p)
    {
        if (levelEndSpecialFound)
            return;
        Piece piece = GetPiece(p);
        if (piece.kind != PieceKind.RowClearer && piece.kind != PieceKind.ColumnClearer && piece.kind != PieceKind.AreaBomb
            && piece.kind != PieceKind.ColourBomb)
            return;
        levelEndSpecialFound = true;
        piece.toClear = true;
        piece.hit = true;
        ActivateSpecials();
        ClearPass();
        ResetCascadeState();
    }

    public void ConvertMovesToBonus()
    {
        LevelSettings s = playSession != null ? playSession.settings : null;
        if (levelEndStep != 1 || s == null || s.movesUsed >= s.moveLimit)
        {
            levelEndStep = 3;
            if (playSession != null)
                playSession.SetMovesLeft(0);
            FinishLevelEnd();
            return;
        }
        if (GameState.soundSetting > 0)
            PlayClip(SoundNames.Bonus, 0.0f);
        levelEndStep = 2;
        int n;
        if (s.timeLimit > 0)
        {
            n = Mathf.RoundToInt((float)((s.timeLimit - s.timeUsed) / 3.0));
            s.moveLimit = s.timeLimit;
            s.movesUsed = s.timeUsed;
        }
        else
            n = Mathf.RoundToInt((float)((s.moveLimit - s.movesUsed) / 3.0));
        int count = width * height;
        List<int> drawn = new List<int>();
        Int2[] targets = new Int2[System.Math.Max(n, 0)];
        bool any = false;
        for (int b = 0; b < targets.Length; b++)
        {
            int tries;
            for (tries = 0; tries < 10; tries++)
            {
                int r = QuarnEngine.Random.Range(0, count - 1);
                int y = r / width;
                Int2 p = new Int2(r - y * width, y);
                if (IsInside(p) && IsBonusTarget(p) && !drawn.Contains(r))
                {
                    drawn.Add(r);
                    targets[b] = p;
                    any = true;
                    break;
                }
            }
            if (tries == 10)
                Debug.LogWarning("No bonus position after " + tries + " tries");
        }
        if (!any)
        {
            levelEndStep = 3;
            playSession.SetMovesLeft(0);
            FinishLevelEnd();
            return;
        }
        foreach (Int2 p in targets)
        {
            if (p == null)
            {
                BonusStep();
                continue;
            }
            Piece piece = GetPiece(p);
            piece.toClear = true;
            piece.hit = true;
            piece.clearDelay = (float)((double)QuarnEngine.Random.value * 0.75 + 0.75);
            PlayClip(SoundNames.BonusPiece, piece.clearDelay);
            if (simulating)
                BonusStep();
            else
                Invoke("BonusStep", piece.clearDelay);
        }
        DelayAllPieceMotion(Time.time + 2.0f);
        ActivateSpecials();
        ClearPass();
        ResetCascadeState();
    }

    public bool IsBonusTarget(Int2 p)
    {
        if (IsBlocked(p))
            return false;
        Piece piece = GetPiece(p);
        switch (piece.kind)
        {
            case PieceKind.Plain: return piece.colour != PieceColor.None;
            case PieceKind.RowClearer: case PieceKind.ColumnClearer: case PieceKind.AreaBomb: case PieceKind.ColourBomb:
            case PieceKind.Cycling:
                return true;
        }
        return false;
    }

    public void BonusStep()
    {
        runningScore = (float)((double)runningScore + bonusPoints);
        if (playSession == null)
            return;
        playSession.SetScore(Mathf.RoundToInt(runningScore));
        if (playSession.GetMovesLeft() <= 3)
            playSession.SetMovesLeft(0);
        else
            playSession.UseThreeMoves();
    }

    public void FinishLevelEndStep()
    {
        if (levelEndStep == 2)
            levelEndStep = 3;
        FinishLevelEnd();
    }

    public void FinishLevelEnd()
    {
        if (levelEndStep != 3)
            return;
        levelEndStep = 4;
        if (playSession == null)
            return;
        playSession.SetMovesLeft(0);
        if (playSession.settings.timeLimit > 0)
            playSession.ShowLevelComplete();
        else if (!playSession.CheckGoalsComplete(true))
            playSession.UseMove();
    }
}
