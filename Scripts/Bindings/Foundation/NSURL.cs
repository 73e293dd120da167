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
        [DllImport("__Internal")] static extern string PX_NSURL_absoluteString(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_absoluteURL(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_baseURL(ref byte id);
        [DllImport("__Internal")] static extern bool PX_NSURL_checkResourceIsReachableAndReturnError_(ref byte id, string error);
        [DllImport("__Internal")] static extern string PX_NSURL_fragment(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_host(ref byte id);
        [DllImport("__Internal")] static extern bool PX_NSURL_isEqual_(ref byte id, string other);
        [DllImport("__Internal")] static extern bool PX_NSURL_isFileURL(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_lastPathComponent(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_password(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_path(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_pathComponents(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_pathExtension(ref byte id);
        [DllImport("__Internal")] static extern double PX_NSURL_port(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_query(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_relativePath(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_relativeString(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_resourceSpecifier(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_scheme(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_standardizedURL(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_URLByAppendingPathComponent_(ref byte id, string component);
        [DllImport("__Internal")] static extern string PX_NSURL_URLByAppendingPathComponent_isDirectory_(ref byte id, string component, bool isDirectory);
        [DllImport("__Internal")] static extern string PX_NSURL_URLByAppendingPathExtension_(ref byte id, string extension);
        [DllImport("__Internal")] static extern string PX_NSURL_URLByDeletingLastPathComponent(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_URLByDeletingPathExtension(ref byte id);
        [DllImport("__Internal")] static extern string PX_NSURL_user(ref byte id);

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

        public virtual string AbsoluteString { get { return _RuntimeNative.Text(PX_NSURL_absoluteString(ref IdUtf8[0])); } }
        public virtual NSURL AbsoluteURL { get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_absoluteURL(ref IdUtf8[0])); } }
        public virtual NSURL BaseURL { get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_baseURL(ref IdUtf8[0])); } }
        public virtual bool CheckResourceIsReachableAndReturnError(NSError error) { return _RuntimeNative.Bool(PX_NSURL_checkResourceIsReachableAndReturnError_(ref IdUtf8[0], _RuntimeNative.IdOf(error))); }
        public virtual string Fragment { get { return _RuntimeNative.Text(PX_NSURL_fragment(ref IdUtf8[0])); } }
        public virtual string Host { get { return _RuntimeNative.Text(PX_NSURL_host(ref IdUtf8[0])); } }
        public virtual bool IsEqual(object other) { return _RuntimeNative.Bool(PX_NSURL_isEqual_(ref IdUtf8[0], _Serializer.Serialize(other))); }
        public virtual bool IsFileURL { get { return _RuntimeNative.Bool(PX_NSURL_isFileURL(ref IdUtf8[0])); } }
        public virtual string LastPathComponent { get { return _RuntimeNative.Text(PX_NSURL_lastPathComponent(ref IdUtf8[0])); } }
        public virtual string Password { get { return _RuntimeNative.Text(PX_NSURL_password(ref IdUtf8[0])); } }
        public virtual string Path { get { return _RuntimeNative.Text(PX_NSURL_path(ref IdUtf8[0])); } }

        public virtual object[] PathComponents
        {
            get
            {
                string text = _RuntimeNative.Text(PX_NSURL_pathComponents(ref IdUtf8[0]));
                return text == null ? null : _Serializer.Deserialize(text) as object[];
            }
        }

        public virtual string PathExtension { get { return _RuntimeNative.Text(PX_NSURL_pathExtension(ref IdUtf8[0])); } }
        public virtual double Port { get { return _RuntimeNative.Double(PX_NSURL_port(ref IdUtf8[0])); } }
        public virtual string Query { get { return _RuntimeNative.Text(PX_NSURL_query(ref IdUtf8[0])); } }
        public virtual string RelativePath { get { return _RuntimeNative.Text(PX_NSURL_relativePath(ref IdUtf8[0])); } }
        public virtual string RelativeString { get { return _RuntimeNative.Text(PX_NSURL_relativeString(ref IdUtf8[0])); } }
        public virtual string ResourceSpecifier { get { return _RuntimeNative.Text(PX_NSURL_resourceSpecifier(ref IdUtf8[0])); } }
        public virtual string Scheme { get { return _RuntimeNative.Text(PX_NSURL_scheme(ref IdUtf8[0])); } }
        public virtual NSURL StandardizedURL { get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_standardizedURL(ref IdUtf8[0])); } }
        public virtual NSURL URLByAppendingPathComponent(string component) { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByAppendingPathComponent_(ref IdUtf8[0], component)); }
        public virtual NSURL URLByAppendingPathComponent(string component, bool isDirectory) { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByAppendingPathComponent_isDirectory_(ref IdUtf8[0], component, isDirectory)); }
        public virtual NSURL URLByAppendingPathExtension(string extension) { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByAppendingPathExtension_(ref IdUtf8[0], extension)); }
        public virtual NSURL URLByDeletingLastPathComponent { get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByDeletingLastPathComponent(ref IdUtf8[0])); } }
        public virtual NSURL URLByDeletingPathExtension { get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByDeletingPathExtension(ref IdUtf8[0])); } }
        public virtual string User { get { return _RuntimeNative.Text(PX_NSURL_user(ref IdUtf8[0])); } }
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
