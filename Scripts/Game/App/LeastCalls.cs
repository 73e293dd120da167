using System.Collections.Generic;

// The calls made to operations whose owners are not built yet: each such operation records its
// name here and does nothing else, so tests see what the game asked of them and in which order.
public static class LeastCalls
{
    public static readonly List<string> made = new List<string>();

    public static void Record(string name) { made.Add(name); }
}
