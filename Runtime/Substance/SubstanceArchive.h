// A procedural-texture package (class 184): the package's bytes as stored, handed to the
// kit's linker, and per-packing state: whether the bytes were pushed into the current linker,
// the graphs instantiated by it, and the package's cache of linked blocks by graph name that
// serves clones of one graph without linking again.
#pragma once

#include "Runtime/BaseClasses/NamedObject.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class SubstanceArchive : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(SubstanceArchive, NamedObject, 184, false)
    QUARN_DECLARE_OBJECT_SERIALIZE()
public:
    SubstanceArchive(MemLabelId label, ObjectCreationMode mode);
    ~SubstanceArchive() override;

    const uint8_t* GetPackageData() const { return m_PackageData.data(); }
    size_t GetPackageSize() const { return m_PackageData.size(); }
    void SetPackageData(std::vector<uint8_t> data) { m_PackageData = std::move(data); }

    bool HasLinkedBinaryData(const std::string& prototype) const { return m_LinkedCache.count(prototype) != 0; }
    // Only after a positive HasLinkedBinaryData.
    const uint8_t* GetLinkedBinaryData(const std::string& prototype) const;
    size_t GetLinkedBinarySize(const std::string& prototype) const;
    // 1 when stored, 0 (with a warning) when the name is cached already or memory ran out.
    int SaveLinkedBinaryData(const std::string& prototype, const void* data, size_t size);
    bool OwnsLinkedData(const void* data) const;

    // Packing state, alive for one packing.
    bool m_Pushed = false;
    std::set<std::string> m_PrototypeNames;

private:
    struct Block
    {
        void* data;
        size_t size;
    };
    std::vector<uint8_t> m_PackageData;
    std::map<std::string, Block> m_LinkedCache;
};

void RegisterClassCallbacks_SubstanceArchive();
