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

        [DllImport("__Internal")] static extern bool PX_NSIndexSet_containsIndex_(ref byte id, uint index);
        public virtual bool ContainsIndex(uint index)
        {
            return _RuntimeNative.Bool(PX_NSIndexSet_containsIndex_(ref IdUtf8[0], index));
        }
        [DllImport("__Internal")] static extern bool PX_NSIndexSet_containsIndexes_(ref byte id, string indexSet);
        public virtual bool ContainsIndexes(NSIndexSet indexSet)
        {
            return _RuntimeNative.Bool(PX_NSIndexSet_containsIndexes_(ref IdUtf8[0], _RuntimeNative.IdOf(indexSet)));
        }
        [DllImport("__Internal")] static extern bool PX_NSIndexSet_containsIndexesInRange_(ref byte id, string range);
        public virtual bool ContainsIndexesInRange(NSRange range)
        {
            return _RuntimeNative.Bool(PX_NSIndexSet_containsIndexesInRange_(ref IdUtf8[0], _Serializer.Serialize(range)));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_countOfIndexesInRange_(ref byte id, string range);
        public virtual uint CountOfIndexesInRange(NSRange range)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_countOfIndexesInRange_(ref IdUtf8[0], _Serializer.Serialize(range)));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_indexGreaterThanIndex_(ref byte id, uint index);
        public virtual uint IndexGreaterThanIndex(uint index)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_indexGreaterThanIndex_(ref IdUtf8[0], index));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_indexGreaterThanOrEqualToIndex_(ref byte id, uint index);
        public virtual uint IndexGreaterThanOrEqualToIndex(uint index)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_indexGreaterThanOrEqualToIndex_(ref IdUtf8[0], index));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_indexLessThanIndex_(ref byte id, uint index);
        public virtual uint IndexLessThanIndex(uint index)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_indexLessThanIndex_(ref IdUtf8[0], index));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_indexLessThanOrEqualToIndex_(ref byte id, uint index);
        public virtual uint IndexLessThanOrEqualToIndex(uint index)
        {
            return _RuntimeNative.UInt(PX_NSIndexSet_indexLessThanOrEqualToIndex_(ref IdUtf8[0], index));
        }
        [DllImport("__Internal")] static extern bool PX_NSIndexSet_intersectsIndexesInRange_(ref byte id, string range);
        public virtual bool IntersectsIndexesInRange(NSRange range)
        {
            return _RuntimeNative.Bool(PX_NSIndexSet_intersectsIndexesInRange_(ref IdUtf8[0], _Serializer.Serialize(range)));
        }
        [DllImport("__Internal")] static extern bool PX_NSIndexSet_isEqualToIndexSet_(ref byte id, string indexSet);
        public virtual bool IsEqualToIndexSet(NSIndexSet indexSet)
        {
            return _RuntimeNative.Bool(PX_NSIndexSet_isEqualToIndexSet_(ref IdUtf8[0], _RuntimeNative.IdOf(indexSet)));
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_count(ref byte id);
        public virtual uint Count
        {
            get { return _RuntimeNative.UInt(PX_NSIndexSet_count(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_firstIndex(ref byte id);
        public virtual uint FirstIndex
        {
            get { return _RuntimeNative.UInt(PX_NSIndexSet_firstIndex(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern uint PX_NSIndexSet_lastIndex(ref byte id);
        public virtual uint LastIndex
        {
            get { return _RuntimeNative.UInt(PX_NSIndexSet_lastIndex(ref IdUtf8[0])); }
        }
    }
}
