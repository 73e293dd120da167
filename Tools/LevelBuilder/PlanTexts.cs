// The texts a level of the plan shows of itself: its goal description, on the strip at its
// start and on the panels that show it before it is played (the level flow's own rules choose
// them, GoalTexts.cs), and the level start's hint on the levels that show one. In every
// language of the text tables each of them must say what the level asks: a goal text names the
// level's goal and nothing it does not ask (another goal, the other kind of limit), a hint
// names something the level has and nothing it lacks. A row whose texts do not is refused,
// with the texts it would show.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;

public static partial class LevelBuilder
{
    // The levels whose level start shows a hint in place of the goals (the menus' table).
    static readonly int[] hintLevels = { 1, 2, 3, 4, 5, 6, 9, 11 };

    // What a text can name.
    static class Subject
    {
        public const string Points = "points", Moves = "moves", Seconds = "seconds", Floors = "floor tiles", GoalPieces = "goal pieces",
            Specials = "special pieces", Boosters = "boosters", Matches = "matches";
    }
    static readonly string[] goalSubjects = { Subject.Points, Subject.Moves, Subject.Seconds, Subject.Floors, Subject.GoalPieces, Subject.Specials };

    // The words that name each subject, by language: a text names a subject when one of them
    // starts a word of it (letter case aside).
    static readonly Dictionary<string, Dictionary<string, string[]>> subjectWords = new Dictionary<string, Dictionary<string, string[]>>
    {
        { "en", Words(new string[] { "point", "score" }, new string[] { "move" }, new string[] { "second", "clock" },
            new string[] { "floor tile", "jelly" }, new string[] { "goal piece", "fruit" },
            new string[] { "special", "line clearer", "colour bomb", "area bomb" }, new string[] { "booster" },
            new string[] { "row of three", "in a row", "match" }) },
        { "fr", Words(new string[] { "point", "score", "marque" }, new string[] { "coup" }, new string[] { "seconde", "montre", "chrono" },
            new string[] { "dalle", "gelée" }, new string[] { "pièce cible", "pièces cibles", "fruit" },
            new string[] { "spécial", "effaceur", "bombe" }, new string[] { "bonus" }, new string[] { "align" }) },
        { "de", Words(new string[] { "punkt", "punkte" }, new string[] { "zug", "züge" }, new string[] { "sekunde", "uhr", "zeit" },
            new string[] { "bodenfliese", "gelee" }, new string[] { "zielstein", "frucht", "frücht" },
            new string[] { "spezial", "linienräumer", "farbbombe", "bombe" }, new string[] { "booster" }, new string[] { "dreierreihe", "reihe" }) },
        { "es", Words(new string[] { "punto", "puntú", "puntua" }, new string[] { "movimiento" }, new string[] { "segundo", "reloj" },
            new string[] { "baldosa", "gelatina" }, new string[] { "pieza objetivo", "piezas objetivo", "fruta" },
            new string[] { "especial", "barredor", "bomba" }, new string[] { "potenciador" }, new string[] { "alinea", "en fila", "en línea" }) },
        { "it", Words(new string[] { "punt", "segna" }, new string[] { "moss" }, new string[] { "second", "tempo" },
            new string[] { "piastrell", "gelatina" }, new string[] { "pezzo obiettivo", "pezzi obiettivo", "frutta" },
            new string[] { "special", "spazzaline", "bomba" }, new string[] { "potenziament" }, new string[] { "allinea", "in fila" }) },
        { "pt", Words(new string[] { "pont" }, new string[] { "jogada" }, new string[] { "segundo", "relógio" },
            new string[] { "ladrilho", "geleia" }, new string[] { "peça-alvo", "peças-alvo", "fruta" },
            new string[] { "especia", "limpa-linha", "bomba" }, new string[] { "reforço" }, new string[] { "alinha", "em linha" }) },
    };

    static Dictionary<string, string[]> Words(string[] points, string[] moves, string[] seconds, string[] floors, string[] goalPieces,
        string[] specials, string[] boosters, string[] matches)
    {
        Dictionary<string, string[]> d = new Dictionary<string, string[]>();
        d[Subject.Points] = points;
        d[Subject.Moves] = moves;
        d[Subject.Seconds] = seconds;
        d[Subject.Floors] = floors;
        d[Subject.GoalPieces] = goalPieces;
        d[Subject.Specials] = specials;
        d[Subject.Boosters] = boosters;
        d[Subject.Matches] = matches;
        return d;
    }

