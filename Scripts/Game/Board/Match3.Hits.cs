using System.Runtime.CompilerServices;
using QuarnEngine;

// What happens to marked pieces: the activation pass lets every marked special act (repeated
// until a sweep triggers nothing), the clear pass hits every marked piece once: it leaves
// (adding its score and colour count), or moves one stage along its chain.
public partial class Match3
{
    public float runningScore;
    public Int2 lineBoosterOrigin = new Int2(-1, -1);
    public float stageSoundNext, stageSoundInterval = 0.25f;
    public float specialActSoundNext, specialActSoundInterval = 0.5f;
    public float lineSoundNext, lineSoundInterval = 0.25f;
    public float areaSoundNext, areaSoundInterval = 0.25f;
    public float goalFlightSoundNext, goalFlightSoundInterval = 0.25f;

    // Sweeps run since the board was made (read by the benchmarks).
    public int activationSweeps;

    public void ActivateSpecials()
    {
        // Each sweep sees the pieces the previous one marked; every triggered special becomes
        // passive or keeps its specialCreated mark, so the sweeps end.
        activationSweeps++;
        // TryTriggerAt answers false and changes nothing where the piece is not marked.
        CellPredicate tryTriggerAt = RuleSteps.tryTriggerAt;
        while (AnyPositionOf(PieceFilter.ToClear, tryTriggerAt, false))
            activationSweeps++;
    }

    public bool TryTriggerAt(Int2 p)
    {
        if (HasCellOverlay(p))
            return false;
        Piece piece = GetPiece(p);
        if ((piece.specialCreated && !piece.hit) || IsShielded(p))
        {
            piece.toClear = false;
            return false;
        }
        if (!piece.toClear)
            return false;
        piece.specialCreated = false;
        switch (piece.kind)
        {
            case PieceKind.Plain: case PieceKind.SpentAreaBomb: case PieceKind.DoubleAreaBomb: case PieceKind.ChargedBomb:
            case PieceKind.K21: case PieceKind.K26: case PieceKind.K30:
                return false;
        }
        return TriggerSpecial(p);
    }

    public bool TriggerSpecial(Int2 p)
    {
        Piece piece = GetPiece(p);
        bool result = false;
        switch (piece.kind)
        {
            case PieceKind.RowClearer:
                result = ClearRow(p, false);
                ShowRowRockets(p);
                CountComboGoalInFlow(0, -1);
                SpecialSounds(piece, true);
                break;
            case PieceKind.ColumnClearer:
                result = ClearColumn(p, false);
                ShowColumnRockets(p);
                CountComboGoalInFlow(0, -1);
                SpecialSounds(piece, true);
                break;
            case PieceKind.AreaBomb:
                result = ClearArea(p, 1);
                piece.toClear = false;
                piece.specialCreated = true;
                if (GameState.soundSetting > 0)
                    PlayThrottled(ref areaSoundNext, areaSoundInterval, SoundNames.Area, 0.0f);
                CountComboGoalInFlow(1, -1);
                SpecialSounds(piece, false);
                break;
            case PieceKind.ColourBomb:
                ChooseMostCommonColour();
                comboOrigin = p.Copy();
                CastColourBomb(comboColour, true);
                result = AnyPosition(RuleSteps.colourBombClearAt);
                CountComboGoalInFlow(2, -1);
                SpecialSounds(piece, false);
                break;
            case PieceKind.K14:
                result = true;
                break;
            case PieceKind.Coin:
                if (!HasCellOverlay(p))
                    piece.clearDelay += 0.5f;
                CollectCoinAt(p);
                break;
            case PieceKind.Reward:
                if (!HasCellOverlay(p))
                {
                    piece.colour = PieceColor.None;
                    piece.toClear = true;
                    piece.specialCreated = false;
                    piece.clearDelay += 1.5f;
                }
                CollectRewardAt(p);
                break;
            case PieceKind.K20:
                piece.kind = PieceKind.K21;
                UpdatePieceVisual(p, 0.0f);
                piece.toClear = false;
                piece.specialCreated = true;
                break;
            case PieceKind.K25:
                piece.kind = PieceKind.K26;
                UpdatePieceVisual(p, 0.0f);
                piece.toClear = false;
                piece.specialCreated = true;
                break;
            case PieceKind.K29:
                result = true;
                break;
        }
        // The kind afterwards.
        switch (piece.kind)
        {
            case PieceKind.AreaBomb: AdvanceStage(p, PieceKind.SpentAreaBomb); break;
            case PieceKind.K20: AdvanceStage(p, PieceKind.K21); break;
            case PieceKind.K25: AdvanceStage(p, PieceKind.K26); break;
            case PieceKind.K29: AdvanceStage(p, PieceKind.K30); break;
            case PieceKind.Cycling: case PieceKind.Blocker: case PieceKind.K12: case PieceKind.K13: case PieceKind.K21:
            case PieceKind.K23: case PieceKind.K24: case PieceKind.K26: case PieceKind.K30: case PieceKind.K31:
                break;
            default:
                piece.kind = PieceKind.Plain;
                break;
        }
        return result;
    }

