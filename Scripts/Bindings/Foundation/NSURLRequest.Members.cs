// Written by Tools/BindingWrappers/generate.py from NSURLRequest.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSURLRequest : NSObject
    {
        const string N = "NSURLRequest";

        static NSURLRequest() { _RuntimeInit.EnsureStarted(); }

        public NSURLRequest(SentinelType key) : base(key) {}
        public NSURLRequest(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSURLRequest() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSURLRequest_valueForHTTPHeaderField_(ref byte id, string field);
        public virtual string ValueForHTTPHeaderField(string field)
        {
            return _RuntimeNative.Text(PX_NSURLRequest_valueForHTTPHeaderField_(ref IdUtf8[0], field));
        }
        [DllImport("__Internal")] static extern string PX_NSURLRequest_allHTTPHeaderFields(ref byte id);
        public virtual Dictionary<object, object> AllHTTPHeaderFields
        {
            get { return _RuntimeNative.Value(PX_NSURLRequest_allHTTPHeaderFields(ref IdUtf8[0])) as Dictionary<object, object>; }
        }
        [DllImport("__Internal")] static extern bool PX_NSURLRequest_allowsCellularAccess(ref byte id);
        public virtual bool AllowsCellularAccess
        {
            get { return _RuntimeNative.Bool(PX_NSURLRequest_allowsCellularAccess(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern uint PX_NSURLRequest_cachePolicy(ref byte id);
        public virtual NSURLRequestCachePolicy CachePolicy
        {
            get { return (NSURLRequestCachePolicy)_RuntimeNative.UInt(PX_NSURLRequest_cachePolicy(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLRequest_HTTPBody(ref byte id);
        public virtual NSData HTTPBody
        {
            get { return _RuntimeNative.Wrap<NSData>(PX_NSURLRequest_HTTPBody(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLRequest_HTTPMethod(ref byte id);
        public virtual string HTTPMethod
        {
            get { return _RuntimeNative.Text(PX_NSURLRequest_HTTPMethod(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_NSURLRequest_HTTPShouldHandleCookies(ref byte id);
        public virtual bool HTTPShouldHandleCookies
        {
            get { return _RuntimeNative.Bool(PX_NSURLRequest_HTTPShouldHandleCookies(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_NSURLRequest_HTTPShouldUsePipelining(ref byte id);
        public virtual bool HTTPShouldUsePipelining
        {
            get { return _RuntimeNative.Bool(PX_NSURLRequest_HTTPShouldUsePipelining(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLRequest_mainDocumentURL(ref byte id);
        public virtual NSURL MainDocumentURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSURLRequest_mainDocumentURL(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern uint PX_NSURLRequest_networkServiceType(ref byte id);
        public virtual NSURLRequestNetworkServiceType NetworkServiceType
        {
            get { return (NSURLRequestNetworkServiceType)_RuntimeNative.UInt(PX_NSURLRequest_networkServiceType(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern double PX_NSURLRequest_timeoutInterval(ref byte id);
        public virtual double TimeoutInterval
        {
            get { return _RuntimeNative.Double(PX_NSURLRequest_timeoutInterval(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLRequest_URL(ref byte id);
        public virtual NSURL URL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSURLRequest_URL(ref IdUtf8[0])); }
        }
    }
}
