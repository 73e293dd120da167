using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using QuarnEngine;
using Debug = QuarnEngine.Debug;

// A series over every CPU the player may run on: the seeds are split into contiguous blocks,
// one headless `--board-sim` player process per block over the saved level, and the results
// come back in seed order, a bounded number booked per frame so the progress dialog moves.
// No shell is involved: the player is started directly with its arguments. Their output is
// read on the runtime's own threads and only queued there; the main thread never waits on a
// pipe. A worker that dies early or prints a result line that does not read ends the series
// with a notice, and nothing is made up for its runs. Workers are killed by their id when the
// series stops and when the editor goes. Each worker's two pipes are read by threads of its
// own that only block on the pipe (the runtime's pooled asynchronous reads hand lines over
// far too slowly for a series). A worker whose block ends while another still has many runs
// to go takes over that block's tail in a new process (see RebalanceWorkers).
public partial class LevelEditor
{
    public bool useWorkers = true;
    public int maxWorkers;
    // Results booked per 1/60 s (a frame of the paced series books a few sixtieths' worth, so
    // pacing never slows the booking down).
    public int runsBookedPerFrame = 64;
    // The runs the booking may take now: runsBookedPerFrame per 1/60 s since the series began,
    // less those booked, and at most a second's worth. Results the seed order holds back (a
    // later block's, while an earlier block's are still coming) keep their share, so they are
    // booked as soon as their turn comes, not at the pace of the frames after the last worker.
    double bookingAllowance;
    // While workers compute, this process draws a frame at most this often (seconds): every
    // frame the software renderer draws takes CPU time from the workers, and the progress
    // dialog needs no more. A worker whose output ends wakes the frame at once.
    public float workerFrameInterval = 0.1f;
    // Wall-clock seconds (a headless run's frame clock stands still while a frame waits).
    static readonly Stopwatch wallClock = Stopwatch.StartNew();
    static double WallTime() { return wallClock.Elapsed.TotalSeconds; }
    double lastBookingAt;
    // A block is cut only when its tail would give the new process this many runs at least.
    public int minSplitRuns = 32;
    public bool splitBlocks = true;
    public int blocksSplit; // the blocks cut in the last series
    int workerLimit;
    bool cutsFailed; // a tail's worker could not start: this series cuts no more
    string workerExe, workerLevel;
    public string workerNotice;
    public const string WorkerFailedNotice = "The test series stopped: a worker process ";

    public class Worker
    {
        public Process process;
        public int firstSeed;
        public int runs;
        public int booked;
        public int received;
        public readonly Queue<int[]> results = new Queue<int[]>();
        public bool outputDone;
        public string failure;
        public int pid;
        // Wall-clock seconds: the process started, its first and its latest result read.
        public double startedAt, firstResultAt, lastResultAt;
        public bool rebalanced; // a frame has seen its block end (it frees a process for a cut)
        public bool cut;        // another process took over its block's tail
    }

    public Worker[] workers;
    public string seriesHome;
    static int seriesSnapshots;

    void RemoveSeriesHome()
    {
        string home = seriesHome;
        seriesHome = null;
        try
        {
            if (home != null && Directory.Exists(home))
                Directory.Delete(home, true);
        }
        catch (Exception)
        {
        }
    }
    public float workersStartedAt;

    // The CPUs of this process's affinity mask (the kernel's list in /proc), else the count
    // the runtime reports.
    public static int AllowedCpuCount()
    {
        try
        {
            foreach (string line in File.ReadAllLines("/proc/self/status"))
            {
                if (!line.StartsWith("Cpus_allowed_list:", StringComparison.Ordinal))
                    continue;
                int count = 0;
                foreach (string part in line.Substring(18).Trim().Split(','))
                {
                    string[] range = part.Split('-');
                    int a = int.Parse(range[0], CultureInfo.InvariantCulture);
                    int b = range.Length > 1 ? int.Parse(range[1], CultureInfo.InvariantCulture) : a;
                    count += b - a + 1;
                }
                if (count > 0)
                    return count;
            }
        }
        catch (Exception)
        {
        }
        return Math.Max(1, Environment.ProcessorCount);
    }

    // The player's executable and its data folder (the parent of the Managed folder).
    public static string PlayerExecutable()
    {
        try
        {
            return Process.GetCurrentProcess().MainModule.FileName;
        }
        catch (Exception)
        {
            return null;
        }
    }

    public static string DataFolder()
    {
        string managed = Path.GetDirectoryName(typeof(LevelEditor).Assembly.Location);
        return Path.GetDirectoryName(managed);
    }