    void AdvanceStage(Int2 p, PieceKind next)
    {
        RefreshPosition(p);
        GetPiece(p).kind = next;
        UpdatePieceVisual(p, 0.0f);
    }

    void CountComboGoalInFlow(int a, int b)
    {
        if (playSession != null)
            playSession.CountComboGoal(a, b);
    }

    // The special sound after the piece's clear delay + 0.25 s, and for line clearers the line sound now.
    void SpecialSounds(Piece piece, bool line)
    {
        if (GameState.soundSetting <= 0)
            return;
        PlayThrottled(ref specialActSoundNext, specialActSoundInterval, SoundNames.SpecialAct, piece.clearDelay + 0.25f);
        if (line)
            PlayThrottled(ref lineSoundNext, lineSoundInterval, SoundNames.Line, 0.0f);
    }

    // The clear pass: by columns from the left, each from the top.
    public void ClearPass()
    {
        Int2[,] at = CellPositions();
        Piece[] flat = FlatPieces();
        int w = width;
        for (int x = 0; x < w; x++)
            for (int y = height - 1; y >= 0; y--)
            {
                // ClearMarkedAt hits only a piece that is marked and not a new special, next to
                // a match, or already hit.
                Piece piece = flat[x + y * w];
                if ((piece.toClear && !piece.specialCreated) || piece.nextToMatch || piece.hit)
                    ClearMarkedAt(at[x, y]);
            }
    }

    public bool AnyCellByColumn(CellPredicate predicate)
    {
        bool any = false;
        for (int x = 0; x < width; x++)
            for (int y = height - 1; y >= 0; y--)
                if (predicate(new Int2(x, y)))
                    any = true;
        return any;
    }

    public bool ClearMarkedAt(Int2 p)
    {
        Piece piece = GetPiece(p);
        bool hitIt = false;
        if (!piece.specialCreated && piece.toClear)
        {
            HitPiece(p);
            hitIt = true;
        }
        if (BreaksNextToMatch(p) && (piece.nextToMatch || piece.hit))
        {
            HitPiece(p);
            moveHadEffect = true;
            hitIt = true;
        }
        return hitIt;
    }

    [MethodImpl(inlined)]
    public bool BreaksNextToMatch(Int2 p)
    {
        switch (GetPiece(p).kind)
        {
            case PieceKind.K12: case PieceKind.K14: case PieceKind.Coin: case PieceKind.Reward: case PieceKind.K20:
            case PieceKind.K23: case PieceKind.K24: case PieceKind.K25: case PieceKind.K29: case PieceKind.K31:
                return true;
        }
        return false;
    }

    static bool KeepsHitsToItself(PieceKind k)
    {
        switch (k)
        {
            case PieceKind.Blocker: case PieceKind.K12: case PieceKind.K13: case PieceKind.K14: case PieceKind.K20:
            case PieceKind.K23: case PieceKind.K24: case PieceKind.K25: case PieceKind.K28: case PieceKind.K29: case PieceKind.K31:
                return true;
        }
        return false;
    }

