/*
 * Turns the data region of a container, LZMA-compressed or stored, into files held in memory
 * blocks. Process puts decoded bytes into DecodedBlocks, through StoreDecoded when compressed, and
 * moves the processed count on afterwards. ParseDirectory reads the table at the front and hands
 * each entry to the subclass's AddFile, which decides whether it is listed yet. Finish parses
 * again, this time reporting a cut-off directory, and compares the CRC. m_FileListMutex guards the
 * file list and error text, while one LZMA dictionary is shared by all streams under a mutex of
 * its own.
 */
#include "Runtime/Streaming/FileStream.h"

#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>

#include <zlib.h>

namespace
{
// Read afresh at each check, so a new limit applies to sizes checked later and not to streams
// already past their check.
std::atomic<uint64_t> g_DecodedSizeLimit{512ull * 1024 * 1024};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Text beyond 511 characters is cut; vsnprintf still ends it with a NUL.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// The bytes 00 01 90 00 give 102400. Each byte is widened before its shift, since a first byte of
// 0x80 or more would not fit a signed int once shifted by 24.
uint32_t ReadBigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }

// The one large allocation of LZMA decoding, an 8 MB dictionary, is kept and handed from
// stream to stream; a second stream decoding at the same time gets its own. The decoder asks
// for the dictionary size rounded up a little, so requests up to the slack are served.
constexpr size_t kSharedDictionarySize = 0x800000;
constexpr size_t kSharedDictionarySlack = 4096;
Mutex g_SharedDictionaryMutex;
uint8_t* g_SharedDictionary = nullptr;
bool g_SharedDictionaryInUse = false;
int g_SharedDictionaryUses = 0;

// Frees the kept dictionary at program exit, because LzmaAllocatorAccess::Free just marks it
// unused and leaves it allocated.
struct SharedDictionaryRelease
{
    ~SharedDictionaryRelease() { std::free(g_SharedDictionary); }
} g_SharedDictionaryRelease;
} // namespace

// The allocation callbacks given to liblzma. They are static so that they fit its C function
// pointers, and reach the stream's private dictionary size through the opaque pointer.
struct LzmaAllocatorAccess
{
    static void* Allocate(void* opaque, size_t count, size_t size)
    {
        const auto* stream = static_cast<const CompressedFileStream*>(opaque);
        // Refuses a product that would wrap around, which would otherwise yield a block smaller
        // than the decoder believes it has.
        if (size != 0 && count > SIZE_MAX / size)
            return nullptr;
        const size_t bytes = count * size;
        // Both tests are needed: the stream's header must name exactly 8 MB, and this request must
        // be the dictionary itself and not one of the small ones. Sizes from 8388608 to 8392704
        // bytes qualify, and the shared block is allocated at the upper end so that each of them
        // fits.
        if (stream->m_DictionarySize == kSharedDictionarySize && bytes >= kSharedDictionarySize &&
            bytes <= kSharedDictionarySize + kSharedDictionarySlack)
        {
            Mutex::AutoLock lock(g_SharedDictionaryMutex);
            if (!g_SharedDictionaryInUse)
            {
                if (!g_SharedDictionary)
                    g_SharedDictionary = static_cast<uint8_t*>(std::malloc(kSharedDictionarySize + kSharedDictionarySlack));
                if (g_SharedDictionary)
                {
                    g_SharedDictionaryInUse = true;
                    ++g_SharedDictionaryUses;
                    return g_SharedDictionary;
                }
            }
        }
        // Reached for other sizes, while another stream holds the shared dictionary, or when the
        // shared block could not be allocated.
        return std::malloc(bytes);
    }
    static void Free(void*, void* pointer)
    {
        {
            Mutex::AutoLock lock(g_SharedDictionaryMutex);
            // The address alone tells the shared block from an ordinary one, so callers need not
            // remember where theirs came from. A null pointer is excluded because it would equal
            // g_SharedDictionary before its first allocation.
            if (pointer && pointer == g_SharedDictionary)
            {
                g_SharedDictionaryInUse = false;
                return;
            }
        }
        std::free(pointer);
    }
};

bool IsSharedLzmaDictionaryInUse()
{
    Mutex::AutoLock lock(g_SharedDictionaryMutex);
    return g_SharedDictionaryInUse;
}

