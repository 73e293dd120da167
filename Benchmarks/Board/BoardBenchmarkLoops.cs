using System;
using System.Globalization;
using System.Text;
using QuarnEngine;

namespace QuarnBenchmarks
{
    // The managed half of the board benchmark (BoardBenchmark.cpp), compiled on its own against
    // the game assembly so that the same loops can time another build of the game: seeded
    // headless runs of a built-in level, the same moves played one by one, per-move and per-load
    // statistics, and the level flow's runs against the same runs with a null flow.
    public static class BoardBenchmarkLoops
    {
        public const int moves = 50;
        public static readonly string[] levels = { "plain6", "specials", "obstacles", "goalpieces", "timed" };
        static string level = levels[0];

        public static int LevelCount(int unused) { return levels.Length; }

        public static string LevelName(int index) { return levels[index]; }

        // The level the runs below play; answers 1, or 0 for an index outside the list.
        public static int SetLevel(int index)
        {
            if (index < 0 || index >= levels.Length)
                return 0;
            level = levels[index];
            return 1;
        }

        // One seeded run: load, reset, sequence, restart, then Simulate(moves)'s moves, all of
        // them: the run goes on past a won goal (where Simulate stops), so that builds whose
        // level flow stops a won run and builds whose flow does not play the same moves.
        // Answers the score.
        public static int HeadlessRun(int seed)
        {
            Match3 board = BoardSimulation.Board;
            int n = PrepareMoves(seed);
            PlayMoves(n);
            board.simulating = false;
            board.autoMovesPlayed = 0;
            return board.playSession.settings.score;
        }

        // Everything of a run before its moves, and Simulate's own start: the moves can then be
        // played one by one. Answers the number of moves of the run.
        public static int PrepareMoves(int seed)
        {
            Match3 board = BoardSimulation.Board;
            int n = BoardSimulation.Prepare(level, false, 0, seed, moves, null);
            board.simulating = true;
            board.autoMovesPlayed = 0;
            board.autoMoveLimit = n;
            board.simSuccessCount = 0;
            return n;
        }

        public static int PlayMoves(int count)
        {
            Match3 board = BoardSimulation.Board;
            for (int i = 0; i < count; i++)
                board.PlayAutoMove();
            return board.autoMovesPlayed;
        }

        // ---- The level flow against a null flow: the same seeded runs, once with the level
        // flow (PlaySession) as the game plays it headless, once with its benchmark-only null
        // flow (counters, score and the goal test's answer only) for exactly the moves the full
        // run played.

        const int flowRuns = 16;

        // The game's null-flow switch, found by name: a game built before it (before-after.sh)
        // has none, and its "null flow" runs are full ones.
        static readonly System.Reflection.FieldInfo nullFlowSwitch = typeof(PlaySession).GetField("benchmarkNullFlow",
            System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.Static);

        static void SetNullFlow(bool on)
        {
            if (nullFlowSwitch != null)
                nullFlowSwitch.SetValue(null, on);
        }

        static int[,] flowMoves;
        static int[,] flowStops;
        static string flowCheck = "";

        // Plays every level's flow runs once with the full flow, counting each run's moves,
        // and once more with the null flow, comparing score and board. Answers 1.
        public static int RecordFlowRuns(int unused)
        {
            Match3 board = BoardSimulation.Board;
            flowMoves = new int[levels.Length, flowRuns];
            flowStops = new int[levels.Length, flowRuns];
            int differing = 0;
            for (int l = 0; l < levels.Length; l++)
                for (int seed = 0; seed < flowRuns; seed++)
                {
                    int n = BoardSimulation.Prepare(levels[l], false, 0, seed, moves, null);
                    int played = 0;
                    board.autoMoveObserver = delegate(int index, float value, int candidates, Match3.Int2 from, Match3.Int2 to, bool committed) { played++; };
                    board.Simulate(n, false);
                    board.autoMoveObserver = null;
                    flowMoves[l, seed] = played;
                    flowStops[l, seed] = board.playSession.simResult[0];
                    string full = board.playSession.settings.score + board.BoardToText();
                    NullRun(levels[l], seed, played);
                    if (full != board.playSession.settings.score + board.BoardToText())
                        differing++;
                }
            flowCheck = nullFlowSwitch == null ? "the game has no null flow: both flows are the full one"
                      : differing == 0 ? "the null flow's runs end with the full flow's scores and boards"
                                       : differing + " null-flow runs end otherwise than their full runs";
            return 1;
        }

