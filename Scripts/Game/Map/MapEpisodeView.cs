using QuarnEngine;

// The map's episode view, in its least form until the world map is built: only its instance
// slot, which the application controller tests before it fetches the map's online data.
public class MapEpisodeView : MonoBehaviour
{
    public static MapEpisodeView instance;
}