    // The text tables of a folder: the base table ("text_base.txt") overlaid by each language's
    // ("<code>.txt"), by language; the base alone, as English, when the folder has no other.
    public static List<KeyValuePair<string, Dictionary<string, string>>> ReadTexts(string dir)
    {
        string basePath = Path.Combine(dir, "text_base.txt");
        if (!File.Exists(basePath))
            throw new DescriptionError(dir + ": no text table text_base.txt (the base of every language's texts)");
        string baseText = File.ReadAllText(basePath, Encoding.UTF8);
        // English first, the others by their codes.
        SortedDictionary<string, Dictionary<string, string>> tables = new SortedDictionary<string, Dictionary<string, string>>(StringComparer.Ordinal);
        foreach (string path in Directory.GetFiles(dir, "*.txt"))
        {
            string code = Path.GetFileNameWithoutExtension(path);
            if (code == "text_base")
                continue;
            if (!subjectWords.ContainsKey(code))
                throw new DescriptionError(path + ": no words are known for language \"" + code + "\"");
            Dictionary<string, string> table = new Dictionary<string, string>(StringComparer.Ordinal);
            TextTableFormat.Parse(baseText, table);
            TextTableFormat.Parse(File.ReadAllText(path, Encoding.UTF8), table);
            tables[code] = table;
        }
        if (tables.Count == 0)
        {
            Dictionary<string, string> table = new Dictionary<string, string>(StringComparer.Ordinal);
            TextTableFormat.Parse(baseText, table);
            tables["en"] = table;
        }
        List<KeyValuePair<string, Dictionary<string, string>>> ordered = new List<KeyValuePair<string, Dictionary<string, string>>>();
        foreach (KeyValuePair<string, Dictionary<string, string>> t in tables)
            if (t.Key == "en")
                ordered.Insert(0, t);
            else
                ordered.Add(t);
        return ordered;
    }

    sealed class MissingText : Exception
    {
        public MissingText(string key) : base(key) {}
    }

    static bool StartsAWord(string text, int at) { return at == 0 || !char.IsLetter(text[at - 1]); }

    // The subjects of `among` that a text names in a language.
    static List<string> Named(string text, string language, string[] among)
    {
        string t = text.Replace(TextTableFormat.LineBreakText, " ").ToLowerInvariant();
        List<string> named = new List<string>();
        foreach (string subject in among)
            foreach (string word in subjectWords[language][subject])
            {
                bool found = false;
                for (int at = t.IndexOf(word, StringComparison.Ordinal); at >= 0 && !found; at = t.IndexOf(word, at + 1, StringComparison.Ordinal))
                    found = StartsAWord(t, at);
                if (found)
                {
                    named.Add(subject);
                    break;
                }
            }
        return named;
    }

    static readonly string[] allSubjects = { Subject.Points, Subject.Moves, Subject.Seconds, Subject.Floors, Subject.GoalPieces, Subject.Specials, Subject.Boosters, Subject.Matches };

    static LevelGoals GoalsOf(Level l)
    {
        LevelGoals g = new LevelGoals();
        foreach (int[] goal in l.comboGoals)
            if (goal[0] != -1 && goal[2] > 0)
                g.comboGoal = true;
        foreach (int n in l.specialTargets)
        {
            if (n > 0)
                g.specialGoal = true;
            if (n % 10 != 0)
                g.oddSpecials = true;
        }
        foreach (int n in l.itemTargets)
            if (n > 0)
                g.itemGoal = true;
        g.dropTarget = l.dropTarget;
        g.starScore1 = l.starScores[0];
        g.moveLimit = l.moveLimit;
        g.timeLimit = l.timeLimit;
        return g;
    }

    // What a level asks: its goals, the first-star score of a score level (one without floor
    // tiles, which runs to its end and must reach that score), and its moves or its seconds.
    static List<string> Asked(LevelGoals g)
    {
        List<string> asked = new List<string>();
        asked.Add(g.IsTimeLevel ? Subject.Seconds : Subject.Moves);
        if (g.dropTarget == 0)
            asked.Add(Subject.Points);
        else
            asked.Add(Subject.Floors);
        if (g.itemGoal)
            asked.Add(Subject.GoalPieces);
        if (g.specialGoal || g.comboGoal)
            asked.Add(Subject.Specials);
        return asked;
    }

