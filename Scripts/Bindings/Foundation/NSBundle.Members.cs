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
        [DllImport("__Internal")] static extern bool PX_NSBundle_load(string id);
        public virtual bool Load()
        {
            return _RuntimeNative.Bool(PX_NSBundle_load(Id));
        }
        [DllImport("__Internal")] static extern bool PX_NSBundle_loadAndReturnError_(string id, string error);
        public virtual bool LoadAndReturnError(NSError error)
        {
            return _RuntimeNative.Bool(PX_NSBundle_loadAndReturnError_(Id, _RuntimeNative.IdOf(error)));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_loadNibNamed_owner_options_(string id, string name, string owner, string options);
        public virtual object[] LoadNibNamed(string name, object owner, Dictionary<object, object> options)
        {
            return _RuntimeNative.Value(PX_NSBundle_loadNibNamed_owner_options_(Id, name, _Serializer.Serialize(owner), _Serializer.Serialize(options))) as object[];
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_localizedStringForKey_value_table_(string id, string key, string value, string tableName);
        public virtual string LocalizedStringForKey(string key, string value, string tableName)
        {
            return _RuntimeNative.Text(PX_NSBundle_localizedStringForKey_value_table_(Id, key, value, tableName));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_objectForInfoDictionaryKey_(string id, string key);
        public virtual object ObjectForInfoDictionaryKey(string key)
        {
            return _RuntimeNative.Value(PX_NSBundle_objectForInfoDictionaryKey_(Id, key));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathForAuxiliaryExecutable_(string id, string executableName);
        public virtual string PathForAuxiliaryExecutable(string executableName)
        {
            return _RuntimeNative.Text(PX_NSBundle_pathForAuxiliaryExecutable_(Id, executableName));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathForResource_ofType_(string id, string name, string extension);
        public virtual string PathForResource(string name, string extension)
        {
            return _RuntimeNative.Text(PX_NSBundle_pathForResource_ofType_(Id, name, extension));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathForResource_ofType_inDirectory_(string id, string name, string extension, string subpath);
        public virtual string PathForResource(string name, string extension, string subpath)
        {
            return _RuntimeNative.Text(PX_NSBundle_pathForResource_ofType_inDirectory_(Id, name, extension, subpath));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathForResource_ofType_inDirectory_forLocalization_(string id, string name, string extension, string subpath, string localizationName);
        public virtual string PathForResource(string name, string extension, string subpath, string localizationName)
        {
            return _RuntimeNative.Text(PX_NSBundle_pathForResource_ofType_inDirectory_forLocalization_(Id, name, extension, subpath, localizationName));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathsForResourcesOfType_inDirectory_(string id, string extension, string subpath);
        public virtual object[] PathsForResourcesOfType(string extension, string subpath)
        {
            return _RuntimeNative.Value(PX_NSBundle_pathsForResourcesOfType_inDirectory_(Id, extension, subpath)) as object[];
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_pathsForResourcesOfType_inDirectory_forLocalization_(string id, string extension, string subpath, string localizationName);
        public virtual object[] PathsForResourcesOfType(string extension, string subpath, string localizationName)
        {
            return _RuntimeNative.Value(PX_NSBundle_pathsForResourcesOfType_inDirectory_forLocalization_(Id, extension, subpath, localizationName)) as object[];
        }
        [DllImport("__Internal")] static extern bool PX_NSBundle_preflightAndReturnError_(string id, string error);
        public virtual bool PreflightAndReturnError(NSError error)
        {
            return _RuntimeNative.Bool(PX_NSBundle_preflightAndReturnError_(Id, _RuntimeNative.IdOf(error)));
        }
        [DllImport("__Internal")] static extern bool PX_NSBundle_unload(string id);
        public virtual bool Unload()
        {
            return _RuntimeNative.Bool(PX_NSBundle_unload(Id));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLForAuxiliaryExecutable_(string id, string executableName);
        public virtual NSURL URLForAuxiliaryExecutable(string executableName)
        {
            return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_URLForAuxiliaryExecutable_(Id, executableName));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLForResource_withExtension_(string id, string name, string extension);
        public virtual NSURL URLForResource(string name, string extension)
        {
            return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_URLForResource_withExtension_(Id, name, extension));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLForResource_withExtension_subdirectory_(string id, string name, string extension, string subpath);
        public virtual NSURL URLForResource(string name, string extension, string subpath)
        {
            return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_URLForResource_withExtension_subdirectory_(Id, name, extension, subpath));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLForResource_withExtension_subdirectory_localization_(string id, string name, string extension, string subpath, string localizationName);
        public virtual NSURL URLForResource(string name, string extension, string subpath, string localizationName)
        {
            return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_URLForResource_withExtension_subdirectory_localization_(Id, name, extension, subpath, localizationName));
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLsForResourcesWithExtension_subdirectory_(string id, string extension, string subpath);
        public virtual object[] URLsForResourcesWithExtension(string extension, string subpath)
        {
            return _RuntimeNative.Value(PX_NSBundle_URLsForResourcesWithExtension_subdirectory_(Id, extension, subpath)) as object[];
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_URLsForResourcesWithExtension_subdirectory_localization_(string id, string extension, string subpath, string localizationName);
        public virtual object[] URLsForResourcesWithExtension(string extension, string subpath, string localizationName)
        {
            return _RuntimeNative.Value(PX_NSBundle_URLsForResourcesWithExtension_subdirectory_localization_(Id, extension, subpath, localizationName)) as object[];
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_builtInPlugInsPath(string id);
        public virtual string BuiltInPlugInsPath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_builtInPlugInsPath(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_builtInPlugInsURL(string id);
        public virtual NSURL BuiltInPlugInsURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_builtInPlugInsURL(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_bundleIdentifier(string id);
        public virtual string BundleIdentifier
        {
            get { return _RuntimeNative.Text(PX_NSBundle_bundleIdentifier(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_bundlePath(string id);
        public virtual string BundlePath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_bundlePath(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_bundleURL(string id);
        public virtual NSURL BundleURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_bundleURL(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_developmentLocalization(string id);
        public virtual string DevelopmentLocalization
        {
            get { return _RuntimeNative.Text(PX_NSBundle_developmentLocalization(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_executableArchitectures(string id);
        public virtual object[] ExecutableArchitectures
        {
            get { return _RuntimeNative.Value(PX_NSBundle_executableArchitectures(Id)) as object[]; }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_executablePath(string id);
        public virtual string ExecutablePath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_executablePath(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_executableURL(string id);
        public virtual NSURL ExecutableURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_executableURL(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_infoDictionary(string id);
        public virtual Dictionary<object, object> InfoDictionary
        {
            get { return _RuntimeNative.Value(PX_NSBundle_infoDictionary(Id)) as Dictionary<object, object>; }
        }
        [DllImport("__Internal")] static extern bool PX_NSBundle_isLoaded(string id);
        public virtual bool IsLoaded
        {
            get { return _RuntimeNative.Bool(PX_NSBundle_isLoaded(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_localizations(string id);
        public virtual object[] Localizations
        {
            get { return _RuntimeNative.Value(PX_NSBundle_localizations(Id)) as object[]; }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_localizedInfoDictionary(string id);
        public virtual Dictionary<object, object> LocalizedInfoDictionary
        {
            get { return _RuntimeNative.Value(PX_NSBundle_localizedInfoDictionary(Id)) as Dictionary<object, object>; }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_preferredLocalizations(string id);
        public virtual object[] PreferredLocalizations
        {
            get { return _RuntimeNative.Value(PX_NSBundle_preferredLocalizations(Id)) as object[]; }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_privateFrameworksPath(string id);
        public virtual string PrivateFrameworksPath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_privateFrameworksPath(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_privateFrameworksURL(string id);
        public virtual NSURL PrivateFrameworksURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_privateFrameworksURL(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_resourcePath(string id);
        public virtual string ResourcePath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_resourcePath(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_resourceURL(string id);
        public virtual NSURL ResourceURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_resourceURL(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_sharedFrameworksPath(string id);
        public virtual string SharedFrameworksPath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_sharedFrameworksPath(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_sharedFrameworksURL(string id);
        public virtual NSURL SharedFrameworksURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_sharedFrameworksURL(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_sharedSupportPath(string id);
        public virtual string SharedSupportPath
        {
            get { return _RuntimeNative.Text(PX_NSBundle_sharedSupportPath(Id)); }
        }
        [DllImport("__Internal")] static extern string PX_NSBundle_sharedSupportURL(string id);
        public virtual NSURL SharedSupportURL
        {
            get { return _RuntimeNative.Wrap<NSURL>(PX_NSBundle_sharedSupportURL(Id)); }
        }
    }
}
