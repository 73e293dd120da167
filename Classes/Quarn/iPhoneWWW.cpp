/*
 * Runs one download over one web connection and keeps the state that the WWW getters report. The
 * constructor starts the transfer and passes itself to the connection as an opaque pointer. The
 * free QuarnWWW functions take such a pointer, cast it back and forward to the member that records
 * the event. Data and end events also feed the web stream, and an event that ends the transfer
 * sets m_Done.
 */
#include "Classes/Quarn/iPhoneWWW.h"

#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/URLServices.h"

#include <algorithm>

namespace Quarn
{
iPhoneWWW::iPhoneWWW(const char* url, const void* postData, int postLength, const HeaderMap& headers, bool cached, int cacheVersion,
                     uint32_t crc)
    : WWW(cached, cacheVersion, crc)
{
    m_StartTime = GetTimeSinceStartup();
    const WWWHeaderList fields = StringMapToDictionary(headers);
    // A body needs both a pointer and a positive length: a non-null pointer with length 0 goes out
    // as a GET.
    if (postData && postLength > 0)
        m_Delegate = QuarnStartWWWConnectionPost(this, fields, url, postData, postLength);
    else
        m_Delegate = QuarnStartWWWConnectionGet(this, fields, url);
    if (!m_Delegate || !m_Delegate->connection())
    {
        // The connection could not be made (a bad URL, a refused class setting): the download
        // ends at once rather than never.
        m_Done = true;
        m_Error = "Could not start the request";
    }
}

iPhoneWWW::~iPhoneWWW() { QuarnDestroyWWWConnection(m_Delegate); }

const uint8_t* iPhoneWWW::GetData() { return static_cast<const uint8_t*>(QuarnGetWWWData(m_Delegate)); }

size_t iPhoneWWW::GetSize() { return size_t(QuarnGetWWWDataLength(m_Delegate)); }

// The connection appends under the same lock, so a reader on another thread never sees the
// bytes move.
void iPhoneWWW::LockPartialData()
{
    // GetData and GetSize take no lock themselves, so a reader on another thread holds this one
    // around both calls. m_Delegate is set only in the constructor, so the null test here and in
    // UnlockPartialData agree and the calls stay paired.
    if (m_Delegate)
        m_Delegate->dataMutex().lock();
}

void iPhoneWWW::UnlockPartialData()
{
    if (m_Delegate)
        m_Delegate->dataMutex().unlock();
}

void iPhoneWWW::Cancel()
{
    // A download that has already ended keeps its result and its error.
    if (m_Done)
        return;
    QuarnShouldAbortWWWConnection(m_Delegate);
    // Stopped now rather than at the next chunk (which may never come), and ended as done so
    // that whatever waits for the download resumes.
    if (m_Delegate)
        m_Delegate->cancelConnection();
    Failed("Cancelled");
}

float iPhoneWWW::GetProgress()
{
    // Zero means no length is known, and the test also avoids a division by zero. With 50 of 200
    // bytes the result is 0.25.
    if (m_ExpectedLength == 0)
        return 0.0f;
    return float(GetSize()) / float(m_ExpectedLength);
}

void iPhoneWWW::SetHttpError(int status, const std::string& text)
{
    m_Done = true;
    // Status 404 with the text "Not Found" gives "404: Not Found".
    m_Error = std::to_string(status) + ": " + text;
}

void iPhoneWWW::ReceivedResponse(int, uint32_t expectedLength, const std::string* headerText)
{
    // From here on GetUploadProgress reports 1, whatever SentBodyData last stored.
    m_ResponseReceived = true;
    m_ExpectedLength = expectedLength;
    if (headerText)
        m_ResponseHeaders = *headerText;
}

void iPhoneWWW::ReceivedData(size_t received, uint32_t expectedLength)
{
    m_TimeRemaining = EstimateDownloadRate(received, expectedLength, m_StartTime, GetTimeSinceStartup());
    FeedWebStream(false);
}

void iPhoneWWW::SentBodyData(int64_t written, int64_t total)
{
    m_UploadProgress = total > 0 ? double(float(written) / float(total)) : 0.0;
}

void iPhoneWWW::Failed(const std::string& error)
{
    m_Done = true;
    m_Error = error;
    // The closing feed comes last, when m_Done and m_Error already hold their final values.
    FeedWebStream(true);
}

void iPhoneWWW::Finished()
{
    m_Done = true;
    FeedWebStream(true);
}

// The cast is valid only if the pointer was an iPhoneWWW* when it became void*, as the
// constructor's this is.
void QuarnWWWSetHttpError(void* download, int status, const std::string& statusText)
{
    static_cast<iPhoneWWW*>(download)->SetHttpError(status, statusText);
}
void QuarnWWWReceivedResponse(void* download, int status, uint32_t expectedLength, const std::string* headerText)
{
    static_cast<iPhoneWWW*>(download)->ReceivedResponse(status, expectedLength, headerText);
}
void QuarnWWWReceivedData(void* download, size_t received, uint32_t expectedLength)
{
    static_cast<iPhoneWWW*>(download)->ReceivedData(received, expectedLength);
}
void QuarnWWWSentBodyData(void* download, int64_t written, int64_t total)
{
    static_cast<iPhoneWWW*>(download)->SentBodyData(written, total);
}
void QuarnWWWFailed(void* download, const std::string& error) { static_cast<iPhoneWWW*>(download)->Failed(error); }
void QuarnWWWFinished(void* download) { static_cast<iPhoneWWW*>(download)->Finished(); }

namespace
{
WWW* MakeDownload(const char* url, const void* postData, int postLength, const WWW::HeaderMap& headers, bool cached, int cacheVersion,
                  uint32_t crc)
{
    return new iPhoneWWW(url, postData, postLength, headers, cached, cacheVersion, crc);
}
} // namespace

void InstallWWWFactory() { SetWWWFactory(MakeDownload); }
} // namespace Quarn
