/*
 * Accepts connections on one thread and starts a worker for each one it takes on; the worker
 * parses a single request, records it, asks the handler for a response and writes that out chunk
 * by chunk. m_Mutex guards what these threads share with the test: the recorded requests, the open
 * sockets, the counter and the stop and resume flags. The handler runs outside the lock, possibly
 * on several workers at once. The TLS context and the port are set before the acceptor starts and
 * are read without locking.
 */
#include "Classes/Tests/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace Quarn::Testing
{
// The comparison is exact and Serve stores names in lower case, so ask with a lower-case name.
// Repeated headers stay separate entries and are counted one by one.
int HttpRequest::Count(const std::string& name) const
{
    return int(std::count_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; }));
}

// Gives the first of repeated headers. A missing header and an empty value both give an empty
// string; Count tells them apart.
std::string HttpRequest::Get(const std::string& name) const
{
    for (const auto& h : headers)
        if (h.first == name)
            return h.second;
    return {};
}

void ClearProxyEnvironment()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        unsetenv(name);
}

TestCertificate TestCertificate::Make(const std::string& subjectAltNames)
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, which the extensions below need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), long(std::rand() % 100000 + 1));
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Quarn test server"), -1, -1, 0);
    // Subject and issuer are the same and CA:TRUE is added below, so a client can be given this
    // one certificate as its trust root.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair<int, std::string>{NID_subject_alt_name, subjectAltNames},
                              {NID_basic_constraints, "critical,CA:TRUE"}})
    {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    // The signature covers the fields and extensions set above, so signing has to come after them.
    X509_sign(cert, key, EVP_sha256());
    TestCertificate result;
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    // data points into the BIO's own memory, so the text is copied out before BIO_free.
    long length = BIO_get_mem_data(bio, &data);
    result.certificatePem.assign(data, size_t(length));
    BIO_free(bio);
    bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    length = BIO_get_mem_data(bio, &data);
    result.keyPem.assign(data, size_t(length));
    BIO_free(bio);
    X509_free(cert);
    EVP_PKEY_free(key);
    return result;
}

LoopbackServer::LoopbackServer(Handler handler, const TestCertificate* tls) : m_Handler(std::move(handler))
{
    if (tls)
    {
        m_Tls = SSL_CTX_new(TLS_server_method());
        BIO* bio = BIO_new_mem_buf(tls->certificatePem.data(), int(tls->certificatePem.size()));
        X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        bio = BIO_new_mem_buf(tls->keyPem.data(), int(tls->keyPem.size()));
        EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        SSL_CTX_use_certificate(m_Tls, cert);
        SSL_CTX_use_PrivateKey(m_Tls, key);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    m_Listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (m_Listen < 0 || bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_Listen, 64) != 0)
        throw std::runtime_error("loopback server: cannot listen");
    socklen_t length = sizeof address;
    getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_Port = ntohs(address.sin_port);
    // Started last, because the new thread at once uses the listening socket and, through Serve,
    // the TLS context and the handler.
    m_Acceptor = std::thread([this] { AcceptLoop(); });
}

// Blocked threads are woken before they are joined: shutdown ends pending socket reads, m_Resumed
// releases paused responses, and shutting down the listening socket makes accept4 fail. The
// acceptor is joined before the workers because it is what adds to m_Threads, and the TLS context
// is freed last because workers use it. The joins happen without m_Mutex, which the threads still
// need to finish.
LoopbackServer::~LoopbackServer()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
        m_Resumed = true;
        for (int socket : m_Open)
            shutdown(socket, SHUT_RDWR);
    }
    m_Changed.notify_all();
    shutdown(m_Listen, SHUT_RDWR);
    close(m_Listen);
    m_Acceptor.join();
    for (auto& thread : m_Threads)
        thread.join();
    if (m_Tls)
        SSL_CTX_free(m_Tls);
}

std::string LoopbackServer::Url(const std::string& path) const
{
    return std::string(m_Tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + path;
}

// The flag stays set, so a call that comes before the pause still counts, and later responses no
// longer wait at theirs.
void LoopbackServer::Resume()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Resumed = true;
    }
    m_Changed.notify_all();
}

std::vector<HttpRequest> LoopbackServer::Requests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

int LoopbackServer::ConnectionCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Connections;
}

void LoopbackServer::AcceptLoop()
{
    for (;;)
    {
        const int socket = accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard<std::mutex> lock(m_Mutex);
        // m_Stopping is read under the lock that also registers the socket: a connection is either
        // in m_Open before the destructor walks that list, or it is closed here unserved. A failed
        // accept ends the loop as well.
        if (socket < 0 || m_Stopping)
        {
            if (socket >= 0)
                close(socket);
            return;
        }
        ++m_Connections;
        m_Open.push_back(socket);
        m_Threads.emplace_back([this, socket] { Serve(socket); });
    }
}

