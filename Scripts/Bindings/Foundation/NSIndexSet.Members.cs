// Written by Tools/BindingWrappers/generate.py from NSIndexSet.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSIndexSet : NSObject
    {
        const string N = "NSIndexSet";

        static NSIndexSet() { _RuntimeInit.EnsureStarted(); }

        public NSIndexSet(SentinelType key) : base(key) {}
        public NSIndexSet(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSIndexSet() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern bool PX_NSIndexSet_containsIndex_(string id, uint index);
        public virtual bool ContainsIndex(uint index)
        {
            return _RuntimeNative.Bool(PX_NSIndexSet_containsIndex_(Id, index));
        }
        [DllImport("__Internal")] static extern bool PX_NSIndexSet_containsIndexes_(string id, string indexSet);
        public virtual bool ContainsIndexes(NSIndexSet indexSet)
        {
            return _RuntimeNative.Bool(PX_NSIndexSet_containsIndexes_(Id, _RuntimeNative.IdOf(indexSet)));
        }
        [DllImport("__Internal")] static extern bool PX_NSIndexSet_containsIndexesInRange_(string id, string range);
        public virtual bool ContainsIndexesInRange(NSRange range)
        {
            return _RuntimeNative.Bool(PX_NSIndexSet_containsIndexesInRange_(Id, _Serializer.Serialize(range)));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_countOfIndexesInRange_(string id, string range);
        public virtual uint CountOfIndexesInRange(NSRange range)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_countOfIndexesInRange_(Id, _Serializer.Serialize(range)));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_indexGreaterThanIndex_(string id, uint index);
        public virtual uint IndexGreaterThanIndex(uint index)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_indexGreaterThanIndex_(Id, index));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_indexGreaterThanOrEqualToIndex_(string id, uint index);
        public virtual uint IndexGreaterThanOrEqualToIndex(uint index)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_indexGreaterThanOrEqualToIndex_(Id, index));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_indexLessThanIndex_(string id, uint index);
        public virtual uint IndexLessThanIndex(uint index)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_indexLessThanIndex_(Id, index));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_indexLessThanOrEqualToIndex_(string id, uint index);
        public virtual uint IndexLessThanOrEqualToIndex(uint index)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_indexLessThanOrEqualToIndex_(Id, index));
        }
        [DllImport("__Internal")] static extern bool PX_NSIndexSet_intersectsIndexesInRange_(string id, string range);
        public virtual bool IntersectsIndexesInRange(NSRange range)
        {
            return _RuntimeNative.Bool(PX_NSIndexSet_intersectsIndexesInRange_(Id, _Serializer.Serialize(range)));
        }
        [DllImport("__Internal")] static extern bool PX_NSIndexSet_isEqualToIndexSet_(string id, string indexSet);
        public virtual bool IsEqualToIndexSet(NSIndexSet indexSet)
        {
            return _RuntimeNative.Bool(PX_NSIndexSet_isEqualToIndexSet_(Id, _RuntimeNative.IdOf(indexSet)));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_count(string id);
        public virtual uint Count
        {
            get { return _RuntimeNative.UInt(PX_NSIndexSet_count(Id)); }
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_firstIndex(string id);
        public virtual uint FirstIndex
        {
            get { return _RuntimeNative.UInt(PX_NSIndexSet_firstIndex(Id)); }
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_lastIndex(string id);
        public virtual uint LastIndex
        {
            get { return _RuntimeNative.UInt(PX_NSIndexSet_lastIndex(Id)); }
        }
    }
}
