// Written by Tools/BindingWrappers/generate.py from NSEnumerator.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSEnumerator : NSObject
    {
        const string N = "NSEnumerator";

        static NSEnumerator() { _RuntimeInit.EnsureStarted(); }

        public NSEnumerator(SentinelType key) : base(key) {}
        public NSEnumerator(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSEnumerator() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSEnumerator_nextObject(ref byte id);
        public virtual object NextObject()
        {
            return _RuntimeNative.Value(PX_NSEnumerator_nextObject(ref IdUtf8[0]));
        }
        [DllImport("__Internal")] static extern string PX_NSEnumerator_allObjects(ref byte id);
        public virtual object[] AllObjects
        {
            get { return _RuntimeNative.Value(PX_NSEnumerator_allObjects(ref IdUtf8[0])) as object[]; }
        }
    }
}
