// Written by Tools/BindingWrappers/generate.py from NSComparisonPredicate.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSComparisonPredicate : NSPredicate
    {
        const string N = "NSComparisonPredicate";

        static NSComparisonPredicate() { _RuntimeInit.EnsureStarted(); }

        public NSComparisonPredicate(SentinelType key) : base(key) {}
        public NSComparisonPredicate(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSComparisonPredicate() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSComparisonPredicate_predicateWithFormat_argumentArray_(string format, string arguments);
        public static new NSPredicate PredicateWithFormat(string format, object[] arguments)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSComparisonPredicate_predicateWithFormat_argumentArray_(format, _Serializer.Serialize(arguments)));
        }
        [DllImport("__Internal")] static extern string PX_NSComparisonPredicate_predicateWithValue_(bool value);
        public static new NSPredicate PredicateWithValue(bool value)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSComparisonPredicate_predicateWithValue_(value));
        }
        [DllImport("__Internal")] static extern uint PX_NSComparisonPredicate_comparisonPredicateModifier(ref byte id);
        public virtual NSComparisonPredicateModifier ComparisonPredicateModifier
        {
            get { return (NSComparisonPredicateModifier)_RuntimeNative.UInt(PX_NSComparisonPredicate_comparisonPredicateModifier(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSComparisonPredicate_leftExpression(ref byte id);
        public virtual NSExpression LeftExpression
        {
            get { return _RuntimeNative.Wrap<NSExpression>(PX_NSComparisonPredicate_leftExpression(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern uint PX_NSComparisonPredicate_options(ref byte id);
        public virtual NSComparisonPredicateOptions Options
        {
            get { return (NSComparisonPredicateOptions)_RuntimeNative.UInt(PX_NSComparisonPredicate_options(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern uint PX_NSComparisonPredicate_predicateOperatorType(ref byte id);
        public virtual NSPredicateOperatorType PredicateOperatorType
        {
            get { return (NSPredicateOperatorType)_RuntimeNative.UInt(PX_NSComparisonPredicate_predicateOperatorType(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSComparisonPredicate_rightExpression(ref byte id);
        public virtual NSExpression RightExpression
        {
            get { return _RuntimeNative.Wrap<NSExpression>(PX_NSComparisonPredicate_rightExpression(ref IdUtf8[0])); }
        }
    }
}
