// The level plan: one row per level of the game (Data/LevelPlan/levels.plan), from which the
// builder writes every level file and the level table the menus read.
//
// A row has these columns, separated by blanks (a "#" starts a comment; the first row that is
// not a comment names the columns and must read as `planColumns`):
//   level     1 … n, every number once, in order (from another first level with --first)
//   goal      score | collect:N (floor tiles) | goalpieces:A/B/C (brought down and out by
//             colour) | specials:K=N[+K=N] (specials of kind K 0-5 created) |
//             pairs:A/B=N[+…] (combinations of specials, B "-" for a special alone)
//   board     a shape (`shapes`, or WxH for a rectangle) or @name, a drawn board (Data/Levels/name.level)
//   colours   3-6
//   features  "-" or name:count[+name:count]: pieces and cells placed on the board (`features`)
//   spawn     "-" or what the spawners drop besides plain pieces (`spawnDrops`)
//   portals   "-" or a portal layout (`portalLayouts`)
//   limit     mN (a move level of N moves) or tN (a time level of N seconds)
//   star1 star3  the scores of the first and the third star; the second is their midpoint
//   target    the win rate in percent the tuning aims at
//   tutorial  "-" or the tutorial the level flow starts on this level (the plan records it)
//   seed      a sequence seed 0-49 whose automatic run wins the level, "-" while unmeasured
//
// Generated boards are laid out from the level number alone, so the same plan writes the same
// bytes. A row is refused (file, row, column and rule; nothing is written) when it is
// malformed, when its board could never offer a legal move, when its goal cannot be reached
// on its board, when no winning seed is recorded, when a tutorial's forced swap makes no
// match, a highlighted cell is missing or a message tutorial does not stand where the feature
// its text names first appears, and when a text the level shows of itself (its goal
// description, its level-start hint) does not say what it asks in some language of the text
// tables (PlanTexts.cs; the tables of --texts, by default Text beside the boards' folder).
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;

public static partial class LevelBuilder
{
    public static readonly string[] planColumns =
        { "level", "goal", "board", "colours", "features", "spawn", "portals", "limit", "star1", "star3", "target", "tutorial", "seed" };
    const int ColLevel = 0, ColGoal = 1, ColBoard = 2, ColColours = 3, ColFeatures = 4, ColSpawn = 5, ColPortals = 6,
        ColLimit = 7, ColStar1 = 8, ColStar3 = 9, ColTarget = 10, ColTutorial = 11, ColSeed = 12;

    public static readonly string[] goalKinds = { "score", "collect", "goalpieces", "specials", "pairs" };

    // The colours a board of N colours deals out: the first N of these.
    static readonly int[] colourOrder = { 1, 3, 4, 5, 2, 6 };

    // Board shapes: the lowest and highest playable row of each column of a 9 x 9 board; every
    // column's cells are one unbroken span, so pieces fall through all of it.
    static readonly Dictionary<string, int[]> shapes = new Dictionary<string, int[]>
    {
        { "full",    new int[] { 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8 } },
        { "diamond", new int[] { 3, 5, 2, 6, 1, 7, 0, 8, 0, 8, 0, 8, 1, 7, 2, 6, 3, 5 } },
        { "arch",    new int[] { 0, 8, 0, 8, 3, 8, 4, 8, 4, 8, 4, 8, 3, 8, 0, 8, 0, 8 } },
        { "valley",  new int[] { 0, 8, 0, 8, 0, 7, 0, 6, 0, 5, 0, 6, 0, 7, 0, 8, 0, 8 } },
        { "towers",  new int[] { 0, 8, 0, 6, 0, 8, 0, 6, 0, 8, 0, 6, 0, 8, 0, 6, 0, 8 } },
        { "stairs",  new int[] { 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 7, 0, 6, 0, 5, 0, 4 } },
        { "notch",   new int[] { 0, 8, 0, 8, 0, 8, 0, 5, 0, 5, 0, 5, 0, 8, 0, 8, 0, 8 } },
        { "cup",     new int[] { 2, 8, 1, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 1, 8, 2, 8 } },
    };

    // Features: the piece kind (or -1) and the cell kind (or -1) a placed feature sets.
    struct Feature
    {
        public int kind, cell;
        public bool lowHalf, highRows;
        public Feature(int kind, int cell, bool lowHalf) : this(kind, cell, lowHalf, false) {}
        public Feature(int kind, int cell, bool lowHalf, bool highRows)
        {
            this.kind = kind;
            this.cell = cell;
            this.lowHalf = lowHalf;
            this.highRows = highRows;
        }
    }

    static readonly Dictionary<string, Feature> features = new Dictionary<string, Feature>
    {
        { "floor1", new Feature(-1, 1, true) },   // floor of one layer (collect goals)
        { "floor2", new Feature(-1, 2, true) },   // floor of two layers
        { "lock",   new Feature(-1, 5, false) },  // overlay: the piece under it cannot move
        { "choc",   new Feature(10, -1, false) }, // spreading blocker
        { "cycle",  new Feature(9, -1, false) },  // colour-cycling piece
        { "stone",  new Feature(24, -1, false) }, // fixed piece of two stages
        { "rock",   new Feature(20, -1, false) }, // fixed piece
        { "block",  new Feature(31, -1, false) }, // fixed piece
        { "crate",  new Feature(12, -1, false) }, // fixed piece, last stage
        { "shield", new Feature(28, -1, false) }, // fixed shielded piece
        { "swap",   new Feature(27, -1, false) }, // swap special
        { "empty",  new Feature(17, -1, false) }, // empty position
        { "line",   new Feature(1, -1, false) },  // row clearer
        { "column", new Feature(2, -1, false) },  // column clearer
        { "area",   new Feature(3, -1, false) },  // area bomb
        { "bomb",   new Feature(7, -1, false) },  // colour bomb
        { "charge", new Feature(25, -1, false) }, // goal piece that acts once hit
        { "spark",  new Feature(29, -1, false) }, // goal piece
        { "wall",   new Feature(-1, 3, false) },  // blocked cell that holds what falls onto it; the span below it has a spawner of its own
        { "lock1",  new Feature(-1, 6, true) },   // overlay over a floor of one layer
        { "lock2",  new Feature(-1, 7, true) },   // overlay over a floor of two layers
        { "goal",   new Feature(11, -1, false, true) }, // goal piece on the board from the start (top third), of a goal's colour
        { "rowcharge", new Feature(15, -1, false, true) }, // charge pieces (top third) of colours 1, 2, 3 in turn: brought out, the set fires the best-row booster
        { "colcharge", new Feature(16, -1, false, true) }, // the same for the best-column booster
        { "timer",  new Feature(22, -1, false, true) }, // a bomb (top third) that ends the level when it reaches an exit before the goals are met
    };