    // One argument as the runtime's process start splits the argument text: quoted, with
    // backslashes before a quote doubled and the quote escaped.
    public static string QuoteArgument(string a)
    {
        System.Text.StringBuilder s = new System.Text.StringBuilder("\"");
        int slashes = 0;
        foreach (char c in a)
        {
            if (c == '\\')
            {
                slashes++;
                continue;
            }
            if (c == '"')
                s.Append('\\', slashes * 2 + 1);
            else
                s.Append('\\', slashes);
            slashes = 0;
            s.Append(c);
        }
        s.Append('\\', slashes * 2);
        s.Append('"');
        return s.ToString();
    }

    public static string JoinArguments(IList<string> args)
    {
        System.Text.StringBuilder s = new System.Text.StringBuilder();
        for (int i = 0; i < args.Count; i++)
        {
            if (i > 0)
                s.Append(' ');
            s.Append(QuoteArgument(args[i]));
        }
        return s.ToString();
    }

    // The blocks of a series: n contiguous seed ranges of near-equal size from seed 0.
    public static int[] SeedBlocks(int runs, int n)
    {
        n = Math.Max(1, Math.Min(n, runs));
        int[] blocks = new int[n * 2];
        int per = (runs + n - 1) / n, first = 0;
        for (int i = 0; i < n; i++)
        {
            int count = Math.Min(per, runs - first);
            blocks[2 * i] = first;
            blocks[2 * i + 1] = Math.Max(0, count);
            first += count;
        }
        return blocks;
    }

    // "result stop=M score=S seed=K effective=E": the four values, or null for any other text.
    public static int[] ParseResultLine(string line)
    {
        string[] parts = line.Split(' ');
        string[] keys = { "stop=", "score=", "seed=", "effective=" };
        if (parts.Length != 5 || parts[0] != "result")
            return null;
        int[] values = new int[4];
        for (int i = 0; i < 4; i++)
        {
            if (!parts[i + 1].StartsWith(keys[i], StringComparison.Ordinal))
                return null;
            if (!int.TryParse(parts[i + 1].Substring(keys[i].Length), NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out values[i]))
                return null;
        }
        return values;
    }

    public bool StartWorkers()
    {
        string exe = PlayerExecutable();
        if (exe == null || !File.Exists(exe))
            return false;
        // The workers run in a data home of their own, empty, holding a copy of the level as
        // the series saved it: a save or a rebuild while they start (the settings page stays
        // usable) reaches none of them, nothing in the editor's own data home (preferences, the
        // game state) changes how they play, and nothing they store at exit lands there.
        string level;
        try
        {
            seriesHome = Path.Combine(Path.GetTempPath(), "quarn-series-" + Process.GetCurrentProcess().Id + "-" + (++seriesSnapshots));
            Directory.CreateDirectory(seriesHome);
            level = Path.Combine(seriesHome, WorkingLevelName + LevelLoader.levelExtension);
            File.Copy(Path.GetFullPath(levelFolder + SaveFileName), level, true);
        }
        catch (Exception e)
        {
            Debug.LogWarning("The level could not be copied for the workers; the series runs here: " + e.Message);
            RemoveSeriesHome();
            return false;
        }
        int n = maxWorkers > 0 ? maxWorkers : AllowedCpuCount();
        int[] blocks = SeedBlocks(seriesRunCount, n);
        List<Worker> started = new List<Worker>();
        workerNotice = null;
        workersStartedAt = Time.realtimeSinceStartup;
        workerLimit = n;
        workerExe = exe;
        workerLevel = level;
        blocksSplit = 0;
        cutsFailed = false;
        try
        {
            for (int i = 0; i < blocks.Length / 2; i++)
                if (blocks[2 * i + 1] > 0)
                    started.Add(StartWorker(blocks[2 * i], blocks[2 * i + 1]));
        }
        catch (Exception e)
        {
            Debug.LogWarning("Worker processes could not start; the series runs here: " + e.Message);
            workers = started.ToArray();
            StopWorkers();
            return false;
        }
        workers = started.ToArray();
        lastBookingAt = WallTime();
        bookingAllowance = 0.0;
        return true;
    }

