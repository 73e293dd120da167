using System;

namespace Pexla.iOS.Native.Foundation
{
    // Foundation's enumerations that several wrappers take, with Foundation's values.
    [Flags]
    public enum NSEnumerationOptions : uint
    {
        NSEnumerationConcurrent = 1 << 0,
        NSEnumerationReverse = 1 << 1
    }

    public enum NSComparisonResult
    {
        NSOrderedAscending = -1,
        NSOrderedSame = 0,
        NSOrderedDescending = 1
    }
}
