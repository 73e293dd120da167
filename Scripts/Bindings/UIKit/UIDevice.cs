using System;
using Pexla.iOS.Native.Foundation;

namespace Pexla.iOS.Native.UIKit
{
    // The current device: model and system texts, battery, orientation and proximity, with
    // events for the device's notifications.
    public partial class UIDevice
    {
        public const string BatteryLevelDidChangeNotification = "UIDeviceBatteryLevelDidChangeNotification";
        public const string BatteryStateDidChangeNotification = "UIDeviceBatteryStateDidChangeNotification";
        public const string OrientationDidChangeNotification = "UIDeviceOrientationDidChangeNotification";
        public const string ProximityStateDidChangeNotification = "UIDeviceProximityStateDidChangeNotification";

        public event EventHandler<NSNotificationEventArgs> BatteryLevelDidChange
        {
            add { NSNotificationCenter.DefaultCenter.AddObserver(BatteryLevelDidChangeNotification, this, value); }
            remove { NSNotificationCenter.DefaultCenter.RemoveObserver(BatteryLevelDidChangeNotification, this, value); }
        }

        public event EventHandler<NSNotificationEventArgs> BatteryStateDidChange
        {
            add { NSNotificationCenter.DefaultCenter.AddObserver(BatteryStateDidChangeNotification, this, value); }
            remove { NSNotificationCenter.DefaultCenter.RemoveObserver(BatteryStateDidChangeNotification, this, value); }
        }

        public event EventHandler<NSNotificationEventArgs> OrientationDidChange
        {
            add { NSNotificationCenter.DefaultCenter.AddObserver(OrientationDidChangeNotification, this, value); }
            remove { NSNotificationCenter.DefaultCenter.RemoveObserver(OrientationDidChangeNotification, this, value); }
        }

        public event EventHandler<NSNotificationEventArgs> ProximityStateDidChange
        {
            add { NSNotificationCenter.DefaultCenter.AddObserver(ProximityStateDidChangeNotification, this, value); }
            remove { NSNotificationCenter.DefaultCenter.RemoveObserver(ProximityStateDidChangeNotification, this, value); }
        }

        public event EventHandler<NSNotificationEventArgs> AnyNotification
        {
            add { NSNotificationCenter.DefaultCenter.AddObserver(null, this, value); }
            remove { NSNotificationCenter.DefaultCenter.RemoveObserver(null, this, value); }
        }

        // The device notifications from any sender.
        public static class Notifications
        {
            public static event EventHandler<NSNotificationEventArgs> BatteryLevelDidChange
            {
                add { NSNotificationCenter.DefaultCenter.AddObserver(BatteryLevelDidChangeNotification, null, value); }
                remove { NSNotificationCenter.DefaultCenter.RemoveObserver(BatteryLevelDidChangeNotification, null, value); }
            }

            public static event EventHandler<NSNotificationEventArgs> BatteryStateDidChange
            {
                add { NSNotificationCenter.DefaultCenter.AddObserver(BatteryStateDidChangeNotification, null, value); }
                remove { NSNotificationCenter.DefaultCenter.RemoveObserver(BatteryStateDidChangeNotification, null, value); }
            }

            public static event EventHandler<NSNotificationEventArgs> OrientationDidChange
            {
                add { NSNotificationCenter.DefaultCenter.AddObserver(OrientationDidChangeNotification, null, value); }
                remove { NSNotificationCenter.DefaultCenter.RemoveObserver(OrientationDidChangeNotification, null, value); }
            }

            public static event EventHandler<NSNotificationEventArgs> ProximityStateDidChange
            {
                add { NSNotificationCenter.DefaultCenter.AddObserver(ProximityStateDidChangeNotification, null, value); }
                remove { NSNotificationCenter.DefaultCenter.RemoveObserver(ProximityStateDidChangeNotification, null, value); }
            }
        }
    }

    public enum UIDeviceBatteryState
    {
        UIDeviceBatteryStateUnknown = 0,
        UIDeviceBatteryStateUnplugged = 1,
        UIDeviceBatteryStateCharging = 2,
        UIDeviceBatteryStateFull = 3
    }

    public enum UIDeviceOrientation
    {
        UIDeviceOrientationUnknown = 0,
        UIDeviceOrientationPortrait = 1,
        UIDeviceOrientationPortraitUpsideDown = 2,
        UIDeviceOrientationLandscapeLeft = 3,
        UIDeviceOrientationLandscapeRight = 4,
        UIDeviceOrientationFaceUp = 5,
        UIDeviceOrientationFaceDown = 6
    }

}
