// Decodes one streamed container while it downloads. The download side (the main thread)
// hands it bytes, which are copied into 128 KB chunks; the stream's worker thread parses the
// header from the first chunk, picks the decoder and feeds it every chunk, then finishes it.
// Once per frame `UpdateAllWebStreams` counts the levels whose data is decoded. Memory is
// bounded: at most 9 chunks are in flight per stream, the producer waits beyond that.
// A request with a cache path decodes into the disk cache (FileStreamDiskCache.h); when that
// fails on the first chunk, the stream falls back to decoding into memory.
// A stream is destroyed by its last `Release`, outside the global stream mutex, because its
// worker takes that mutex.
#pragma once

#include "Runtime/Streaming/FileStream.h"
#include "Runtime/Streaming/StreamHeader.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

class WebStream
{
public:
    static constexpr size_t kChunkSize = 0x20000;
    static constexpr int kMaxChunksInFlight = 9;
    static constexpr int kMaxPooledChunks = 4;

    // Starts the worker and joins the list of live streams. `cachePath` null or empty: not
    // cached. The reference count starts at 0: the creator retains.
    WebStream(const char* cachePath, int cacheVersion, uint32_t expectedCRC);
    WebStream(const WebStream&) = delete;
    WebStream& operator=(const WebStream&) = delete;

    void Retain();
    // Destroys the stream when the count drops to 0 or below.
    void Release();

    // Main thread: appends the bytes to the chunk queue; `last` marks the end of the data.
    // Waits (0.05 s at a time) while the stream has 9 chunks in flight; gives up quietly when
    // the stream is in error.
    void FeedData(const uint8_t* bytes, size_t length, bool last);
    // Main thread, once per frame: the levels whose data is decoded, and whether the first
    // part is complete.
    void Update();
    // Waits for the worker to end (all data processed, or an error), then updates.
    void WaitAndUpdate();
    void SetThreadPriority(int priority) { m_Thread.SetPriority(priority); }

    bool HasError() const { return m_HasError.load(std::memory_order_acquire); }
    std::string GetError() const;
    bool IsFinished() const { return m_Finished.load(std::memory_order_acquire); }
    bool AreFirstLevelsLoaded() const { return m_FirstLevelsLoaded.load(std::memory_order_acquire); }
    bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }
    // The complete file size of a parsed header, else 0.
    uint32_t GetCompleteFileSize() const { return IsHeaderParsed() ? m_Header.completeFileSize : 0; }
    const StreamHeader& GetHeader() const { return m_Header; }
    int GetLevelsAvailable() const { return m_LevelsAvailable; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    // Empty when not cached, or once a failing cache write fell back to memory.
    std::string GetCachePath() const;
    int GetCacheVersion() const { return m_CacheVersion; }
    // The decoder; null until the header is parsed. Its file list is read under its mutex.
    FileStream* GetDecoder() const;
    int GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID; }
    void SetAssetBundleInstanceID(int id) { m_AssetBundleInstanceID = id; }
    int GetReferenceCount() const;
    int GetChunksInFlight() const { return m_ChunksInFlight.load(); }

private:
    ~WebStream();

    struct Chunk
    {
        size_t fill;
        uint8_t* buffer;
    };

    static uint32_t WorkerEntry(void* self);
    void WorkerLoop();
    bool ProcessChunk(const Chunk& chunk);
    std::unique_ptr<FileStream> MakeDecoder(bool cached);
    void EndStep();
    void Fail(const std::string& error);
    uint8_t* AcquireChunkBuffer();
    void ReturnChunkBuffer(uint8_t* buffer);
    void Unlink();

    friend void UpdateAllWebStreams();
    friend int CountLiveWebStreams();

    WebStream* m_Previous = nullptr;
    WebStream* m_Next = nullptr;
    bool m_Linked = false;
    std::atomic<int> m_ChunksInFlight{0};
    std::string m_CachePath;
    int m_CacheVersion;
    int m_LevelsAvailable = 0;
    int m_ReferenceCount = 0;
    uint64_t m_BytesProcessed = 0;
    int m_AssetBundleInstanceID = 0;
    uint32_t m_ExpectedCRC;
    std::atomic<bool> m_FirstLevelsLoaded{false};
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_Quit{false};
    std::atomic<bool> m_AllDataDelivered{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_HasError{false};
    mutable Mutex m_ErrorMutex;
    std::string m_Error;
    StreamHeader m_Header;
    std::unique_ptr<FileStream> m_Decoder;
    Mutex m_QueueMutex;
    std::deque<Chunk> m_Queue;
    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
    Thread m_Thread;
};

// Main thread, once per frame before the preload manager's step.
void UpdateAllWebStreams();
// The streams still waiting for levels.
int CountLiveWebStreams();
