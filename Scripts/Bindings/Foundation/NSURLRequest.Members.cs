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

        [DllImport("__Internal")] static extern string PX_NSURLRequest_valueForHTTPHeaderField_(string id, string field);
        public virtual string ValueForHTTPHeaderField(string field)
        {
            return _RuntimeNative.Text(PX_NSURLRequest_valueForHTTPHeaderField_(Id, field));
        }
        [DllImport("__Internal")] static extern string PX_NSURLRequest_allHTTPHeaderFields(string id);
        public virtual Dictionary<object, object> AllHTTPHeaderFields
        {
            get { return _RuntimeNative.Value(PX_NSURLRequest_allHTTPHeaderFields(Id)) as Dictionary<object, object>; }
        }
        [DllImport("__Internal")] static extern bool PX_NSURLRequest_allowsCellularAccess(string id);
        public virtual bool AllowsCellularAccess
        {
            get { return _RuntimeNative.Bool(PX_NSURLRequest_allowsCellularAccess(Id)); }
        }
        [DllImport("__Internal")] static extern uint PX_NSURLRequest_cachePolicy(string id);
        public virtual NSURLRequestCachePolicy CachePolicy
        {
            get { return (NSURLRequestCachePolicy)_RuntimeNative.UInt(PX_NSURLRequest_cachePolicy(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLRequest_HTTPBody(string id);
        public virtual NSData HTTPBody
        {
            get { return _RuntimeNative.Wrap<NSData>(PX_NSURLRequest_HTTPBody(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLRequest_HTTPMethod(string id);
        public virtual string HTTPMethod
        {
            get { return _RuntimeNative.Text(PX_NSURLRequest_HTTPMethod(Id)); }
        }
        [DllImport("__Internal")] static extern bool PX_NSURLRequest_HTTPShouldHandleCookies(string id);
        public virtual bool HTTPShouldHandleCookies
        {
            get { return _RuntimeNative.Bool(PX_NSURLRequest_HTTPShouldHandleCookies(Id)); }
        }
        [DllImport("__Internal")] static extern bool PX_NSURLRequest_HTTPShouldUsePipelining(string id);
        public virtual bool HTTPShouldUsePipelining
        {
            get { return _RuntimeNative.Bool(PX_NSURLRequest_HTTPShouldUsePipelining(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLRequest_mainDocumentURL(string id);
        public virtual NSURL MainDocumentURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSURLRequest_mainDocumentURL(Id)); }
        }
        [DllImport("__Internal")] static extern uint PX_NSURLRequest_networkServiceType(string id);
        public virtual NSURLRequestNetworkServiceType NetworkServiceType
        {
            get { return (NSURLRequestNetworkServiceType)_RuntimeNative.UInt(PX_NSURLRequest_networkServiceType(Id)); }
        }
        [DllImport("__Internal")] static extern double PX_NSURLRequest_timeoutInterval(string id);
        public virtual double TimeoutInterval
        {
            get { return _RuntimeNative.Double(PX_NSURLRequest_timeoutInterval(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSURLRequest_URL(string id);
        public virtual NSURL URL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSURLRequest_URL(Id)); }
        }
    }
}
