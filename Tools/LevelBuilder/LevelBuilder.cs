// Writes level files from readable descriptions (Data/Levels/*.level).
//
// A description is a list of settings "name = value" (the level settings' field names; any
// setting left out keeps the value of a fresh level) and grids drawn top row first:
//   colours:  0 no colour, 1-6 fixed colours, 7 or "." seeded
//   kinds:    piece kinds (0-3, 7, 9-12, 14-17, 20, 22-25, 27-29, 31), "." plain
//   cells:    cell kinds 0-7, "." plain
//   spawn:    spawn codes 0-10, "." keeps the board's defaults
//   portals:  one "from-x from-y to-x to-y" per line
// Every grid present must have the same size; positions count from the bottom-left.
// Errors name the file and line; values the level reader would refuse are refused here.
//
// Usage: LevelBuilder.exe --out <folder> <description>...
//        LevelBuilder.exe --plan <plan> --out <folder> [--table <file>] [--boards <folder>] [--texts <folder>] [--first <level>] [--only <level>] [--unmeasured]
// The second form writes every level of a level plan and the level table (LevelPlan.cs).
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;

public static partial class LevelBuilder
{
    public sealed class DescriptionError : Exception
    {
        public DescriptionError(string message) : base(message) {}
    }

    public sealed class Level
    {
        public Dictionary<string, int[]> grids = new Dictionary<string, int[]>();
        public List<int[]> portals = new List<int[]>();
        public int width, height;
        public int colourCount = 6;
        public int[] seeds = { 1 };
        public int moveLimit = 50, timeLimit, spawnTierCount = 3;
        public float spawnChance = 0.25f;
        public int[] starScores = { 1000, 2000, 5000 };
        public int dropTarget;
        public int[] itemTargets = new int[3];
        public int[] specialTargets = new int[6];
        public int[][] comboGoals = { new int[] { -1, -1, 0 }, new int[] { -1, -1, 0 }, new int[] { -1, -1, 0 } };
        public int movesUsed, timeUsed, score, dropCount;
        public int[] itemCounts = new int[3];
        public int[] specialCounts = new int[6];
        public int[] comboCounts = new int[3];
        public int[] spawnTierFrom = { 1, 20, 40 };
        public int[] spawnTierTo = { 3, 40, 80 };
        public float[] spawnTierWeight = { 1.0f, 0.4f, 0.25f };
        public bool[] boosterEnabled = new bool[3];
        public int convertLimit;
    }

    static readonly string[] gridNames = { "colours", "kinds", "cells", "spawn" };
    static readonly int[] gridDefaults = { 7, 0, 0, 11 };

    // Piece kind -> kind-layer code; -1 where the file has no code for the kind.
    static readonly int[] kindCodes =
        { 0, 1, 2, 3, -1, -1, -1, 4, -1, 5, 6, 7, 8, -1, 10, 11, 12, 13, -1, -1, 14, -1, 16, 15, 20, 17, -1, 18, 19, 21, -1, 22 };

    public static int Main(string[] args)
    {
        string outDir = null, plan = null, table = null, boards = null, texts = null;
        int only = 0, first = 1;
        bool unmeasured = false;
        List<string> inputs = new List<string>();
        for (int i = 0; i < args.Length; i++)
        {
            if (args[i] == "--out" && i + 1 < args.Length)
                outDir = args[++i];
            else if (args[i] == "--plan" && i + 1 < args.Length)
                plan = args[++i];
            else if (args[i] == "--table" && i + 1 < args.Length)
                table = args[++i];
            else if (args[i] == "--boards" && i + 1 < args.Length)
                boards = args[++i];
            else if (args[i] == "--texts" && i + 1 < args.Length)
                texts = args[++i];
            else if (args[i] == "--only" && i + 1 < args.Length)
                only = int.Parse(args[++i], CultureInfo.InvariantCulture);
            else if (args[i] == "--first" && i + 1 < args.Length)
                first = int.Parse(args[++i], CultureInfo.InvariantCulture);
            else if (args[i] == "--unmeasured")
                unmeasured = true;
            else
                inputs.Add(args[i]);
        }
        if (plan != null && outDir != null && inputs.Count == 0)
            return MainPlan(plan, outDir, table, boards, texts, first, only, unmeasured);
        if (outDir == null || inputs.Count == 0)
        {
            Console.Error.WriteLine("usage: LevelBuilder.exe --out <folder> <description>...\n"
                + "       LevelBuilder.exe --plan <plan> --out <folder> [--table <file>] [--boards <folder>] [--texts <folder>] [--first <level>] [--only <level>] [--unmeasured]");
            return 2;
        }
        Directory.CreateDirectory(outDir);
        int failures = 0;
        foreach (string input in inputs)
        {
            try
            {
                Level level = Parse(input);
                string name = Path.GetFileNameWithoutExtension(input);
                File.WriteAllBytes(Path.Combine(outDir, name + ".bytes"), Encode(level));
            }
            catch (DescriptionError e)
            {
                Console.Error.WriteLine(e.Message);
                failures++;
            }
        }
        return failures == 0 ? 0 : 1;
    }

