using QuarnEngine;

// The automatic play-tester: a series plays the level many times with random legal moves, one
// numbered seed per run, and keeps for every run that reached the goals its moves, score, seed
// and move ratio; a replay plays one recorded run visibly on the board. A series runs on
// worker processes over the saved level when it can (LevelEditor.Workers.cs), else run by run
// on this board, one run a frame; both book the same values in the same order.
public partial class LevelEditor
{
    // The run count a series started with: the arrays are sized by it, and a count changed on
    // the settings page mid-series takes effect with the next series.
    public int seriesRunCount;

    public void StartTestRuns()
    {
        bestMoves = 0;
        continuousPlay = false;
        replaySeed = 0;
        SaveEditorState();
        BeginTestSeries();
    }

    public void BeginTestSeries()
    {
        board.ResetReseedCounter();
        testing = true;
        if (linkPending)
        {
            ClearLinks(linkStart);
            linkPending = false;
        }
        selectedBrush = -1;
        SelectBrush(-1);
        editingEnabled = false;
        playModeFlag = true;
        if (!string.IsNullOrEmpty(levelPath))
        {
            // Every run starts from the saved file, as play does: saved past the user's lock.
            SaveLevelNow();
            if (!string.IsNullOrEmpty(levelName))
                LoadLevel(levelName);
        }
        runsDone = 0;
        recordedRuns = 0;
        seriesRunCount = runCount;
        runScores = new int[seriesRunCount];
        runMoves = new int[seriesRunCount];
        runSeeds = new int[seriesRunCount];
        runPercents = new float[seriesRunCount];
        board.SetAutoPlayStepMode(true);
        if (!continuousPlay && seriesRunCount == 0)
        {
            // Nothing to play: the series ends at once, with nothing recorded.
            FinishSeries();
            return;
        }
        Invoke("StartFirstRun", 0.5f);
    }

    public void StartFirstRun()
    {
        if (!continuousPlay && useWorkers && StartWorkers())
            return;
        RunTest();
    }

    public int RunBudget() { return Mathf.Max(movesPerRun, settings.moveLimit); }

    public void RunTest()
    {
        // A run starts with the level flow's end flags cleared, as a headless run in its own
        // process starts (a level played or lost on this board before must not end it).
        if (playSession != null)
        {
            playSession.ResetResultFlags();
            playSession.noOfferMode = false;
        }
        board.ResetWithMode(true, !continuousPlay);
        RefreshAfterEdit();
        int budget = RunBudget();
        if (!continuousPlay)
            board.Reseed(budget);
        else
        {
            board.SnapAllPieces();
            board.PrepareRandomSequence(budget, replaySeed);
        }
        board.RestartLevel();
        if (playSession != null)
        {
            playSession.ClearSimulationResult();
            playSession.RefreshCounters();
        }
        board.Simulate(budget, continuousPlay);
        awaitingResult = true;
    }

    public void PollTestResult()
    {
        if (playSession == null || !playSession.simResultSet)
            return;
        awaitingResult = false;
        int[] r = playSession.simResult;
        RecordTestRun(r[0], r[1], r[2], r[3]);
    }

    public void RecordTestRun(int moves, int score, int seed, int madeMoves)
    {
        board.Reset(false);
        editingEnabled = false;
        runEndedFlag = true;
        if (!string.IsNullOrEmpty(levelName))
            LoadLevel(levelName);
        CountRun(moves, score, seed, madeMoves);
    }

    // A run a worker played: this board was never touched, so only the booking and the
    // series' course follow (reloading the level for each of hundreds of runs a frame would
    // only rebuild the same board's looks).
    public void RecordWorkerRun(int moves, int score, int seed, int madeMoves)
    {
        editingEnabled = false;
        runEndedFlag = true;
        CountRun(moves, score, seed, madeMoves);
    }

    void CountRun(int moves, int score, int seed, int madeMoves)
    {
        BookRun(moves, score, seed, madeMoves);
        runsDone++;
        if ((runsDone < seriesRunCount || continuousPlay) && testing)
        {
            if (workers == null)
                nextRunPending = true;
            return;
        }
        if (testing)
            FinishSeries();
        else
            Invoke("ReturnToEditing", 0.5f);
    }

