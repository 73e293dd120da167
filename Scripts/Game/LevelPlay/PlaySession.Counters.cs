using System.Globalization;
using QuarnEngine;

// Moves of a move level, seconds of a time level, the score and its bar, and the three stars;
// the counters are reset at every level start and board reset.
public partial class PlaySession
{
    // The board reports a swap that made a match.
    public void UseMove()
    {
        if (!settings.IsTimeLevel)
        {
            settings.movesUsed += 1;
            if (settings.movesUsed > settings.moveLimit)
                settings.movesUsed = settings.moveLimit;
            if (!Simulating)
                RefreshMovesLabel();
            if (!Simulating && (board == null || !board.autoPlay) && !TutorialRuns)
            {
                if (settings.movesUsed == settings.moveLimit && !outOfMoves && GameState.continueOfferMode > 0
                    && (!scoreLevel || settings.score < settings.starScore1))
                {
                    outOfMoves = true;
                    offerPending = true;
                }
                GameState.DecrementPoints();
            }
        }
        moveCounted = true;
    }

    public void SetMovesLeft(int n)
    {
        settings.movesUsed = settings.moveLimit - n;
        if (!Simulating)
            RefreshMovesLabel();
    }

    public int GetMovesLeft() { return settings.moveLimit - settings.movesUsed; }

    // The penalty of three moves; the board uses it only while more than three are left.
    public void UseThreeMoves()
    {
        settings.movesUsed += 3;
        if (!Simulating)
            RefreshMovesLabel();
        moveCounted = true;
    }

    public bool IsMidLevel()
    {
        return !settings.IsTimeLevel && settings.movesUsed >= 3 && settings.movesUsed < settings.moveLimit - 5 && !TutorialRuns;
    }

    // The HUD's debug shortcut: one move or three seconds left.
    public void DebugAlmostOut()
    {
        if (settings.IsTimeLevel)
        {
            elapsed = settings.timeLimit - 3;
            settings.timeUsed = settings.timeLimit - 3;
        }
        else
            SetMovesLeft(1);
    }

    public void RefreshMovesLabel()
    {
        int left = settings.IsTimeLevel ? settings.timeLimit - settings.timeUsed : settings.moveLimit - settings.movesUsed;
        for (int i = 0; i < movesLabels.Length; i++)
            if (movesLabels[i] != null)
            {
                movesLabels[i].SetText(left.ToString(CultureInfo.InvariantCulture));
                movesLabels[i].Rebuild();
            }
    }

    // The board's running total; a restored level adds the score it was saved with.
    public void SetScore(int value)
    {
        settings.score = value + resumedScore;
        if (benchmarkNullFlow)
            return;
        int score = settings.score;
        // A plain test of the board's field: the engine's test of the board object costs more
        // than the whole score change of a simulated board.
        bool simulating = (object)board != null && board.simulating;
        if (!simulating)
        {
            if (scoreBar != null)
            {
                // The bar's cut is what the fill leaves; past the third star the bar is full.
                scoreBar.amount = 1.0f - ScoreBarFill(score, settings.starScore3);
                scoreBar.Apply();
            }
            for (int i = 0; i < scoreLabels.Length; i++)
                if (scoreLabels[i] != null)
                {
                    scoreLabels[i].SetText(score.ToString(CultureInfo.InvariantCulture));
                    scoreLabels[i].Rebuild();
                }
        }
        for (int k = 0; k < 3; k++)
        {
            if (starReached[k] || score < StarThreshold(k))
                continue;
            starReached[k] = true;
            if (simulating)
                continue;
            if (starMarkers[k] != null)
            {
                PopRenderer pop = starMarkers[k].GetComponent<PopRenderer>();
                starMarkers[k].SetActive(true);
                if (pop != null)
                    pop.Show();
            }
            if (SoundOn)
                PlayClip(SoundNames.Stars[k], 0.1f * k);
        }
        if (scoreLevel && score >= settings.starScore1 && !simulating)
        {
            GameObject tick = ScoreTargetTick();
            if (tick != null && !tick.activeSelf)
                tick.SetActive(true);
        }
    }

