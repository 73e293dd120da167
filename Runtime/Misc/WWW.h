// The engine's download object: a reference-counted transfer that the platform carries out
// (`CreateWWW` makes the platform's kind, installed by the shell at start-up) and that the
// player loop and scripts poll. The last `Release` deletes it; `Retain`/`Release` are safe
// from any thread, everything else runs on the main thread.
//
// No streamed container is decoded here yet: `FeedWebStream` counts what it was fed and never
// makes a web stream, so `IsDone` is always the platform's done flag.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class Object;

class WWW
{
public:
    using HeaderMap = std::map<std::string, std::string>;

    WWW(bool cached, int cacheVersion, uint32_t crc);
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // Null while there is no error.
    virtual const char* GetError() = 0;
    virtual std::string GetUrl() = 0;
    virtual std::string GetResponseHeaders() = 0;
    virtual bool IsDownloadingDone() = 0;
    virtual void WaitForWebStream() {}
    virtual bool HasDownloadedOrMayBlock() { return true; }
    // 1 a plain download, 2 a cached one.
    virtual int GetType() = 0;
    virtual bool IsDownloadFinished() = 0;
    virtual void FeedWebStream(bool finished);
    virtual size_t GetExpectedSize() { return GetStreamedSize(); }

    // From the web stream when there is one, else the platform's done flag.
    bool IsDone();
    // The total size a parsed stream header announced: 0, as no stream is parsed here.
    size_t GetStreamedSize() const { return 0; }
    size_t GetBytesFedToStream() const { return m_BytesFed; }
    bool IsCached() const { return m_Cached; }
    int GetCacheVersion() const { return m_CacheVersion; }
    uint32_t GetCRC() const { return m_CRC; }
    int GetThreadPriority() const { return m_ThreadPriority; }
    void SetThreadPriority(int priority) { m_ThreadPriority = priority; }

    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_relaxed); }

    using DoneCallback = void (*)(Object* owner, void* userData);
    using DoneCleanup = void (*)(void* userData);
    // Retains the download and calls `callback` (owner, user data) on the main thread once it is
    // done, through a repeating delayed call on the owner that cancels itself then; the call's
    // clean-up releases the download and calls `cleanup` (user data). Defined with the delayed
    // calls (game code).
    void CallWhenDone(DoneCallback callback, Object* owner, void* userData, DoneCleanup cleanup);
    // The delayed call CallWhenDone schedules, so that the owner's waits can be cancelled by
    // callback (each cancelled entry runs its clean-up).
    static DoneCallback GetCallWhenDoneCheck();

protected:
    virtual ~WWW();

private:
    std::atomic<int> m_ReferenceCount{1};
    size_t m_BytesFed = 0;
    bool m_Cached;
    int m_CacheVersion;
    uint32_t m_CRC;
    int m_ThreadPriority = 2;
};

// The platform's download: started at once, holding one reference. Post data of length 0 or
// below (or none) makes a GET. Null when no platform factory is installed.
using WWWFactory = WWW* (*)(const char* url, const void* postData, int postLength, const WWW::HeaderMap& headers, bool cached,
                            int cacheVersion, uint32_t crc);
void SetWWWFactory(WWWFactory factory);
WWW* CreateWWW(const char* url, const void* postData, int postLength, const WWW::HeaderMap& headers, bool cached,
               int cacheVersion, uint32_t crc);

// Gives a reference back from any thread: at once on the main thread; from another thread (the
// runtime's finaliser of a script's request) it is queued for the main thread, so the last
// reference never tears a transfer down beside the main thread that drives it.
void ReleaseWWWOnMainThread(WWW* download);
// Main thread: carries out the queued releases (once per frame, with the loading queue's).
void ProcessPendingWWWReleases();
