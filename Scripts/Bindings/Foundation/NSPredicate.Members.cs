// Written by Tools/BindingWrappers/generate.py from NSPredicate.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSPredicate : NSObject
    {
        const string N = "NSPredicate";

        static NSPredicate() { _RuntimeInit.EnsureStarted(); }

        public NSPredicate(SentinelType key) : base(key) {}
        public NSPredicate(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSPredicate() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSPredicate_predicateWithFormat_argumentArray_(string format, string arguments);
        public static NSPredicate PredicateWithFormat(string format, object[] arguments)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSPredicate_predicateWithFormat_argumentArray_(format, _Serializer.Serialize(arguments)));
        }
        [DllImport("__Internal")] static extern string PX_NSPredicate_predicateWithValue_(bool value);
        public static NSPredicate PredicateWithValue(bool value)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSPredicate_predicateWithValue_(value));
        }
        [DllImport("__Internal")] static extern bool PX_NSPredicate_evaluateWithObject_(ref byte id, string anObject);
        public virtual bool EvaluateWithObject(object anObject)
        {
            return _RuntimeNative.Bool(PX_NSPredicate_evaluateWithObject_(ref IdUtf8[0], _Serializer.Serialize(anObject)));
        }
        [DllImport("__Internal")] static extern bool PX_NSPredicate_evaluateWithObject_substitutionVariables_(ref byte id, string anObject, string variables);
        public virtual bool EvaluateWithObject(object anObject, Dictionary<object, object> variables)
        {
            return _RuntimeNative.Bool(PX_NSPredicate_evaluateWithObject_substitutionVariables_(ref IdUtf8[0], _Serializer.Serialize(anObject), _Serializer.Serialize(variables)));
        }
        [DllImport("__Internal")] static extern string PX_NSPredicate_predicateWithSubstitutionVariables_(ref byte id, string variables);
        public virtual NSPredicate PredicateWithSubstitutionVariables(Dictionary<object, object> variables)
        {
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSPredicate_predicateWithSubstitutionVariables_(ref IdUtf8[0], _Serializer.Serialize(variables)));
        }
        [DllImport("__Internal")] static extern string PX_NSPredicate_predicateFormat(ref byte id);
        public virtual string PredicateFormat
        {
            get { return _RuntimeNative.Text(PX_NSPredicate_predicateFormat(ref IdUtf8[0])); }
        }
    }
}
