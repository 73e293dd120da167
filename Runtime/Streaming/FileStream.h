// The decoders of a streamed container's data region, fed piece by piece as it arrives, into
// files held in memory. Decoded, the region starts with a directory (a big-endian u32 count,
// then per file a NUL-ended name and big-endian u32 offset and size) and the files follow.
// Decoded bytes live in blocks of `kBlockSize` bytes, allocated as data reaches them. A
// stream is fed and finished on one worker thread; other threads may read its file list,
// counts and error text at any time. Every failure leaves its text in the error string, and
// the compressed decoder then ignores later pieces.
#pragma once

#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <lzma.h>

// Blocks of decoded data: block i holds bytes [i × kBlockSize, (i + 1) × kBlockSize).
class DecodedBlocks
{
public:
    static constexpr size_t kBlockSize = 102400;

    // Prepares the table (not the blocks) for `size` bytes.
    void Reset(uint32_t size);
    // Copies bytes to their offset, allocating the blocks they reach; false (with the console
    // message) when a block cannot be allocated.
    bool Write(uint64_t offset, const uint8_t* bytes, size_t length);
    // Copies stored bytes out; the range must have been written.
    void Read(uint64_t offset, uint8_t* out, size_t length) const;
    // The table in the form the serialized-file reader takes; entries past the data written are null.
    unsigned char** GetTable() { return m_Table.data(); }
    bool HasFirstBlock() const { return !m_Table.empty() && m_Table[0]; }
    const uint8_t* FirstBlock() const { return m_Table[0]; }
    ~DecodedBlocks();

private:
    std::vector<unsigned char*> m_Table;
};

class FileStream
{
public:
    struct Entry
    {
        std::string name;
        uint32_t endOffset;     // exclusive
        DecodedBlocks* blocks;  // null for streams kept in the disk cache
        uint32_t startOffset;
    };

    enum Kind
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3,
    };

    // The directory lies within the first this many decoded bytes.
    static constexpr size_t kDirectoryLimit = 102400;

    FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    virtual ~FileStream() = default;

    virtual void AddFile(const std::string& name, uint32_t startOffset, uint32_t endOffset) = 0;
    // Called once when all data has been fed.
    virtual void Finish() = 0;
    // Consumes the next piece of the data region.
    virtual void Process(const uint8_t* bytes, size_t length) = 0;
    virtual int GetKind() const = 0;
    // The decoded size, and the decoded bytes so far.
    virtual uint32_t GetExpectedSize() const = 0;
    virtual uint32_t GetProcessedSize() const = 0;

    enum DirectoryResult
    {
        kDirectoryComplete,
        kDirectoryIncomplete,
        kDirectoryInvalid,
    };
    // Reads the directory from the start of the decoded data (`length` bytes of it) into the
    // file list, replacing it, through `AddFile`. Every entry must satisfy
    // offset ≤ offset + size ≤ the decoded size, and no name may appear twice; a broken entry
    // is an error. When the data ends inside the directory the error "Invalid Quarn Web File
    // (Can't read Directory)." is set unless `tryOnly`.
    DirectoryResult ParseDirectory(const uint8_t* data, size_t length, bool tryOnly);
    // With a non-zero expected CRC: the CRC-32 of every listed file's bytes in directory order,
    // compared; a difference sets "CRC Mismatch. Expected %lx, got %lx. Will not load
    // AssetBundle".
    void CheckCRC();
    // The CRC-32 over the listed files (zlib's crc32, one running value).
    uint32_t ComputeCRC() const;

    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    std::string GetError() const;
    bool HasError() const;
    std::vector<Entry> GetFiles() const;
    // The bytes of a listed file; false when no file of that name is listed (yet).
    bool ReadFile(const std::string& name, std::vector<uint8_t>& out) const;
    Mutex& GetFileListMutex() const { return m_FileListMutex; }

    // Decoded sizes above this are refused before anything is allocated for them (512 MB;
    // tests lower it).
    static void SetDecodedSizeLimit(uint64_t limit);
    static uint64_t GetDecodedSizeLimit();

    // Told before `Finish` when the data stopped before its end (the stream was destroyed
    // early): a disk-cache decoder then makes no cache entry of what it has.
    void MarkAborted() { m_Aborted.store(true); }
    // The cache folder that holds the files of a stream decoded into the disk cache, once it
    // is in place (the files are read from there); empty for every other stream.
    virtual std::string GetCacheEntryFolder() const { return std::string(); }
    bool IsAborted() const { return m_Aborted.load(); }