int GetSharedLzmaDictionaryUseCount()
{
    Mutex::AutoLock lock(g_SharedDictionaryMutex);
    return g_SharedDictionaryUses;
}

// --- DecodedBlocks ------------------------------------------------------------------------

DecodedBlocks::~DecodedBlocks()
{
    for (unsigned char* block : m_Table)
        delete[] block;
}

// Drops all stored data. One entry beyond the whole blocks covers a partial last one: 250000 bytes
// give 2 + 1 = 3 entries. Null entries mark blocks that no write has reached.
void DecodedBlocks::Reset(uint32_t size)
{
    for (unsigned char* block : m_Table)
        delete[] block;
    m_Table.assign(size / kBlockSize + 1, nullptr);
}

// Splits the range at block borders. With offset 102000 and length 1000, 400 bytes end block 0 and
// 600 start block 1. On false, the parts before the failing block have already been copied.
bool DecodedBlocks::Write(uint64_t offset, const uint8_t* bytes, size_t length)
{
    while (length > 0)
    {
        const size_t index = size_t(offset / kBlockSize);
        const size_t within = size_t(offset % kBlockSize);
        if (index >= m_Table.size())
            return false;
        if (!m_Table[index])
        {
            m_Table[index] = new (std::nothrow) unsigned char[kBlockSize];
            if (!m_Table[index])
            {
                PrintToConsole("Could not allocate small decompress buffer block (size %d)\n", int(kBlockSize));
                return false;
            }
        }
        const size_t n = std::min(length, kBlockSize - within);
        std::memcpy(m_Table[index] + within, bytes, n);
        bytes += n;
        offset += n;
        length -= n;
    }
    return true;
}

// Walks the blocks as Write does. The zeros stand in for blocks that were never allocated; a new
// block is not cleared, which is why the range must have been written.
void DecodedBlocks::Read(uint64_t offset, uint8_t* out, size_t length) const
{
    while (length > 0)
    {
        const size_t index = size_t(offset / kBlockSize);
        const size_t within = size_t(offset % kBlockSize);
        const size_t n = std::min(length, kBlockSize - within);
        if (index < m_Table.size() && m_Table[index])
            std::memcpy(out, m_Table[index] + within, n);
        else
            std::memset(out, 0, n);
        out += n;
        offset += n;
        length -= n;
    }
}

// --- FileStream ---------------------------------------------------------------------------

void FileStream::SetDecodedSizeLimit(uint64_t limit) { g_DecodedSizeLimit.store(limit); }

uint64_t FileStream::GetDecodedSizeLimit() { return g_DecodedSizeLimit.load(); }

// Replaces any earlier text, and an empty string clears the error state. The flag is kept apart
// from the text so that HasError can be asked without taking the mutex.
void FileStream::SetError(const std::string& error)
{
    Mutex::AutoLock lock(m_FileListMutex);
    m_Error = error;
    m_HasError.store(!error.empty(), std::memory_order_release);
}

std::string FileStream::GetError() const
{
    Mutex::AutoLock lock(m_FileListMutex);
    return m_Error;
}

bool FileStream::HasError() const { return m_HasError.load(std::memory_order_acquire); }

// A size equal to the limit passes.
bool FileStream::CheckDecodedSize(uint64_t size)
{
    if (size <= GetDecodedSizeLimit())
        return true;
    SetError(Format("Invalid Quarn Web File (decoded size %llu is above the limit of %llu bytes).", (unsigned long long)size,
                    (unsigned long long)GetDecodedSizeLimit()));
    return false;
}

std::vector<FileStream::Entry> FileStream::GetFiles() const
{
    Mutex::AutoLock lock(m_FileListMutex);
    return m_Files;
}

// Entries without blocks, as disk-cache streams list them, are passed over and give false. The
// mutex is held during the copy, so the list cannot be replaced midway.
bool FileStream::ReadFile(const std::string& name, std::vector<uint8_t>& out) const
{
    Mutex::AutoLock lock(m_FileListMutex);
    for (const Entry& entry : m_Files)
        if (entry.name == name && entry.blocks)
        {
            out.resize(entry.endOffset - entry.startOffset);
            entry.blocks->Read(entry.startOffset, out.data(), out.size());
            return true;
        }
    return false;
}

