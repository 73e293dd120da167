using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // The spinning activity indicator; it turns while animating and, with HidesWhenStopped,
    // is hidden when stopped.
    public partial class UIActivityIndicatorView
    {
        [DllImport("__Internal")] static extern string PX_UIActivityIndicatorView_alloc_initWithActivityIndicatorStyle_(string className, int style);

        public UIActivityIndicatorView(UIActivityIndicatorViewStyle style) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIActivityIndicatorView_alloc_initWithActivityIndicatorStyle_(N, (int)style)));
        }
    }

    public enum UIActivityIndicatorViewStyle
    {
        UIActivityIndicatorViewStyleWhiteLarge = 0,
        UIActivityIndicatorViewStyleWhite = 1,
        UIActivityIndicatorViewStyleGray = 2
    }
}
