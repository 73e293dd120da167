// Written by Tools/BindingWrappers/generate.py from NSNull.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSNull : NSObject
    {
        const string N = "NSNull";

        static NSNull() { _RuntimeInit.EnsureStarted(); }

        public NSNull(SentinelType key) : base(key) {}
        public NSNull(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSNull() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSNull_null();
        public static NSNull Null
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSNull>(PX_NSNull_null()); }
        }
    }
}
