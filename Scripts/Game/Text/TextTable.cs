using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using QuarnEngine;

// The six language codes; each is also the resource name of its text table.
public static class LanguageCode
{
    public const string English = "en";
    public const string French = "fr";
    public const string German = "de";
    public const string Italian = "it";
    public const string Portuguese = "pt";
    public const string Spanish = "es";

    public static readonly string[] all = { English, French, German, Italian, Portuguese, Spanish };
}

public static class DurationStyle
{
    public const int TwoFields = 2;
    public const int ThreeFields = 3;
}

// A countdown shown every frame: its text is formatted again only when what the text shows
// changes (the whole seconds, the style, or whether the texts are English), so a screen that
// counts down makes no garbage between its ticks.
public sealed class DurationText
{
    long seconds;
    int style;
    bool english;
    string text;

    // TextTable.FormatDuration(ticks, style), the same string while it would be the same text.
    public string Format(long ticks, int durationStyle)
    {
        long s = ticks / TimeSpan.TicksPerSecond;
        bool e = TextTable.currentLanguage == LanguageCode.English;
        if (text == null || s != seconds || durationStyle != style || e != english)
        {
            text = TextTable.FormatDuration(ticks, durationStyle);
            seconds = s;
            style = durationStyle;
            english = e;
        }
        return text;
    }
}

// Every player-facing text of the game by its key: a base table that every language shares,
// overlaid by the table of one language. A load builds the new table aside and takes it only
// when every table it needs was there, so a missing table never empties the texts.
public static class TextTable
{
    public const string BaseTableName = "text_base";
    public const string JoinText = TextTableFormat.JoinText;
    public const string EscapeText = TextTableFormat.EscapeText;
    public const string LineBreakText = TextTableFormat.LineBreakText;
    public const string MissingKeyPrefix = "Missing text key: ";
    public const string ListSeparator = ",";
    public const string WordSeparator = TextTableFormat.WordSeparator;
    public const string DurationPad = "0";
    public const string ClockSeparator = ":";
    public const string DaySeparator = "d ";
    public const string HourUnit = "h ";
    public const string MinuteUnitLast = "m";
    public const string MinuteUnit = "m ";
    public const string SecondUnit = "s";
    public const string LeadThreeMinutes = "0h ";
    public const string LeadTwoSeconds = "0m ";
    public const string LeadThreeSeconds = "0h 0m ";
    public const string OtherLeadThreeHours = " ";
    public const string OtherLeadThreeMinutes = "00:";
    public const string OtherLeadTwoSeconds = "00:";
    public const string OtherLeadThreeSeconds = "00:00:";

    public static string currentLanguage = LanguageCode.English;
    static Dictionary<string, string> entries = new Dictionary<string, string>(StringComparer.Ordinal);

    public static int Count { get { return entries.Count; } }

    public static bool Contains(string key) { return entries.ContainsKey(key); }

    // Loads a language over the base table, or adds the base table to the current one. A
    // missing (or non-text) table raises FileNotFoundException and changes nothing.
    public static void Load(string name)
    {
        Dictionary<string, string> table;
        if (name == BaseTableName)
        {
            table = new Dictionary<string, string>(entries, StringComparer.Ordinal);
            Parse(ReadTable(name), table);
        }
        else
        {
            string text = ReadTable(name);
            table = new Dictionary<string, string>(StringComparer.Ordinal);
            Parse(ReadTable(BaseTableName), table);
            Parse(text, table);
        }
        entries = table;
        if (name != BaseTableName)
            currentLanguage = name;
    }

    static string ReadTable(string name)
    {
        TextAsset asset = Resources.Load(name, typeof(TextAsset)) as TextAsset;
        if (asset == null)
            throw new FileNotFoundException("Text table \"" + name + "\" is missing from the resources");
        string text = asset.text;
        Resources.UnloadUnusedAssets();
        return text;
    }

    public static void Parse(string text, Dictionary<string, string> table) { TextTableFormat.Parse(text, table); }

    public static string Get(string key)
    {
        string text;
        if (key != null && entries.TryGetValue(key, out text))
            return text;
        Debug.LogWarning(MissingKeyPrefix + key);
        return "";
    }

    public static string Format(int count)
    {
        string plain = count.ToString(CultureInfo.InvariantCulture);
        if (currentLanguage != LanguageCode.English)
            return plain;
        StringBuilder result = new StringBuilder();
        int counted = 0;
        for (int i = plain.Length - 1; i >= 0; i--)
        {
            result.Insert(0, plain[i]);
            counted++;
            if ((counted == 3 || counted == 6 || counted == 9 || counted == 12) && i > 0)
                result.Insert(0, ListSeparator);
        }
        return result.ToString();
    }

    static string Pad(int value)
    {
        string text = value.ToString(CultureInfo.InvariantCulture);
        return text.Length < 2 ? DurationPad + text : text;
    }

    public static string FormatDuration(long ticks, int style)
    {
        TimeSpan span = new TimeSpan(ticks);
        long days = ticks / 864000000000L;
        string d = Pad((int)days), h = Pad(span.Hours), m = Pad(span.Minutes), s = Pad(span.Seconds);
        string clock = h + ClockSeparator + m + ClockSeparator + s;
        if (days >= 1)
            return d + DaySeparator + clock;
        if (style != DurationStyle.TwoFields && style != DurationStyle.ThreeFields)
            return clock;
        bool three = style == DurationStyle.ThreeFields;
        if (currentLanguage == LanguageCode.English)
        {
            if (span.Hours >= 1)
                return three ? h + HourUnit + m + MinuteUnit + s + SecondUnit : h + HourUnit + m + MinuteUnitLast;
            if (span.Minutes >= 1)
                return three ? LeadThreeMinutes + m + MinuteUnit + s + SecondUnit : m + MinuteUnit + s + SecondUnit;
            return (three ? LeadThreeSeconds : LeadTwoSeconds) + s + SecondUnit;
        }
        if (span.Hours >= 1)
            return three ? OtherLeadThreeHours + h + ClockSeparator + m + ClockSeparator + s : WordSeparator + h + ClockSeparator + m;
        if (span.Minutes >= 1)
            return three ? OtherLeadThreeMinutes + m + ClockSeparator + s : WordSeparator + m + ClockSeparator + s;
        return (three ? OtherLeadThreeSeconds : OtherLeadTwoSeconds) + s;
    }
}
