// Written by Tools/BindingWrappers/generate.py from UIDatePicker.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIDatePicker : UIControl
    {
        const string N = "UIDatePicker";

        static UIDatePicker() { _RuntimeInit.EnsureStarted(); }

        public UIDatePicker(SentinelType key) : base(key) {}
        public UIDatePicker(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIDatePicker() : base(Sentinel) { CreateNative(N); }
        public UIDatePicker(Rect frame) : base(Sentinel) { InitWithFrame(N, frame); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern void PX_UIDatePicker_setDate_animated_(string id, double date, bool animated);
        public virtual void SetDate(DateTime date, bool animated)
        {
            PX_UIDatePicker_setDate_animated_(Id, _RuntimeNative.FromDate(date), animated);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIDatePicker_get_calendar(string id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_calendar(string id, string value);
        public virtual NSCalendar Calendar
        {
            get { return _RuntimeNative.Wrap<NSCalendar>(PX_UIDatePicker_get_calendar(Id)); }
            set { PX_UIDatePicker_set_calendar(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_UIDatePicker_get_countDownDuration(string id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_countDownDuration(string id, double value);
        public virtual double CountDownDuration
        {
            get { return _RuntimeNative.Double(PX_UIDatePicker_get_countDownDuration(Id)); }
            set { PX_UIDatePicker_set_countDownDuration(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_UIDatePicker_get_date(string id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_date(string id, double value);
        public virtual DateTime Date
        {
            get { return _RuntimeNative.ToDate(PX_UIDatePicker_get_date(Id)); }
            set { PX_UIDatePicker_set_date(Id, _RuntimeNative.FromDate(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIDatePicker_get_datePickerMode(string id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_datePickerMode(string id, int value);
        public virtual UIDatePickerMode DatePickerMode
        {
            get { return (UIDatePickerMode)_RuntimeNative.Int(PX_UIDatePicker_get_datePickerMode(Id)); }
            set { PX_UIDatePicker_set_datePickerMode(Id, (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIDatePicker_get_locale(string id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_locale(string id, string value);
        public virtual NSLocale Locale
        {
            get { return _RuntimeNative.Wrap<NSLocale>(PX_UIDatePicker_get_locale(Id)); }
            set { PX_UIDatePicker_set_locale(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_UIDatePicker_get_maximumDate(string id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_maximumDate(string id, double value);
        public virtual DateTime MaximumDate
        {
            get { return _RuntimeNative.ToDate(PX_UIDatePicker_get_maximumDate(Id)); }
            set { PX_UIDatePicker_set_maximumDate(Id, _RuntimeNative.FromDate(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_UIDatePicker_get_minimumDate(string id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_minimumDate(string id, double value);
        public virtual DateTime MinimumDate
        {
            get { return _RuntimeNative.ToDate(PX_UIDatePicker_get_minimumDate(Id)); }
            set { PX_UIDatePicker_set_minimumDate(Id, _RuntimeNative.FromDate(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIDatePicker_get_minuteInterval(string id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_minuteInterval(string id, int value);
        public virtual int MinuteInterval
        {
            get { return _RuntimeNative.Int(PX_UIDatePicker_get_minuteInterval(Id)); }
            set { PX_UIDatePicker_set_minuteInterval(Id, value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIDatePicker_get_timeZone(string id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_timeZone(string id, string value);
        public virtual NSTimeZone TimeZone
        {
            get { return _RuntimeNative.Wrap<NSTimeZone>(PX_UIDatePicker_get_timeZone(Id)); }
            set { PX_UIDatePicker_set_timeZone(Id, _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
    }
}
