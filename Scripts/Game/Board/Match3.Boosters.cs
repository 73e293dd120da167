using QuarnEngine;

// Booster modes and the three targeted boosters. The HUD switches the board into a booster
// mode, the board's input takes the tap, and the booster's action runs as a staged show: the
// targeted pieces wobble, an animation and a sound play, and a finishing step called by name
// after a fixed delay clears the pieces and restarts the cascade. A simulated board skips the
// animations, effect objects and sounds but keeps every rule and every delayed call.
public partial class Match3
{
    public SwipeTrail swipeTrail;
    public bool pressMissed;
    public Int2 pieceBoosterTarget;
    public MeshAnimation rowBoosterAnimation;
    public MeshAnimation columnBoosterAnimation;
    public MeshAnimation dropBoosterAnimation;
    public MeshAnimation pieceBoosterAnimation;
    public BoosterEffect columnBoosterEffect;
    public BoosterEffect rowBoosterEffect;
    public AudioSource boosterLoopSound;
    // The loop sound's state; the source itself plays once the engine's audio sources do.
    public bool boosterLoopPlaying;

    public const string finishPieceBoosterName = "FinishPieceBooster";
    public const string finishColumnBoosterName = "FinishColumnBooster";
    public const string finishRowBoosterName = "FinishRowBooster";
    public const string pieceBoosterClip = SoundNames.BoosterPiece;
    public const string columnBoosterClip = SoundNames.BoosterColumn;
    public const string rowBoosterClip = SoundNames.BoosterRow;
    public const string boosterClearClip = SoundNames.BoosterClear;
    public const string boosterStepClip = SoundNames.BoosterStep;

    public void SetBoosterMode(int mode)
    {
        boosterMode = mode;
        touchPending = false;
        selected = new Int2(-1, -1);
        swapTarget = new Int2(-1, -1);
        inputUnlockTime = Time.time + 0.25f;
        pressMissed = false;
        bool line = mode == 2 || mode == 3;
        if (swipeTrail != null)
        {
            if (line)
            {
                swipeTrail.columnBand = mode == 2;
                swipeTrail.rowBand = mode == 3;
            }
            swipeTrail.gameObject.SetActive(line && GameState.boosterModeFlag);
        }
        if (playSession != null)
            playSession.boosterTargeting = line;
    }

    public bool IsBoosterModeOff() { return boosterMode == 0; }

    public void PauseForTutorialBooster()
    {
        SetBoosterMode(5);
        MoveBoosterHint(-1.0f);
        if (tutorial != null)
            tutorial.Begin(13);
    }

    public void ExitBoosterMode()
    {
        SetBoosterMode(0);
        MoveBoosterHint(1.0f);
    }

    void MoveBoosterHint(float dz)
    {
        ScreenAnchor anchor = hud != null ? hud.boosterHintAnchor : null;
        if (anchor == null)
            return;
        anchor.portraitPosition.z += dz;
        anchor.landscapePosition.z += dz;
        anchor.Apply();
    }

    public void SetPieceWobble(Int2 p, float delay, bool on)
    {
        wobbleActive = true;
        GameObject o = GetPiece(p).pieceObject;
        if (o == null)
            return;
        PieceWobble wobble = o.GetComponent<PieceWobble>();
        if (wobble == null)
            return;
        if (delay > 0.0f)
            wobble.Invoke(on ? "StartWobble" : "StopWobble", delay);
        else if (on)
            wobble.StartWobble();
        else
            wobble.StopWobble();
    }

    void StartBoosterLoopSound()
    {
        if (GameState.soundSetting > 0)
            boosterLoopPlaying = true;
    }

    void StopBoosterLoopSound() { boosterLoopPlaying = false; }

    // As after a committed move: the marked specials act, the marked pieces are cleared and
    // the cascade starts again.
    void ClearMarksAndRestartCascade()
    {
        ActivateSpecials();
        ClearPass();
        ResetCascadeState();
    }

