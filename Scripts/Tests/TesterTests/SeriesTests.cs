using System.Collections;
using System.Diagnostics;
using System.IO;
using QuarnEngine;
using QuarnTests.Editor;

namespace QuarnTests.Tester
{
    // The play-tester's series on the Editor scene's level: run by run on this board, and split
    // over 1, 2 and 3 worker processes, with the same runs booked; its edge cases (no runs, a
    // count changed mid-series, a stop, a worker killed, a block's tail taken over); and the
    // statistics of a series.
    public class SeriesTests
    {
        // A series and its figures, as text to compare.
        static string Figures(LevelEditor e)
        {
            return "runs " + e.runsDone + " recorded " + e.recordedRuns + " moves " + Join(e.runMoves) + " scores " + Join(e.runScores)
                + " seeds " + Join(e.runSeeds) + " percents " + JoinF(e.runPercents) + " best " + e.bestMoves + "@" + e.bestRunIndex
                + " mean " + e.meanMoves + " sd " + e.stdDevMoves + " score " + e.meanScore + " list " + string.Join(",", System.Array.ConvertAll(e.ListedRuns().ToArray(), x => x.ToString()));
        }

        static string Join(int[] a) { return a == null ? "none" : string.Join(",", System.Array.ConvertAll(a, x => x.ToString())); }

        static string JoinF(float[] a) { return a == null ? "none" : string.Join(",", System.Array.ConvertAll(a, x => x.ToString("R"))); }

        // A series from the toolbar's button, its half-second waits skipped: the first run
        // starts at once, and once its last run is booked it returns to editing at once.
        public static IEnumerator Series(LevelEditor e, bool workers, int maxWorkers, int frames)
        {
            e.useWorkers = workers;
            e.maxWorkers = maxWorkers;
            e.StartTestRuns();
            e.CancelInvoke();
            e.StartFirstRun();
            for (int i = 0; i < frames && e.runsDone < e.seriesRunCount && e.workerNotice == null; i++)
                yield return null;
            Assert.IsTrue(e.runsDone == e.seriesRunCount, "the series ended within " + frames + " frames: " + e.runsDone);
            e.CancelInvoke();
            e.ReturnToEditing();
            Assert.IsFalse(e.testing, "back to editing");
        }

        public static IEnumerator Ready()
        {
            IEnumerator find = EditorScene.Find();
            while (find.MoveNext())
                yield return find.Current;
            LevelEditor e = EditorScene.editor;
            e.CancelInvoke();
            e.twoPassOption = false;
            e.twoPassOptionShown = false;
            e.runCount = 6;
            e.movesPerRun = 20;
            e.minPercent = 0.0f;
            e.resultsVisible = false;
            e.resultsCurrent = false;
            e.workerNotice = null;
            e.runsBookedPerFrame = 8;
            // A level random play wins in every run, in different moves and scores.
            File.Copy(Path.Combine(BoardSimulation.BuiltInFolder, "plain6" + LevelLoader.levelExtension), e.levelFolder + e.SaveFileName, true);
            e.editingEnabled = true;
            e.LoadLevel(e.levelName);
        }

        [Test]
        public static IEnumerator WorkersBookTheRunsTheBoardItselfBooks() { return EditorScene.Guard(WorkersBookTheRunsTheBoardItselfBooksSteps()); }

        static IEnumerator WorkersBookTheRunsTheBoardItselfBooksSteps()
        {
            IEnumerator ready = Ready();
            while (ready.MoveNext())
                yield return ready.Current;
            LevelEditor e = EditorScene.editor;
            float began = Time.realtimeSinceStartup;
            IEnumerator s = Series(e, false, 0, 200);
            while (s.MoveNext())
                yield return s.Current;
            Report(0, Time.realtimeSinceStartup - began);
            string here = Figures(e);
            Assert.Contains("runs 6 ", here, "six runs played");
            Assert.IsTrue(e.recordedRuns > 0 && e.resultsCurrent, "runs won and the results current: " + here);
            for (int i = 1; i < e.recordedRuns; i++)
                Assert.IsTrue(e.runSeeds[i] > e.runSeeds[i - 1] && e.runSeeds[i] < 6, "the seeds 0 to 5 in order: " + here);
            for (int n = 1; n <= 3; n++)
            {
                // The same series on this board right before, over the level as it is saved now.
                s = Series(e, false, 0, 200);
                while (s.MoveNext())
                    yield return s.Current;
                string board = Figures(e);
                float started = Time.realtimeSinceStartup;
                s = Series(e, true, n, 600);
                while (s.MoveNext())
                    yield return s.Current;
                Assert.AreEqual(board, Figures(e), n + " workers");
                Assert.IsTrue(e.workers == null && e.workerNotice == null, "the workers gone, no notice");
                Report(n, Time.realtimeSinceStartup - started);
            }
        }

