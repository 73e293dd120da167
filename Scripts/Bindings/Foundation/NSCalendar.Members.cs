// Written by Tools/BindingWrappers/generate.py from NSCalendar.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSCalendar : NSObject
    {
        const string N = "NSCalendar";

        static NSCalendar() { _RuntimeInit.EnsureStarted(); }

        public NSCalendar(SentinelType key) : base(key) {}
        public NSCalendar(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSCalendar() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSCalendar_autoupdatingCurrentCalendar();
        public static NSCalendar AutoupdatingCurrentCalendar
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSCalendar>(PX_NSCalendar_autoupdatingCurrentCalendar()); }
        }
        [DllImport("__Internal")] static extern string PX_NSCalendar_currentCalendar();
        public static NSCalendar CurrentCalendar
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSCalendar>(PX_NSCalendar_currentCalendar()); }
        }
        [DllImport("__Internal")] static extern string PX_NSCalendar_components_fromDate_(ref byte id, uint unitFlags, double date);
        public virtual NSDateComponents Components(NSCalendarUnit unitFlags, DateTime date)
        {
            return _RuntimeNative.Wrap<NSDateComponents>(PX_NSCalendar_components_fromDate_(ref IdUtf8[0], (uint)unitFlags, _RuntimeNative.FromDate(date)));
        }
        [DllImport("__Internal")] static extern string PX_NSCalendar_components_fromDate_toDate_options_(ref byte id, uint unitFlags, double startingDate, double resultDate, uint options);
        public virtual NSDateComponents Components(NSCalendarUnit unitFlags, DateTime startingDate, DateTime resultDate, uint options)
        {
            return _RuntimeNative.Wrap<NSDateComponents>(PX_NSCalendar_components_fromDate_toDate_options_(ref IdUtf8[0], (uint)unitFlags, _RuntimeNative.FromDate(startingDate), _RuntimeNative.FromDate(resultDate), options));
        }
        [DllImport("__Internal")] static extern double PX_NSCalendar_dateByAddingComponents_toDate_options_(ref byte id, string components, double date, uint options);
        public virtual DateTime DateByAddingComponents(NSDateComponents components, DateTime date, uint options)
        {
            return _RuntimeNative.ToDate(PX_NSCalendar_dateByAddingComponents_toDate_options_(ref IdUtf8[0], _RuntimeNative.IdOf(components), _RuntimeNative.FromDate(date), options));
        }
        [DllImport("__Internal")] static extern double PX_NSCalendar_dateFromComponents_(ref byte id, string components);
        public virtual DateTime DateFromComponents(NSDateComponents components)
        {
            return _RuntimeNative.ToDate(PX_NSCalendar_dateFromComponents_(ref IdUtf8[0], _RuntimeNative.IdOf(components)));
        }
        [DllImport("__Internal")] static extern string PX_NSCalendar_maximumRangeOfUnit_(ref byte id, uint unit);
        public virtual NSRange MaximumRangeOfUnit(NSCalendarUnit unit)
        {
            return (NSRange)_RuntimeNative.Value(PX_NSCalendar_maximumRangeOfUnit_(ref IdUtf8[0], (uint)unit));
        }
        [DllImport("__Internal")] static extern string PX_NSCalendar_minimumRangeOfUnit_(ref byte id, uint unit);
        public virtual NSRange MinimumRangeOfUnit(NSCalendarUnit unit)
        {
            return (NSRange)_RuntimeNative.Value(PX_NSCalendar_minimumRangeOfUnit_(ref IdUtf8[0], (uint)unit));
        }
        [DllImport("__Internal")] static extern uint PX_NSCalendar_ordinalityOfUnit_inUnit_forDate_(ref byte id, uint smaller, uint larger, double date);
        public virtual uint OrdinalityOfUnit(NSCalendarUnit smaller, NSCalendarUnit larger, DateTime date)
        {
            return _RuntimeNative.UInt(PX_NSCalendar_ordinalityOfUnit_inUnit_forDate_(ref IdUtf8[0], (uint)smaller, (uint)larger, _RuntimeNative.FromDate(date)));
        }
        [DllImport("__Internal")] static extern string PX_NSCalendar_rangeOfUnit_inUnit_forDate_(ref byte id, uint smaller, uint larger, double date);
        public virtual NSRange RangeOfUnit(NSCalendarUnit smaller, NSCalendarUnit larger, DateTime date)
        {
            return (NSRange)_RuntimeNative.Value(PX_NSCalendar_rangeOfUnit_inUnit_forDate_(ref IdUtf8[0], (uint)smaller, (uint)larger, _RuntimeNative.FromDate(date)));
        }
        [DllImport("__Internal")] static extern string PX_NSCalendar_calendarIdentifier(ref byte id);
        public virtual string CalendarIdentifier
        {
            get { return _RuntimeNative.Text(PX_NSCalendar_calendarIdentifier(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern uint PX_NSCalendar_firstWeekday(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSCalendar_setFirstWeekday_(ref byte id, uint value);
        public virtual uint FirstWeekday
        {
            get { return _RuntimeNative.UInt(PX_NSCalendar_firstWeekday(ref IdUtf8[0])); }
            set { PX_NSCalendar_setFirstWeekday_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSCalendar_locale(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSCalendar_setLocale_(ref byte id, string value);
        public virtual NSLocale Locale
        {
            get { return _RuntimeNative.Wrap<NSLocale>(PX_NSCalendar_locale(ref IdUtf8[0])); }
            set { PX_NSCalendar_setLocale_(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern uint PX_NSCalendar_minimumDaysInFirstWeek(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSCalendar_setMinimumDaysInFirstWeek_(ref byte id, uint value);
        public virtual uint MinimumDaysInFirstWeek
        {
            get { return _RuntimeNative.UInt(PX_NSCalendar_minimumDaysInFirstWeek(ref IdUtf8[0])); }
            set { PX_NSCalendar_setMinimumDaysInFirstWeek_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSCalendar_timeZone(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSCalendar_setTimeZone_(ref byte id, string value);
        public virtual NSTimeZone TimeZone
        {
            get { return _RuntimeNative.Wrap<NSTimeZone>(PX_NSCalendar_timeZone(ref IdUtf8[0])); }
            set { PX_NSCalendar_setTimeZone_(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
    }
}
