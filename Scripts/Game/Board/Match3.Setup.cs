using System;
using System.Runtime.CompilerServices;
using QuarnEngine;

// Board set-up: clearing, seeding the random numbers, random colours, breaking the runs a
// fresh board starts with, restarting a level in place and the level editor's hooks.
public partial class Match3
{
    // Random colours are taken from the first colourCount entries of this order.
    static readonly PieceColor[] colourOrder =
        { PieceColor.C1, PieceColor.C3, PieceColor.C4, PieceColor.C5, PieceColor.C2, PieceColor.C6 };

    public void ClearBoard()
    {
        RemoveHintMarkers();
        alternateStripe = false;
        EachPosition(RuleSteps.resetPosition);
    }

    public void StartLevel(int seed, int count)
    {
        if (simulating || autoPlay || (useLevelSeed && !tutorialActive))
            QuarnEngine.Random.seed = seed;
        else
            QuarnEngine.Random.seed = SecondsSince1970();
        levelSeed = seed;
        colourCount = count;
        EachPosition(RuleSteps.randomizeColour);
    }

    public void StartLevelDefault() { StartLevel(defaultSeed, 6); }

    // The clock seed: whole seconds since 1970 (UTC), kept in 32 bits as the generator's seed.
    static int SecondsSince1970()
    {
        long seconds = (DateTime.UtcNow.Ticks - new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc).Ticks) / 10000000L;
        return unchecked((int)seconds);
    }

    public void RandomizeColour(Int2 p)
    {
        if (!IsRegenerable(p))
            return;
        int i = Mathf.RoundToInt(QuarnEngine.Random.value * (colourCount - 1));
        if (i >= 0 && i <= 5)
            GetPiece(p).colour = colourOrder[i];
    }

    public PieceColor NextColour(PieceColor colour)
    {
        int i = GetColourIndex(colour);
        switch (colourCount)
        {
            case 3:
                if (i == 0) return PieceColor.C3;
                if (i == 2) return PieceColor.C4;
                return PieceColor.C1;
            case 4:
                if (i == 0) return PieceColor.C3;
                if (i == 2) return PieceColor.C4;
                if (i == 3) return PieceColor.C5;
                return PieceColor.C1;
            case 5:
            case 6:
                if (i + 1 > colourCount - 1)
                    return PieceColor.C1;
                return GetColourAt(i + 1);
            default:
                return GetColourAt(i);
        }
    }

    // Passes the last RemoveInitialMatches ran (read by the benchmarks).
    public int initialRunPasses;

    public void RemoveInitialMatches()
    {
        initialRunPasses = 0;
        Steps rules = RuleSteps;
        for (int pass = 0; pass < 1000; pass++)
        {
            initialRunPasses++;
            if (!BreakEveryMatch())
                break;
        }
        EachPosition(rules.copyLevelColour);
    }

    // AnyPosition with BreakMatchAt, called directly.
    bool BreakEveryMatch()
    {
        Int2[] at = FlatPositions();
        bool any = false;
        for (int i = 0; i < at.Length; i++)
            if (BreakMatchAt(at[i]))
                any = true;
        return any;
    }

    void CopyLevelColour(Int2 p)
    {
        if (IsRegenerable(p))
            GetPiece(p).levelColour = GetPiece(p).colour;
    }

    public bool BreakMatchAt(Int2 p)
    {
        // Read from the searches' notes, which give each position's colour where it can match
        // (none where it cannot, nor past the edge). The window test comes before the test of
        // the piece's kind: most positions have no full window.
        NoteBoard();
        int[] colours = noteMatchColours;
        int j = NoteIndex(p.x, p.y), stride = noteStride;
        int c = colours[j];
        if (c == 0)
            return false;
        // A window of three along a row or column holding p is full when two more positions
        // beside p, on either side, have the colour and can match: the like ones next to p
        // are counted, up to two each way.
        if (AlikeFrom(colours, j, 1, c) + AlikeFrom(colours, j, -1, c) < 2
            && AlikeFrom(colours, j, stride, c) + AlikeFrom(colours, j, -stride, c) < 2)
            return false;
        if (!IsRegenerable(p))
            return false;
        Piece piece = GetPiece(p);
        piece.colour = NextColour(piece.colour);
        // Only this position changed since the notes were taken: noted anew, they are current
        // again.
        NoteAt(j, piece, GetCell(p));
        notedAt = boardChanges;
        return true;
    }

    // How many of the two noted positions after note index j, step apart, have the match
    // colour, counted up to the first that has not.
    [MethodImpl(inlined)]
    static int AlikeFrom(int[] colours, int j, int step, int colour)
    {
        return colours[j + step] != colour ? 0 : colours[j + 2 * step] != colour ? 1 : 2;
    }

    public void RestartLevel()
    {
        restartValue = 0.0f;
        // The running score is the level's: a restart in place or the next level starts it again.
        runningScore = 0.0f;
        chainPasses = 0;
        chainCut = false;
        goalCountByColour = new int[6];
        rowCharges = new int[3];
        dropCharges = new int[3];
        columnCharges = new int[3];
        columnCharges2 = new int[3];
        spreadValue = -1;
        for (int i = 0; i < 3; i++)
        {
            goalSlotOrderA[i] = i;
            goalSlotOrderB[i] = i;
        }
        spreadCounter = 0;
        levelEndStarted = false;
        // Left over from the last level, these would aim the first spread or cast of this one.
        spreadSource = new Int2(-1, -1);
        lastSpreadTarget = new Int2(-1, -1);
        castExtraDelay = 0.0f;
        // Only the player's swap clears it, so a blocker cleared by the last move of an
        // automatic run would keep every blocker of this level from spreading after its first
        // automatic move.
        blockerCleared = false;

        bool waitSet = false;
        EachPosition(delegate(Int2 p)
        {
            Piece piece = GetPiece(p);
            if (piece.kind == PieceKind.K11 || piece.kind == PieceKind.K15 || piece.kind == PieceKind.K16)
            {
                // A goal piece without a colour has no slot to count in.
                int index = GetColourIndex(piece.colour);
                if (index >= 0)
                    goalCountByColour[index]++;
            }
            if (piece.kind == PieceKind.Empty && !waitSet)
            {
                waitSet = true;
                waitForRefill = true;
                refillWaitUntil = Time.time + 0.5f;
            }
        });

        spreadCandidates.Clear();
        ResetVisuals();
        FindMove();
        QuarnEngine.Random.seed = levelSeed;
        levelEndStarted = false;
        if (tutorialActive)
        {
            RemoveHintMarkers();
            if (tutorial != null)
                tutorial.RequestRestart(0.2f);
        }
    }

    public void SnapshotPieces()
    {
        ForEachCell(delegate(Int2 p)
        {
            Piece piece = GetPiece(p);
            piece.levelColour = piece.colour;
            piece.altLook = true;
        });
    }

    public void ClearPieceFlags() { ForEachCell(ClearEditorMarks); }

    public void PrepareRandomSequence(int count, int seed)
    {
        sequenceText = "";
        autoPlayStop = 0;
        randomSequence = new float[count];
        sequenceSeed = seed;
        QuarnEngine.Random.seed = seed;
        for (int i = 0; i < count; i++)
            randomSequence[i] = QuarnEngine.Random.value;
    }

    public void Reseed(int count)
    {
        PrepareRandomSequence(count, reseedCounter);
        reseedCounter++;
    }

    public void ResetReseedCounter() { reseedCounter = 0; }

    public void SetAutoPlayStop(int value) { autoPlayStop = value; }

    public void ClearAutoPlayStop() { autoPlayStop = 0; }

    public void SetEditorPaintMode(bool flag)
    {
        editorPaint = flag;
        if (flag)
            editorErase = false;
    }

    public void SetEditorEraseMode(bool flag)
    {
        editorErase = flag;
        if (flag)
            editorPaint = false;
    }

    public void EditorNextItem()
    {
        editorPaint = false;
        editorErase = false;
        editorItem++;
        if (editorItem > editorItemMax)
            editorItem = 1;
        else if (editorItem <= 0)
            editorItem = editorItemMax;
    }

    public void EditorPreviousItem()
    {
        editorPaint = false;
        editorErase = false;
        editorItem--;
        if (editorItem > editorItemMax)
            editorItem = 1;
        else if (editorItem <= 0)
            editorItem = editorItemMax;
    }

    // The piece kinds a colour brush may repaint: every kind outside 11-16 and 22-31 (items,
    // obstacles and the level's fixed pieces keep their colour).
    public bool IsPlainPieceKind(Int2 p)
    {
        int k = (int)GetPiece(p).kind;
        return !(k >= 11 && k <= 16) && !(k >= 22 && k <= 31);
    }

    // Shows the cell's overlay looks as its kind and piece say.
    public void RefreshCellVisual(Int2 p) { UpdateCellVisual(p); }
}
