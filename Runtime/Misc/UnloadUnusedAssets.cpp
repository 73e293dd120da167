/*
 * Finds loaded objects that nothing reaches and destroys them, by mark and sweep. The collector
 * lists the objects, marks the roots, maps the ids of the rest to entries and then follows
 * references until its stack is empty; what stays unmarked is destroyed. These steps must run in
 * that order, because entries are addressed by index and choosing the roots still moves them. A
 * collection runs either directly or through a queued operation, and a shared counter lets queued
 * requests skip work that a later collection has already done.
 */
#include "Runtime/Misc/UnloadUnusedAssets.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"

#include <sparsehash/dense_hash_map>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kGameObjectClassID = 1;
constexpr int kComponentClassID = 2;
constexpr int kTransformClassID = 4;
constexpr int kAssetBundleClassID = 142;
// The hide flag that keeps an object out of saving: such objects are never unloaded.
constexpr int kDontSaveHideFlag = 4;
// Below this bound positive ids are found through a flat table.
constexpr int kFlatTableLimit = 64000;
constexpr uint32_t kRemapOptions = 0x2002000;

// Each hook is tested before its call, so a null one just skips its step.
UnloadUnusedAssetsHooks g_UnloadHooks;
// Collections begun so far (main thread; read by the queued operations).
std::atomic<uint64_t> g_CollectionsBegun{0};

