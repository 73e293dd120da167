// Written by Tools/BindingWrappers/generate.py from NSHTTPURLResponse.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSHTTPURLResponse : NSURLResponse
    {
        const string N = "NSHTTPURLResponse";

        static NSHTTPURLResponse() { _RuntimeInit.EnsureStarted(); }

        public NSHTTPURLResponse(SentinelType key) : base(key) {}
        public NSHTTPURLResponse(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSHTTPURLResponse() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSHTTPURLResponse_localizedStringForStatusCode_(int statusCode);
        public static string LocalizedStringForStatusCode(int statusCode)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Text(PX_NSHTTPURLResponse_localizedStringForStatusCode_(statusCode));
        }
        [DllImport("__Internal")] static extern string PX_NSHTTPURLResponse_allHeaderFields(ref byte id);
        public virtual Dictionary<object, object> AllHeaderFields
        {
            get { return _RuntimeNative.Value(PX_NSHTTPURLResponse_allHeaderFields(ref IdUtf8[0])) as Dictionary<object, object>; }
        }
        [DllImport("__Internal")] static extern int PX_NSHTTPURLResponse_statusCode(ref byte id);
        public virtual int StatusCode
        {
            get { return _RuntimeNative.Int(PX_NSHTTPURLResponse_statusCode(ref IdUtf8[0])); }
        }
    }
}
