/*
 * Runs HTTP, HTTPS and file transfers on libcurl's multi interface and relays their progress
 * through a delegate to the QuarnWWW functions, tagged with the delegate's `m_Udata`. A start call
 * makes the delegate, which takes any user and password out of the URL, then gets a request from
 * the named provider and hands both to a URLConnection kept in one shared list. Transfers advance
 * only while PollWWWConnections runs: curl calls back into URLConnectionAccess, which tells the
 * delegate of the response, then the data, then the finish; a failure can come at any point.
 * Cancelling cuts the connection off from its delegate at once, but during a poll the connection
 * object stays listed until the poll ends. The caller gives the returned delegate back through
 * QuarnDestroyWWWConnection.
 */
#include "Classes/Quarn/WWWConnection.h"

#include "Runtime/Logging/LogAssert.h"

#include "Platform/Foundation/NetworkLibraries.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <list>

namespace Quarn
{
namespace
{
bool EqualNoCase(const std::string& a, const std::string& b)
{
    // The size test comes first because std::equal takes the length of `a` alone and would read
    // past a shorter `b`.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // A plain char can be negative, which std::tolower does not accept, hence the
               // casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Line ends are stripped at the back only. Text made up of blanks gives an empty string, since
// both loops stop when the two ends meet.
std::string Trim(const char* begin, const char* end)
{
    while (begin < end && (*begin == ' ' || *begin == '\t'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n'))
        --end;
    return std::string(begin, end);
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Both class names are looked up afresh for each new delegate or request, so a change affects
// later starts and leaves running ones alone.
std::string g_DelegateClassName = "QuarnWWWConnectionSelfSignedCertDelegate";
std::string g_ProviderClassName = "QuarnWWWRequestDefaultProvider";
// PEM text, possibly several certificates in a row; handleServerTrust reads it whenever curl sets
// up a TLS context.
std::string g_ExtraAnchors;

QuarnWWWConnectionDelegate* MakeBaseDelegate() { return new QuarnWWWConnectionDelegate(); }
QuarnWWWConnectionDelegate* MakeSelfSignedDelegate() { return new QuarnWWWConnectionSelfSignedCertDelegate(); }

// Built on the first call, so a registration made during static initialisation elsewhere still
// finds a constructed map.
std::map<std::string, DelegateMaker>& DelegateClasses()
{
    static std::map<std::string, DelegateMaker> classes{{"QuarnWWWConnectionDelegate", MakeBaseDelegate},
                                                       {"QuarnWWWConnectionSelfSignedCertDelegate", MakeSelfSignedDelegate}};
    return classes;
}

std::map<std::string, QuarnWWWRequestProvider*>& Providers()
{
    // Declared ahead of the map that points at it, so it is also destroyed after the map. The map
    // owns none of its providers.
    static QuarnWWWRequestDefaultProvider defaultProvider;
    static std::map<std::string, QuarnWWWRequestProvider*> providers{{"QuarnWWWRequestDefaultProvider", &defaultProvider}};
    return providers;
}
} // namespace

// The value comes first and the name second, the reverse of a header list's pairs. Every field of
// that name is dropped, whatever its letter case, and the new one goes to the end.
void WWWRequest::SetValueForHTTPHeaderField(const std::string& value, const std::string& name)
{
    headers.erase(std::remove_if(headers.begin(), headers.end(), [&](const auto& field) { return EqualNoCase(field.first, name); }),
                  headers.end());
    headers.emplace_back(name, value);
}

std::unique_ptr<WWWRequest> QuarnWWWRequestDefaultProvider::allocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                                                     const WWWHeaderList& headers)
{
    auto request = std::make_unique<WWWRequest>();
    request->method = method;
    request->url = url;
    // Of fields that differ only in the case of their name the last wins: "Accept: a" followed by
    // "accept: b" leaves just "accept: b".
    for (const auto& field : headers)
        request->SetValueForHTTPHeaderField(field.second, field.first);
    return request;
}

// ---- headers

void ResponseHeaderAccumulator::Reset()
{
    m_Fields.clear();
    m_Text.clear();
    m_Status = 0;
}

// Takes one raw header line, which need not end in a zero byte, hence memchr and an explicit end.
// Lines without a colon, such as the blank one that closes a header block, are ignored.
void ResponseHeaderAccumulator::AddLine(const char* line, size_t length)
{
    const char* end = line + length;
    if (length >= 5 && std::memcmp(line, "HTTP/", 5) == 0)
    {
        // Each status line starts a new block, so after a redirect or an interim 100 answer only
        // the last response's fields remain.
        Reset();
        const char* space = static_cast<const char*>(std::memchr(line, ' ', length));
        int status = 0;
        // "HTTP/1.1 404 Not Found" gives 4, 40, 404 and stops at the space. The bound of 1000 ends
        // the loop after a fourth significant digit, so a long run of digits cannot overflow the
        // int. Without a space the status stays 0.
        for (const char* p = space ? space + 1 : end; p < end && *p >= '0' && *p <= '9' && status < 1000; ++p)
            status = status * 10 + (*p - '0');
        m_Status = status;
        return;
    }
    const char* colon = static_cast<const char*>(std::memchr(line, ':', length));
    if (!colon || colon == line)
        return;
    std::string name = Trim(line, colon);
    if (name.empty())
        return;
    std::string value = Trim(colon + 1, end);
    for (auto& field : m_Fields)
    {
        if (EqualNoCase(field.first, name))
        {
            // A repeated field is joined to the first one and keeps its spelling: "Vary: a" and
            // then "vary: b" become "Vary: a, b".
            field.second += ", ";
            field.second += value;
            // The changed field may sit in the middle of the text, so appending is not enough and
            // the whole text is made again.
            Rebuild();
            return;
        }
    }
    m_Fields.emplace_back(std::move(name), std::move(value));
    m_Text += m_Fields.back().first + ": " + m_Fields.back().second + "\n";
}

void ResponseHeaderAccumulator::Rebuild()
{
    m_Text.clear();
    for (const auto& field : m_Fields)
        m_Text += field.first + ": " + field.second + "\n";
}

// Looks for the exact code first and then falls back on its hundreds: 418 is not in the table and
// gives "client error", 306 gives "redirected". Codes outside 100 to 599, 0 included, read as
// "server error".
std::string LocalizedStringForStatusCode(int status)
{
    static const std::map<int, const char*> texts{
        {100, "continue"}, {101, "switching protocols"}, {200, "no error"}, {201, "created"}, {202, "accepted"},
        {203, "non-authoritative information"}, {204, "no content"}, {205, "reset content"}, {206, "partial content"},
        {300, "multiple choices"}, {301, "moved permanently"}, {302, "found"}, {303, "see other"}, {304, "not modified"},
        {305, "needs proxy"}, {307, "temporarily redirected"}, {400, "bad request"}, {401, "unauthorized"},
        {402, "payment required"}, {403, "forbidden"}, {404, "not found"}, {405, "method not allowed"},
        {406, "unacceptable"}, {407, "proxy authentication required"}, {408, "request timed out"}, {409, "conflict"},
        {410, "no longer exists"}, {411, "length required"}, {412, "precondition failed"}, {413, "request too large"},
        {414, "requested URL too long"}, {415, "unsupported media type"}, {416, "requested range not satisfiable"},
        {417, "expectation failed"}, {500, "internal server error"}, {501, "unimplemented"}, {502, "bad gateway"},
        {503, "service unavailable"}, {504, "gateway timed out"}, {505, "unsupported version"}};
    const auto it = texts.find(status);
    if (it != texts.end())
        return it->second;
    switch (status / 100)
    {
    case 1: return "informational";
    case 2: return "success";
    case 3: return "redirected";
    case 4: return "client error";
    case 5: return "server error";
    default: return "server error";
    }
}

// ---- class settings

void SetWWWConnectionDelegateClassName(const std::string& name) { g_DelegateClassName = name; }
void SetWWWRequestProviderClassName(const std::string& name) { g_ProviderClassName = name; }
// Registering a name again replaces its maker; a null maker is treated by newDelegateWithURL like
// an unknown name.
void RegisterWWWConnectionDelegateClass(const std::string& name, DelegateMaker maker) { DelegateClasses()[name] = maker; }
// The pointer is stored without ownership, so the provider has to outlive every request start that
// may look it up.
void RegisterWWWRequestProvider(const std::string& name, QuarnWWWRequestProvider* provider) { Providers()[name] = provider; }
// Replaces the earlier text rather than adding to it.
void SetAdditionalTrustedAnchors(const std::string& pem) { g_ExtraAnchors = pem; }
const std::string& GetAdditionalTrustedAnchors() { return g_ExtraAnchors; }

// ---- delegate

QuarnWWWConnectionDelegate* QuarnWWWConnectionDelegate::newDelegateWithCStringURL(const char* url, void* udata)
{
    // A null URL becomes an empty one, since a std::string cannot be built from a null pointer.
    return newDelegateWithURL(url ? url : "", udata);
}

QuarnWWWConnectionDelegate* QuarnWWWConnectionDelegate::newDelegateWithURL(const std::string& url, void* udata)
{
    const auto it = DelegateClasses().find(g_DelegateClassName);
    if (it == DelegateClasses().end() || !it->second)
    {
        AssertString("You MUST subclass QuarnWWWConnectionDelegate");
        return nullptr;
    }
    // The maker allocates with new and initWithURL returns the same object, so the caller owns the
    // result.
    return it->second()->initWithURL(url, udata);
}

std::unique_ptr<WWWRequest> QuarnWWWConnectionDelegate::newRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                                                const WWWHeaderList& headers)
{
    const auto it = Providers().find(g_ProviderClassName);
    if (it == Providers().end() || !it->second)
    {
        AssertString("You MUST implement QuarnWWWRequestProvider protocol");
        return nullptr;
    }
    return it->second->allocRequestForHTTPMethod(method, url, headers);
}

// A connection holds a bare pointer to its delegate; cancelling here keeps curl's callbacks from
// reaching a destroyed object.
QuarnWWWConnectionDelegate::~QuarnWWWConnectionDelegate() { cancelConnection(); }

QuarnWWWConnectionDelegate* QuarnWWWConnectionDelegate::initWithURL(const std::string& url, void* udata)
{
    m_Url = extractUserPassFromUrl(url);
    m_Udata = udata;
    return this;
}

// Moves the credentials from the URL into `m_User` and `m_Password`, percent-decoded, and returns
// the URL without them: a user part "ann:p%40s" gives "ann" and "p@s". A URL that has no user, or
// that curl cannot parse, comes back exactly as it was passed and not in curl's rewritten form.
std::string QuarnWWWConnectionDelegate::extractUserPassFromUrl(const std::string& url)
{
    CURLU* parsed = Curl() ? Curl()->url() : nullptr;
    if (!parsed)
        return url;
    std::string result = url;
    // These flags make the parser lenient: unknown schemes and spaces are accepted, and dot
    // segments in the path are left as written.
    const unsigned int flags = CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS | CURLU_ALLOW_SPACE;
    char* user = nullptr;
    if (Curl()->url_set(parsed, CURLUPART_URL, url.c_str(), flags) == CURLUE_OK &&
        Curl()->url_get(parsed, CURLUPART_USER, &user, CURLU_URLDECODE) == CURLUE_OK && user)
    {
        m_HasUser = true;
        m_User = user;
        char* password = nullptr;
        if (Curl()->url_get(parsed, CURLUPART_PASSWORD, &password, CURLU_URLDECODE) == CURLUE_OK && password)
            m_Password = password;
        // The strings come from curl's allocator and so go back through its own free, which
        // accepts the null left when there is no password.
        Curl()->free(password);
        Curl()->url_set(parsed, CURLUPART_USER, nullptr, 0);
        Curl()->url_set(parsed, CURLUPART_PASSWORD, nullptr, 0);
        char* stripped = nullptr;
        if (Curl()->url_get(parsed, CURLUPART_URL, &stripped, 0) == CURLUE_OK && stripped)
            result = stripped;
        Curl()->free(stripped);
    }
    Curl()->free(user);
    Curl()->url_cleanup(parsed);
    return result;
}

void QuarnWWWConnectionDelegate::didReceiveResponse(URLConnection&, const Response& response)
{
    // What is reported for a transfer that has no HTTP status, such as a file.
    m_Status = 200;
    std::string headerText;
    if (response.http)
    {
        headerText = response.headerText;
        m_ResponseHeader = headerText;
        m_Status = response.statusCode;
        // curl gives -1 for an unknown length; it is stored as 0, which didReceiveData takes to
        // mean that no length was announced.
        m_EstimatedLength = response.expectedContentLength > 0 ? uint32_t(uint64_t(response.expectedContentLength)) : 0;
        // Anything outside 200 to 299 ends the transfer here. A 404 sets the error "not found" and
        // cancels, so neither data nor a finish or failure report follows, yet the response itself
        // is still reported below.
        if (m_Status < 200 || m_Status > 299)
        {
            QuarnWWWSetHttpError(m_Udata, m_Status, LocalizedStringForStatusCode(m_Status));
            cancelConnection();
        }
    }
    QuarnWWWReceivedResponse(m_Udata, m_Status, m_EstimatedLength, response.http ? &headerText : nullptr);
}

void QuarnWWWConnectionDelegate::didReceiveData(URLConnection&, const uint8_t* bytes, size_t length)
{
    size_t received;
    {
        // The lock covers only the buffer. It is released before the report, so code called from
        // there can take `m_DataMutex` itself.
        std::lock_guard<std::mutex> lock(m_DataMutex);
        if (!m_HaveData)
        {
            // The announced length is the server's word: the room made ahead for it is bounded.
            m_Data.reserve(m_EstimatedLength ? std::min<uint32_t>(m_EstimatedLength, 64u << 20) : 1024);
            m_HaveData = true;
        }
        m_Data.insert(m_Data.end(), bytes, bytes + length);
        received = m_Data.size();
    }
    // The delegate must survive this report, because `m_ShouldAbort` is read right after it; a
    // receiver that wants to stop here sets that flag instead of destroying the delegate.
    QuarnWWWReceivedData(m_Udata, received, m_EstimatedLength);
    if (m_ShouldAbort)
        cancelConnection();
}

void QuarnWWWConnectionDelegate::didFailWithError(URLConnection&, const std::string& description)
{
    // The poll destroys the finished connection soon after, so the pointer is dropped before the
    // report. A cancel or destroy made from within the report then finds no connection to touch.
    m_Connection = nullptr;
    QuarnWWWFailed(m_Udata, description);
}

void QuarnWWWConnectionDelegate::connectionDidFinishLoading(URLConnection&)
{
    m_Connection = nullptr;
    QuarnWWWFinished(m_Udata);
}

void QuarnWWWConnectionDelegate::didSendBodyData(URLConnection&, int64_t written, int64_t total)
{
    QuarnWWWSentBodyData(m_Udata, written, total);
}

void QuarnWWWConnectionDelegate::cancelConnection()
{
    if (URLConnection* connection = m_Connection)
    {
        // Cleared before the call because cancel() may destroy the connection at once; a second
        // cancelConnection then does nothing.
        m_Connection = nullptr;
        connection->cancel();
    }
}

// Adds the extra anchors to those curl has already put in the store. Peer and host name checks
// stay switched on, so a server must still present a chain that leads to one of the anchors.
void QuarnWWWConnectionSelfSignedCertDelegate::handleServerTrust(X509_STORE* store)
{
    const std::string& pem = GetAdditionalTrustedAnchors();
    const TlsLibrary* tls = Tls();
    if (pem.empty() || !store || !tls)
        return;
    // The BIO reads the text in place without copying it, so `pem` must stay unchanged until
    // BIO_free.
    BIO* bio = tls->BIO_new_mem_buf(pem.data(), int(pem.size()));
    if (!bio)
        return;
    while (X509* certificate = tls->PEM_read_bio_X509(bio, nullptr, nullptr, nullptr))
    {
        tls->X509_STORE_add_cert(store, certificate);
        // The store takes a reference of its own, so the one from the PEM reader is released here.
        tls->X509_free(certificate);
    }
    // Left in the thread's error queue, it could be taken for the failure of a later TLS call.
    tls->ERR_clear_error(); // the end of the text reads as an error
    tls->BIO_free(bio);
}

// ---- connections

struct URLConnection::State
{
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // Null once cancelled, so callbacks check `cancelled` before they use it.
    QuarnWWWConnectionDelegate* delegate = nullptr;
    ResponseHeaderAccumulator headers;
    // Set before the delegate is told, so the response is delivered at most once; it also ends the
    // upload reports.
    bool responseDelivered = false;
    bool cancelled = false;
    // The outcome has been handled. Like `cancelled`, it marks the connection for removal at the
    // end of the poll.
    bool finished = false;
    // Starts at -1 so that a first count of 0 is also reported.
    int64_t lastUploaded = -1;
    // curl writes into this buffer for as long as the handle lives, so it sits in the
    // heap-allocated State, whose address does not change.
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace
{
struct ConnectionLoop
{
    CURLM* multi = nullptr;
    std::list<std::unique_ptr<URLConnection>> connections;
    // Above zero while a poll is using curl and walking the list; cancel() then only marks the
    // connection.
    int inCallbacks = 0;
    ~ConnectionLoop()
    {
        // Each connection takes its easy handle out of the multi handle as it is destroyed, so the
        // list must be emptied before the multi handle goes.
        connections.clear();
        if (multi)
            Curl()->multi_cleanup(multi);
    }
};

// The loop's list, without starting curl: polling and counting before the first
// connection touch neither curl nor the TLS libraries it brings up.
ConnectionLoop& Connections()
{
    static ConnectionLoop loop;
    return loop;
}

// The loop with curl started, for making a connection.
ConnectionLoop& Loop()
{
    ConnectionLoop& loop = Connections();
    // The multi handle doubles as the sign that curl has been started.
    if (!loop.multi)
    {
        // Transfers run without curl's own signal handling (CURLOPT_NOSIGNAL), so a write
        // to a peer that closed its end would raise SIGPIPE and end the process; the
        // failed write is reported as the transfer's error instead.
        std::signal(SIGPIPE, SIG_IGN);
        Curl()->global_init(CURL_GLOBAL_DEFAULT);
        loop.multi = Curl()->multi_init();
    }
    return loop;
}
} // namespace

// Holds the functions curl calls, which need the connection's private state. Their `user` pointer
// is the URLConnection that connectionWithRequest registered.
struct URLConnectionAccess
{
    static URLConnection::State& Of(URLConnection& c) { return *c.m_State; }

    // Reached from the first piece of body, or from Completed when there was no body. Waiting
    // until then means redirects have been followed and the header block is the final one.
    static void DeliverResponse(URLConnection& connection)
    {
        URLConnection::State& s = *connection.m_State;
        if (s.responseDelivered || s.cancelled)
            return;
        s.responseDelivered = true;
        QuarnWWWConnectionDelegate::Response response;
        const char* scheme = nullptr;
        Curl()->easy_getinfo(s.easy, CURLINFO_SCHEME, &scheme);
        // curl may give the scheme in upper case, so the comparison ignores case.
        response.http = scheme && (EqualNoCase(scheme, "http") || EqualNoCase(scheme, "https"));
        if (response.http)
        {
            // easy_getinfo writes through an untyped pointer, so the variable must be a long here
            // and a curl_off_t for the length below.
            long code = 0;
            Curl()->easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &code);
            response.statusCode = int(code);
            curl_off_t length = -1;
            Curl()->easy_getinfo(s.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
            response.expectedContentLength = length;
            response.headerText = s.headers.Text();
        }
        s.delegate->didReceiveResponse(connection, response);
    }

    static size_t Header(char* line, size_t size, size_t count, void* user)
    {
        auto& s = *static_cast<URLConnection*>(user)->m_State;
        s.headers.AddLine(line, size * count);
        // Any other count would make curl end the transfer. Nothing here uses the delegate, so no
        // check for cancellation is needed.
        return size * count;
    }

    // Returning fewer bytes than were offered makes curl stop with a write error; Completed then
    // ignores that error because the connection is cancelled.
    static size_t Write(char* bytes, size_t size, size_t count, void* user)
    {
        auto& connection = *static_cast<URLConnection*>(user);
        auto& s = *connection.m_State;
        if (s.cancelled)
            return 0;
        DeliverResponse(connection);
        // Checked again because the delegate cancels on a status such as 404, which sets
        // `s.delegate` to null.
        if (s.cancelled)
            return 0;
        s.delegate->didReceiveData(connection, reinterpret_cast<const uint8_t*>(bytes), size * count);
        return s.cancelled ? 0 : size * count;
    }

    // A nonzero result aborts the transfer. Uploads are reported only when the count moves and
    // only before the response: counts of 0, 0 and 400 out of 1000 give two reports, 0 and 400.
    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
    {
        auto& connection = *static_cast<URLConnection*>(user);
        auto& s = *connection.m_State;
        if (s.cancelled)
            return 1;
        if (uploadTotal > 0 && uploaded != s.lastUploaded && !s.responseDelivered)
        {
            s.lastUploaded = uploaded;
            s.delegate->didSendBodyData(connection, uploaded, uploadTotal);
        }
        return s.cancelled ? 1 : 0;
    }

    static CURLcode SslContext(CURL*, void* sslContext, void* user)
    {
        auto& s = *static_cast<URLConnection*>(user)->m_State;
        if (!s.cancelled && s.delegate->canAuthenticateAgainstServerTrust())
        {
            const TlsLibrary* tls = Tls();
            // The store still belongs to the SSL context and is not released here. Without the TLS
            // library the delegate is handed null.
            s.delegate->handleServerTrust(tls ? tls->SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext)) : nullptr);
        }
        return CURLE_OK;
    }

    // Gives the delegate its closing report, at most once, and none at all after a cancel.
    static void Completed(URLConnection& connection, CURLcode result)
    {
        auto& s = *connection.m_State;
        if (s.cancelled || s.finished)
            return;
        s.finished = true;
        if (result == CURLE_OK)
        {
            DeliverResponse(connection);
            if (!s.cancelled)
                s.delegate->connectionDidFinishLoading(connection);
        }
        else
        {
            // curl's own message for this transfer is the more exact one; the general text for the
            // code is used when the buffer is empty.
            std::string text = s.errorText[0] ? s.errorText : Curl()->easy_strerror(result);
            s.delegate->didFailWithError(connection, text);
        }
    }
};

// Also cleans up after a start that failed halfway. The handle leaves the multi handle before it
// is destroyed, and the header list is freed last because the handle refers to it.
URLConnection::~URLConnection()
{
    if (m_State->easy)
    {
        Curl()->multi_remove_handle(Connections().multi, m_State->easy);
        Curl()->easy_cleanup(m_State->easy);
    }
    if (m_State->headerList)
        Curl()->slist_free_all(m_State->headerList);
}

// Sets up a transfer and queues it; the shared list owns the result, and the returned pointer is
// good until a cancel or the poll that ends it. Null means nothing was queued, and the delegate
// gets no call about it.
URLConnection* URLConnection::connectionWithRequest(const WWWRequest& request, QuarnWWWConnectionDelegate* delegate)
{
    // libcurl is opened with the first connection; without it no request can start.
    if (!Curl())
    {
        ErrorString(("A request could not start: " + CurlLibraryError()).c_str());
        return nullptr;
    }
    ConnectionLoop& loop = Loop();
    std::unique_ptr<URLConnection> connection(new URLConnection());
    connection->m_State = std::make_unique<State>();
    State& s = *connection->m_State;
    s.delegate = delegate;
    s.easy = Curl()->easy_init();
    if (!s.easy)
        return nullptr;
    CURL* easy = s.easy;
    Curl()->easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // A request may name a file, but a redirect may only lead to HTTP or HTTPS, so a server cannot
    // send the client to a local file.
    Curl()->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    Curl()->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl()->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    // A seventeenth redirect fails the transfer, which ends redirect loops.
    Curl()->easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    Curl()->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks for the certificate to match the host name.
    Curl()->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Every transfer builds its own anchor store: a shared cached one would carry one
    // delegate's extra anchors into another's evaluation.
    Curl()->easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    Curl()->easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &URLConnectionAccess::SslContext);
    Curl()->easy_setopt(easy, CURLOPT_SSL_CTX_DATA, connection.get());
    Curl()->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl()->easy_setopt(easy, CURLOPT_ERRORBUFFER, s.errorText);
    Curl()->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &URLConnectionAccess::Header);
    Curl()->easy_setopt(easy, CURLOPT_HEADERDATA, connection.get());
    Curl()->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &URLConnectionAccess::Write);
    Curl()->easy_setopt(easy, CURLOPT_WRITEDATA, connection.get());
    Curl()->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &URLConnectionAccess::Progress);
    Curl()->easy_setopt(easy, CURLOPT_XFERINFODATA, connection.get());
    // Progress is off by default in curl, and the callback above would not be called without this.
    Curl()->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (delegate->hasUser())
    {
        Curl()->easy_setopt(easy, CURLOPT_USERNAME, delegate->user().c_str());
        Curl()->easy_setopt(easy, CURLOPT_PASSWORD, delegate->password().c_str());
        // Basic, but only in answer to a challenge (the first request goes without), never
        // to another origin after a redirect; a refused credential is not offered again.
        Curl()->easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_ONLY));
        Curl()->easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    }
    for (const auto& field : request.headers)
    {
        // A line break would let a field's text add fields or a request of its own.
        if (field.first.empty() || HasLineBreak(field.first) || HasLineBreak(field.second) ||
            field.first.find(':') != std::string::npos)
        {
            WarningString("A request header field with a line break or a colon in its name was left out");
            // Only the offending field is dropped; the request still goes out.
            continue;
        }
        s.headerList = Curl()->slist_append(s.headerList, (field.first + ": " + field.second).c_str());
    }
    if (request.method == "POST")
    {
        // The size must be set before the body: COPYPOSTFIELDS copies that many bytes, and without
        // a size it would stop at the first zero byte.
        Curl()->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // curl takes its own copy, since the request is gone before the transfer runs. An empty
        // body passes "" because a null pointer would make curl ask a read callback for the data.
        Curl()->easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.empty() ? "" : reinterpret_cast<const char*>(request.body.data()));
    }
    else if (request.method == "GET")
        Curl()->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    else
        Curl()->easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // curl keeps the pointer and does not copy the list, which is why State holds it until the
    // destructor.
    Curl()->easy_setopt(easy, CURLOPT_HTTPHEADER, s.headerList);
    if (Curl()->multi_add_handle(loop.multi, easy) != CURLM_OK)
        return nullptr;
    URLConnection* result = connection.get();
    // Moving the unique_ptr leaves the object where it is, so the pointers already given to curl
    // stay valid.
    loop.connections.push_back(std::move(connection));
    return result;
}

