// Asset bundles: streamed containers whose files are serialized asset files, one of them
// holding an `AssetBundle` object that indexes the bundle's assets by lower-case path and
// lists what each needs loaded first. A finished download's bundle is made once per stream:
// its files are registered with the persistent manager as files in memory, and the bundle
// is checked against this engine's scripts and classes before scripts may use it. The bundle
// keeps its stream (and so the decoded files) alive until it is unloaded.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/AsyncOperation.h"

#include <string>
#include <utility>
#include <vector>

class WebStream;

class AssetBundle : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(AssetBundle, NamedObject, 142, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    AssetBundle(MemLabelId label, ObjectCreationMode mode);
    // Releases the web stream.
    ~AssetBundle() override;

    // An index, not a user of its assets: the unused-asset scan does not follow it.
    bool IsIgnoredByUnusedAssetScan() const override { return true; }

    struct AssetInfo
    {
        int preloadIndex = 0;
        int preloadSize = 0;
        PPtr<Object> asset;

        static const char* GetTypeString() { return "AssetInfo"; }
        template <typename TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    struct ScriptInfo
    {
        std::string className;
        std::string nameSpace;
        std::string assemblyName;
        uint32_t hash = 0;

        static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
        template <typename TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    typedef std::vector<std::pair<std::string, AssetInfo>> Container; // ordered by path, byte-wise
    typedef std::pair<Container::const_iterator, Container::const_iterator> range;

    // The entries whose path equals `name` with ASCII upper case folded to lower case.
    range GetPathRange(const std::string& name) const;
    // Loads the preload range of the named asset (of the main asset for an empty name),
    // unless the asset is already loaded.
    void LoadAssetPreloadData(const std::string& name);
    Object* GetMainAsset();
    // True when the bundle may be used; else `error` holds why (warnings name each script
    // or class whose serialization hash differs).
    bool CheckCompatibility(const std::string& url, std::string& error);

    // With true destroys every object loaded from the bundle's files, with false only forgets
    // the files; then destroys the bundle and unloads its files.
    static void Unload(AssetBundle& bundle, bool unloadAllLoadedObjects);

    void AttachWebStream(WebStream* stream);
    WebStream* GetWebStream() const { return m_WebStream; }

    uint32_t m_RuntimeCompatibility = 1;
    std::vector<ScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int, uint32_t>> m_ClassCompatibility;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;

private:
    WebStream* m_WebStream = nullptr;
};

// The creation of a bundle over later frames, held by the scripts' AssetBundleCreateRequest in
// its first field. The bundle reference stays unset until the bundle exists; the bundle is
// checked for compatibility while the flag is set.
class AssetBundleCreateRequest : public AsyncOperation
{
public:
    PPtr<AssetBundle> m_AssetBundle;
    bool m_EnableCompatibilityChecks = true;
};

// The bundle of a finished stream, made (and checked, with `check`) on the first call and
// answered again afterwards; null with the error logged when the container is not a bundle,
// its files are already loaded by another bundle, a file cannot be registered (the files
// registered before it are unloaded again) or the check fails.
AssetBundle* ExtractAssetBundle(WebStream* stream, const std::string& url, bool check);
AssetBundle* CreateAssetBundleForStream(const std::string& url, const std::string& firstFile, WebStream* stream, bool check);

void RegisterClassCallbacks_AssetBundle();
