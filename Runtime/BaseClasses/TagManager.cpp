/*
 * Maps tag and layer numbers to names and back in process-wide tables, and moves those names in
 * and out of the serialized manager. Lookups and registrations reach the tables through one
 * accessor that creates them on first use. Tags and layers therefore belong to the process, while
 * the sorting layers live in the manager object itself. Registration keeps the first entry for a
 * key and logs a clash, so the tables must be cleared before a new set of names is read.
 */
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StaticInitCallbacks.h"

#include <cstdio>
#include <map>

namespace
{
// Name lookups answer by reference, and `empty` is what they refer to when nothing matches.
// References into the tag map end when the tables are cleared or destroyed.
struct TagTables
{
    std::map<std::string, int32_t> tagByName;
    std::map<uint32_t, std::string> nameByTag;
    std::map<std::string, uint32_t> layerByName;
    std::string layerNames[32];
    std::string empty;
};
TagTables* g_TagTables = nullptr;

TagTables& Tables()
{
    // Lets a lookup work before the start-up callback has run. After DestroyTagTables it would
    // start again with blank tables.
    if (!g_TagTables)
        CreateTagTables();
    return *g_TagTables;
}

int TagManagerInstanceID()
{
    Object* manager = GetGlobalManagerPointer(kTagManager);
    return manager ? manager->GetInstanceID() : 0;
}

void LogPlain(const std::string& text) { QUARN_LOG_REPORT(text, kLogModeLog, TagManagerInstanceID()); }
} // namespace

void CreateTagTables()
{
    // Either the start-up callback or the first Tables() call may come first; the later one finds
    // the tables and keeps their contents.
    if (!g_TagTables)
        g_TagTables = QUARN_NEW(TagTables, kMemResource)();
}

void DestroyTagTables()
{
    QUARN_DELETE(g_TagTables, kMemResource);
    g_TagTables = nullptr;
}

QUARN_STATIC_INIT_CALLBACKS(TagManager, CreateTagTables, DestroyTagTables, 0);

TagManager* GetTagManagerPtr() { return static_cast<TagManager*>(GetGlobalManagerPointer(kTagManager)); }

const std::string& TagToString(uint32_t tag)
{
    TagTables& t = Tables();
    auto it = t.nameByTag.find(tag);
    return it == t.nameByTag.end() ? t.empty : it->second;
}

int StringToTag(const std::string& name)
{
    TagTables& t = Tables();
    auto it = t.tagByName.find(name);
    // Tag 0 is a real tag, so a failed lookup answers -1 instead.
    return it == t.tagByName.end() ? -1 : it->second;
}

const std::string& LayerToString(uint32_t layer)
{
    TagTables& t = Tables();
    // The parameter is unsigned, so a negative number passed by a caller becomes a large one and
    // is caught here too.
    if (layer >= 32)
    {
        ErrorString("Layer index out of bounds");
        return t.empty;
    }
    return t.layerNames[layer];
}

void RegisterDefaultTag(uint32_t tag, const std::string& name)
{
    TagTables& t = Tables();
    // The two maps are filled independently. Registering 20001 as "Player" after the built-ins
    // leaves the name pointing to 6 and logs that, yet still records 20001 as "Player" in the
    // other map. Blank names repeat for unused slots, so their clash is not logged.
    if (!t.tagByName.emplace(name, int32_t(tag)).second && !name.empty())
        LogPlain("Default GameObject Tag: " + name + " already registered");
    if (!t.nameByTag.emplace(tag, name).second)
        LogPlain("Default GameObject Tag for name: " + name + " already registered");
}

void RegisterDefaultLayer(uint32_t layer, const std::string& name)
{
    TagTables& t = Tables();
    if (!t.layerByName.emplace(name, layer).second && !name.empty())
        LogPlain("Default GameObject BitMask: " + name + " already registered");
    if (layer >= 32)
        return;
    // An empty string marks a free slot; a slot that already has a name keeps it.
    if (t.layerNames[layer].empty())
        t.layerNames[layer] = name;
    else
        LogPlain("Default GameObject BitMask for name: " + name + " already registered");
}

