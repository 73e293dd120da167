/*
 * Stores a package's bytes and keeps copies of linked blocks under their graph names. A block
 * enters through SaveLinkedBinaryData, is found again by name, and lives until the archive is
 * destroyed. Callers receive pointers into the cache, not copies, so those pointers must not
 * outlive the archive.
 */
#include "Runtime/Substance/SubstanceArchive.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstring>

SubstanceArchive::SubstanceArchive(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

SubstanceArchive::~SubstanceArchive()
{
    for (auto& [name, block] : m_LinkedCache)
        FreeMemory(block.data, kMemSubstance);
}

template <typename TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The package is plain bytes without object references, so the reference remapping pass skips
    // it.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
    {
        transfer.Transfer(m_PackageData, "m_PackageData");
        transfer.Align();
    }
}

QUARN_IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

const uint8_t* SubstanceArchive::GetLinkedBinaryData(const std::string& prototype) const
{
    // The map's at() throws for a name that is not cached.
    return static_cast<const uint8_t*>(m_LinkedCache.at(prototype).data);
}

size_t SubstanceArchive::GetLinkedBinarySize(const std::string& prototype) const { return m_LinkedCache.at(prototype).size; }

int SubstanceArchive::SaveLinkedBinaryData(const std::string& prototype, const void* data, size_t size)
{
    // A cached block is never replaced, which keeps pointers already handed out valid.
    if (HasLinkedBinaryData(prototype))
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return 0;
    }
    // An empty block still gets one byte, so a null result can only mean that memory ran out.
    void* copy = AllocateMemory(size ? size : 1, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (!copy)
    {
        WarningString("Could not allocate memory for a Substance package linked data");
        return 0;
    }
    std::memcpy(copy, data, size);
    m_LinkedCache[prototype] = {copy, size};
    return 1;
}

bool SubstanceArchive::OwnsLinkedData(const void* data) const
{
    // Compares start addresses only: a pointer into the middle of a block is not recognised.
    for (const auto& [name, block] : m_LinkedCache)
        if (block.data == data)
            return true;
    return false;
}

void RegisterClassCallbacks_SubstanceArchive()
{
    RegisterClassCallbacks(SubstanceArchive::kClassID, [] { RegisterObjectClass<SubstanceArchive>(); }, nullptr, nullptr, nullptr);
}
