using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using QuarnEngine;

// Automatic runs of a level outside the editor, the way the play-tester drives them: load the
// level into fresh settings, reset the board, prepare the random sequence, restart the level,
// then let the board play. A headless run is deterministic for (level file, level seed,
// sequence seed): the same log and result in any process. One harness board serves every run
// of a process, so state a run leaves behind shows up as a difference between runs.
//
// The player's --board-sim option calls Main after start-up with the option's values.
public static class BoardSimulation
{
    public const int defaultMoves = 50;

    static Match3 harnessBoard;
    static PlaySession harnessSession;

    // The board and level flow of the harness, made on first use. The board seeds every load
    // with the level's seed, also once a headless run has cleared `simulating`.
    public static Match3 Board
    {
        get
        {
            if (harnessBoard == null)
            {
                GameObject o = new GameObject("Board Simulation");
                harnessBoard = o.AddComponent<Match3>();
                harnessSession = o.AddComponent<PlaySession>();
                harnessBoard.playSession = harnessSession;
                harnessSession.board = harnessBoard;
                // Its level flow has no HUD, and no text table is loaded for it: it shows no
                // captions (their lookups would only log missing keys).
                harnessSession.captionsFixed = true;
                harnessBoard.useLevelSeed = true;
                harnessBoard.CreateRecords();
            }
            return harnessBoard;
        }
    }

    public static PlaySession Session
    {
        get
        {
            Match3 board = Board;
            return board.playSession;
        }
    }

    // The built-in levels the bundle carries, beside its Managed folder (found once: asking
    // the assembly for its location costs more than a short run's moves).
    static string builtInFolder;

    public static string BuiltInFolder
    {
        get
        {
            if (builtInFolder == null)
            {
                string managed = Path.GetDirectoryName(typeof(BoardSimulation).Assembly.Location);
                builtInFolder = Path.Combine(Path.GetDirectoryName(managed), "Levels") + Path.DirectorySeparatorChar;
            }
            return builtInFolder;
        }
    }

    // A built-in level's name, or the path of a level file (ending in the level extension).
    public static string ResolveLevelPath(string level)
    {
        if (level.IndexOf(Path.DirectorySeparatorChar) >= 0 || level.EndsWith(LevelLoader.levelExtension, StringComparison.Ordinal))
            return level;
        return BuiltInFolder + level + LevelLoader.levelExtension;
    }

    // Loads the level for a run: with a level seed, from a copy whose first seed is replaced
    // (a file without seeds takes it as the board's default seed). The copy lives in a scratch
    // folder only while it is read.
    static void Load(Match3 board, string level, string path, bool hasLevelSeed, int levelSeed)
    {
        string folder = Path.GetDirectoryName(Path.GetFullPath(path)) + Path.DirectorySeparatorChar;
        string name = Path.GetFileName(path);
        if (name.EndsWith(LevelLoader.levelExtension, StringComparison.Ordinal))
            name = name.Substring(0, name.Length - LevelLoader.levelExtension.Length);
        byte[] bytes;
        if (File.Exists(path))
        {
            if (!hasLevelSeed)
            {
                board.playSession.settings = new LevelSettings();
                LevelLoader.ReadLevel(name, folder, board, board.playSession.settings);
                return;
            }
            bytes = File.ReadAllBytes(path);
        }
        else
        {
            // A built-in level that the bundle carries only in its resources index.
            bytes = path == level ? null : BuiltInLevelBytes(level);
            if (bytes == null)
                throw new FileNotFoundException("level file not found: " + path);
            if (!hasLevelSeed)
            {
                ReadFromScratch(board, name, bytes, new LevelSettings());
                return;
            }
        }
        if (bytes.Length >= 12 && bytes[7] > 0)
        {
            byte[] seed = BitConverter.GetBytes(levelSeed);
            if (!BitConverter.IsLittleEndian)
                Array.Reverse(seed);
            Array.Copy(seed, 0, bytes, 8, 4);
        }
        else
            board.defaultSeed = levelSeed;
        ReadFromScratch(board, name, bytes, new LevelSettings());
    }

    // The bytes of the text asset the resources index holds under the name, or null.
    static byte[] BuiltInLevelBytes(string name)
    {
        TextAsset asset = Resources.Load(name, typeof(TextAsset)) as TextAsset;
        if (asset == null)
            return null;
        byte[] bytes = asset.bytes;
        Resources.UnloadAsset(asset);
        return bytes;
    }