    // Placed features that count as another feature for the first-appearance checks: an
    // overlay over a floor is a lock, a placed bomb is what the exits tutorial tells of.
    static readonly Dictionary<string, string> featureAlso = new Dictionary<string, string>
    {
        { "lock1", "lock" }, { "lock2", "lock" }, { "timer", "spawn:exits" },
    };

    // What spawners drop besides plain pieces: the spawn code of a spawner with that drop (and
    // with goal pieces when the column leads to an exit), on every second column.
    static readonly Dictionary<string, int[]> spawnDrops = new Dictionary<string, int[]>
    {
        { "cycle", new int[] { 4, 5 } },    // colour-cycling pieces, with the spawn chance
        { "cycles", new int[] { 6, 6 } },   // colour-cycling pieces always
        { "items", new int[] { 7, 7 } },    // dropped items (kind 14)
        { "exits", new int[] { 8, 8 } },    // pieces that leave at an exit (kind 22), up to the limit
        { "charges", new int[] { 9, 9 } },  // kind 25, up to the limit
        { "sparks", new int[] { 10, 10 } }, // kind 29
    };

    // Portal layouts: blocked cells and the portals over them ({from x, from y, to x, to y}).
    static readonly Dictionary<string, int[][]> portalLayouts = new Dictionary<string, int[][]>
    {
        { "edges", new int[][] { new int[] { 0, 5, 0, 3 }, new int[] { 8, 5, 8, 3 } } },
        { "edges3", new int[][] { new int[] { 0, 5, 0, 3 }, new int[] { 8, 5, 8, 3 }, new int[] { 4, 3, 4, 1 } } },
    };

    // The tutorials the level flow starts, by level, and what the scripts need of the board:
    // the swaps they force ({ax, ay, bx, by}, the first on the level's starting board) and the
    // cells they highlight (x, y pairs), as the tutorial scripts hold them.
    static readonly Dictionary<int, int> tutorialOfLevel = new Dictionary<int, int>
    {
        { 1, 0 }, { 2, 1 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 6, 5 }, { 9, 6 }, { 11, 14 },
        { 16, 7 }, { 31, 8 }, { 46, 9 }, { 61, 10 }, { 65, 11 }, { 70, 12 }, { 91, 15 }, { 151, 16 },
    };

    static readonly Dictionary<int, int[][]> tutorialSwaps = new Dictionary<int, int[][]>
    {
        { 0, new int[][] { new int[] { 5, 5, 6, 5 }, new int[] { 4, 3, 4, 4 }, new int[] { 6, 6, 7, 6 } } },
        { 1, new int[][] { new int[] { 6, 6, 5, 6 }, new int[] { 5, 3, 5, 4 } } },
        { 2, new int[][] { new int[] { 5, 5, 4, 5 }, new int[] { 5, 3, 5, 4 } } },
        { 3, new int[][] { new int[] { 4, 6, 4, 5 } } },
        { 4, new int[][] { new int[] { 4, 4, 4, 5 }, new int[] { 4, 4, 4, 3 } } },
        { 5, new int[][] { new int[] { 4, 5, 4, 4 } } },
        { 6, new int[][] { new int[] { 5, 5, 4, 5 }, new int[] { 4, 3, 4, 2 } } },
        { 14, new int[][] { new int[] { 5, 5, 5, 6 } } },
    };

    static readonly Dictionary<int, int[]> tutorialHighlights = new Dictionary<int, int[]>
    {
        { 0, new int[] { 5, 3, 5, 4, 5, 5, 6, 5, 2, 3, 3, 3, 4, 3, 4, 4, 6, 6, 6, 7, 6, 8, 7, 6 } },
        { 1, new int[] { 5, 4, 5, 5, 5, 6, 5, 7, 6, 6, 3, 3, 4, 3, 5, 3, 5, 4 } },
        { 2, new int[] { 5, 4, 5, 5, 5, 6, 5, 7, 5, 8, 4, 5, 4, 3, 5, 3, 6, 3, 5, 4 } },
        { 3, new int[] { 4, 5, 4, 6 } },
        { 4, new int[] { 2, 4, 3, 4, 4, 4, 5, 4, 6, 4, 4, 5, 4, 3 } },
        { 5, new int[] { 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 3, 1, 4, 1, 5, 1, 4, 2, 2, 4, 3, 4, 4, 4, 5, 4, 6, 4, 4, 5 } },
        { 6, new int[] { 4, 3, 4, 4, 4, 5, 4, 6, 5, 5, 2, 2, 3, 2, 4, 2, 5, 2, 4, 3 } },
        { 7, new int[] { 0, 0, 1, 0, 0, 1, 1, 1, 7, 0, 8, 0, 7, 1, 8, 1, 0, 7, 1, 7, 0, 8, 1, 8, 7, 7, 8, 7, 7, 8, 8, 8 } },
        { 8, new int[] { 4, 3, 3, 4, 4, 4, 5, 4, 4, 5 } },
        { 9, new int[] { 0, 5, 8, 5, 4, 1 } },
        { 14, new int[] { 4, 7, 3, 5, 4, 5, 5, 5, 5, 6, 1, 4, 2, 4, 3, 4, 4, 4, 5, 4, 6, 4, 7, 4 } },
    };

