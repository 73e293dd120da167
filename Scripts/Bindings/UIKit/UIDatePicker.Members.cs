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

        [DllImport("__Internal")] static extern void PX_UIDatePicker_setDate_animated_(ref byte id, double date, bool animated);
        public virtual void SetDate(DateTime date, bool animated)
        {
            PX_UIDatePicker_setDate_animated_(ref IdUtf8[0], _RuntimeNative.FromDate(date), animated);
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_UIDatePicker_get_calendar(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_calendar(ref byte id, string value);
        public virtual NSCalendar Calendar
        {
            get { return _RuntimeNative.Wrap<NSCalendar>(PX_UIDatePicker_get_calendar(ref IdUtf8[0])); }
            set { PX_UIDatePicker_set_calendar(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_UIDatePicker_get_countDownDuration(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_countDownDuration(ref byte id, double value);
        public virtual double CountDownDuration
        {
            get { return _RuntimeNative.Double(PX_UIDatePicker_get_countDownDuration(ref IdUtf8[0])); }
            set { PX_UIDatePicker_set_countDownDuration(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_UIDatePicker_get_date(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_date(ref byte id, double value);
        public virtual DateTime Date
        {
            get { return _RuntimeNative.ToDate(PX_UIDatePicker_get_date(ref IdUtf8[0])); }
            set { PX_UIDatePicker_set_date(ref IdUtf8[0], _RuntimeNative.FromDate(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIDatePicker_get_datePickerMode(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_datePickerMode(ref byte id, int value);
        public virtual UIDatePickerMode DatePickerMode
        {
            get { return (UIDatePickerMode)_RuntimeNative.Int(PX_UIDatePicker_get_datePickerMode(ref IdUtf8[0])); }
            set { PX_UIDatePicker_set_datePickerMode(ref IdUtf8[0], (int)value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIDatePicker_get_locale(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_locale(ref byte id, string value);
        public virtual NSLocale Locale
        {
            get { return _RuntimeNative.Wrap<NSLocale>(PX_UIDatePicker_get_locale(ref IdUtf8[0])); }
            set { PX_UIDatePicker_set_locale(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_UIDatePicker_get_maximumDate(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_maximumDate(ref byte id, double value);
        public virtual DateTime MaximumDate
        {
            get { return _RuntimeNative.ToDate(PX_UIDatePicker_get_maximumDate(ref IdUtf8[0])); }
            set { PX_UIDatePicker_set_maximumDate(ref IdUtf8[0], _RuntimeNative.FromDate(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern double PX_UIDatePicker_get_minimumDate(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_minimumDate(ref byte id, double value);
        public virtual DateTime MinimumDate
        {
            get { return _RuntimeNative.ToDate(PX_UIDatePicker_get_minimumDate(ref IdUtf8[0])); }
            set { PX_UIDatePicker_set_minimumDate(ref IdUtf8[0], _RuntimeNative.FromDate(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern int PX_UIDatePicker_get_minuteInterval(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_minuteInterval(ref byte id, int value);
        public virtual int MinuteInterval
        {
            get { return _RuntimeNative.Int(PX_UIDatePicker_get_minuteInterval(ref IdUtf8[0])); }
            set { PX_UIDatePicker_set_minuteInterval(ref IdUtf8[0], value); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_UIDatePicker_get_timeZone(ref byte id);
        [DllImport("__Internal")] static extern void PX_UIDatePicker_set_timeZone(ref byte id, string value);
        public virtual NSTimeZone TimeZone
        {
            get { return _RuntimeNative.Wrap<NSTimeZone>(PX_UIDatePicker_get_timeZone(ref IdUtf8[0])); }
            set { PX_UIDatePicker_set_timeZone(ref IdUtf8[0], _RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
    }
}