        // Stops or resumes a process (SIGSTOP, SIGCONT): a worker on a core that something else
        // holds. Sent by the system call itself, at once: a worker must not get to its first
        // results while a helper process starts.
        [System.Runtime.InteropServices.DllImport("__Internal", EntryPoint = "kill")]
        static extern int SendSignal(int pid, int signal);

        static void Signal(int pid, string signal)
        {
            Assert.AreEqual(0, SendSignal(pid, signal == "STOP" ? 19 : 18), "SIG" + signal + " sent to " + pid);
        }

        // A worker held back from its start: the other one's block ends first, and that worker
        // takes over the held block's tail on its input; the held one is told where its block
        // now ends and plays only the head it keeps. The series books what the board books.
        [Test]
        public static IEnumerator AHeldBackWorkersTailGoesToANewWorkerWithTheSameRuns() { return EditorScene.Guard(AHeldBackWorkersTailGoesToANewWorkerWithTheSameRunsSteps()); }

        static IEnumerator AHeldBackWorkersTailGoesToANewWorkerWithTheSameRunsSteps()
        {
            IEnumerator ready = Ready();
            while (ready.MoveNext())
                yield return ready.Current;
            LevelEditor e = EditorScene.editor;
            e.runCount = 40;
            e.runsBookedPerFrame = 64;
            IEnumerator s = Series(e, false, 0, 400);
            while (s.MoveNext())
                yield return s.Current;
            string board = Figures(e);
            e.useWorkers = true;
            e.maxWorkers = 2;
            e.minSplitRuns = 4;
            try
            {
                // Workers started anew: a worker kept from a series before starts on its block
                // before it could be held back.
                e.StopWorkers();
                e.StartTestRuns();
                e.CancelInvoke();
                e.StartFirstRun();
                Assert.IsTrue(e.workers != null && e.workers.Length == 2, "two workers started");
                LevelEditor.Worker held = e.workers[0];
                Signal(held.pid, "STOP");
                for (int i = 0; i < 600 && e.blocksSplit == 0 && e.workerNotice == null; i++)
                    yield return null;
                Signal(held.pid, "CONT");
                Assert.AreEqual(1, e.blocksSplit, "the held block was cut once");
                Assert.IsTrue(e.workers.Length == 3 && e.workers[1].firstSeed == held.firstSeed + held.runs && e.workers[1].runs >= 4,
                              "the tail's block comes right after the held one, from where its block now ends");
                Assert.IsTrue(e.workers[1].pid == e.workers[2].pid && e.workers[1].pid != held.pid, "the tail goes to the other worker's process, no new one");
                for (int i = 0; i < 900 && e.runsDone < e.seriesRunCount && e.workerNotice == null; i++)
                    yield return null;
                Assert.AreEqual(board, Figures(e), "a cut series");
                Assert.IsTrue(held.by.received <= held.runs + 1, "the held worker played its head (and the run it had begun), not "
                              + held.by.received + " of the " + held.runs + " it kept");
                e.CancelInvoke();
                e.ReturnToEditing();
                Assert.IsTrue(e.workers == null && e.workerNotice == null, "the workers gone, no notice");
            }
            finally
            {
                e.minSplitRuns = 32;
                e.runCount = 6;
                e.runsBookedPerFrame = 8;
            }
        }