FileStream::DirectoryResult FileStream::ParseDirectory(const uint8_t* data, size_t length, bool tryOnly)
{
    // Held for the entire parse, so other threads never see a half-built list. AddFile and
    // SetError lock the same mutex again on this thread, so Mutex must allow its holder to lock it
    // again.
    Mutex::AutoLock lock(m_FileListMutex);
    m_Files.clear();
    const uint8_t* p = data;
    const uint8_t* end = data + length;
    // Empties the list before returning, so entries read ahead of the cut are not left behind as
    // if they were the full directory.
    auto incomplete = [&] {
        m_Files.clear();
        if (!tryOnly)
            SetError("Invalid Quarn Web File (Can't read Directory).");
        return kDirectoryIncomplete;
    };
    if (end - p < 4)
        return incomplete();
    // The count needs no bound of its own. An entry takes at least 9 bytes, a NUL and two 32-bit
    // numbers, so a count too large for the data runs out of bytes and ends as incomplete.
    const uint32_t count = ReadBigEndian32(p);
    p += 4;
    const uint64_t decodedSize = GetExpectedSize();
    std::set<std::string> names;
    for (uint32_t i = 0; i < count; ++i)
    {
        const void* nul = std::memchr(p, 0, size_t(end - p));
        if (!nul)
            return incomplete();
        std::string name(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(nul) - p);
        p = static_cast<const uint8_t*>(nul) + 1;
        if (end - p < 8)
            return incomplete();
        const uint32_t offset = ReadBigEndian32(p);
        const uint32_t size = ReadBigEndian32(p + 4);
        p += 8;
        // Computed in 64 bits, so an offset and size that wrap around 32 bits do not pass.
        const uint64_t fileEnd = uint64_t(offset) + size;
        // More data cannot mend such an entry, so the error is set even with `tryOnly`. Offset
        // 0xFFFFFFF0 with size 0x20 ends at 0x100000010 and is refused, whereas a 32-bit sum would
        // be 0x10.
        if (fileEnd > decodedSize || !names.insert(name).second)
        {
            m_Files.clear();
            SetError("Invalid Quarn Web File (directory entry \"" + name +
                     (fileEnd > decodedSize ? "\" lies outside the decoded data)." : "\" is listed twice)."));
            return kDirectoryInvalid;
        }
        // The cast loses nothing, as fileEnd is at most the 32-bit decoded size. AddFile may leave
        // the entry out, so a complete directory does not mean that every file is listed.
        AddFile(name, offset, uint32_t(fileEnd));
    }
    return kDirectoryComplete;
}

// Covers file contents alone; the directory and gaps between files do not count. A file of 250000
// bytes goes through in chunks of 102400, 102400 and 45200.
uint32_t FileStream::ComputeCRC() const
{
    Mutex::AutoLock lock(m_FileListMutex);
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<uint8_t> chunk(DecodedBlocks::kBlockSize);
    for (const Entry& entry : m_Files)
    {
        if (!entry.blocks)
            continue;
        for (uint64_t at = entry.startOffset; at < entry.endOffset;)
        {
            const size_t n = size_t(std::min<uint64_t>(chunk.size(), entry.endOffset - at));
            entry.blocks->Read(at, chunk.data(), n);
            crc = crc32(crc, chunk.data(), uInt(n));
            at += n;
        }
    }
    return uint32_t(crc);
}

void FileStream::CheckCRC()
{
    // Zero means that no CRC was given.
    if (m_ExpectedCRC == 0)
        return;
    const uint32_t computed = ComputeCRC();
    if (computed != m_ExpectedCRC)
        SetError(Format("CRC Mismatch. Expected %lx, got %lx. Will not load AssetBundle", (unsigned long)m_ExpectedCRC,
                        (unsigned long)computed));
}

// --- CompressedFileStream -----------------------------------------------------------------

CompressedFileStream::CompressedFileStream()
{
    m_Allocator.alloc = &LzmaAllocatorAccess::Allocate;
    m_Allocator.free = &LzmaAllocatorAccess::Free;
    // liblzma gets this object's address back in Allocate, so the stream must stay where it is
    // while a decoder exists.
    m_Allocator.opaque = this;
}

CompressedFileStream::~CompressedFileStream() { FreeDecoder(); }

