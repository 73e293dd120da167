// Written by Tools/BindingWrappers/generate.py from NSBundle.table. Do not edit.
using Pexla.Utils;
using Pexla.iOS.Native.Internals;
using QuarnEngine;
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace Pexla.iOS.Native.Foundation
{
    public partial class NSBundle : NSObject
    {
        const string N = "NSBundle";

        static NSBundle() { _RuntimeInit.EnsureStarted(); }

        public NSBundle(SentinelType key) : base(key) {}
        public NSBundle(SentinelType key, string id) : base(key) { Register(N, id); }
        public NSBundle() : base(Sentinel) { CreateNative(N); }

        public static new bool InstancesRespondToSelector(string selector) { return InstancesRespond(N, selector); }
        public static new bool ClassExists { get { return InstancesRespond(N, ExistsSelector); } }

        [DllImport("__Internal")] static extern string PX_NSBundle_allBundles();
        public static object[] AllBundles
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Value(PX_NSBundle_allBundles()) as object[]; }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_allFrameworks();
        public static object[] AllFrameworks
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Value(PX_NSBundle_allFrameworks()) as object[]; }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_mainBundle();
        public static NSBundle MainBundle
        {
            get { _RuntimeInit.EnsureStarted(); return _RuntimeNative.Wrap<NSBundle>(PX_NSBundle_mainBundle()); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_bundleWithIdentifier_(string identifier);
        public static NSBundle BundleWithIdentifier(string identifier)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSBundle>(PX_NSBundle_bundleWithIdentifier_(identifier));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_preferredLocalizationsFromArray_(string localizationsArray);
        public static object[] PreferredLocalizationsFromArray(object[] localizationsArray)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Value(PX_NSBundle_preferredLocalizationsFromArray_(_Serializer.Serialize(localizationsArray))) as object[];
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_preferredLocalizationsFromArray_forPreferences_(string localizationsArray, string preferencesArray);
        public static object[] PreferredLocalizationsFromArray(object[] localizationsArray, object[] preferencesArray)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Value(PX_NSBundle_preferredLocalizationsFromArray_forPreferences_(_Serializer.Serialize(localizationsArray), _Serializer.Serialize(preferencesArray))) as object[];
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLForResource_withExtension_subdirectory_inBundleWithURL_(string name, string extension, string subpath, string bundleURL);
        public static NSURL URLForResource(string name, string extension, string subpath, NSURL bundleURL)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_URLForResource_withExtension_subdirectory_inBundleWithURL_(name, extension, subpath, _RuntimeNative.IdOf(bundleURL)));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLsForResourcesWithExtension_subdirectory_inBundleWithURL_(string extension, string subpath, string bundleURL);
        public static object[] URLsForResourcesWithExtension(string extension, string subpath, NSURL bundleURL)
        {
            _RuntimeInit.EnsureStarted();
            return _RuntimeNative.Value(PX_NSBundle_URLsForResourcesWithExtension_subdirectory_inBundleWithURL_(extension, subpath, _RuntimeNative.IdOf(bundleURL))) as object[];
        }
        [DllImport("__Internal")] static extern bool PX_NSBundle_load(ref byte id);
        public virtual bool Load()
        {
            return _RuntimeNative.Bool(PX_NSBundle_load(ref IdUtf8[0]));
        }
        [DllImport("__Internal")] static extern bool PX_NSBundle_loadAndReturnError_(ref byte id, string error);
        public virtual bool LoadAndReturnError(NSError error)
        {
            return _RuntimeNative.Bool(PX_NSBundle_loadAndReturnError_(ref IdUtf8[0], _RuntimeNative.IdOf(error)));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_loadNibNamed_owner_options_(ref byte id, string name, string owner, string options);
        public virtual object[] LoadNibNamed(string name, object owner, Dictionary<object, object> options)
        {
            return _RuntimeNative.Value(PX_NSBundle_loadNibNamed_owner_options_(ref IdUtf8[0], name, _Serializer.Serialize(owner), _Serializer.Serialize(options))) as object[];
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_localizedStringForKey_value_table_(ref byte id, string key, string value, string tableName);
        public virtual string LocalizedStringForKey(string key, string value, string tableName)
        {
            return _RuntimeNative.Text(PX_NSBundle_localizedStringForKey_value_table_(ref IdUtf8[0], key, value, tableName));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_objectForInfoDictionaryKey_(ref byte id, string key);
        public virtual object ObjectForInfoDictionaryKey(string key)
        {
            return _RuntimeNative.Value(PX_NSBundle_objectForInfoDictionaryKey_(ref IdUtf8[0], key));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathForAuxiliaryExecutable_(ref byte id, string executableName);
        public virtual string PathForAuxiliaryExecutable(string executableName)
        {
            return _RuntimeNative.Text(PX_NSBundle_pathForAuxiliaryExecutable_(ref IdUtf8[0], executableName));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathForResource_ofType_(ref byte id, string name, string extension);
        public virtual string PathForResource(string name, string extension)
        {
            return _RuntimeNative.Text(PX_NSBundle_pathForResource_ofType_(ref IdUtf8[0], name, extension));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathForResource_ofType_inDirectory_(ref byte id, string name, string extension, string subpath);
        public virtual string PathForResource(string name, string extension, string subpath)
        {
            return _RuntimeNative.Text(PX_NSBundle_pathForResource_ofType_inDirectory_(ref IdUtf8[0], name, extension, subpath));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathForResource_ofType_inDirectory_forLocalization_(ref byte id, string name, string extension, string subpath, string localizationName);
        public virtual string PathForResource(string name, string extension, string subpath, string localizationName)
        {
            return _RuntimeNative.Text(PX_NSBundle_pathForResource_ofType_inDirectory_forLocalization_(ref IdUtf8[0], name, extension, subpath, localizationName));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathsForResourcesOfType_inDirectory_(ref byte id, string extension, string subpath);
        public virtual object[] PathsForResourcesOfType(string extension, string subpath)
        {
            return _RuntimeNative.Value(PX_NSBundle_pathsForResourcesOfType_inDirectory_(ref IdUtf8[0], extension, subpath)) as object[];
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathsForResourcesOfType_inDirectory_forLocalization_(ref byte id, string extension, string subpath, string localizationName);
        public virtual object[] PathsForResourcesOfType(string extension, string subpath, string localizationName)
        {
            return _RuntimeNative.Value(PX_NSBundle_pathsForResourcesOfType_inDirectory_forLocalization_(ref IdUtf8[0], extension, subpath, localizationName)) as object[];
        }
        [DllImport("__Internal")] static extern bool PX_NSBundle_preflightAndReturnError_(ref byte id, string error);
        public virtual bool PreflightAndReturnError(NSError error)
        {
            return _RuntimeNative.Bool(PX_NSBundle_preflightAndReturnError_(ref IdUtf8[0], _RuntimeNative.IdOf(error)));
        }
        [DllImport("__Internal")] static extern bool PX_NSBundle_unload(ref byte id);
        public virtual bool Unload()
        {
            return _RuntimeNative.Bool(PX_NSBundle_unload(ref IdUtf8[0]));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLForAuxiliaryExecutable_(ref byte id, string executableName);
        public virtual NSURL URLForAuxiliaryExecutable(string executableName)
        {
            return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_URLForAuxiliaryExecutable_(ref IdUtf8[0], executableName));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLForResource_withExtension_(ref byte id, string name, string extension);
        public virtual NSURL URLForResource(string name, string extension)
        {
            return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_URLForResource_withExtension_(ref IdUtf8[0], name, extension));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLForResource_withExtension_subdirectory_(ref byte id, string name, string extension, string subpath);
        public virtual NSURL URLForResource(string name, string extension, string subpath)
        {
            return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_URLForResource_withExtension_subdirectory_(ref IdUtf8[0], name, extension, subpath));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLForResource_withExtension_subdirectory_localization_(ref byte id, string name, string extension, string subpath, string localizationName);
        public virtual NSURL URLForResource(string name, string extension, string subpath, string localizationName)
        {
            return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_URLForResource_withExtension_subdirectory_localization_(ref IdUtf8[0], name, extension, subpath, localizationName));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLsForResourcesWithExtension_subdirectory_(ref byte id, string extension, string subpath);
        public virtual object[] URLsForResourcesWithExtension(string extension, string subpath)
        {
            return _RuntimeNative.Value(PX_NSBundle_URLsForResourcesWithExtension_subdirectory_(ref IdUtf8[0], extension, subpath)) as object[];
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLsForResourcesWithExtension_subdirectory_localization_(ref byte id, string extension, string subpath, string localizationName);
        public virtual object[] URLsForResourcesWithExtension(string extension, string subpath, string localizationName)
        {
            return _RuntimeNative.Value(PX_NSBundle_URLsForResourcesWithExtension_subdirectory_localization_(ref IdUtf8[0], extension, subpath, localizationName)) as object[];
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_builtInPlugInsPath(ref byte id);
        public virtual string BuiltInPlugInsPath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_builtInPlugInsPath(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_builtInPlugInsURL(ref byte id);
        public virtual NSURL BuiltInPlugInsURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_builtInPlugInsURL(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_bundleIdentifier(ref byte id);
        public virtual string BundleIdentifier
        {
            get { return _RuntimeNative.Text(PX_NSBundle_bundleIdentifier(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_bundlePath(ref byte id);
        public virtual string BundlePath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_bundlePath(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_bundleURL(ref byte id);
        public virtual NSURL BundleURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_bundleURL(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_developmentLocalization(ref byte id);
        public virtual string DevelopmentLocalization
        {
            get { return _RuntimeNative.Text(PX_NSBundle_developmentLocalization(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_executableArchitectures(ref byte id);
        public virtual object[] ExecutableArchitectures
        {
            get { return _RuntimeNative.Value(PX_NSBundle_executableArchitectures(ref IdUtf8[0])) as object[]; }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_executablePath(ref byte id);
        public virtual string ExecutablePath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_executablePath(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_executableURL(ref byte id);
        public virtual NSURL ExecutableURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_executableURL(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_infoDictionary(ref byte id);
        public virtual Dictionary<object, object> InfoDictionary
        {
            get { return _RuntimeNative.Value(PX_NSBundle_infoDictionary(ref IdUtf8[0])) as Dictionary<object, object>; }
        }
        [DllImport("__Internal")] static extern bool PX_NSBundle_isLoaded(ref byte id);
        public virtual bool IsLoaded
        {
            get { return _RuntimeNative.Bool(PX_NSBundle_isLoaded(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_localizations(ref byte id);
        public virtual object[] Localizations
        {
            get { return _RuntimeNative.Value(PX_NSBundle_localizations(ref IdUtf8[0])) as object[]; }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_localizedInfoDictionary(ref byte id);
        public virtual Dictionary<object, object> LocalizedInfoDictionary
        {
            get { return _RuntimeNative.Value(PX_NSBundle_localizedInfoDictionary(ref IdUtf8[0])) as Dictionary<object, object>; }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_preferredLocalizations(ref byte id);
        public virtual object[] PreferredLocalizations
        {
            get { return _RuntimeNative.Value(PX_NSBundle_preferredLocalizations(ref IdUtf8[0])) as object[]; }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_privateFrameworksPath(ref byte id);
        public virtual string PrivateFrameworksPath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_privateFrameworksPath(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_privateFrameworksURL(ref byte id);
        public virtual NSURL PrivateFrameworksURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_privateFrameworksURL(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_resourcePath(ref byte id);
        public virtual string ResourcePath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_resourcePath(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_resourceURL(ref byte id);
        public virtual NSURL ResourceURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_resourceURL(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_sharedFrameworksPath(ref byte id);
        public virtual string SharedFrameworksPath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_sharedFrameworksPath(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_sharedFrameworksURL(ref byte id);
        public virtual NSURL SharedFrameworksURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_sharedFrameworksURL(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_sharedSupportPath(ref byte id);
        public virtual string SharedSupportPath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_sharedSupportPath(ref IdUtf8[0])); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_sharedSupportURL(ref byte id);
        public virtual NSURL SharedSupportURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_sharedSupportURL(ref IdUtf8[0])); }
        }
    }
}