        static bool AllReceived(LevelEditor.Worker[] all)
        {
            foreach (LevelEditor.Worker w in all)
                lock (w.results)
                    if (w.received < w.runs)
                        return false;
            return true;
        }

        // The first worker held back while the later blocks end: the frames that wait for it book
        // nothing (seed order), and once its results are in, the whole backlog is booked within a
        // frame or two from the allowance those frames kept, not a few runs a frame.
        [Test]
        public static IEnumerator ResultsTheSeedOrderHeldBackAreBookedOnceTheirTurnComes() { return EditorScene.Guard(ResultsTheSeedOrderHeldBackAreBookedOnceTheirTurnComesSteps()); }

        static IEnumerator ResultsTheSeedOrderHeldBackAreBookedOnceTheirTurnComesSteps()
        {
            IEnumerator ready = Ready();
            while (ready.MoveNext())
                yield return ready.Current;
            LevelEditor e = EditorScene.editor;
            e.runCount = 45;
            e.runsBookedPerFrame = 2;
            e.useWorkers = true;
            e.maxWorkers = 3;
            e.splitBlocks = false;
            try
            {
                e.StopWorkers();
                e.StartTestRuns();
                e.CancelInvoke();
                e.StartFirstRun();
                Assert.IsTrue(e.workers != null && e.workers.Length == 3, "three workers started");
                LevelEditor.Worker[] all = e.workers;
                Signal(all[0].pid, "STOP");
                Stopwatch held = Stopwatch.StartNew();
                for (int i = 0; i < 600 && !(AllReceived(new[] { all[1], all[2] }) && held.Elapsed.TotalSeconds > 0.5); i++)
                    yield return null;
                Assert.AreEqual(0, e.runsDone, "nothing booked ahead of the held first block");
                Signal(all[0].pid, "CONT");
                for (int i = 0; i < 600 && !AllReceived(all) && e.workerNotice == null; i++)
                    yield return null;
                int frames = 0;
                for (; frames < 100 && e.runsDone < e.seriesRunCount && e.workerNotice == null; frames++)
                    yield return null;
                Assert.IsTrue(e.workerNotice == null && e.runsDone == 45, "the series ended: " + e.runsDone + " " + e.workerNotice);
                Assert.IsTrue(frames <= 2, "the backlog of " + (45 - 15) + " booked in " + frames + " frames");
                Assert.AreEqual(45, e.recordedRuns, "every run recorded");
                for (int i = 1; i < e.recordedRuns; i++)
                    Assert.IsTrue(e.runSeeds[i] == i, "the seeds in order: " + Join(e.runSeeds));
                e.CancelInvoke();
                e.ReturnToEditing();
            }
            finally
            {
                e.splitBlocks = true;
                e.runCount = 6;
                e.runsBookedPerFrame = 8;
            }
        }

        static void Report(int n, float seconds) { System.Console.WriteLine("series on " + (n == 0 ? "this board" : n + " workers") + ": " + seconds.ToString("F2") + " s"); }

        [Test]
        public static IEnumerator NoRunsEndAtOnceAndACountChangedMidSeriesKeepsTheArrays() { return EditorScene.Guard(NoRunsEndAtOnceAndACountChangedMidSeriesKeepsTheArraysSteps()); }

        static IEnumerator NoRunsEndAtOnceAndACountChangedMidSeriesKeepsTheArraysSteps()
        {
            IEnumerator ready = Ready();
            while (ready.MoveNext())
                yield return ready.Current;
            LevelEditor e = EditorScene.editor;
            e.runCount = 0;
            e.useWorkers = false;
            e.StartTestRuns();
            Assert.IsTrue(e.resultsVisible && e.recordedRuns == 0 && e.runMoves.Length == 0, "a series of no runs ends at once, nothing recorded");
            Assert.AreEqual(1.0f, e.ProgressFraction(), "its bar full, no division by zero");
            e.CancelInvoke();
            e.ReturnToEditing();
            e.useWorkers = false;
            e.runCount = 3;
            e.StartTestRuns();
            e.CancelInvoke();
            e.runCount = 2000;
            e.StartFirstRun();
            for (int i = 0; i < 200 && (e.testing || e.runEndedFlag); i++)
                yield return null;
            Assert.IsFalse(e.testing, "the series of three ended");
            Assert.AreEqual(3, e.runsDone, "it kept the count it started with");
            Assert.AreEqual(3, e.runMoves.Length, "its arrays too");
            e.runCount = 1;
            Assert.AreEqual(1.0f, e.ProgressFraction(), "one run: a full bar");
        }

