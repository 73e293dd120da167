/*
 * Turns a downloaded web stream into a live AssetBundle object, looks assets up in it by path and
 * unloads it again. WWW::GetAssetBundle waits for the stream, ExtractAssetBundle registers the
 * stream's files with the persistent manager, and CreateAssetBundleForStream finds or makes the
 * bundle object, ties it to the stream and checks it against the running player. The bundle holds
 * a reference on its stream, and the stream keeps the bundle's instance id, which is how a
 * repeated request finds the same bundle. Unload reverses this: the objects if asked, then the
 * bundle, then the file registrations.
 */
#include "Runtime/AssetBundles/AssetBundle.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/WebStream.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <set>

namespace
{
// The attribute makes the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC does not accept it after the parameter list of a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // vsnprintf cuts the text at 1023 characters and always terminates it, so a very long url
    // shortens the message and cannot overrun the buffer.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Searching backwards from position 0 can only match at the very start, so "CAB-1" starts with
// "CAB" while "xCAB" does not, and the rest of the string is not scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

constexpr int kDontSaveHideFlags = 4;
} // namespace

// preloadIndex and preloadSize describe a slice of the bundle's m_PreloadTable: the objects to
// resolve ahead of the asset itself.
template <typename TransferFunction>
void AssetBundle::AssetInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(preloadIndex, "preloadIndex");
    transfer.Transfer(preloadSize, "preloadSize");
    transfer.Transfer(asset, "asset");
}

// The three names identify a script for the lookup in CheckCompatibility, which compares the
// stored hash with that of the script found.
template <typename TransferFunction>
void AssetBundle::ScriptInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(className, "className");
    transfer.Transfer(nameSpace, "nameSpace");
    transfer.Transfer(assemblyName, "assemblyName");
    transfer.Transfer(hash, "hash");
}

AssetBundle::AssetBundle(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) { SetHideFlags(kDontSaveHideFlags); }

// Gives back the reference taken in AttachWebStream. Destroying the bundle may therefore free the
// stream and its decoder.
AssetBundle::~AssetBundle()
{
    if (m_WebStream)
        m_WebStream->Release();
}

