using System;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // A calendar: ICU's for the identifier ("gregorian", "buddhist", "japanese" ...), in a
    // locale and a time zone.
    public partial class NSCalendar
    {
        [DllImport("__Internal")] static extern string PX_NSCalendar_alloc_initWithCalendarIdentifier_(string className, string identifier);

        public NSCalendar(string identifier) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSCalendar_alloc_initWithCalendarIdentifier_(N, identifier)));
        }
    }

    [Flags]
    public enum NSCalendarUnit : uint
    {
        NSEraCalendarUnit = 1 << 1,
        NSYearCalendarUnit = 1 << 2,
        NSMonthCalendarUnit = 1 << 3,
        NSDayCalendarUnit = 1 << 4,
        NSHourCalendarUnit = 1 << 5,
        NSMinuteCalendarUnit = 1 << 6,
        NSSecondCalendarUnit = 1 << 7,
        NSWeekCalendarUnit = 1 << 8,
        NSWeekdayCalendarUnit = 1 << 9,
        NSWeekdayOrdinalCalendarUnit = 1 << 10,
        NSQuarterCalendarUnit = 1 << 11,
        NSWeekOfMonthCalendarUnit = 1 << 12,
        NSWeekOfYearCalendarUnit = 1 << 13,
        NSYearForWeekOfYearCalendarUnit = 1 << 14,
        NSCalendarCalendarUnit = 1 << 20,
        NSTimeZoneCalendarUnit = 1 << 21
    }
}
