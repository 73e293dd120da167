/*
 * Implements the naming of assets and the transfer of that name after the base class's fields.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include <cstring>

void NamedObject::SetName(const char* name)
{
    // An unchanged name keeps its current block and shares; null compares as the empty name.
    if (std::strcmp(m_Name.c_str(), name ? name : "") == 0)
        return;
    m_Name.Set(name, GetMemoryLabel());
}

template <typename TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Remapping concerns object references, and a name holds none.
    if constexpr (TransferFunction::kKind != TransferKind::RemapPPtr)
        TransferInternedName(transfer, m_Name, "m_Name", MetaFlag_ReferenceWord, GetMemoryLabel());
}

// The template body is visible only here, so each transfer type needs its instantiation.
template void NamedObject::Transfer(BinaryReadTransfer&);
template void NamedObject::Transfer(BinaryWriteTransfer&);
template void NamedObject::Transfer(RemapPPtrTransfer&);
template void NamedObject::Transfer(::TypeTreeTransfer&);