    // A worker process for the block of `runs` seeds from `firstSeed`, its pipes read.
    Worker StartWorker(int firstSeed, int runs)
    {
        Worker w = new Worker();
        w.firstSeed = firstSeed;
        w.runs = runs;
        List<string> args = new List<string>();
        args.Add("--data");
        args.Add(DataFolder());
        args.Add("--headless");
        args.Add("--board-sim");
        args.Add(workerLevel);
        args.Add("--first-seed");
        args.Add(w.firstSeed.ToString(CultureInfo.InvariantCulture));
        args.Add("--runs");
        args.Add(w.runs.ToString(CultureInfo.InvariantCulture));
        args.Add("--moves");
        args.Add(movesPerRun.ToString(CultureInfo.InvariantCulture));
        ProcessStartInfo info = new ProcessStartInfo(workerExe, JoinArguments(args));
        info.UseShellExecute = false;
        info.RedirectStandardOutput = true;
        info.RedirectStandardError = true;
        info.RedirectStandardInput = false;
        info.CreateNoWindow = true;
        info.EnvironmentVariables["XDG_DATA_HOME"] = seriesHome;
        Process p = new Process();
        p.StartInfo = info;
        w.startedAt = WallTime();
        p.Start();
        w.process = p;
        w.pid = p.Id;
        StartReader(w, p.StandardOutput.BaseStream, true);
        StartReader(w, p.StandardError.BaseStream, false);
        return w;
    }

    // The runs of a block's tail a new worker should take over so that both end together, or 0
    // when the cut is not worth it. The busy worker has `remaining` runs to go and plays them at
    // `busyPace` seconds a run after `busyStartup` more seconds of its own start-up; the new
    // one starts after `startup` and plays at `pace`. A cut must give the new worker `minRuns`
    // runs at least and bring the end forward by half a start-up at least (a start-up costs
    // the others CPU, and the estimates are rough).
    public static int TailToTakeOver(int remaining, double startup, double pace, double busyStartup, double busyPace, int minRuns)
    {
        if (remaining <= 0 || pace <= 0.0 || busyPace <= 0.0 || startup < 0.0 || busyStartup < 0.0)
            return 0;
        double alone = busyStartup + remaining * busyPace;
        int keep = (int)Math.Ceiling((startup - busyStartup + remaining * pace) / (busyPace + pace));
        int give = remaining - Math.Max(0, keep);
        if (give < Math.Max(1, minRuns))
            return 0;
        double together = Math.Max(busyStartup + (remaining - give) * busyPace, startup + give * pace);
        return alone - together >= startup / 2.0 ? give : 0;
    }

    // While fewer processes run than the series may use (a worker's block is done), the worker
    // with most runs to go hands the tail of its block to a new process, cut where both should
    // end together by the start-ups and paces seen so far: one that has printed its first
    // results plays at its own pace, one still starting is due to start as the others did, and
    // one overdue for its first result is as slow as it is late. The seeds stay in contiguous
    // blocks in seed order, each played by one process, so the same results are booked in the
    // same order. A cut block's process is stopped once it has printed its shortened block.
    void RebalanceWorkers()
    {
        Worker[] all = workers;
        if (all == null)
            return;
        foreach (Worker w in all)
        {
            if (!w.cut || w.process == null || !OutputComplete(w))
                continue;
            w.cut = false;
            try
            {
                if (!w.process.HasExited)
                    w.process.Kill();
            }
            catch (Exception)
            {
            }
        }
        foreach (Worker w in all)
            if (OutputComplete(w))
                w.rebalanced = true;
        if (!splitBlocks || cutsFailed)
            return;
        double now = WallTime();
        int running = 0, started = 0, paced = 0;
        double startup = 0.0, pace = 0.0;
        Worker busy = null;
        int left = 0;
        foreach (Worker b in all)
        {
            lock (b.results)
            {
                if (b.failure != null)
                    continue;
                if (b.received >= 1)
                {
                    started++;
                    startup += b.firstResultAt - b.startedAt;
                }
                bool complete = b.received >= b.runs || b.outputDone;
                if (complete && b.received >= 2)
                {
                    paced++;
                    pace += (b.lastResultAt - b.firstResultAt) / (b.received - 1);
                }
                if (complete)
                    continue;
                running++;
                if (b.runs - b.received > left)
                {
                    busy = b;
                    left = b.runs - b.received;
                }
            }
        }
        if (busy == null || running >= workerLimit || started == 0 || paced == 0)
            return;
        startup /= started;
        pace /= paced;
        double busyStartup = 0.0, busyPace;
        lock (busy.results)
        {
            double elapsed = now - busy.startedAt;
            if (busy.received >= 2)
                busyPace = (now - busy.firstResultAt) / (busy.received - 1);
            else if (elapsed < startup)
            {
                busyStartup = startup - elapsed;
                busyPace = pace;
            }
            else
                busyPace = Math.Max(pace, elapsed - startup);
        }
        int give = TailToTakeOver(left, startup, pace, busyStartup, busyPace, minSplitRuns);
        if (give == 0)
            return;
        int cutAt = busy.firstSeed + busy.runs - give;
        Worker tail;
        try
        {
            tail = StartWorker(cutAt, give);
        }
        catch (Exception e)
        {
            Debug.LogWarning("A worker for the tail of a block could not start: " + e.Message);
            cutsFailed = true;
            return;
        }
        bool taken;
        lock (busy.results)
        {
            // The busy worker may have printed past the cut meanwhile: then it keeps its block.
            taken = busy.received < cutAt - busy.firstSeed && busy.failure == null && !busy.outputDone;
            if (taken)
            {
                busy.runs = cutAt - busy.firstSeed;
                busy.cut = true;
            }
        }
        if (!taken)
        {
            try
            {
                tail.process.Kill();
                tail.process.WaitForExit(2000);
            }
            catch (Exception)
            {
            }
            tail.process.Dispose();
            return;
        }
        List<Worker> list = new List<Worker>(all);
        list.Insert(list.IndexOf(busy) + 1, tail);
        workers = list.ToArray();
        blocksSplit++;
    }

