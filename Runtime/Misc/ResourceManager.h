// Two name-based ways to reach assets that no scene references. The resource index (global
// manager slot 12, read from "mainData") maps lower-case paths to the assets the build put
// under the resource folders and records what each asset needs loaded with it. The built-in
// resource manager maps (name, class id) to the objects of the engine's default-resources file.
// Both only load what they are asked for: neither keeps an asset alive.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"

#include <string>
#include <utility>
#include <vector>

class ResourceManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager, 147, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    explicit ResourceManager(MemLabelId label = kMemDefault, ObjectCreationMode mode = kCreateObjectDefault);

    // An index, not a user of its assets: the unused-asset scan does not follow it.
    bool IsIgnoredByUnusedAssetScan() const override { return true; }

    struct Dependency
    {
        PPtr<Object> m_Object;
        std::vector<PPtr<Object>> m_Dependencies;

        static const char* GetTypeString() { return "ResourceManager_Dependency"; }
        template <typename TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Object, "m_Object");
            transfer.Transfer(m_Dependencies, "m_Dependencies");
        }
    };

    // Kept ordered by path, byte-wise; entries of one path keep their stored order.
    typedef std::vector<std::pair<std::string, PPtr<Object>>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> range;

    // The entries whose path equals `path` with its ASCII upper-case letters folded to lower
    // case, in container order; an empty range when there are none.
    range GetPathRange(const std::string& path) const;
    // Loads everything the asset depends on, depth first in stored order; each asset is walked
    // once (cycles end), and a dependency that cannot be loaded is skipped.
    void GetDependencies(int instanceID) const;

    // Puts the read index in the order its lookups rely on: the container by path, the
    // dependency records by the instance id of their asset. Reading calls it.
    void SortIndex();

    Container m_Container;
    std::vector<Dependency> m_DependentAssets;
};

// The index from global manager slot 12; null while none is loaded.
ResourceManager* GetResourceManagerPtr();
ResourceManager& GetResourceManager();

// Class 147 in the class registry: "ResourceManager", created by its factory.
void RegisterClassCallbacks_ResourceManager();

// The engine's own default resources by name and class id. Empty until
// `InitializeResources`, which the engine's graphics start-up calls; every lookup before that
// finds nothing.
class BuiltinResourceManager
{
public:
    struct Resource
    {
        const char* name;
        int classID;    // the id registered for the entry's class name (-1 when not registered)
        int fileID;     // the object's local id inside the default-resources file
        int instanceID; // assigned by the persistent manager when the entry was added
    };

    // Fills the table for the default-resources file ("Library/quarn default resources"),
    // sorted by name, then class id. Filling again starts from an empty table.
    void InitializeResources();
    // The object of exactly this class id and name (or of a class derived from the asked
    // one), loaded from the default-resources file when needed. Null without a message for a
    // name and class id not in the table; null with an error when the listed object cannot
    // be loaded or has another class.
    Object* GetResource(int classID, const std::string& name);
    bool IsReady() const { return m_Ready; }
    const std::vector<Resource>& GetResources() const { return m_Resources; }
    static const char* GetResourcePath() { return "Library/quarn default resources"; }

private:
    std::vector<Resource> m_Resources;
    bool m_Ready = false;
};

BuiltinResourceManager& GetBuiltinResourceManager();

// The local id of the built-in resource of this class name and name in the default-resources
// file (the bundle builder places the built-in scripts there); 0 when the table has none.
int BuiltinResourceFileID(const std::string& className, const std::string& name);
// The names of the built-in resources of a class name, in table order.
std::vector<std::string> BuiltinResourceNames(const std::string& className);