void URLConnection::cancel()
{
    if (m_State->cancelled)
        return;
    m_State->cancelled = true;
    // The delegate may be destroyed as soon as this returns, so the link is cut even when the
    // removal has to wait.
    m_State->delegate = nullptr;
    // Inside curl's callbacks the handle may not leave the multi handle; the poll removes it.
    ConnectionLoop& loop = Connections();
    if (loop.inCallbacks)
        return;
    // This destroys the connection itself; no member may be used after it.
    loop.connections.remove_if([this](const std::unique_ptr<URLConnection>& c) { return c.get() == this; });
}

// Moves every transfer on as far as it can go without waiting, reports the ones that ended and
// then drops them. It has to be called repeatedly for requests to progress.
void PollWWWConnections()
{
    ConnectionLoop& loop = Connections();
    if (loop.connections.empty())
        return;
    ++loop.inCallbacks;
    int running = 0;
    Curl()->multi_perform(loop.multi, &running);
    int queued = 0;
    while (CURLMsg* message = Curl()->multi_info_read(loop.multi, &queued))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        // A closing report may start a new connection, which is appended to this list; std::list
        // keeps the loop's iterator valid when that happens.
        for (auto& connection : loop.connections)
        {
            if (URLConnectionAccess::Of(*connection).easy == message->easy_handle)
            {
                URLConnectionAccess::Completed(*connection, message->data.result);
                // Completed returns early for a cancelled connection, so the mark is set here as
                // well.
                URLConnectionAccess::Of(*connection).finished = true;
                break;
            }
        }
    }
    --loop.inCallbacks;
    // Removal waits until curl and the loop above are done with the connections, including those
    // cancelled during this poll.
    loop.connections.remove_if([](const std::unique_ptr<URLConnection>& c) {
        const auto& s = URLConnectionAccess::Of(*c);
        return s.cancelled || s.finished;
    });
}

