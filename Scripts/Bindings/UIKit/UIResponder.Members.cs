// Written by Tools/BindingWrappers/generate.py from UIResponder.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Foundation;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UIResponder : NSObject
    {
        const string N = "UIResponder";

        static UIResponder() { _RuntimeInit.EnsureStarted(); }

        public UIResponder(SentinelType key) : base(key) {}
        public UIResponder(SentinelType key, string id) : base(key) { Register(N, id); }
        public UIResponder() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

    }
}
