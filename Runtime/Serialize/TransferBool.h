// A stored bool: described as "bool", read as a byte of which any non-zero value is true.
#pragma once

#include "Runtime/Serialize/SerializeTraits.h"

#include <cstdint>

template <typename TransferFunction>
void TransferBool(TransferFunction& transfer, bool& value, const char* name, uint32_t metaFlags = 0)
{
    uint8_t byte = value ? 1 : 0;
    transfer.TransferWithTypeString(byte, name, "bool", metaFlags);
    if constexpr (TransferFunction::kKind == TransferKind::BinaryRead)
        value = byte != 0;
}
