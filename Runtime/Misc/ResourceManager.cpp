/*
 * Finds assets by name in two sorted tables: a serialized index of paths with dependency records,
 * and a table of built-in resources filled from a constant array. The lookups in both are binary
 * searches, so sorting must come first: Transfer does it after a binary read, and
 * InitializeResources after filling its table. The tables hold object references or instance ids,
 * and an object is loaded when GetDependencies or GetResource resolves one. GetPathRange loads
 * nothing and leaves resolving to its caller.
 */
#include "Runtime/Misc/ResourceManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

ResourceManager::ResourceManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

template <typename TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.TransferWithTypeString(m_Container, "m_Container", "map");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // Sorts in the binary-read instantiation alone, so writing leaves the members as they are.
    // Code that fills the index another way has to call SortIndex before a lookup.
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        SortIndex();
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

void ResourceManager::SortIndex()
{
    // Several assets may share one path, and the stable sort keeps them in stored order, which is
    // the order GetPathRange hands out.
    std::stable_sort(m_Container.begin(), m_Container.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Should two records name the same asset, the first stored one stays in front, and that is the
    // one GetDependencies finds.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [](const Dependency& a, const Dependency& b) { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

ResourceManager::range ResourceManager::GetPathRange(const std::string& path) const
{
    // Folds just the query, so "Textures/Wood" finds "textures/wood", but an entry stored with an
    // upper-case letter A to Z can't be matched. Other bytes, such as those of UTF-8 sequences,
    // pass through unchanged whatever the locale.
    std::string lower = path;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    // std::string compares its bytes as unsigned, the container's order.
    auto first = std::lower_bound(m_Container.begin(), m_Container.end(), lower,
                                  [](const Container::value_type& entry, const std::string& key) { return entry.first < key; });
    // Searching on from `first` makes both ends equal when no entry matches. The iterators point
    // into m_Container and last until it is changed.
    auto last = std::upper_bound(first, m_Container.end(), lower,
                                 [](const std::string& key, const Container::value_type& entry) { return key < entry.first; });
    return range(first, last);
}

void ResourceManager::GetDependencies(int instanceID) const
{
    auto findRecord = [this](int id) -> const Dependency* {
        // The search yields the first record whose id is not below the key, hence the equality
        // test after it. The returned pointer leads into m_DependentAssets and is kept in the
        // stack frames, so that list must not change during the walk, even through a load that
        // Resolve starts.
        auto it = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), id,
                                   [](const Dependency& d, int key) { return d.m_Object.GetInstanceID() < key; });
        return it != m_DependentAssets.end() && it->m_Object.GetInstanceID() == id ? &*it : nullptr;
    };
    // An explicit stack keeps the recursive order (dereference a dependency, then walk from it
    // before the next one) without letting a long stored chain exhaust the thread's stack.
    struct Frame
    {
        const Dependency* record;
        // Index of the dependency to handle when the walk returns to this frame.
        size_t next;
    };
    std::unordered_set<int> visited;
    std::vector<Frame> stack;
    // Marks the asset before its dependencies are looked at, which ends cycles: with A needing B
    // and B needing A, the second arrival at A returns here. An asset without a record is a leaf
    // and is not pushed.
    auto enter = [&](int id) {
        if (visited.count(id))
            return;
        const Dependency* record = findRecord(id);
        if (!record)
            return;
        visited.insert(id);
        stack.push_back(Frame{record, 0});
    };
    // The starting asset is not itself resolved at this point; the walk begins with its
    // dependencies.
    enter(instanceID);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next == top.record->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        // `next` advances before `enter` is called, because a push may reallocate the stack and
        // leave `top` dangling. `dependency` refers to the record rather than the stack, so it
        // stays valid.
        const PPtr<Object>& dependency = top.record->m_Dependencies[top.next++];
        // If A needs B and C, and B needs D, the order is B, D, C. A dependency that fails to
        // resolve is not walked, so what it needs is not loaded on its account. One already
        // visited is still resolved, just not walked again.
        if (dependency.Resolve())
            enter(dependency.GetInstanceID());
    }
}

