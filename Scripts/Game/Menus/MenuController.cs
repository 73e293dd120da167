using QuarnEngine;

// The menu controller in its least form until the menus are built: the screen switch, the
// counters' refresh and the two class-wide fields the development panel sets.
public partial class MenuController : MonoBehaviour
{
    public const int TitleScreenId = 14;
    public int currentScreen = TitleScreenId;
    public int previousScreen = TitleScreenId;

    // The map page a menu scene starts on (negative: the page of the level reached).
    public static int returnEpisode = -1;

    // Set while a menu scene should open on its title screen as it starts.
    public static bool showTitleOnEntry = true;

    public void ShowScreen(int id)
    {
        if (id != currentScreen)
            previousScreen = currentScreen;
        currentScreen = id;
    }

    // The lives and coin indicators come with the menu's screens.
    public void RefreshCounters() {}
}
