using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // A view that shows an image (or animates through images).
    public partial class UIImageView
    {
        [DllImport("__Internal")] static extern string PX_UIImageView_alloc_initWithImage_(string className, string image);
        [DllImport("__Internal")] static extern string PX_UIImageView_alloc_initWithImage_highlightedImage_(string className, string image, string highlightedImage);

        public UIImageView(UIImage image) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIImageView_alloc_initWithImage_(N, _RuntimeNative.IdOf(image))));
        }

        public UIImageView(UIImage image, UIImage highlightedImage) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIImageView_alloc_initWithImage_highlightedImage_(N, _RuntimeNative.IdOf(image), _RuntimeNative.IdOf(highlightedImage))));
        }
    }
}
