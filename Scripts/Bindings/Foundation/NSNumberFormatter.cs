using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // Numbers to locale texts and back (prices among them). Its settable properties are
    // generated from Tools/BindingWrappers/NSNumberFormatter.table.
    public partial class NSNumberFormatter : NSFormatter
    {
        const string N = "NSNumberFormatter";

        [DllImport("__Internal")] static extern uint PX_NSNumberFormatter_defaultFormatterBehavior();
        [DllImport("__Internal")] static extern void PX_NSNumberFormatter_setDefaultFormatterBehavior_(uint behavior);
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_localizedStringFromNumber_numberStyle_(double number, uint style);
        [DllImport("__Internal")] static extern double PX_NSNumberFormatter_numberFromString_(ref byte id, string text);
        [DllImport("__Internal")] static extern string PX_NSNumberFormatter_stringFromNumber_(ref byte id, double number);

        static NSNumberFormatter() { _RuntimeInit.EnsureStarted(); }

        public NSNumberFormatter(SentinelType key) : base(key) {}
        public NSNumberFormatter(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSNumberFormatter() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        public static NSNumberFormatterBehavior DefaultFormatterBehavior
        {
            get { _RuntimeInit.EnsureStarted(); return (NSNumberFormatterBehavior)_RuntimeNative.UInt(PX_NSNumberFormatter_defaultFormatterBehavior()); }
            set { _RuntimeInit.EnsureStarted(); PX_NSNumberFormatter_setDefaultFormatterBehavior_((uint)value); _RuntimeNative.Check(); }
        }

        public static string LocalizedStringFromNumber(double number, NSNumberFormatterStyle style)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Text(PX_NSNumberFormatter_localizedStringFromNumber_numberStyle_(number, (uint)style));
        }

        public virtual double NumberFromString(string text)
        {
            return _RuntimeNative.Double(PX_NSNumberFormatter_numberFromString_(ref IdUtf8[0], text));
        }

        public virtual string StringFromNumber(double number)
        {
            return _RuntimeNative.Text(PX_NSNumberFormatter_stringFromNumber_(ref IdUtf8[0], number));
        }
    }

    public enum NSNumberFormatterBehavior : uint
    {
        NSNumberFormatterBehaviorDefault = 0,
        NSNumberFormatterBehavior10_0 = 1000,
        NSNumberFormatterBehavior10_4 = 1040
    }

    public enum NSNumberFormatterStyle : uint
    {
        NSNumberFormatterNoStyle = 0,
        NSNumberFormatterDecimalStyle = 1,
        NSNumberFormatterCurrencyStyle = 2,
        NSNumberFormatterPercentStyle = 3,
        NSNumberFormatterScientificStyle = 4,
        NSNumberFormatterSpellOutStyle = 5
    }

    public enum NSNumberFormatterPadPosition : uint
    {
        NSNumberFormatterPadBeforePrefix = 0,
        NSNumberFormatterPadAfterPrefix = 1,
        NSNumberFormatterPadBeforeSuffix = 2,
        NSNumberFormatterPadAfterSuffix = 3
    }

    public enum NSNumberFormatterRoundingMode : uint
    {
        NSNumberFormatterRoundCeiling = 0,
        NSNumberFormatterRoundFloor = 1,
        NSNumberFormatterRoundDown = 2,
        NSNumberFormatterRoundUp = 3,
        NSNumberFormatterRoundHalfEven = 4,
        NSNumberFormatterRoundHalfDown = 5,
        NSNumberFormatterRoundHalfUp = 6
    }

    public enum NSLocaleLanguageDirection : uint
    {
        NSLocaleLanguageDirectionUnknown = 0,
        NSLocaleLanguageDirectionLeftToRight = 1,
        NSLocaleLanguageDirectionRightToLeft = 2,
        NSLocaleLanguageDirectionTopToBottom = 3,
        NSLocaleLanguageDirectionBottomToTop = 4
    }
}