// The cast is unchecked and relies on the slot holding a ResourceManager or null.
ResourceManager* GetResourceManagerPtr() { return static_cast<ResourceManager*>(GetGlobalManagerPointer(kResourceManager)); }

ResourceManager& GetResourceManager() { return *GetResourceManagerPtr(); }

void RegisterClassCallbacks_ResourceManager()
{
    RegisterClassCallbacks(ResourceManager::kClassID, [] { RegisterObjectClass<ResourceManager>(); }, nullptr, nullptr, nullptr);
}

namespace
{
// A name alone does not identify an entry: "Arial.ttf" is listed as a Material, a Font and a
// Texture2D, each with its own file id.
struct BuiltinEntry
{
    int fileID;
    // Points at a string literal, so the Resource entries can share the pointer without owning a
    // copy.
    const char* name;
    const char* className;
};

// In the order the entries are added; the table is sorted afterwards.
const BuiltinEntry kBuiltinEntries[] = {
    {60, "Shadow-ScreenBlur.shader", "Shader"},
    {61, "Camera-DepthTexture.shader", "Shader"},
    {62, "Camera-DepthNormalTexture.shader", "Shader"},
    {63, "Internal-PrePassLighting.shader", "Shader"},
    {64, "Internal-PrePassCollectShadows.shader", "Shader"},
    {65, "Internal-CombineDepthNormals.shader", "Shader"},
    {66, "Internal-BlitCopy.shader", "Shader"},
    {67, "Shadow-ScreenBlurRotated.shader", "Shader"},
    {68, "Internal-Clear.shader", "Shader"},
    {102, "Internal-Flare.shader", "Shader"},
    {105, "Internal-Halo.shader", "Shader"},
    {10001, "Soft.psd", "Texture2D"},
    {9000, "Internal-GUITextureClip.shader", "Shader"},
    {9001, "Internal-GUITextureClipText.shader", "Shader"},
    {9002, "Internal-GUITexture.shader", "Shader"},
    {9003, "Internal-GUITextureBlit.shader", "Shader"},
    {10100, "Arial.ttf", "Material"},
    {10101, "Font.shader", "Shader"},
    {10102, "Arial.ttf", "Font"},
    {10103, "Arial.ttf", "Texture2D"},
    {10202, "Cube.fbx", "Mesh"},
    {10206, "New-Cylinder.fbx", "Mesh"},
    {10207, "New-Sphere.fbx", "Mesh"},
    {10208, "New-Capsule.fbx", "Mesh"},
    {10209, "New-Plane.fbx", "Mesh"},
    {10210, "Quad.fbx", "Mesh"},
    {10211, "icosphere.fbx", "Mesh"},
    {10212, "icosahedron.fbx", "Mesh"},
    {10213, "pyramid.fbx", "Mesh"},
    {10200, "Sphere.fbx", "Mesh"},
    {10203, "Cylinder.fbx", "Mesh"},
    {10204, "Plane.fbx", "Mesh"},
    {10205, "Capsule.fbx", "Mesh"},
    {10401, "EscToExit_back.png", "Texture2D"},
    {10402, "EscToExit_text.png", "Texture2D"},
    {10411, "WarningSign.psd", "Texture2D"},
    {10753, "Sprites-Default.shader", "Shader"},
    {10754, "Sprites-Default.mat", "Material"},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11001, "GameSkin/box.png", "Texture2D"},
    {11002, "GameSkin/button active.png", "Texture2D"},
    {11003, "GameSkin/button hover.png", "Texture2D"},
    {11004, "GameSkin/button on hover.png", "Texture2D"},
    {11005, "GameSkin/button on.png", "Texture2D"},
    {11006, "GameSkin/button.png", "Texture2D"},
    {11007, "GameSkin/horizontal scrollbar thumb.png", "Texture2D"},
    {11008, "GameSkin/horizontal scrollbar.png", "Texture2D"},
    {11009, "GameSkin/horizontalslider.png", "Texture2D"},
    {11010, "GameSkin/slider thumb active.png", "Texture2D"},
    {11011, "GameSkin/slider thumb.png", "Texture2D"},
    {11012, "GameSkin/slidert humb hover.png", "Texture2D"},
    {11013, "GameSkin/toggle active.png", "Texture2D"},
    {11014, "GameSkin/toggle hover.png", "Texture2D"},
    {11015, "GameSkin/toggle on hover.png", "Texture2D"},
    {11016, "GameSkin/toggle on.png", "Texture2D"},
    {11017, "GameSkin/toggle on active.png", "Texture2D"},
    {11018, "GameSkin/toggle.png", "Texture2D"},
    {11019, "GameSkin/vertical scrollbar thumb.png", "Texture2D"},
    {11020, "GameSkin/vertical scrollbar.png", "Texture2D"},
    {11021, "GameSkin/verticalslider.png", "Texture2D"},
    {11022, "GameSkin/window on.png", "Texture2D"},
    {11023, "GameSkin/window.png", "Texture2D"},
    {11024, "GameSkin/textfield.png", "Texture2D"},
    {11025, "GameSkin/textfield on.png", "Texture2D"},
    {11026, "GameSkin/textfield hover.png", "Texture2D"},
    {11998, "DeveloperConsole", "MonoScript"},
    {11999, "UserAuthorizationDialog", "MonoScript"},
    {12000, "Terrain", "MonoScript"},
    {12001, "GUISkin", "MonoScript"},
};

