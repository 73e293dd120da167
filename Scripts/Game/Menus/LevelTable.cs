// The level table, in its least form until the menus are built: only the name that stands in
// for a level the table has no row for, which is the name of the level's built-in data.
public class LevelTable : QuarnEngine.MonoBehaviour
{
    public const string DefaultRowPrefix = "level";

    public static string DefaultRow(int level) { return DefaultRowPrefix + level.ToString(System.Globalization.CultureInfo.InvariantCulture); }
}
