// The advertising network's stand-in: nothing is ever shown, so nothing covers the screen.
public static class AdNetwork
{
    public static bool IsAdShowing() { return false; }
}
