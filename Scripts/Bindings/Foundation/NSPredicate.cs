using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // A predicate: a format of comparisons, AND/OR/NOT, key paths, constants and %@ arguments,
    // or a managed block, evaluated by the native side against serialized objects.
    public partial class NSPredicate
    {
        public delegate bool PredicateBlock(object evaluatedObject, Dictionary<object, object> bindings);

        [DllImport("__Internal")] static extern string PX_NSPredicate_predicateWithBlock_(string block);

        public static NSPredicate PredicateWithBlock(PredicateBlock block)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSPredicate_predicateWithBlock_(_CallbackCache.Add(ConvertPredicateBlock, block, null)));
        }

        // The predicate block's converter: {"evaluatedObject":%@,"bindings":%@} in, the block's
        // bool out.
        internal static object ConvertPredicateBlock(Delegate handler, Dictionary<string, object> arguments)
        {
            object evaluated = _Serializer.Deserialize(arguments["evaluatedObject"]);
            var bindings = _Serializer.Deserialize(arguments["bindings"]) as Dictionary<object, object>;
            return _Serializer.Serialize(((PredicateBlock)handler)(evaluated, bindings));
        }
    }

    public enum NSPredicateOperatorType : uint
    {
        NSLessThanPredicateOperatorType = 0,
        NSLessThanOrEqualToPredicateOperatorType = 1,
        NSGreaterThanPredicateOperatorType = 2,
        NSGreaterThanOrEqualToPredicateOperatorType = 3,
        NSEqualToPredicateOperatorType = 4,
        NSNotEqualToPredicateOperatorType = 5,
        NSMatchesPredicateOperatorType = 6,
        NSLikePredicateOperatorType = 7,
        NSBeginsWithPredicateOperatorType = 8,
        NSEndsWithPredicateOperatorType = 9,
        NSInPredicateOperatorType = 10,
        NSCustomSelectorPredicateOperatorType = 11,
        NSContainsPredicateOperatorType = 99,
        NSBetweenPredicateOperatorType = 100
    }

    public enum NSComparisonPredicateModifier : uint
    {
        NSDirectPredicateModifier = 0,
        NSAllPredicateModifier = 1,
        NSAnyPredicateModifier = 2
    }

    [Flags]
    public enum NSComparisonPredicateOptions : uint
    {
        NSCaseInsensitivePredicateOption = 1 << 0,
        NSDiacriticInsensitivePredicateOption = 1 << 1,
        NSNormalizedPredicateOption = 1 << 2
    }

    public enum NSCompoundPredicateType
    {
        NSNotPredicateType = 0,
        NSAndPredicateType = 1,
        NSOrPredicateType = 2
    }
}
