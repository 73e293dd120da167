using System;
using System.Globalization;
using System.Reflection;
using System.Runtime.InteropServices;
using Pexla.Core;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnTests;

namespace BindingTests
{
    // Locales and number formatters over the platform's locale data.
    public class FoundationTests
    {
        [DllImport("__Internal")] static extern void PX_test_setLocale(string identifier);

        static string Price(string locale, double amount)
        {
            var formatter = new NSNumberFormatter();
            formatter.NumberStyle = NSNumberFormatterStyle.NSNumberFormatterCurrencyStyle;
            formatter.Locale = new NSLocale(locale);
            return formatter.StringFromNumber(amount);
        }

        [Test]
        public static void PricesAreFormattedForThePriceLocale()
        {
            Hooks.Start();
            string[,] cases = {
                { "en_US", "0.99", "$0.99" },
                { "de_DE", "0.99", "0,99\u00a0\u20ac" },
                { "ja_JP", "120", "\uffe5120" },
                { "en_US@currency=EUR", "0.99", "\u20ac0.99" },
            };
            for (int i = 0; i < cases.GetLength(0); ++i)
                Assert.AreEqual(cases[i, 2], Price(cases[i, 0], double.Parse(cases[i, 1], CultureInfo.InvariantCulture)), cases[i, 0]);
        }

        [Test]
        public static void ThePriceFlowMakesOneFormatterAndSetsStyleAndLocale()
        {
            Hooks.Start();
            var locale = new NSLocale("de_DE");
            Hooks.PX_test_clearCallLog();
            var formatter = new NSNumberFormatter();
            formatter.NumberStyle = NSNumberFormatterStyle.NSNumberFormatterCurrencyStyle;
            formatter.Locale = locale;
            formatter.StringFromNumber(1.5);
            string log = Hooks.PX_test_callLog();
            Assert.AreEqual(1, Hooks.Count(log, "PX_NSObject_alloc_init(NSNumberFormatter)"), "creations");
            Assert.Contains("PX_NSNumberFormatter_setNumberStyle_(" + formatter.Id + ",2)", log, "style");
            Assert.Contains("PX_NSNumberFormatter_setLocale_(" + formatter.Id + "," + locale.Id + ")", log, "locale");
            Assert.IsTrue(object.ReferenceEquals(locale, formatter.Locale), "the locale reads back");
            formatter.Locale = null;
            Assert.IsTrue(formatter.Locale == null, "no locale");
        }

        [Test]
        public static void EverySettablePropertyReadsBackWhatWasSetWithBothCallsLogged()
        {
            Hooks.Start();
            var formatter = new NSNumberFormatter();
            int checkedCount = 0;
            foreach (PropertyInfo p in typeof(NSNumberFormatter).GetProperties(BindingFlags.Public | BindingFlags.Instance | BindingFlags.DeclaredOnly))
            {
                if (!p.CanRead || !p.CanWrite || p.PropertyType == typeof(NSLocale))
                    continue;
                object value = p.PropertyType == typeof(string) ? (object)"x" + p.Name
                             : p.PropertyType == typeof(bool) ? (object)true
                             : p.PropertyType == typeof(uint) ? (object)3u
                             : p.PropertyType == typeof(double) ? (object)2.5
                             : Enum.ToObject(p.PropertyType, 3);
                Hooks.PX_test_clearCallLog();
                p.SetValue(formatter, value, null);
                object back = p.GetValue(formatter, null);
                Assert.AreEqual(value, back, p.Name);
                string[] lines = Hooks.PX_test_callLog().Split('\n');
                Assert.IsTrue(lines.Length >= 2 && lines[0].StartsWith("PX_NSNumberFormatter_set") && lines[0].Contains(formatter.Id), p.Name + " write logged: " + lines[0]);
                Assert.IsTrue(lines[1].StartsWith("PX_NSNumberFormatter_") && !lines[1].StartsWith("PX_NSNumberFormatter_set"), p.Name + " read logged: " + lines[1]);
                ++checkedCount;
            }
            Assert.AreEqual(48, checkedCount, "settable properties");
        }

        [Test]
        public static void UnsetPropertiesReadWhatTheLocaleGives()
        {
            Hooks.Start();
            var formatter = new NSNumberFormatter();
            formatter.Locale = new NSLocale("de_DE");
            formatter.NumberStyle = NSNumberFormatterStyle.NSNumberFormatterDecimalStyle;
            Assert.AreEqual(",", formatter.DecimalSeparator, "decimal separator");
            Assert.AreEqual(".", formatter.GroupingSeparator, "grouping separator");
            Assert.AreEqual(1234.5, formatter.NumberFromString("1.234,5"), "parse");
            Assert.AreEqual("1.234,5", formatter.StringFromNumber(1234.5), "format");
        }

        [Test]
        public static void LocalesAnswerIdentifiersComponentsAndWindowsCodes()
        {
            Hooks.Start();
            var de = new NSLocale("de_DE");
            Assert.AreEqual("de_DE", de.LocaleIdentifier, "identifier");
            Assert.AreEqual("de", de.ObjectForKey("kCFLocaleLanguageCodeKey"), "language");
            Assert.AreEqual("EUR", de.ObjectForKey("kCFLocaleCurrencyCodeKey"), "currency");
            Assert.AreEqual(1031u, NSLocale.WindowsLocaleCodeFromLocaleIdentifier("de_DE"), "Windows code");
            Assert.AreEqual("en_US", NSLocale.LocaleIdentifierFromWindowsLocaleCode(1033), "from a Windows code");
            Assert.AreEqual("de-DE", de.ToCultureInfo().Name, "culture");
            Assert.AreEqual("Deutsch", de.DisplayNameForKey("kCFLocaleLanguageCodeKey", "de"), "display name");
            Assert.AreEqual("de", NSLocale.ComponentsFromLocaleIdentifier("de_DE")["kCFLocaleLanguageCodeKey"], "components");
            Assert.IsTrue(Array.IndexOf(NSLocale.ISOCurrencyCodes, "JPY") >= 0, "currency codes");
            Assert.AreEqual(NSLocaleLanguageDirection.NSLocaleLanguageDirectionRightToLeft, NSLocale.CharacterDirectionForLanguage("ar"), "direction");
        }

        [Test]
        public static void TheCurrentLocaleFollowsTheEnvironment()
        {
            Hooks.Start();
            string saved = Environment.GetEnvironmentVariable("LANG");
            try
            {
                PX_test_setLocale("fr_FR");
                Assert.AreEqual("fr_FR", NSLocale.CurrentLocale.LocaleIdentifier, "after the change");
                Assert.AreEqual("fr_FR", NSLocale.AutoupdatingCurrentLocale.LocaleIdentifier, "autoupdating");
            }
            finally
            {
                PX_test_setLocale(saved == null ? "C" : saved.Split('.')[0]);
            }
        }
    }
}
