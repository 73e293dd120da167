// NSData read from http and https URLs through the engine's request layer, inside the whole
// player: the managed tests of BindingWebTests.dll against servers on 127.0.0.1, one of them
// speaking TLS with a self-signed certificate that nothing trusts.
#include "Classes/Quarn/WWWConnection.h"
#include "Classes/Tests/LoopbackServer.h"
#include "Classes/Tests/ManagedTestRun.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using namespace Quarn;
using namespace Quarn::Testing;

HttpResponse Respond(const HttpRequest& request)
{
    HttpResponse r;
    r.chunks = {"receipt-bytes"};
    if (request.target == "/missing")
    {
        r.status = 404;
        r.reason = "Not Found";
        r.chunks = {"gone"};
    }
    return r;
}

TEST(BindingWebRequests, DataComesFromHttpAndFromTrustedTlsPeersOnly)
{
    const char* data = std::getenv("QUARN_DATA");
    ASSERT_NE(data, nullptr);
    ClearProxyEnvironment();
    const TestCertificate untrusted = TestCertificate::Make("IP:127.0.0.1");
    const TestCertificate trusted = TestCertificate::Make("IP:127.0.0.1");
    LoopbackServer http(Respond);
    LoopbackServer tlsUntrusted(Respond, &untrusted);
    LoopbackServer tlsTrusted(Respond, &trusted);
    SetAdditionalTrustedAnchors(trusted.certificatePem);
    setenv("QUARN_BINDING_HTTP", http.Url("/").c_str(), 1);
    setenv("QUARN_BINDING_HTTPS_UNTRUSTED", tlsUntrusted.Url("/").c_str(), 1);
    setenv("QUARN_BINDING_HTTPS_TRUSTED", tlsTrusted.Url("/").c_str(), 1);

    const ManagedTestRun run = RunManagedTestAssembly(data, "BindingWebTests.dll");
    SetAdditionalTrustedAnchors("");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("4 passed, 0 failed"), std::string::npos) << run.output;
    EXPECT_EQ(tlsUntrusted.Requests().size(), 0u) << "no request reached the untrusted peer";
    EXPECT_GE(http.Requests().size(), 2u);
}
} // namespace
