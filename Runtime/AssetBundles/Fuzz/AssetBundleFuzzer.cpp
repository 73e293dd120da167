// Asset bundles from outside: the input is a stored container's data region (directory and
// files); every listed file is registered as a serialized file in memory, the bundle object is
// read from the first one (or made), checked, and its main asset and a named asset are loaded
// through its preload table.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectModelStartup.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/FileStream.h"

#include <cstdint>
#include <set>
#include <vector>

namespace
{
bool Start()
{
    StartObjectModel([] {
        RegisterClassCallbacks_Object();
        RegisterClassCallbacks_EditorExtension();
        RegisterClassCallbacks_NamedObject();
        RegisterClassCallbacks_AssetBundle();
    });
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = Start();
    (void)started;
    FileStream::SetDecodedSizeLimit(16u << 20);
    UncompressedFileStream stream;
    if (!stream.SetSize(uint32_t(size)))
        return 0;
    stream.Process(data, size);
    stream.Finish();
    const std::vector<FileStream::Entry> files = stream.GetFiles();
    if (files.empty())
        return 0;
    new PathNamePersistentManager();
    PersistentManager& persistent = GetPersistentManager();
    bool registered = true;
    for (const FileStream::Entry& entry : files)
        registered = registered && persistent.LoadSerializedFile(entry.name, entry.blocks->GetTable(), entry.startOffset, entry.endOffset);
    if (registered)
        if (AssetBundle* bundle = CreateAssetBundleForStream("fuzz", files[0].name, nullptr, true))
        {
            bundle->GetMainAsset();
            bundle->LoadAssetPreloadData("a");
        }
    std::set<int> loaded;
    for (const FileStream::Entry& entry : files)
        persistent.CollectLiveInstanceIDsOfFile(entry.name, loaded);
    for (int id : loaded)
        if (Object* object = LookupInstanceID(id))
            DestroyObjectWithLock(object);
    std::vector<Object*> bundles;
    Object::FindObjectsOfType(AssetBundle::kClassID, &bundles, true);
    for (Object* object : bundles)
        DestroyObjectWithLock(object);
    DestroyPersistentManager();
    return 0;
}