    static void ReadFromScratch(Match3 board, string name, byte[] bytes, LevelSettings settings)
    {
        board.playSession.settings = settings;
        string scratch = ScratchFolder;
        try
        {
            Directory.CreateDirectory(scratch);
            File.WriteAllBytes(Path.Combine(scratch, name + LevelLoader.levelExtension), bytes);
            LevelLoader.ReadLevel(name, scratch + Path.DirectorySeparatorChar, board, settings);
        }
        finally
        {
            if (Directory.Exists(scratch))
                Directory.Delete(scratch, true);
        }
    }

    // The folder a run with a level seed reads its copy of the level from; it exists only
    // while the copy is read.
    public static string ScratchFolder
    {
        get { return Path.Combine(Path.GetTempPath(), "quarn-board-sim-" + System.Diagnostics.Process.GetCurrentProcess().Id); }
    }

    // Loads, resets, prepares the sequence and restarts: the board is ready for Simulate.
    // Answers the number of moves of the run: the larger of `moves` and the level's limit.
    public static int Prepare(string level, bool hasLevelSeed, int levelSeed, int sequenceSeed, int moves, StringBuilder log)
    {
        Match3 board = Board;
        string path = ResolveLevelPath(level);
        Load(board, level, path, hasLevelSeed, levelSeed);
        LevelSettings settings = board.playSession.settings;
        board.playSession.ResetResultFlags();
        // A level begins with no move counted, as the level flow's start leaves it; set by the
        // last run's moves, the flag would change how this run's first move settles.
        board.playSession.ClearMoveCounted();
        board.playSession.noOfferMode = false;
        int n = Math.Max(moves, settings.moveLimit);
        board.ResetWithMode(true, true);
        board.PrepareRandomSequence(n, sequenceSeed);
        board.RestartLevel();
        if (log != null)
        {
            log.Append("run level=").Append(Path.GetFileName(path)).Append(" levelSeed=")
                .Append(hasLevelSeed ? levelSeed.ToString(CultureInfo.InvariantCulture) : "file:" + (settings.seeds != null ? settings.seeds[0] : board.defaultSeed))
                .Append(" sequenceSeed=").Append(sequenceSeed).Append(" moves=").Append(n).Append('\n');
            board.autoMoveObserver = delegate(int index, float value, int candidates, Match3.Int2 from, Match3.Int2 to, bool committed)
            {
                LogMove(log, board, index, value, candidates, from, to, committed);
            };
        }
        else
            board.autoMoveObserver = null;
        return n;
    }

    static void LogMove(StringBuilder log, Match3 board, int index, float value, int candidates, Match3.Int2 from, Match3.Int2 to, bool committed)
    {
        LevelSettings s = board.playSession.settings;
        log.Append("move ").Append(index).Append(" value=").Append(value.ToString("R", CultureInfo.InvariantCulture))
            .Append(" candidates=").Append(candidates).Append(" swap=")
            .Append(from == null ? "none" : from.x + "," + from.y + ">" + to.x + "," + to.y)
            .Append(" committed=").Append(committed ? 1 : 0).Append(" score=").Append(s.score)
            .Append(" movesUsed=").Append(s.movesUsed).Append('\n');
    }

    // The result of the last run: the four values and the board as text.
    public static void LogResult(StringBuilder log, int stopCode, int score, int seed, int effectiveMoves)
    {
        log.Append("result stop=").Append(stopCode).Append(" score=").Append(score).Append(" seed=").Append(seed)
            .Append(" effective=").Append(effectiveMoves).Append('\n');
        log.Append("board").Append(Board.BoardToText()).Append('\n');
    }

    // One headless run; answers its log (header, one line per move, result and board).
    public static string RunHeadless(string level, bool hasLevelSeed, int levelSeed, int sequenceSeed, int moves)
    {
        StringBuilder log = new StringBuilder();
        Match3 board = Board;
        PlaySession session = board.playSession;
        session.simResultSet = false;
        int n = Prepare(level, hasLevelSeed, levelSeed, sequenceSeed, moves, log);
        board.Simulate(n, false);
        board.autoMoveObserver = null;
        if (!session.simResultSet)
            throw new InvalidOperationException("the headless run reported no result");
        LogResult(log, session.simResult[0], session.simResult[1], session.simResult[2], session.simResult[3]);
        return log.ToString();
    }