        // A killed worker's seeds that it had not printed go to another worker, which plays
        // them after its own block: the series books what the board books, no run lost or
        // booked twice, and the editor names the worker it lost. Killed before its first result
        // (its block handed, none of it played) and after two of them. With no worker left the
        // series ends with a notice naming the last one, inventing nothing.
        [Test]
        public static IEnumerator AKilledWorkersRunsGoToAnotherAndWithNoneLeftTheSeriesEndsInventingNothing() { return EditorScene.Guard(AKilledWorkersRunsGoToAnotherAndWithNoneLeftTheSeriesEndsInventingNothingSteps()); }

        static IEnumerator AKilledWorkersRunsGoToAnotherAndWithNoneLeftTheSeriesEndsInventingNothingSteps()
        {
            IEnumerator ready = Ready();
            while (ready.MoveNext())
                yield return ready.Current;
            LevelEditor e = EditorScene.editor;
            float interval = e.workerFrameInterval;
            // runs, workers, results of the killed block's process before the kill
            int[][] cases = { new[] { 24, 2, 0 }, new[] { 60, 2, 2 }, new[] { 24, 1, 0 } };
            try
            {
                foreach (int[] c in cases)
                {
                    string what = c[0] + " runs on " + c[1] + " workers, killed after " + c[2] + " results";
                    e.runCount = c[0];
                    e.runsBookedPerFrame = 64;
                    string board = null;
                    if (c[1] > 1)
                    {
                        IEnumerator s = Series(e, false, 0, 400);
                        while (s.MoveNext())
                            yield return s.Current;
                        board = Figures(e);
                    }
                    e.workerFrameInterval = 0.0f;
                    e.useWorkers = true;
                    e.maxWorkers = c[1];
                    e.resultsVisible = false;
                    e.resultsCurrent = false;
                    e.StartTestRuns();
                    e.CancelInvoke();
                    e.StartFirstRun();
                    Assert.IsTrue(e.workers != null && e.workers.Length == c[1], what + ": the workers started");
                    LevelEditor.Worker killed = e.workers[c[1] - 1];
                    int pid = killed.pid;
                    // Held, then let go in short bursts until it has printed the results the
                    // case asks for, so it dies inside its block however loaded the machine is.
                    Signal(pid, "STOP");
                    for (int i = 0; i < 3000 && killed.received < c[2]; i++)
                    {
                        Signal(pid, "CONT");
                        System.Threading.Thread.Sleep(3);
                        Signal(pid, "STOP");
                        System.Threading.Thread.Sleep(5);
                    }
                    int had = killed.received;
                    Process.GetProcessById(pid).Kill();
                    Assert.IsTrue(had >= c[2] && had < killed.runs, what + ": killed in its block, after " + had);
                    for (int i = 0; i < 900 && e.testing && e.runsDone < e.seriesRunCount; i++)
                        yield return null;
                    if (board != null)
                    {
                        Assert.AreEqual(board, Figures(e), what);
                        Assert.IsTrue(e.workerNotice == null && e.blocksResumed == 1, what + ": resumed once, no notice: " + e.workerNotice);
                        Assert.IsTrue(e.workerReport != null && e.workerReport.Contains("(" + pid + ")"), what + ": the lost worker named: " + e.workerReport);
                        e.CancelInvoke();
                        e.ReturnToEditing();
                        continue;
                    }
                    Assert.IsFalse(e.testing, what + ": the series ended");
                    Assert.IsTrue(e.workerNotice != null && e.workerNotice.Contains("(" + pid + ")"), what + ": a notice names the worker: " + e.workerNotice);
                    Assert.IsTrue(e.runsDone <= killed.received && e.runsDone < e.seriesRunCount, what + ": the killed worker's runs are not made up: "
                                  + e.runsDone + " booked of " + killed.received + " printed");
                    Assert.IsFalse(e.resultsVisible && e.resultsCurrent, what + ": no results of a stopped series");
                }
            }
            finally
            {
                e.workerFrameInterval = interval;
            }
            // A stop from the progress dialog kills the workers at once.
            e.workerNotice = null;
            e.runCount = 12;
            e.runsBookedPerFrame = 8;
            e.maxWorkers = 1;
            e.StartTestRuns();
            e.CancelInvoke();
            e.StartFirstRun();
            int[] pids = { e.workers[0].pid };
            e.StopTestSeries();
            Assert.IsTrue(e.workers == null, "no workers kept");
            foreach (int p in pids)
                Assert.IsFalse(Directory.Exists("/proc/" + p) && !File.ReadAllText("/proc/" + p + "/stat").Contains(") Z "), "worker " + p + " gone");
            for (int i = 0; i < 120 && e.testing; i++)
                yield return null;
            e.runCount = 6;
        }