protected:
    friend class CacheEntryWriter;

    void SetError(const std::string& error);
    // Refuses a decoded size above the limit (with the error set).
    bool CheckDecodedSize(uint64_t size);

    std::vector<Entry> m_Files;
    mutable Mutex m_FileListMutex;

private:
    std::string m_Error;
    std::atomic<bool> m_HasError{false};
    std::atomic<bool> m_Aborted{false};
    uint32_t m_ExpectedCRC = 0;
};

// The LZMA decoder of "QuarnWeb" containers: the 13-byte header (five property bytes, the
// decoded size as 8 bytes little-endian of which the low four are used), then the data,
// decoded in windows of 256 KB handed to `StoreDecoded`. Bytes after the decoded size (or
// after an end marker) are ignored.
class CompressedFileStream : public FileStream
{
public:
    static constexpr size_t kWindowSize = 0x40000;

    CompressedFileStream();
    ~CompressedFileStream() override;
    void Process(const uint8_t* bytes, size_t length) override;
    void Finish() override;
    uint32_t GetExpectedSize() const override { return m_UncompressedSize; }
    uint32_t GetProcessedSize() const override { return m_DecodedCount.load(std::memory_order_acquire); }

protected:
    // Receives the first `length` bytes of the window, decoded at offset GetProcessedSize().
    virtual void StoreDecoded(size_t length) = 0;
    const uint8_t* GetWindow() const { return m_Window.get(); }

private:
    void FreeDecoder();

    bool m_HeaderDecoded = false;
    bool m_StreamEnded = false;
    lzma_stream m_Lzma = LZMA_STREAM_INIT;
    lzma_allocator m_Allocator;
    bool m_DecoderReady = false;
    uint32_t m_DictionarySize = 0;
    uint32_t m_UncompressedSize = 0;
    std::atomic<uint32_t> m_DecodedCount{0};
    std::unique_ptr<uint8_t[]> m_Window;

    friend struct LzmaAllocatorAccess;
};

// Decodes into memory blocks.
class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    void AddFile(const std::string& name, uint32_t startOffset, uint32_t endOffset) override;
    void Finish() override;
    int GetKind() const override { return kCompressedMemory; }
    // Parses the directory from the first block once one exists; `tryOnly` as in ParseDirectory.
    DirectoryResult ParseDirectoryFromBlocks(bool tryOnly);
    DecodedBlocks& GetBlocks() { return m_Blocks; }

protected:
    void StoreDecoded(size_t length) override;

private:
    DecodedBlocks m_Blocks;
    bool m_BlocksReady = false;
};

// A stored ("QuarnRaw") data region, copied into memory blocks as it arrives.
class UncompressedFileStream : public FileStream
{
public:
    // The size of the data region; false (with the error set) above the decoded-size limit.
    bool SetSize(uint32_t size);
    void Process(const uint8_t* bytes, size_t length) override;
    void AddFile(const std::string& name, uint32_t startOffset, uint32_t endOffset) override;
    void Finish() override;
    int GetKind() const override { return kUncompressedMemory; }
    uint32_t GetExpectedSize() const override { return m_ExpectedSize; }
    uint32_t GetProcessedSize() const override { return m_ProcessedCount.load(std::memory_order_acquire); }
    DirectoryResult ParseDirectoryFromBlocks(bool tryOnly);
    DecodedBlocks& GetBlocks() { return m_Blocks; }

protected:
    uint32_t m_ExpectedSize = 0;
    std::atomic<uint32_t> m_ProcessedCount{0};

private:
    bool m_BlocksReady = false;
    DecodedBlocks m_Blocks;
};

// Whether the shared 8 MB LZMA dictionary is handed out now, and how often it was handed out.
bool IsSharedLzmaDictionaryInUse();
int GetSharedLzmaDictionaryUseCount();