    // The feature a message tutorial's text names, which first appears on its level (goal
    // pieces are a goal, portals a layout, the bombs that must not reach an exit a spawner
    // drop; tutorial 15 names the episode gate, no board feature).
    static readonly Dictionary<int, string> tutorialFeature = new Dictionary<int, string>
    {
        { 7, "choc" }, { 8, "goal:goalpieces" }, { 9, "portals" }, { 10, "lock" }, { 11, "cycle" }, { 12, "spawn:exits" }, { 16, "swap" },
    };

    public sealed class PlanRow
    {
        public int line;
        public string[] cells;
        public int level, colours, moveLimit, timeLimit, star1, star3, target, tutorial = -1, seed = -1;
        public string goalKind;
        public Level built;
        public List<string> uses = new List<string>();
    }

    sealed class Rng
    {
        uint state;
        public Rng(int seed) { state = (uint)seed * 2654435761u + 12345u; if (state == 0) state = 1; }
        public int Next(int n)
        {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            return (int)(state % (uint)n);
        }
    }

    static DescriptionError PlanFault(string file, PlanRow row, int column, string rule)
    {
        return new DescriptionError(file + ":" + row.line + ":" + (column + 1) + " (" + planColumns[column] + "): " + rule);
    }

    // Reads and checks the whole plan; answers its rows with their levels built.
    public static List<PlanRow> ReadPlan(string path, string boardsDir, string textsDir, bool needSeeds, int first)
    {
        string file = Path.GetFileName(path);
        string[] lines = File.ReadAllLines(path);
        List<PlanRow> rows = new List<PlanRow>();
        bool header = false;
        for (int n = 0; n < lines.Length; n++)
        {
            string text = StripComment(lines[n]).Trim();
            if (text.Length == 0)
                continue;
            string[] cells = text.Split(new char[] { ' ', '\t' }, StringSplitOptions.RemoveEmptyEntries);
            if (!header)
            {
                if (string.Join(" ", cells) != string.Join(" ", planColumns))
                    throw new DescriptionError(file + ":" + (n + 1) + ":1: the first row names the columns: " + string.Join(" ", planColumns));
                header = true;
                continue;
            }
            PlanRow row = new PlanRow();
            row.line = n + 1;
            row.cells = cells;
            if (cells.Length != planColumns.Length)
                throw new DescriptionError(file + ":" + row.line + ":" + (Math.Min(cells.Length, planColumns.Length) + 1) + ": a row has "
                    + planColumns.Length + " columns, this one " + cells.Length);
            rows.Add(row);
        }
        if (!header)
            throw new DescriptionError(file + ":1:1: the plan has no header row");
        for (int i = 0; i < rows.Count; i++)
        {
            PlanRow row = rows[i];
            row.level = PlanInt(file, row, ColLevel, 1, 999);
            if (row.level != first + i)
                throw PlanFault(file, row, ColLevel, row.level < first + i ? "level " + row.level + " is given twice"
                    : "level " + (first + i) + " is missing (rows go " + first + ", " + (first + 1) + ", " + (first + 2) + " and on in order)");
        }
        for (int i = 0; i < rows.Count; i++)
            BuildRow(file, rows[i], boardsDir, needSeeds);
        CheckFirstAppearances(file, rows);
        CheckTexts(file, rows, ReadTexts(textsDir));
        return rows;
    }

    static int PlanInt(string file, PlanRow row, int column, int min, int max)
    {
        return PlanNumber(file, row, column, row.cells[column], min, max);
    }

    static int PlanNumber(string file, PlanRow row, int column, string text, int min, int max)
    {
        int v;
        if (!int.TryParse(text, NumberStyles.Integer, CultureInfo.InvariantCulture, out v))
            throw PlanFault(file, row, column, "\"" + text + "\" is not a whole number");
        if (v < min || v > max)
            throw PlanFault(file, row, column, v + " is outside " + min + "-" + max);
        return v;
    }

    static void BuildRow(string file, PlanRow row, string boardsDir, bool needSeeds)
    {
        string[] c = row.cells;
        Level level;
        bool drawn = c[ColBoard].StartsWith("@", StringComparison.Ordinal);
        row.colours = PlanInt(file, row, ColColours, 3, 6);
        if (drawn)
        {
            string path = Path.Combine(boardsDir, c[ColBoard].Substring(1) + ".level");
            if (!File.Exists(path))
                throw PlanFault(file, row, ColBoard, "no drawn board " + path);
            level = Parse(path);
            if (level.colourCount != row.colours)
                throw PlanFault(file, row, ColColours, "the drawn board has " + level.colourCount + " colours, the row " + row.colours);
            foreach (string col in new string[] { "features", "spawn", "portals" })
                if (c[Array.IndexOf(planColumns, col)] != "-")
                    throw PlanFault(file, row, Array.IndexOf(planColumns, col), "a drawn board carries its own " + col + ": \"-\" here");
        }
        else
        {
            level = ShapeBoard(file, row, c[ColBoard]);
            level.colourCount = row.colours;
            level.seeds = new int[] { 10000 + row.level };
        }
        row.built = level;

        // Limit, star scores, target, tutorial, seed.
        string limit = c[ColLimit];
        if (limit.Length < 2 || (limit[0] != 'm' && limit[0] != 't'))
            throw PlanFault(file, row, ColLimit, "\"" + limit + "\" is mN (moves) or tN (seconds)");
        int amount = PlanNumber(file, row, ColLimit, limit.Substring(1), 1, 999);
        if (limit[0] == 'm') { row.moveLimit = amount; row.timeLimit = 0; }
        else { row.moveLimit = 0; row.timeLimit = amount; }
        level.moveLimit = row.moveLimit;
        level.timeLimit = row.timeLimit;
        row.star1 = PlanInt(file, row, ColStar1, 1, 10000000);
        row.star3 = PlanInt(file, row, ColStar3, row.star1, 10000000);
        level.starScores = new int[] { row.star1, (int)Math.Round((row.star1 + row.star3) / 2.0, MidpointRounding.ToEven), row.star3 };
        if (drawn)
        {
            // A drawn board's file keeps the second star it gives, which the level flow
            // recomputes as the midpoint anyway.
            Level again = Parse(Path.Combine(boardsDir, c[ColBoard].Substring(1) + ".level"));
            if (again.starScores[0] == row.star1 && again.starScores[2] == row.star3)
                level.starScores[1] = again.starScores[1];
        }
        row.target = PlanInt(file, row, ColTarget, 1, 100);
        if (c[ColTutorial] != "-")
            row.tutorial = PlanInt(file, row, ColTutorial, 0, 16);
        if (c[ColSeed] != "-")
            row.seed = PlanInt(file, row, ColSeed, 0, 49);
        else if (needSeeds)
            throw PlanFault(file, row, ColSeed, "no seed of 0-49 is recorded that wins level " + row.level
                + " (measure it: Tools/LevelTuner/tune-levels.py)");

        if (!drawn)
        {
            PlaceFeatures(file, row, level);
            SetSpawners(file, row, level);
        }
        else
            NoteDrawnUses(row, level);
        SetGoal(file, row, level, drawn);
        CheckBoard(file, row, level);
        CheckTutorial(file, row, level);
    }

