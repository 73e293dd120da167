using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // An image picker's delegate: it hears the picked media or the cancel. A subclass overrides
    // the methods it wants; only those are announced to the native protocol object.
    public class UIImagePickerControllerDelegate : _IosBaseDelegate
    {
        public delegate void PickerHandler(UIImagePickerController picker);
        public delegate void FinishedHandler(UIImagePickerController picker, Dictionary<object, object> info);

        const string ProtocolClassName = "PX_UIImagePickerControllerDelegate";

        [DllImport("__Internal")] static extern void PX_UIImagePickerControllerDelegate_set__imagePickerController_didFinishPickingMediaWithInfo__handler(ref byte id, string callbackId);
        [DllImport("__Internal")] static extern void PX_UIImagePickerControllerDelegate_set__imagePickerControllerDidCancel__handler(ref byte id, string callbackId);

        FinishedHandler finishedHandler;
        PickerHandler cancelledHandler;

        public UIImagePickerControllerDelegate() : base(Sentinel, ProtocolClassName) {}
        public UIImagePickerControllerDelegate(SentinelType key, string protocolClassName) : base(key, protocolClassName) {}

        public override void InitOptionals()
        {
            var announced = new List<string>();
            Type self = typeof(UIImagePickerControllerDelegate);
            if (Overrides(self, "ImagePickerControllerDidFinishPickingMediaWithInfo", typeof(UIImagePickerController), typeof(Dictionary<object, object>)))
            {
                finishedHandler = ImagePickerControllerDidFinishPickingMediaWithInfo;
                PX_UIImagePickerControllerDelegate_set__imagePickerController_didFinishPickingMediaWithInfo__handler(ref IdUtf8[0],
                    _CallbackCache.Add(ConvertFinished, finishedHandler, this));
                _RuntimeNative.Check();
                announced.Add("imagePickerController:didFinishPickingMediaWithInfo:");
            }
            if (Overrides(self, "ImagePickerControllerDidCancel", typeof(UIImagePickerController)))
            {
                cancelledHandler = ImagePickerControllerDidCancel;
                PX_UIImagePickerControllerDelegate_set__imagePickerControllerDidCancel__handler(ref IdUtf8[0], _CallbackCache.Add(ConvertCancelled, cancelledHandler, this));
                _RuntimeNative.Check();
                announced.Add("imagePickerControllerDidCancel:");
            }
            AnnounceOptionals(announced);
        }

        public virtual void ImagePickerControllerDidCancel(UIImagePickerController picker) {}
        public virtual void ImagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController picker, Dictionary<object, object> info) {}

        static UIImagePickerController PickerOf(Dictionary<string, object> arguments)
        {
            return _ObjectCache.GetOrCreate(typeof(UIImagePickerController), arguments["picker"] as string) as UIImagePickerController;
        }

        static object ConvertFinished(Delegate handler, Dictionary<string, object> arguments)
        {
            // The media information is kept only when it is a dictionary; arguments without it
            // raise key-not-found, which leaves the callback dispatch.
            object raw = arguments["info"];
            object info = null;
            try { info = _Serializer.Deserialize(raw); }
            catch (Exception) { info = null; }
            ((FinishedHandler)handler)(PickerOf(arguments), info as Dictionary<object, object>);
            return null;
        }

        static object ConvertCancelled(Delegate handler, Dictionary<string, object> arguments)
        {
            ((PickerHandler)handler)(PickerOf(arguments));
            return null;
        }
    }
}
