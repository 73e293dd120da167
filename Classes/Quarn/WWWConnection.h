// Web connections: the connection delegate that records what a transfer reports for its
// download, the request provider, and the connections themselves over libcurl. Every
// connection belongs to one curl multi handle that the main thread polls once per run-loop
// turn (`PollWWWConnections`), so every callback below arrives on the main thread between
// frames.
//
// The platform's pieces and what stands for them here: a connection (NSURLConnection and its
// NSURLConnectionDataDelegate) is a URLConnection over a curl easy handle
// (connectionWithRequest:delegate: is URLConnection::connectionWithRequest); a request
// (NSMutableURLRequest, its header fields an NSDictionary, made by the header map's
// NSMutableDictionary) is a WWWRequest with its ordered header list; the body received
// (NSMutableData) is a byte vector; texts are std::strings. The delegate's fields are _udata
// (m_Udata), _connection (m_Connection), _url (m_Url), _user, _password, _responseHeader,
// _status, _estimatedLength (m_EstimatedLength), _data and shouldAbort. The response's header
// text has one "Name: value\n" line per field (the platform's "%@: %@\n"), built as it arrives
// (no NSMutableString), and an HTTP status outside 200-299 is reported with its text
// (localizedStringForStatusCode:, LocalizedStringForStatusCode here).
//
// Rules every transfer keeps: only the final response counts (interim 1xx and the headers of
// followed redirects and answered challenges are dropped); redirects go to http and https only;
// requests may use http, https and file; TLS peers and host names are always verified, against
// the system's anchors plus the configured extra ones (`SetAdditionalTrustedAnchors`); the
// URL's user name and password are sent only when the server asks (Basic), only to the URL's
// own scheme, host and port, and not again once refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

typedef struct x509_store_st X509_STORE;

namespace Quarn
{
using WWWHeaderList = std::vector<std::pair<std::string, std::string>>;

// A request as the provider makes it: method, URL, header fields in order, body.
struct WWWRequest
{
    std::string method;
    std::string url;
    WWWHeaderList headers;
    std::vector<uint8_t> body;
    // Sets a field, replacing one of the same name (compared without case).
    void SetValueForHTTPHeaderField(const std::string& value, const std::string& name);
};

class QuarnWWWRequestProvider
{
public:
    virtual ~QuarnWWWRequestProvider() = default;
    // allocRequestForHTTPMethod:url:headers:
    virtual std::unique_ptr<WWWRequest> allocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                                  const WWWHeaderList& headers) = 0;
};

// A plain request with the URL, the method and every header field.
class QuarnWWWRequestDefaultProvider : public QuarnWWWRequestProvider
{
public:
    std::unique_ptr<WWWRequest> allocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                          const WWWHeaderList& headers) override;
};

// Collects the header lines of a transfer and keeps the last response's fields: a status line
// starts a new response. Text form: "Name: value\n" per field in order of first appearance,
// repeated names (compared without case) joined by ", ". Lines without a colon are dropped.
class ResponseHeaderAccumulator
{
public:
    void AddLine(const char* line, size_t length);
    void Reset();
    const std::string& Text() const { return m_Text; }
    int FieldCount() const { return int(m_Fields.size()); }
    // The status of the last status line, 0 before one.
    int Status() const { return m_Status; }

private:
    std::vector<std::pair<std::string, std::string>> m_Fields;
    std::string m_Text;
    int m_Status = 0;
    void Rebuild();
};

// The platform's text for an HTTP status (lower case, as the platform words it).
std::string LocalizedStringForStatusCode(int status);

class URLConnection;

class QuarnWWWConnectionDelegate
{
public:
    // The configured class (see `SetWWWConnectionDelegateClassName`) for the URL; a class that
    // is not this one or a subclass fails with "You MUST subclass QuarnWWWConnectionDelegate".
    static QuarnWWWConnectionDelegate* newDelegateWithCStringURL(const char* url, void* udata); // newDelegateWithCStringURL:udata:
    static QuarnWWWConnectionDelegate* newDelegateWithURL(const std::string& url, void* udata);  // newDelegateWithURL:udata:
    // newRequestForHTTPMethod:url:headers:
    // Through the configured provider; one that does not implement the provider fails with
    // "You MUST implement QuarnWWWRequestProvider protocol".
    static std::unique_ptr<WWWRequest> newRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                               const WWWHeaderList& headers);

    QuarnWWWConnectionDelegate() = default;
    virtual ~QuarnWWWConnectionDelegate();
    QuarnWWWConnectionDelegate(const QuarnWWWConnectionDelegate&) = delete;
    QuarnWWWConnectionDelegate& operator=(const QuarnWWWConnectionDelegate&) = delete;

    QuarnWWWConnectionDelegate* initWithURL(const std::string& url, void* udata); // initWithURL:udata:
    // extractUserPassFromUrl: the URL without user name and password, every other part
    // unchanged; stores them.
    std::string extractUserPassFromUrl(const std::string& url);

    // Connection callbacks.
    struct Response
    {
        bool http = false; // an HTTP response (a file: URL gives none)
        int statusCode = 200;
        int64_t expectedContentLength = -1;
        std::string headerText;
    };
    void didReceiveResponse(URLConnection& connection, const Response& response);       // connection:didReceiveResponse:
    void didReceiveData(URLConnection& connection, const uint8_t* bytes, size_t length); // connection:didReceiveData:
    void didFailWithError(URLConnection& connection, const std::string& description);  // connection:didFailWithError:
    void connectionDidFinishLoading(URLConnection& connection);                        // connectionDidFinishLoading:
    // connection:didSendBodyData:totalBytesWritten:totalBytesExpectedToWrite:
    void didSendBodyData(URLConnection& connection, int64_t totalBytesWritten, int64_t totalBytesExpectedToWrite);
    // Server trust: whether trust challenges ("NSURLAuthenticationMethodServerTrust") reach
    // this delegate (connection:canAuthenticateAgainstProtectionSpace:), and the anchors it adds
    // to the system's for libcurl's evaluation of the peer, which stands for the protection
    // space's serverTrust, its credentialForTrust: and connection:handleAuthenticationChallenge:success:.
    // Basic credentials (connection:didReceiveAuthenticationChallenge: answering with
    // credentialWithUser:password:persistence: through useCredential:forAuthenticationChallenge:)
    // are libcurl's answer to the server's challenge, under the rules above; the challenge's
    // authenticationMethod is the one the server names.
    virtual bool canAuthenticateAgainstServerTrust() const { return false; }
    virtual void handleServerTrust(X509_STORE*) {}

    void* udata() const { return m_Udata; }
    URLConnection* connection() const { return m_Connection; }
    void setConnection(URLConnection* connection) { m_Connection = connection; }
    const std::string& url() const { return m_Url; }
    const std::string& user() const { return m_User; }
    const std::string& password() const { return m_Password; }
    bool hasUser() const { return m_HasUser; }
    const std::string& responseHeader() const { return m_ResponseHeader; }
    int status() const { return m_Status; }
    uint32_t estimatedLength() const { return m_EstimatedLength; }
    // Null before the first data.
    const std::vector<uint8_t>* data() const { return m_HaveData ? &m_Data : nullptr; }
    // Held while the data grows; other threads read the data only while they hold it.
    std::mutex& dataMutex() { return m_DataMutex; }
    bool shouldAbort() const { return m_ShouldAbort; }
    void setShouldAbort(bool abort) { m_ShouldAbort = abort; }
    // Cancels the running connection; no callback comes after it.
    void cancelConnection();

