using System.Collections.Generic;
using QuarnEngine;

// Keeps the content of a window of eight world-map pieces loaded around the piece the map scrolls
// to, and empties the managed pieces outside it, so that only part of the map lives in memory.
// Pieces below firstManagedPiece are permanent and the map's protected piece is never emptied.
// It also reads the current piece's optional text file of eight settings ("key = value" lines).
// The window is process-wide, like the map it serves.
public class MapChunkLoader : MonoBehaviour
{
    public const string piecePrefix = "mappieces/piece";
    public const string textPrefix = "mappieces/text";
    public const string valueSeparator = "=";
    public const string lineBreakEscape = "\\n";
    public const string lineBreakText = "\n";
    public const float windowMoveHold = 2.0f;
    public const float scrollHold = 1.0f;
    public const float introScale = 0.7f;
    public const float introRestartDelay = 0.01f;

    public static readonly string[] textKeys = { "mark", "name", "title", "line1", "line2", "line3", "line4", "line5" };
    public static readonly string[] defaultTexts =
    {
        "*", null,
        "A new part of the map.", "More levels wait here.", "Keep going!",
        "Collect the stars on the way.", "Every level opens the next.", "See you at the gate.",
    };

    public static int firstManagedPiece = 13;
    public static int windowSize = 7;
    public static int windowStart = 13;
    public static string[] pieceTexts = new string[8];
    public static Dictionary<string, int> textKeyTable;

    public static void EnsureLoaded(int target)
    {
        WorldMap map = WorldMap.Instance;
        if (map == null || target < windowStart - 1)
            return;
        if (target > windowStart + windowSize - 1)
        {
            windowStart = Mathf.Max(target - 1, firstManagedPiece);
            map.flipStartTime = Time.time + windowMoveHold;
        }
        else if (target < windowStart + 1)
        {
            windowStart = Mathf.Max(target - windowSize + 1, firstManagedPiece);
            map.flipStartTime = Time.time + windowMoveHold;
        }
        // Every piece built releases what no longer has a reference; one release after the
        // pass covers all its builds (each release is a walk of every loaded object).
        bool built = false;
        for (int i = firstManagedPiece; i < map.pages.Count; i++)
        {
            if (i >= windowStart && i <= windowStart + windowSize)
                built |= Load(i);
            else
                UnloadPiece(i);
        }
        if (built)
            Resources.UnloadUnusedAssets();
        if (Time.time < map.flipStartTime)
            map.flipStartTime = Time.time + scrollHold;
    }

    // Builds the managed pieces of the window when the map starts (a scene load hides the
    // cost), with one release after them; the window stays and no flip is held. A flip into
    // the window then finds its pieces built and runs no object walk of its own, and a map that
    // starts on a managed piece shows its content at once.
    public static void LoadWindow()
    {
        WorldMap map = WorldMap.Instance;
        if (map == null)
            return;
        bool built = false;
        for (int i = Mathf.Max(windowStart, firstManagedPiece); i < map.pages.Count && i <= windowStart + windowSize; i++)
            built |= Load(i);
        if (built)
            Resources.UnloadUnusedAssets();
    }

    public static void LoadPiece(int i)
    {
        if (Load(i))
            Resources.UnloadUnusedAssets();
    }

    // LoadPiece without the release; true when the piece's content was built.
    static bool Load(int i)
    {
        WorldMap map = WorldMap.Instance;
        if (i < firstManagedPiece || map.pages[i] == null || map.pages[i].transform.childCount != 0)
            return false;
        bool built = Build(i);
        if (i == map.currentPage)
            LoadPieceTexts(i);
        return built;
    }

    public static void UnloadPiece(int i)
    {
        WorldMap map = WorldMap.Instance;
        WorldMapBuilder anchor = map.pages[i];
        if (i < firstManagedPiece || i == map.playerPage || anchor == null)
            return;
        Transform t = anchor.transform;
        for (int n = t.childCount; n > 0; n--)
        {
            Transform child = t.GetChild(0);
            child.parent = null;
            Object.Destroy(child.gameObject);
        }
        anchor.nodes.Clear();
        anchor.placed = false;
        anchor.built = false;
    }