        // While its workers compute, the editor draws a frame only every workerFrameInterval;
        // the workers' last results wake it at once, however long the interval.
        [Test]
        public static IEnumerator WhileWorkersComputeTheEditorDrawsFewFramesAndWakesWhenTheyEnd() { return EditorScene.Guard(WhileWorkersComputeTheEditorDrawsFewFramesAndWakesWhenTheyEndSteps()); }

        static IEnumerator WhileWorkersComputeTheEditorDrawsFewFramesAndWakesWhenTheyEndSteps()
        {
            IEnumerator ready = Ready();
            while (ready.MoveNext())
                yield return ready.Current;
            LevelEditor e = EditorScene.editor;
            float kept = e.workerFrameInterval;
            // interval (s), workers; the second is far longer than any series of six runs.
            object[][] cases = { new object[] { 0.25f, 1 }, new object[] { 60.0f, 2 } };
            foreach (object[] c in cases)
            {
                // The same series on this board right before, over the level as it is saved now.
                IEnumerator s = Series(e, false, 0, 200);
                while (s.MoveNext())
                    yield return s.Current;
                string board = Figures(e);
                float interval = (float)c[0];
                e.workerFrameInterval = interval;
                e.useWorkers = true;
                e.maxWorkers = (int)c[1];
                e.StartTestRuns();
                e.CancelInvoke();
                Stopwatch clock = Stopwatch.StartNew();
                e.StartFirstRun();
                int frames = 0;
                for (; frames < 300 && e.runsDone < e.seriesRunCount && e.workerNotice == null; frames++)
                    yield return null;
                double seconds = clock.Elapsed.TotalSeconds;
                string what = "interval " + interval + ": " + frames + " frames in " + seconds.ToString("F2") + " s";
                Assert.AreEqual(board, Figures(e), "the same runs booked, " + what);
                // One frame an interval while they compute, and a frame or two to book the rest.
                Assert.IsTrue(frames <= seconds / interval + 3, "frames paced, " + what);
                Assert.IsTrue(seconds < interval / 2 || interval < 1.0f, "woken by the last results, " + what);
                e.CancelInvoke();
                e.ReturnToEditing();
            }
            e.workerFrameInterval = kept;
        }