// May be called repeatedly: Finish and the destructor both do. lzma_end returns the dictionary
// through Free, which makes the shared one available to the next stream.
void CompressedFileStream::FreeDecoder()
{
    if (m_DecoderReady)
    {
        lzma_end(&m_Lzma);
        m_DecoderReady = false;
    }
    m_Window.reset();
}

void CompressedFileStream::Process(const uint8_t* bytes, size_t length)
{
    if (HasError())
        return;
    if (!m_HeaderDecoded)
    {
        // The first piece must hold the whole 13-byte header, as it is not gathered across calls.
        if (length <= 12)
        {
            SetError(Format("Invalid Quarn Web File (LZMA header to short, got %d, needed %d).", int(length), 13));
            return;
        }
        const uint32_t size = uint32_t(bytes[5]) | uint32_t(bytes[6]) << 8 | uint32_t(bytes[7]) << 16 | uint32_t(bytes[8]) << 24;
        if (!CheckDecodedSize(size))
            return;
        // Set before liblzma allocates anything, because Allocate compares it with the shared
        // size.
        m_DictionarySize = uint32_t(bytes[1]) | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]) << 16 | uint32_t(bytes[4]) << 24;
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_ret result = lzma_properties_decode(&filters[0], &m_Allocator, bytes, 5);
        if (result == LZMA_OK)
        {
            // A match never reaches further back than the data decoded, so a stored dictionary
            // larger than the decoded size (up to 4 GB) is cut to it rather than allocated.
            // The shared 8 MB dictionary is bounded already and kept as it is.
            auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
            // A 64 MB dictionary for 1 MB of data is cut to 1 MB. LZMA_DICT_SIZE_MIN is the floor
            // for tiny streams, since liblzma accepts no smaller dictionary.
            if (m_DictionarySize != kSharedDictionarySize)
                options->dict_size = std::min<uint32_t>(options->dict_size, std::max<uint32_t>(size, LZMA_DICT_SIZE_MIN));
            // Must be in place before the decoder is created, so that its memory is both taken and
            // returned through the same callbacks.
            m_Lzma.allocator = &m_Allocator;
            result = lzma_raw_decoder(&m_Lzma, filters);
            // lzma_properties_decode allocated the options with m_Allocator, and the caller has to
            // free them the same way once the decoder is set up.
            LzmaAllocatorAccess::Free(nullptr, filters[0].options);
        }
        if (result != LZMA_OK)
        {
            SetError(Format("Invalid Quarn Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)", int(result),
                            bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]));
            return;
        }
        m_DecoderReady = true;
        m_UncompressedSize = size;
        m_Window.reset(new (std::nothrow) uint8_t[kWindowSize]);
        if (!m_Window)
            return;
        m_HeaderDecoded = true;
        bytes += 13;
        length -= 13;
    }
    if (!m_Window)
        return;
    m_Lzma.next_in = bytes;
    m_Lzma.avail_in = length;
    while (m_Lzma.avail_in > 0 && !m_StreamEnded && GetProcessedSize() < m_UncompressedSize)
    {
        const size_t missing = m_UncompressedSize - GetProcessedSize();
        // Output space is capped at what the header promised, so decoding cannot run past it. With
        // 300000 bytes expected and 262144 done, the step is 37856.
        const size_t step = std::min(kWindowSize, missing);
        m_Lzma.next_out = m_Window.get();
        m_Lzma.avail_out = step;
        const size_t inputBefore = m_Lzma.avail_in;
        const lzma_ret result = lzma_code(&m_Lzma, LZMA_RUN);
        if (result != LZMA_OK && result != LZMA_STREAM_END)
        {
            SetError("Invalid Quarn Web File (Decompression Failure).");
            return;
        }
        const size_t produced = step - m_Lzma.avail_out;
        if (produced > 0)
        {
            // StoreDecoded takes its offset from GetProcessedSize(), so the count moves on after
            // it. The release store also lets a thread that reads the new count see the bytes
            // behind it.
            StoreDecoded(produced);
            m_DecodedCount.store(uint32_t(GetProcessedSize() + produced), std::memory_order_release);
        }
        if (result == LZMA_STREAM_END)
            m_StreamEnded = true;
        // A step that neither consumed nor produced anything cannot make progress with this piece.
        if (produced == 0 && m_Lzma.avail_in == inputBefore)
            break;
    }
    // The input belongs to the caller and is not kept after this call.
    m_Lzma.next_in = nullptr;
    m_Lzma.avail_in = 0;
}

