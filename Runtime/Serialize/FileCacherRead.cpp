/*
 * Loads file blocks with pread and lends them out by pointer. AcquireBlock finds or loads a block
 * and counts a lock on it, ReleaseBlock takes that lock back, and eviction frees unlocked buffers
 * only, so a lent pointer holds until its release while the object lives. ReadBypassingBlocks
 * fills the caller's buffer without touching the block map. The length measured at opening bounds
 * both paths.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string MakeAbsolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof(cwd)))
        return path;
    return std::string(cwd) + "/" + path;
}

// A file that shrank after it was opened, or an I/O error, ends the read early: the bytes
// not read are zeros (never what the buffer held before) and the failure is logged. A read
// interrupted by a signal is no failure and is made again.
void ReadFully(const std::string& path, int file, unsigned char* destination, size_t position, size_t size)
{
    while (size > 0)
    {
        // pread may return fewer bytes than asked, hence the loop. If 100 are wanted and the file
        // ends after 60, the next call gives 0 and the last 40 are zeroed.
        const ssize_t got = pread(file, destination, size, off_t(position));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            const std::string reason = got < 0 ? std::strerror(errno) : "the file is shorter than when it was opened";
            ErrorString("Could not read " + std::to_string(size) + " bytes at " + std::to_string(position) + " of the file " + path +
                        ": " + reason);
            std::memset(destination, 0, size);
            return;
        }
        destination += got;
        position += size_t(got);
        size -= size_t(got);
    }
}
} // namespace

FileCacherRead::FileCacherRead(const std::string& path, size_t blockSize, size_t maximumBlocks)
    : m_Path(MakeAbsolute(path)), m_BlockSize(blockSize), m_MaximumBlocks(maximumBlocks)
{
    m_File = open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);
    // A failed open leaves the length at 0, so a block acquired later has begin equal to end.
    if (m_File < 0)
    {
        ErrorString(("Could not open file " + m_Path + " for read").c_str());
        return;
    }
    struct stat info;
    if (fstat(m_File, &info) == 0)
        m_FileSize = size_t(info.st_size);
}

FileCacherRead::~FileCacherRead()
{
    // Buffers are freed whatever their lock count, so readers must be finished with this object by
    // now.
    for (auto& entry : m_Blocks)
        QUARN_FREE(kMemFile, entry.second.data);
    if (m_File >= 0)
        close(m_File);
}

size_t FileCacherRead::BlockLength(size_t block) const
{
    const size_t offset = block * m_BlockSize;
    // The test keeps the unsigned subtraction from wrapping. With 4096-byte blocks and a
    // 10000-byte file, block 2 has 1808 bytes and block 3 has none.
    return offset >= m_FileSize ? 0 : std::min(m_BlockSize, m_FileSize - offset);
}

void FileCacherRead::EvictLeastRecentlyUsed()
{
    auto oldest = m_Blocks.end();
    for (auto it = m_Blocks.begin(); it != m_Blocks.end(); ++it)
        if (it->second.lockCount == 0 && (oldest == m_Blocks.end() || it->second.lastAccess < oldest->second.lastAccess))
            oldest = it;
    if (oldest == m_Blocks.end())
        return;
    QUARN_FREE(kMemFile, oldest->second.data);
    m_Blocks.erase(oldest);
}

void FileCacherRead::AcquireBlock(size_t block, unsigned char** begin, unsigned char** end)
{
    auto it = m_Blocks.find(block);
    if (it == m_Blocks.end())
    {
        // If the cached blocks are all locked, nothing is evicted and the map grows past the
        // maximum; ReleaseBlock trims it later.
        if (m_Blocks.size() >= m_MaximumBlocks)
            EvictLeastRecentlyUsed();
        Block fresh;
        fresh.data = static_cast<unsigned char*>(QUARN_MALLOC(kMemFile, m_BlockSize));
        const size_t length = BlockLength(block);
        if (length > 0 && m_File >= 0)
            ReadFully(m_Path, m_File, fresh.data, block * m_BlockSize, length);
        it = m_Blocks.emplace(block, fresh).first;
    }
    it->second.lastAccess = ++m_AccessCounter;
    // Locks nest: a CachedReader that locks its current block again acquires before it releases,
    // taking the count from 1 to 2 and back.
    ++it->second.lockCount;
    *begin = it->second.data;
    *end = it->second.data + BlockLength(block);
}

void FileCacherRead::ReleaseBlock(size_t block)
{
    auto it = m_Blocks.find(block);
    if (it == m_Blocks.end())
        return;
    if (--it->second.lockCount == 0 && m_Blocks.size() > m_MaximumBlocks)
        EvictLeastRecentlyUsed();
}

void FileCacherRead::ReadBypassingBlocks(void* destination, size_t position, size_t size)
{
    unsigned char* out = static_cast<unsigned char*>(destination);
    // Subtracting after the first test avoids an overflow in position + size. For 30 bytes at 90
    // of a 100-byte file, the last 20 are zeroed and 10 are read.
    if (m_FileSize < position || m_FileSize - position < size)
    {
        LogMessage("m_FileSize - position < size", 0, "", __LINE__, kLogModeFatal, 0, 0);
        // The bytes the file has are read; the rest are zeros, never what the destination held.
        const size_t inside = m_FileSize > position ? m_FileSize - position : 0;
        std::memset(out + inside, 0, size - inside);
        size = inside;
    }
    if (m_File >= 0 && size > 0)
        ReadFully(m_Path, m_File, out, position, size);
}