        [Test]
        public static void TheResultsShowTheBestRunAndRoundedFigures()
        {
            LevelEditor e = QuarnEngine.Object.FindObjectOfType<LevelEditor>();
            // Two runs of 20 moves: the later with the higher score is the best.
            e.runMoves = new[] { 24, 20, 20, 0 };
            e.runScores = new[] { 9000, 5000, 12346, 0 };
            e.runSeeds = new[] { 3, 5, 8, 0 };
            e.runPercents = new[] { 50.0f, 62.34f, 75.06f, 0.0f };
            e.recordedRuns = 3;
            e.ComputeStatistics();
            Assert.AreEqual("20@2", e.bestMoves + "@" + e.bestRunIndex, "the later best run");
            Assert.AreEqual(12350, e.bestScoreRounded, "12346 shown as 12350");
            Assert.AreEqual(8, e.bestSeed, "its seed");
            Assert.AreEqual(10000, LevelEditor.RoundedMeanScore(12345.0f), "a mean of 12345");
            Assert.AreEqual(9000, LevelEditor.RoundedMeanScore(8600.0f), "a mean of 8600");
            string[] v = e.ResultValues();
            Assert.AreEqual("75.1 %", v[5], "the ratio to one decimal");
            Assert.AreEqual("21 +- 2", v[6], "moves and their spread");
            e.recordedRuns = 0;
            v = e.ResultValues();
            Assert.AreEqual(LevelEditor.Placeholder, v[3], "placeholders with no recorded run");
            // The list: among the first seven entries of the shown moves (the last left out).
            e.shownRunMoves = new[] { 5, 0, 7, 8, 9, 10, 11, 12, 13, 14 };
            Assert.AreEqual("0,2,3,4,5,6", string.Join(",", System.Array.ConvertAll(e.ListedRuns().ToArray(), x => x.ToString())), "at most seven, runs without moves skipped");
            e.shownRunMoves = new[] { 5, 6 };
            Assert.AreEqual(1, e.ListedRuns().Count, "of two entries the first only");
        }

        [Test]
        public static void TheProgressBarFillsHalvesInTwoPassesAndNeverDividesByZero()
        {
            LevelEditor e = QuarnEngine.Object.FindObjectOfType<LevelEditor>();
            bool testing = e.testing, first = e.firstPassPending, second = e.secondPassPending, option = e.twoPassOption;
            int count = e.runCount, done = e.runsDone;
            // two-pass option, first pending, second pending, runs done, run count, fill.
            object[][] cases =
            {
                new object[] { false, false, false, 0, 11, 0.01f }, new object[] { false, false, false, 5, 11, 0.5f },
                new object[] { false, false, false, 20, 11, 1.0f }, new object[] { false, false, false, 0, 1, 1.0f },
                new object[] { false, false, false, 0, 0, 1.0f }, new object[] { true, true, true, 10, 11, 0.5f },
                new object[] { true, false, true, 0, 11, 0.505f }, new object[] { true, false, true, 10, 11, 1.0f },
                new object[] { true, false, false, 5, 11, 0.5f },
            };
            e.testing = false;
            foreach (object[] c in cases)
            {
                e.twoPassOption = (bool)c[0];
                e.firstPassPending = (bool)c[1];
                e.secondPassPending = (bool)c[2];
                e.runsDone = (int)c[3];
                e.runCount = (int)c[4];
                Assert.AreNear((float)c[5], e.ProgressFraction(), 1e-5f, "fill of " + string.Join(" ", System.Array.ConvertAll(c, x => x.ToString())));
            }
            e.testing = testing;
            e.firstPassPending = first;
            e.secondPassPending = second;
            e.twoPassOption = option;
            e.runCount = count;
            e.runsDone = done;
        }

        [Test]
        public static IEnumerator TheFirstSeriesWithTheOptionOnIsFollowedByASecondPassOnce() { return EditorScene.Guard(TheFirstSeriesWithTheOptionOnIsFollowedByASecondPassOnceSteps()); }

        static IEnumerator TheFirstSeriesWithTheOptionOnIsFollowedByASecondPassOnceSteps()
        {
            IEnumerator ready = Ready();
            while (ready.MoveNext())
                yield return ready.Current;
            LevelEditor e = EditorScene.editor;
            e.twoPassOption = true;
            e.firstPassPending = true;
            e.runCount = 2;
            e.useWorkers = false;
            e.StartTestRuns();
            e.CancelInvoke();
            e.StartFirstRun();
            for (int i = 0; i < 100 && e.runsDone < 2; i++)
                yield return null;
            e.CancelInvoke();
            e.ReturnToEditing();
            Assert.IsTrue(e.testing && !e.firstPassPending && e.secondPassPending && e.runsDone == 0, "the second pass waiting");
            IEnumerator s;
            e.CancelInvoke();
            e.BeginTestSeries();
            e.CancelInvoke();
            e.StartFirstRun();
            for (int i = 0; i < 100 && e.runsDone < 2; i++)
                yield return null;
            e.CancelInvoke();
            e.ReturnToEditing();
            Assert.IsTrue(!e.testing && !e.secondPassPending, "no third pass");
            s = Series(e, false, 0, 100);
            while (s.MoveNext())
                yield return s.Current;
            Assert.IsFalse(e.testing, "a later series runs once");
            e.twoPassOption = false;
        }