    // Pulsed by the reader threads when a worker's output is complete (its last result, its
    // end or a bad line), so a paced frame that waits for the workers wakes at once.
    static readonly object workerSignal = new object();

    static void SignalWorkers()
    {
        lock (workerSignal)
            System.Threading.Monitor.PulseAll(workerSignal);
    }

    static bool OutputComplete(Worker w)
    {
        lock (w.results)
            return w.received >= w.runs || w.outputDone || w.failure != null;
    }

    // A worker whose block is done that no frame has seen yet: a tail may go to a new process.
    bool IdleWorkerWaiting(Worker[] all)
    {
        if (!splitBlocks)
            return false;
        foreach (Worker w in all)
            if (!w.rebalanced && OutputComplete(w))
                return true;
        return false;
    }

    // Holds the frame back until workerFrameInterval has passed since the last booking, unless
    // every worker's output is complete (then the rest is booked as fast as frames go) or a
    // worker's block is done (it may take over another's tail at once).
    void PaceWorkerFrame()
    {
        Worker[] all = workers;
        double wait = workerFrameInterval - (WallTime() - lastBookingAt);
        if (all == null || wait <= 0.0)
            return;
        lock (workerSignal)
        {
            while (wait > 0.0)
            {
                bool complete = true;
                foreach (Worker w in all)
                    complete &= OutputComplete(w);
                if (complete || IdleWorkerWaiting(all))
                    return;
                System.Threading.Monitor.Wait(workerSignal, Math.Max(1, (int)(wait * 1000.0)));
                wait = workerFrameInterval - (WallTime() - lastBookingAt);
            }
        }
    }

    // A background thread that reads one of a worker's pipes to its end: the output's result
    // lines go to the worker's queue, the error output is drained and dropped. The moves a
    // worker prints before each result are skipped as bytes, never decoded into text.
    static void StartReader(Worker w, Stream pipe, bool output)
    {
        System.Threading.Thread t = new System.Threading.Thread(delegate()
        {
            try
            {
                byte[] buffer = new byte[65536];
                ResultLineScanner scanner = new ResultLineScanner();
                List<string> lines = new List<string>();
                int n;
                while ((n = pipe.Read(buffer, 0, buffer.Length)) > 0)
                {
                    if (!output)
                        continue;
                    scanner.Feed(buffer, n, lines);
                    foreach (string line in lines)
                        OnWorkerLine(w, line);
                    lines.Clear();
                }
                if (output)
                {
                    scanner.End(lines);
                    foreach (string line in lines)
                        OnWorkerLine(w, line);
                }
            }
            catch (Exception)
            {
            }
            if (output)
                OnWorkerLine(w, null);
        });
        t.IsBackground = true;
        t.Start();
    }

    // Splits output bytes into lines as a text reader does (at a line feed, a carriage return or
    // both) and keeps only the lines that begin with "result", decoded; the rest are skipped.
    public class ResultLineScanner
    {
        static readonly byte[] prefix = System.Text.Encoding.ASCII.GetBytes("result");
        readonly MemoryStream kept = new MemoryStream();
        int seen;          // bytes of the current line so far
        bool matching = true;
        bool afterReturn;  // the last byte ended a line with a carriage return

