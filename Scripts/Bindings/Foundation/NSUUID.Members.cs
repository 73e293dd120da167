// Written by Tools/BindingWrappers/generate.py from NSUUID.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSUUID : NSObject
    {
        const string N = "NSUUID";

        static NSUUID() { _RuntimeInit.EnsureStarted(); }

        public NSUUID(SentinelType key) : base(key) {}
        public NSUUID(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSUUID() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSUUID_UUID();
        public static NSUUID UUID
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSUUID>(PX_NSUUID_UUID()); }
        }
        [DllImport("__Internal")] static extern string PX_NSUUID_UUIDString(ref byte id);
        public virtual string UUIDString
        {
            get { return _RuntimeNative.Text(PX_NSUUID_UUIDString(ref IdUtf8[0])); }
        }
    }
}
