using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Pexla.iOS.Native.Internals;

namespace Pexla.iOS.Native.Foundation
{
    // A URL and its parts.
    public partial class NSURL : NSObject
    {
        const string N = "NSURL";

        [DllImport("__Internal")] static extern string PX_NSURL_alloc_initFileURLWithPath_isDirectory_(string className, string path, bool isDirectory);
        [DllImport("__Internal")] static extern string PX_NSURL_alloc_initWithScheme_host_path_(string className, string scheme, string host, string path);
        [DllImport("__Internal")] static extern string PX_NSURL_alloc_initWithString_(string className, string text);
        [DllImport("__Internal")] static extern string PX_NSURL_alloc_initWithString_relativeToURL_(string className, string text, string baseUrl);
        [DllImport("__Internal")] static extern string PX_NSURL_fileURLWithPathComponents_(string components);
        [DllImport("__Internal")] static extern string PX_NSURL_absoluteString(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_absoluteURL(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_baseURL(string id);
        [DllImport("__Internal")] static extern bool PX_NSURL_checkResourceIsReachableAndReturnError_(string id, string error);
        [DllImport("__Internal")] static extern string PX_NSURL_fragment(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_host(string id);
        [DllImport("__Internal")] static extern bool PX_NSURL_isEqual_(string id, string other);
        [DllImport("__Internal")] static extern bool PX_NSURL_isFileURL(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_lastPathComponent(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_password(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_path(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_pathComponents(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_pathExtension(string id);
        [DllImport("__Internal")] static extern double PX_NSURL_port(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_query(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_relativePath(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_relativeString(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_resourceSpecifier(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_scheme(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_standardizedURL(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_URLByAppendingPathComponent_(string id, string component);
        [DllImport("__Internal")] static extern string PX_NSURL_URLByAppendingPathComponent_isDirectory_(string id, string component, bool isDirectory);
        [DllImport("__Internal")] static extern string PX_NSURL_URLByAppendingPathExtension_(string id, string extension);
        [DllImport("__Internal")] static extern string PX_NSURL_URLByDeletingLastPathComponent(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_URLByDeletingPathExtension(string id);
        [DllImport("__Internal")] static extern string PX_NSURL_user(string id);

        static NSURL() { _RuntimeInit.EnsureStarted(); }

        public NSURL(SentinelType key) : base(key) {}
        public NSURL(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSURL() : base(Sentinel) { CreateNative(N); }
        public NSURL(string path, bool isDirectory) : base(Sentinel) { Adopt(N, _RuntimeNative.Text(PX_NSURL_alloc_initFileURLWithPath_isDirectory_(N, path, isDirectory))); }
        public NSURL(string scheme, string host, string path) : base(Sentinel) { Adopt(N, _RuntimeNative.Text(PX_NSURL_alloc_initWithScheme_host_path_(N, scheme, host, path))); }
        public NSURL(string text) : base(Sentinel) { Adopt(N, _RuntimeNative.Text(PX_NSURL_alloc_initWithString_(N, text))); }
        public NSURL(string text, NSURL baseUrl) : base(Sentinel) { Adopt(N, _RuntimeNative.Text(PX_NSURL_alloc_initWithString_relativeToURL_(N, text, _RuntimeNative.IdOf(baseUrl)))); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        public static NSURL FileURLWithPathComponents(object[] components)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSURL>(PX_NSURL_fileURLWithPathComponents_(_Serializer.Serialize(components)));
        }

        public virtual string AbsoluteString { get { return _RuntimeNative.Text(PX_NSURL_absoluteString(Id)); } }
        public virtual NSURL AbsoluteURL { get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_absoluteURL(Id)); } }
        public virtual NSURL BaseURL { get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_baseURL(Id)); } }
        public virtual bool CheckResourceIsReachableAndReturnError(NSError error) { return _RuntimeNative.Bool(PX_NSURL_checkResourceIsReachableAndReturnError_(Id, _RuntimeNative.IdOf(error))); }
        public virtual string Fragment { get { return _RuntimeNative.Text(PX_NSURL_fragment(Id)); } }
        public virtual string Host { get { return _RuntimeNative.Text(PX_NSURL_host(Id)); } }
        public virtual bool IsEqual(object other) { return _RuntimeNative.Bool(PX_NSURL_isEqual_(Id, _Serializer.Serialize(other))); }
        public virtual bool IsFileURL { get { return _RuntimeNative.Bool(PX_NSURL_isFileURL(Id)); } }
        public virtual string LastPathComponent { get { return _RuntimeNative.Text(PX_NSURL_lastPathComponent(Id)); } }
        public virtual string Password { get { return _RuntimeNative.Text(PX_NSURL_password(Id)); } }
        public virtual string Path { get { return _RuntimeNative.Text(PX_NSURL_path(Id)); } }

        public virtual object[] PathComponents
        {
            get
            {
                string text = _RuntimeNative.Text(PX_NSURL_pathComponents(Id));
                return text == null ? null : _Serializer.Deserialize(text) as object[];
            }
        }

        public virtual string PathExtension { get { return _RuntimeNative.Text(PX_NSURL_pathExtension(Id)); } }
        public virtual double Port { get { return _RuntimeNative.Double(PX_NSURL_port(Id)); } }
        public virtual string Query { get { return _RuntimeNative.Text(PX_NSURL_query(Id)); } }
        public virtual string RelativePath { get { return _RuntimeNative.Text(PX_NSURL_relativePath(Id)); } }
        public virtual string RelativeString { get { return _RuntimeNative.Text(PX_NSURL_relativeString(Id)); } }
        public virtual string ResourceSpecifier { get { return _RuntimeNative.Text(PX_NSURL_resourceSpecifier(Id)); } }
        public virtual string Scheme { get { return _RuntimeNative.Text(PX_NSURL_scheme(Id)); } }
        public virtual NSURL StandardizedURL { get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_standardizedURL(Id)); } }
        public virtual NSURL URLByAppendingPathComponent(string component) { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByAppendingPathComponent_(Id, component)); }
        public virtual NSURL URLByAppendingPathComponent(string component, bool isDirectory) { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByAppendingPathComponent_isDirectory_(Id, component, isDirectory)); }
        public virtual NSURL URLByAppendingPathExtension(string extension) { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByAppendingPathExtension_(Id, extension)); }
        public virtual NSURL URLByDeletingLastPathComponent { get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByDeletingLastPathComponent(Id)); } }
        public virtual NSURL URLByDeletingPathExtension { get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByDeletingPathExtension(Id)); } }
        public virtual string User { get { return _RuntimeNative.Text(PX_NSURL_user(Id)); } }
    }
}

namespace Pexla.iOS.Native.Foundation
{
    [Flags]
    public enum NSURLBookmarkCreationOptions : uint
    {
        NSURLBookmarkCreationPreferFileIDResolution = 1 << 8,
        NSURLBookmarkCreationMinimalBookmark = 1 << 9,
        NSURLBookmarkCreationSuitableForBookmarkFile = 1 << 10
    }
}
