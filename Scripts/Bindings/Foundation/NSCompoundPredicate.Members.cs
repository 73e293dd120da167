// Written by Tools/BindingWrappers/generate.py from NSCompoundPredicate.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSCompoundPredicate : NSPredicate
    {
        const string N = "NSCompoundPredicate";

        static NSCompoundPredicate() { _RuntimeInit.EnsureStarted(); }

        public NSCompoundPredicate(SentinelType key) : base(key) {}
        public NSCompoundPredicate(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSCompoundPredicate() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSCompoundPredicate_andPredicateWithSubpredicates_(string subpredicates);
        public static NSPredicate AndPredicateWithSubpredicates(object[] subpredicates)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSCompoundPredicate_andPredicateWithSubpredicates_(_Serializer.Serialize(subpredicates)));
        }
        [DllImport("__Internal")] static extern string PX_NSCompoundPredicate_notPredicateWithSubpredicate_(string predicate);
        public static NSPredicate NotPredicateWithSubpredicate(NSPredicate predicate)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSCompoundPredicate_notPredicateWithSubpredicate_(_RuntimeNative.IdOf(predicate)));
        }
        [DllImport("__Internal")] static extern string PX_NSCompoundPredicate_orPredicateWithSubpredicates_(string subpredicates);
        public static NSPredicate OrPredicateWithSubpredicates(object[] subpredicates)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSCompoundPredicate_orPredicateWithSubpredicates_(_Serializer.Serialize(subpredicates)));
        }
        [DllImport("__Internal")] static extern string PX_NSCompoundPredicate_predicateWithValue_(bool value);
        public static new NSPredicate PredicateWithValue(bool value)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSCompoundPredicate_predicateWithValue_(value));
        }
        [DllImport("__Internal")] static extern string PX_NSCompoundPredicate_predicateWithFormat_argumentArray_(string format, string arguments);
        public static new NSPredicate PredicateWithFormat(string format, object[] arguments)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSPredicate>(PX_NSCompoundPredicate_predicateWithFormat_argumentArray_(format, _Serializer.Serialize(arguments)));
        }
        [DllImport("__Internal")] static extern int PX_NSCompoundPredicate_compoundPredicateType(ref byte id);
        public virtual NSCompoundPredicateType CompoundPredicateType
        {
            get { return (NSCompoundPredicateType)_RuntimeNative.Int(PX_NSCompoundPredicate_compoundPredicateType(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSCompoundPredicate_subpredicates(ref byte id);
        public virtual object[] Subpredicates
        {
            get { return _RuntimeNative.Value(PX_NSCompoundPredicate_subpredicates(ref IdUtf8[0])) as object[]; }
        }
    }
}
