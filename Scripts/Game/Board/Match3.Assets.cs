using QuarnEngine;

// The engine's collection of unused assets, asked for after level loads, every fifth move
// and every spread. A headless series plays many moves inside one frame; a request made
// while one is still running joins it, so at most one collection is pending.
public partial class Match3
{
    static AsyncOperation pendingUnload;

    public static void RequestUnloadUnusedAssets()
    {
        if (pendingUnload != null && !pendingUnload.isDone)
            return;
        pendingUnload = Resources.UnloadUnusedAssets();
    }
}
