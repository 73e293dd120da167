// Downloads over web connections against servers on 127.0.0.1 only.
#include "Classes/Quarn/iPhoneWWW.h"
#include "Classes/Tests/LoopbackServer.h"
#include "Platform/Foundation/NetworkLibraries.h"
#include "Runtime/Streaming/CachingManager.h"
#include "Runtime/Streaming/WebStream.h"
#include "Tools/ContainerWriter/ContainerWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace Quarn;
using namespace Quarn::Testing;

namespace
{
struct Download
{
    WWW* www;
    explicit Download(const std::string& url, const std::string* body = nullptr, WWW::HeaderMap headers = {})
        : www(new iPhoneWWW(url.c_str(), body ? body->data() : nullptr, body ? int(body->size()) : -1, headers, false, 0, 0))
    {
    }
    ~Download() { www->Release(); }
    // Bounded: a transfer that never ends fails the test instead of hanging it.
    bool Wait()
    {
        for (int i = 0; i < 20000 && !www->IsDone(); ++i)
        {
            PollWWWConnections();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return www->IsDone();
    }
    std::string Body() const
    {
        const uint8_t* data = www->GetData();
        return data ? std::string(reinterpret_cast<const char*>(data), www->GetSize()) : std::string();
    }
    std::string Error() const { return www->GetError() ? www->GetError() : ""; }
};

HttpResponse Text(int status, const std::string& body, std::vector<std::pair<std::string, std::string>> headers = {})
{
    HttpResponse r;
    r.status = status;
    r.reason = status == 200 ? "OK" : "Other";
    r.headers = std::move(headers);
    r.chunks = {body};
    return r;
}

class WWWTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearProxyEnvironment();
        SetAdditionalTrustedAnchors("");
    }
    void TearDown() override { SetAdditionalTrustedAnchors(""); }
};
} // namespace

TEST(ResponseHeaderAccumulatorTest, KeepsTheLastResponsesFieldsJoiningRepeatedNames)
{
    struct Case
    {
        std::vector<std::string> lines;
        std::string text;
        int status;
    } cases[] = {
        {{"HTTP/1.1 200 OK\r\n", "A: 1\r\n", "B:  two \r\n", "\r\n"}, "A: 1\nB: two\n", 200},
        {{"HTTP/1.1 100 Continue\r\n", "X-Interim: yes\r\n", "\r\n", "HTTP/1.1 404 Nope\r\n", "C: 3\r\n"}, "C: 3\n", 404},
        {{"HTTP/1.1 200 OK\r\n", "Set-Cookie: a\r\n", "X: 1\r\n", "set-cookie: b\r\n"}, "Set-Cookie: a, b\nX: 1\n", 200},
        {{"HTTP/2 302\r\n", "Location: /x\r\n", "\r\n", "HTTP/2 200\r\n"}, "", 200},
        {{"HTTP/1.1 200 OK\r\n", "no colon here\r\n", ": empty name\r\n", "Empty:\r\n"}, "Empty: \n", 200},
    };
    for (const Case& c : cases)
    {
        ResponseHeaderAccumulator headers;
        for (const std::string& line : c.lines)
            headers.AddLine(line.data(), line.size());
        EXPECT_EQ(headers.Text(), c.text);
        EXPECT_EQ(headers.Status(), c.status);
    }
}

TEST_F(WWWTest, AGetReceivesTheBodyAndTheFinalResponsesHeadersOnly)
{
    LoopbackServer target([](const HttpRequest&) {
        return Text(200, "payload", {{"X-Twice", "a"}, {"X-Twice", "b"}, {"Content-Type", "text/plain"}});
    });
    LoopbackServer redirect([&](const HttpRequest&) { return Text(302, "moved", {{"Location", target.Url("/final")}, {"X-Hop", "1"}}); });
    Download d(redirect.Url("/start"));
    ASSERT_TRUE(d.Wait());
    EXPECT_EQ(d.Error(), "");
    EXPECT_EQ(d.Body(), "payload");
    EXPECT_EQ(d.www->GetResponseHeaders(), "X-Twice: a, b\nContent-Type: text/plain\nContent-Length: 7\nConnection: close\n");
    EXPECT_FLOAT_EQ(d.www->GetProgress(), 1.0f);
    EXPECT_EQ(d.www->GetETA(), 0.0);
    EXPECT_EQ(d.www->GetUrl(), redirect.Url("/start"));
}

