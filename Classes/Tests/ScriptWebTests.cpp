// The scripts' web requests through the whole player: the managed tests of WebTests.dll run
// in-process against a server on 127.0.0.1, which then tells what each request carried.
#include "Classes/Tests/LoopbackServer.h"
#include "Classes/Tests/ManagedTestRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
using namespace Quarn;
using namespace Quarn::Testing;

// Bodies are raw bytes in the encoding that each path is meant to exercise, so decoding is left
// entirely to the client. An unlisted path gets "ok", and the test judges it by the recorded
// request.
HttpResponse Respond(const HttpRequest& request)
{
    HttpResponse r;
    r.chunks = {"ok"};
    const std::string& path = request.target;
    if (path == "/utf8")
        r.chunks = {"h\xc3\xa9"};
    else if (path == "/latin1")
    {
        // The charset is in single quotes and followed by another parameter, so a reader has to
        // strip the quotes and stop at the semicolon. Byte E9 is "é" in ISO-8859-1 but is not
        // valid UTF-8 on its own.
        r.headers = {{"Content-Type", "text/html; charset='ISO-8859-1'; x"}};
        r.chunks = {"caf\xe9"};
    }
    else if (path == "/empty-charset")
    {
        // The charset parameter is present but empty, which leads to the "Unsupported encoding:
        // ''" line the test looks for.
        r.headers = {{"Content-Type", "text/plain; charset="}};
        r.chunks = {"\xc3\xa9"};
    }
    else if (path == "/windows-1252")
    {
        r.headers = {{"Content-Type", "text/plain; charset=windows-1252"}};
        // Byte 80 is the euro sign in windows-1252 and a control character in ISO-8859-1, so the
        // result shows which table was used.
        r.chunks = {"\x80"};
    }
    else if (path == "/x-key")
        r.headers = {{"X-Key", "a: b"}};
    else if (path == "/missing")
    {
        r.status = 404;
        r.reason = "Not Found";
        r.chunks = {"gone"};
    }
    else if (path == "/paused")
    {
        r.chunks = {"first", "second"};
        r.pauseAfterFirstChunk = true;
    }
    return r;
}

// Matches the whole target and returns the first hit. The pointer refers into the given vector and
// is valid only as long as that vector is neither changed nor destroyed; null means no such
// request arrived.
const HttpRequest* Find(const std::vector<HttpRequest>& requests, const std::string& target)
{
    for (const HttpRequest& r : requests)
        if (r.target == target)
            return &r;
    return nullptr;
}

TEST(ScriptWebRequests, ManagedRequestsCarryWhatTheScriptsGave)
{
    const char* data = std::getenv("QUARN_DATA");
    ASSERT_NE(data, nullptr);
    ClearProxyEnvironment();
    LoopbackServer server(Respond);
    setenv("QUARN_WEB_TEST_SERVER", server.Url("").c_str(), 1);

    const ManagedTestRun run = RunManagedTestAssembly(data, "WebTests.dll");
    const std::string& out = run.output;
    EXPECT_EQ(run.exitCode, 0) << out;
    EXPECT_NE(out.find(" passed, 0 failed"), std::string::npos) << out;
    EXPECT_NE(out.find("Unsupported encoding: ''"), std::string::npos) << out;
    // A stopped coroutine's wait on a request was cancelled with it, not run into its stop.
    EXPECT_EQ(out.find("Coroutine continue failure"), std::string::npos) << out;
    const size_t note = out.find("windows-1252 decodes: ");
    // This line of the managed output is only passed on, not checked. If no newline follows, the
    // length is larger than the rest and substr stops at the end of the text.
    if (note != std::string::npos)
        std::printf("%s\n", out.substr(note, out.find('\n', note) - note).c_str());

    // Kept in a local, because the pointers from Find refer into it until the end of the test.
    const std::vector<HttpRequest> requests = server.Requests();
    const HttpRequest* empty = Find(requests, "/empty-form");
    ASSERT_NE(empty, nullptr);
    // A form without fields sends no body, so the request stays a GET and carries no length.
    EXPECT_EQ(empty->method, "GET");
    EXPECT_EQ(empty->Count("content-length"), 0);

    const HttpRequest* form = Find(requests, "/form");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->method, "POST");
    // Form encoding writes a space as "+", so the value was "b c"; the encoded body has the 5
    // bytes that content-length must state.
    EXPECT_EQ(form->body, "a=b+c");
    EXPECT_EQ(form->Get("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(form->Get("content-length"), "5");

    const HttpRequest* pairs = Find(requests, "/pairs");
    ASSERT_NE(pairs, nullptr);
    EXPECT_EQ(pairs->Get("a"), "1");
    EXPECT_EQ(pairs->Count("b"), 0);

    const HttpRequest* repeated = Find(requests, "/repeated");
    ASSERT_NE(repeated, nullptr);
    // The count matters as much as the value: a repeated name must go out as one header, not as
    // two lines.
    EXPECT_EQ(repeated->Count("a"), 1);
    EXPECT_EQ(repeated->Get("a"), "2");

    // Each broken pair is dropped with an error; the sound one still goes.
    const HttpRequest* broken = Find(requests, "/broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->Get("x-ok"), "1");
    // Counting also catches a header that was sent with an empty value. None of these names may
    // arrive in any form.
    for (const char* name : {"x-bad", "injected", "bad name", "bad", "x-nul", "x-lf"})
        EXPECT_EQ(broken->Count(name), 0) << name;
    // The messages quote the names in the scripts' spelling, while the lookups above use lower
    // case.
    for (const char* name : {"\"X-Bad\" is dropped", "\"Bad Name\" is dropped", "\"X-Nul\" is dropped"})
        EXPECT_NE(out.find(name), std::string::npos) << name << "\n" << out;
}
} // namespace
