// Written by Tools/BindingWrappers/generate.py from NSURL.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSURL
    {
        [DllImport("__Internal")] static extern string PX_NSURL_bookmarkDataWithContentsOfURL_error_(string bookmarkFileURL, string error);
        public static NSData BookmarkDataWithContentsOfURL(NSURL bookmarkFileURL, NSError error)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSData>(PX_NSURL_bookmarkDataWithContentsOfURL_error_(_RuntimeNative.IdOf(bookmarkFileURL), _RuntimeNative.IdOf(error)));
        }
        [DllImport("__Internal")] static extern string PX_NSURL_resourceValuesForKeys_fromBookmarkData_(string keys, string bookmarkData);
        public static Dictionary<object, object> ResourceValuesForKeys(object[] keys, NSData bookmarkData)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Value(PX_NSURL_resourceValuesForKeys_fromBookmarkData_(_Serializer.Serialize(keys), _RuntimeNative.IdOf(bookmarkData))) as Dictionary<object, object>;
        }
        [DllImport("__Internal")] static extern bool PX_NSURL_writeBookmarkData_toURL_options_error_(string bookmarkData, string bookmarkFileURL, uint options, string error);
        public static bool WriteBookmarkData(NSData bookmarkData, NSURL bookmarkFileURL, uint options, NSError error)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Bool(PX_NSURL_writeBookmarkData_toURL_options_error_(_RuntimeNative.IdOf(bookmarkData), _RuntimeNative.IdOf(bookmarkFileURL), options, _RuntimeNative.IdOf(error)));
        }
        [DllImport("__Internal")] static extern string PX_NSURL_bookmarkDataWithOptions_includingResourceValuesForKeys_relativeToURL_error_(ref byte id, uint options, string keys, string relativeURL, string error);
        public virtual NSData BookmarkDataWithOptions(NSURLBookmarkCreationOptions options, object[] keys, NSURL relativeURL, NSError error)
        {
            return _RuntimeNative.Wrap<NSData>(PX_NSURL_bookmarkDataWithOptions_includingResourceValuesForKeys_relativeToURL_error_(ref IdUtf8[0], (uint)options, _Serializer.Serialize(keys), _RuntimeNative.IdOf(relativeURL), _RuntimeNative.IdOf(error)));
        }
        [DllImport("__Internal")] static extern string PX_NSURL_resourceValuesForKeys_error_(ref byte id, string keys, string error);
        public virtual Dictionary<object, object> ResourceValuesForKeys(object[] keys, NSError error)
        {
            return _RuntimeNative.Value(PX_NSURL_resourceValuesForKeys_error_(ref IdUtf8[0], _Serializer.Serialize(keys), _RuntimeNative.IdOf(error))) as Dictionary<object, object>;
        }
        [DllImport("__Internal")] static extern bool PX_NSURL_setResourceValue_forKey_error_(ref byte id, string value, string key, string error);
        public virtual bool SetResourceValue(object value, string key, NSError error)
        {
            return _RuntimeNative.Bool(PX_NSURL_setResourceValue_forKey_error_(ref IdUtf8[0], _Serializer.Serialize(value), key, _RuntimeNative.IdOf(error)));
        }
        [DllImport("__Internal")] static extern bool PX_NSURL_setResourceValues_error_(ref byte id, string keyedValues, string error);
        public virtual bool SetResourceValues(Dictionary<object, object> keyedValues, NSError error)
        {
            return _RuntimeNative.Bool(PX_NSURL_setResourceValues_error_(ref IdUtf8[0], _Serializer.Serialize(keyedValues), _RuntimeNative.IdOf(error)));
        }
        [DllImport("__Internal")] static extern string PX_NSURL_filePathURL(ref byte id);
        public virtual NSURL FilePathURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_filePathURL(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURL_fileReferenceURL(ref byte id);
        public virtual NSURL FileReferenceURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_fileReferenceURL(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern bool PX_NSURL_isFileReferenceURL(ref byte id);
        public virtual bool IsFileReferenceURL
        {
            get { return _RuntimeNative.Bool(PX_NSURL_isFileReferenceURL(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURL_parameterString(ref byte id);
        public virtual string ParameterString
        {
            get { return _RuntimeNative.Text(PX_NSURL_parameterString(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURL_URLByResolvingSymlinksInPath(ref byte id);
        public virtual NSURL URLByResolvingSymlinksInPath
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByResolvingSymlinksInPath(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSURL_URLByStandardizingPath(ref byte id);
        public virtual NSURL URLByStandardizingPath
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSURL_URLByStandardizingPath(ref IdUtf8[0])); }
        }
    }
}
