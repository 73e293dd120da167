// Written by Tools/BindingWrappers/generate.py from NSTimeZone.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSTimeZone : NSObject
    {
        const string N = "NSTimeZone";

        static NSTimeZone() { _RuntimeInit.EnsureStarted(); }

        public NSTimeZone(SentinelType key) : base(key) {}
        public NSTimeZone(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSTimeZone() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSTimeZone_abbreviationDictionary();
        [DllImport("__Internal")] static extern void PX_NSTimeZone_setAbbreviationDictionary_(string value);
        public static Dictionary<object, object> AbbreviationDictionary
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Value(PX_NSTimeZone_abbreviationDictionary()) as Dictionary<object, object>; }
            set { _RuntimeInit.EnsureStarted(); PX_NSTimeZone_setAbbreviationDictionary_(_Serializer.Serialize(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_defaultTimeZone();
        [DllImport("__Internal")] static extern void PX_NSTimeZone_setDefaultTimeZone_(string value);
        public static NSTimeZone DefaultTimeZone
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSTimeZone>(PX_NSTimeZone_defaultTimeZone()); }
            set { _RuntimeInit.EnsureStarted(); PX_NSTimeZone_setDefaultTimeZone_(_RuntimeNative.IdOf(value)); _RuntimeNative.Check(); }
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_knownTimeZoneNames();
        public static object[] KnownTimeZoneNames
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Value(PX_NSTimeZone_knownTimeZoneNames()) as object[]; }
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_localTimeZone();
        public static NSTimeZone LocalTimeZone
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSTimeZone>(PX_NSTimeZone_localTimeZone()); }
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_systemTimeZone();
        public static NSTimeZone SystemTimeZone
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSTimeZone>(PX_NSTimeZone_systemTimeZone()); }
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_timeZoneDataVersion();
        public static string TimeZoneDataVersion
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Text(PX_NSTimeZone_timeZoneDataVersion()); }
        }
        [DllImport("__Internal")] static extern void PX_NSTimeZone_resetSystemTimeZone();
        public static void ResetSystemTimeZone()
        {
            _RuntimeInit.EnsureStarted();
            PX_NSTimeZone_resetSystemTimeZone();
            _RuntimeNative.Check();
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_timeZoneForSecondsFromGMT_(int seconds);
        public static NSTimeZone TimeZoneForSecondsFromGMT(int seconds)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSTimeZone>(PX_NSTimeZone_timeZoneForSecondsFromGMT_(seconds));
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_timeZoneWithAbbreviation_(string abbreviation);
        public static NSTimeZone TimeZoneWithAbbreviation(string abbreviation)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSTimeZone>(PX_NSTimeZone_timeZoneWithAbbreviation_(abbreviation));
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_abbreviationForDate_(ref byte id, double aDate);
        public virtual string AbbreviationForDate(DateTime aDate)
        {
            return _RuntimeNative.Text(PX_NSTimeZone_abbreviationForDate_(ref IdUtf8[0], _RuntimeNative.FromDate(aDate)));
        }
        [DllImport("__Internal")] static extern double PX_NSTimeZone_daylightSavingTimeOffsetForDate_(ref byte id, double aDate);
        public virtual double DaylightSavingTimeOffsetForDate(DateTime aDate)
        {
            return _RuntimeNative.Double(PX_NSTimeZone_daylightSavingTimeOffsetForDate_(ref IdUtf8[0], _RuntimeNative.FromDate(aDate)));
        }
        [DllImport("__Internal")] static extern bool PX_NSTimeZone_isDaylightSavingTimeForDate_(ref byte id, double aDate);
        public virtual bool IsDaylightSavingTimeForDate(DateTime aDate)
        {
            return _RuntimeNative.Bool(PX_NSTimeZone_isDaylightSavingTimeForDate_(ref IdUtf8[0], _RuntimeNative.FromDate(aDate)));
        }
        [DllImport("__Internal")] static extern bool PX_NSTimeZone_isEqualToTimeZone_(ref byte id, string aTimeZone);
        public virtual bool IsEqualToTimeZone(NSTimeZone aTimeZone)
        {
            return _RuntimeNative.Bool(PX_NSTimeZone_isEqualToTimeZone_(ref IdUtf8[0], _RuntimeNative.IdOf(aTimeZone)));
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_localizedName_locale_(ref byte id, int style, string locale);
        public virtual string LocalizedName(NSTimeZoneNameStyle style, NSLocale locale)
        {
            return _RuntimeNative.Text(PX_NSTimeZone_localizedName_locale_(ref IdUtf8[0], (int)style, _RuntimeNative.IdOf(locale)));
        }
        [DllImport("__Internal")] static extern double PX_NSTimeZone_nextDaylightSavingTimeTransitionAfterDate_(ref byte id, double aDate);
        public virtual DateTime NextDaylightSavingTimeTransitionAfterDate(DateTime aDate)
        {
            return _RuntimeNative.ToDate(PX_NSTimeZone_nextDaylightSavingTimeTransitionAfterDate_(ref IdUtf8[0], _RuntimeNative.FromDate(aDate)));
        }
        [DllImport("__Internal")] static extern int PX_NSTimeZone_secondsFromGMTForDate_(ref byte id, double aDate);
        public virtual int SecondsFromGMTForDate(DateTime aDate)
        {
            return _RuntimeNative.Int(PX_NSTimeZone_secondsFromGMTForDate_(ref IdUtf8[0], _RuntimeNative.FromDate(aDate)));
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_abbreviation(ref byte id);
        public virtual string Abbreviation
        {
            get { return _RuntimeNative.Text(PX_NSTimeZone_abbreviation(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_data(ref byte id);
        public virtual NSData Data
        {
            get { return _RuntimeNative.Wrap<NSData>(PX_NSTimeZone_data(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern double PX_NSTimeZone_daylightSavingTimeOffset(ref byte id);
        public virtual double DaylightSavingTimeOffset
        {
            get { return _RuntimeNative.Double(PX_NSTimeZone_daylightSavingTimeOffset(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_description(ref byte id);
        public virtual string Description
        {
            get { return _RuntimeNative.Text(PX_NSTimeZone_description(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_NSTimeZone_isDaylightSavingTime(ref byte id);
        public virtual bool IsDaylightSavingTime
        {
            get { return _RuntimeNative.Bool(PX_NSTimeZone_isDaylightSavingTime(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_name(ref byte id);
        public virtual string Name
        {
            get { return _RuntimeNative.Text(PX_NSTimeZone_name(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern double PX_NSTimeZone_nextDaylightSavingTimeTransition(ref byte id);
        public virtual DateTime NextDaylightSavingTimeTransition
        {
            get { return _RuntimeNative.ToDate(PX_NSTimeZone_nextDaylightSavingTimeTransition(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern int PX_NSTimeZone_secondsFromGMT(ref byte id);
        public virtual int SecondsFromGMT
        {
            get { return _RuntimeNative.Int(PX_NSTimeZone_secondsFromGMT(ref IdUtf8[0])); }
        }
    }
}
