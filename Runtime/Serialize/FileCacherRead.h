// Reads a file in fixed-size blocks, keeping a few of them cached and evicting the least
// recently used unlocked block.
#pragma once

#include "Runtime/Serialize/CacheReaderBase.h"

#include <map>
#include <string>

// Owns one file descriptor and a map from block number to a heap buffer with that block's bytes.
// AcquireBlock and ReleaseBlock must be paired, since a lock is a count and only blocks at zero
// may be evicted. The maximum is a soft limit: the map can exceed it while too many blocks are
// locked.
class FileCacherRead final : public CacheReaderBase
{
public:
    FileCacherRead(const std::string& path, size_t blockSize, size_t maximumBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void ReadBypassingBlocks(void* destination, size_t position, size_t size) override;
    void AcquireBlock(size_t block, unsigned char** begin, unsigned char** end) override;
    void ReleaseBlock(size_t block) override;
    size_t BlockSize() const override { return m_BlockSize; }
    const char* SourceName() const override { return m_Path.c_str(); }
    size_t TotalLength() const override { return m_FileSize; }

    size_t CachedBlockCount() const { return m_Blocks.size(); }
    bool IsBlockCached(size_t block) const { return m_Blocks.count(block) != 0; }

private:
    struct Block
    {
        unsigned char* data = nullptr;
        int lockCount = 0;
        // Stamped from m_AccessCounter at each acquire, not at release; the smallest stamp marks
        // the oldest use.
        unsigned long long lastAccess = 0;
    };
    void EvictLeastRecentlyUsed();
    size_t BlockLength(size_t block) const;

    std::string m_Path;
    int m_File = -1;
    size_t m_FileSize = 0;
    size_t m_BlockSize;
    size_t m_MaximumBlocks;
    unsigned long long m_AccessCounter = 0;
    std::map<size_t, Block> m_Blocks;
};