// Acts as the id functor of a remap transfer: transferring an object reports each id it refers to,
// and reporting an id marks it.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    struct Entry
    {
        Object* object;
        int classID;
        bool marked;
        bool persistent;
    };

    GenericSlowGarbageCollector()
    {
        // The hash map needs its empty key before the first insert; neither reserved key may be
        // used as an id in it.
        m_IDMap.set_empty_key(-1);
        m_IDMap.set_deleted_key(-2);
    }

    int GenerateInstanceID(int instanceID, uint32_t) override
    {
        MarkInstanceID(instanceID);
        // Returning the id unchanged keeps the references of the traversed object as they were.
        return instanceID;
    }

    void BuildEntries()
    {
        std::vector<Object*> all;
        Object::FindObjectsOfType(0, &all, false);
        m_ObjectCountAtStart = int(all.size());
        m_Entries.reserve(all.size());
        for (Object* object : all)
            m_Entries.push_back({object, object->GetClassID(), false, object->IsPersistent()});
    }

    void ChooseRoots()
    {
        // The index moves on only when an entry is kept. Removing entry 0 of 3 puts entry 2 into
        // slot 0, and that one must be examined next.
        for (size_t i = 0; i < m_Entries.size();)
        {
            Entry& entry = m_Entries[i];
            const bool dontSave = (entry.object->GetHideFlags() & kDontSaveHideFlag) != 0;
            bool root;
            if (!entry.persistent)
            {
                if (entry.classID == kGameObjectClassID || entry.classID == kTransformClassID)
                {
                    // Scene game objects and transforms are never unloaded and never traversed.
                    entry = m_Entries.back();
                    // Indices already on the mark stack are below i, so shrinking the list from
                    // the back leaves them valid.
                    m_Entries.pop_back();
                    continue;
                }
                // A script attached to a game object is a root; one without a game object must be
                // reached, like an asset.
                if (entry.classID == kMonoBehaviourClassID)
                    root = static_cast<Quarn::Component*>(entry.object)->GetGameObjectPtr() != nullptr;
                else
                    root = IsDerivedFromClassID(entry.classID, kComponentClassID);
                root = root || entry.classID == kAssetBundleClassID || dontSave;
            }
            else
                root = entry.classID == kAssetBundleClassID || dontSave;
            if (root)
                MarkEntry(int(i));
            ++i;
        }
    }

    // Marked entries are left out, since finding them again would change nothing.
    void CreateObjectMapping()
    {
        int largest = 0;
        for (const Entry& entry : m_Entries)
            if (!entry.marked)
                largest = std::max(largest, entry.object->GetInstanceID());
        // With a largest id of 1200 the table gets 1201 slots; with 64000 all ids go to the hash
        // map. Ids of 0 or below go to the map in both cases.
        const bool flat = largest < kFlatTableLimit;
        if (flat)
            m_IDTable.assign(size_t(largest) + 1, -1);
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            if (m_Entries[i].marked)
                continue;
            const int id = m_Entries[i].object->GetInstanceID();
            if (id > 0 && flat)
                m_IDTable[size_t(id)] = int(i);
            else
                m_IDMap[id] = int(i);
        }
    }

    void MarkInstanceID(int instanceID)
    {
        if (instanceID == 0)
            return;
        int index = -1;
        // A non-empty table means positive ids live there only. An id that is beyond its end or
        // maps to -1 belongs to a root, a dropped scene object or something not listed, and is
        // ignored without loading anything.
        if (instanceID > 0 && !m_IDTable.empty())
        {
            if (size_t(instanceID) < m_IDTable.size())
                index = m_IDTable[size_t(instanceID)];
        }
        else
        {
            auto found = m_IDMap.find(instanceID);
            if (found != m_IDMap.end())
                index = found->second;
        }
        if (index >= 0 && !m_Entries[size_t(index)].marked)
            MarkEntry(index);
    }

    void MarkObject(Object* object)
    {
        if (object)
            MarkInstanceID(object->GetInstanceID());
    }

    // Uses an explicit stack instead of recursion, so a long chain of references cannot exhaust
    // the call stack.
    void Mark()
    {
        for (int slot = 0; slot < kManagerCount; ++slot)
            MarkObject(GetGlobalManagerPointer(slot));
        // The scripts' heap: what its static fields reach now, what each script component's
        // instance and coroutines reach when the marking comes to it. Without a walk (no
        // scripting host) every object whose managed wrapper is alive counts as reached.
        void* walk = nullptr;
        if (g_UnloadHooks.beginScriptHeapWalk)
            walk = g_UnloadHooks.beginScriptHeapWalk(m_Entries.size(), &MarkReached, this);
        if (walk)
        {
            if (g_UnloadHooks.walkFromStatics)
                g_UnloadHooks.walkFromStatics(walk);
        }
        else
            for (const Entry& entry : m_Entries)
                if (entry.object->GetCachedScriptingObject())
                    MarkObject(entry.object);
        RemapPPtrTransfer transfer(kRemapOptions, false);
        transfer.SetGenerateIDFunctor(this);
        while (!m_MarkStack.empty())
        {
            const int index = m_MarkStack.back();
            // Popped before the transfer, which pushes newly reached entries onto this same stack.
            m_MarkStack.pop_back();
            Object& object = *m_Entries[size_t(index)].object;
            object.RemapTransfer(transfer, 0);
            // Serialized fields are covered by the transfer above; this adds what the script
            // reaches only through its managed instance.
            if (walk && g_UnloadHooks.walkFromScript && m_Entries[size_t(index)].classID == kMonoBehaviourClassID)
                g_UnloadHooks.walkFromScript(walk, object);
        }
        if (walk && g_UnloadHooks.endScriptHeapWalk)
            g_UnloadHooks.endScriptHeapWalk(walk);
    }

    int ObjectCountAtStart() const { return m_ObjectCountAtStart; }
    const std::vector<Entry>& Entries() const { return m_Entries; }

private:
    // A plain function for the hook's callback; the collector travels through the untyped pointer.
    static void MarkReached(int instanceID, void* collector) { static_cast<GenericSlowGarbageCollector*>(collector)->MarkInstanceID(instanceID); }

    void MarkEntry(int index)
    {
        Entry& entry = m_Entries[size_t(index)];
        // Set before pushing, so an entry enters the stack at most once and reference cycles end.
        entry.marked = true;
        // An ignored object is kept, but its own references are not followed.
        if (!entry.object->IsIgnoredByUnusedAssetScan())
            m_MarkStack.push_back(index);
    }

    google::dense_hash_map<int, int> m_IDMap;
    std::vector<int> m_IDTable;
    std::vector<Entry> m_Entries;
    std::vector<int> m_MarkStack;
    int m_ObjectCountAtStart = 0;
};

double Milliseconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A queued collection. Requests come in bursts (every clip a scene's figures parse asks for
// one while the scene loads, and the load ends with a collection of its own), and the queue
// hands one operation over per frame: a collection that began after this one was asked for
// already released everything that was unused when it was asked for, so this one ends without
// walking every object again.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    // The whole collection belongs to the main-thread step.
    void Perform() override {}
    bool IntegrateMainThread() override
    {
        // If three requests are queued at count 4, the first collects and raises it to 5; the
        // other two see 5 and finish at once.
        if (g_CollectionsBegun.load() == m_CollectionsBegunAtRequest)
            UnloadUnusedAssetsImmediate();
        MarkDone();
        return true;
    }
    bool HasIntegrateMainThread() override { return true; }

private:
    // Read at construction, which is the moment of the request.
    const uint64_t m_CollectionsBegunAtRequest = g_CollectionsBegun.load();
};
} // namespace

void SetUnloadUnusedAssetsHooks(const UnloadUnusedAssetsHooks& hooks) { g_UnloadHooks = hooks; }

void UnloadUnusedAssetsImmediate()
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // Raised before the walk, so a request made once this run has begun records the new count and
    // still gets its own collection.
    ++g_CollectionsBegun;
    // On the heap: the run's working memory is freed before returning either way.
    auto owned = std::make_unique<GenericSlowGarbageCollector>();
    GenericSlowGarbageCollector& collector = *owned;
    collector.BuildEntries();
    collector.ChooseRoots();
    const auto found = Clock::now();
    collector.CreateObjectMapping();
    const auto mapped = Clock::now();
    collector.Mark();
    const auto marked = Clock::now();

    // Marking should only look at objects; a different count shows that following references
    // loaded or removed some.
    if (Object::FindObjectsOfType(0, nullptr, false) != collector.ObjectCountAtStart())
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

    // Ids are kept instead of pointers because the disable calls below run script code that may
    // destroy objects; each id is looked up again before use.
    std::vector<int> unused, scripts;
    for (const GenericSlowGarbageCollector::Entry& entry : collector.Entries())
    {
        if (entry.marked)
            continue;
        const int id = entry.object->GetInstanceID();
        unused.push_back(id);
        if (entry.classID == kMonoBehaviourClassID)
            scripts.push_back(id);
    }
    // Every unused script is told before the destruction starts, so its handler does not run amid
    // half-deleted objects.
    if (g_UnloadHooks.sendDisableBeforeUnload)
        for (int id : scripts)
            if (Object* script = LookupInstanceID(id))
                g_UnloadHooks.sendDisableBeforeUnload(*script);
    DestroyList doomed;
    doomed.reserve(unused.size());
    for (int id : unused)
        if (Object* object = LookupInstanceID(id))
            doomed.push_back(object);
    // Counts what was still found after the disable calls, which can be fewer than the unmarked
    // entries.
    const int unloaded = int(doomed.size());
    DestroyObjectList(doomed);
    const auto deleted = Clock::now();
    GetPersistentManager().UnloadNonDirtySerializedFiles();
    const auto end = Clock::now();

    PrintToConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", unloaded,
                   Object::FindObjectsOfType(0, nullptr, false));
    // FindLiveObjects includes choosing the roots, and DeleteObjects includes the count check and
    // disable calls. The serialized-file step shows only in the total, so the parts add up to
    // less.
    PrintToConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                   Milliseconds(start, end), Milliseconds(start, found), Milliseconds(found, mapped), Milliseconds(mapped, marked),
                   Milliseconds(marked, deleted));
}

// Only queues the request; the caller gets the queued operation itself, and the collection runs
// when its main-thread step is reached.
AsyncOperation* CreateUnloadUnusedAssetsOperation()
{
    auto* operation = new UnloadUnusedAssetsOperation();
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
