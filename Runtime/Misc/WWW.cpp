#include "Runtime/Misc/WWW.h"

#include "Runtime/Threads/ThreadHelpers.h"

#include <mutex>
#include <vector>

namespace
{
WWWFactory g_Factory = nullptr;
std::mutex g_PendingReleasesMutex;
std::vector<WWW*> g_PendingReleases;
} // namespace

WWW::WWW(bool cached, int cacheVersion, uint32_t crc) : m_Cached(cached), m_CacheVersion(cacheVersion), m_CRC(crc) {}

WWW::~WWW() = default;

void WWW::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void WWW::FeedWebStream(bool)
{
    // Without a stream decoder the bytes are only counted, so a later decoder sees where the
    // stream stands.
    m_BytesFed = GetPartialSize();
}

bool WWW::IsDone() { return IsDownloadFinished(); }

void SetWWWFactory(WWWFactory factory) { g_Factory = factory; }

WWW* CreateWWW(const char* url, const void* postData, int postLength, const WWW::HeaderMap& headers, bool cached,
               int cacheVersion, uint32_t crc)
{
    return g_Factory ? g_Factory(url, postData, postLength, headers, cached, cacheVersion, crc) : nullptr;
}

void ReleaseWWWOnMainThread(WWW* download)
{
    if (!download)
        return;
    if (CurrentThreadIsMainThread())
    {
        download->Release();
        return;
    }
    std::lock_guard<std::mutex> lock(g_PendingReleasesMutex);
    g_PendingReleases.push_back(download);
}

void ProcessPendingWWWReleases()
{
    std::vector<WWW*> pending;
    {
        std::lock_guard<std::mutex> lock(g_PendingReleasesMutex);
        pending.swap(g_PendingReleases);
    }
    for (WWW* download : pending)
        download->Release();
}
