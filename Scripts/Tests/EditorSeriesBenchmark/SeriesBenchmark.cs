using System;
using System.Collections;
using System.Diagnostics;
using System.IO;
using QuarnEngine;

namespace QuarnTests.Benchmarks
{
    // The play-tester's series speed in the Editor scene (run by Benchmarks/Board/editor-series.sh
    // in the release player): a series on this board, run by run a frame (the level's own
    // way); a worker's start-up (start to its first result); and one series of the same runs
    // on one worker and on one worker per CPU of the affinity mask, with the ratio of the
    // second's runs per second to that many times the first's.
    public class SeriesBenchmark
    {
        static LevelEditor editor;

        static IEnumerator Ready(int runs)
        {
            for (int i = 0; i < 120 && (editor == null || Time.time < 0.4f); i++)
            {
                editor = QuarnEngine.Object.FindObjectOfType<LevelEditor>();
                yield return null;
            }
            LevelEditor e = editor;
            e.CancelInvoke();
            e.twoPassOption = false;
            e.runCount = runs;
            e.movesPerRun = 30;
            e.minPercent = 0.0f;
            File.Copy(Path.Combine(BoardSimulation.BuiltInFolder, "plain6" + LevelLoader.levelExtension), e.levelFolder + e.SaveFileName, true);
            e.editingEnabled = true;
            e.LoadLevel(e.levelName);
        }

        // Series started with no worker kept from the last one: each starts its workers.
        static bool cold;

        // Seconds of one series from its first run to its last booking.
        static IEnumerator Series(bool workers, int maxWorkers, double[] seconds)
        {
            LevelEditor e = editor;
            if (cold)
                e.StopWorkers();
            e.useWorkers = workers;
            e.maxWorkers = maxWorkers;
            e.runsBookedPerFrame = 64;
            e.StartTestRuns();
            e.CancelInvoke();
            Stopwatch clock = Stopwatch.StartNew();
            e.StartFirstRun();
            while (e.runsDone < e.seriesRunCount && e.workerNotice == null)
                yield return null;
            seconds[0] = clock.Elapsed.TotalSeconds;
            e.CancelInvoke();
            e.ReturnToEditing();
        }

        // Runs/s of a series of `runs` on one worker, then on `cpus` workers.
        static IEnumerator OneAgainstAll(int runs, int cpus, double[] rates)
        {
            double[] t = new double[1];
            IEnumerator s = Series(true, 1, t);
            while (s.MoveNext())
                yield return s.Current;
            rates[0] = runs / t[0];
            s = Series(true, cpus, t);
            while (s.MoveNext())
                yield return s.Current;
            rates[1] = runs / t[0];
        }

        [Test]
        public static IEnumerator SeriesRunsPerSecond()
        {
            if (Environment.GetEnvironmentVariable("QUARN_SERIES_PAIR") == "1")
                yield break;
            int runs = int.Parse(Environment.GetEnvironmentVariable("QUARN_SERIES_RUNS") ?? "400");
            IEnumerator ready = Ready(40);
            while (ready.MoveNext())
                yield return ready.Current;
            double[] t = new double[1];
            IEnumerator s = Series(false, 0, t);
            while (s.MoveNext())
                yield return s.Current;
            Console.WriteLine("series on this board, a run a frame: " + (40 / t[0]).ToString("F1") + " runs/s");
            // A worker's start-up: from its start to its first result.
            editor.runCount = 1;
            Stopwatch start = Stopwatch.StartNew();
            s = Series(true, 1, t);
            while (s.MoveNext())
                yield return s.Current;
            Console.WriteLine("worker start-up (one run): " + start.Elapsed.TotalSeconds.ToString("F3") + " s");
            int cpus = LevelEditor.AllowedCpuCount();
            editor.runCount = runs;
            double[] rates = new double[2];
            s = OneAgainstAll(runs, cpus, rates);
            while (s.MoveNext())
                yield return s.Current;
            double one = rates[0], all = rates[1];
            Console.WriteLine("series of " + runs + " runs: one worker " + one.ToString("F1") + " runs/s; " + cpus + " workers " + all.ToString("F1")
                + " runs/s (" + editor.blocksSplit + " blocks cut); ratio to " + cpus + " x one worker " + (all / (cpus * one)).ToString("F3") + " (goal >= 0.8)");
        }

        // One side-by-side set (editor-series.sh runs a player for each of its REPS sets, so no
        // test outlasts the runner's limit): the ratio as the series runs (frames paced while
        // its workers compute, a finished worker taking over the tail of another's block, the
        // workers kept from the series before), with unpaced frames, with no block cut, and with
        // every series starting its workers anew ("cold"), in one player.
        [Test]
        public static IEnumerator PacedAgainstUnpacedFrames()
        {
            if (Environment.GetEnvironmentVariable("QUARN_SERIES_PAIR") != "1")
                yield break;
            int runs = int.Parse(Environment.GetEnvironmentVariable("QUARN_SERIES_RUNS") ?? "400");
            IEnumerator ready = Ready(runs);
            while (ready.MoveNext())
                yield return ready.Current;
            int cpus = LevelEditor.AllowedCpuCount();
            float interval = editor.workerFrameInterval;
            double[] rates = new double[2], ratio = new double[4];
            int cuts = 0;
            // The cold pair first: it leaves a worker per CPU for the others.
            foreach (int mode in new[] { 3, 0, 1, 2 })
            {
                editor.workerFrameInterval = mode == 1 ? 0.0f : interval;
                editor.splitBlocks = mode != 2;
                cold = mode == 3;
                IEnumerator s = OneAgainstAll(runs, cpus, rates);
                while (s.MoveNext())
                    yield return s.Current;
                ratio[mode] = rates[1] / (cpus * rates[0]);
                if (mode == 0)
                    cuts = editor.blocksSplit;
            }
            cold = false;
            editor.workerFrameInterval = interval;
            editor.splitBlocks = true;
            Console.WriteLine("pair of series of " + runs + " runs, ratio to " + cpus + " x one worker: paced " + ratio[0].ToString("F3") + " unpaced "
                + ratio[1].ToString("F3") + " unsplit " + ratio[2].ToString("F3") + " cuts " + cuts + " cold " + ratio[3].ToString("F3"));
        }
    }
}
