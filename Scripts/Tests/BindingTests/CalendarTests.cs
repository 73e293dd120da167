using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using Pexla.Core;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnTests;

namespace BindingTests
{
    // Dates across the boundary, time zones over ICU and tzdata, calendars and date components.
    public class CalendarTests
    {
        [DllImport("__Internal")] static extern void PX_test_setTimeZone(string name);

        static readonly DateTime Epoch2001 = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);

        static DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
        {
            return new DateTime(y, mo, d, h, mi, s, DateTimeKind.Utc);
        }

        static NSCalendar Gregorian(string zone)
        {
            var c = new NSCalendar("gregorian");
            c.TimeZone = new NSTimeZone(zone);
            c.Locale = new NSLocale("en_US");
            return c;
        }

        [Test]
        public static void DatesCrossAsSecondsSinceTheYearOne()
        {
            Hooks.Start();
            Assert.AreEqual(63113904000.0, _RuntimeNative.FromDate(Epoch2001), "2001-01-01 UTC");
            DateTime back = _RuntimeNative.ToDate(63113904000.0);
            Assert.AreEqual(Epoch2001, back, "back to the date");
            Assert.AreEqual(DateTimeKind.Utc, back.Kind, "of UTC kind");
            DateTime local = Epoch2001.ToLocalTime();
            Assert.AreEqual(DateTimeKind.Local, local.Kind, "a local date");
            Assert.AreEqual(63113904000.0, _RuntimeNative.FromDate(local), "a local date passes its UTC instant");
            Assert.AreEqual(5000000L, _RuntimeNative.ToDate(0.5).Ticks, "half a second");
            Assert.AreEqual(new DateTime(1, 1, 1, 0, 0, 0, DateTimeKind.Utc), _RuntimeNative.ToDate(0.0), "the year one");
            // A result no date can hold raises the runtime's out-of-range error.
            foreach (double beyond in new[] { -1.0, 1e300, 315537897600.0, double.NaN, double.PositiveInfinity })
                Assert.Throws<ArgumentOutOfRangeException>(() => _RuntimeNative.ToDate(beyond), "seconds " + beyond);
            // Through the native side: Berlin is an hour ahead of UTC that midnight.
            Assert.AreEqual(3600, new NSTimeZone("Europe/Berlin").SecondsFromGMTForDate(Epoch2001), "Berlin's offset in 2001");
        }

        [Test]
        public static void TimeZonesAnswerFromICUAndTzdata()
        {
            Hooks.Start();
            var berlin = new NSTimeZone("Europe/Berlin");
            Assert.AreEqual("Europe/Berlin", berlin.Name, "name");
            Assert.IsTrue(new NSTimeZone("Mars/Olympus").IsNil, "an unknown zone");
            Assert.IsTrue(berlin.IsDaylightSavingTimeForDate(Utc(2012, 7, 1)) && !berlin.IsDaylightSavingTimeForDate(Utc(2012, 1, 1)), "summer time");
            Assert.AreEqual(3600.0, berlin.DaylightSavingTimeOffsetForDate(Utc(2012, 7, 1)), "summer offset");
            Assert.AreEqual(Utc(2012, 3, 25, 1), berlin.NextDaylightSavingTimeTransitionAfterDate(Utc(2012, 1, 1)), "the next change");
            Assert.AreEqual("Mitteleurop\u00e4ische Normalzeit", berlin.LocalizedName(NSTimeZoneNameStyle.NSTimeZoneNameStyleStandard, new NSLocale("de_DE")), "German name");
            Assert.IsTrue(berlin.IsEqualToTimeZone(new NSTimeZone("Europe/Berlin")) && !berlin.IsEqualToTimeZone(new NSTimeZone("UTC")), "equality");
            NSTimeZone fixedZone = NSTimeZone.TimeZoneForSecondsFromGMT(5400);
            Assert.AreEqual("GMT+0130", fixedZone.Name, "a fixed offset's name");
            Assert.AreEqual(5400, fixedZone.SecondsFromGMT, "its offset");
            Assert.IsTrue(NSTimeZone.TimeZoneForSecondsFromGMT(20 * 3600) == null, "no zone that far");
            Assert.AreEqual("Asia/Tokyo", NSTimeZone.TimeZoneWithAbbreviation("JST").Name, "an abbreviation");
            Assert.IsTrue(Array.IndexOf(NSTimeZone.KnownTimeZoneNames, "America/New_York") >= 0, "known names");
            byte[] rules = berlin.Data.ToByteArray();
            Assert.IsTrue(rules.Length > 4 && rules[0] == 'T' && rules[1] == 'Z' && rules[2] == 'i' && rules[3] == 'f', "the zone's TZif data");
            Assert.IsTrue(NSTimeZone.TimeZoneDataVersion.Length >= 5, "data version " + NSTimeZone.TimeZoneDataVersion);
        }

