using QuarnEngine;

// Resolving a swap into a move (combination first, then runs) or undoing it, and the work at
// the end of a move: delayed specials, the colour cycle, at most one spread, the next hint and
// the level flow's report.
public partial class Match3
{
    public bool hintShown;
    public bool endOfMoveFlag;
    public bool keepSelectionAtSettle;

    public void ResolveMove()
    {
        if (chainCut)
        {
            // The move's chain was cut: the board settles as it is.
            SettleMove();
            return;
        }
        ClearEveryPiece(PieceMarks.Hit);
        bool combination = ActivateSwapCombo(true);
        bool runs = FindRuns();
        if (runs || combination)
        {
            if (IsInside(swapTarget) && IsInside(selected))
            {
                moveResolved = true;
                RemoveHintMarkers();
                moveMade = true;
                if (playSession != null)
                    playSession.UseMove();
                movesMade++;
                GetPiece(selected).moved = true;
                GetPiece(selected).swapCommitted = true;
                GetPiece(swapTarget).moved = true;
                GetPiece(swapTarget).swapCommitted = true;
            }
            ClearMarkedPieces();
            if (boosterMode == 4)
                boosterMode = 0;
            return;
        }
        if (boosterMode == 4 && IsInside(selected) && IsInside(swapTarget))
        {
            Piece a = GetPiece(selected), b = GetPiece(swapTarget);
            if (a.colour != b.colour || a.kind != b.kind)
            {
                ClearMarkedPieces();
                CommitFreeSwap(selected.Copy(), swapTarget.Copy());
                return;
            }
        }
        if (IsInside(selected) && IsInside(swapTarget))
        {
            if (GameState.soundSetting > 0)
                PlayClip(SoundNames.SwapBack, 0.0f);
            SwapPieces(selected, swapTarget);
        }
        SettleMove();
    }

    // Steps of a committed move after it was found: specials act, marked pieces are cleared,
    // the cascade starts and the piece motions wait for it.
    void ClearMarkedPieces()
    {
        ActivateSpecials();
        ClearPass();
        ResetCascadeState();
        float now = Time.time;
        if (swapTarget.x > -1 && motionStartTime < now + 0.05f)
            motionStartTime = now + 0.05f;
        // A simulated board places no piece objects: the sweep would do nothing.
        if (!simulating)
            EachPosition(RuleSteps.delayPieceMotionToStart);
    }

    public void DelayPieceMotionToStart(Int2 p) { DelayPieceMotion(p, motionStartTime); }

    public void CommitFreeSwap(Int2 a, Int2 b)
    {
        moveResolved = true;
        PlaySession.moveCounted = true;
        GameState.AddBoosterA(4, -1);
        boosterMode = 0;
    }

    public void SettleMove()
    {
        endOfMoveFlag = false;
        ClearEveryPiece(PieceMarks.Swap);
        if (!chainCut && AnyPositionOf(PieceFilter.DelayedSpecial, RuleSteps.triggerDelayedSpecial, true))
        {
            ActivateSpecials();
            ClearPass();
            ResetCascadeState();
            return;
        }
        if (moveMade && !comboSequenceRunning)
        {
            moveMade = false;
            if (AnyPositionOf(PieceFilter.Cycling, RuleSteps.cycleColourAt, false))
                ScheduleStep(Time.time + 1.0f);
            else
                SettleMove();
            SpreadStep();
            return;
        }
        // The settle that the level clock's start runs may end while the player already holds
        // a piece (the board takes moves from before the clock): that selection stays, also
        // through the hint searches below.
        Int2 held = keepSelectionAtSettle ? selected.Copy() : null;
        keepSelectionAtSettle = false;
        bool levelGoesOn = false;
        if (playSession != null)
        {
            LevelSettings s = playSession.settings;
            levelGoesOn = s.timeLimit > 0 ? s.timeUsed < s.timeLimit : s.movesUsed < s.moveLimit;
        }
        if (moveResolved && !comboSequenceRunning && levelGoesOn)
        {
            unloadCounter++;
            if (unloadCounter > 4)
            {
                unloadCounter = 0;
                RequestUnloadUnusedAssets();
            }
            FindMove();
        }
        if (hud != null)
            hud.ResetBoosterButtons(0.0f);
        selected = new Int2(-1, -1);
        boardReady = true;
        chainPasses = 0;
        chainCut = false;
        columnCleared = false;
        refillsAfterColumnClear = 0;
        castDelay = 0.0f;
        nextCastDelay = 0.0f;
        if (!comboSequenceRunning)
        {
            if (!hintShown && !PlaySession.moveCounted)
                FindMove();
            if (playSession != null)
                playSession.CheckEndOfMove();
        }
        if (held != null)
            selected = held;
        if (levelEndStarted)
            LevelEndStep();
    }

    public bool CycleColourAt(Int2 p)
    {
        Piece piece = GetPiece(p);
        if (piece.kind != PieceKind.Cycling)
            return false;
        piece.colour = NextColour(piece.colour);
        UpdatePieceVisual(p, 0.0f);
        return true;
    }

    public void LevelEndStep()
    {
        switch (levelEndStep)
        {
            case 1:
                if (simulating)
                    DetonateNextSpecial();
                else
                    Invoke("DetonateNextSpecial", 0.5f);
                break;
            case 2:
                FinishLevelEndStep();
                break;
            case 3:
                if (simulating)
                    FinishLevelEnd();
                else
                    Invoke("FinishLevelEnd", 0.5f);
                break;
        }
    }
}
