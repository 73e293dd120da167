using QuarnEngine;

// The upgrade shop's store steps, in their least form until the store screens are built: a
// restore records that it was asked and shows the map again; the menu scene reloads by name.
public partial class MenuController
{
    public void RestorePurchases()
    {
        LeastCalls.Record("MenuController.RestorePurchases");
        ShowScreen(MapScreen);
    }

    public void ReloadMenuScene() { Application.LoadLevel(ProgramSettings.Current.menuScene); }
}