TEST_F(WWWTest, APostSendsItsOwnContentLengthWhateverTheCallerSaysAndDropsInterimResponses)
{
    LoopbackServer server([](const HttpRequest& r) { return Text(200, std::to_string(r.body.size())); });
    const std::string body(3000, 'b'); // large enough that the client waits for "100 Continue"
    Download d(server.Url("/post"), &body, {{"content-length", "999"}, {"X-Tag", "t"}});
    ASSERT_TRUE(d.Wait());
    EXPECT_EQ(d.Error(), "");
    ASSERT_EQ(server.Requests().size(), 1u);
    const HttpRequest request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.Count("content-length"), 1);
    EXPECT_EQ(request.Get("content-length"), "3000");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.Get("x-tag"), "t");
    EXPECT_EQ(d.www->GetResponseHeaders().find("X-Interim"), std::string::npos);
    EXPECT_FLOAT_EQ(d.www->GetUploadProgress(), 1.0f);
}

TEST_F(WWWTest, AZeroLengthPostGoesOutAsAGet)
{
    LoopbackServer server([](const HttpRequest&) { return Text(200, "ok"); });
    const std::string empty;
    Download d(server.Url("/"), &empty);
    ASSERT_TRUE(d.Wait());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    EXPECT_EQ(server.Requests()[0].Count("content-length"), 0);
}

TEST_F(WWWTest, AStatusOf500EndsWithTheNumberedErrorAndKeepsTheHeaders)
{
    LoopbackServer server([](const HttpRequest&) { return Text(500, "broken", {{"X-Why", "because"}}); });
    Download d(server.Url("/"));
    ASSERT_TRUE(d.Wait());
    EXPECT_EQ(d.Error(), "500: internal server error");
    EXPECT_NE(d.www->GetResponseHeaders().find("X-Why: because\n"), std::string::npos);
}

TEST_F(WWWTest, HeaderFieldsWithLineBreaksAreNotSent)
{
    LoopbackServer server([](const HttpRequest&) { return Text(200, "ok"); });
    Download d(server.Url("/"), nullptr, {{"X-Good", "1"}, {"X-Bad", "v\r\nX-Injected: 1"}});
    ASSERT_TRUE(d.Wait());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].Get("x-good"), "1");
    EXPECT_EQ(server.Requests()[0].Count("x-injected"), 0);
    EXPECT_EQ(server.Requests()[0].Count("x-bad"), 0);
}

namespace
{
HttpResponse Challenge(const HttpRequest& r, const std::string& expected)
{
    if (r.Get("authorization") == expected)
        return Text(200, "welcome");
    return Text(401, "who?", {{"WWW-Authenticate", "Basic realm=\"test\""}});
}
} // namespace