namespace
{
struct Channel
{
    int socket;
    SSL* ssl = nullptr;
    long Read(char* buffer, size_t size) { return ssl ? SSL_read(ssl, buffer, int(size)) : read(socket, buffer, size); }
    bool Write(const std::string& text)
    {
        size_t done = 0;
        // One call may take only part of the text, so the loop goes on from done. On plain sockets
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE.
        while (done < text.size())
        {
            const long n = ssl ? SSL_write(ssl, text.data() + done, int(text.size() - done))
                               : send(socket, text.data() + done, text.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
};

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

void LoopbackServer::Serve(int socket)
{
    Channel channel{socket};
    if (m_Tls)
    {
        channel.ssl = SSL_new(m_Tls);
        SSL_set_fd(channel.ssl, socket);
        if (SSL_accept(channel.ssl) <= 0)
        {
            SSL_free(channel.ssl);
            channel.ssl = nullptr;
            close(socket);
            return;
        }
    }
    std::string input;
    char buffer[16384];
    size_t headerEnd;
    while ((headerEnd = input.find("\r\n\r\n")) == std::string::npos)
    {
        const long n = channel.Read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        input.append(buffer, size_t(n));
    }
    if (headerEnd != std::string::npos)
    {
        HttpRequest request;
        const std::string head = input.substr(0, headerEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t space = requestLine.find(' ');
        request.method = requestLine.substr(0, space);
        // The target lies between the first and the last space: in "GET /a HTTP/1.1" these are at
        // 3 and 6, so two characters from index 4 give "/a".
        request.target = requestLine.substr(space + 1, requestLine.rfind(' ') - space - 1);
        // lineEnd is the line break before the header being read, hence the + 2 to reach its text.
        // The last header has no break after it, so next is npos, the rest of head is taken and
        // the loop ends.
        while (lineEnd != std::string::npos && lineEnd < head.size())
        {
            const size_t next = head.find("\r\n", lineEnd + 2);
            const std::string line = head.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - lineEnd - 2);
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
            {
                size_t valueStart = colon + 1;
                while (valueStart < line.size() && line[valueStart] == ' ')
                    ++valueStart;
                request.headers.emplace_back(Lower(line.substr(0, colon)), line.substr(valueStart));
            }
            lineEnd = next;
        }
        // A client that sent this header may hold its body back until the interim answer arrives,
        // so it goes out before the body is read.
        if (Lower(request.Get("expect")) == "100-continue")
            channel.Write("HTTP/1.1 100 Continue\r\nX-Interim: yes\r\n\r\n");
        const size_t bodyLength = size_t(std::strtoul(request.Get("content-length").c_str(), nullptr, 10));
        // The reads above may have run past the blank line; those bytes already belong to the
        // body.
        request.body = input.substr(headerEnd + 4);
        while (request.body.size() < bodyLength)
        {
            const long n = channel.Read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.body.append(buffer, size_t(n));
        }
        {
            // Recorded before the handler runs and with the lock released again, so a handler may
            // call Requests() and finds this request in the list.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Requests.push_back(request);
        }
        const HttpResponse response = m_Handler(request);
        size_t total = 0;
        for (const auto& chunk : response.chunks)
            total += chunk.size();
        std::string head2 = "HTTP/1.1 " + std::to_string(response.status) + " " + response.reason + "\r\n";
        for (const auto& [name, value] : response.headers)
            head2 += name + ": " + value + "\r\n";
        if (response.contentLength)
            head2 += "Content-Length: " + std::to_string(total) + "\r\n";
        head2 += "Connection: close\r\n\r\n";
        bool ok = channel.Write(head2);
        for (size_t i = 0; ok && i < response.chunks.size(); ++i)
        {
            ok = channel.Write(response.chunks[i]);
            if (i == 0 && response.pauseAfterFirstChunk)
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Changed.wait(lock, [this] { return m_Resumed; });
            }
        }
    }
    if (channel.ssl)
    {
        // Sends close_notify, which lets a TLS client tell a body that ends with the connection
        // from one that was cut off.
        SSL_shutdown(channel.ssl);
        SSL_free(channel.ssl);
    }
    {
        // Taken off the list before the close, since the system may reuse the number at once and
        // the destructor would then shut down an unrelated socket.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open.erase(std::remove(m_Open.begin(), m_Open.end(), socket), m_Open.end());
    }
    close(socket);
}
} // namespace Quarn::Testing
