// Cachers over data in memory: a growable byte array (read and write) and an array of
// equal blocks already in memory.
#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

using ByteArray = dynamic_array<uint8_t>;

// Reads a byte array that it only refers to: the array must outlive the reader and must not be
// resized while a block is in use, since the block pointers lead straight into it.
class MemoryCacheReader final : public CacheReaderBase
{
public:
    static constexpr size_t kBlockSize = 256;
    explicit MemoryCacheReader(const ByteArray& data) : m_Data(data) {}

    void ReadBypassingBlocks(void* destination, size_t position, size_t size) override;
    void AcquireBlock(size_t block, unsigned char** begin, unsigned char** end) override;
    // Nothing is freed here. The count only pairs each acquire with a release, including acquires
    // past the end, which are counted too.
    void ReleaseBlock(size_t) override { --m_LockCount; }
    size_t BlockSize() const override { return kBlockSize; }
    const char* SourceName() const override { return "MemoryStream"; }
    size_t TotalLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return const_cast<uint8_t*>(m_Data.data()); }
    int GetLockCount() const { return m_LockCount; }

private:
    const ByteArray& m_Data;
    int m_LockCount = 0;
};

// Writes into the caller's array, which must outlive the writer. CompleteWriting has to come last,
// because the array is sized in whole blocks until then.
class MemoryCacheWriter final : public CacheWriterBase
{
public:
    static constexpr size_t kBlockSize = 256;
    explicit MemoryCacheWriter(ByteArray& data) : m_Data(data) {}

    bool CompleteWriting(size_t finalSize) override;
    void AcquireBlock(size_t block, unsigned char** begin, unsigned char** end) override;
    void ReleaseBlock(size_t) override { --m_LockCount; }
    size_t BlockSize() const override { return kBlockSize; }
    const char* SourceName() const override { return "MemoryStream"; }
    // While writing is under way this is the padded size: after one byte in block 0 it is already
    // 256.
    size_t TotalLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return m_Data.data(); }
    int GetLockCount() const { return m_LockCount; }

private:
    ByteArray& m_Data;
    int m_LockCount = 0;
};

// Data already in memory as equal blocks (a decompressed streamed container); the blocks
// are not owned.
class MemoryCacherReadBlocks final : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(unsigned char** blocks, size_t length, size_t blockSize)
        : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
    {
    }

    void ReadBypassingBlocks(void* destination, size_t position, size_t size) override;
    void AcquireBlock(size_t block, unsigned char** begin, unsigned char** end) override;
    // No count is kept, as the blocks stay in place whether acquired or not.
    void ReleaseBlock(size_t) override {}
    size_t BlockSize() const override { return m_BlockSize; }
    const char* SourceName() const override { return "none"; }
    size_t TotalLength() const override { return m_Length; }
    // Gives the first block only; the data is contiguous from here just as far as that block
    // reaches.
    void* GetAddressOfMemory() override { return m_Blocks[0]; }

private:
    unsigned char** m_Blocks;
    // Length of the data in bytes, which may end inside the last block.
    size_t m_Length;
    size_t m_BlockSize;
};