        public void Feed(byte[] bytes, int count, List<string> lines)
        {
            int i = 0;
            while (i < count)
            {
                byte b = bytes[i];
                if (b == (byte)'\n' || b == (byte)'\r')
                {
                    if (!(b == (byte)'\n' && afterReturn && seen == 0))
                        EndLine(lines);
                    afterReturn = b == (byte)'\r';
                    i++;
                    continue;
                }
                afterReturn = false;
                if (!matching)
                {
                    // The rest of a line that is no result (most of the output: the moves) is
                    // only run over to its end.
                    int start = i;
                    while (i < count && (b = bytes[i]) != (byte)'\n' && b != (byte)'\r')
                        i++;
                    seen += i - start;
                    continue;
                }
                if (seen < prefix.Length && b != prefix[seen])
                {
                    matching = false;
                    continue;
                }
                kept.WriteByte(b);
                seen++;
                i++;
            }
        }

        // The last line, when the output ends without a line break.
        public void End(List<string> lines)
        {
            if (seen > 0)
                EndLine(lines);
        }

        void EndLine(List<string> lines)
        {
            if (matching && seen >= prefix.Length)
                lines.Add(System.Text.Encoding.UTF8.GetString(kept.GetBuffer(), 0, (int)kept.Length));
            kept.SetLength(0);
            seen = 0;
            matching = true;
        }
    }

    // On a reader thread: only the queue and the worker's flags change, under the worker's lock.
    static void OnWorkerLine(Worker w, string line)
    {
        if (line != null && !line.StartsWith("result", StringComparison.Ordinal))
            return;
        bool complete;
        lock (w.results)
        {
            if (line == null)
                w.outputDone = true;
            else if (w.failure == null && w.received < w.runs) // past a cut block's end, the seeds are another's
            {
                int[] values = ParseResultLine(line);
                if (values == null)
                    w.failure = "printed a result that does not read: " + line;
                else
                {
                    w.results.Enqueue(values);
                    w.received++;
                    w.lastResultAt = WallTime();
                    if (w.received == 1)
                        w.firstResultAt = w.lastResultAt;
                }
            }
            complete = w.received >= w.runs || w.outputDone || w.failure != null;
        }
        if (complete)
            SignalWorkers();
    }

    // Books the workers' results in seed order, as many as the booking allowance holds (at
    // least runsBookedPerFrame a frame, at most a second's worth).
    public void PumpWorkers()
    {
        if (workers == null)
            return;
        PaceWorkerFrame();
        RebalanceWorkers();
        double now = WallTime();
        int perFrame = Math.Max(1, runsBookedPerFrame);
        bookingAllowance = Math.Min(60.0 * perFrame, bookingAllowance + (now - lastBookingAt) * 60.0 * perFrame);
        lastBookingAt = now;
        int budget = Math.Max(perFrame, (int)bookingAllowance);
        bookingAllowance = Math.Max(0.0, bookingAllowance - BookWorkerResults(budget));
    }

    // Books up to `budget` results in seed order; the count booked.
    int BookWorkerResults(int budget)
    {
        int booked = 0;
        for (int i = 0; i < workers.Length && booked < budget && workers != null; i++)
        {
            Worker w = workers[i];
            while (w.booked < w.runs && booked < budget)
            {
                int[] r = null;
                string failure;
                bool done;
                lock (w.results)
                {
                    if (w.results.Count > 0)
                        r = w.results.Dequeue();
                    failure = w.failure;
                    done = w.outputDone;
                }
                if (r == null)
                {
                    if (failure != null || done)
                        FailWorkers(w, failure ?? "ended after " + w.booked + " of its " + w.runs + " runs");
                    return booked;
                }
                w.booked++;
                booked++;
                RecordWorkerRun(r[0], r[1], r[2], r[3]);
                if (workers == null)
                    return booked;
            }
            if (w.booked < w.runs)
                return booked;
        }
        return booked;
    }

    void FailWorkers(Worker w, string why)
    {
        workerNotice = WorkerFailedNotice + "(" + w.pid + ") " + why;
        Debug.LogWarning(workerNotice);
        StopWorkers();
        StopTestSeries();
    }

    // Kills every worker still running, by its id, and lets go of them.
    public void StopWorkers()
    {
        Worker[] all = workers;
        workers = null;
        if (all == null)
            return;

        foreach (Worker w in all)
        {
            if (w.process == null)
                continue;
            try
            {
                if (!w.process.HasExited)
                    w.process.Kill();
                w.process.WaitForExit(2000);
            }
            catch (Exception)
            {
            }
            w.process.Dispose();
            w.process = null;
        }
        RemoveSeriesHome();
    }
}
