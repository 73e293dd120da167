using System.Text;
using QuarnEngine;

// Automatic play: the board plays swaps from the move finder's list, each chosen by the next
// value of the pre-drawn random sequence, either visibly (one move every 0.75 s through the
// frame's automatic-move timer) or headless (every move with all its cascades at once inside
// one call, the result handed to the level flow). The choice is not ranked, so the same
// level, level seed and sequence replay the same game.
public partial class Match3
{
    public int autoMovesPlayed;
    public int autoMoveLimit;
    public float simulationStartTime;
    public bool autoPlaySuppressed;
    public bool autoPlayStepMode;
    public bool autoPlayStepRequested;
    public float nextAutoPlayTime;
    public bool autoPlayWait = true;

    // Told after every automatic move: the sequence index used, its value, the number of
    // candidates, the swap played (null when there was none) and whether it became a
    // committed move. Tools that log runs set it; the rules never read it.
    public delegate void AutoMoveReport(int index, float value, int candidates, Int2 from, Int2 to, bool committed);
    public AutoMoveReport autoMoveObserver;

    public const string boardTextSeparator = " ";
    public const string boardTextRowEnd = ";";
    public const string boardTextSection = " |";

    public void Simulate(int moves, bool visible)
    {
        simulating = !visible;
        autoMovesPlayed = 0;
        autoMoveLimit = moves;
        simSuccessCount = 0;
        simulationStartTime = Time.time;
        if (visible)
        {
            autoPlay = true;
            return;
        }
        for (int i = 0; i < moves; i++)
        {
            moveHadEffect = false;
            PlayAutoMove();
            if (moveHadEffect)
                simSuccessCount++;
            if (autoPlayStop != 0)
                break;
        }
        simulating = false;
        autoMovesPlayed = 0;
        if (!autoPlaySuppressed && playSession != null)
            playSession.SetSimulationResult(autoPlayStop, playSession.settings.score, sequenceSeed, simSuccessCount);
    }

    public void SimulateHeadless(int moves) { Simulate(moves, false); }

    public void PlayAutoMove()
    {
        if (autoPlaySuppressed)
            return;
        FindAllMoves();
        int index = autoMovesPlayed;
        float r = randomSequence[index];
        int count = moveCandidates.Count;
        if (count == 0)
        {
            // The timer took the board's readiness away before this move; with nothing to
            // play it is given back, so the next tick tries the same entry again.
            if (!simulating)
                boardReady = true;
            if (autoMoveObserver != null)
                autoMoveObserver(index, r, 0, null, null, false);
            return;
        }
        int i = Mathf.RoundToInt(r * (count - 1));
        autoMovesPlayed++;
        MoveCandidate c = moveCandidates[i];
        selected = c.from.Copy();
        swapTarget = c.to.Copy();
        int committedBefore = movesMade;
        // Each automatic move is a move of its own, as the player's drag starts one: a blocker
        // cleared by an earlier move of the run does not stop the spread after this one.
        blockerCleared = false;
        SwapPieces(selected, swapTarget);
        GetPiece(selected).movedBySwap = true;
        GetPiece(swapTarget).movedBySwap = true;
        ResolveMoveThenStep();
        if (autoMovesPlayed >= autoMoveLimit && autoPlay)
            autoPlay = false;
        if (autoMoveObserver != null)
            autoMoveObserver(index, r, count, c.from, c.to, movesMade != committedBefore);
    }

    public void SetAutoPlayStepMode(bool on) { autoPlayStepMode = on; }

    public void RequestAutoPlayStep()
    {
        autoPlayStepMode = true;
        autoPlayStepRequested = true;
    }

    public int GetAutoMovesPlayed() { return autoMovesPlayed; }

    public void SetNoRefill(bool on) { noRefill = on; }

    public void StopAutoPlay()
    {
        autoPlayStop = -1;
        simulating = false;
        autoPlay = false;
    }

    public void AutoPlayTick()
    {
        if (autoPlay && boardReady && autoPlayWait)
        {
            autoPlayWait = false;
            nextAutoPlayTime = Time.time + 0.75f;
            return;
        }
        if (!autoPlay || !boardReady || !(Time.time > nextAutoPlayTime))
            return;
        autoPlayWait = true;
        if (autoPlayStop != 0)
        {
            autoPlay = false;
            return;
        }
        if (autoPlayStepMode && !autoPlayStepRequested)
            return;
        autoPlayStepRequested = false;
        boardReady = false;
        nextAutoPlayTime = Time.time + 0.75f;
        PlayAutoMove();
    }

    // The colours row by row from the bottom, then the kinds the same way.
    public string BoardToText()
    {
        StringBuilder s = new StringBuilder();
        for (int pass = 0; pass < 2; pass++)
        {
            if (pass == 1)
                s.Append(boardTextSection);
            for (int y = 0; y < height; y++)
            {
                for (int x = 0; x < width; x++)
                {
                    s.Append(boardTextSeparator);
                    s.Append(pass == 0 ? (int)pieces[x, y].colour : (int)pieces[x, y].kind);
                }
                s.Append(boardTextRowEnd);
            }
        }
        return s.ToString();
    }
}
