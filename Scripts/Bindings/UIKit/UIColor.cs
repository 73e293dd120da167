using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // A colour of the native side (components 0 to 1); the named colours are shared objects.
    public partial class UIColor
    {
        [DllImport("__Internal")] static extern string PX_UIColor_alloc_initWithRed_green_blue_alpha_(string className, float red, float green, float blue, float alpha);
        [DllImport("__Internal")] static extern string PX_UIColor_alloc_initWithWhite_alpha_(string className, float white, float alpha);

        public UIColor(float red, float green, float blue, float alpha) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIColor_alloc_initWithRed_green_blue_alpha_(N, red, green, blue, alpha)));
        }

        public UIColor(float white, float alpha) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIColor_alloc_initWithWhite_alpha_(N, white, alpha)));
        }
    }
}
