// Asset bundles that scripts download: the managed tests of BundleTests.dll run in the whole
// player against a server on 127.0.0.1 that serves the containers built from BundleContent.
#include "Classes/Tests/LoopbackServer.h"
#include "Classes/Tests/ManagedTestRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using namespace Quarn;
using namespace Quarn::Testing;

// A file that cannot be opened gives an empty string, not an error, because the stream iterators
// then start at the end. Callers have to check for empty.
std::string ReadBundle(const std::string& name)
{
    std::ifstream in(std::string(QUARN_TEST_BUNDLES) + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ScriptBundles, DownloadedBundlesAnswerTheirAssetsUntilUnloaded)
{
    const char* data = std::getenv("QUARN_DATA");
    ASSERT_NE(data, nullptr);
    const std::string bells = ReadBundle("bells.quarn3d"), stored = ReadBundle("bells-stored.quarn3d"),
                      plain = ReadBundle("plain.quarn3d"), loose = ReadBundle("loose.quarn3d");
    // A missing container has to stop the test here; otherwise the server would serve empty bodies
    // and the managed tests would fail for an unrelated reason.
    for (const std::string* bytes : {&bells, &stored, &plain, &loose})
        ASSERT_FALSE(bytes->empty());
    ClearProxyEnvironment();
    LoopbackServer server([&](const HttpRequest& request) {
        HttpResponse r;
        const std::string& path = request.target;
        // Every bundle path may carry a query, so that one container is fetched by two requests.
        const std::string file = path.substr(0, path.find('?'));
        if (file == "/bells")
            r.chunks = {bells};
        else if (file == "/bells-stored")
            r.chunks = {stored};
        else if (file == "/plain")
            r.chunks = {plain};
        else if (file == "/loose")
            r.chunks = {loose};
        else if (file == "/truncated")
            r.chunks = {stored.substr(0, stored.size() / 2)};
        else if (file == "/paused")
        {
            // The first 16 bytes go out alone and the rest follows after the pause, so a script
            // can observe a download that has started but holds only a fragment of the container.
            r.chunks = {bells.substr(0, 16), bells.substr(16)};
            r.pauseAfterFirstChunk = true;
        }
        else if (file == "/missing")
        {
            // The body is a complete container, so only the status tells this answer from a
            // successful one.
            r.status = 404;
            r.reason = "Not Found";
            r.chunks = {stored};
        }
        else
            r.chunks = {"ok"};
        return r;
    });
    // The address exists only once the server is constructed, and the managed tests need it in
    // their environment, so this stands between the two.
    setenv("QUARN_WEB_TEST_SERVER", server.Url("").c_str(), 1);

    const ManagedTestRun run = RunManagedTestAssembly(data, "BundleTests.dll");
    const std::string& out = run.output;
    EXPECT_EQ(run.exitCode, 0) << out;
    // The number of passed tests is left open. The zero must directly follow the comma and space,
    // so "10 failed" does not match.
    EXPECT_NE(out.find(" passed, 0 failed"), std::string::npos) << out;
}
} // namespace
