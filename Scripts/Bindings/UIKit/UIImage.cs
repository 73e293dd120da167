using System;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.CoreGraphics;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;

namespace Pexla.iOS.Native.UIKit
{
    // A native image: made from PNG or JPEG data, a file or a CGImage, and moved to and from
    // bytes and engine textures.
    public partial class UIImage
    {
        [DllImport("__Internal")] static extern string PX_UIImage_alloc_initWithData_(string className, string data);
        [DllImport("__Internal")] static extern string PX_UIImage_alloc_initWithData_scale_(string className, string data, float scale);
        [DllImport("__Internal")] static extern string PX_UIImage_alloc_initWithContentsOfFile_(string className, string path);
        [DllImport("__Internal")] static extern string PX_UIImage_alloc_initWithCGImage_(string className, string image);
        [DllImport("__Internal")] static extern string PX_UIImage_alloc_initWithCGImage_scale_orientation_(string className, string image, float scale, int orientation);

        // An unbound wrapper when the data forms no image.
        public UIImage(NSData data) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIImage_alloc_initWithData_(N, _RuntimeNative.IdOf(data))));
        }

        public UIImage(NSData data, float scale) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIImage_alloc_initWithData_scale_(N, _RuntimeNative.IdOf(data), scale)));
        }

        public UIImage(string path) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIImage_alloc_initWithContentsOfFile_(N, path)));
        }

        public UIImage(CGImage image) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIImage_alloc_initWithCGImage_(N, _RuntimeNative.IdOf(image))));
        }

        public UIImage(CGImage image, float scale, UIImageOrientation orientation) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_UIImage_alloc_initWithCGImage_scale_orientation_(N, _RuntimeNative.IdOf(image), scale, (int)orientation)));
        }

        public static UIImage FromByteArray(byte[] bytes)
        {
            NSData data = NSData.FromByteArray(bytes);
            return data == null ? null : new UIImage(data);
        }

        // The image's PNG bytes; null when it has no PNG form (an unbound image, no pixels).
        public byte[] ToByteArray()
        {
            NSData png = UIImagePNGRepresentation(this);
            return png == null ? null : png.ToByteArray();
        }

        public static UIImage FromTexture2D(Texture2D texture)
        {
            CGImage image = CGImage.FromTexture2D(texture);
            return image == null ? null : new UIImage(image);
        }

        // A new texture of the image's size; null when the image has no CGImage.
        public Texture2D ToTexture2D()
        {
            CGImage image = CGImage;
            return image == null ? null : image.ToTexture2D();
        }

        // Fills a texture of the image's size (its first row at the bottom); false for no texture,
        // one of another size, or an image without a CGImage.
        public bool ToTexture2D(Texture2D target)
        {
            CGImage image = CGImage;
            return image != null && image.ToTexture2D(target);
        }
    }

    public enum UIImageOrientation
    {
        UIImageOrientationUp = 0,
        UIImageOrientationDown = 1,
        UIImageOrientationLeft = 2,
        UIImageOrientationRight = 3,
        UIImageOrientationUpMirrored = 4,
        UIImageOrientationDownMirrored = 5,
        UIImageOrientationLeftMirrored = 6,
        UIImageOrientationRightMirrored = 7
    }
}
