using QuarnEngine;

// The store's native progress overlay, in its least form until the store is built: it records
// what it was asked to show.
public static class StoreFront
{
    public static string overlayText;
    public static bool overlayShown;

    public static void ShowProgressOverlay(string text, object owner)
    {
        LeastCalls.Record("StoreFront.ShowProgressOverlay");
        overlayText = text;
        overlayShown = true;
    }

    public static void HideProgressOverlay()
    {
        LeastCalls.Record("StoreFront.HideProgressOverlay");
        overlayShown = false;
    }
}

// The controller's holder of the store front's progress overlay.
public class StoreCallbackB
{
    public void ShowProgress(string text) { StoreFront.ShowProgressOverlay(text, null); }

    public void HideProgress() { StoreFront.HideProgressOverlay(); }
}