TEST_F(WWWTest, URLCredentialsAreSentOnlyInAnswerToAChallenge)
{
    LoopbackServer server([](const HttpRequest& r) { return Challenge(r, "Basic dXNlcjpwJkB3"); }); // user:p&@w
    const std::string url = "http://user:p%26%40w@127.0.0.1:" + std::to_string(server.Port()) + "/a/b?q=1#frag";
    Download d(url);
    ASSERT_TRUE(d.Wait());
    EXPECT_EQ(d.Error(), "");
    EXPECT_EQ(d.Body(), "welcome");
    EXPECT_EQ(d.www->GetUrl(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/a/b?q=1#frag");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Count("authorization"), 0);
    EXPECT_EQ(requests[0].target, "/a/b?q=1");
    EXPECT_EQ(requests[1].Get("authorization"), "Basic dXNlcjpwJkB3");
}

TEST_F(WWWTest, ARefusedCredentialIsNotOfferedAgain)
{
    LoopbackServer server([](const HttpRequest& r) { return Challenge(r, "never"); });
    Download d("http://user:wrong@127.0.0.1:" + std::to_string(server.Port()) + "/");
    ASSERT_TRUE(d.Wait());
    EXPECT_EQ(d.Error(), "401: unauthorized");
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(WWWTest, CredentialsDoNotFollowARedirectToAnotherOrigin)
{
    LoopbackServer other([](const HttpRequest& r) { return Challenge(r, "Basic dXNlcjpwdw=="); });
    LoopbackServer first([&](const HttpRequest&) { return Text(302, "", {{"Location", other.Url("/elsewhere")}}); });
    Download d("http://user:pw@127.0.0.1:" + std::to_string(first.Port()) + "/");
    ASSERT_TRUE(d.Wait());
    EXPECT_EQ(d.Error(), "401: unauthorized");
    for (const HttpRequest& r : first.Requests())
        EXPECT_EQ(r.Count("authorization"), 0);
    ASSERT_FALSE(other.Requests().empty());
    for (const HttpRequest& r : other.Requests())
        EXPECT_EQ(r.Count("authorization"), 0);
}

TEST_F(WWWTest, RedirectsToOtherThanHttpOrHttpsAreRefused)
{
    LoopbackServer server([](const HttpRequest&) { return Text(302, "", {{"Location", "file:///etc/hostname"}}); });
    Download d(server.Url("/"));
    ASSERT_TRUE(d.Wait());
    EXPECT_NE(d.Error(), "");
    EXPECT_EQ(d.Body(), "");
}

TEST_F(WWWTest, CancelMidBodyEndsTheDownloadAtOnceWithAnError)
{
    LoopbackServer server([](const HttpRequest&) {
        HttpResponse r = Text(200, "first");
        r.chunks.push_back("second");
        r.pauseAfterFirstChunk = true;
        return r;
    });
    Download d(server.Url("/slow"));
    for (int i = 0; i < 20000 && d.www->GetSize() == 0; ++i)
    {
        PollWWWConnections();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_EQ(d.Body(), "first");
    EXPECT_FALSE(d.www->IsDone());
    d.www->Cancel();
    EXPECT_TRUE(d.www->IsDone());
    EXPECT_EQ(d.Error(), "Cancelled");
    EXPECT_EQ(GetRunningWWWConnectionCount(), 0);
    server.Resume();
    PollWWWConnections();
    EXPECT_EQ(d.Body(), "first");
}

TEST_F(WWWTest, TlsPeersAreVerifiedAgainstTheSystemAndTheConfiguredAnchors)
{
    const TestCertificate good = TestCertificate::Make("IP:127.0.0.1");
    const TestCertificate wrongHost = TestCertificate::Make("DNS:example.invalid");
    LoopbackServer server([](const HttpRequest&) { return Text(200, "secret"); }, &good);
    LoopbackServer misnamed([](const HttpRequest&) { return Text(200, "secret"); }, &wrongHost);
    struct Case
    {
        LoopbackServer* server;
        std::string anchors;
        bool accepted;
    } cases[] = {
        {&server, "", false},                           // self-signed, not configured
        {&server, good.certificatePem, true},           // configured anchor
        {&server, wrongHost.certificatePem, false},     // another anchor
        {&misnamed, wrongHost.certificatePem, false},   // trusted, but not for this host
        {&server, good.certificatePem, true},           // the refusals left nothing behind
    };
    for (const Case& c : cases)
    {
        SetAdditionalTrustedAnchors(c.anchors);
        Download d(c.server->Url("/"));
        ASSERT_TRUE(d.Wait());
        EXPECT_EQ(d.Error().empty(), c.accepted) << d.Error();
        EXPECT_EQ(d.Body(), c.accepted ? "secret" : "");
    }
}

TEST_F(WWWTest, AFileURLHasNoHeadersAndNoProgressUntilDone)
{
    const std::string path = ::testing::TempDir() + "www-file.txt";
    std::ofstream(path) << "file body";
    Download d("file://" + path);
    EXPECT_EQ(d.www->GetProgress(), 0.0f);
    ASSERT_TRUE(d.Wait());
    EXPECT_EQ(d.Error(), "");
    EXPECT_EQ(d.Body(), "file body");
    EXPECT_EQ(d.www->GetResponseHeaders(), "");
    EXPECT_EQ(d.www->GetProgress(), 0.0f);
}

// libcurl (and the TLS and directory libraries it brings) is opened by the first request,
// not at start-up: the run loop's poll and count before any request leave it unloaded.
TEST(WebLibraries, LibcurlIsOpenedByTheFirstRequestNotByPolling)
{
    const auto loaded = [] {
        void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD);
        if (handle)
            dlclose(handle);
        return handle != nullptr;
    };
    ASSERT_FALSE(loaded()) << "libcurl is linked into the program";
    PollWWWConnections();
    EXPECT_EQ(GetRunningWWWConnectionCount(), 0);
    EXPECT_FALSE(loaded()) << "a poll with no request opened libcurl";
    ASSERT_NE(Curl(), nullptr) << CurlLibraryError();
    EXPECT_TRUE(loaded());
}

TEST(WebLibraries, ALibraryThatIsMissingOrNotLibcurlIsRefusedWithTheReason)
{
    const struct
    {
        const char* file;
        const char* reason;
    } cases[] = {
        {"libcurl-absent.so.4", "libcurl-absent.so.4 could not be opened: "},
        {"libc.so.6", "libc.so.6 has no curl_global_init"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_EQ(OpenCurlLibrary(c.file, error), nullptr);
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
    std::string error;
    EXPECT_NE(OpenCurlLibrary("libcurl.so.4", error), nullptr) << error;
    // OpenSSL's certificate calls live in libcrypto, reached through libssl's dependencies.
    EXPECT_NE(OpenTlsLibrary("libssl.so.3", error), nullptr) << error;
    EXPECT_EQ(OpenTlsLibrary("libc.so.6", error), nullptr);
    EXPECT_EQ(error, "libc.so.6 has no BIO_new_mem_buf");
}

TEST_F(WWWTest, OtherSchemesAndBadURLsEndAtOnceWithAnError)
{
    for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "not a url"})
    {
        Download d(url);
        ASSERT_TRUE(d.Wait()) << url;
        EXPECT_NE(d.Error(), "") << url;
    }
}

TEST_F(WWWTest, CreateWWWMakesThePlatformsDownloadOnceInstalled)
{
    LoopbackServer server([](const HttpRequest&) { return Text(200, "made"); });
    InstallWWWFactory();
    WWW* www = CreateWWW(server.Url("/").c_str(), nullptr, -1, {}, false, 0, 0);
    ASSERT_NE(www, nullptr);
    EXPECT_EQ(www->GetType(), 1);
    for (int i = 0; i < 20000 && !www->IsDone(); ++i)
    {
        PollWWWConnections();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(www->GetData()), www->GetSize()), "made");
    www->Release();
}

namespace
{
std::vector<uint8_t> NoisyBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    return bytes;
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Polls the connections and updates the web streams once per round, as the player's frames do.
// Bounded: a request that never gets done fails the test instead of hanging it.
bool PollUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 20000 && !done(); ++i)
    {
        PollWWWConnections();
        UpdateAllWebStreams();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
}
} // namespace

// A streamed container over HTTP: decoded while it downloads, done as soon as its first level
// is there (the server still holds the rest back), the second level counted once it arrived.
TEST_F(WWWTest, AStreamedContainerIsDoneWhenItsFirstLevelIsDecodedAndCountsLevelsAsTheyArrive)
{
    const std::vector<uint8_t> first = NoisyBytes(300000, 1), second = NoisyBytes(200000, 2);
    ContainerOptions options;
    options.compressed = false;
    options.levelFileCounts = {1, 2};
    const std::string container = AsText(WriteContainer({{"BuildPlayer-Level0", first}, {"level1", second}}, options));
    const size_t held = 3 * WebStream::kChunkSize; // the header and the first level, in whole chunks
    LoopbackServer server([&](const HttpRequest&) {
        HttpResponse r;
        r.chunks = {container.substr(0, held), container.substr(held)};
        r.pauseAfterFirstChunk = true;
        return r;
    });
    Download download(server.Url("/level.quarn3d"));
    ASSERT_TRUE(PollUntil([&] { return download.www->IsDone(); }));
    WebStream* stream = download.www->GetWebStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(download.www->IsDownloadFinished());
    EXPECT_EQ(stream->GetLevelsAvailable(), 1);
    EXPECT_EQ(download.www->GetStreamedSize(), container.size());
    server.Resume();
    ASSERT_TRUE(PollUntil([&] { return download.www->IsDownloadFinished(); }));
    stream->WaitAndUpdate();
    EXPECT_EQ(stream->GetError(), "");
    EXPECT_EQ(stream->GetLevelsAvailable(), 2);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(stream->GetDecoder()->ReadFile("level1", bytes));
    EXPECT_EQ(bytes, second);
}

TEST_F(WWWTest, ACorruptStreamedContainerIsDoneWithTheStreamsError)
{
    std::string container = AsText(WriteContainer({{"BuildPlayer-Level0", NoisyBytes(50000, 3)}}));
    for (size_t i = 120; i < container.size(); i += 3)
        container[i] = char(container[i] ^ 0x5A);
    LoopbackServer server([&](const HttpRequest&) { return Text(200, container); });
    Download download(server.Url("/broken.quarn3d"));
    ASSERT_TRUE(PollUntil([&] { return download.www->IsDone(); }));
    ASSERT_NE(download.www->GetWebStream(), nullptr);
    EXPECT_EQ(download.www->GetWebStream()->GetError(), "Invalid Quarn Web File (Decompression Failure).");
}

// A plain file is not a container: no stream, done when the transfer ends, bytes untouched.
TEST_F(WWWTest, APlainDownloadGetsNoWebStream)
{
    const std::string body(200000, 'p');
    LoopbackServer server([&](const HttpRequest&) { return Text(200, body); });
    Download download(server.Url("/plain.txt"));
    ASSERT_TRUE(download.Wait());
    EXPECT_EQ(download.www->GetWebStream(), nullptr);
    EXPECT_EQ(download.Body(), body);
}

// A request marked cached decodes its container into the disk cache: the entry appears once
// the download is complete, and the request is done only then.
TEST_F(WWWTest, ACachedRequestLeavesItsContainerInTheDiskCache)
{
    char dir[] = "/tmp/quarn-wwwcache-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    SetCacheLibraryFolderForTests(dir);
    ResetCachingManagerForTests();
    const std::vector<uint8_t> file = NoisyBytes(300000, 4);
    const std::string container = AsText(WriteContainer({{"CAB-cached", file}}));
    LoopbackServer server([&](const HttpRequest&) { return Text(200, container); });
    const std::string url = server.Url("/bundles/cached.quarn3d?v=1");
    WWW* www = new iPhoneWWW(url.c_str(), nullptr, -1, {}, true, 5, 0);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(PollUntil([&] { return www->IsDone(); }));
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(www->GetWebStream(), nullptr);
    EXPECT_EQ(www->GetWebStream()->GetError(), "");
    EXPECT_TRUE(www->GetWebStream()->IsFinished());
    EXPECT_TRUE(www->IsCached());
    Cache& cache = *GetCachingManager().GetCurrentCache();
    const std::string entry = cache.GetFolder() + "/" + GetCacheEntryName(cache, "cached.quarn3d", 5);
    EXPECT_NE(out.find(url + " cached to " + entry), std::string::npos) << out;
    std::ifstream in(entry + "/CAB-cached", std::ios::binary);
    const std::string cached((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(cached, AsText(file));
    www->Release();
    ResetCachingManagerForTests();
    SetCacheLibraryFolderForTests("");
    std::filesystem::remove_all(dir);
}
