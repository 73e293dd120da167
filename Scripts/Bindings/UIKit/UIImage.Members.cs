// Written by Tools/BindingWrappers/generate.py from UIImage.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.CoreGraphics;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIImage : NSObject
    {
        const string N = "UIImage";

        static UIImage() { _RuntimeInit.EnsureStarted(); }

        public UIImage(SentinelType key) : base(key) {}
        public UIImage(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIImage() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_UIImage_UIImageJPEGRepresentation(string image, float compressionQuality);
        public static NSData UIImageJPEGRepresentation(UIImage image, float compressionQuality)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSData>(PX_UIImage_UIImageJPEGRepresentation(_RuntimeNative.IdOf(image), compressionQuality));
        }
        [DllImport("__Internal")] static extern string PX_UIImage_UIImagePNGRepresentation(string image);
        public static NSData UIImagePNGRepresentation(UIImage image)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSData>(PX_UIImage_UIImagePNGRepresentation(_RuntimeNative.IdOf(image)));
        }
        [DllImport("__Internal")] static extern string PX_UIImage_get_CGImage(ref byte id);
        public virtual CGImage CGImage
        {
            get { return _RuntimeNative.Wrap<CGImage>(PX_UIImage_get_CGImage(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern int PX_UIImage_get_imageOrientation(ref byte id);
        public virtual UIImageOrientation ImageOrientation
        {
            get { return (UIImageOrientation)_RuntimeNative.Int(PX_UIImage_get_imageOrientation(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIImage_get_size(ref byte id);
        public virtual Size Size
        {
            get { return (Size)_RuntimeNative.Value(PX_UIImage_get_size(ref IdUtf8[0])); }
        }
    }
}
