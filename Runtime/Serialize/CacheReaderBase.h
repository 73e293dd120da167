// The sources a CachedReader reads from and a CachedWriter writes to: objects that hand
// out fixed-size blocks of data.
#pragma once

#include <cstddef>

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;
    // Copies `size` bytes at `position` straight from the source, bypassing the blocks.
    virtual void ReadBypassingBlocks(void* destination, size_t position, size_t size) = 0;
    // Makes block `block` available; `end` is begin + block size, or less for the last block.
    virtual void AcquireBlock(size_t block, unsigned char** begin, unsigned char** end) = 0;
    virtual void ReleaseBlock(size_t block) = 0;
    virtual size_t BlockSize() const = 0;
    virtual const char* SourceName() const = 0;
    virtual size_t TotalLength() const = 0;
    // The whole data where it is contiguous in memory; null (with a message) otherwise.
    virtual void* GetAddressOfMemory();
};

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;
    virtual bool CompleteWriting(size_t finalSize) = 0;
    virtual bool IsMemoryMapped() const { return false; }
    virtual void AcquireBlock(size_t block, unsigned char** begin, unsigned char** end) = 0;
    virtual void ReleaseBlock(size_t block) = 0;
    virtual size_t BlockSize() const = 0;
    virtual const char* SourceName() const = 0;
    virtual size_t TotalLength() const = 0;
    virtual void* GetAddressOfMemory();
};
