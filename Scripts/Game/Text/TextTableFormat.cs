using System.Collections.Generic;
using System.Text;

// The text tables' format, apart from where the tables come from: the level builder reads the
// tables with it to check each level's texts.
public static class TextTableFormat
{
    public const string JoinText = "=";
    public const string EscapeText = "\\n";
    public const string LineBreakText = "\n";
    // Joins numbers to texts and words to words in composed texts.
    public const string WordSeparator = " ";

    // Adds the lines of a table's text: key, one character, '=', one character, text.
    public static void Parse(string text, Dictionary<string, string> table)
    {
        if (text == null)
            return;
        foreach (string line in text.Split('\n'))
        {
            string[] parts = line.Split('=');
            if (parts.Length < 2)
                continue;
            string key = parts[0].Length > 0 ? parts[0].Substring(0, parts[0].Length - 1) : "";
            StringBuilder value = new StringBuilder(parts[1].Length > 0 ? parts[1].Substring(1) : "");
            for (int i = 2; i < parts.Length; i++)
                value.Append(JoinText).Append(parts[i]);
            table[key] = value.ToString().Replace(EscapeText, LineBreakText);
        }
    }
}
