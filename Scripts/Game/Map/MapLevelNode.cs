using QuarnEngine;

// A level node on a world-map page, in its least form until the pages are built: only its type,
// which a page's list of built nodes holds.
public class MapLevelNode : MonoBehaviour
{
}