    public int StarThreshold(int k)
    {
        return k == 0 ? settings.starScore1 : k == 1 ? settings.starScore2 : settings.starScore3;
    }

    // The bar's fill: 0.038 at no score, 0.964 at the third star, past it when more.
    public static float ScoreBarFill(int score, int starScore3)
    {
        return (float)((double)score / starScore3 * 0.926 + 0.038);
    }

    public static bool IsMultipleOfTen(int n)
    {
        return Mathf.RoundToInt(n / 10.0f) * 10 == n;
    }

    // The marks' first-block offset over the bar (portrait) and second-block offset (landscape).
    public static int StarMarkOffsetA(int threshold, int starScore3)
    {
        return Mathf.RoundToInt((float)((double)(threshold * 305) / starScore3 - 445));
    }

    public static int StarMarkOffsetB(int threshold, int starScore3)
    {
        return Mathf.RoundToInt((float)((double)(threshold * 294) / starScore3 + 27));
    }

    public void ResetLevelState()
    {
        LevelSettings s = settings;
        if (resumed)
        {
            elapsed = s.timeUsed - 0.5f;
            moveCounted = true;
        }
        else
        {
            s.score = 0;
            s.dropCount = 0;
            s.itemCount1 = s.itemCount2 = s.itemCount3 = 0;
            s.convertCount = 0;
            s.specialCount1 = s.specialCount2 = s.specialCount3 = s.specialCount4 = s.specialCount5 = s.specialCount6 = 0;
            s.comboCount1 = s.comboCount2 = s.comboCount3 = 0;
            s.movesUsed = 0;
            for (int i = 0; i < 3; i++)
            {
                s.extraTable1[i] = 0;
                s.extraTable2[i] = 0;
                s.extraTable3[i] = 0;
            }
            s.timeUsed = 0;
            elapsed = 0.0f;
            starReached[0] = starReached[1] = starReached[2] = false;
        }
        specialsMade = 0;
        clockPaused = false;
        if (scoreBar != null && !Simulating)
        {
            scoreBar.amount = 1.0f;
            scoreBar.Apply();
        }
        flyingPieceIndex = 0;
        s.starScore2 = Mathf.RoundToInt((s.starScore1 + s.starScore3) / 2.0f);
        if (!Simulating)
            PlaceStarMarks();
        oddSpecialTargets = false;
        for (int k = 0; k < 6; k++)
            if (!IsMultipleOfTen(s.GetSpecialTarget(k)))
                oddSpecialTargets = true;
        if (board != null)
            board.oddSpecialTargets = oddSpecialTargets;
        if (resumed)
            SetScore(0);
        if (hud != null && !Simulating)
            hud.ConfigureBoosterBar(s.boosterEnabled1, s.boosterEnabled2, s.boosterEnabled3);
        ClearGoalSlots();
        LayoutGoals();
    }

    void PlaceStarMarks()
    {
        for (int star = 0; star < 2; star++)
        {
            int t = star == 0 ? settings.starScore1 : settings.starScore2;
            int a = StarMarkOffsetA(t, settings.starScore3);
            int b = StarMarkOffsetB(t, settings.starScore3);
            if (starMarkers[star] != null)
                PlaceStarAnchor(starMarkers[star].GetComponent<ScreenAnchor>(), a, b);
            PlaceStarAnchor(starAnchors[2 * star], a, b);
            PlaceStarAnchor(starAnchors[2 * star + 1], a, b);
        }
    }

    static void PlaceStarAnchor(ScreenAnchor anchor, int a, int b)
    {
        if (anchor == null)
            return;
        anchor.portraitOffsetX = a;
        anchor.landscapeOffsetY = b;
        anchor.Apply();
    }
}
