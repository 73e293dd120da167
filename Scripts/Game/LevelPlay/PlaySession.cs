using QuarnEngine;

// The level flow, in the least form the board needs: the level's settings, the move,
// score and goal counters, the goal-piece chances and the move-made flag. Panels, sounds,
// the end sequences and saving come with the level flow's own work.
public class PlaySession : MonoBehaviour
{
    public static int levelNumber = 1;

    // Set by every counted move, the three-move cost, the free swap and every booster that
    // acts; cleared when the level's state is reset.
    public static bool moveMade;

    public LevelSettings settings = new LevelSettings();
    public Match3 board;
    public float boardHoldUntil;
    public int scoreOffset;
    public int clearedPieces;
    public bool dialogOpen;
    public float levelStartTime;
    public bool boosterTargeting;
    public bool[] startBoosterFailed = new bool[3];

    public bool simulationResultPresent;
    public int simulationStopCode;
    public int simulationScore;
    public int simulationSeed;
    public int simulationMoves;

    public void CountMove()
    {
        if (settings.timeLimit <= 0 && settings.movesUsed < settings.moveLimit)
            settings.movesUsed++;
        moveMade = true;
    }

    // One use of special classes (0 line clearer, 1 area bomb, 2 colour bomb; b = -1 alone)
    // toward the pair goals; a goal (A, B) matches either order, B = -1 any partner.
    public void CountSpecialUse(int a, int b)
    {
        if (PairMatches(settings.pairGoal1, a, b)) settings.pairGoalCount1++;
        if (PairMatches(settings.pairGoal2, a, b)) settings.pairGoalCount2++;
        if (PairMatches(settings.pairGoal3, a, b)) settings.pairGoalCount3++;
    }

    static bool PairMatches(int[] goal, int a, int b)
    {
        if (goal[0] < 0)
            return false;
        if (goal[1] == -1)
            return goal[0] == a || goal[0] == b;
        return (goal[0] == a && goal[1] == b) || (goal[0] == b && goal[1] == a);
    }

    public void CountClearedColour(int index)
    {
        switch (index)
        {
            case 0: settings.createdCount1++; break;
            case 1: settings.createdCount2++; break;
            case 2: settings.createdCount3++; break;
            case 3: settings.createdCount4++; break;
            case 4: settings.createdCount5++; break;
            case 5: settings.createdCount6++; break;
        }
        clearedPieces++;
    }

    public void SetScore(int score) { settings.score = score + scoreOffset; }

    public float GetGoalValue(int n)
    {
        if (n < 0)
            n = 0;
        if (n >= settings.goalBandCount || n > 2)
            return -1.0f;
        if (HasNoGoalPieceTargets())
            return (float)((double)settings.goalBandFactor[0] * settings.spawnChance);
        if (clearedPieces <= settings.goalBandLow[n])
            return -1.0f;
        if (clearedPieces >= settings.goalBandHigh[n])
            return 1.0f;
        return (float)((double)settings.goalBandFactor[n] * settings.spawnChance);
    }

    public bool HasNoGoalPieceTargets()
    {
        return settings.goalPieceTarget1 <= 0 && settings.goalPieceTarget2 <= 0 && settings.goalPieceTarget3 <= 0;
    }

    public int GetGoalPieceTarget(int index)
    {
        switch (index)
        {
            case 0: return settings.goalPieceTarget1;
            case 1: return settings.goalPieceTarget2;
            case 2: return settings.goalPieceTarget3;
        }
        return 0;
    }

    public void CountGoalPiece(Match3.Int2 p) { settings.collectedCount++; }

    public void CountCollectedGoalPiece(int index)
    {
        switch (index)
        {
            case 0: settings.goalPiecesCollected1++; break;
            case 1: settings.goalPiecesCollected2++; break;
            case 2: settings.goalPiecesCollected3++; break;
        }
    }

    public bool CanPlay()
    {
        bool can = true;
        if (Time.time < levelStartTime - 0.75f)
            can = false;
        else if (settings.timeLimit <= 0 && settings.movesUsed >= settings.moveLimit)
            can = false;
        else if (settings.timeLimit > 0 && settings.timeUsed >= settings.timeLimit)
            can = false;
        if (board != null && board.tutorialActive)
            can = true;
        if (dialogOpen)
            can = false;
        return can;
    }

    public void CheckEndOfMove() {}

    public bool finished;
    public bool levelEndStarted;
    public bool noMovesNotice;

    // True when every goal of the level has reached its target (colour, goal-piece and
    // collect goals, then the score goal).
    public bool CheckGoalsComplete(bool final)
    {
        LevelSettings s = settings;
        int[] created = { s.createdCount1, s.createdCount2, s.createdCount3, s.createdCount4, s.createdCount5, s.createdCount6 };
        int[] targets = { s.createdTarget1, s.createdTarget2, s.createdTarget3, s.createdTarget4, s.createdTarget5, s.createdTarget6 };
        for (int i = 0; i < 6; i++)
            if (targets[i] > 0 && created[i] < targets[i])
                return false;
        if (s.goalPiecesCollected1 < s.goalPieceTarget1 || s.goalPiecesCollected2 < s.goalPieceTarget2
            || s.goalPiecesCollected3 < s.goalPieceTarget3)
            return false;
        if (s.collectTarget > 0 && s.collectedCount < s.collectTarget)
            return false;
        return s.score >= s.starScore1;
    }

    public void StartLevelEnd() { levelEndStarted = true; }

    public void StartBonusPhase() { levelEndStarted = true; }

    public void ShowNoMovesNotice()
    {
        noMovesNotice = true;
        StartLevelEnd();
    }

    public void MarkFinished()
    {
        finished = true;
        StartLevelEnd();
    }

    public void ShowCenterEffect() {}

    public void ResetLevelState()
    {
        clearedPieces = 0;
        moveMade = false;
    }

    public int GetMovesLeft() { return settings.moveLimit - settings.movesUsed; }

    public void SetMovesLeft(int n) { settings.movesUsed = settings.moveLimit - n; }

    public void UseThreeMoves()
    {
        settings.movesUsed += 3;
        moveMade = true;
    }

    public bool IsMidLevel()
    {
        return settings.timeLimit < 1 && settings.movesUsed > 2 && settings.movesUsed < settings.moveLimit - 5
            && !(board != null && board.tutorialActive);
    }

    // The least level start for play: the named level into fresh settings on the board, which
    // then leaves simulation and automatic play (a new board simulates until a level starts, as
    // the editor's board does) and takes the player's moves. An empty folder loads the level
    // the game's way (downloaded, else built in); otherwise the file in that folder is read.
    public void StartLevelForPlay(string name, string folder)
    {
        settings = new LevelSettings();
        if (string.IsNullOrEmpty(folder))
            LevelLoader.LoadLevel(name, board, settings);
        else
            LevelLoader.ReadLevel(name, folder, board, settings);
        board.StopAutoPlay();
        board.ResetWithMode(true, false);
        board.RestartLevel();
    }

    public void ClearSimulationResult()
    {
        simulationResultPresent = false;
        simulationStopCode = 0;
        simulationScore = 0;
        simulationSeed = 0;
        simulationMoves = 0;
    }

    public void SetSimulationResult(int stopCode, int score, int seed, int moves)
    {
        simulationStopCode = stopCode;
        simulationScore = score;
        simulationSeed = seed;
        simulationMoves = moves;
        simulationResultPresent = true;
    }
}
