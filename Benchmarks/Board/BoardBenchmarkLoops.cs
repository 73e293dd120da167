using System;
using System.Globalization;
using System.Text;
using QuarnEngine;

namespace QuarnBenchmarks
{
    // The managed half of the board benchmark (BoardBenchmark.cpp), compiled on its own against
    // the game assembly so that the same loops can time another build of the game: seeded
    // headless runs of a built-in level, the same moves played one by one, and per-move and
    // per-load statistics.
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

        // Per built-in level over `runs` seeded runs, one line each: per move the mean cascade
        // passes, activation sweeps and allocated bytes and the deepest stack of a cascade pass
        // below the move; per load the mean initial-run passes and reshuffle attempts. The bytes
        // are counted in runs of their own, without the stack measurement, less what reading
        // the counter allocates.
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
                    }
                CultureInfo c = CultureInfo.InvariantCulture;
                s.Append("stats ").Append(name).Append(": per move ")
                    .Append(((double)passes / movesPlayed).ToString("F2", c)).Append(" cascade passes, ")
                    .Append(((double)sweeps / movesPlayed).ToString("F2", c)).Append(" activation sweeps, ")
                    .Append(byteSamples > 0 ? ((double)bytes / byteSamples).ToString("F0", c) : "?").Append(" bytes allocated, ")
                    .Append(deepest).Append(" frames deepest below the move; per load ")
                    .Append(((double)initialPasses / runs).ToString("F2", c)).Append(" initial-run passes, ")
                    .Append(((double)reshuffles / runs).ToString("F2", c)).Append(" reshuffle attempts\n");
            }
            s.Append(allocatedBytes != null ? "stats bytes from the runtime's per-thread counter\n" : "stats bytes from the heap's used size\n");
            return s.ToString();
        }
    }
}
