using System;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // A time zone: ICU's rules over the system's tzdata.
    public partial class NSTimeZone
    {
        [DllImport("__Internal")] static extern string PX_NSTimeZone_alloc_initWithName_(string className, string name);
        [DllImport("__Internal")] static extern string PX_NSTimeZone_alloc_initWithName_data_(string className, string name, string data);

        // Foundation's name of the system time zone's change notification.
        public const string SystemTimeZoneDidChangeNotification = "NSSystemTimeZoneDidChangeNotification";

        public NSTimeZone(string name) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSTimeZone_alloc_initWithName_(N, name)));
        }

        public NSTimeZone(string name, NSData data) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSTimeZone_alloc_initWithName_data_(N, name, _RuntimeNative.IdOf(data))));
        }

        public event EventHandler<NSNotificationEventArgs> TimeZoneDidChange
        {
            add { NSNotificationCenter.DefaultCenter.AddObserver(SystemTimeZoneDidChangeNotification, this, value); }
            remove { NSNotificationCenter.DefaultCenter.RemoveObserver(SystemTimeZoneDidChangeNotification, this, value); }
        }

        public event EventHandler<NSNotificationEventArgs> AnyNotification
        {
            add { NSNotificationCenter.DefaultCenter.AddObserver(null, this, value); }
            remove { NSNotificationCenter.DefaultCenter.RemoveObserver(null, this, value); }
        }

        public static class Notifications
        {
            public static event EventHandler<NSNotificationEventArgs> SystemTimeZoneDidChange
            {
                add { NSNotificationCenter.DefaultCenter.AddObserver(SystemTimeZoneDidChangeNotification, null, value); }
                remove { NSNotificationCenter.DefaultCenter.RemoveObserver(SystemTimeZoneDidChangeNotification, null, value); }
            }
        }
    }

    public enum NSTimeZoneNameStyle
    {
        NSTimeZoneNameStyleStandard = 0,
        NSTimeZoneNameStyleShortStandard = 1,
        NSTimeZoneNameStyleDaylightSaving = 2,
        NSTimeZoneNameStyleShortDaylightSaving = 3,
        NSTimeZoneNameStyleGeneric = 4,
        NSTimeZoneNameStyleShortGeneric = 5
    }
}
