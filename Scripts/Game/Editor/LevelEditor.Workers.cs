using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using QuarnEngine;
using Debug = QuarnEngine.Debug;

// A series over every CPU the player may run on: one headless `--board-sim --serve` player
// process per CPU over the saved level, started once and kept, idle on its input, for the
// editor's next series. The seeds are split into contiguous blocks, one per process at first,
// handed over each process's standard input; the results come back in seed order, a bounded
// number booked per frame so the progress dialog moves. No shell is involved: the player is
// started directly with its arguments. Each process's two pipes are read by threads of its own
// that only block on the pipe (the runtime's pooled asynchronous reads hand lines over far too
// slowly for a series) and that, when their process has served its block, hand it the next one
// at once: a block of a process that died, else the tail cut from the block with the most runs
// to go (see HandNext). A process that dies has the seeds it had not printed played by another,
// and the editor says so; only when no process is left, or one prints a line that does not
// read, does the series end, with a notice, and nothing is made up for the runs. Workers are
// killed by their id when a series stops or fails and when the editor goes.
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
    // dialog needs no more. The workers' last results wake the frame at once.
    public float workerFrameInterval = 0.1f;
    // Wall-clock seconds (a headless run's frame clock stands still while a frame waits).
    static readonly Stopwatch wallClock = Stopwatch.StartNew();
    static double WallTime() { return wallClock.Elapsed.TotalSeconds; }
    double lastBookingAt;
    // A block is cut only when its tail would give the idle process this many runs at least
    // (a process already running takes a tail at the cost of one line on its input).
    public int minSplitRuns = 4;
    public bool splitBlocks = true;
    public int blocksSplit;   // the blocks cut in the last series
    public int blocksResumed; // the blocks of a dead worker that another played, in the last series
    string workerExe, workerLevel;
    public string workerNotice;
    // The last worker lost in a series whose runs another worker took over, for the log.
    public string workerReport;
    public const string WorkerFailedNotice = "The test series stopped: a worker process ";
    public const string WorkerLostReport = "A worker process ";

    // A block of seeds and the process that plays it.
    public class Worker
    {
        public Process process;
        public int pid;
        public int firstSeed;
        public int runs;
        public int booked;
        public int received;
        public readonly Queue<int[]> results = new Queue<int[]>();
        // Wall-clock seconds: the block handed, its first and its latest result read.
        public double startedAt, firstResultAt, lastResultAt;
        public WorkerProcess by;
    }

    // A worker process and the blocks handed to it that it has not served yet, in order.
    public class WorkerProcess
    {
        public Process process;
        public int pid;
        public StreamWriter input;
        public readonly List<Worker> handed = new List<Worker>();
        public bool ended;
        public int received; // results read, of every block
        // Wall-clock seconds: the process started, its first and its latest result read.
        public double startedAt, firstResultAt, lastResultAt;
    }

    // The workers, kept from one series to the next, and the series they play; their reader
    // threads change it only under `sync`.
    public class WorkerSeries
    {
        public readonly object sync = new object();
        public string exe, level;
        public int moves;
        public readonly List<WorkerProcess> processes = new List<WorkerProcess>();
        public bool stopped; // the workers are killed
        // The series: its blocks in seed order, the workers it uses (the first of `processes`).
        public bool active;
        public readonly List<Worker> blocks = new List<Worker>();
        public readonly List<WorkerProcess> members = new List<WorkerProcess>();
        public readonly Queue<Worker> orphans = new Queue<Worker>(); // blocks of dead workers
        public readonly List<string> reports = new List<string>();
        public string failure;
        public bool split = true;
        public int minSplitRuns;
        public int cuts, resumed;

        public void BeginSeries(bool splitBlocks, int minRuns)
        {
            active = true;
            blocks.Clear();
            members.Clear();
            orphans.Clear();
            reports.Clear();
            failure = null;
            split = splitBlocks;
            minSplitRuns = minRuns;
            cuts = 0;
            resumed = 0;
        }
    }

    WorkerSeries series;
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

    // Starts a series over the workers: those kept from the last series that have printed all
    // they were handed, and new ones up to the count the series may use. A worker kept plays the
    // level as this series saved it (the copy in the workers' home is replaced while none of them
    // reads it) with the same moves per run; with other moves, or another player, the workers
    // are all started anew.
    public bool StartWorkers()
    {
        string exe = PlayerExecutable();
        if (exe == null || !File.Exists(exe))
            return false;
        WorkerSeries pool = series;
        if (pool != null && (pool.exe != exe || pool.moves != movesPerRun))
        {
            StopWorkers();
            pool = null;
        }
        // The workers run in a data home of their own, empty, holding a copy of the level as
        // the series saved it: a save or a rebuild while they start (the settings page stays
        // usable) reaches none of them, nothing in the editor's own data home (preferences, the
        // game state) changes how they play, and nothing they store at exit lands there.
        if (pool == null)
        {
            pool = new WorkerSeries();
            pool.exe = exe;
            pool.moves = movesPerRun;
            series = pool;
            seriesHome = Path.Combine(Path.GetTempPath(), "quarn-series-" + Process.GetCurrentProcess().Id + "-" + (++seriesSnapshots));
            pool.level = Path.Combine(seriesHome, WorkingLevelName + LevelLoader.levelExtension);
        }
        List<WorkerProcess> stale = new List<WorkerProcess>();
        lock (pool.sync)
        {
            foreach (WorkerProcess w in pool.processes)
                if (w.ended || !AllReceived(w.handed))
                    stale.Add(w);
            foreach (WorkerProcess w in stale)
            {
                w.ended = true;
                pool.processes.Remove(w);
            }
            pool.BeginSeries(splitBlocks, minSplitRuns);
        }
        KillProcesses(stale);
        try
        {
            Directory.CreateDirectory(seriesHome);
            File.Copy(Path.GetFullPath(levelFolder + SaveFileName), pool.level, true);
        }
        catch (Exception e)
        {
            Debug.LogWarning("The level could not be copied for the workers; the series runs here: " + e.Message);
            StopWorkers();
            return false;
        }
        int n = maxWorkers > 0 ? maxWorkers : AllowedCpuCount();
        int[] blocks = SeedBlocks(seriesRunCount, n);
        workerNotice = null;
        workerReport = null;
        workersStartedAt = Time.realtimeSinceStartup;
        workerExe = exe;
        workerLevel = pool.level;
        blocksSplit = 0;
        blocksResumed = 0;
        try
        {
            lock (pool.sync)
            {
                double now = WallTime();
                for (int i = 0; i < blocks.Length / 2; i++)
                {
                    if (blocks[2 * i + 1] <= 0)
                        continue;
                    Worker b = new Worker();
                    b.firstSeed = blocks[2 * i];
                    b.runs = blocks[2 * i + 1];
                    pool.blocks.Add(b);
                    bool kept = pool.members.Count < pool.processes.Count;
                    WorkerProcess w = kept ? pool.processes[pool.members.Count] : StartWorker(pool);
                    // A kept worker starts on its block at once; its figures count from now.
                    if (kept)
                        w.startedAt = now;
                    w.received = 0;
                    pool.members.Add(w);
                    Hand(pool, w, b);
                }
                workers = pool.blocks.ToArray();
            }
        }
        catch (Exception e)
        {
            Debug.LogWarning("Worker processes could not start; the series runs here: " + e.Message);
            StopWorkers();
            return false;
        }
        lastBookingAt = WallTime();
        bookingAllowance = 0.0;
        return true;
    }

    // Under the series' lock: whether every result of the blocks is in (a worker may still have
    // to print their ends).
    static bool AllReceived(List<Worker> blocks)
    {
        foreach (Worker b in blocks)
            if (b.received < b.runs)
                return false;
        return true;
    }

    // The series is complete: the workers stay for the next one, idle, waiting on their input.
    void EndWorkerSeries()
    {
        WorkerSeries s = series;
        workers = null;
        if (s == null)
            return;
        lock (s.sync)
            s.active = false;
    }

    // A worker process that takes its blocks on its standard input, its pipes read.
    WorkerProcess StartWorker(WorkerSeries s)
    {
        List<string> args = new List<string>();
        args.Add("--data");
        args.Add(DataFolder());
        args.Add("--headless");
        args.Add("--board-sim");
        args.Add(workerLevel);
        args.Add("--serve");
        args.Add("--moves");
        args.Add(movesPerRun.ToString(CultureInfo.InvariantCulture));
        ProcessStartInfo info = new ProcessStartInfo(workerExe, JoinArguments(args));
        info.UseShellExecute = false;
        info.RedirectStandardOutput = true;
        info.RedirectStandardError = true;
        info.RedirectStandardInput = true;
        info.CreateNoWindow = true;
        info.EnvironmentVariables["XDG_DATA_HOME"] = seriesHome;
        Process p = new Process();
        p.StartInfo = info;
        WorkerProcess w = new WorkerProcess();
        w.startedAt = WallTime();
        s.processes.Add(w);
        p.Start();
        w.process = p;
        w.pid = p.Id;
        w.input = p.StandardInput;
        w.input.AutoFlush = true;
        StartReader(s, w, p.StandardOutput.BaseStream, true);
        StartReader(s, w, p.StandardError.BaseStream, false);
        return w;
    }

    // Under the series' lock: the block goes to the process, on a line of its input. A process
    // that can no longer read keeps the block: its end hands the block on.
    static void Hand(WorkerSeries s, WorkerProcess w, Worker b)
    {
        b.by = w;
        b.pid = w.pid;
        b.process = w.process;
        b.startedAt = WallTime();
        w.handed.Add(b);
        Tell(w, "runs " + b.firstSeed.ToString(CultureInfo.InvariantCulture) + " " + b.runs.ToString(CultureInfo.InvariantCulture));
    }

    static void Tell(WorkerProcess w, string line)
    {
        try
        {
            w.input.Write(line + "\n");
        }
        catch (Exception)
        {
        }
    }

    // The runs of a block's tail another worker should take over so that both end together, or
    // 0 when the cut is not worth it. The busy worker has `remaining` runs to go and plays them at
    // `busyPace` seconds a run after `busyStartup` more seconds of its own start-up; the other
    // one starts after `startup` (0 for a process that runs already) and plays at `pace`. A cut must give the new worker `minRuns`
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

    // Under the series' lock, for a process that has served every block it was handed: a block
    // of a dead process if one waits, else the tail of the block with most runs to go, cut where
    // both should end together by the paces seen so far (this process runs already, so it starts
    // on a tail at once): a busy block that has printed results plays at its own pace, one whose
    // process is still starting is due to start as the others did, and one overdue for its first
    // result is as slow as it is late. The seeds stay in contiguous blocks in seed order, so the
    // same results are booked in the same order; the busy process is told where its block now
    // ends, and what it prints past that is not booked.
    static void HandNext(WorkerSeries s, WorkerProcess idle)
    {
        if (s.stopped || !s.active || idle.ended || idle.handed.Count > 0 || !s.members.Contains(idle))
            return;
        if (s.orphans.Count > 0)
        {
            Hand(s, idle, s.orphans.Dequeue());
            return;
        }
        if (!s.split)
            return;
        double now = WallTime();
        int started = 0, paced = 0;
        double startup = 0.0, pace = 0.0;
        foreach (WorkerProcess p in s.members)
        {
            if (p.received >= 1)
            {
                started++;
                startup += p.firstResultAt - p.startedAt;
            }
            if (p.received >= 2)
            {
                paced++;
                pace += (p.lastResultAt - p.firstResultAt) / (p.received - 1);
            }
        }
        Worker busy = null;
        int left = 0;
        foreach (Worker b in s.blocks)
            if (b.by != null && !b.by.ended && b.by != idle && b.runs - b.received > left)
            {
                busy = b;
                left = b.runs - b.received;
            }
        if (busy == null || started == 0 || paced == 0)
            return;
        startup /= started;
        pace /= paced;
        double ownPace = idle.received >= 2 ? (idle.lastResultAt - idle.firstResultAt) / (idle.received - 1) : pace;
        double busyStartup = 0.0, busyPace;
        WorkerProcess bp = busy.by;
        if (busy.received >= 2)
            busyPace = (now - busy.firstResultAt) / (busy.received - 1);
        else if (bp.received >= 2)
            busyPace = (bp.lastResultAt - bp.firstResultAt) / (bp.received - 1);
        else if (now - bp.startedAt < startup)
        {
            busyStartup = startup - (now - bp.startedAt);
            busyPace = pace;
        }
        else
            busyPace = Math.Max(pace, now - bp.startedAt - startup);
        int give = TailToTakeOver(left, 0.0, ownPace, busyStartup, busyPace, s.minSplitRuns);
        if (give == 0)
            return;
        int cutAt = busy.firstSeed + busy.runs - give;
        busy.runs = cutAt - busy.firstSeed;
        Tell(bp, "cut " + busy.firstSeed.ToString(CultureInfo.InvariantCulture) + " " + cutAt.ToString(CultureInfo.InvariantCulture));
        Worker tail = new Worker();
        tail.firstSeed = cutAt;
        tail.runs = give;
        s.blocks.Insert(s.blocks.IndexOf(busy) + 1, tail);
        s.cuts++;
        Hand(s, idle, tail);
    }

    // Under the series' lock: a process's output has ended. The seeds of its blocks that it had
    // not printed make blocks of their own, in their places, for the next idle process; with
    // no process left, the series fails.
    static void ProcessEnded(WorkerSeries s, WorkerProcess w)
    {
        w.ended = true;
        if (!s.active || !s.members.Contains(w))
        {
            w.handed.Clear();
            return;
        }
        bool others = !AllEnded(s);
        foreach (Worker b in w.handed)
        {
            if (b.received >= b.runs)
                continue;
            Worker rest = new Worker();
            rest.firstSeed = b.firstSeed + b.received;
            rest.runs = b.runs - b.received;
            string what = "(" + w.pid + ") ended after " + b.received + " of its " + b.runs + " runs";
            b.runs = b.received;
            int at = s.blocks.IndexOf(b);
            if (b.runs == 0)
                s.blocks[at] = rest;
            else
                s.blocks.Insert(at + 1, rest);
            s.orphans.Enqueue(rest);
            if (!others)
            {
                if (s.failure == null)
                    s.failure = what;
                continue;
            }
            s.resumed++;
            s.reports.Add(WorkerLostReport + what + "; seeds " + rest.firstSeed + " to " + (rest.firstSeed + rest.runs - 1) + " go to another worker");
        }
        w.handed.Clear();
        if (!others && s.orphans.Count > 0 && s.failure == null)
            s.failure = "(" + w.pid + ") ended, the last one, with runs to go";
        foreach (WorkerProcess p in s.members)
            HandNext(s, p);
    }

    static bool AllEnded(WorkerSeries s)
    {
        foreach (WorkerProcess p in s.members)
            if (!p.ended)
                return false;
        return true;
    }

    // Whether every run of the series is read, or it failed: the frame that waits wakes.
    static bool SeriesComplete(WorkerSeries s)
    {
        return s.failure != null || s.reports.Count > 0 || AllReceived(s.blocks);
    }

    // Holds the frame back until workerFrameInterval has passed since the last booking, unless
    // every result is in (then the rest is booked as fast as frames go) or the series failed.
    void PaceWorkerFrame()
    {
        WorkerSeries s = series;
        double wait = workerFrameInterval - (WallTime() - lastBookingAt);
        if (s == null || wait <= 0.0)
            return;
        lock (s.sync)
        {
            while (wait > 0.0 && !SeriesComplete(s) && !s.stopped)
            {
                System.Threading.Monitor.Wait(s.sync, Math.Max(1, (int)(wait * 1000.0)));
                wait = workerFrameInterval - (WallTime() - lastBookingAt);
            }
        }
    }

    // A background thread that reads one of a worker's pipes to its end: the output's result
    // and block-end lines go to the series, the error output is drained and dropped. The moves
    // a worker prints before each result are skipped as bytes, never decoded into text.
    static void StartReader(WorkerSeries s, WorkerProcess w, Stream pipe, bool output)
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
                        OnWorkerLine(s, w, line);
                    lines.Clear();
                }
                if (output)
                {
                    scanner.End(lines);
                    foreach (string line in lines)
                        OnWorkerLine(s, w, line);
                }
            }
            catch (Exception)
            {
            }
            if (output)
                OnWorkerLine(s, w, null);
        });
        t.IsBackground = true;
        t.Start();
    }

    // Splits output bytes into lines as a text reader does (at a line feed, a carriage return or
    // both) and keeps only the lines that begin with "result" or "served", decoded; the rest are
    // skipped.
    public class ResultLineScanner
    {
        static readonly byte[] resultPrefix = System.Text.Encoding.ASCII.GetBytes("result");
        static readonly byte[] servedPrefix = System.Text.Encoding.ASCII.GetBytes("served");
        byte[] prefix = resultPrefix;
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
                if (seen == 0)
                    prefix = b == servedPrefix[0] ? servedPrefix : resultPrefix;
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

    // "served FIRST PLAYED": the two values, or null for any other text.
    public static int[] ParseServedLine(string line)
    {
        string[] parts = line.Split(' ');
        int[] values = new int[2];
        if (parts.Length != 3 || parts[0] != "served")
            return null;
        for (int i = 0; i < 2; i++)
            if (!int.TryParse(parts[i + 1], NumberStyles.None, CultureInfo.InvariantCulture, out values[i]))
                return null;
        return values;
    }

    // On a reader thread, under the series' lock: a line of a worker's output (null: its end).
    // A result goes to the first block the process has not served, unless that block was cut
    // before it (its seed is another's); a block's end hands the process its next block.
    static void OnWorkerLine(WorkerSeries s, WorkerProcess w, string line)
    {
        lock (s.sync)
        {
            if (s.stopped || w.ended)
                return;
            if (line == null)
                ProcessEnded(s, w);
            else if (s.failure == null)
            {
                Worker b = w.handed.Count > 0 ? w.handed[0] : null;
                if (line.StartsWith("served", StringComparison.Ordinal))
                {
                    int[] v = ParseServedLine(line);
                    if (v == null || b == null || v[0] != b.firstSeed || v[1] < b.runs || b.received < b.runs)
                        s.failure = "(" + w.pid + ") ended a block it was not playing, or short of its runs: " + line;
                    else
                    {
                        w.handed.RemoveAt(0);
                        HandNext(s, w);
                    }
                }
                else
                {
                    int[] values = ParseResultLine(line);
                    if (values == null)
                        s.failure = "(" + w.pid + ") printed a result that does not read: " + line;
                    else if (b == null)
                        s.failure = "(" + w.pid + ") printed a result with no block handed: " + line;
                    else
                    {
                        double now = WallTime();
                        w.received++;
                        w.lastResultAt = now;
                        if (w.received == 1)
                            w.firstResultAt = now;
                        if (b.received < b.runs)
                        {
                            b.results.Enqueue(values);
                            b.received++;
                            b.lastResultAt = now;
                            if (b.received == 1)
                                b.firstResultAt = now;
                        }
                    }
                }
            }
            if (SeriesComplete(s))
                System.Threading.Monitor.PulseAll(s.sync);
        }
    }

    // Books the workers' results in seed order, as many as the booking allowance holds (at
    // least runsBookedPerFrame a frame, at most a second's worth).
    public void PumpWorkers()
    {
        WorkerSeries s = series;
        if (s == null || !s.active)
            return;
        PaceWorkerFrame();
        string[] reports;
        lock (s.sync)
        {
            reports = s.reports.ToArray();
            s.reports.Clear();
            blocksSplit = s.cuts;
            blocksResumed = s.resumed;
            workers = s.blocks.ToArray();
        }
        foreach (string r in reports)
        {
            workerReport = r;
            Debug.LogWarning(r);
        }
        double now = WallTime();
        int perFrame = Math.Max(1, runsBookedPerFrame);
        bookingAllowance = Math.Min(60.0 * perFrame, bookingAllowance + (now - lastBookingAt) * 60.0 * perFrame);
        lastBookingAt = now;
        int budget = Math.Max(perFrame, (int)bookingAllowance);
        bookingAllowance = Math.Max(0.0, bookingAllowance - BookWorkerResults(s, budget));
    }

    // Books up to `budget` results in seed order; the count booked.
    int BookWorkerResults(WorkerSeries s, int budget)
    {
        List<int[]> taken = new List<int[]>();
        string failure;
        lock (s.sync)
        {
            failure = s.failure;
            foreach (Worker w in s.blocks)
            {
                while (w.booked < w.runs && taken.Count < budget && w.results.Count > 0)
                {
                    taken.Add(w.results.Dequeue());
                    w.booked++;
                }
                if (w.booked < w.runs)
                    break;
            }
        }
        int booked = 0;
        foreach (int[] r in taken)
        {
            if (series != s)
                return booked;
            booked++;
            RecordWorkerRun(r[0], r[1], r[2], r[3]);
        }
        if (failure != null && series == s)
            FailWorkers(failure);
        return booked;
    }

    void FailWorkers(string why)
    {
        workerNotice = WorkerFailedNotice + why;
        Debug.LogWarning(workerNotice);
        StopWorkers();
        StopTestSeries();
    }

    // Kills every worker still running, by its id, and lets go of them.
    public void StopWorkers()
    {
        WorkerSeries s = series;
        series = null;
        workers = null;
        if (s == null)
            return;
        List<WorkerProcess> all;
        lock (s.sync)
        {
            s.stopped = true;
            all = new List<WorkerProcess>(s.processes);
            s.processes.Clear();
            foreach (Worker b in s.blocks)
                b.process = null;
            System.Threading.Monitor.PulseAll(s.sync);
        }
        KillProcesses(all);
        RemoveSeriesHome();
    }

    static void KillProcesses(List<WorkerProcess> all)
    {
        foreach (WorkerProcess w in all)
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
    }
}
