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
        [DllImport("__Internal")] static extern string PX_NSTimeZone_abbreviationForDate_(string id, double aDate);
        public virtual string AbbreviationForDate(DateTime aDate)
        {
            return _RuntimeNative.Text(PX_NSTimeZone_abbreviationForDate_(Id, _RuntimeNative.FromDate(aDate)));
        }
        [DllImport("__Internal")] static extern double PX_NSTimeZone_daylightSavingTimeOffsetForDate_(string id, double aDate);
        public virtual double DaylightSavingTimeOffsetForDate(DateTime aDate)
        {
            return _RuntimeNative.Double(PX_NSTimeZone_daylightSavingTimeOffsetForDate_(Id, _RuntimeNative.FromDate(aDate)));
        }
        [DllImport("__Internal")] static extern bool PX_NSTimeZone_isDaylightSavingTimeForDate_(string id, double aDate);
        public virtual bool IsDaylightSavingTimeForDate(DateTime aDate)
        {
            return _RuntimeNative.Bool(PX_NSTimeZone_isDaylightSavingTimeForDate_(Id, _RuntimeNative.FromDate(aDate)));
        }
        [DllImport("__Internal")] static extern bool PX_NSTimeZone_isEqualToTimeZone_(string id, string aTimeZone);
        public virtual bool IsEqualToTimeZone(NSTimeZone aTimeZone)
        {
            return _RuntimeNative.Bool(PX_NSTimeZone_isEqualToTimeZone_(Id, _RuntimeNative.IdOf(aTimeZone)));
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_localizedName_locale_(string id, int style, string locale);
        public virtual string LocalizedName(NSTimeZoneNameStyle style, NSLocale locale)
        {
            return _RuntimeNative.Text(PX_NSTimeZone_localizedName_locale_(Id, (int)style, _RuntimeNative.IdOf(locale)));
        }
        [DllImport("__Internal")] static extern double PX_NSTimeZone_nextDaylightSavingTimeTransitionAfterDate_(string id, double aDate);
        public virtual DateTime NextDaylightSavingTimeTransitionAfterDate(DateTime aDate)
        {
            return _RuntimeNative.ToDate(PX_NSTimeZone_nextDaylightSavingTimeTransitionAfterDate_(Id, _RuntimeNative.FromDate(aDate)));
        }
        [DllImport("__Internal")] static extern int PX_NSTimeZone_secondsFromGMTForDate_(string id, double aDate);
        public virtual int SecondsFromGMTForDate(DateTime aDate)
        {
            return _RuntimeNative.Int(PX_NSTimeZone_secondsFromGMTForDate_(Id, _RuntimeNative.FromDate(aDate)));
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_abbreviation(string id);
        public virtual string Abbreviation
        {
            get { return _RuntimeNative.Text(PX_NSTimeZone_abbreviation(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_data(string id);
        public virtual NSData Data
        {
            get { return _RuntimeNative.Wrap<NSData>(PX_NSTimeZone_data(Id)); }
        }
        [DllImport("__Internal")] static extern double PX_NSTimeZone_daylightSavingTimeOffset(string id);
        public virtual double DaylightSavingTimeOffset
        {
            get { return _RuntimeNative.Double(PX_NSTimeZone_daylightSavingTimeOffset(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_description(string id);
        public virtual string Description
        {
            get { return _RuntimeNative.Text(PX_NSTimeZone_description(Id)); }
        }
        [DllImport("__Internal")] static extern bool PX_NSTimeZone_isDaylightSavingTime(string id);
        public virtual bool IsDaylightSavingTime
        {
            get { return _RuntimeNative.Bool(PX_NSTimeZone_isDaylightSavingTime(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSTimeZone_name(string id);
        public virtual string Name
        {
            get { return _RuntimeNative.Text(PX_NSTimeZone_name(Id)); }
        }
        [DllImport("__Internal")] static extern double PX_NSTimeZone_nextDaylightSavingTimeTransition(string id);
        public virtual DateTime NextDaylightSavingTimeTransition
        {
            get { return _RuntimeNative.ToDate(PX_NSTimeZone_nextDaylightSavingTimeTransition(Id)); }
        }
        [DllImport("__Internal")] static extern int PX_NSTimeZone_secondsFromGMT(string id);
        public virtual int SecondsFromGMT
        {
            get { return _RuntimeNative.Int(PX_NSTimeZone_secondsFromGMT(Id)); }
        }
    }
}
