using System;

namespace Pexla.iOS.Native.UIKit
{
    [Flags]
    public enum UIRectCorner : uint
    {
        UIRectCornerTopLeft = 1 << 0,
        UIRectCornerTopRight = 1 << 1,
        UIRectCornerBottomLeft = 1 << 2,
        UIRectCornerBottomRight = 1 << 3,
        UIRectCornerAllCorners = 0xFFFFFFFF
    }
}
