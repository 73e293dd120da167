// Defines the four transfer operations of a class from its member template `Transfer`.
// Include in the class's source file, after the transfers' headers are visible.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

#define QUARN_IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                            \
    void ClassName::WriteTransfer(BinaryWriteTransfer& transfer) { Transfer(transfer); }       \
    void ClassName::ReadTransfer(BinaryReadTransfer& transfer) { Transfer(transfer); }         \
    void ClassName::RemapTransfer(RemapPPtrTransfer& transfer, uint32_t metaFlags)             \
    {                                                                                          \
        if (metaFlags)                                                                         \
            transfer.PushMetaFlag(metaFlags);                                                  \
        Transfer(transfer);                                                                    \
        if (metaFlags)                                                                         \
            transfer.PopMetaFlag();                                                            \
    }                                                                                          \
    void ClassName::TypeTreeTransfer(::TypeTreeTransfer& transfer)                             \
    {                                                                                          \
        transfer.BeginTransfer("Base", GetClassStringStatic(), this, 0);                       \
        Transfer(transfer);                                                                    \
        transfer.EndTransfer();                                                                \
    }

// A name field: described and stored as a string, kept as an interned name under `label`
// (the interned name's TransferTypeTree, TransferWrite and, with the object's label, its read).
template <typename TransferFunction, typename Name>
void TransferInternedName(TransferFunction& transfer, Name& name, const char* fieldName, uint32_t metaFlags, MemLabelId label)
{
    std::string text = name.c_str();
    transfer.Transfer(text, fieldName, metaFlags);
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        name.Set(text.c_str(), label);
}