int GetRunningWWWConnectionCount()
{
    int count = 0;
    for (auto& connection : Connections().connections)
    {
        const auto& s = URLConnectionAccess::Of(*connection);
        // Connections already cancelled or finished can still be listed during a poll and are not
        // counted: three listed with one cancelled gives 2.
        count += !s.cancelled && !s.finished;
    }
    return count;
}

// ---- entry points

namespace
{
// Returns null only when no delegate could be made. If the request or the connection fails, the
// caller still gets a delegate to destroy, one with no transfer behind it.
QuarnWWWConnectionDelegate* Start(void* download, const WWWHeaderList& headers, const char* url, const char* method,
                                  const void* body, int length)
{
    QuarnWWWConnectionDelegate* delegate = QuarnWWWConnectionDelegate::newDelegateWithCStringURL(url, download);
    if (!delegate)
        return nullptr;
    // Uses the delegate's URL and not the argument, because initWithURL has already taken the
    // credentials out of it.
    std::unique_ptr<WWWRequest> request = QuarnWWWConnectionDelegate::newRequestForHTTPMethod(method, delegate->url(), headers);
    if (!request)
        return delegate;
    if (body)
    {
        const auto* bytes = static_cast<const uint8_t*>(body);
        // The bytes are copied, so the caller may release its buffer once the start call returns.
        request->body.assign(bytes, bytes + length);
        request->SetValueForHTTPHeaderField(std::to_string(length), "Content-Length");
    }
    delegate->setConnection(URLConnection::connectionWithRequest(*request, delegate));
    return delegate;
}
} // namespace

