using System;

namespace Pexla.iOS.Native.UIKit
{
    // UIKit's control base; its members are all in its member table.
    public partial class UIControl {}

    public enum UIControlContentHorizontalAlignment
    {
        UIControlContentHorizontalAlignmentCenter = 0,
        UIControlContentHorizontalAlignmentLeft = 1,
        UIControlContentHorizontalAlignmentRight = 2,
        UIControlContentHorizontalAlignmentFill = 3
    }

    public enum UIControlContentVerticalAlignment
    {
        UIControlContentVerticalAlignmentCenter = 0,
        UIControlContentVerticalAlignmentTop = 1,
        UIControlContentVerticalAlignmentBottom = 2,
        UIControlContentVerticalAlignmentFill = 3
    }

    [Flags]
    public enum UIControlState : uint
    {
        UIControlStateNormal = 0,
        UIControlStateHighlighted = 1 << 0,
        UIControlStateDisabled = 1 << 1,
        UIControlStateSelected = 1 << 2,
        UIControlStateApplication = 0x00FF0000,
        UIControlStateReserved = 0xFF000000
    }
}