        [Test]
        public static void TheDefaultAndSystemZonesFollowScriptsAndTheHost()
        {
            Hooks.Start();
            string saved = Environment.GetEnvironmentVariable("TZ");
            int changes = 0;
            EventHandler<NSNotificationEventArgs> handler = (s, e) => ++changes;
            NSTimeZone.Notifications.SystemTimeZoneDidChange += handler;
            try
            {
                PX_test_setTimeZone("Asia/Tokyo");
                Assert.AreEqual(1, changes, "one change seen");
                Assert.AreEqual("Asia/Tokyo", NSTimeZone.SystemTimeZone.Name, "the host's zone");
                Assert.AreEqual("Asia/Tokyo", NSTimeZone.LocalTimeZone.Name, "a local zone follows");
                NSTimeZone.DefaultTimeZone = new NSTimeZone("America/Lima");
                Assert.AreEqual("America/Lima", NSTimeZone.DefaultTimeZone.Name, "a script's default");
                Assert.AreEqual("America/Lima", NSTimeZone.LocalTimeZone.Name, "the local zone follows the default");
            }
            finally
            {
                NSTimeZone.Notifications.SystemTimeZoneDidChange -= handler;
                PX_test_setTimeZone(saved);
                NSTimeZone.DefaultTimeZone = NSTimeZone.SystemTimeZone;
            }
        }

        [Test]
        public static void CalendarsSplitAndBuildDates()
        {
            Hooks.Start();
            NSCalendar utc = Gregorian("UTC");
            const NSCalendarUnit ymd = NSCalendarUnit.NSYearCalendarUnit | NSCalendarUnit.NSMonthCalendarUnit | NSCalendarUnit.NSDayCalendarUnit |
                                       NSCalendarUnit.NSWeekdayCalendarUnit | NSCalendarUnit.NSHourCalendarUnit;
            NSDateComponents c = utc.Components(ymd, Epoch2001);
            Assert.AreEqual("2001-1-1 weekday 2 hour 0", c.Year + "-" + c.Month + "-" + c.Day + " weekday " + c.Weekday + " hour " + c.Hour, "components");
            Assert.AreEqual(0x7fffffff, c.Minute, "a unit not asked for is undefined");
            Assert.AreEqual(9, Gregorian("Asia/Tokyo").Components(NSCalendarUnit.NSHourCalendarUnit, Epoch2001).Hour, "in Tokyo");

            var parts = new NSDateComponents();
            parts.Year = 2012;
            parts.Month = 3;
            parts.Day = 25;
            parts.Hour = 1;
            Assert.AreEqual(Utc(2012, 3, 25, 1), utc.DateFromComponents(parts), "a date from components");
            parts.Calendar = utc;
            Assert.AreEqual(Utc(2012, 3, 25, 1), parts.Date, "the components' own date");
            Assert.AreEqual(new DateTime(1, 1, 1, 0, 0, 0, DateTimeKind.Utc), utc.DateFromComponents(null), "no components");

            var month = new NSDateComponents();
            month.Month = 1;
            Assert.AreEqual(Utc(2012, 2, 29), utc.DateByAddingComponents(month, Utc(2012, 1, 31), 0), "a month after January 31st");
            NSDateComponents between = utc.Components(NSCalendarUnit.NSDayCalendarUnit, Utc(2012, 1, 1), Utc(2013, 1, 1), 0);
            Assert.AreEqual(366, between.Day, "days of a leap year");
            Assert.AreEqual(new NSRange(1, 29), utc.RangeOfUnit(NSCalendarUnit.NSDayCalendarUnit, NSCalendarUnit.NSMonthCalendarUnit, Utc(2012, 2, 10)), "days of February 2012");
            Assert.AreEqual(61u, utc.OrdinalityOfUnit(NSCalendarUnit.NSDayCalendarUnit, NSCalendarUnit.NSYearCalendarUnit, Utc(2012, 3, 1)), "day of the year");
            Assert.AreEqual(new NSRange(1, 12), utc.MaximumRangeOfUnit(NSCalendarUnit.NSMonthCalendarUnit), "months");
            Assert.AreEqual(new NSRange(1, 28), utc.MinimumRangeOfUnit(NSCalendarUnit.NSDayCalendarUnit), "the shortest month");
            Assert.AreEqual("japanese", new NSCalendar("japanese").CalendarIdentifier, "identifier");
            NSCalendar japanese = new NSCalendar("japanese");
            japanese.TimeZone = new NSTimeZone("UTC");
            Assert.AreEqual(24, japanese.Components(NSCalendarUnit.NSYearCalendarUnit, Utc(2012, 6, 1)).Year, "Heisei 24");
            Assert.IsTrue(new NSCalendar("no-such-calendar").IsNil, "an unknown identifier");
            Assert.AreEqual(1u, Gregorian("UTC").FirstWeekday, "weeks start on Sunday in en_US");
            var german = new NSCalendar("gregorian");
            german.Locale = new NSLocale("de_DE");
            Assert.AreEqual(2u, german.FirstWeekday, "and on Monday in de_DE");
        }