QuarnWWWConnectionDelegate* QuarnStartWWWConnectionGet(void* download, const WWWHeaderList& headers, const char* url)
{
    return Start(download, headers, url, "GET", nullptr, 0);
}

QuarnWWWConnectionDelegate* QuarnStartWWWConnectionPost(void* download, const WWWHeaderList& headers, const char* url,
                                                        const void* data, int length)
{
    // Null data sends a POST with an empty body and adds no Content-Length field here.
    return Start(download, headers, url, "POST", data, length);
}

// Takes the delegate back from the caller; null is ignored. Cancelling first means no further
// report reaches the download.
void QuarnDestroyWWWConnection(QuarnWWWConnectionDelegate* delegate)
{
    if (!delegate)
        return;
    delegate->cancelConnection();
    delete delegate;
}

// Points into the delegate's own buffer: a later piece of data can move it, and destroying the
// delegate frees it.
const void* QuarnGetWWWData(QuarnWWWConnectionDelegate* delegate)
{
    const std::vector<uint8_t>* data = delegate ? delegate->data() : nullptr;
    return data ? data->data() : nullptr;
}

int QuarnGetWWWDataLength(QuarnWWWConnectionDelegate* delegate)
{
    const std::vector<uint8_t>* data = delegate ? delegate->data() : nullptr;
    return data ? int(data->size()) : 0;
}

std::string QuarnGetWWWURL(QuarnWWWConnectionDelegate* delegate) { return delegate ? delegate->url() : std::string(); }

// Only sets a flag, which didReceiveData acts on after it has stored and reported the next piece
// of data.
void QuarnShouldAbortWWWConnection(QuarnWWWConnectionDelegate* delegate)
{
    if (delegate)
        delegate->setShouldAbort(true);
}
} // namespace Quarn
