// Written by Tools/BindingWrappers/generate.py from UITextField.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.UIKit
{
    public partial class UITextField : UIControl
    {
        const string N = "UITextField";

        static UITextField() { _RuntimeInit.EnsureStarted(); }

        public UITextField(SentinelType key) : base(key) {}
        public UITextField(SentinelType key, string id) : base(key) { Register(N, id); }
        public UITextField() : base(Sentinel) { CreateNative(N); }
        public UITextField(Rect frame) : base(Sentinel) { InitWithFrame(N, frame); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

    }
}