    static Level ShapeBoard(string file, PlanRow row, string shape)
    {
        Level level = new Level();
        int[] spans;
        int w = 9, h = 9;
        int x0 = shape.IndexOf('x');
        if (x0 > 0)
        {
            // A rectangle stands on the bottom row, centred across a board of the game's own
            // 9 x 9 (the board plays every cell a smaller file leaves out): the cells around
            // it are blocked.
            int rw = PlanNumber(file, row, ColBoard, shape.Substring(0, x0), 1, 9);
            int rh = PlanNumber(file, row, ColBoard, shape.Substring(x0 + 1), 1, 9);
            if (rw < 3 && rh < 3)
                throw PlanFault(file, row, ColBoard, "a " + rw + " x " + rh + " board has no room for a match");
            int left = (w - rw) / 2;
            spans = new int[2 * w];
            for (int x = 0; x < w; x++)
            {
                bool inside = x >= left && x < left + rw;
                spans[2 * x] = inside ? 0 : h;
                spans[2 * x + 1] = inside ? rh - 1 : -1;
            }
        }
        else if (!shapes.TryGetValue(shape, out spans))
            throw PlanFault(file, row, ColBoard, "\"" + shape + "\" is no board shape (" + string.Join(", ", new List<string>(shapes.Keys).ToArray()) + ", or WxH)");
        level.width = w;
        level.height = h;
        int[] colours = new int[w * h], kinds = new int[w * h], cells = new int[w * h], spawn = new int[w * h];
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++)
            {
                colours[y * w + x] = 7;
                bool inside = y >= spans[2 * x] && y <= spans[2 * x + 1];
                cells[y * w + x] = inside ? 0 : 4;
            }
        level.grids["colours"] = colours;
        level.grids["kinds"] = kinds;
        level.grids["cells"] = cells;
        level.grids["spawn"] = spawn;
        if (Array.IndexOf(cells, 4) >= 0)
            row.uses.Add("holes");
        // Portals block the cells they lead over.
        string portals = row.cells[ColPortals];
        if (portals != "-")
        {
            int[][] layout;
            if (!portalLayouts.TryGetValue(portals, out layout))
                throw PlanFault(file, row, ColPortals, "\"" + portals + "\" is no portal layout (" + string.Join(", ", new List<string>(portalLayouts.Keys).ToArray()) + ")");
            foreach (int[] p in layout)
            {
                if (p[0] >= w || p[1] >= h || p[3] >= h)
                    throw PlanFault(file, row, ColPortals, "portal layout \"" + portals + "\" needs a 9 x 9 board");
                for (int y = p[3] + 1; y < p[1]; y++)
                    cells[y * w + p[0]] = 4;
                if (cells[p[1] * w + p[0]] == 4 || cells[p[3] * w + p[2]] == 4)
                    throw PlanFault(file, row, ColPortals, "portal layout \"" + portals + "\" has an end on a blocked cell of board \"" + shape + "\"");
                level.portals.Add(p);
            }
            row.uses.Add("portals");
        }
        return level;
    }

    static bool Playable(Level l, int x, int y)
    {
        if (x < 0 || y < 0 || x >= l.width || y >= l.height)
            return false;
        int[] cells;
        if (!l.grids.TryGetValue("cells", out cells))
            return true;
        int c = cells[y * l.width + x];
        return c != 3 && c != 4;
    }

    // The top playable cell of the column's span that holds y (where its pieces come from).
    static int SpanTop(Level l, int x, int y)
    {
        while (Playable(l, x, y + 1))
            y++;
        return y;
    }

    static void PlaceFeatures(string file, PlanRow row, Level level)
    {
        string text = row.cells[ColFeatures];
        if (text == "-")
            return;
        int w = level.width, h = level.height;
        int[] kinds = level.grids["kinds"], cells = level.grids["cells"], colours = level.grids["colours"];
        bool[] taken = new bool[w * h];
        // Spawner cells (the tops of the spans) stay free: the refill enters there.
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++)
                if (Playable(level, x, y) && SpanTop(level, x, y) == y)
                    taken[y * w + x] = true;
        Rng rng = new Rng(row.level * 7919);
        foreach (string token in text.Split('+'))
        {
            int colon = token.IndexOf(':');
            string name = colon > 0 ? token.Substring(0, colon) : token;
            Feature f;
            if (!features.TryGetValue(name, out f))
                throw PlanFault(file, row, ColFeatures, "\"" + name + "\" is no feature (" + string.Join(", ", new List<string>(features.Keys).ToArray()) + ")");
            if (colon < 0)
                throw PlanFault(file, row, ColFeatures, "feature \"" + name + "\" needs a count (" + name + ":N)");
            string countText = token.Substring(colon + 1);
            row.uses.Add(name);
            string also;
            if (featureAlso.TryGetValue(name, out also))
                row.uses.Add(also);
            List<int> at = new List<int>();
            if (countText == "corners")
            {
                // The four 2 x 2 corners of a 9 x 9 board.
                if (w != 9 || h != 9)
                    throw PlanFault(file, row, ColFeatures, "\"" + name + ":corners\" needs a 9 x 9 board");
                foreach (int cx in new int[] { 0, 1, 7, 8 })
                    foreach (int cy in new int[] { 0, 1, 7, 8 })
                        at.Add(cy * w + cx);
                foreach (int i in at)
                    if (!Playable(level, i % w, i / w) || (taken[i] && cells[i] == 0 && kinds[i] == 0 && SpanTop(level, i % w, i / w) != i / w))
                        throw PlanFault(file, row, ColFeatures, "a corner of the board is not free for \"" + name + "\"");
            }
            else
            {
                int count = PlanNumber(file, row, ColFeatures, countText, 1, w * h);
                // Mirrored pairs about the middle column (both cells of a pair playable), from cells
                // picked by the level's own generator; the lower half only for floors, the top third only for pieces that
                // start high. A wall stands above a free playable cell, which becomes its span's
                // spawner; a goal piece never above a shielded fixed piece, which would hold it.
                bool wall = f.cell == 3;
                List<int> free = new List<int>();
                for (int y = 0; y < h; y++)
                    for (int x = 0; x <= (w - 1) / 2; x++)
                    {
                        int i = y * w + x, m = y * w + (w - 1 - x);
                        if (!Playable(level, x, y) || !Playable(level, w - 1 - x, y) || taken[i] || taken[m] || (f.lowHalf && y > (h - 1) * 2 / 3)
                            || (f.highRows && y < (h - 1) * 2 / 3))
                            continue;
                        if (wall && (y < 2 || !Playable(level, x, y - 1) || !Playable(level, w - 1 - x, y - 1) || taken[i - w] || taken[m - w]))
                            continue;
                        if (f.kind == 11 && (ShieldBelow(level, x, y) || ShieldBelow(level, w - 1 - x, y)))
                            continue;
                        free.Add(i);
                    }
                while (at.Count < count && free.Count > 0)
                {
                    int k = rng.Next(free.Count);
                    int i = free[k];
                    free.RemoveAt(k);
                    int x = i % w, y = i / w, m = y * w + (w - 1 - x);
                    at.Add(i);
                    if (m != i && at.Count < count)
                        at.Add(m);
                }
                if (at.Count < count)
                    throw PlanFault(file, row, ColFeatures, "the board has room for " + at.Count + " \"" + name + "\", not " + count);
            }
            for (int n = 0; n < at.Count; n++)
            {
                int i = at[n];
                taken[i] = true;
                if (f.cell >= 0)
                    cells[i] = f.cell;
                if (f.cell == 3)
                    taken[i - w] = true;
                if (f.kind >= 0)
                {
                    kinds[i] = kindCodes[f.kind];
                    // Kinds without a colour of their own get none (their look is colourless);
                    // charge pieces and bombs take colours 1, 2, 3 in turn (a charge set is
                    // one of each); goal pieces get theirs from the goal.
                    if (f.kind == 27 || f.kind == 28 || f.kind == 24 || f.kind == 31)
                        colours[i] = 0;
                    else if (f.kind == 15 || f.kind == 16 || f.kind == 22)
                        colours[i] = 1 + n % 3;
                }
            }
        }
    }

    static void SetSpawners(string file, PlanRow row, Level level)
    {
        int w = level.width, h = level.height;
        int[] spawn = level.grids["spawn"];
        string drops = row.cells[ColSpawn];
        bool goalPieces = row.cells[ColGoal].StartsWith("goalpieces", StringComparison.Ordinal);
        int[] drop = null;
        if (drops != "-")
        {
            if (!spawnDrops.TryGetValue(drops, out drop))
                throw PlanFault(file, row, ColSpawn, "\"" + drops + "\" is no spawner drop (" + string.Join(", ", new List<string>(spawnDrops.Keys).ToArray()) + ")");
            row.uses.Add("spawn:" + drops);
            if (drops == "exits" || drops == "charges")
                level.convertLimit = 3;
        }
        for (int x = 0; x < w; x++)
        {
            // Each span gets a spawner at its top, unless a portal feeds it, and an exit at
            // the bottom of the column.
            int bottom = -1;
            for (int y = 0; y < h; y++)
            {
                if (!Playable(level, x, y))
                    continue;
                if (bottom < 0)
                    bottom = y;
                bool top = SpanTop(level, x, y) == y;
                bool fed = false;
                foreach (int[] p in level.portals)
                    if (p[2] == x && p[3] == y)
                        fed = true;
                if (top && !fed)
                {
                    // A goal piece dropped over a shielded fixed piece, which nothing clears,
                    // would stay on it: such spawners drop none.
                    bool toExit = !goalPieces || !ShieldBelow(level, x, y);
                    int code = toExit ? 2 : 1;
                    if (drop != null && x % 2 == 0)
                        code = drop[toExit ? 1 : 0];
                    spawn[y * w + x] = code;
                }
            }
            if (bottom >= 0 && spawn[bottom * w + x] == 0)
                spawn[bottom * w + x] = 3;
        }
    }

    // The features a drawn board uses, for the first-appearance checks.
    static void NoteDrawnUses(PlanRow row, Level level)
    {
        foreach (KeyValuePair<string, Feature> f in features)
            for (int i = 0; i < level.width * level.height; i++)
            {
                int[] kinds, cells;
                bool k = f.Value.kind >= 0 && level.grids.TryGetValue("kinds", out kinds) && kinds[i] == kindCodes[f.Value.kind];
                bool c = f.Value.cell >= 0 && level.grids.TryGetValue("cells", out cells) && cells[i] == f.Value.cell;
                if (k || c)
                {
                    row.uses.Add(f.Key);
                    break;
                }
            }
        if (level.portals.Count > 0)
            row.uses.Add("portals");
    }

    static void SetGoal(string file, PlanRow row, Level level, bool drawn)
    {
        string goal = row.cells[ColGoal];
        int colon = goal.IndexOf(':');
        string kind = colon > 0 ? goal.Substring(0, colon) : goal;
        string args = colon > 0 ? goal.Substring(colon + 1) : "";
        if (Array.IndexOf(goalKinds, kind) < 0)
            throw PlanFault(file, row, ColGoal, "\"" + kind + "\" is no goal kind (" + string.Join(", ", goalKinds) + ")");
        row.goalKind = row.timeLimit > 0 ? "time" : kind;
        row.uses.Add("goal:" + kind);
        if (kind == "score" && colon > 0 || kind != "score" && args.Length == 0)
            throw PlanFault(file, row, ColGoal, kind == "score" ? "a score goal takes no count" : "goal \"" + kind + "\" needs its counts (" + kind + ":N)");
        int w = level.width, h = level.height;
        int[] cells;
        level.grids.TryGetValue("cells", out cells);
        int[] spawn;
        level.grids.TryGetValue("spawn", out spawn);
        int[] kinds;
        level.grids.TryGetValue("kinds", out kinds);
        // The board counts goal and charge pieces by colour at its start, and drops goal pieces
        // only while that count is below the goal's: goal pieces belong to a goal-pieces level,
        // charge pieces to any other.
        for (int i = 0; kinds != null && i < w * h; i++)
        {
            if (kinds[i] == kindCodes[11] && kind != "goalpieces")
                throw PlanFault(file, row, ColFeatures, "goal pieces on the board need a goalpieces goal");
            if ((kinds[i] == kindCodes[15] || kinds[i] == kindCodes[16]) && kind == "goalpieces")
                throw PlanFault(file, row, ColFeatures, "charge pieces count as goal pieces of their colour and would hold back the goal's drops: not on a goalpieces level");
        }
        switch (kind)
        {
            case "score":
                if (row.timeLimit > 0)
                    throw PlanFault(file, row, ColGoal, "a score level against the clock is never won by a simulated run (its clock stands still): give it a goal");
                level.dropTarget = 0;
                break;
            case "collect":
            {
                int n = PlanNumber(file, row, ColGoal, args, 1, 999);
                int floors = 0;
                if (cells != null)
                    foreach (int c in cells)
                        if (c == 1 || c == 2 || c == 6 || c == 7)
                            floors++;
                if (n > floors)
                    throw PlanFault(file, row, ColGoal, "the goal asks for " + n + " floor tiles, the board has " + floors);
                level.dropTarget = n;
                break;
            }
            case "goalpieces":
            {
                string[] parts = args.Split('/');
                if (parts.Length != 3)
                    throw PlanFault(file, row, ColGoal, "goalpieces:A/B/C gives three counts, one per goal colour");
                int total = 0;
                for (int i = 0; i < 3; i++)
                    total += level.itemTargets[i] = PlanNumber(file, row, ColGoal, parts[i], 0, 255);
                if (total == 0)
                    throw PlanFault(file, row, ColGoal, "goalpieces asks for no goal piece");
                // Goal pieces come from spawners that drop them and leave at exits: every such
                // spawner needs an exit below it.
                int spawners = 0;
                for (int x = 0; x < w; x++)
                    for (int y = 0; y < h; y++)
                    {
                        int code = spawn != null ? spawn[y * w + x] : 11;
                        bool goalSpawner = code == 2 || code == 5 || (code == 11 && y == h - 1);
                        if (!goalSpawner || !Playable(level, x, y))
                            continue;
                        spawners++;
                        if (!ExitBelow(level, x, y))
                            throw PlanFault(file, row, ColGoal, "a goal piece dropped at (" + x + ", " + y + ") has no exit below it");
                    }
                if (spawners == 0)
                    throw PlanFault(file, row, ColGoal, "no spawner drops goal pieces");
                // Goal pieces on the board from the start take the goal colours in turn; the
                // spawners drop only what the goal still lacks.
                int placed = 0, colour = 2;
                int[] ofColour = new int[3];
                for (int i = 0; kinds != null && i < w * h; i++)
                {
                    if (kinds[i] != kindCodes[11])
                        continue;
                    if (placed >= total)
                        throw PlanFault(file, row, ColFeatures, "the board holds more goal pieces than the goal's " + total);
                    if (!ExitBelow(level, i % w, i / w))
                        throw PlanFault(file, row, ColFeatures, "the goal piece at (" + (i % w) + ", " + (i / w) + ") has no exit below it");
                    if (ShieldBelow(level, i % w, i / w))
                        throw PlanFault(file, row, ColFeatures, "the goal piece at (" + (i % w) + ", " + (i / w) + ") stands above a shielded fixed piece (name the shields before the goal pieces)");
                    // The next goal colour, in turn, that still lacks pieces.
                    do colour = (colour + 1) % 3; while (ofColour[colour] >= level.itemTargets[colour]);
                    ofColour[colour]++;
                    level.grids["colours"][i] = colour + 1;
                    placed++;
                }
                break;
            }
            case "specials":
            case "pairs":
            {
                int g = 0;
                foreach (string part in args.Split('+'))
                {
                    int eq = part.IndexOf('=');
                    if (eq < 0)
                        throw PlanFault(file, row, ColGoal, "\"" + part + "\" is K=N");
                    int n = PlanNumber(file, row, ColGoal, part.Substring(eq + 1), 1, 255);
                    string key = part.Substring(0, eq);
                    if (kind == "specials")
                    {
                        int k = PlanNumber(file, row, ColGoal, key, 0, 5);
                        // A target off the tens holds the level's completion until the board
                        // raises its completion flag, which a simulated run never sees.
                        if (n % 10 != 0)
                            throw PlanFault(file, row, ColGoal, "a specials target is a multiple of 10 (" + n + " holds the level's end back)");
                        if (Array.IndexOf(colourOrder, k + 1) >= level.colourCount)
                            throw PlanFault(file, row, ColGoal, "specials of kind " + k + " (colour " + (k + 1) + ") do not come on a board of " + level.colourCount + " colours");
                        level.specialTargets[k] = n;
                        continue;
                    }
                    string[] ab = key.Split('/');
                    if (ab.Length != 2 || g > 2)
                        throw PlanFault(file, row, ColGoal, "a pair goal is A/B=N (B \"-\" for a special alone), at most three");
                    int a = PlanNumber(file, row, ColGoal, ab[0], 0, 2);
                    int b = ab[1] == "-" ? -1 : PlanNumber(file, row, ColGoal, ab[1], 0, 2);
                    level.comboGoals[g] = new int[] { a, b, n };
                    g++;
                }
                break;
            }
        }
    }

    // The cells a piece at (x, y) passes on its way down, portals followed, (x, y) first: each
    // is asked of `stop` until it answers true (then so does the walk) or the way ends.
    static bool WayDown(Level l, int x, int y, Func<int, int, bool> stop)
    {
        for (int guard = 0; guard < 4 * l.height && Playable(l, x, y); guard++)
        {
            if (stop(x, y))
                return true;
            if (Playable(l, x, y - 1))
            {
                y--;
                continue;
            }
            bool through = false;
            foreach (int[] p in l.portals)
                if (p[0] == x && p[1] == y)
                {
                    x = p[2];
                    y = p[3];
                    through = true;
                    break;
                }
            if (!through)
                return false;
        }
        return false;
    }

    // Whether a shielded fixed piece stands on the way down from (x, y).
    static bool ShieldBelow(Level l, int x, int y)
    {
        int[] kinds;
        if (!l.grids.TryGetValue("kinds", out kinds))
            return false;
        return WayDown(l, x, y, (cx, cy) => kinds[cy * l.width + cx] == kindCodes[28]);
    }

    static bool ExitBelow(Level l, int x, int y)
    {
        int[] spawn;
        l.grids.TryGetValue("spawn", out spawn);
        return WayDown(l, x, y, (cx, cy) =>
        {
            int code = spawn != null ? spawn[cy * l.width + cx] : 11;
            return code == 3 || (code == 11 && cy == 0);
        });
    }

    // Kinds that form colour runs and kinds the player can swap (the board's own tables).
    static bool Matches(int kind) { return kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 9 || kind == 13; }
    static bool Moves(int kind)
    {
        switch (kind)
        {
            case 10: case 12: case 13: case 17: case 20: case 23: case 24: case 28: case 31: return false;
        }
        return true;
    }

    static int KindAt(Level l, int i)
    {
        int[] kinds;
        if (!l.grids.TryGetValue("kinds", out kinds))
            return 0;
        int k = Array.IndexOf(kindCodes, kinds[i]);
        return k >= 0 ? k : 0;
    }

    static bool CanMatchAt(Level l, int x, int y)
    {
        return Playable(l, x, y) && Matches(KindAt(l, y * l.width + x));
    }

    static bool CanSwapAt(Level l, int x, int y)
    {
        if (!Playable(l, x, y))
            return false;
        int[] cells;
        l.grids.TryGetValue("cells", out cells);
        int c = cells != null ? cells[y * l.width + x] : 0;
        return c != 5 && c != 6 && c != 7 && Moves(KindAt(l, y * l.width + x));
    }

    // A board offers a legal move, or a reshuffle can give it one, when somewhere two cells in
    // a line that match and a third that a swap can bring next to them line up.
    static void CheckBoard(string file, PlanRow row, Level l)
    {
        int w = l.width, h = l.height;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int d = 0; d < 2; d++)
                {
                    int dx = d == 0 ? 1 : 0, dy = d == 0 ? 0 : 1;
                    // The run's three cells.
                    bool run = true;
                    for (int k = 0; k < 3; k++)
                        run &= CanMatchAt(l, x + k * dx, y + k * dy);
                    if (!run)
                        continue;
                    // One of them swapped in from a side neighbour that matches too.
                    for (int k = 0; k < 3; k++)
                    {
                        int cx = x + k * dx, cy = y + k * dy;
                        if (!CanSwapAt(l, cx, cy))
                            continue;
                        int[][] sides = { new int[] { dy, dx }, new int[] { -dy, -dx } };
                        foreach (int[] s in sides)
                            if (CanSwapAt(l, cx + s[0], cy + s[1]) && CanMatchAt(l, cx + s[0], cy + s[1]))
                                return;
                    }
                }
        throw PlanFault(file, row, ColBoard, "level " + row.level + " can never offer a legal move: no three matching cells line up where a swap can complete them, and no reshuffle changes that");
    }

    static int FixedColour(Level l, int x, int y)
    {
        int[] colours;
        if (!l.grids.TryGetValue("colours", out colours))
            return 7;
        return colours[y * l.width + x];
    }

    // Whether swapping the two cells' pieces on the starting board makes a match: two specials,
    // a colour bomb, or a run of three of one fixed colour through either cell.
    static bool SwapMatches(Level l, int ax, int ay, int bx, int by)
    {
        int ka = KindAt(l, ay * l.width + ax), kb = KindAt(l, by * l.width + bx);
        bool sa = ka == 1 || ka == 2 || ka == 3 || ka == 7, sb = kb == 1 || kb == 2 || kb == 3 || kb == 7;
        if ((sa && sb) || ka == 7 || kb == 7)
            return true;
        int w = l.width, h = l.height;
        int[] col = new int[w * h];
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                int v = FixedColour(l, x, y);
                col[y * w + x] = v >= 1 && v <= 6 && CanMatchAt(l, x, y) ? v : -1 - (y * w + x);
            }
        int t = col[ay * w + ax];
        col[ay * w + ax] = col[by * w + bx];
        col[by * w + bx] = t;
        foreach (int[] p in new int[][] { new int[] { ax, ay }, new int[] { bx, by } })
        {
            int c = col[p[1] * w + p[0]];
            if (c < 0)
                continue;
            int run = 1;
            for (int x = p[0] - 1; x >= 0 && col[p[1] * w + x] == c; x--) run++;
            for (int x = p[0] + 1; x < w && col[p[1] * w + x] == c; x++) run++;
            if (run >= 3)
                return true;
            run = 1;
            for (int y = p[1] - 1; y >= 0 && col[y * w + p[0]] == c; y--) run++;
            for (int y = p[1] + 1; y < h && col[y * w + p[0]] == c; y++) run++;
            if (run >= 3)
                return true;
        }
        return false;
    }

    static void CheckTutorial(string file, PlanRow row, Level l)
    {
        int expected;
        if (!tutorialOfLevel.TryGetValue(row.level, out expected))
            expected = -1;
        if (row.tutorial != expected)
            throw PlanFault(file, row, ColTutorial, expected < 0
                ? "the level flow starts no tutorial on level " + row.level + ": \"-\" here"
                : "the level flow starts tutorial " + expected + " on level " + row.level + ": the plan must record it");
        if (expected < 0)
            return;
        int[][] swaps;
        if (tutorialSwaps.TryGetValue(expected, out swaps))
        {
            foreach (int[] s in swaps)
                if (!CanSwapAt(l, s[0], s[1]) || !CanSwapAt(l, s[2], s[3]))
                    throw PlanFault(file, row, ColBoard, "tutorial " + expected + " forces the swap (" + s[0] + ", " + s[1] + ") with ("
                        + s[2] + ", " + s[3] + "), and the board cannot make it there");
            int[] first = swaps[0];
            if (!SwapMatches(l, first[0], first[1], first[2], first[3]))
                throw PlanFault(file, row, ColBoard, "tutorial " + expected + "'s first forced swap (" + first[0] + ", " + first[1] + ") with ("
                    + first[2] + ", " + first[3] + ") makes no match on the level's starting board");
        }
        int[] lit;
        if (tutorialHighlights.TryGetValue(expected, out lit))
            for (int i = 0; i < lit.Length; i += 2)
                if (!Playable(l, lit[i], lit[i + 1]))
                    throw PlanFault(file, row, ColBoard, "tutorial " + expected + " highlights (" + lit[i] + ", " + lit[i + 1] + "), which the board does not have");
    }

    // Every message tutorial stands where the feature its text names first appears.
    static void CheckFirstAppearances(string file, List<PlanRow> rows)
    {
        foreach (PlanRow row in rows)
        {
            string feature;
            if (row.tutorial < 0 || !tutorialFeature.TryGetValue(row.tutorial, out feature))
                continue;
            if (!row.uses.Contains(feature))
                throw PlanFault(file, row, ColTutorial, "tutorial " + row.tutorial + " tells of \"" + feature + "\", which level " + row.level + " does not use");
            foreach (PlanRow before in rows)
                if (before.level < row.level && before.uses.Contains(feature))
                    throw PlanFault(file, before, ColFeatures, "\"" + feature + "\" appears on level " + before.level
                        + ", before tutorial " + row.tutorial + " tells of it on level " + row.level);
        }
    }

    // The level table the menus read: line i names level i + 1's data ("N,Llevel N").
    public static string TableText(List<PlanRow> rows)
    {
        StringBuilder s = new StringBuilder();
        foreach (PlanRow row in rows)
        {
            if (s.Length > 0)
                s.Append('\n');
            s.Append(row.level.ToString(CultureInfo.InvariantCulture)).Append(",L").Append(LevelName(row.level));
        }
        return s.ToString();
    }

    public static string LevelName(int level) { return "level" + level.ToString(CultureInfo.InvariantCulture); }

    // --plan PLAN --out DIR [--table FILE] [--boards DIR] [--texts DIR] [--first N] [--only N] [--unmeasured]
    static int MainPlan(string plan, string outDir, string table, string boardsDir, string textsDir, int first, int only, bool unmeasured)
    {
        List<PlanRow> rows;
        try
        {
            string boards = boardsDir ?? Path.Combine(Path.GetDirectoryName(Path.GetFullPath(plan)), "..", "Levels");
            rows = ReadPlan(plan, boards, textsDir ?? Path.Combine(boards, "..", "Text"), !unmeasured, first);
        }
        catch (DescriptionError e)
        {
            Console.Error.WriteLine(e.Message);
            return 1;
        }
        if (table != null && rows.Count > 0 && rows[0].level != 1)
        {
            Console.Error.WriteLine(Path.GetFileName(plan) + ": a level table starts at level 1, this plan at " + rows[0].level);
            return 1;
        }
        Directory.CreateDirectory(outDir);
        foreach (PlanRow row in rows)
            if (only <= 0 || row.level == only)
                WriteFile(Path.Combine(outDir, LevelName(row.level) + ".bytes"), Encode(row.built));
        if (table != null)
            WriteFile(table, Encoding.ASCII.GetBytes(TableText(rows)));
        return 0;
    }

    static void WriteFile(string path, byte[] bytes)
    {
        File.WriteAllBytes(path, bytes);
    }
}