// Both the sort and the search must use this same order. Names compare case-sensitively, and the
// class id separates entries of one name, such as the three for "Arial.ttf".
bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    const int byName = std::strcmp(a.name, b.name);
    return byName != 0 ? byName < 0 : a.classID < b.classID;
}
} // namespace

int BuiltinResourceFileID(const std::string& className, const std::string& name)
{
    // Scans the constant array, so it works before InitializeResources. "Font" with "Arial.ttf"
    // gives 10102; no entry uses 0, which leaves it free to mean none.
    for (const BuiltinEntry& entry : kBuiltinEntries)
        if (className == entry.className && name == entry.name)
            return entry.fileID;
    return 0;
}

std::vector<std::string> BuiltinResourceNames(const std::string& className)
{
    std::vector<std::string> names;
    for (const BuiltinEntry& entry : kBuiltinEntries)
        if (className == entry.className)
            names.push_back(entry.name);
    return names;
}

void BuiltinResourceManager::InitializeResources()
{
    m_Resources.clear();
    PersistentManager* persistent = GetPersistentManagerPtr();
    for (const BuiltinEntry& entry : kBuiltinEntries)
    {
        // Without a persistent manager the entries are still listed, but with instance id 0.
        const int instanceID = persistent ? persistent->GetInstanceIDFromPathAndLocalID(GetResourcePath(), entry.fileID) : 0;
        // The class name is turned into an id here, once, so the classes have to be registered
        // before the table is filled; otherwise a later lookup by the real class id misses the
        // entry.
        m_Resources.push_back(Resource{entry.name, Object::ClassIDForNameCStr(entry.className), entry.fileID, instanceID});
    }
    std::stable_sort(m_Resources.begin(), m_Resources.end(), ResourceLess);
    m_Ready = true;
}

Object* BuiltinResourceManager::GetResource(int classID, const std::string& name)
{
    // The key borrows the caller's string for the length of this call. Its two zeros are fillers
    // that ResourceLess does not compare.
    const Resource key{name.c_str(), classID, 0, 0};
    auto it = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, ResourceLess);
    // The search may stop at a neighbouring entry, so name and class id are both checked. The id
    // must be the listed one: asking for a base class finds nothing, even though the loaded object
    // may be of a derived class.
    if (it == m_Resources.end() || std::strcmp(it->name, key.name) != 0 || it->classID != classID)
        return nullptr;
    Object* object = PPtr<Object>::FromInstanceID(it->instanceID).Resolve();
    if (object && IsDerivedFromClassID(object->GetCachedClassID(), classID))
        return object;
    ErrorString("The resource " + name + " could not be loaded from the resource file!");
    return nullptr;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Built on the first call and shared by all callers; its table stays empty until
    // InitializeResources is called on it.
    static BuiltinResourceManager manager;
    return manager;
}
