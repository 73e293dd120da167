/*
 * Puts a 16-byte header holding the size in front of each C library block and hands out the
 * address behind it. The other calls step back by the same 16 bytes, so they accept only pointers
 * from this layer.
 */
#include "Runtime/Allocator/LowLevelAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
char* Header(void* block) { return static_cast<char*>(block) - kSizedBlockHeader; }
} // namespace

void* SizedMalloc(size_t size)
{
    if (size > SIZE_MAX - kSizedBlockHeader)
        return nullptr;
    char* raw = static_cast<char*>(std::malloc(size + kSizedBlockHeader));
    if (!raw)
        return nullptr;
    std::memcpy(raw, &size, sizeof(size));
    return raw + kSizedBlockHeader;
}

void* SizedCalloc(size_t count, size_t size)
{
    // Dividing avoids the overflow that count * size plus the header could have; size 0 is
    // excluded from the division.
    if (size != 0 && count > (SIZE_MAX - kSizedBlockHeader) / size)
        return nullptr;
    const size_t bytes = count * size;
    char* raw = static_cast<char*>(std::calloc(1, bytes + kSizedBlockHeader));
    if (!raw)
        return nullptr;
    std::memcpy(raw, &bytes, sizeof(bytes));
    return raw + kSizedBlockHeader;
}

void* SizedRealloc(void* block, size_t size)
{
    if (!block)
        return SizedMalloc(size);
    if (size > SIZE_MAX - kSizedBlockHeader)
        return nullptr;
    char* raw = static_cast<char*>(std::realloc(Header(block), size + kSizedBlockHeader));
    if (!raw)
        return nullptr;
    // realloc carried over the old header, so the new size must be written. On failure above, the
    // old block and its size stay valid.
    std::memcpy(raw, &size, sizeof(size));
    return raw + kSizedBlockHeader;
}

void SizedFree(void* block)
{
    if (block)
        std::free(Header(block));
}

size_t SizedBlockSize(const void* block)
{
    size_t size;
    std::memcpy(&size, static_cast<const char*>(block) - kSizedBlockHeader, sizeof(size));
    return size;
}