private:
    void* m_Udata = nullptr;
    URLConnection* m_Connection = nullptr;
    std::string m_Url;
    std::string m_User, m_Password;
    bool m_HasUser = false;
    std::string m_ResponseHeader;
    int m_Status = 200;
    uint32_t m_EstimatedLength = 0;
    std::vector<uint8_t> m_Data;
    bool m_HaveData = false;
    std::mutex m_DataMutex;
    bool m_ShouldAbort = false;
};

// Answers every trust challenge itself: the peer is evaluated against the system's anchors and
// the configured additional anchors, so a self-signed server is accepted once its certificate
// is configured.
class QuarnWWWConnectionSelfSignedCertDelegate : public QuarnWWWConnectionDelegate
{
public:
    bool canAuthenticateAgainstServerTrust() const override { return true; }
    void handleServerTrust(X509_STORE* store) override;
};

// Class-name settings: the delegate class (default "QuarnWWWConnectionSelfSignedCertDelegate")
// and the request provider (default "QuarnWWWRequestDefaultProvider"), chosen by name among the
// registered ones.
void SetWWWConnectionDelegateClassName(const std::string& name);
void SetWWWRequestProviderClassName(const std::string& name);
using DelegateMaker = QuarnWWWConnectionDelegate* (*)();
// Registers a delegate class under a name (the two built-in classes are registered already).
void RegisterWWWConnectionDelegateClass(const std::string& name, DelegateMaker maker);
void RegisterWWWRequestProvider(const std::string& name, QuarnWWWRequestProvider* provider);

// PEM text of the certificates trusted besides the system's; empty by default.
void SetAdditionalTrustedAnchors(const std::string& pem);
const std::string& GetAdditionalTrustedAnchors();

// One transfer in the shared multi handle. Made by `connectionWithRequest`, owned by the
// connection loop; `cancel` detaches it from its delegate at once.
class URLConnection
{
public:
    static URLConnection* connectionWithRequest(const WWWRequest& request, QuarnWWWConnectionDelegate* delegate);
    void cancel();
    ~URLConnection();

private:
    friend struct URLConnectionAccess;
    URLConnection() = default;
    struct State;
    std::unique_ptr<State> m_State;
};

// Main thread, once per run-loop turn: moves every transfer on and delivers its callbacks.
void PollWWWConnections();
// Connections running (not finished, failed nor cancelled).
int GetRunningWWWConnectionCount();

// Entry points of the download object.
QuarnWWWConnectionDelegate* QuarnStartWWWConnectionGet(void* download, const WWWHeaderList& headers, const char* url);
QuarnWWWConnectionDelegate* QuarnStartWWWConnectionPost(void* download, const WWWHeaderList& headers, const char* url,
                                                        const void* data, int length);
void QuarnDestroyWWWConnection(QuarnWWWConnectionDelegate* delegate);
const void* QuarnGetWWWData(QuarnWWWConnectionDelegate* delegate);
int QuarnGetWWWDataLength(QuarnWWWConnectionDelegate* delegate);
std::string QuarnGetWWWURL(QuarnWWWConnectionDelegate* delegate);
void QuarnShouldAbortWWWConnection(QuarnWWWConnectionDelegate* delegate);

// Callbacks into the download (defined with the download object).
void QuarnWWWSetHttpError(void* download, int status, const std::string& statusText);
void QuarnWWWReceivedResponse(void* download, int status, uint32_t expectedLength, const std::string* headerText);
void QuarnWWWReceivedData(void* download, size_t received, uint32_t expectedLength);
void QuarnWWWSentBodyData(void* download, int64_t written, int64_t total);
void QuarnWWWFailed(void* download, const std::string& error);
void QuarnWWWFinished(void* download);
} // namespace Quarn