    // A short fingerprint of a run's log, for checked-in expectations.
    public static string Digest(string text)
    {
        return ServerProtocol.Md5Hex(Encoding.UTF8.GetBytes(text)).Substring(0, 16);
    }

    // The option's values: LEVEL [--level-seed S] [--sequence-seed S | --first-seed K --runs N |
    // --serve] [--moves N] [--visible]. Headless runs print their logs and quit; a visible run
    // plays through frames and quits when its last run ends; a served process plays the blocks
    // its standard input hands it until that input ends. Exit code 0, or 1 when a run failed.
    public static void Main(string[] args)
    {
        Environment.ExitCode = 1;
        try
        {
            Request request = Request.Parse(args);
            if (request.visible)
            {
                BoardSimulationPlayer player = Board.gameObject.AddComponent<BoardSimulationPlayer>();
                player.request = request;
                return;
            }
            if (request.serve)
                Serve(request, Console.OpenStandardInput(), Console.Out);
            else
                for (int i = 0; i < request.runs; i++)
                    Console.Write(RunHeadless(request.level, request.hasLevelSeed, request.levelSeed, request.firstSeed + i, request.moves));
            Environment.ExitCode = 0;
        }
        catch (Exception e)
        {
            Console.WriteLine("board simulation failed: " + e.GetType().Name + ": " + e.Message);
        }
        Application.Quit();
    }

    // A served process: the editor's lines on its standard input hand it blocks of runs,
    // "runs FIRST COUNT" (the sequence seeds FIRST to FIRST + COUNT - 1), played in the order
    // handed, and cut blocks short, "cut FIRST AT" (the block handed from FIRST plays no seed
    // from AT on; a block already played or never handed is left as it is, since the cut may
    // cross its end). Each block's logs are followed by "served FIRST PLAYED". Any other line
    // is answered "refused: ..." and changes nothing. The input is read by a thread of its
    // own, so a cut reaches the block that is playing.
    public static void Serve(Request request, Stream input, TextWriter output)
    {
        ServedBlocks blocks = new ServedBlocks();
        TextWriter writer = TextWriter.Synchronized(output);
        System.Threading.Thread reader = new System.Threading.Thread(delegate()
        {
            try
            {
                StreamReader lines = new StreamReader(input, new UTF8Encoding(false));
                string line;
                while ((line = lines.ReadLine()) != null)
                {
                    string refusal = blocks.Take(line);
                    if (refusal != null)
                    {
                        writer.Write("refused: " + refusal + "\n");
                        writer.Flush();
                    }
                }
            }
            catch (Exception)
            {
            }
            blocks.End();
        });
        reader.IsBackground = true;
        reader.Start();
        ServedBlocks.Block b;
        while ((b = blocks.Next()) != null)
        {
            int played = 0;
            for (int seed = b.first; blocks.Plays(b, seed); seed++, played++)
                writer.Write(RunHeadless(request.level, request.hasLevelSeed, request.levelSeed, seed, request.moves));
            writer.Write("served " + b.first.ToString(CultureInfo.InvariantCulture) + " " + played.ToString(CultureInfo.InvariantCulture) + "\n");
            writer.Flush();
        }
    }

    // The blocks a served process was handed and not yet played, and the one it plays.
    public class ServedBlocks
    {
        public class Block
        {
            public int first;
            public int end; // the first seed past the block; a cut lowers it
        }

        readonly Queue<Block> waiting = new Queue<Block>();
        Block playing;
        bool ended;

        // One line of the input: null when taken, else why it is refused.
        public string Take(string line)
        {
            string[] parts = line.Split(' ');
            int a = 0, b = 0;
            bool read = parts.Length == 3 && (parts[0] == "runs" || parts[0] == "cut")
                && int.TryParse(parts[1], NumberStyles.None, CultureInfo.InvariantCulture, out a)
                && int.TryParse(parts[2], NumberStyles.None, CultureInfo.InvariantCulture, out b);
            if (!read)
                return "not \"runs FIRST COUNT\" or \"cut FIRST AT\": \"" + line + "\"";
            lock (waiting)
            {
                if (parts[0] == "runs")
                {
                    if (b < 1 || a > int.MaxValue - b)
                        return "a block needs 1 run at least and seeds below " + int.MaxValue + ": \"" + line + "\"";
                    Block block = new Block();
                    block.first = a;
                    block.end = a + b;
                    waiting.Enqueue(block);
                    System.Threading.Monitor.PulseAll(waiting);
                    return null;
                }
                if (b < a)
                    return "a cut before its block's first seed: \"" + line + "\"";
                if (playing != null && playing.first == a)
                    playing.end = Math.Min(playing.end, b);
                foreach (Block w in waiting)
                    if (w.first == a)
                        w.end = Math.Min(w.end, b);
                return null;
            }
        }