    // The single-piece booster.
    public void BoosterClearPieceAt(Int2 p)
    {
        moveResolved = true;
        PlaySession.moveCounted = true;
        pieceBoosterTarget = p.Copy();
        DelayAllPieceMotion(Time.time + 2.75f);
        Piece piece = GetPiece(p);
        if (piece.kind == PieceKind.K24)
            piece.kind = PieceKind.K23;
        if (piece.kind == PieceKind.K23)
            piece.kind = PieceKind.K12;
        if (piece.kind == PieceKind.K12)
            piece.colour = PieceColor.None;
        piece.toClear = true;
        piece.hit = true;
        piece.clearDelay = 0.0f;
        SetPieceWobble(p, 0.0f, true);
        if (!simulating)
        {
            if (pieceBoosterAnimation != null)
                pieceBoosterAnimation.Play();
            if (GameState.soundSetting > 0)
            {
                StartBoosterLoopSound();
                PlayClip(pieceBoosterClip, 0.0f);
            }
        }
        Invoke(finishPieceBoosterName, 1.6f);
    }

    public void FinishPieceBooster()
    {
        StopBoosterLoopSound();
        if (GameState.soundSetting > 0)
            PlayClip(boosterClearClip, 0.08f);
        Int2 target = pieceBoosterTarget;
        if (HasCellOverlay(target))
            RefreshPosition(target);
        SetPieceWobble(target, 0.0f, false);
        Blast(target, false, false);
        ClearMarksAndRestartCascade();
    }

    // The column booster.
    public void BoosterClearColumn(Int2 p)
    {
        moveResolved = true;
        PlaySession.moveCounted = true;
        DelayAllPieceMotion(Time.time + 0.085f * width + 2.25f);
        if (!simulating)
        {
            if (columnBoosterEffect != null)
                columnBoosterEffect.Invoke(BoosterEffect.startOperation, 0.75f);
            if (GameState.soundSetting > 0)
            {
                StartBoosterLoopSound();
                PlayClip(columnBoosterClip, 0.75f);
            }
        }
        for (int y = 0; y < height; y++)
            SetPieceWobble(new Int2(p.x, y), System.Math.Abs(y - p.y) * 0.1f, true);
        lineBoosterOrigin = new Int2(p.x, 0);
        Invoke(finishColumnBoosterName, 2.25f);
    }

    // The row booster.
    public void BoosterClearRowFrom(Int2 p)
    {
        moveResolved = true;
        PlaySession.moveCounted = true;
        DelayAllPieceMotion(Time.time + 0.085f * width + 2.25f);
        if (!simulating)
        {
            if (rowBoosterEffect != null)
                rowBoosterEffect.Invoke(BoosterEffect.startOperation, 0.75f);
            if (GameState.soundSetting > 0)
            {
                StartBoosterLoopSound();
                PlayClip(rowBoosterClip, 0.75f);
            }
        }
        for (int x = 0; x < width; x++)
            SetPieceWobble(new Int2(x, p.y), System.Math.Abs(x - p.x) * 0.1f, true);
        lineBoosterOrigin = new Int2(0, p.y);
        Invoke(finishRowBoosterName, 2.55f);
    }

    public void FinishColumnBooster() { FinishLineBooster(false); }

    public void FinishRowBooster() { FinishLineBooster(true); }

    void FinishLineBooster(bool row)
    {
        StopBoosterLoopSound();
        int count = row ? width : height;
        for (int i = 0; i < count; i++)
        {
            Int2 p = row ? new Int2(i, lineBoosterOrigin.y) : new Int2(lineBoosterOrigin.x, i);
            if (GameState.soundSetting > 0 && !IsBlocked(p))
                PlayClip(boosterStepClip, 0.08f * i + 0.08f);
            SetPieceWobble(p, 0.0f, false);
        }
        if (row)
            ClearRow(lineBoosterOrigin, true);
        else
            ClearColumn(lineBoosterOrigin, true);
        ClearMarksAndRestartCascade();
    }
}