        static void NullRun(string name, int seed, int played)
        {
            Match3 board = BoardSimulation.Board;
            BoardSimulation.Prepare(name, false, 0, seed, moves, null);
            SetNullFlow(true);
            try
            {
                board.Simulate(played, false);
            }
            finally
            {
                SetNullFlow(false);
            }
        }

        // One recorded run of the current level with the full flow; answers the score.
        public static int FullFlowRun(int seed)
        {
            Match3 board = BoardSimulation.Board;
            int n = BoardSimulation.Prepare(level, false, 0, seed % flowRuns, moves, null);
            board.Simulate(n, false);
            return board.playSession.settings.score;
        }

        // The same run with the null flow, for the moves the full run played.
        public static int NullFlowRun(int seed)
        {
            NullRun(level, seed % flowRuns, flowMoves[LevelIndex(), seed % flowRuns]);
            return BoardSimulation.Board.playSession.settings.score;
        }

        static int LevelIndex() { return Array.IndexOf(levels, level); }

        // Per level: the runs won (stopped at their goal) and their mean moves, and the bytes a
        // move allocates with the full flow and with the null flow; then the same-run check.
        public static string FlowStatistics(int unused)
        {
            StringBuilder s = new StringBuilder();
            CultureInfo c = CultureInfo.InvariantCulture;
            Match3 board = BoardSimulation.Board;
            long probe0 = AllocatedBytes();
            long probe = AllocatedBytes() - probe0;
            for (int l = 0; l < levels.Length; l++)
            {
                int won = 0;
                long wonMoves = 0, played = 0;
                for (int seed = 0; seed < flowRuns; seed++)
                {
                    played += flowMoves[l, seed];
                    if (flowStops[l, seed] > 0)
                    {
                        won++;
                        wonMoves += flowStops[l, seed];
                    }
                }
                // Each move's bytes, from the end of one move (the board's report of it) to the
                // end of the next; a first pass with the flow, not counted, warms the level's
                // paths up (their first run allocates what later runs find made).
                long full = 0, none = 0;
                for (int pass = -1; pass < 2; pass++)
                    for (int seed = 0; seed < flowRuns; seed++)
                    {
                        int n = BoardSimulation.Prepare(levels[l], false, 0, seed, moves, null);
                        SetNullFlow(pass == 1);
                        long total = 0, last = AllocatedBytes();
                        board.autoMoveObserver = delegate(int index, float value, int candidates, Match3.Int2 from, Match3.Int2 to, bool committed)
                        {
                            total += Math.Max(0, AllocatedBytes() - last - probe);
                            last = AllocatedBytes();
                        };
                        try
                        {
                            board.Simulate(pass < 1 ? n : flowMoves[l, seed], false);
                        }
                        finally
                        {
                            SetNullFlow(false);
                            board.autoMoveObserver = null;
                        }
                        if (pass == 0)
                            full += total;
                        else if (pass == 1)
                            none += total;
                    }
                s.Append("flow ").Append(levels[l]).Append(": ").Append(won).Append(" of ").Append(flowRuns).Append(" runs won");
                if (won > 0)
                    s.Append(" in ").Append(((double)wonMoves / won).ToString("F1", c)).Append(" moves on average");
                s.Append("; bytes per move ").Append(((double)full / Math.Max(1, played)).ToString("F0", c)).Append(" with the flow, ")
                    .Append(((double)none / Math.Max(1, played)).ToString("F0", c)).Append(" with the null flow\n");
            }
            s.Append("flow ").Append(flowCheck).Append('\n');
            return s.ToString();
        }

        // Bytes this thread allocated so far: the runtime's own counter where it has one (the
        // profile-2.0 reference assemblies do not show it), else the heap's used size.
        static readonly System.Reflection.MethodInfo allocatedBytes = typeof(GC).GetMethod("GetAllocatedBytesForCurrentThread",
            System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.Static);

