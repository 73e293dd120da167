using System.Collections.Generic;
using QuarnEngine;

// The world map, in its least form until its page carousel is built: the pages by index, the
// page in front and the one that must stay loaded, and the time before which a flip does not
// advance, which is what the map-piece loader reads and sets.
public class WorldMap : Singleton<WorldMap>
{
    public List<WorldMapBuilder> pages = new List<WorldMapBuilder>();
    public MenuController menu;
    public int currentPage;
    public int playerPage;
    public float flipStartTime;

    // The friends standing on the map, by level index (least form until the nodes show them).
    public readonly Dictionary<int, string> friendsShown = new Dictionary<int, string>();

    public void SetFriendAtLevel(int levelIndex, string userId) { friendsShown[levelIndex] = userId; }

    public void ClearFriends() { friendsShown.Clear(); }

    public static new WorldMap Instance { get { return Singleton<WorldMap>.Instance as WorldMap; } }
}
