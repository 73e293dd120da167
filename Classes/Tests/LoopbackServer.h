// A small HTTP/1.1 server on 127.0.0.1 (port 0, so the system picks a free one) for the web
// request tests: scripted status, headers and body chunks, a pause after the first chunk that
// the test releases, and TLS with a certificate made at start (names chosen by the test).
// Every connection is served on its own thread and closed after one response.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace Quarn::Testing
{
struct HttpRequest
{
    std::string method, target;
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case
    std::string body;
    int Count(const std::string& lowerName) const;
    std::string Get(const std::string& lowerName) const;
};

struct HttpResponse
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::string> chunks; // written one after another
    bool contentLength = true;       // announce the total length (else the end is the close)
    bool pauseAfterFirstChunk = false;
};

// A self-signed certificate and key (PEM), valid for the given subject-alternative names
// ("IP:127.0.0.1", "DNS:example.invalid").
struct TestCertificate
{
    std::string certificatePem, keyPem;
    static TestCertificate Make(const std::string& subjectAltNames);
};

class LoopbackServer
{
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // With a certificate, the server speaks TLS.
    explicit LoopbackServer(Handler handler, const TestCertificate* tls = nullptr);
    ~LoopbackServer();

    int Port() const { return m_Port; }
    std::string Url(const std::string& path) const;
    // Lets every paused response go on.
    void Resume();
    // Requests seen so far (complete ones).
    std::vector<HttpRequest> Requests();
    int ConnectionCount();

private:
    void AcceptLoop();
    void Serve(int socket);

    Handler m_Handler;
    SSL_CTX* m_Tls = nullptr;
    int m_Listen = -1;
    int m_Port = 0;
    bool m_Stopping = false;
    bool m_Resumed = false;
    int m_Connections = 0;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<HttpRequest> m_Requests;
    std::vector<std::thread> m_Threads;
    std::vector<int> m_Open;
    std::thread m_Acceptor;
};

// Clears the proxy variables, so the requests of the tests go straight to 127.0.0.1.
void ClearProxyEnvironment();
} // namespace Quarn::Testing
