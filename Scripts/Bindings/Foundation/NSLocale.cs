using System;
using System.Collections.Generic;
using System.Globalization;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // A locale: identifiers, their components and the platform's lists of codes.
    public class NSLocale : NSObject
    {
        const string N = "NSLocale";

        [DllImport("__Internal")] static extern string PX_NSLocale_alloc_initWithLocaleIdentifier_(string className, string identifier);
        [DllImport("__Internal")] static extern string PX_NSLocale_autoupdatingCurrentLocale();
        [DllImport("__Internal")] static extern string PX_NSLocale_availableLocaleIdentifiers();
        [DllImport("__Internal")] static extern string PX_NSLocale_canonicalLanguageIdentifierFromString_(string text);
        [DllImport("__Internal")] static extern string PX_NSLocale_canonicalLocaleIdentifierFromString_(string text);
        [DllImport("__Internal")] static extern uint PX_NSLocale_characterDirectionForLanguage_(string language);
        [DllImport("__Internal")] static extern string PX_NSLocale_commonISOCurrencyCodes();
        [DllImport("__Internal")] static extern string PX_NSLocale_componentsFromLocaleIdentifier_(string identifier);
        [DllImport("__Internal")] static extern string PX_NSLocale_currentLocale();
        [DllImport("__Internal")] static extern string PX_NSLocale_ISOCountryCodes();
        [DllImport("__Internal")] static extern string PX_NSLocale_ISOCurrencyCodes();
        [DllImport("__Internal")] static extern string PX_NSLocale_ISOLanguageCodes();
        [DllImport("__Internal")] static extern uint PX_NSLocale_lineDirectionForLanguage_(string language);
        [DllImport("__Internal")] static extern string PX_NSLocale_localeIdentifierFromComponents_(string components);
        [DllImport("__Internal")] static extern string PX_NSLocale_localeIdentifierFromWindowsLocaleCode_(uint code);
        [DllImport("__Internal")] static extern string PX_NSLocale_preferredLanguages();
        [DllImport("__Internal")] static extern string PX_NSLocale_systemLocale();
        [DllImport("__Internal")] static extern uint PX_NSLocale_windowsLocaleCodeFromLocaleIdentifier_(string identifier);
        [DllImport("__Internal")] static extern string PX_NSLocale_displayNameForKey_value_(ref byte id, string key, string value);
        [DllImport("__Internal")] static extern string PX_NSLocale_localeIdentifier(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSLocale_objectForKey_(ref byte id, string key);

        // Foundation's name of the current-locale change notification.
        public const string CurrentLocaleDidChangeNotification = "kCFLocaleCurrentLocaleDidChangeNotification";

        static NSLocale() { _RuntimeInit.EnsureStarted(); }

        public event EventHandler<NSNotificationEventArgs> LocaleDidChange
        {
            add { NSNotificationCenter.DefaultCenter.AddObserver(CurrentLocaleDidChangeNotification, this, value); }
            remove { NSNotificationCenter.DefaultCenter.RemoveObserver(CurrentLocaleDidChangeNotification, this, value); }
        }

        public event EventHandler<NSNotificationEventArgs> AnyNotification
        {
            add { NSNotificationCenter.DefaultCenter.AddObserver(null, this, value); }
            remove { NSNotificationCenter.DefaultCenter.RemoveObserver(null, this, value); }
        }

        public static class Notifications
        {
            public static event EventHandler<NSNotificationEventArgs> CurrentLocaleDidChange
            {
                add { NSNotificationCenter.DefaultCenter.AddObserver(CurrentLocaleDidChangeNotification, null, value); }
                remove { NSNotificationCenter.DefaultCenter.RemoveObserver(CurrentLocaleDidChangeNotification, null, value); }
            }
        }

        public NSLocale(SentinelType key) : base(key) {}
        public NSLocale(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSLocale() : base(Sentinel) { CreateNative(N); }
        public NSLocale(string identifier) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSLocale_alloc_initWithLocaleIdentifier_(N, identifier)));
        }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        static object[] Texts(string typed)
        {
            typed = _RuntimeNative.Text(typed);
            return typed == null ? null : _Serializer.Deserialize(typed) as object[];
        }

        static Dictionary<object, object> Dictionary(string typed)
        {
            typed = _RuntimeNative.Text(typed);
            return typed == null ? null : _Serializer.Deserialize(typed) as Dictionary<object, object>;
        }

        public CultureInfo ToCultureInfo()
        {
            return new CultureInfo((int)WindowsLocaleCodeFromLocaleIdentifier(LocaleIdentifier), true);
        }

        public static NSLocale AutoupdatingCurrentLocale { get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSLocale>(PX_NSLocale_autoupdatingCurrentLocale()); } }
        public static object[] AvailableLocaleIdentifiers { get { _RuntimeInit.EnsureStarted(); return Texts(PX_NSLocale_availableLocaleIdentifiers()); } }
        public static string CanonicalLanguageIdentifierFromString(string text) { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Text(PX_NSLocale_canonicalLanguageIdentifierFromString_(text)); }
        public static string CanonicalLocaleIdentifierFromString(string text) { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Text(PX_NSLocale_canonicalLocaleIdentifierFromString_(text)); }
        public static NSLocaleLanguageDirection CharacterDirectionForLanguage(string language) { _RuntimeInit.EnsureStarted(); return (NSLocaleLanguageDirection)_RuntimeNative.UInt(PX_NSLocale_characterDirectionForLanguage_(language)); }
        public static object[] CommonISOCurrencyCodes { get { _RuntimeInit.EnsureStarted(); return Texts(PX_NSLocale_commonISOCurrencyCodes()); } }
        public static Dictionary<object, object> ComponentsFromLocaleIdentifier(string identifier) { _RuntimeInit.EnsureStarted(); return Dictionary(PX_NSLocale_componentsFromLocaleIdentifier_(identifier)); }
        public static NSLocale CurrentLocale { get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSLocale>(PX_NSLocale_currentLocale()); } }
        public static object[] ISOCountryCodes { get { _RuntimeInit.EnsureStarted(); return Texts(PX_NSLocale_ISOCountryCodes()); } }
        public static object[] ISOCurrencyCodes { get { _RuntimeInit.EnsureStarted(); return Texts(PX_NSLocale_ISOCurrencyCodes()); } }
        public static object[] ISOLanguageCodes { get { _RuntimeInit.EnsureStarted(); return Texts(PX_NSLocale_ISOLanguageCodes()); } }
        public static NSLocaleLanguageDirection LineDirectionForLanguage(string language) { _RuntimeInit.EnsureStarted(); return (NSLocaleLanguageDirection)_RuntimeNative.UInt(PX_NSLocale_lineDirectionForLanguage_(language)); }
        public static string LocaleIdentifierFromComponents(Dictionary<object, object> components) { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Text(PX_NSLocale_localeIdentifierFromComponents_(_Serializer.Serialize(components))); }
        public static string LocaleIdentifierFromWindowsLocaleCode(uint code) { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Text(PX_NSLocale_localeIdentifierFromWindowsLocaleCode_(code)); }
        public static object[] PreferredLanguages { get { _RuntimeInit.EnsureStarted(); return Texts(PX_NSLocale_preferredLanguages()); } }
        public static NSLocale SystemLocale { get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSLocale>(PX_NSLocale_systemLocale()); } }
        public static uint WindowsLocaleCodeFromLocaleIdentifier(string identifier) { _RuntimeInit.EnsureStarted(); return _RuntimeNative.UInt(PX_NSLocale_windowsLocaleCodeFromLocaleIdentifier_(identifier)); }

        public virtual string DisplayNameForKey(object key, object value)
        {
            return _RuntimeNative.Text(PX_NSLocale_displayNameForKey_value_(ref IdUtf8[0], _Serializer.Serialize(key), _Serializer.Serialize(value)));
        }

        public virtual string LocaleIdentifier { get { return _RuntimeNative.Text(PX_NSLocale_localeIdentifier(ref IdUtf8[0])); } }

        public virtual object ObjectForKey(object key)
        {
            string text = _RuntimeNative.Text(PX_NSLocale_objectForKey_(ref IdUtf8[0], _Serializer.Serialize(key)));
            return text == null ? null : _Serializer.Deserialize(text);
        }
    }
}
