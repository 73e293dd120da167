// Hands out reusable integer ids starting at 1; released ids are reused, the last released
// first. Entry i of a free id holds the next free id. No locking.
#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class IndexFreeList
{
public:
    IndexFreeList();

    uint32_t Allocate();
    // Ids that were never handed out (0 and ids beyond the last one) are refused with an error.
    void Release(uint32_t index);

private:
    dynamic_array<uint32_t> m_Next;
    uint32_t m_FirstFree;
};
