using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // A comparison of two expressions with an operator, a modifier and options.
    public partial class NSComparisonPredicate
    {
        [DllImport("__Internal")] static extern string PX_NSComparisonPredicate_alloc_initWithLeftExpression_rightExpression_modifier_type_options_(
            string className, string left, string right, uint modifier, uint type, uint options);
        [DllImport("__Internal")] static extern string PX_NSComparisonPredicate_predicateWithBlock_(string block);

        public NSComparisonPredicate(NSExpression left, NSExpression right, NSComparisonPredicateModifier modifier, NSPredicateOperatorType type,
                                     NSComparisonPredicateOptions options) : base(Sentinel)
        {
            Adopt(N, _RuntimeNative.Text(PX_NSComparisonPredicate_alloc_initWithLeftExpression_rightExpression_modifier_type_options_(
                N, _RuntimeNative.IdOf(left), _RuntimeNative.IdOf(right), (uint)modifier, (uint)type, (uint)options)));
        }

        public static new NSPredicate PredicateWithBlock(PredicateBlock block)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSComparisonPredicate_predicateWithBlock_(_CallbackCache.Add(ConvertPredicateBlock, block, null)));
        }
    }
}