void CompressedFileStream::Finish() { FreeDecoder(); }

// --- CompressedFileStreamMemory -----------------------------------------------------------

void CompressedFileStreamMemory::StoreDecoded(size_t length)
{
    // The table waits for the first decoded bytes because the size is known once the header has
    // been read.
    if (!m_BlocksReady)
    {
        m_Blocks.Reset(GetExpectedSize());
        m_BlocksReady = true;
    }
    m_Blocks.Write(GetProcessedSize(), GetWindow(), length);
}

void CompressedFileStreamMemory::AddFile(const std::string& name, uint32_t startOffset, uint32_t endOffset)
{
    Mutex::AutoLock lock(m_FileListMutex);
    // Lists a file once all its bytes are there. One at 5000 to 9000 is left out while 8000 bytes
    // are decoded and appears when the directory is parsed again later.
    if (GetProcessedSize() >= endOffset)
        m_Files.push_back(Entry{name, endOffset, &m_Blocks, startOffset});
}

FileStream::DirectoryResult CompressedFileStreamMemory::ParseDirectoryFromBlocks(bool tryOnly)
{
    if (!m_BlocksReady || !m_Blocks.HasFirstBlock())
        return kDirectoryIncomplete;
    // The directory limit equals the block size, so the parse stays inside block 0 and can read it
    // as one contiguous run.
    const size_t available = std::min<size_t>(kDirectoryLimit, GetProcessedSize());
    return ParseDirectory(m_Blocks.FirstBlock(), available, tryOnly);
}

void CompressedFileStreamMemory::Finish()
{
    if (!HasError())
    {
        // Parsing again, with all data in, lists the files that earlier attempts left out. The CRC
        // needs that full list, so it comes second.
        ParseDirectoryFromBlocks(false);
        if (!HasError())
            CheckCRC();
    }
    // Runs after an error too, so the decoder's memory is given back either way.
    CompressedFileStream::Finish();
}

// --- UncompressedFileStream ---------------------------------------------------------------

bool UncompressedFileStream::SetSize(uint32_t size)
{
    // Call this before the first piece: Process sizes the block table and checks its bounds with
    // the value stored here.
    if (!CheckDecodedSize(size))
        return false;
    m_ExpectedSize = size;
    return true;
}

void UncompressedFileStream::Process(const uint8_t* bytes, size_t length)
{
    if (HasError())
        return;
    if (!m_BlocksReady)
    {
        m_Blocks.Reset(m_ExpectedSize);
        m_BlocksReady = true;
    }
    const uint64_t processed = GetProcessedSize();
    // Summed in 64 bits, and a piece that goes too far is refused whole. With 900 of 1000 bytes
    // in, a piece of 200 stores nothing.
    if (processed + length > m_ExpectedSize)
    {
        const std::string error = Format("Processing more than expected, %llu < %u", (unsigned long long)(processed + length), m_ExpectedSize);
        ErrorString(error);
        SetError(error);
        return;
    }
    m_Blocks.Write(processed, bytes, length);
    // Raised after the copy, so a reader of the count finds the bytes in place.
    m_ProcessedCount.store(uint32_t(processed + length), std::memory_order_release);
}

void UncompressedFileStream::AddFile(const std::string& name, uint32_t startOffset, uint32_t endOffset)
{
    Mutex::AutoLock lock(m_FileListMutex);
    if (GetProcessedSize() >= endOffset)
        m_Files.push_back(Entry{name, endOffset, &m_Blocks, startOffset});
}

FileStream::DirectoryResult UncompressedFileStream::ParseDirectoryFromBlocks(bool tryOnly)
{
    if (!m_BlocksReady || !m_Blocks.HasFirstBlock())
        return kDirectoryIncomplete;
    const size_t available = std::min<size_t>(kDirectoryLimit, GetProcessedSize());
    return ParseDirectory(m_Blocks.FirstBlock(), available, tryOnly);
}

void UncompressedFileStream::Finish()
{
    if (HasError())
        return;
    ParseDirectoryFromBlocks(false);
    if (!HasError())
        CheckCRC();
}