        static object ValueFor(PropertyInfo p)
        {
            Type t = p.PropertyType;
            if (t == typeof(int)) return 7;
            if (t == typeof(uint)) return 3u;
            if (t == typeof(bool)) return true;
            if (t == typeof(NSCalendar)) return new NSCalendar("buddhist");
            if (t == typeof(NSTimeZone)) return new NSTimeZone("Europe/Oslo");
            if (t == typeof(NSLocale)) return new NSLocale("fi_FI");
            throw new AssertionException("no value for " + p.Name);
        }

        [Test]
        public static void EverySettableCalendarAndComponentsPropertyReadsBackWithBothCallsLogged()
        {
            Hooks.Start();
            int checkedCount = 0;
            foreach (object o in new object[] { new NSCalendar(), new NSDateComponents() })
            {
                var wrapper = (_IosBaseClass)o;
                foreach (PropertyInfo p in o.GetType().GetProperties(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly))
                {
                    if (!p.CanRead || !p.CanWrite)
                        continue;
                    object value = ValueFor(p);
                    Hooks.PX_test_clearCallLog();
                    p.SetValue(o, value, null);
                    object back = p.GetValue(o, null);
                    string what = wrapper.ClassName + "." + p.Name;
                    if (value is _IosBaseClass)
                        Assert.IsTrue(object.ReferenceEquals(value, back), what + " reads back the same wrapper");
                    else
                        Assert.AreEqual(value, back, what);
                    string[] lines = Hooks.PX_test_callLog().TrimEnd('\n').Split('\n');
                    Assert.AreEqual(2, lines.Length, what + " calls: " + string.Join(" | ", lines));
                    Assert.IsTrue(lines[0].StartsWith("PX_" + wrapper.ClassName + "_set") && lines[0].Contains(wrapper.Id), what + " write: " + lines[0]);
                    Assert.IsTrue(lines[1].StartsWith("PX_" + wrapper.ClassName + "_") && !lines[1].StartsWith("PX_" + wrapper.ClassName + "_set") &&
                                  lines[1].Contains(wrapper.Id), what + " read: " + lines[1]);
                    ++checkedCount;
                }
            }
            Assert.AreEqual(21, checkedCount, "settable properties of the calendar (4) and the components (17)");
        }
    }
}