        [Test]
        public static void WorkersGetTheirBlocksAsArgumentsAndOnlyWholeResultLinesCount()
        {
            // runs, workers, the blocks (first seed, count).
            object[][] blocks =
            {
                new object[] { 6, 1, "0,6" }, new object[] { 6, 2, "0,3,3,3" }, new object[] { 7, 3, "0,3,3,3,6,1" },
                new object[] { 2, 12, "0,1,1,1" }, new object[] { 50, 4, "0,13,13,13,26,13,39,11" },
            };
            foreach (object[] b in blocks)
                Assert.AreEqual((string)b[2], Join(LevelEditor.SeedBlocks((int)b[0], (int)b[1])), b[0] + " runs on " + b[1] + " workers");
            // Each argument reaches the worker whole: no shell, spaces and quotes kept.
            Assert.AreEqual("\"a b\" \"c\\\"d\" \"e\\\\\"", LevelEditor.JoinArguments(new[] { "a b", "c\"d", "e\\" }), "quoted arguments");
            object[][] lines =
            {
                new object[] { "result stop=10 score=4180 seed=0 effective=7", "10,4180,0,7" },
                new object[] { "result stop=-1 score=0 seed=12 effective=0", "-1,0,12,0" },
                new object[] { "result stop=10 score=4180 seed=0", null },
                new object[] { "result stop=10 score=41x0 seed=0 effective=7", null },
                new object[] { "result stop=10 score=4180 seed=0 effective=7 more", null },
                new object[] { "result seed=0 stop=10 score=4180 effective=7", null },
                new object[] { "result stop=99999999999 score=1 seed=0 effective=7", null },
                new object[] { "", null },
            };
            foreach (object[] l in lines)
            {
                int[] v = LevelEditor.ParseResultLine((string)l[0]);
                Assert.AreEqual((string)l[1], v == null ? null : Join(v), "line \"" + l[0] + "\"");
            }
            // A block's end as a worker prints it: its first seed and the runs it played.
            object[][] served =
            {
                new object[] { "served 40 12", "40,12" }, new object[] { "served 40", null }, new object[] { "served 40 -1", null },
                new object[] { "served 40 12 1", null }, new object[] { "servedx 40 12", null }, new object[] { "served 40 99999999999", null },
            };
            foreach (object[] l in served)
            {
                int[] v = LevelEditor.ParseServedLine((string)l[0]);
                Assert.AreEqual((string)l[1], v == null ? null : Join(v), "line \"" + l[0] + "\"");
            }
            // Cuts of a busy block: remaining runs, start-up and pace of a new worker, the busy
            // one's start-up left and pace, the least runs a cut gives; the runs the new worker
            // takes over (0: no cut).
            object[][] cuts =
            {
                new object[] { 100, 0.15, 0.0013, 0.0, 0.0013, 32, 0 },   // a lag shorter than a start-up's worth
                new object[] { 600, 0.15, 0.0013, 0.0, 0.0013, 32, 242 }, // a long lag: both end together
                new object[] { 600, 0.15, 0.0013, 0.0, 0.0013, 300, 0 },  // fewer runs than a cut must give
                new object[] { 240, 0.15, 0.0013, 0.05, 0.0013, 32, 81 }, // still starting, with many runs
                new object[] { 240, 0.26, 0.0013, 0.06, 0.0013, 32, 0 },  // still starting: not half a start-up earlier
                new object[] { 20, 0.3, 0.005, 0.0, 0.1, 4, 16 },         // overdue: as slow as it is late
                new object[] { 20, 0.3, 0.0, 0.0, 0.1, 4, 0 },            // no pace seen
            };
            foreach (object[] c in cuts)
                Assert.AreEqual((int)c[6], LevelEditor.TailToTakeOver((int)c[0], (double)c[1], (double)c[2], (double)c[3], (double)c[4], (int)c[5]),
                                "a cut of " + c[0] + " runs left at " + c[4] + " s a run");
            // The output's result lines, read as bytes in chunks of every size: lines end at a
            // line feed, a carriage return or both, as a text reader ends them, and the last one
            // may end the output without a break.
            string output = "run level=x\nmove 1 swap=1,2>1,3\nresult stop=3 score=1 seed=0 effective=1\r\nresul\n\nresults\rboard 1;2\n"
                + "serve 0 1\nserved 0 2\nrefused: x\nsresult\n"
                + "result stop=4 score=2 seed=1 effective=\u00e92\nresult stop=5 score=3 seed=2 effective=3";
            string expected = "result stop=3 score=1 seed=0 effective=1|results|served 0 2|result stop=4 score=2 seed=1 effective=\u00e92|result stop=5 score=3 seed=2 effective=3";
            byte[] bytes = System.Text.Encoding.UTF8.GetBytes(output);
            foreach (int chunk in new[] { 1, 2, 5, 7, bytes.Length })
            {
                LevelEditor.ResultLineScanner scanner = new LevelEditor.ResultLineScanner();
                System.Collections.Generic.List<string> found = new System.Collections.Generic.List<string>();
                for (int at = 0; at < bytes.Length; at += chunk)
                {
                    byte[] part = new byte[System.Math.Min(chunk, bytes.Length - at)];
                    System.Array.Copy(bytes, at, part, 0, part.Length);
                    scanner.Feed(part, part.Length, found);
                }
                scanner.End(found);
                Assert.AreEqual(expected, string.Join("|", found.ToArray()), "chunks of " + chunk + " bytes");
            }
        }