    public void HitPiece(Int2 p)
    {
        if (!IsInside(p))
            return;
        Piece piece = GetPiece(p);
        bool overlay = HasCellOverlay(p);
        if (IsShielded(p) && overlay)
            RefreshPosition(p);
        if (piece.kind == PieceKind.Coin || piece.kind == PieceKind.Reward)
        {
            if (HasCellOverlay(p))
            {
                RefreshPosition(p);
                piece.toClear = false;
                piece.hit = false;
                return;
            }
            if (piece.kind == PieceKind.Coin)
            {
                piece.clearDelay += 0.5f;
                CollectCoinAt(p);
            }
            else
            {
                piece.clearDelay += 1.5f;
                CollectRewardAt(p);
            }
        }
        if (IsShielded(p))
        {
            piece.toClear = false;
            piece.hit = false;
            return;
        }
        if (HasCellOverlay(p))
        {
            RefreshPosition(p);
            moveHadEffect = true;
            piece.toClear = false;
            piece.hit = false;
            return;
        }
        LaunchFlyingPieces(p);
        DamageFloor(p, p);
        if (!(BreaksNextToMatch(p) && !piece.hit))
            HitNeighbours(p);
        if (piece.kind == PieceKind.Blocker)
            blockerCleared = true;

        switch (piece.kind)
        {
            case PieceKind.K12:
                Debug.LogWarning("Fixed piece broken at " + p);
                if (piece.colour == PieceColor.None)
                    piece.kind = PieceKind.Empty;
                else
                    piece.kind = PieceKind.Plain;
                StageSound(piece, SoundNames.StageA);
                PlayCellEffect(breakEffectPrefabA, p, piece.clearDelay);
                break;
            case PieceKind.K23:
                Debug.LogWarning("Fixed piece cracked at " + p);
                piece.kind = PieceKind.K12;
                StageSound(piece, SoundNames.StageB);
                PlayCellEffect(breakEffectPrefabB, p, piece.clearDelay);
                break;
            case PieceKind.K24:
                Debug.LogWarning("Fixed piece cracked at " + p);
                piece.kind = PieceKind.K23;
                StageSound(piece, SoundNames.StageB);
                PlayCellEffect(breakEffectPrefabC, p, piece.clearDelay);
                break;
            case PieceKind.K31:
                Empty(piece);
                StageSound(piece, SoundNames.StageB);
                PlayCellEffect(breakEffectPrefabB, p, piece.clearDelay);
                break;
            case PieceKind.K14:
                Debug.LogWarning("Dropped item broken at " + p);
                Empty(piece);
                if (StageSound(piece, SoundNames.StageA))
                    Debug.Log("Dropped item sound");
                PlayCellEffect(breakEffectPrefabB, p, piece.clearDelay);
                PlayCellEffect(breakEffectPrefabA, p, piece.clearDelay);
                break;
            case PieceKind.K25:
                piece.kind = PieceKind.K26;
                UpdatePieceVisual(p, 0.0f);
                break;
            case PieceKind.K29:
                if (piece.hit)
                    piece.kind = PieceKind.K30;
                else
                    Empty(piece);
                break;
            case PieceKind.Coin:
                Empty(piece);
                piece.clearDelay += 0.5f;
                break;
            case PieceKind.Reward:
                Empty(piece);
                piece.clearDelay += 1.5f;
                break;
            case PieceKind.K13:
                piece.kind = PieceKind.Plain;
                PlayCellEffect(releaseEffectPrefab, p, piece.clearDelay + 0.15f);
                moveHadEffect = true;
                break;
            case PieceKind.K20:
                piece.kind = PieceKind.K21;
                UpdatePieceVisual(p, 0.0f);
                break;
            case PieceKind.Plain: case PieceKind.RowClearer: case PieceKind.ColumnClearer: case PieceKind.AreaBomb:
            case PieceKind.K6: case PieceKind.ColourBomb: case PieceKind.Cycling: case PieceKind.Blocker:
            {
                PieceKind was = piece.kind;
                PieceColor colour = piece.colour;
                runningScore = (float)((double)runningScore + piece.points);
                // One test of the session against null (a call) for both.
                PlaySession session = playSession;
                if (session != null)
                {
                    session.SetScore(Mathf.RoundToInt(runningScore));
                    if (was <= PieceKind.AreaBomb)
                        session.CountSpecialCreated(GetColourIndex(colour));
                }
                Empty(piece);
                break;
            }
        }
        if (simulating && (object)piece.pieceObject == null)
        {
            piece.scale.x = 1.0f;
            piece.scale.y = 1.0f;
            piece.scale.z = 1.0f;
        }
        else
            UpdatePieceVisual(p, 0.0f);
        piece.toClear = false;
        piece.hit = false;
    }

