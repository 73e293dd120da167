// Written by Tools/BindingWrappers/generate.py from NSURLResponse.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSURLResponse : NSObject
    {
        const string N = "NSURLResponse";

        static NSURLResponse() { _RuntimeInit.EnsureStarted(); }

        public NSURLResponse(SentinelType key) : base(key) {}
        public NSURLResponse(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSURLResponse() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern long PX_NSURLResponse_expectedContentLength(ref byte id);
        public virtual long ExpectedContentLength
        {
            get { return _RuntimeNative.Long(PX_NSURLResponse_expectedContentLength(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLResponse_MIMEType(ref byte id);
        public virtual string MIMEType
        {
            get { return _RuntimeNative.Text(PX_NSURLResponse_MIMEType(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLResponse_suggestedFilename(ref byte id);
        public virtual string SuggestedFilename
        {
            get { return _RuntimeNative.Text(PX_NSURLResponse_suggestedFilename(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLResponse_textEncodingName(ref byte id);
        public virtual string TextEncodingName
        {
            get { return _RuntimeNative.Text(PX_NSURLResponse_textEncodingName(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLResponse_URL(ref byte id);
        public virtual NSURL URL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSURLResponse_URL(ref IdUtf8[0])); }
        }
    }
}