        static long AllocatedBytes()
        {
            if (allocatedBytes != null)
                return (long)allocatedBytes.Invoke(null, null);
            return GC.GetTotalMemory(false);
        }

        // FNV-1a over a run's end: its score and the board's text. Two builds that play the
        // same moves to the same boards give the same digest, so a comparison of their speed is
        // one of the same work.
        static uint PlayDigest(uint h, int score, string board)
        {
            h = (h ^ (uint)score) * 16777619;
            foreach (char ch in board)
                h = (h ^ ch) * 16777619;
            return h;
        }

        // Per built-in level over `runs` seeded runs, one line each: per move the mean cascade
        // passes, activation sweeps and allocated bytes and the deepest stack of a cascade pass
        // below the move; per load the mean initial-run passes and reshuffle attempts; the
        // digest of the runs' ends. The bytes are counted in runs of their own, without the
        // stack measurement, less what reading the counter allocates.
        public static string Statistics(int runs)
        {
            StringBuilder s = new StringBuilder();
            Match3 board = BoardSimulation.Board;
            long probe0 = AllocatedBytes();
            long probe = AllocatedBytes() - probe0;
            foreach (string name in levels)
            {
                long passes = 0, sweeps = 0, bytes = 0, byteSamples = 0, movesPlayed = 0, initialPasses = 0, reshuffles = 0;
                int deepest = 0;
                uint digest = 2166136261;
                for (int pass = 0; pass < 2; pass++)
                    for (int seed = 0; seed < runs; seed++)
                    {
                        board.reshuffleAttempts = 0;
                        int n = BoardSimulation.Prepare(name, false, 0, seed, moves, null);
                        if (pass == 0)
                        {
                            initialPasses += board.initialRunPasses;
                            reshuffles += board.reshuffleAttempts;
                        }
                        board.simulating = true;
                        board.autoMovesPlayed = 0;
                        board.autoMoveLimit = n;
                        for (int m = 0; m < n; m++)
                        {
                            if (pass == 1)
                            {
                                long m0 = AllocatedBytes();
                                board.PlayAutoMove();
                                long m1 = AllocatedBytes();
                                // With the heap's used size, a collection inside the move makes
                                // the difference meaningless.
                                if (m1 >= m0)
                                {
                                    bytes += Math.Max(0, m1 - m0 - probe);
                                    byteSamples++;
                                }
                                continue;
                            }
                            int p0 = board.cascadePasses, s0 = board.activationSweeps;
                            int baseFrames = new System.Diagnostics.StackTrace().FrameCount;
                            board.deepestStepFrames = 0;
                            Match3.measureStepDepth = true;
                            board.PlayAutoMove();
                            Match3.measureStepDepth = false;
                            passes += board.cascadePasses - p0;
                            sweeps += board.activationSweeps - s0;
                            if (board.deepestStepFrames - baseFrames > deepest)
                                deepest = board.deepestStepFrames - baseFrames;
                            movesPlayed++;
                        }
                        board.simulating = false;
                        if (pass == 1)
                            digest = PlayDigest(digest, board.playSession.settings.score, board.BoardToText());
                    }
                CultureInfo c = CultureInfo.InvariantCulture;
                s.Append("stats ").Append(name).Append(": per move ")
                    .Append(((double)passes / movesPlayed).ToString("F2", c)).Append(" cascade passes, ")
                    .Append(((double)sweeps / movesPlayed).ToString("F2", c)).Append(" activation sweeps, ")
                    .Append(byteSamples > 0 ? ((double)bytes / byteSamples).ToString("F0", c) : "?").Append(" bytes allocated, ")
                    .Append(deepest).Append(" frames deepest below the move; per load ")
                    .Append(((double)initialPasses / runs).ToString("F2", c)).Append(" initial-run passes, ")
                    .Append(((double)reshuffles / runs).ToString("F2", c)).Append(" reshuffle attempts; play digest ")
                    .Append(digest.ToString("x8", c)).Append('\n');
            }
            s.Append(allocatedBytes != null ? "stats bytes from the runtime's per-thread counter\n" : "stats bytes from the heap's used size\n");
            return s.ToString();
        }
    }
}
