// Written by Tools/BindingWrappers/generate.py from UIImagePickerController.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIImagePickerController : UINavigationController
    {
        const string N = "UIImagePickerController";

        static UIImagePickerController() { _RuntimeInit.EnsureStarted(); }

        public UIImagePickerController(SentinelType key) : base(key) {}
        public UIImagePickerController(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIImagePickerController() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_UIImagePickerController_availableCaptureModesForCameraDevice_(uint cameraDevice);
        public static object[] AvailableCaptureModesForCameraDevice(UIImagePickerControllerCameraDevice cameraDevice)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Value(PX_UIImagePickerController_availableCaptureModesForCameraDevice_((uint)cameraDevice)) as object[];
        }
        [DllImport("__Internal")] static extern string PX_UIImagePickerController_availableMediaTypesForSourceType_(uint sourceType);
        public static object[] AvailableMediaTypesForSourceType(UIImagePickerControllerSourceType sourceType)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Value(PX_UIImagePickerController_availableMediaTypesForSourceType_((uint)sourceType)) as object[];
        }
        [DllImport("__Internal")] static extern bool PX_UIImagePickerController_isCameraDeviceAvailable_(uint cameraDevice);
        public static bool IsCameraDeviceAvailable(UIImagePickerControllerCameraDevice cameraDevice)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Bool(PX_UIImagePickerController_isCameraDeviceAvailable_((uint)cameraDevice));
        }
        [DllImport("__Internal")] static extern bool PX_UIImagePickerController_isFlashAvailableForCameraDevice_(uint cameraDevice);
        public static bool IsFlashAvailableForCameraDevice(UIImagePickerControllerCameraDevice cameraDevice)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Bool(PX_UIImagePickerController_isFlashAvailableForCameraDevice_((uint)cameraDevice));
        }
        [DllImport("__Internal")] static extern bool PX_UIImagePickerController_isSourceTypeAvailable_(uint sourceType);
        public static bool IsSourceTypeAvailable(UIImagePickerControllerSourceType sourceType)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Bool(PX_UIImagePickerController_isSourceTypeAvailable_((uint)sourceType));
        }
        [DllImport("__Internal")] static extern bool PX_UIImagePickerController_startVideoCapture(ref byte id);
        public virtual bool StartVideoCapture()
        {
            return _RuntimeNative.Bool(PX_UIImagePickerController_startVideoCapture(ref IdUtf8[0]));
        }
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_stopVideoCapture(ref byte id);
        public virtual void StopVideoCapture()
        {
            PX_UIImagePickerController_stopVideoCapture(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_takePicture(ref byte id);
        public virtual void TakePicture()
        {
            PX_UIImagePickerController_takePicture(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern bool PX_UIImagePickerController_get_allowsEditing(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_allowsEditing(ref byte id, bool value);
        public virtual bool AllowsEditing
        {
            get { return _RuntimeNative.Bool(PX_UIImagePickerController_get_allowsEditing(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_allowsEditing(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIImagePickerController_get_allowsImageEditing(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_allowsImageEditing(ref byte id, bool value);
        public virtual bool AllowsImageEditing
        {
            get { return _RuntimeNative.Bool(PX_UIImagePickerController_get_allowsImageEditing(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_allowsImageEditing(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_UIImagePickerController_get_cameraCaptureMode(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_cameraCaptureMode(ref byte id, uint value);
        public virtual UIImagePickerControllerCameraCaptureMode CameraCaptureMode
        {
            get { return (UIImagePickerControllerCameraCaptureMode)_RuntimeNative.UInt(PX_UIImagePickerController_get_cameraCaptureMode(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_cameraCaptureMode(ref IdUtf8[0], (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_UIImagePickerController_get_cameraDevice(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_cameraDevice(ref byte id, uint value);
        public virtual UIImagePickerControllerCameraDevice CameraDevice
        {
            get { return (UIImagePickerControllerCameraDevice)_RuntimeNative.UInt(PX_UIImagePickerController_get_cameraDevice(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_cameraDevice(ref IdUtf8[0], (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIImagePickerController_get_cameraFlashMode(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_cameraFlashMode(ref byte id, int value);
        public virtual UIImagePickerControllerCameraFlashMode CameraFlashMode
        {
            get { return (UIImagePickerControllerCameraFlashMode)_RuntimeNative.Int(PX_UIImagePickerController_get_cameraFlashMode(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_cameraFlashMode(ref IdUtf8[0], (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImagePickerController_get_cameraOverlayView(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_cameraOverlayView(ref byte id, string value);
        public virtual UIView CameraOverlayView
        {
            get { return _RuntimeNative.Wrap<UIView>(PX_UIImagePickerController_get_cameraOverlayView(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_cameraOverlayView(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImagePickerController_get_cameraViewTransform(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_cameraViewTransform(ref byte id, string value);
        public virtual Matrix4x4 CameraViewTransform
        {
            get { return (Matrix4x4)_RuntimeNative.Value(PX_UIImagePickerController_get_cameraViewTransform(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_cameraViewTransform(ref IdUtf8[0], _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImagePickerController_get_delegate(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_delegate(ref byte id, string value);
        public virtual UIImagePickerControllerDelegate Delegate
        {
            get { return _RuntimeNative.Wrap<UIImagePickerControllerDelegate>(PX_UIImagePickerController_get_delegate(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_delegate(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIImagePickerController_get_mediaTypes(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_mediaTypes(ref byte id, string value);
        public virtual object[] MediaTypes
        {
            get { return _RuntimeNative.Value(PX_UIImagePickerController_get_mediaTypes(ref IdUtf8[0])) as object[]; }
            set { PX_UIImagePickerController_set_mediaTypes(ref IdUtf8[0], _Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIImagePickerController_get_showsCameraControls(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_showsCameraControls(ref byte id, bool value);
        public virtual bool ShowsCameraControls
        {
            get { return _RuntimeNative.Bool(PX_UIImagePickerController_get_showsCameraControls(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_showsCameraControls(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_UIImagePickerController_get_sourceType(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_sourceType(ref byte id, uint value);
        public virtual UIImagePickerControllerSourceType SourceType
        {
            get { return (UIImagePickerControllerSourceType)_RuntimeNative.UInt(PX_UIImagePickerController_get_sourceType(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_sourceType(ref IdUtf8[0], (uint)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_UIImagePickerController_get_videoMaximumDuration(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_videoMaximumDuration(ref byte id, double value);
        public virtual double VideoMaximumDuration
        {
            get { return _RuntimeNative.Double(PX_UIImagePickerController_get_videoMaximumDuration(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_videoMaximumDuration(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_UIImagePickerController_get_videoQuality(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIImagePickerController_set_videoQuality(ref byte id, uint value);
        public virtual UIImagePickerControllerQualityType VideoQuality
        {
            get { return (UIImagePickerControllerQualityType)_RuntimeNative.UInt(PX_UIImagePickerController_get_videoQuality(ref IdUtf8[0])); }
            set { PX_UIImagePickerController_set_videoQuality(ref IdUtf8[0], (uint)value); _RuntimeNative.Check(); }
        }
    }
}
