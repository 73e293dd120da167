using System.Runtime.InteropServices;
using Pexla.iOS.Native.CoreGraphics;
using Pexla.iOS.Native.Internals;
using Pexla.Utils;

namespace Pexla.iOS.Native.UIKit
{
    // Bitmap image contexts: drawing goes into the innermost one, whose image can be taken.
    public static class UIGraphics
    {
        [DllImport("__Internal")] static extern void PX_UIGraphics_UIGraphicsBeginImageContext(string size);
        [DllImport("__Internal")] static extern string PX_UIGraphics_UIGraphicsGetCurrentContext();
        [DllImport("__Internal")] static extern string PX_UIGraphics_UIGraphicsGetImageFromCurrentImageContext();
        [DllImport("__Internal")] static extern void PX_UIGraphics_UIGraphicsEndImageContext();

        public static void UIGraphicsBeginImageContext(Size size)
        {
            _RuntimeInit.EnsureStarted();
            PX_UIGraphics_UIGraphicsBeginImageContext(_Serializer.Serialize(size));
            _RuntimeNative.Check();
        }

        public static CGContext UIGraphicsGetCurrentContext()
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<CGContext>(PX_UIGraphics_UIGraphicsGetCurrentContext());
        }

        public static UIImage UIGraphicsGetImageFromCurrentImageContext()
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<UIImage>(PX_UIGraphics_UIGraphicsGetImageFromCurrentImageContext());
        }

        public static void UIGraphicsEndImageContext()
        {
            _RuntimeInit.EnsureStarted();
            PX_UIGraphics_UIGraphicsEndImageContext();
            _RuntimeNative.Check();
        }
    }
}
