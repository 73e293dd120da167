using QuarnEngine;

// Maps a level number from 1 to the name of the level's data, from a comma-separated text asset
// the scene assigns: line i is level i + 1, and its second cell less its first character is the
// name. Lines split on the newline alone (a carriage return stays in the last cell), every comma
// splits. A level the table has no usable row for gets the name its built-in data is stored under.
public class LevelTable : MonoBehaviour
{
    public const string DefaultRowPrefix = "level";
    const string NoSecondCellWarning = "Level table: no second cell on line ";
    const string LevelBelowOneWarning = "Level table: level ";
    const string LevelBelowOneWarningEnd = " is below 1, level 1 used";

    public TextAsset tableAsset;
    public string[] rowTexts;
    public bool tableLoaded;

    void Start()
    {
        if (!tableLoaded)
            Load();
    }

    public void Load()
    {
        string text = tableAsset != null ? tableAsset.text : null;
        if (text == null)
        {
            Debug.LogWarning("Level table: no table asset");
            text = "";
        }
        rowTexts = text.Split('\n');
        for (int i = 0; i < rowTexts.Length; i++)
        {
            string[] cells = rowTexts[i].Split(',');
            if (cells.Length > 1)
            {
                // A line ending in a comma has no first character to drop: its row is empty,
                // so the level answers with its default name.
                rowTexts[i] = cells[1].Length > 0 ? cells[1].Substring(1) : "";
            }
            else
            {
                Debug.LogWarning(NoSecondCellWarning + i.ToString(System.Globalization.CultureInfo.InvariantCulture));
                rowTexts[i] = "";
            }
        }
        tableLoaded = true;
    }

    public string GetRow(int level)
    {
        if (level < 1)
        {
            Debug.LogWarning(LevelBelowOneWarning + level.ToString(System.Globalization.CultureInfo.InvariantCulture) + LevelBelowOneWarningEnd);
            level = 1;
        }
        if (!tableLoaded)
            Load();
        if (level - 1 < rowTexts.Length && rowTexts[level - 1] != "")
            return rowTexts[level - 1];
        return DefaultRow(level);
    }

    public static string DefaultRow(int level) { return DefaultRowPrefix + level.ToString(System.Globalization.CultureInfo.InvariantCulture); }
}
