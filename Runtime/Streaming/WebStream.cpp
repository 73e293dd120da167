/*
 * Passes downloaded bytes from a producer to one worker thread per stream and tracks how many
 * levels the decoded data covers. FeedData queues filled chunks; WorkerLoop takes them in order,
 * and ProcessChunk parses the header, creates the decoder and hands it the payload, until EndStep
 * checks the length and finishes. Update compares the decoder's progress with the header's level
 * table and takes a completed stream off the global list. The list, queue, pool and error text
 * have separate mutexes, and atomic flags announce state between the threads.
 */
#include "Runtime/Streaming/WebStream.h"

#include "Runtime/Streaming/FileStreamDiskCache.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
// The live streams and the lock of the list, the reference counts and decoder creation.
Mutex g_StreamsMutex;
WebStream* g_FirstStream = nullptr;
WebStream* g_LastStream = nullptr;

// Free chunk buffers for reuse.
Mutex g_PoolMutex;
std::vector<uint8_t*> g_Pool;

// Declared after g_Pool, so it is destroyed first at exit and the vector is still valid while its
// buffers are freed.
struct PoolRelease
{
    ~PoolRelease()
    {
        for (uint8_t* buffer : g_Pool)
            delete[] buffer;
    }
} g_PoolRelease;

constexpr double kWaitSeconds = 0.05;
} // namespace

WebStream::WebStream(const char* cachePath, int cacheVersion, uint32_t expectedCRC)
    : m_CachePath(cachePath ? cachePath : ""), m_CacheVersion(cacheVersion), m_ExpectedCRC(expectedCRC)
{
    {
        Mutex::AutoLock lock(g_StreamsMutex);
        m_Previous = g_LastStream;
        if (g_LastStream)
            g_LastStream->m_Next = this;
        else
            g_FirstStream = this;
        g_LastStream = this;
        m_Linked = true;
    }
    m_Thread.SetName("QuarnWebStream");
    m_Thread.Run(&WebStream::WorkerEntry, this);
}

// Joins the worker before freeing anything it uses; the quit flag must come before the join, or
// the worker would keep waiting for data.
WebStream::~WebStream()
{
    m_Quit.store(true);
    m_Wake.notify_all();
    m_Thread.WaitForExit();
    m_Decoder.reset();
    for (const Chunk& chunk : m_Queue)
        ReturnChunkBuffer(chunk.buffer);
    m_Queue.clear();
    Mutex::AutoLock lock(g_StreamsMutex);
    Unlink();
}

// The caller holds g_StreamsMutex. Both Update, when all levels are in, and the destructor call
// this, so a second call must do nothing.
void WebStream::Unlink()
{
    if (!m_Linked)
        return;
    (m_Previous ? m_Previous->m_Next : g_FirstStream) = m_Next;
    (m_Next ? m_Next->m_Previous : g_LastStream) = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Linked = false;
}

void WebStream::Retain()
{
    Mutex::AutoLock lock(g_StreamsMutex);
    ++m_ReferenceCount;
}

void WebStream::Release()
{
    bool destroy;
    {
        Mutex::AutoLock lock(g_StreamsMutex);
        // The count starts at 0, so a Release without a Retain gives -1 and destroys the stream
        // too.
        destroy = --m_ReferenceCount <= 0;
    }
    // Outside the list mutex: the destructor joins the worker, which takes it.
    if (destroy)
        delete this;
}

int WebStream::GetReferenceCount() const
{
    Mutex::AutoLock lock(g_StreamsMutex);
    return m_ReferenceCount;
}

std::string WebStream::GetError() const
{
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_Error;
}

std::string WebStream::GetCachePath() const
{
    Mutex::AutoLock lock(m_ErrorMutex);
    return m_CachePath;
}

FileStream* WebStream::GetDecoder() const
{
    Mutex::AutoLock lock(g_StreamsMutex);
    return m_Decoder.get();
}

void WebStream::Fail(const std::string& error)
{
    {
        Mutex::AutoLock lock(m_ErrorMutex);
        m_Error = error;
    }
    // Set after the text, so a thread that sees HasError finds the message in place.
    m_HasError.store(true, std::memory_order_release);
}

// Reserves a slot by counting first and undoing it when over the limit: with 9 chunks out, the add
// gives 10, is taken back, and the caller sleeps until the worker returns one. The slot is held
// until ReturnChunkBuffer. Returns null once the stream has failed, because the worker then stops
// freeing slots.
uint8_t* WebStream::AcquireChunkBuffer()
{
    while (m_ChunksInFlight.fetch_add(1) + 1 > kMaxChunksInFlight)
    {
        m_ChunksInFlight.fetch_sub(1);
        if (HasError())
            return nullptr;
        Thread::Sleep(kWaitSeconds);
    }
    {
        Mutex::AutoLock lock(g_PoolMutex);
        if (!g_Pool.empty())
        {
            uint8_t* buffer = g_Pool.back();
            g_Pool.pop_back();
            return buffer;
        }
    }
    return new uint8_t[kChunkSize];
}

