// The decoders that write a downloaded container into the disk cache (CachingManager.h)
// instead of memory: the container's files are written, as their bytes are decoded, into a
// temporary folder that holds a locked "__lock" file; `Finish` of a complete, unaborted
// stream (whose CRC matches when one is expected) adds the entry "__info" and moves the
// folder into the cache under the download's entry name. Their file list has no blocks: the
// files are read back from the cache folder. Only plain file names are written (else
// "Couldn't write to cache file!"); every failure leaves its text in the error string, and
// a folder that was not moved into place is deleted with the decoder.
#pragma once

#include "Runtime/Streaming/FileStream.h"

#include <cstdint>
#include <string>
#include <vector>

// The part both disk-cache decoders share: fed the decoded bytes in order.
class CacheEntryWriter
{
public:
    CacheEntryWriter(FileStream& owner, const std::string& url, int version);
    // Closes the files and deletes the temporary folder unless it was moved into the cache.
    ~CacheEntryWriter();
    CacheEntryWriter(const CacheEntryWriter&) = delete;
    CacheEntryWriter& operator=(const CacheEntryWriter&) = delete;

    // The bytes decoded at `offset` (the decoded count before them).
    void Write(uint64_t offset, const uint8_t* bytes, size_t length);
    // Moves the entry into place when `complete` and nothing failed.
    void Finish(bool complete);

    const std::string& GetTempFolder() const { return m_TempFolder; }
    // The entry folder once moved into place, else empty.
    const std::string& GetEntryPath() const { return m_EntryPath; }
    uint64_t GetTotalWritten() const { return m_TotalWritten; }

private:
    bool PrepareFiles();
    void WriteToFiles(uint64_t offset, const uint8_t* bytes, size_t length);
    void CloseCurrentFile();
    bool ChecksumMatches();
    void Fail(const std::string& error);

    FileStream& m_Owner;
    int m_File = -1;        // the file being written
    int m_LockFile = -1;    // "__lock", open and locked while the folder is written
    std::string m_FileName; // the name of the file being written
    std::string m_TempFolder;
    std::string m_Url;
    int m_Version;
    uint64_t m_TotalWritten = 0;
    bool m_DirectoryParsed = false;
    std::vector<FileStream::Entry> m_Directory;
    std::vector<uint8_t> m_Staging; // the first decoded bytes, until the directory is read
    std::string m_EntryPath;
};

// LZMA ("QuarnWeb") containers into the cache.
class CompressedFileStreamDiskCache : public CompressedFileStream
{
public:
    CompressedFileStreamDiskCache(const std::string& url, int version) : m_Writer(*this, url, version) {}
    void AddFile(const std::string& name, uint32_t startOffset, uint32_t endOffset) override;
    void Finish() override;
    int GetKind() const override { return kCompressedDiskCache; }
    std::string GetCacheEntryFolder() const override { return m_Writer.GetEntryPath(); }
    const CacheEntryWriter& GetWriter() const { return m_Writer; }

protected:
    void StoreDecoded(size_t length) override;

private:
    CacheEntryWriter m_Writer;
};

// Stored ("QuarnRaw") containers into the cache.
class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& url, int version) : m_Writer(*this, url, version) {}
    void Process(const uint8_t* bytes, size_t length) override;
    void AddFile(const std::string& name, uint32_t startOffset, uint32_t endOffset) override;
    void Finish() override;
    int GetKind() const override { return kUncompressedDiskCache; }
    std::string GetCacheEntryFolder() const override { return m_Writer.GetEntryPath(); }
    const CacheEntryWriter& GetWriter() const { return m_Writer; }

private:
    CacheEntryWriter m_Writer;
};