    public static void BuildPiece(int i)
    {
        if (Build(i))
            Resources.UnloadUnusedAssets();
    }

    // BuildPiece without the release; true when the content prefab was there.
    static bool Build(int i)
    {
        if (i < firstManagedPiece)
            return false;
        string name = PieceName(i);
        GameObject prefab = Resources.Load(name, typeof(GameObject)) as GameObject;
        if (prefab == null)
        {
            Debug.LogWarning("Map piece: no content for piece " + i.ToString(System.Globalization.CultureInfo.InvariantCulture));
            return false;
        }
        GameObject copy = (GameObject)Object.Instantiate(prefab, Vector3.zero, Quaternion.identity);
        Transform from = copy.transform;
        int n = from.childCount;
        WorldMapBuilder anchor = WorldMap.Instance.pages[i];
        Transform to = anchor.transform;
        bool wasActive = anchor.gameObject.activeInHierarchy;
        Vector3 scale = to.localScale;
        for (int k = 0; k < n; k++)
        {
            Transform child = from.GetChild(0);
            Vector3 position = child.localPosition;
            child.parent = to;
            child.localPosition = position;
            child.localScale = Vector3.one;
        }
        WorldMapBuilder source = copy.GetComponent<WorldMapBuilder>();
        if (source != null)
        {
            anchor.waypointAnimation = source.waypointAnimation;
            anchor.introAnimation = source.introAnimation;
            anchor.contentRoot = source.contentRoot;
            anchor.animationScale = source.animationScale;
        }
        if (!wasActive)
        {
            to.localScale = Vector3.one;
            anchor.gameObject.SetActive(true);
        }
        if (anchor.waypointAnimation != null)
            anchor.waypointAnimation.Restart();
        if (anchor.introAnimation != null)
        {
            anchor.introAnimation.baseScale = introScale;
            anchor.introAnimation.Invoke("Restart", introRestartDelay);
        }
        Object.Destroy(copy);
        if (!wasActive)
            anchor.gameObject.SetActive(false);
        to.localScale = scale;
        return true;
    }

    public static string PieceName(int i) { return piecePrefix + i.ToString(System.Globalization.CultureInfo.InvariantCulture); }

    public static string TextName(int i) { return textPrefix + i.ToString(System.Globalization.CultureInfo.InvariantCulture); }

    public static void LoadPieceTexts(int index)
    {
        ResetPieceTexts();
        string path = TextName(index);
        TextAsset asset = Resources.Load(path, typeof(TextAsset)) as TextAsset;
        string text = asset != null ? asset.text : null;
        if (text == null)
        {
            Debug.LogWarning("Map piece: no text file " + path);
            return;
        }
        if (textKeyTable == null)
        {
            textKeyTable = new Dictionary<string, int>();
            for (int k = 0; k < textKeys.Length; k++)
                textKeyTable[textKeys[k]] = k;
        }
        foreach (string line in text.Split('\n'))
        {
            string[] parts = line.Split('=');
            if (parts.Length < 2)
                continue;
            // The key loses the character before the equals sign and the value the one after
            // it; a part with nothing to cut is a broken line, not a setting.
            if (parts[0].Length == 0 || parts[1].Length == 0)
            {
                Debug.LogWarning("Map piece: " + path + " has a line without a key or a value: " + line);
                continue;
            }
            string key = parts[0].Substring(0, parts[0].Length - 1);
            string value = parts[1].Substring(1);
            for (int p = 2; p < parts.Length; p++)
                value += valueSeparator + parts[p];
            value = value.Replace(lineBreakEscape, lineBreakText);
            int slot;
            if (textKeyTable.TryGetValue(key, out slot))
                pieceTexts[slot] = value;
            else
                Debug.LogWarning("Map piece: " + path + " has an unknown key: " + key);
        }
    }

    public static void ResetPieceTexts()
    {
        for (int k = 0; k < pieceTexts.Length; k++)
            if (k != 1)
                pieceTexts[k] = defaultTexts[k];
    }
}
