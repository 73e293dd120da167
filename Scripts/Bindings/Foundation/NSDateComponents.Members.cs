// Written by Tools/BindingWrappers/generate.py from NSDateComponents.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSDateComponents : NSObject
    {
        const string N = "NSDateComponents";

        static NSDateComponents() { _RuntimeInit.EnsureStarted(); }

        public NSDateComponents(SentinelType key) : base(key) {}
        public NSDateComponents(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSDateComponents() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSDateComponents_calendar(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setCalendar_(ref byte id, string value);
        public virtual NSCalendar Calendar
        {
            get { return _RuntimeNative.Wrap<NSCalendar>(PX_NSDateComponents_calendar(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setCalendar_(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_NSDateComponents_date(ref byte id);
        public virtual DateTime Date
        {
            get { return _RuntimeNative.ToDate(PX_NSDateComponents_date(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_day(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setDay_(ref byte id, int value);
        public virtual int Day
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_day(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setDay_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_era(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setEra_(ref byte id, int value);
        public virtual int Era
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_era(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setEra_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_hour(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setHour_(ref byte id, int value);
        public virtual int Hour
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_hour(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setHour_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSDateComponents_isLeapMonth(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setLeapMonth_(ref byte id, bool value);
        public virtual bool IsLeapMonth
        {
            get { return _RuntimeNative.Bool(PX_NSDateComponents_isLeapMonth(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setLeapMonth_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_minute(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setMinute_(ref byte id, int value);
        public virtual int Minute
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_minute(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setMinute_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_month(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setMonth_(ref byte id, int value);
        public virtual int Month
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_month(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setMonth_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_quarter(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setQuarter_(ref byte id, int value);
        public virtual int Quarter
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_quarter(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setQuarter_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_second(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setSecond_(ref byte id, int value);
        public virtual int Second
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_second(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setSecond_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSDateComponents_timeZone(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setTimeZone_(ref byte id, string value);
        public virtual NSTimeZone TimeZone
        {
            get { return _RuntimeNative.Wrap<NSTimeZone>(PX_NSDateComponents_timeZone(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setTimeZone_(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_week(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setWeek_(ref byte id, int value);
        public virtual int Week
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_week(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setWeek_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_weekday(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setWeekday_(ref byte id, int value);
        public virtual int Weekday
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_weekday(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setWeekday_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_weekdayOrdinal(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setWeekdayOrdinal_(ref byte id, int value);
        public virtual int WeekdayOrdinal
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_weekdayOrdinal(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setWeekdayOrdinal_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_weekOfMonth(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setWeekOfMonth_(ref byte id, int value);
        public virtual int WeekOfMonth
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_weekOfMonth(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setWeekOfMonth_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_weekOfYear(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setWeekOfYear_(ref byte id, int value);
        public virtual int WeekOfYear
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_weekOfYear(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setWeekOfYear_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_year(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setYear_(ref byte id, int value);
        public virtual int Year
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_year(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setYear_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_yearForWeekOfYear(ref byte id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setYearForWeekOfYear_(ref byte id, int value);
        public virtual int YearForWeekOfYear
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_yearForWeekOfYear(ref IdUtf8[0])); }
            set { PX_NSDateComponents_setYearForWeekOfYear_(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
    }
}
