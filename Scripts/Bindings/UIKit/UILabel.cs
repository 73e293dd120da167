namespace Pexla.iOS.Native.UIKit
{
    public enum UIBaselineAdjustment
    {
        UIBaselineAdjustmentAlignBaselines = 0,
        UIBaselineAdjustmentAlignCenters = 1,
        UIBaselineAdjustmentNone = 2
    }

    public enum NSLineBreakMode : uint
    {
        NSLineBreakByWordWrapping = 0,
        NSLineBreakByCharWrapping = 1,
        NSLineBreakByClipping = 2,
        NSLineBreakByTruncatingHead = 3,
        NSLineBreakByTruncatingTail = 4,
        NSLineBreakByTruncatingMiddle = 5
    }

    public enum NSTextAlignment
    {
        NSTextAlignmentLeft = 0,
        NSTextAlignmentCenter = 1,
        NSTextAlignmentRight = 2,
        NSTextAlignmentJustified = 3,
        NSTextAlignmentNatural = 4
    }
}
