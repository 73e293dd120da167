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
        [DllImport("__Internal")] static extern void PX_UIDevice_beginGeneratingDeviceOrientationNotifications(string id);
        public virtual void BeginGeneratingDeviceOrientationNotifications()
        {
            PX_UIDevice_beginGeneratingDeviceOrientationNotifications(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIDevice_endGeneratingDeviceOrientationNotifications(string id);
        public virtual void EndGeneratingDeviceOrientationNotifications()
        {
            PX_UIDevice_endGeneratingDeviceOrientationNotifications(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern void PX_UIDevice_playInputClick(string id);
        public virtual void PlayInputClick()
        {
            PX_UIDevice_playInputClick(Id);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern float PX_UIDevice_get_batteryLevel(string id);
        public virtual float BatteryLevel
        {
            get { return _RuntimeNative.Float(PX_UIDevice_get_batteryLevel(Id)); }
        }
        [DllImport("__Internal")] static extern bool PX_UIDevice_get_batteryMonitoringEnabled(string id);
        [DllImport("__Internal")] static extern void PX_UIDevice_set_batteryMonitoringEnabled(string id, bool value);
        public virtual bool BatteryMonitoringEnabled
        {
            get { return _RuntimeNative.Bool(PX_UIDevice_get_batteryMonitoringEnabled(Id)); }
            set { PX_UIDevice_set_batteryMonitoringEnabled(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIDevice_get_batteryState(string id);
        public virtual UIDeviceBatteryState BatteryState
        {
            get { return (UIDeviceBatteryState)_RuntimeNative.Int(PX_UIDevice_get_batteryState(Id)); }
        }
        [DllImport("__Internal")] static extern bool PX_UIDevice_get_generatesDeviceOrientationNotifications(string id);
        public virtual bool GeneratesDeviceOrientationNotifications
        {
            get { return _RuntimeNative.Bool(PX_UIDevice_get_generatesDeviceOrientationNotifications(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_identifierForVendor(string id);
        public virtual NSUUID IdentifierForVendor
        {
            get { return _RuntimeNative.Wrap<NSUUID>(PX_UIDevice_get_identifierForVendor(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_localizedModel(string id);
        public virtual string LocalizedModel
        {
            get { return _RuntimeNative.Text(PX_UIDevice_get_localizedModel(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_model(string id);
        public virtual string Model
        {
            get { return _RuntimeNative.Text(PX_UIDevice_get_model(Id)); }
        }
        [DllImport("__Internal")] static extern bool PX_UIDevice_get_multitaskingSupported(string id);
        public virtual bool MultitaskingSupported
        {
            get { return _RuntimeNative.Bool(PX_UIDevice_get_multitaskingSupported(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_name(string id);
        public virtual string Name
        {
            get { return _RuntimeNative.Text(PX_UIDevice_get_name(Id)); }
        }
        [DllImport("__Internal")] static extern int PX_UIDevice_get_orientation(string id);
        public virtual UIDeviceOrientation Orientation
        {
            get { return (UIDeviceOrientation)_RuntimeNative.Int(PX_UIDevice_get_orientation(Id)); }
        }
        [DllImport("__Internal")] static extern bool PX_UIDevice_get_proximityMonitoringEnabled(string id);
        [DllImport("__Internal")] static extern void PX_UIDevice_set_proximityMonitoringEnabled(string id, bool value);
        public virtual bool ProximityMonitoringEnabled
        {
            get { return _RuntimeNative.Bool(PX_UIDevice_get_proximityMonitoringEnabled(Id)); }
            set { PX_UIDevice_set_proximityMonitoringEnabled(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_UIDevice_get_proximityState(string id);
        public virtual bool ProximityState
        {
            get { return _RuntimeNative.Bool(PX_UIDevice_get_proximityState(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_systemName(string id);
        public virtual string SystemName
        {
            get { return _RuntimeNative.Text(PX_UIDevice_get_systemName(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_UIDevice_get_systemVersion(string id);
        public virtual string SystemVersion
        {
            get { return _RuntimeNative.Text(PX_UIDevice_get_systemVersion(Id)); }
        }
        [DllImport("__Internal")] static extern int PX_UIDevice_get_userInterfaceIdiom(string id);
        public virtual int UserInterfaceIdiom
        {
            get { return _RuntimeNative.Int(PX_UIDevice_get_userInterfaceIdiom(Id)); }
        }
    }
}
