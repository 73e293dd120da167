// The platform's download: a WWW whose transfer is one web connection (WWWConnection.h).
// Installed as the engine's `CreateWWW` factory by `InstallWWWFactory`. Cancelling ends the
// transfer at once: the download is done, with the error "Cancelled", so waiters resume.
#pragma once

#include "Classes/Quarn/WWWConnection.h"
#include "Runtime/Misc/WWW.h"

#include <atomic>

namespace Quarn
{
class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const void* postData, int postLength, const HeaderMap& headers, bool cached, int cacheVersion,
              uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override { return GetData(); }
    size_t GetSize() override;
    size_t GetPartialSize() override { return GetSize(); }
    double GetETA() override { return m_Done ? 0.0 : m_TimeRemaining; }
    void LockPartialData() override;
    void UnlockPartialData() override;
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return m_ResponseReceived ? 1.0f : float(m_UploadProgress); }
    const char* GetError() override { return m_Error.empty() ? nullptr : m_Error.c_str(); }
    std::string GetUrl() override { return QuarnGetWWWURL(m_Delegate); }
    std::string GetResponseHeaders() override { return m_ResponseHeaders; }
    bool IsDownloadingDone() override { return m_Done; }
    int GetType() override { return 1; }
    bool IsDownloadFinished() override { return m_Done; }
    size_t GetExpectedSize() override { return m_ExpectedLength ? m_ExpectedLength : GetStreamedSize(); }

    // The connection callbacks' effects.
    void SetHttpError(int status, const std::string& text);
    void ReceivedResponse(int status, uint32_t expectedLength, const std::string* headerText);
    void ReceivedData(size_t received, uint32_t expectedLength);
    void SentBodyData(int64_t written, int64_t total);
    void Failed(const std::string& error);
    void Finished();

    QuarnWWWConnectionDelegate* Delegate() const { return m_Delegate; }

protected:
    ~iPhoneWWW() override;

private:
    QuarnWWWConnectionDelegate* m_Delegate = nullptr;
    std::string m_ResponseHeaders;
    std::string m_Error;
    double m_StartTime = 0;
    double m_TimeRemaining = 0;
    double m_UploadProgress = 0;
    uint32_t m_ExpectedLength = 0;
    std::atomic<bool> m_Done{false};
    bool m_ResponseReceived = false;
};

// Makes `CreateWWW` answer iPhoneWWW downloads.
void InstallWWWFactory();
} // namespace Quarn