    static Level Parse(string path)
    {
        Level level = new Level();
        string[] lines = File.ReadAllLines(path);
        string section = null;
        List<int[]> rows = new List<int[]>();
        int sectionLine = 0;
        for (int n = 0; n <= lines.Length; n++)
        {
            string line = n < lines.Length ? StripComment(lines[n]).Trim() : "";
            string where = path + ":" + (n + 1);
            bool endsSection = n == lines.Length || line.EndsWith(":") || line.Contains("=");
            if (section != null && endsSection)
            {
                FinishGrid(level, section, rows, path + ":" + sectionLine);
                section = null;
            }
            if (n == lines.Length || line.Length == 0)
                continue;
            if (line.EndsWith(":"))
            {
                string name = line.Substring(0, line.Length - 1).Trim();
                if (name == "portals" || Array.IndexOf(gridNames, name) >= 0)
                {
                    if (name != "portals" && level.grids.ContainsKey(name))
                        throw new DescriptionError(where + ": grid \"" + name + "\" given twice");
                    section = name;
                    sectionLine = n + 1;
                    rows = new List<int[]>();
                    continue;
                }
                throw new DescriptionError(where + ": unknown section \"" + name + "\"");
            }
            int eq = line.IndexOf('=');
            if (eq >= 0)
            {
                SetSetting(level, line.Substring(0, eq).Trim(), Numbers(line.Substring(eq + 1), where), where);
                continue;
            }
            if (section == null)
                throw new DescriptionError(where + ": \"" + line + "\" is neither a setting nor inside a section");
            rows.Add(GridRow(line, section, where));
            if (section == "portals" && rows[rows.Count - 1].Length != 4)
                throw new DescriptionError(where + ": a portal is \"from-x from-y to-x to-y\"");
        }
        if (level.width == 0)
            throw new DescriptionError(path + ": no grid gives the board's size");
        foreach (int[] p in level.portals)
            if (p[0] >= level.width || p[1] >= level.height || p[2] >= level.width || p[3] >= level.height)
                throw new DescriptionError(path + ": portal (" + p[0] + ", " + p[1] + ") -> (" + p[2] + ", " + p[3]
                    + ") has an end outside the " + level.width + " x " + level.height + " board");
        if (level.portals.Count > 255)
            throw new DescriptionError(path + ": more than 255 portals");
        return level;
    }

    static string StripComment(string line)
    {
        int hash = line.IndexOf('#');
        return hash >= 0 ? line.Substring(0, hash) : line;
    }

    static int[] GridRow(string line, string section, string where)
    {
        string[] tokens = line.Split(new char[] { ' ', '\t' }, StringSplitOptions.RemoveEmptyEntries);
        int[] row = new int[tokens.Length];
        int grid = Array.IndexOf(gridNames, section);
        for (int i = 0; i < tokens.Length; i++)
        {
            if (tokens[i] == "." && grid >= 0)
            {
                row[i] = gridDefaults[grid];
                continue;
            }
            int v;
            if (!int.TryParse(tokens[i], NumberStyles.Integer, CultureInfo.InvariantCulture, out v) || v < 0)
                throw new DescriptionError(where + ": \"" + tokens[i] + "\" is not a code");
            switch (section)
            {
                case "colours":
                    if (v > 7) throw new DescriptionError(where + ": colour " + v + " is outside 0-7");
                    break;
                case "kinds":
                    if (v >= kindCodes.Length || kindCodes[v] < 0)
                        throw new DescriptionError(where + ": piece kind " + v + " cannot be stored in a level file");
                    v = kindCodes[v];
                    break;
                case "cells":
                    if (v > 7) throw new DescriptionError(where + ": cell kind " + v + " is outside 0-7");
                    break;
                case "spawn":
                    if (v > 11) throw new DescriptionError(where + ": spawn code " + v + " is outside 0-11");
                    break;
                case "portals":
                    if (v > 8) throw new DescriptionError(where + ": portal coordinate " + v + " is outside 0-8");
                    break;
            }
            row[i] = v;
        }
        return row;
    }

