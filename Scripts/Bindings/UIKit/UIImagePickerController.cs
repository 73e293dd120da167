using System;
using System.Collections.Generic;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.UIKit
{
    // The system's camera and photo-library picker. Its events go through an internal delegate
    // that the first subscription makes the picker's delegate (replacing a script's).
    public partial class UIImagePickerController
    {
        _UIImagePickerControllerDelegate internalDelegate;

        _UIImagePickerControllerDelegate Events()
        {
            if (internalDelegate == null)
                internalDelegate = new _UIImagePickerControllerDelegate();
            if (!object.ReferenceEquals(Delegate, internalDelegate))
                Delegate = internalDelegate;
            return internalDelegate;
        }

        public event EventHandler<DidFinishPickingMediaWithInfoEventArgs> DidFinishPickingMediaWithInfo
        {
            add { Events().finished.Add(value); }
            remove { if (internalDelegate != null) internalDelegate.finished.Remove(value); }
        }

        public event EventHandler DidCancel
        {
            add { Events().cancelled.Add(value); }
            remove { if (internalDelegate != null) internalDelegate.cancelled.Remove(value); }
        }

        public class DidFinishPickingMediaWithInfoEventArgs : EventArgs
        {
            public Dictionary<object, object> Info;
            public DidFinishPickingMediaWithInfoEventArgs(Dictionary<object, object> info) { Info = info; }
        }

        // Turns the picker's delegate calls into its events.
        public class _UIImagePickerControllerDelegate : UIImagePickerControllerDelegate
        {
            internal readonly List<EventHandler<DidFinishPickingMediaWithInfoEventArgs>> finished =
                new List<EventHandler<DidFinishPickingMediaWithInfoEventArgs>>();
            internal readonly List<EventHandler> cancelled = new List<EventHandler>();

            public override void ImagePickerControllerDidCancel(UIImagePickerController picker)
            {
                foreach (var h in cancelled.ToArray())
                    h(picker, EventArgs.Empty);
            }

            public override void ImagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController picker, Dictionary<object, object> info)
            {
                foreach (var h in finished.ToArray())
                    h(picker, new DidFinishPickingMediaWithInfoEventArgs(info));
            }
        }
    }

    public enum UIImagePickerControllerSourceType : uint
    {
        UIImagePickerControllerSourceTypePhotoLibrary = 0,
        UIImagePickerControllerSourceTypeCamera = 1,
        UIImagePickerControllerSourceTypeSavedPhotosAlbum = 2
    }

    public enum UIImagePickerControllerCameraDevice : uint
    {
        UIImagePickerControllerCameraDeviceRear = 0,
        UIImagePickerControllerCameraDeviceFront = 1
    }

    public enum UIImagePickerControllerCameraCaptureMode : uint
    {
        UIImagePickerControllerCameraCaptureModePhoto = 0,
        UIImagePickerControllerCameraCaptureModeVideo = 1
    }

    public enum UIImagePickerControllerQualityType : uint
    {
        UIImagePickerControllerQualityTypeHigh = 0,
        UIImagePickerControllerQualityTypeMedium = 1,
        UIImagePickerControllerQualityTypeLow = 2,
        UIImagePickerControllerQualityType640x480 = 3,
        UIImagePickerControllerQualityTypeIFrame1280x720 = 4,
        UIImagePickerControllerQualityTypeIFrame960x540 = 5
    }

    public enum UIImagePickerControllerCameraFlashMode
    {
        UIImagePickerControllerCameraFlashModeOff = -1,
        UIImagePickerControllerCameraFlashModeAuto = 0,
        UIImagePickerControllerCameraFlashModeOn = 1
    }
}
