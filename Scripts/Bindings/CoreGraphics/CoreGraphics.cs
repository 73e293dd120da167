using Pexla.iOS.Native.CoreFoundation;

namespace Pexla.iOS.Native.CoreGraphics
{
    public class CGColor : CFType
    {
        public CGColor(SentinelType key) : base(key) {}
        public CGColor(SentinelType key, string id) : base(key) { Register("CGColor", id); }
    }

    public class CGColorSpace : CFType
    {
        public CGColorSpace(SentinelType key) : base(key) {}
        public CGColorSpace(SentinelType key, string id) : base(key) { Register("CGColorSpace", id); }
    }

    public class CGContext : CFType
    {
        public CGContext(SentinelType key) : base(key) {}
        public CGContext(SentinelType key, string id) : base(key) { Register("CGContext", id); }
    }

    public class CGPath : CFType
    {
        public CGPath(SentinelType key) : base(key) {}
        public CGPath(SentinelType key, string id) : base(key) { Register("CGPath", id); }
    }

    public enum CGBlendMode
    {
        kCGBlendModeNormal, kCGBlendModeMultiply, kCGBlendModeScreen, kCGBlendModeOverlay, kCGBlendModeDarken,
        kCGBlendModeLighten, kCGBlendModeColorDodge, kCGBlendModeColorBurn, kCGBlendModeSoftLight, kCGBlendModeHardLight,
        kCGBlendModeDifference, kCGBlendModeExclusion, kCGBlendModeHue, kCGBlendModeSaturation, kCGBlendModeColor,
        kCGBlendModeLuminosity, kCGBlendModeClear, kCGBlendModeCopy, kCGBlendModeSourceIn, kCGBlendModeSourceOut,
        kCGBlendModeSourceAtop, kCGBlendModeDestinationOver, kCGBlendModeDestinationIn, kCGBlendModeDestinationOut,
        kCGBlendModeDestinationAtop, kCGBlendModeXOR, kCGBlendModePlusDarker, kCGBlendModePlusLighter
    }

    public enum CGLineCap { kCGLineCapButt, kCGLineCapRound, kCGLineCapSquare }

    public enum CGLineJoin { kCGLineJoinMiter, kCGLineJoinRound, kCGLineJoinBevel }
}