    static void FinishGrid(Level level, string section, List<int[]> rows, string where)
    {
        if (section == "portals")
        {
            level.portals.AddRange(rows);
            return;
        }
        if (rows.Count == 0)
            throw new DescriptionError(where + ": grid \"" + section + "\" is empty");
        int w = rows[0].Length, h = rows.Count;
        foreach (int[] row in rows)
            if (row.Length != w)
                throw new DescriptionError(where + ": the rows of \"" + section + "\" differ in length");
        if (w < 1 || w > 9 || h < 1 || h > 9)
            throw new DescriptionError(where + ": grid \"" + section + "\" is " + w + " x " + h + ", outside 1-9");
        if (level.width != 0 && (level.width != w || level.height != h))
            throw new DescriptionError(where + ": grid \"" + section + "\" is " + w + " x " + h + ", the level is "
                + level.width + " x " + level.height);
        level.width = w;
        level.height = h;
        int[] cells = new int[w * h];
        for (int r = 0; r < h; r++)
            for (int x = 0; x < w; x++)
                cells[(h - 1 - r) * w + x] = rows[r][x];
        level.grids[section] = cells;
    }

    static double[] Numbers(string text, string where)
    {
        string[] tokens = text.Split(new char[] { ' ', '\t', ',' }, StringSplitOptions.RemoveEmptyEntries);
        double[] values = new double[tokens.Length];
        for (int i = 0; i < tokens.Length; i++)
        {
            if (tokens[i] == "true") { values[i] = 1; continue; }
            if (tokens[i] == "false") { values[i] = 0; continue; }
            if (!double.TryParse(tokens[i], NumberStyles.Float, CultureInfo.InvariantCulture, out values[i]))
                throw new DescriptionError(where + ": \"" + tokens[i] + "\" is not a number");
        }
        return values;
    }

    static int Int(double[] v, int count, string name, string where, int min, int max, int index)
    {
        if (v.Length != count)
            throw new DescriptionError(where + ": " + name + " takes " + count + " value" + (count == 1 ? "" : "s"));
        double d = v[index];
        if (d != Math.Floor(d) || d < min || d > max)
            throw new DescriptionError(where + ": " + name + " " + d + " is outside " + min + "-" + max);
        return (int)d;
    }

    static void Ints(double[] v, string name, string where, int[] into, int min, int max)
    {
        for (int i = 0; i < into.Length; i++)
            into[i] = Int(v, into.Length, name, where, min, max, i);
    }

    static void SetSetting(Level l, string name, double[] v, string where)
    {
        const int s16 = short.MaxValue;
        if (name.Length > 1 && char.IsDigit(name[name.Length - 1]) && TryIndexed(l, name, v, where))
            return;
        switch (name)
        {
            case "colourCount": l.colourCount = Int(v, 1, name, where, 3, 6, 0); return;
            case "seeds":
                if (v.Length > 255) throw new DescriptionError(where + ": more than 255 seeds");
                l.seeds = new int[v.Length];
                Ints(v, name, where, l.seeds, int.MinValue, int.MaxValue);
                return;
            case "moveLimit": l.moveLimit = Int(v, 1, name, where, short.MinValue, s16, 0); return;
            case "timeLimit": l.timeLimit = Int(v, 1, name, where, short.MinValue, s16, 0); return;
            case "spawnTierCount": l.spawnTierCount = Int(v, 1, name, where, 0, 3, 0); return;
            case "spawnChance":
                if (v.Length != 1) throw new DescriptionError(where + ": spawnChance takes 1 value");
                l.spawnChance = (float)v[0];
                return;
            case "dropTarget": l.dropTarget = Int(v, 1, name, where, short.MinValue, s16, 0); return;
            case "movesUsed": l.movesUsed = Int(v, 1, name, where, short.MinValue, s16, 0); return;
            case "timeUsed": l.timeUsed = Int(v, 1, name, where, short.MinValue, s16, 0); return;
            case "score": l.score = Int(v, 1, name, where, int.MinValue, int.MaxValue, 0); return;
            case "dropCount": l.dropCount = Int(v, 1, name, where, short.MinValue, s16, 0); return;
            case "spawnTierFrom": Ints(v, name, where, l.spawnTierFrom, short.MinValue, s16); return;
            case "spawnTierTo": Ints(v, name, where, l.spawnTierTo, short.MinValue, s16); return;
            case "spawnTierWeight":
                if (v.Length != 3) throw new DescriptionError(where + ": spawnTierWeight takes 3 values");
                for (int i = 0; i < 3; i++) l.spawnTierWeight[i] = (float)v[i];
                return;
            case "convertLimit": l.convertLimit = Int(v, 1, name, where, short.MinValue, s16, 0); return;
        }
        throw new DescriptionError(where + ": unknown setting \"" + name + "\"");
    }