        [Test]
        public static void TheStatisticsHelpersAnswerAsTheirTablesSay()
        {
            int[] a = { 2, 4, 4, 4, 5, 5, 7, 9 };
            Assert.AreNear(2.138f, EditorMath.StandardDeviation(a, 8), 0.001f, "sample deviation");
            Assert.AreEqual(0.0f, EditorMath.StandardDeviation(a, 1), "one value");
            Assert.AreEqual(5.0f, EditorMath.Mean(a, 8), "mean");
            Assert.AreEqual(40.0f, EditorMath.Sum(a, 8), "sum");
            Assert.AreEqual(0.0f, EditorMath.Sum(a, 0), "sum of none");
            Assert.AreEqual(0, EditorMath.MinPositive(new[] { 0, 5, 3 }, 3), "the first value seeds the minimum");
            Assert.AreEqual(2, EditorMath.IndexOfMinPositive(new[] { 6, 5, 3, 0 }, 4), "index of the least positive");
            Assert.AreEqual(1, EditorMath.SortPairsAscending(new[] { 3, 1, 1 }, new[] { 0, 2, 2 }, 3), "least of a");
            Assert.AreEqual(2, EditorMath.SortPairsDescending(new[] { 3, 1, 1 }, new[] { 0, 2, 2 }, 3), "equal a and b: the last");
            Assert.AreEqual(1, EditorMath.SortPairsDescending(new[] { 3, 1, 1 }, new[] { 0, 3, 2 }, 3), "equal a: the larger b");
            Assert.AreEqual(9, EditorMath.Max(a, 8), "max");
            // Over no values the extremes are 0, as the sum is.
            foreach (int[] none in new int[][] { new int[0], a })
            {
                int count = none.Length == 0 ? 3 : 0;
                string what = none.Length + " values, count " + count;
                Assert.AreEqual(0, EditorMath.MinPositive(none, count), what + ": least positive");
                Assert.AreEqual(0, EditorMath.Max(none, count), what + ": max");
                Assert.AreEqual(0, EditorMath.SortPairsAscending(none, none, count), what + ": least of a");
            }
        }
    }
}
