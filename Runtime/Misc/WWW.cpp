#include "Runtime/Misc/WWW.h"

#include "Runtime/Streaming/WebStream.h"
#include "Runtime/Threads/ThreadHelpers.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace
{
WWWFactory g_Factory = nullptr;
std::mutex g_PendingWWWReleasesMutex;
std::vector<WWW*> g_PendingWWWReleases;
} // namespace

WWW::WWW(bool cached, int cacheVersion, uint32_t crc) : m_Cached(cached), m_CacheVersion(cacheVersion), m_CRC(crc) {}

WWW::~WWW()
{
    if (m_WebStream)
        m_WebStream->Release();
}

void WWW::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void WWW::FeedWebStream(bool finished)
{
    // The header is parsed from the start of the bytes each time it is tried: a header still
    // incomplete is tried again only once the bytes have doubled (or at the end), so a long
    // download costs no more than twice its size in parsing however small its pieces are.
    if (!m_StreamRecognised && (finished || GetPartialSize() >= 2 * m_HeaderTriedSize))
    {
        LockPartialData();
        StreamHeader header;
        const uint8_t* bytes = GetPartialData();
        const size_t size = GetPartialSize();
        const int result = bytes ? ParseStreamHeader(header, bytes, bytes + size) : kStreamHeaderNeedsMoreBytes;
        UnlockPartialData();
        m_HeaderTriedSize = std::max<size_t>(size, 1);
        if (result == kStreamHeaderInvalid)
            m_StreamRecognised = true;
        else if (result == kStreamHeaderComplete)
        {
            const std::string url = m_Cached ? GetUrl() : std::string();
            m_WebStream = new WebStream(m_Cached ? url.c_str() : nullptr, m_Cached ? m_CacheVersion : 0, m_CRC);
            m_WebStream->SetThreadPriority(m_ThreadPriority);
            m_WebStream->Retain();
            m_StreamRecognised = true;
        }
    }
    if (m_WebStream)
    {
        LockPartialData();
        const uint8_t* bytes = GetPartialData();
        const size_t size = GetPartialSize();
        if (size > m_BytesFed || finished)
            m_WebStream->FeedData(bytes + m_BytesFed, size - std::min(size, m_BytesFed), finished);
        m_BytesFed = std::max(size, m_BytesFed);
        UnlockPartialData();
    }
}

bool WWW::IsDone()
{
    if (!m_WebStream)
        return IsDownloadFinished();
    if (m_WebStream->HasError())
        return true;
    return m_WebStream->AreFirstLevelsLoaded() && (m_WebStream->GetExpectedCRC() == 0 || m_WebStream->IsFinished());
}

size_t WWW::GetStreamedSize() const { return m_WebStream ? m_WebStream->GetCompleteFileSize() : 0; }

bool WWW::IsCached() const { return m_WebStream ? !m_WebStream->GetCachePath().empty() : m_Cached; }

void WWW::SetThreadPriority(int priority)
{
    m_ThreadPriority = priority;
    if (m_WebStream)
        m_WebStream->SetThreadPriority(priority);
}

double EstimateDownloadRate(size_t bytesDone, size_t bytesTotal, double startTime, double now)
{
    if (bytesDone == 0)
        return 0.0;
    const double elapsed = std::max(now - startTime, 0.1);
    const double remaining = bytesTotal > bytesDone ? double(bytesTotal - bytesDone) : 0.0;
    return remaining / (double(bytesDone) / elapsed);
}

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
    std::lock_guard<std::mutex> lock(g_PendingWWWReleasesMutex);
    g_PendingWWWReleases.push_back(download);
}

void ProcessPendingWWWReleases()
{
    std::vector<WWW*> pending;
    {
        std::lock_guard<std::mutex> lock(g_PendingWWWReleasesMutex);
        pending.swap(g_PendingWWWReleases);
    }
    for (WWW* download : pending)
        download->Release();
}