    // Settings numbered 1-3 or 1-6: starScore1, itemTarget2, specialTarget6, comboGoal1 ...
    static bool TryIndexed(Level l, string name, double[] v, string where)
    {
        int n = name[name.Length - 1] - '1';
        string stem = name.Substring(0, name.Length - 1);
        switch (stem)
        {
            case "starScore": if (n > 2) return false; l.starScores[n] = Int(v, 1, name, where, int.MinValue, int.MaxValue, 0); return true;
            case "itemTarget": if (n > 2) return false; l.itemTargets[n] = Int(v, 1, name, where, 0, 255, 0); return true;
            case "itemCount": if (n > 2) return false; l.itemCounts[n] = Int(v, 1, name, where, 0, 255, 0); return true;
            case "specialTarget": if (n > 5) return false; l.specialTargets[n] = Int(v, 1, name, where, short.MinValue, short.MaxValue, 0); return true;
            case "specialCount": if (n > 5) return false; l.specialCounts[n] = Int(v, 1, name, where, short.MinValue, short.MaxValue, 0); return true;
            case "comboCount": if (n > 2) return false; l.comboCounts[n] = Int(v, 1, name, where, 0, 255, 0); return true;
            case "boosterEnabled": if (n > 2) return false; l.boosterEnabled[n] = Int(v, 1, name, where, 0, 1, 0) != 0; return true;
            case "comboGoal":
                if (n > 2) return false;
                l.comboGoals[n][0] = Int(v, 3, name, where, -128, 127, 0);
                l.comboGoals[n][1] = Int(v, 3, name, where, -128, 127, 1);
                l.comboGoals[n][2] = Int(v, 3, name, where, 0, 255, 2);
                return true;
        }
        return false;
    }

    static byte[] Encode(Level l)
    {
        MemoryStream stream = new MemoryStream();
        BinaryWriter w = new BinaryWriter(stream);
        w.Write(0);
        w.Write((byte)l.width);
        w.Write((byte)l.height);
        w.Write((byte)l.colourCount);
        w.Write((byte)l.seeds.Length);
        foreach (int s in l.seeds)
            w.Write(s);
        for (int g = 0; g < gridNames.Length; g++)
        {
            int[] grid;
            int fill = g == 1 ? 0 : gridDefaults[g];
            l.grids.TryGetValue(gridNames[g], out grid);
            for (int i = 0; i < l.width * l.height; i++)
                w.Write((byte)(grid != null ? grid[i] : fill));
        }
        w.Write((byte)l.portals.Count);
        foreach (int[] p in l.portals)
            foreach (int c in p)
                w.Write((byte)c);
        w.Write((short)l.moveLimit);
        w.Write((short)l.timeLimit);
        w.Write((byte)l.spawnTierCount);
        w.Write(l.spawnChance);
        foreach (int s in l.starScores) w.Write(s);
        w.Write((short)l.dropTarget);
        foreach (int t in l.itemTargets) w.Write((byte)t);
        foreach (int t in l.specialTargets) w.Write((short)t);
        foreach (int[] p in l.comboGoals) { w.Write((sbyte)p[0]); w.Write((sbyte)p[1]); }
        foreach (int[] p in l.comboGoals) w.Write((byte)p[2]);
        w.Write((short)l.movesUsed);
        w.Write((short)l.timeUsed);
        w.Write(l.score);
        w.Write((short)l.dropCount);
        foreach (int c in l.itemCounts) w.Write((byte)c);
        foreach (int c in l.specialCounts) w.Write((short)c);
        foreach (int c in l.comboCounts) w.Write((byte)c);
        foreach (int b in l.spawnTierFrom) w.Write((short)b);
        foreach (int b in l.spawnTierTo) w.Write((short)b);
        foreach (float f in l.spawnTierWeight) w.Write(f);
        for (int i = 0; i < 9; i++) w.Write((byte)0);
        foreach (bool b in l.boosterEnabled) w.Write(b);
        w.Write((short)l.convertLimit);
        w.Flush();
        return stream.ToArray();
    }
}