void WebStream::ReturnChunkBuffer(uint8_t* buffer)
{
    m_ChunksInFlight.fetch_sub(1);
    Mutex::AutoLock lock(g_PoolMutex);
    if (g_Pool.size() >= size_t(kMaxPooledChunks))
        delete[] buffer;
    else
        g_Pool.push_back(buffer);
}

// Feeding 300000 bytes to an empty queue gives chunks of 131072, 131072 and 37856 bytes; the next
// call tops up the third first if it is still queued.
void WebStream::FeedData(const uint8_t* bytes, size_t length, bool last)
{
    while (length > 0)
    {
        Chunk chunk{0, nullptr};
        {
            // A partly filled tail leaves the queue while it is filled, so the worker can't take a
            // half-written chunk and the copy needs no lock. Only this method appends, which keeps
            // the byte order.
            Mutex::AutoLock lock(m_QueueMutex);
            if (!m_Queue.empty() && m_Queue.back().fill < kChunkSize)
            {
                chunk = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (!chunk.buffer)
        {
            chunk.buffer = AcquireChunkBuffer();
            if (!chunk.buffer)
                return;
        }
        const size_t n = std::min(kChunkSize - chunk.fill, length);
        std::memcpy(chunk.buffer + chunk.fill, bytes, n);
        chunk.fill += n;
        bytes += n;
        length -= n;
        Mutex::AutoLock lock(m_QueueMutex);
        m_Queue.push_back(chunk);
    }
    if (last)
        m_AllDataDelivered.store(true, std::memory_order_release);
    m_Wake.notify_all();
}

uint32_t WebStream::WorkerEntry(void* self)
{
    static_cast<WebStream*>(self)->WorkerLoop();
    return 0;
}

void WebStream::WorkerLoop()
{
    while (!m_Quit.load())
    {
        // Read before the queue is looked at: if it is true, every chunk is already queued, so an
        // empty queue really is the end. Read afterwards, a final chunk queued in between could be
        // missed.
        const bool allDelivered = m_AllDataDelivered.load(std::memory_order_acquire);
        for (;;)
        {
            Chunk chunk{0, nullptr};
            bool atEnd = false;
            {
                Mutex::AutoLock lock(m_QueueMutex);
                if (m_Queue.empty())
                    atEnd = allDelivered;
                // Until the end only full chunks are processed, so the header arrives whole.
                else if (m_Queue.front().fill == kChunkSize || allDelivered)
                {
                    chunk = m_Queue.front();
                    m_Queue.pop_front();
                }
            }
            if (atEnd)
            {
                EndStep();
                return;
            }
            if (!chunk.buffer)
                break;
            const bool ok = ProcessChunk(chunk);
            ReturnChunkBuffer(chunk.buffer);
            if (!ok)
                return;
            if (m_Quit.load())
                break;
        }
        if (m_Quit.load())
            break;
        std::unique_lock<std::mutex> wait(m_WakeMutex);
        // The wait has no predicate, so a notification sent before it starts is lost; the timeout
        // limits the delay to about 0.05 s.
        m_Wake.wait_for(wait, std::chrono::duration<double>(kWaitSeconds));
    }
    // Stopped before the end of the data: the decoder still finishes (a disk-cache decoder
    // makes no entry of partial data).
    if (FileStream* decoder = GetDecoder(); decoder && !m_Finished.load())
    {
        decoder->MarkAborted();
        decoder->Finish();
    }
}

// The header must fit into the first chunk, as any parse result but complete fails the stream.
// Returning false ends the worker.
bool WebStream::ProcessChunk(const Chunk& chunk)
{
    const uint8_t* bytes = chunk.buffer;
    size_t length = chunk.fill;
    if (!m_HeaderParsed.load())
    {
        if (ParseStreamHeader(m_Header, bytes, bytes + length) != kStreamHeaderComplete)
        {
            Fail("Invalid Quarn Web File (Can't parse header).");
            m_Quit.store(true);
            return false;
        }
        bytes += m_Header.headerSize;
        length -= m_Header.headerSize;
        m_HeaderParsed.store(true, std::memory_order_release);
    }
    bool createdNow = false;
    if (!GetDecoder())
    {
        std::unique_ptr<FileStream> decoder = MakeDecoder(!GetCachePath().empty());
        if (!decoder)
            return false;
        Mutex::AutoLock lock(g_StreamsMutex);
        m_Decoder = std::move(decoder);
        createdNow = true;
    }
    FileStream* decoder = GetDecoder();
    if (!decoder->HasError() && length > 0)
        decoder->Process(bytes, length);
    const int kind = decoder->GetKind();
    // Only the chunk that created the decoder can be replayed: the buffers of earlier chunks have
    // already been returned, so a later cache error fails the stream below.
    if (decoder->HasError() && createdNow && (kind == FileStream::kCompressedDiskCache || kind == FileStream::kUncompressedDiskCache))
    {
        // The cache could not take the download: it is decoded into memory instead.
        std::unique_ptr<FileStream> memory = MakeDecoder(false);
        if (!memory)
            return false;
        std::unique_ptr<FileStream> failed;
        {
            Mutex::AutoLock lock(g_StreamsMutex);
            failed = std::move(m_Decoder);
            m_Decoder = std::move(memory);
        }
        failed->Finish();
        failed.reset();
        {
            Mutex::AutoLock lock(m_ErrorMutex);
            m_CachePath.clear();
        }
        decoder = GetDecoder();
        if (!decoder->HasError() && length > 0)
            decoder->Process(bytes, length);
    }
    if (decoder->HasError())
    {
        Fail(decoder->GetError());
        decoder->Finish();
        m_Finished.store(true, std::memory_order_release);
        return false;
    }
    m_BytesProcessed += length;
    return true;
}

// Needs a parsed header. Stored data gets its size up front: a complete size of 1000 with a header
// of 60 gives 940. On null the stream has already been failed.
std::unique_ptr<FileStream> WebStream::MakeDecoder(bool cached)
{
    std::unique_ptr<FileStream> decoder;
    if (m_Header.compressed)
    {
        if (cached)
            decoder = std::make_unique<CompressedFileStreamDiskCache>(GetCachePath(), m_CacheVersion);
        else
            decoder = std::make_unique<CompressedFileStreamMemory>();
    }
    else
    {
        // A stored region is complete size − header size bytes; a complete size below the
        // header size (every version 1 header has 0) leaves no size to trust.
        if (m_Header.completeFileSize < m_Header.headerSize)
        {
            Fail("Invalid Quarn Web File (stored data without a complete file size).");
            m_Quit.store(true);
            return nullptr;
        }
        std::unique_ptr<UncompressedFileStream> stored;
        if (cached)
            stored = std::make_unique<UncompressedFileStreamDiskCache>(GetCachePath(), m_CacheVersion);
        else
            stored = std::make_unique<UncompressedFileStream>();
        stored->SetSize(m_Header.completeFileSize - m_Header.headerSize);
        decoder = std::move(stored);
    }
    decoder->SetExpectedCRC(m_ExpectedCRC);
    return decoder;
}

// An end without any chunk leaves no decoder and counts as a bad length. m_Finished is set last,
// so whoever sees it also sees an error raised by Finish.
void WebStream::EndStep()
{
    FileStream* decoder = GetDecoder();
    if (!decoder || (decoder->GetProcessedSize() != decoder->GetExpectedSize() && !HasError()))
    {
        Fail("Bad file length.");
        if (decoder)
            decoder->Finish();
        m_Finished.store(true, std::memory_order_release);
        return;
    }
    decoder->Finish();
    if (decoder->HasError())
        Fail(decoder->GetError());
    m_Finished.store(true, std::memory_order_release);
}

void WebStream::Update()
{
    // GetDecoder locks g_StreamsMutex, which UpdateAllWebStreams and WaitAndUpdate already hold,
    // so Mutex must let the same thread lock it again. A non-null decoder also means the header is
    // parsed.
    FileStream* decoder = GetDecoder();
    if (HasError() || !decoder)
        return;
    const uint32_t processed = decoder->GetProcessedSize();
    size_t available = size_t(m_LevelsAvailable);
    // With level ends at 100, 250 and 400 and 300 bytes decoded, two levels are available.
    while (available < m_Header.levels.size() && m_Header.levels[available].second <= processed)
        ++available;
    if (available == size_t(m_LevelsAvailable))
        return;
    const int kind = decoder->GetKind();
    if (kind == FileStream::kCompressedDiskCache || kind == FileStream::kUncompressedDiskCache)
    {
        // Levels of a disk-cache decoder become available together at the end; those of a memory
        // decoder as they arrive, once its directory can be read.
        if (!IsFinished())
            return;
    }
    else
    {
        FileStream::DirectoryResult result;
        if (auto* lzma = dynamic_cast<CompressedFileStreamMemory*>(decoder))
            result = lzma->ParseDirectoryFromBlocks(true);
        else
            result = static_cast<UncompressedFileStream*>(decoder)->ParseDirectoryFromBlocks(true);
        if (result != FileStream::kDirectoryComplete)
            return;
    }
    m_LevelsAvailable = int(available);
    m_FirstLevelsLoaded.store(available >= m_Header.levelsToLoadFirst, std::memory_order_release);
    if (available == m_Header.levels.size())
    {
        Mutex::AutoLock lock(g_StreamsMutex);
        Unlink();
    }
}

void WebStream::WaitAndUpdate()
{
    // Waits before locking: the worker takes g_StreamsMutex in GetDecoder and could not end while
    // this thread held it.
    m_Thread.WaitForExit(false);
    Mutex::AutoLock lock(g_StreamsMutex);
    Update();
}

void UpdateAllWebStreams()
{
    Mutex::AutoLock lock(g_StreamsMutex);
    for (WebStream* stream = g_FirstStream; stream;)
    {
        // Read first, because Update may unlink the stream and clear its m_Next.
        WebStream* next = stream->m_Next;
        stream->Update();
        stream = next;
    }
}

int CountLiveWebStreams()
{
    Mutex::AutoLock lock(g_StreamsMutex);
    int count = 0;
    for (WebStream* stream = g_FirstStream; stream; stream = stream->m_Next)
        ++count;
    return count;
}
