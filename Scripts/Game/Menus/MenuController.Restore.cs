using QuarnEngine;

// The class-wide flag the application controller sets just before it reloads the map scene
// after a progress restore; the menus read and clear it.
public partial class MenuController : MonoBehaviour
{
    public static bool reloadAfterRestore;
}
