using QuarnEngine;

// The menu scene's controller (least form until the menus are built): the class-wide flag the
// application controller sets just before it reloads the map scene after a progress restore.
public partial class MenuController : MonoBehaviour
{
    public static bool reloadAfterRestore;
}