void RegisterDefaultTagsAndLayers()
{
    TagTables& t = Tables();
    t.tagByName.clear();
    t.nameByTag.clear();
    t.layerByName.clear();
    for (std::string& name : t.layerNames)
        name.clear();
    // The manager may not exist yet. If it does, its list shrinks to the single entry with user ID
    // 0, and the default index is set to match.
    if (TagManager* manager = GetTagManagerPtr())
    {
        manager->GetSortingLayers().assign(1, SortingLayerEntry{"Default", 0, 0, false});
        manager->SetDefaultSortingLayer(0);
    }
    // Tag 4 and layers 3, 5, 6 and 7 get no name here, so looking them up gives an empty string.
    RegisterDefaultTag(0, "Untagged");
    RegisterDefaultTag(1, "Respawn");
    RegisterDefaultTag(2, "Finish");
    RegisterDefaultTag(3, "EditorOnly");
    RegisterDefaultTag(5, "MainCamera");
    RegisterDefaultTag(7, "GameController");
    RegisterDefaultTag(6, "Player");
    RegisterDefaultLayer(0, "Default");
    RegisterDefaultLayer(1, "TransparentFX");
    RegisterDefaultLayer(2, "Ignore Raycast");
    RegisterDefaultLayer(4, "Water");
}

// Guarantees an entry with user ID 0. A missing one goes in at the front, which moves the other
// entries up by one and makes 0 the right default index.
void TagManager::EnsureDefaultSortingLayer()
{
    for (const SortingLayerEntry& entry : m_SortingLayers)
        if (entry.userID == 0)
            return;
    m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{"Default", 0, 0, false});
    m_DefaultSortingLayer = 0;
}

// Stores the position of the first entry whose user ID is 0: for user IDs 7, 9, 0 that is 2.
// Without such an entry the index stays 0.
void TagManager::FindDefaultSortingLayer()
{
    m_DefaultSortingLayer = 0;
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
        if (m_SortingLayers[i].userID == 0)
        {
            m_DefaultSortingLayer = int32_t(i);
            return;
        }
}

// The manager's read and write steps (TransferRead, TransferWrite) are the reading and
// writing branches of this one template: reading rebuilds the process-wide tables from the
// built-ins, writing collects the user tags back out of them.
template <typename TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr bool kReading = TransferFunction::kKind == TransferKind::BinaryRead;
    constexpr bool kWriting = TransferFunction::kKind == TransferKind::BinaryWrite;
    if constexpr (TransferFunction::kKind == TransferKind::RemapPPtr)
        return; // no references
    else
    {
        // Must come before any name is read: the first registration wins, so names left from an
        // earlier read would block the new ones.
        if constexpr (kReading)
            RegisterDefaultTagsAndLayers();

        std::vector<std::string> tags;
        if constexpr (kWriting)
        {
            // The map is ordered by number, so names go out in ascending tag order. The numbers
            // are not written; on reading, position supplies them, and the third name becomes tag
            // 20002.
            for (const auto& entry : Tables().nameByTag)
                if (entry.first >= uint32_t(kFirstUserTag) && entry.first <= uint32_t(kLastUserTag))
                    tags.push_back(entry.second);
            // Ends the list with one blank name without adding another on each round trip. "A",
            // "B" is written as "A", "B", blank; reading gives the blank tag 20002, and the next
            // write finds it last and adds nothing.
            if (tags.empty() || !tags.back().empty())
                tags.emplace_back();
        }
        transfer.Transfer(tags, "tags", 0x800);
        if constexpr (kReading)
            for (size_t i = 0; i < tags.size(); ++i)
                RegisterDefaultTag(uint32_t(kFirstUserTag + int(i)), tags[i]);

        for (int layer = 0; layer < 32; ++layer)
        {
            char name[32];
            std::snprintf(name, sizeof(name), layer < 8 ? "Builtin Layer %d" : "User Layer %d", layer);
            std::string text;
            if constexpr (kWriting)
                text = Tables().layerNames[layer];
            transfer.Transfer(text, name, layer < 8 ? 0x10 : 0);
            transfer.Align();
            // The first eight names are read to move past them in the stream and then dropped, so
            // the built-in names registered above stay in force.
            if constexpr (kReading)
                if (layer >= 8)
                    RegisterDefaultLayer(uint32_t(layer), text);
        }

        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        if constexpr (kReading)
        {
            // The order matters: the first call may insert the default entry, and the second then
            // finds its position, including when the stream already had it further down the list.
            EnsureDefaultSortingLayer();
            FindDefaultSortingLayer();
        }
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(TagManager)

namespace
{
void RegisterTagManager() { RegisterObjectClass<TagManager>(); }
} // namespace

// The number must equal the class ID in the TagManager declaration.
void RegisterClassCallbacks_TagManager() { RegisterClassCallbacks(78, RegisterTagManager, nullptr, nullptr, nullptr); }
