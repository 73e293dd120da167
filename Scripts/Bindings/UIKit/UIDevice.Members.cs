// Written by Tools/BindingWrappers/generate.py from UIDevice.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIDevice : NSObject
    {
        const string N = "UIDevice";

        static UIDevice() { _RuntimeInit.EnsureStarted(); }

        public UIDevice(SentinelType key) : base(key) {}
        public UIDevice(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIDevice() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_UIDevice_currentDevice();
        public static UIDevice CurrentDevice
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<UIDevice>(PX_UIDevice_currentDevice()); }
        }
        [DllImport("__Internal")] static extern void PX_UIDevice_beginGeneratingDeviceOrientationNotifications(ref byte id);
        public virtual void BeginGeneratingDeviceOrientationNotifications()
        {
            PX_UIDevice_beginGeneratingDeviceOrientationNotifications(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIDevice_endGeneratingDeviceOrientationNotifications(ref byte id);
        public virtual void EndGeneratingDeviceOrientationNotifications()
        {
            PX_UIDevice_endGeneratingDeviceOrientationNotifications(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIDevice_playInputClick(ref byte id);
        public virtual void PlayInputClick()
        {
            PX_UIDevice_playInputClick(ref IdUtf8[0]);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern float PX_UIDevice_get_batteryLevel(ref byte id);
        public virtual float BatteryLevel
        {
            get { return _RuntimeNative.Float(PX_UIDevice_get_batteryLevel(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_UIDevice_get_batteryMonitoringEnabled(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIDevice_set_batteryMonitoringEnabled(ref byte id, bool value);
        public virtual bool BatteryMonitoringEnabled
        {
            get { return _RuntimeNative.Bool(PX_UIDevice_get_batteryMonitoringEnabled(ref IdUtf8[0])); }
            set { PX_UIDevice_set_batteryMonitoringEnabled(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIDevice_get_batteryState(ref byte id);
        public virtual UIDeviceBatteryState BatteryState
        {
            get { return (UIDeviceBatteryState)_RuntimeNative.Int(PX_UIDevice_get_batteryState(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_UIDevice_get_generatesDeviceOrientationNotifications(ref byte id);
        public virtual bool GeneratesDeviceOrientationNotifications
        {
            get { return _RuntimeNative.Bool(PX_UIDevice_get_generatesDeviceOrientationNotifications(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_identifierForVendor(ref byte id);
        public virtual NSUUID IdentifierForVendor
        {
            get { return _RuntimeNative.Wrap<NSUUID>(PX_UIDevice_get_identifierForVendor(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_localizedModel(ref byte id);
        public virtual string LocalizedModel
        {
            get { return _RuntimeNative.Text(PX_UIDevice_get_localizedModel(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_model(ref byte id);
        public virtual string Model
        {
            get { return _RuntimeNative.Text(PX_UIDevice_get_model(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_UIDevice_get_multitaskingSupported(ref byte id);
        public virtual bool MultitaskingSupported
        {
            get { return _RuntimeNative.Bool(PX_UIDevice_get_multitaskingSupported(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_name(ref byte id);
        public virtual string Name
        {
            get { return _RuntimeNative.Text(PX_UIDevice_get_name(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern int PX_UIDevice_get_orientation(ref byte id);
        public virtual UIDeviceOrientation Orientation
        {
            get { return (UIDeviceOrientation)_RuntimeNative.Int(PX_UIDevice_get_orientation(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_UIDevice_get_proximityMonitoringEnabled(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIDevice_set_proximityMonitoringEnabled(ref byte id, bool value);
        public virtual bool ProximityMonitoringEnabled
        {
            get { return _RuntimeNative.Bool(PX_UIDevice_get_proximityMonitoringEnabled(ref IdUtf8[0])); }
            set { PX_UIDevice_set_proximityMonitoringEnabled(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIDevice_get_proximityState(ref byte id);
        public virtual bool ProximityState
        {
            get { return _RuntimeNative.Bool(PX_UIDevice_get_proximityState(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_systemName(ref byte id);
        public virtual string SystemName
        {
            get { return _RuntimeNative.Text(PX_UIDevice_get_systemName(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_systemVersion(ref byte id);
        public virtual string SystemVersion
        {
            get { return _RuntimeNative.Text(PX_UIDevice_get_systemVersion(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern int PX_UIDevice_get_userInterfaceIdiom(ref byte id);
        public virtual int UserInterfaceIdiom
        {
            get { return _RuntimeNative.Int(PX_UIDevice_get_userInterfaceIdiom(ref IdUtf8[0])); }
        }
    }
}