    // The goal a level is about, which both its goal texts must name.
    static string MainGoal(LevelGoals g)
    {
        if (g.specialGoal || g.comboGoal)
            return Subject.Specials;
        if (g.itemGoal)
            return Subject.GoalPieces;
        return g.dropTarget > 0 ? Subject.Floors : Subject.Points;
    }

    static string AskedText(LevelGoals g)
    {
        List<string> goals = new List<string>();
        if (g.specialGoal || g.comboGoal)
            goals.Add(Subject.Specials);
        if (g.itemGoal)
            goals.Add(Subject.GoalPieces);
        if (g.dropTarget > 0)
            goals.Add(Subject.Floors);
        else
            goals.Add(g.starScore1.ToString(CultureInfo.InvariantCulture) + " " + Subject.Points);
        return string.Join(" and ", goals.ToArray()) + " in " + (g.IsTimeLevel ? g.timeLimit + " " + Subject.Seconds : g.moveLimit + " " + Subject.Moves);
    }

    static string Quoted(string text) { return "\"" + text.Replace(TextTableFormat.LineBreakText, "\\n") + "\""; }

    // Why a goal text does not say what its level asks, or null when it does.
    static string GoalTextFault(string text, string language, LevelGoals g)
    {
        List<string> named = Named(text, language, goalSubjects);
        foreach (string n in named)
            if (!Asked(g).Contains(n))
                return "names " + n + ", which the level does not ask";
        string main = MainGoal(g);
        return named.Contains(main) ? null : "does not name its " + main;
    }

    // The subjects a hint may name on a level: what the level asks, what any board offers
    // (matches, special pieces, the score, the boosters) and the pieces and cells it holds.
    static List<string> Present(PlanRow row, LevelGoals g)
    {
        List<string> present = Asked(g);
        present.AddRange(new string[] { Subject.Points, Subject.Matches, Subject.Specials, Subject.Boosters });
        foreach (string floor in new string[] { "floor1", "floor2", "lock1", "lock2" })
            if (row.uses.Contains(floor))
                present.Add(Subject.Floors);
        if (row.uses.Contains("goal") || row.uses.Contains("goal:goalpieces"))
            present.Add(Subject.GoalPieces);
        return present;
    }

    static void CheckTexts(string file, List<PlanRow> rows, List<KeyValuePair<string, Dictionary<string, string>>> tables)
    {
        foreach (PlanRow row in rows)
            foreach (KeyValuePair<string, Dictionary<string, string>> table in tables)
            {
                string language = table.Key;
                Dictionary<string, string> texts = table.Value;
                TextLookup get = delegate(string key)
                {
                    string text;
                    if (!texts.TryGetValue(key, out text))
                        throw new MissingText(key);
                    return text;
                };
                LevelGoals g = GoalsOf(row.built);
                try
                {
                    string start = GoalTexts.Intro(g, g.oddSpecials, g.dropTarget == 0, get).text;
                    string panels = GoalTexts.Describe(g, get);
                    string fault = GoalTextFault(start, language, g);
                    string which = "the text at its start";
                    if (fault == null)
                    {
                        fault = GoalTextFault(panels, language, g);
                        which = "the text on its panels";
                    }
                    if (fault != null)
                        throw PlanFault(file, row, ColGoal, "level " + row.level + " asks for " + AskedText(g) + ", and its goal text (" + language
                            + ") at its start is " + Quoted(start) + ", on its panels " + Quoted(panels) + ": " + which + " " + fault);
                    if (Array.IndexOf(hintLevels, row.level) < 0)
                        continue;
                    string hint = get("level_hint_" + row.level.ToString(CultureInfo.InvariantCulture));
                    List<string> named = Named(hint, language, allSubjects);
                    List<string> present = Present(row, g);
                    string lacking = null;
                    foreach (string n in named)
                        if (!present.Contains(n) && lacking == null)
                            lacking = n;
                    if (named.Count == 0 || lacking != null)
                        throw PlanFault(file, row, ColLevel, "level " + row.level + "'s level-start hint (" + language + "), " + Quoted(hint) + ", "
                            + (lacking != null ? "names " + lacking + ", which the level does not have" : "names nothing the level has")
                            + " (it asks for " + AskedText(g) + ")");
                }
                catch (MissingText e)
                {
                    throw PlanFault(file, row, ColGoal, "the text table \"" + language + "\" has no \"" + e.Message + "\", a text of level " + row.level);
                }
            }
    }
}