template <typename TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // Cleared before reading, so data that carries no such field leaves 0, which
    // CheckCompatibility refuses, and not whatever value the object held before.
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        m_RuntimeCompatibility = 0;
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.TransferWithTypeString(m_Container, "m_Container", "map");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    // Looked up by bisection: a stored container out of order would hide entries.
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        std::stable_sort(m_Container.begin(), m_Container.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

AssetBundle::range AssetBundle::GetPathRange(const std::string& name) const
{
    // Only ASCII letters are folded, so "Assets/Hero" is looked up as "assets/hero" and other
    // bytes must match exactly. The keys are compared as stored: one holding an ASCII capital is
    // never found.
    std::string lower = name;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    auto first = std::lower_bound(m_Container.begin(), m_Container.end(), lower,
                                  [](const Container::value_type& e, const std::string& key) { return e.first < key; });
    // Starting from the lower bound gives the run of entries that share the key, so duplicates are
    // all in the range. An unknown name gives an empty range with both ends equal.
    auto last = std::upper_bound(first, m_Container.end(), lower,
                                 [](const std::string& key, const Container::value_type& e) { return key < e.first; });
    return range(first, last);
}

void AssetBundle::LoadAssetPreloadData(const std::string& name)
{
    // An empty name stands for the main asset. When several entries share a name, the first one's
    // slice is used.
    const AssetInfo* info = &m_MainAsset;
    if (!name.empty())
    {
        const range r = GetPathRange(name);
        if (r.first == r.second)
            return;
        info = &r.first->second;
    }
    // An asset that is already live needs no preloading.
    if (LookupInstanceID(info->asset.GetInstanceID()))
        return;
    // The stored index and size are checked against the table before use.
    if (info->preloadIndex < 0 || info->preloadSize < 0 || size_t(info->preloadIndex) > m_PreloadTable.size() ||
        size_t(info->preloadSize) > m_PreloadTable.size() - size_t(info->preloadIndex))
        return;
    // The check above subtracts where adding could overflow: with 10 table entries and index 8, a
    // size of 3 exceeds the 2 left and nothing is resolved, while index 10 with size 0 passes and
    // the loop does nothing.
    for (int i = 0; i < info->preloadSize; ++i)
        m_PreloadTable[size_t(info->preloadIndex + i)].Resolve();
}

Object* AssetBundle::GetMainAsset()
{
    LoadAssetPreloadData(std::string());
    return m_MainAsset.asset.Resolve();
}

// Tests scripts, then classes, then the runtime, and fills the error only for the first group that
// fails. Within a group the loop runs to its end, so each mismatch gets its own warning before the
// single error.
bool AssetBundle::CheckCompatibility(const std::string& url, std::string& error)
{
    bool scriptsDiffer = false;
    if (MonoManager* mono = GetMonoManagerPtr())
        for (const ScriptInfo& info : m_ScriptCompatibility)
        {
            MonoScript* script = mono->FindRuntimeScriptInfo(info.className.c_str(), info.nameSpace.c_str(), info.assemblyName.c_str());
            // A script the running player doesn't have is no conflict; only one that exists with
            // another hash is.
            if (!script || script->GetPropertiesHash() == info.hash)
                continue;
            WarningString(Format("AssetBundle loading failed because the %s script serialization hash does not match. Supported: %08x, loading: %08x\n",
                                 script->GetScriptFullClassName().c_str(), script->GetPropertiesHash(), info.hash));
            scriptsDiffer = true;
        }
    if (scriptsDiffer)
    {
        error = Format("The asset bundle '%s' could not be loaded because it references scripts that are not compatible with the "
                       "currently loaded ones. Rebuild the AssetBundle to fix this error.",
                       url.c_str());
        return false;
    }
    bool classesDiffer = false;
    if (BuildSettings* build = GetBuildSettingsPtr())
        for (const auto& [classID, hash] : m_ClassCompatibility)
        {
            const uint32_t ours = build->GetRuntimeClassHash(classID);
            // A hash of 0 from the build settings means there is nothing to compare with, so the
            // class passes.
            if (ours == 0 || ours == hash)
                continue;
            WarningString(Format("AssetBundle loading failed because the %s class serialization hash does not match. Supported: %08x, loading: %08x\n",
                                 Object::ClassNameForID(classID).c_str(), ours, hash));
            classesDiffer = true;
        }
    if (classesDiffer)
    {
        error = Format("The asset bundle '%s' could not be loaded because it contains run-time classes of incompatible version. "
                       "Rebuild the AssetBundle to fix this error.",
                       url.c_str());
        return false;
    }
    if (m_RuntimeCompatibility == 0)
    {
        error = Format("The asset bundle '%s' could not be loaded because it is not compatible with this newer version of the Quarn "
                       "runtime. Rebuild the AssetBundle to fix this error.",
                       url.c_str());
        return false;
    }
    return true;
}

void AssetBundle::AttachWebStream(WebStream* stream)
{
    if (stream)
    {
        // The new stream is retained before the old one is released, so attaching the same stream
        // again cannot drop its last reference in between.
        stream->Retain();
        stream->SetAssetBundleInstanceID(GetInstanceID());
    }
    if (m_WebStream)
        m_WebStream->Release();
    m_WebStream = stream;
}

// The bundle's files are its web stream's (the decoder's entries, the WebStreamFileEntry
// records): every bundle here comes from one, so there is no list of files kept by the bundle
// itself to fall back on. A bundle read through the disk cache is unloaded too, whatever its
// compression: left out, its objects and files would stay loaded for the rest of the run. The
// unload of a file's objects (UnloadAssetBundleFileObjects) collects the live ids recorded for it
// (the persistent manager's GetFileObjectIDs) and destroys them; forgetting its ids is the
// manager's DetachFileObjects.
void AssetBundle::Unload(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    // Preloading stays locked for the whole unload, so every way out has to unlock it, the early
    // return below included.
    PreloadManager& preload = GetPreloadManager();
    preload.LockPreloading();
    std::vector<std::string> files;
    FileStream* decoder = bundle.m_WebStream ? bundle.m_WebStream->GetDecoder() : nullptr;
    const bool fromCache = decoder && !decoder->GetCacheEntryFolder().empty();
    if (decoder && (decoder->GetKind() == FileStream::kCompressedMemory || decoder->GetKind() == FileStream::kUncompressedMemory || fromCache))
        for (const FileStream::Entry& entry : decoder->GetFiles())
            files.push_back(entry.name);
    // The names and fromCache are copied out first, because destroying the bundle further down may
    // free the decoder they come from.
    if (files.empty())
    {
        ErrorString("Resource file has already been unloaded.");
        preload.UnlockPreloading();
        return;
    }
    PersistentManager& persistent = GetPersistentManager();
    for (const std::string& file : files)
    {
        if (unloadAllLoadedObjects)
        {
            std::set<int> ids;
            persistent.CollectLiveInstanceIDsOfFile(file, ids);
            // The bundle is often among its own file's objects. It is taken out here because it is
            // still needed after the loop and is destroyed separately. The ids are looked up again
            // one by one, since destroying one object can take others with it.
            ids.erase(bundle.GetInstanceID());
            for (int id : ids)
                if (Object* object = LookupInstanceID(id))
                    DestroyObjectWithLock(object);
        }
        persistent.ForgetFileInstanceIDs(file);
    }
    // The reference passed in is dead from here on; only the local copies may be used.
    DestroyObjectFromInstanceID(bundle.GetInstanceID());
    for (const std::string& file : files)
    {
        persistent.UnloadStream(file);
        if (fromCache)
            persistent.SetPathRemap(file, std::string());
    }
    preload.UnlockPreloading();
}

AssetBundle* CreateAssetBundleForStream(const std::string& url, const std::string& firstFile, WebStream* stream, bool check)
{
    PersistentManager& persistent = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    // The bundle object is expected under local id 1 or 2 of the first file, 1 being tried first.
    // The class is checked before resolving, so an object of another class is not loaded for
    // nothing.
    for (int pathID : {1, 2})
    {
        if (persistent.GetSerializedClassID(firstFile, pathID) != AssetBundle::kClassID)
            continue;
        bundle = dynamic_cast<AssetBundle*>(PPtr<Object>::FromInstanceID(persistent.GetInstanceIDFromPathAndLocalID(firstFile, pathID)).Resolve());
        if (bundle)
            break;
    }
    if (!bundle)
    {
        bundle = static_cast<AssetBundle*>(Object::CreateByClassID(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        bundle->Reset();
        bundle->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // A file without a bundle object gets an empty one. The 0 makes CheckCompatibility refuse
        // it, so callers see it only when they pass check as false.
        bundle->m_RuntimeCompatibility = 0;
    }
    // Attached before the check, because Unload takes the file names from the bundle's stream and
    // would find none otherwise.
    bundle->AttachWebStream(stream);
    if (!check)
        return bundle;
    std::string error;
    if (!bundle->CheckCompatibility(url, error))
    {
        ErrorString(error);
        AssetBundle::Unload(*bundle, true);
        return nullptr;
    }
    return bundle;
}

AssetBundle* ExtractAssetBundle(WebStream* stream, const std::string& url, bool check)
{
    FileStream* decoder = stream ? stream->GetDecoder() : nullptr;
    if (!decoder)
        return nullptr;
    const std::vector<FileStream::Entry> files = decoder->GetFiles();
    // A second request for the same stream returns the bundle already made. Without this, the test
    // for loaded files below would reject the stream's own files.
    if (!files.empty())
        if (auto* made = dynamic_cast<AssetBundle*>(LookupInstanceID(stream->GetAssetBundleInstanceID())))
            return made;
    // The "BuildPlayer-" prefix may be on the first or second file, the other two only on the
    // first: {"a", "BuildPlayer-b"} is accepted, {"a", "CAB-b"} is not.
    const bool named = !files.empty() && (StartsWith(files[0].name, "BuildPlayer-") ||
                                          (files.size() >= 2 && StartsWith(files[1].name, "BuildPlayer-")) ||
                                          StartsWith(files[0].name, "CustomAssetBundle") || StartsWith(files[0].name, "CAB"));
    if (!named)
    {
        ErrorString("The quarn3d file is not a valid asset bundle.");
        return nullptr;
    }
    PersistentManager& persistent = GetPersistentManager();
    {
        // One lock spans the test for loaded files and their registration, so the answer still
        // holds when they are registered. Each return inside the block must unlock first.
        persistent.Lock();
        for (const FileStream::Entry& entry : files)
            if (persistent.IsStreamLoaded(entry.name))
            {
                persistent.Unlock();
                ErrorString(Format("The asset bundle '%s' can't be loaded because another asset bundle with the same files are already loaded",
                                   url.c_str()));
                return nullptr;
            }
        // A stream decoded into the disk cache has its files read from the cache folder.
        const std::string cacheFolder = decoder->GetCacheEntryFolder();
        for (size_t i = 0; i < files.size(); ++i)
        {
            const FileStream::Entry& entry = files[i];
            bool registered;
            if (entry.blocks)
                registered = persistent.LoadSerializedFile(entry.name, entry.blocks->GetTable(), entry.startOffset, entry.endOffset);
            else
            {
                // The remap has to be in place before GetSerializedFile, which is given only the
                // entry's name. A file with neither blocks nor a cache folder counts as
                // unregistered and fails the whole bundle.
                if (!cacheFolder.empty())
                    persistent.SetPathRemap(entry.name, AppendPathName(cacheFolder, entry.name));
                registered = !cacheFolder.empty() && persistent.GetSerializedFile(entry.name) != nullptr;
            }
            if (!registered)
            {
                // The files registered before this one go again, so the next attempt finds none
                // of them loaded.
                for (size_t j = 0; j <= i; ++j)
                {
                    // The loop includes file i itself, whose remap may already be set although it
                    // failed. If the second of three files fails, the first two are undone and the
                    // third was never touched.
                    persistent.UnloadStream(files[j].name);
                    if (!cacheFolder.empty())
                        persistent.SetPathRemap(files[j].name, std::string());
                }
                persistent.Unlock();
                ErrorString(Format("The asset bundle '%s' can't be loaded because it was not built with the right version or build target.",
                                   url.c_str()));
                return nullptr;
            }
        }
        persistent.Unlock();
    }
    return CreateAssetBundleForStream(url, files[0].name, stream, check);
}

// Returns null until the download has finished, then blocks until the stream is ready, since
// ExtractAssetBundle needs its decoder and list of files.
AssetBundle* WWW::GetAssetBundle()
{
    if (!IsDownloadFinished())
        return nullptr;
    WaitForWebStream();
    if (WebStream* stream = GetWebStream())
        stream->WaitAndUpdate();
    if (GetType() == 2)
        return GetAssetBundleFromStream();
    return ExtractAssetBundle(GetWebStream(), GetUrl(), true);
}

void RegisterClassCallbacks_AssetBundle()
{
    RegisterClassCallbacks(AssetBundle::kClassID, [] { RegisterObjectClass<AssetBundle>(); }, nullptr, nullptr, nullptr);
}