    static void Empty(Piece piece)
    {
        piece.kind = PieceKind.Empty;
        piece.colour = PieceColor.None;
    }

    // A stage sound, compared with now + the piece's clear delay; true when it played.
    bool StageSound(Piece piece, string clip)
    {
        if (GameState.soundSetting <= 0 || !(stageSoundNext < Time.time + piece.clearDelay))
            return false;
        stageSoundNext = Time.time + stageSoundInterval;
        PlayClip(clip, piece.clearDelay);
        return true;
    }

    public void HitNeighbours(Int2 p)
    {
        Piece piece = GetPiece(p);
        if (KeepsHitsToItself(piece.kind) || HasCellOverlay(p))
            return;
        float d = piece.clearDelay + 0.05f;
        // Left, above, right, below, through the grid's copy (see MarkNeighbours), each piece
        // read when its turn comes.
        int x = p.x, y = p.y;
        if (x > 0)
            HitNeighbour(x - 1, y, d);
        if (y + 1 < height)
            HitNeighbour(x, y + 1, d);
        if (x + 1 < width)
            HitNeighbour(x + 1, y, d);
        if (y > 0)
            HitNeighbour(x, y - 1, d);
    }

    // HitNeighbours at one neighbour on the board: marked next to a match, and a blocker
    // whose clear delay is under d hit with that delay.
    void HitNeighbour(int x, int y, float d)
    {
        Piece neighbour = FlatPieces()[x + y * width];
        neighbour.nextToMatch = true;
        if (neighbour.kind != PieceKind.Blocker || !(neighbour.clearDelay < d))
            return;
        Int2 n = CellPosition(x, y);
        if (HasCellOverlay(n))
        {
            RefreshPosition(n);
            return;
        }
        neighbour.toClear = true;
        neighbour.clearDelay = d;
        HitPiece(n);
    }

    public void CollectRewardAt(Int2 p)
    {
        Piece piece = GetPiece(p);
        if (HasCellOverlay(p))
        {
            RefreshPosition(p);
            piece.toClear = false;
            piece.hit = false;
            return;
        }
        float t = piece.clearDelay;
        DelayAllPieceMotion(Time.time + t + 2.5f);
        ShowRewardEffect(p, t);
        // As with a coin: a simulated board leaves the stored reward progress alone.
        bool firstFull = false;
        if (!simulating)
        {
            GameState.AddPointsB80();
            firstFull = GameState.rewardProgress == 3 && GameState.flagB == 0;
            if (firstFull)
                GameState.SetFlagB(true);
        }
        ShowRewardOnHud(t, firstFull);
        piece.kind = PieceKind.Empty;
        ResetCascadeState();
        if (GameState.soundSetting > 0)
            PlayClip(SoundNames.Reward, System.Math.Max(0.0f, t - 1.0f) + 0.4f);
    }

    public void CollectCoinAt(Int2 p)
    {
        Piece piece = GetPiece(p);
        if (HasCellOverlay(p))
        {
            RefreshPosition(p);
            piece.toClear = false;
            piece.hit = false;
            return;
        }
        float t = piece.clearDelay;
        // A simulated board (the editor's test runs, the play-tester, a benchmark) plays no
        // player's game: its coins would be added to the stored state and move the daily cycle.
        if (!simulating)
            GameState.AdvanceDailyCycle();
        DelayAllPieceMotion(Time.time + t + 1.85f);
        ShowCoinEffect(p, t);
        if (!simulating)
            GameState.AddCoinsUnclamped(1);
        if (GameState.soundSetting > 0)
        {
            PlayClip(SoundNames.CoinA, t + 0.5f);
            PlayClip(SoundNames.CoinB, t + 2.125f);
        }
    }

    public void FinishComboClear()
    {
        if (IsInside(comboOther))
            GetPiece(comboOther).toClear = true;
        DelayAllPieceMotion(Time.time + 0.25f);
        ActivateSpecials();
        ClearPass();
        ResetCascadeState();
        comboSequenceRunning = false;
    }
}