    // Step 2 of booking: the best moves and, unless its ratio is too low, the run's figures.
    // A series never records more runs than its arrays hold.
    void BookRun(int moves, int score, int seed, int madeMoves)
    {
        if (moves <= 0 || continuousPlay)
            return;
        if (moves < bestMoves || bestMoves == 0)
            bestMoves = moves;
        float ratio = (float)(1.0 * madeMoves / moves * 100.0);
        if (ratio < minPercent || runMoves == null || recordedRuns >= runMoves.Length)
            return;
        runMoves[recordedRuns] = moves;
        runScores[recordedRuns] = score;
        runSeeds[recordedRuns] = seed;
        runPercents[recordedRuns] = ratio;
        recordedRuns++;
    }

    // A complete series: its statistics, the copies the results window shows, and the return
    // to editing half a second later.
    void FinishSeries()
    {
        EndWorkerSeries();
        resultsCurrent = true;
        resultsVisible = true;
        ComputeStatistics();
        Invoke("ReturnToEditing", 0.5f);
    }

    public void ComputeStatistics()
    {
        int n = recordedRuns;
        meanMoves = n > 0 ? EditorMath.Mean(runMoves, n) : 0.0f;
        stdDevMoves = EditorMath.StandardDeviation(runMoves, n);
        meanScore = n > 0 ? EditorMath.Mean(runScores, n) : 0.0f;
        if (n > 0)
        {
            bestMoves = EditorMath.SortPairsAscending(runMoves, runScores, n);
            bestRunIndex = EditorMath.SortPairsDescending(runMoves, runScores, n);
            bestScoreRounded = Mathf.RoundToInt(runScores[bestRunIndex] / 10.0f) * 10;
            bestSeed = runSeeds[bestRunIndex];
            bestPercent = runPercents[bestRunIndex];
        }
        shownRunMoves = (int[])runMoves.Clone();
        shownRunScores = (int[])runScores.Clone();
        shownRunSeeds = (int[])runSeeds.Clone();
    }

    public void ReturnToEditing()
    {
        board.Reset(false);
        board.SnapAllPieces();
        runEndedFlag = false;
        playModeFlag = false;
        editingEnabled = true;
        continuousPlay = false;
        RefreshAfterEdit();
        selectedBrush = previousBrush;
        SelectBrush(selectedBrush);
        if (testing && firstPassPending && twoPassOption)
        {
            firstPassPending = false;
            secondPassPending = true;
            runsDone = 0;
            Invoke("BeginTestSeries", 2.0f);
            return;
        }
        secondPassPending = false;
        testing = false;
    }

    public void ReplayRun(int index)
    {
        if (shownRunMoves == null || index < 0 || index >= shownRunMoves.Length)
            return;
        StartReplay(shownRunMoves[index], shownRunSeeds[index]);
    }

    public void ReplayBestRun()
    {
        if (recordedRuns > 0)
            StartReplay(bestMoves, bestSeed);
    }

    void StartReplay(int moves, int seed)
    {
        replayMoves = moves;
        if (playSession != null)
            playSession.LayoutGoals();
        paletteVisible = false;
        topBarTargetY = 0.5f;
        bottomBarTargetY = -0.5f;
        paletteScroll = 0.0f;
        resultsVisible = false;
        continuousPlay = true;
        replaySeed = seed;
        BeginTestSeries();
    }

    // The level flow's end-of-level hook on this board. The game's own scene carries the editor
    // disabled: there it only takes note.
    public void OnLevelEnded()
    {
        levelsEnded++;
        if (!enabled)
            return;
        if (continuousPlay)
        {
            RestartReplay();
            return;
        }
        if (!string.IsNullOrEmpty(levelName))
            LoadLevel(levelName);
        Invoke("RestartPlay", 0.5f);
    }

    public void RestartReplay()
    {
        board.StopAutoPlay();
        if (!string.IsNullOrEmpty(levelName))
            LoadLevel(levelName);
        recordedRuns = 1;
        Invoke("RunTest", 0.5f);
    }

    public void LeaveReplay()
    {
        topBarTargetY = 0.0f;
        bottomBarTargetY = 0.0f;
        paletteVisible = true;
        toolbarEditMode = true;
        editingEnabled = false;
        testing = false;
        runEndedFlag = true;
        board.StopAutoPlay();
        if (playSession != null)
            playSession.CloseOfferPanels();
        if (!string.IsNullOrEmpty(levelName))
            LoadLevel(levelName);
        recordedRuns = 1;
        resultsVisible = true;
        Invoke("ReturnToEditing", 0.5f);
    }

    // The progress dialog's close button: no statistics; the series ends half a second later.
    public void StopTestSeries()
    {
        StopWorkers();
        board.StopAutoPlay();
        if (!string.IsNullOrEmpty(levelName))
            LoadLevel(levelName);
        Invoke("ReturnToEditing", 0.5f);
    }
}
