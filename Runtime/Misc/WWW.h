// The engine's download object: a reference-counted transfer that the platform carries out
// (`CreateWWW` makes the platform's kind, installed by the shell at start-up) and that the
// player loop and scripts poll. The last `Release` deletes it; `Retain`/`Release` are safe
// from any thread, everything else runs on the main thread.
//
// A download whose bytes begin with a streamed-container header is decoded while it arrives
// by a `WebStream`: `FeedWebStream` recognises the header and hands the stream every new
// byte, and `IsDone` then follows the stream (done at once on its error, else when its first
// levels are decoded and, with an expected CRC, when it finished). Any other download is done
// when the platform's transfer ends.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class AssetBundle;
class AudioClip;
class Object;
class WebStream;

// The estimated seconds left: remaining bytes (not below 0) over the rate so far, the elapsed
// time taken as at least 0.1 s; 0 while nothing was received (no rate to divide by).
double EstimateDownloadRate(size_t bytesDone, size_t bytesTotal, double startTime, double now);

class WWW
{
public:
    using HeaderMap = std::map<std::string, std::string>;

    WWW(bool cached, int cacheVersion, uint32_t crc);
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    virtual const uint8_t* GetData() = 0;
    // The bytes received so far may be read from another thread (the sound mixer playing a clip
    // fed by the download) between LockPartialData and UnlockPartialData: while they are locked
    // the platform neither grows nor moves them. IsDownloadFinished is safe from any thread.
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
    // Called by the platform whenever bytes arrived, and once more with `finished` at the end.
    virtual void FeedWebStream(bool finished);
    virtual size_t GetExpectedSize() { return GetStreamedSize(); }
    virtual WebStream* GetWebStream() { return m_WebStream; }
    // Whether the decoded container goes to the disk cache.
    virtual bool IsCached() const;
    // Stored; with a web stream also applied to its worker thread.
    virtual void SetThreadPriority(int priority);

    // Answers a cached bundle request (kind 2); no request of this engine is one.
    virtual AssetBundle* GetAssetBundleFromStream() { return nullptr; }

    // Null until the transfer ended; then the bundle made from the download's container
    // (once per stream), or null with the reason logged. Defined with the asset bundles.
    AssetBundle* GetAssetBundle();
    // From the web stream when there is one, else the platform's done flag.
    bool IsDone();
    // The complete file size of the container header once parsed, else 0.
    size_t GetStreamedSize() const;
    size_t GetBytesFedToStream() const { return m_BytesFed; }
    int GetCacheVersion() const { return m_CacheVersion; }
    uint32_t GetCRC() const { return m_CRC; }
    int GetThreadPriority() const { return m_ThreadPriority; }

    // The audio clip this download feeds, which holds a reference to it; null when none.
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }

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
    WebStream* m_WebStream = nullptr;
    AudioClip* m_AudioClip = nullptr;
    bool m_StreamRecognised = false;
    size_t m_HeaderTriedSize = 0; // the bytes present at the last try of an incomplete header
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
