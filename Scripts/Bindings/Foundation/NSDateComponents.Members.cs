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

        [DllImport("__Internal")] static extern string PX_NSDateComponents_calendar(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setCalendar_(string id, string value);
        public virtual NSCalendar Calendar
        {
            get { return _RuntimeNative.Wrap<NSCalendar>(PX_NSDateComponents_calendar(Id)); }
            set { PX_NSDateComponents_setCalendar_(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_NSDateComponents_date(string id);
        public virtual DateTime Date
        {
            get { return _RuntimeNative.ToDate(PX_NSDateComponents_date(Id)); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_day(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setDay_(string id, int value);
        public virtual int Day
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_day(Id)); }
            set { PX_NSDateComponents_setDay_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_era(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setEra_(string id, int value);
        public virtual int Era
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_era(Id)); }
            set { PX_NSDateComponents_setEra_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_hour(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setHour_(string id, int value);
        public virtual int Hour
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_hour(Id)); }
            set { PX_NSDateComponents_setHour_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern bool PX_NSDateComponents_isLeapMonth(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setLeapMonth_(string id, bool value);
        public virtual bool IsLeapMonth
        {
            get { return _RuntimeNative.Bool(PX_NSDateComponents_isLeapMonth(Id)); }
            set { PX_NSDateComponents_setLeapMonth_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_minute(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setMinute_(string id, int value);
        public virtual int Minute
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_minute(Id)); }
            set { PX_NSDateComponents_setMinute_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_month(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setMonth_(string id, int value);
        public virtual int Month
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_month(Id)); }
            set { PX_NSDateComponents_setMonth_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_quarter(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setQuarter_(string id, int value);
        public virtual int Quarter
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_quarter(Id)); }
            set { PX_NSDateComponents_setQuarter_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_second(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setSecond_(string id, int value);
        public virtual int Second
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_second(Id)); }
            set { PX_NSDateComponents_setSecond_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSDateComponents_timeZone(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setTimeZone_(string id, string value);
        public virtual NSTimeZone TimeZone
        {
            get { return _RuntimeNative.Wrap<NSTimeZone>(PX_NSDateComponents_timeZone(Id)); }
            set { PX_NSDateComponents_setTimeZone_(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_week(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setWeek_(string id, int value);
        public virtual int Week
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_week(Id)); }
            set { PX_NSDateComponents_setWeek_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_weekday(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setWeekday_(string id, int value);
        public virtual int Weekday
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_weekday(Id)); }
            set { PX_NSDateComponents_setWeekday_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_weekdayOrdinal(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setWeekdayOrdinal_(string id, int value);
        public virtual int WeekdayOrdinal
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_weekdayOrdinal(Id)); }
            set { PX_NSDateComponents_setWeekdayOrdinal_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_weekOfMonth(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setWeekOfMonth_(string id, int value);
        public virtual int WeekOfMonth
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_weekOfMonth(Id)); }
            set { PX_NSDateComponents_setWeekOfMonth_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_weekOfYear(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setWeekOfYear_(string id, int value);
        public virtual int WeekOfYear
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_weekOfYear(Id)); }
            set { PX_NSDateComponents_setWeekOfYear_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_year(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setYear_(string id, int value);
        public virtual int Year
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_year(Id)); }
            set { PX_NSDateComponents_setYear_(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_NSDateComponents_yearForWeekOfYear(string id);
        [DllImport("__Internal")] static extern void PX_NSDateComponents_setYearForWeekOfYear_(string id, int value);
        public virtual int YearForWeekOfYear
        {
            get { return _RuntimeNative.Int(PX_NSDateComponents_yearForWeekOfYear(Id)); }
            set { PX_NSDateComponents_setYearForWeekOfYear_(Id, value); _RuntimeNative.Check(); }
        }
    }
}