        // The input has ended: the blocks handed are still played.
        public void End()
        {
            lock (waiting)
            {
                ended = true;
                System.Threading.Monitor.PulseAll(waiting);
            }
        }

        // The next block to play, waiting for one; null once the input has ended and every
        // block handed is played.
        public Block Next()
        {
            lock (waiting)
            {
                while (waiting.Count == 0 && !ended)
                    System.Threading.Monitor.Wait(waiting);
                playing = waiting.Count > 0 ? waiting.Dequeue() : null;
                return playing;
            }
        }

        // Whether the block still plays this seed (a cut may have ended it sooner).
        public bool Plays(Block block, int seed)
        {
            lock (waiting)
                return seed < block.end;
        }
    }

    public class Request
    {
        public string level;
        public bool hasLevelSeed;
        public int levelSeed;
        public int firstSeed;
        public int runs = 1;
        public int moves = defaultMoves;
        public bool visible;
        public bool serve;

        public static Request Parse(string[] args)
        {
            if (args == null || args.Length == 0)
                throw new ArgumentException("no level named");
            Request r = new Request();
            r.level = args[0];
            for (int i = 1; i < args.Length; i++)
            {
                string a = args[i];
                if (a == "--visible" || a == "--serve")
                {
                    r.visible |= a == "--visible";
                    r.serve |= a == "--serve";
                    continue;
                }
                if (i + 1 >= args.Length)
                    throw new ArgumentException("option " + a + " needs a value");
                int v = int.Parse(args[++i], NumberStyles.Integer, CultureInfo.InvariantCulture);
                if (a == "--level-seed")
                {
                    r.hasLevelSeed = true;
                    r.levelSeed = v;
                }
                else if (a == "--sequence-seed" || a == "--first-seed")
                    r.firstSeed = v;
                else if (a == "--runs")
                    r.runs = v;
                else if (a == "--moves")
                    r.moves = v;
                else
                    throw new ArgumentException("unknown option " + a);
            }
            if (r.runs < 1 || r.moves < 0)
                throw new ArgumentException("runs must be at least 1 and moves at least 0");
            if (r.serve && (r.visible || Array.IndexOf(args, "--runs") >= 0 || Array.IndexOf(args, "--sequence-seed") >= 0 || Array.IndexOf(args, "--first-seed") >= 0))
                throw new ArgumentException("a served process takes its runs from its input: no --visible, --runs or seeds");
            return r;
        }
    }
}

// Plays the runs of a visible board simulation through frames: each run is started with
// visible automatic play and logged when the board's automatic play ends.
public class BoardSimulationPlayer : MonoBehaviour
{
    public BoardSimulation.Request request;
    int runIndex = -1;
    StringBuilder log;

    void Update()
    {
        try
        {
            NextStep();
        }
        catch (Exception e)
        {
            Console.WriteLine("board simulation failed: " + e.GetType().Name + ": " + e.Message);
            Environment.ExitCode = 1;
            Application.Quit();
            enabled = false;
        }
    }

    void NextStep()
    {
        Match3 board = BoardSimulation.Board;
        if (runIndex >= 0 && board.autoPlay)
            return;
        if (runIndex >= 0)
        {
            board.autoMoveObserver = null;
            BoardSimulation.LogResult(log, board.autoPlayStop, board.playSession.settings.score, board.sequenceSeed, board.simSuccessCount);
            Console.Write(log.ToString());
        }
        runIndex++;
        if (runIndex >= request.runs)
        {
            Environment.ExitCode = 0;
            Application.Quit();
            enabled = false;
            return;
        }
        log = new StringBuilder();
        int n = BoardSimulation.Prepare(request.level, request.hasLevelSeed, request.levelSeed, request.firstSeed + runIndex, request.moves, log);
        board.Simulate(n, true);
    }
}
