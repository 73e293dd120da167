// The hardware report: its encoding and body, and that it goes nowhere unless the settings
// name a host, and then once, over https.
#include "Classes/Quarn/HardwareStatistics.h"
#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/MD5.h"
#include "Classes/Quarn/iPhoneWWW.h"
#include "Classes/Tests/LoopbackServer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/BoolPreferences.h"
#include "Runtime/Utilities/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace Quarn;
using namespace Quarn::Testing;

namespace
{
// Takes the report from its string helpers up to a whole request against a loopback TLS server.
// The fixture gives a test a fresh preference store and one fixed set of inputs; a test changes a
// few of them, then reads the built body as text or hands the inputs to SendHardwareStatistics.
// The StatsDone preference is the state that carries over from one send to the next, so the store
// must be new for the sending tests to mean anything. Tests of encoding, settings and graphics
// values touch no preferences and do without the fixture.
class HardwareStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearProxyEnvironment();
        // A store of this test's own, empty at start.
        static int run = 0;
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // tests of one process apart: the third fixture test of process 4711 uses
        // "hwstats-prefs-4711-2".
        const std::string path = ::testing::TempDir() + "hwstats-prefs-" + std::to_string(getpid()) + "-" + std::to_string(run++);
        // Process ids come round again, so a file of an earlier run may lie here with StatsDone
        // set. Having no file to remove is the normal case, so the result is ignored.
        std::remove(path.c_str());
        PlayerPrefs::SetStorePath(path);
        InstallWWWFactory();
        inputs.enableHWStatistics = true;
        inputs.rendererName = "llvmpipe";
        inputs.vendorName = "Mesa";
        inputs.versionText = "OpenGL ES 3.2 Mesa 22.3.6";
        inputs.driverText = "22.3.6";
        inputs.screenWidth = 480;
        inputs.screenHeight = 320;
        inputs.appId = "com.quarn.game";
    }
    // Runs even when an ASSERT has left the test body early, so one test's certificate does not
    // stay trusted in the next.
    void TearDown() override { SetAdditionalTrustedAnchors(""); }
    HardwareStatisticsInputs inputs;
};
} // namespace

TEST(HardwareStatisticsEncodingTest, ValuesAreFormEncodedByteByByte)
{
    // A space becomes a plus; other bytes outside the accepted set become a percent sign and two
    // lowercase hex digits. The two bytes of one UTF-8 character are encoded separately.
    struct Case
    {
        std::string in, out;
    } cases[] = {
        {"a b&c", "a+b%26c"},
        {"\xc3\xa9", "%c3%a9"},
        {"@&;:<>=?\"'/\\!#%+", "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b"},
        {"x-y_z.(1)*~", "x-y_z.(1)*~"},
        {std::string("\x01\x7f", 2), "%01%7f"},
    };
    for (const Case& c : cases)
    {
        // The old content shows that the function replaces its output instead of appending to it.
        std::string out = "stale";
        EncodeStatsValue(out, c.in);
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(HardwareStatisticsEncodingTest, TheDriverTextLeavesTheVersionOnlyFromPositionTwo)
{
    // The driver text starts at index 19 here, and the space before it goes too, leaving 18
    // characters. Found at index 0 or 1, as in "22 abc" and "x22 abc", it stays.
    EXPECT_EQ(RemoveDriverFromVersion("OpenGL ES 3.2 Mesa 22.3.6", "22.3.6"), "OpenGL ES 3.2 Mesa");
    EXPECT_EQ(RemoveDriverFromVersion("1 22", "22"), "1");
    EXPECT_EQ(RemoveDriverFromVersion("22 abc", "22"), "22 abc");
    EXPECT_EQ(RemoveDriverFromVersion("x22 abc", "22"), "x22 abc");
    EXPECT_EQ(RemoveDriverFromVersion("abc", "zz"), "abc");
}

TEST_F(HardwareStatisticsTest, TheBodyCarriesFlagsBuildAndNoAdvertisingIdentifier)
{
    // The four sums show two independent bits over a base of 2240: depth textures add 16777216 (1
    // << 24), shadow compare adds 33554432 (1 << 25), and both give 50333888. The closing "&" pins
    // the whole number.
    struct Case
    {
        bool depth, shadow;
        const char* flags;
    } cases[] = {{false, false, "&flags=2240&"}, {true, false, "&flags=16779456&"}, {false, true, "&flags=33556672&"},
                 {true, true, "&flags=50333888&"}};
    for (const Case& c : cases)
    {
        inputs.hasDepthTextures = c.depth;
        inputs.hasShadowCompare = c.shadow;
        const std::string body = BuildHardwareStatisticsBody(inputs);
        EXPECT_NE(body.find(c.flags), std::string::npos) << body;
    }
    const std::string body = BuildHardwareStatisticsBody(inputs);
    // A search backwards from position 0 can match at the start only, so this is a test for a
    // prefix.
    EXPECT_EQ(body.rfind("os=", 0), 0u);
    EXPECT_NE(body.find("&gfxversion=OpenGL+ES+3.2+Mesa&gfxdriver=22.3.6&"), std::string::npos);
    EXPECT_NE(body.find("&screen=480+x+320&platform=8&"), std::string::npos);
    EXPECT_EQ(body.find("&adid="), std::string::npos);
    EXPECT_NE(body.find("&adtrack=0&quarn=4.3.4r1&build=0.0.0"), std::string::npos);
    const size_t hash = body.find("&hash=");
    ASSERT_NE(hash, std::string::npos);
    // "&hash=" has 6 characters and an MD5 digest of 16 bytes has 32 hex digits. The search needs
    // a field after the hash: were it the last one, npos would make the difference huge.
    EXPECT_EQ(body.find('&', hash + 1) - hash, 6u + 32u);
}

TEST_F(HardwareStatisticsTest, ADefaultRunConnectsNowhere)
{
    WWW* slot = nullptr;
    SendHardwareStatistics(slot, inputs);
    EXPECT_EQ(slot, nullptr);
    // An attempt without a host must not use up the one report, or a later run with a host would
    // send nothing.
    EXPECT_FALSE(ReadBoolPreference("StatsDone", false));
    // A host that is more than a host aims nowhere else.
    for (const char* host : {"127.0.0.1:9/x?", "user@127.0.0.1", "a b", "h#"})
    {
        inputs.statisticsHost = host;
        SendHardwareStatistics(slot, inputs);
        EXPECT_EQ(slot, nullptr) << host;
    }
    EXPECT_FALSE(ReadBoolPreference("StatsDone", false));
    // Counts connections apart from the slot, so a request that was started but not stored would
    // show up too.
    EXPECT_EQ(GetRunningWWWConnectionCount(), 0);
}

TEST(HardwareStatisticsSettingsTest, TheHostAndThePrefixAreProgramSettings)
{
    HardwareStatisticsInputs inputs;
    inputs.hashPrefix = "kept";
    // The commented key is skipped, and the blanks around key and value and the carriage return
    // are dropped.
    ReadHardwareStatisticsSettings("# statistics.host = commented\nscene.menu = Menu\n  statistics.host = stats.example:8443 \r\n", inputs);
    EXPECT_EQ(inputs.statisticsHost, "stats.example:8443");
    EXPECT_EQ(inputs.hashPrefix, "kept"); // not given: left as it was
    // A key given with nothing after the equals sign clears the field, unlike a missing key, which
    // leaves it alone.
    ReadHardwareStatisticsSettings("statistics.hashPrefix = abcdefghijklmnopqrstuvwxyz0-\nstatistics.host =\n", inputs);
    EXPECT_EQ(inputs.hashPrefix, "abcdefghijklmnopqrstuvwxyz0-");
    EXPECT_EQ(inputs.statisticsHost, "");
    EXPECT_EQ(HardwareStatisticsURL("stats.example:8443"), "https://stats.example:8443/HWStats.cgi");
    EXPECT_EQ(HardwareStatisticsURL(""), "");
}

TEST_F(HardwareStatisticsTest, TheHashBeginsWithThePrefixSetting)
{
    inputs.hashPrefix = "abcdefghijklmnopqrstuvwxyz0-";
    // The identifier may be null, and a std::string must not be built from a null pointer.
    const std::string uuid = GetDeviceUniqueIdentifier() ? GetDeviceUniqueIdentifier() : "";
    // The parts are joined without separators, so their order is part of the hash. The version
    // goes in with the driver text already cut off.
    const std::string input = inputs.hashPrefix + uuid + GetOperatingSystemString() + GetProcessorTypeString() + "llvmpipe" + "Mesa" +
                              "OpenGL ES 3.2 Mesa";
    uint8_t digest[16];
    ComputeMD5(input.data(), input.size(), digest);
    const std::string body = BuildHardwareStatisticsBody(inputs);
    EXPECT_NE(body.find("&hash=" + BytesToHexString(digest, sizeof digest) + "&"), std::string::npos) << body;
}

TEST(HardwareStatisticsGraphicsTest, TheGraphicsValuesComeFromTheCapabilities)
{
    // The capabilities are global, so they are put back at the end. The loop uses EXPECT, which
    // carries on after a failure; an ASSERT there would return before the restore.
    const GraphicsCaps saved = gGraphicsCaps;
    struct Case
    {
        // Fractions are cut off (512.75 gives 512), while NaN and negative sizes are sent as 0. A
        // plain conversion of NaN to an integer is undefined.
        float videoMemoryMB;
        bool depth, shadow;
        const char* vram;
        const char* flags;
    } cases[] = {
        {512.75f, true, false, "&vram=512&", "&flags=16779456&"},
        {64.0f, false, true, "&vram=64&", "&flags=33556672&"},
        {std::numeric_limits<float>::quiet_NaN(), true, true, "&vram=0&", "&flags=50333888&"},
        {-3.0f, false, false, "&vram=0&", "&flags=2240&"},
    };
    for (const Case& c : cases)
    {
        gGraphicsCaps.rendererString = "Renderer X";
        gGraphicsCaps.vendorString = "Vendor Y";
        gGraphicsCaps.versionString = "OpenGL ES 2.0 Drv-7.1";
        gGraphicsCaps.driverVersionString = "Drv-7.1";
        gGraphicsCaps.videoMemoryMB = c.videoMemoryMB;
        gGraphicsCaps.hasNativeDepthTexture = c.depth;
        gGraphicsCaps.hasShadowCompareSamplers = c.shadow;
        HardwareStatisticsInputs inputs;
        CollectGraphicsStatistics(inputs);
        const std::string body = BuildHardwareStatisticsBody(inputs);
        EXPECT_NE(body.find("&gfxname=Renderer+X&gfxvendor=Vendor+Y&gfxversion=OpenGL+ES+2.0&gfxdriver=Drv-7.1&"), std::string::npos)
            << body;
        EXPECT_NE(body.find(c.vram), std::string::npos) << body;
        EXPECT_NE(body.find(c.flags), std::string::npos) << body;
    }
    gGraphicsCaps = saved;
}

TEST_F(HardwareStatisticsTest, AimedAtAServerItSendsOneExactBodyThenNone)
{
    // Declared before the server, which is given its address, so it is destroyed after the server.
    const TestCertificate certificate = TestCertificate::Make("IP:127.0.0.1");
    LoopbackServer server([](const HttpRequest&) { return HttpResponse{}; }, &certificate);
    SetAdditionalTrustedAnchors(certificate.certificatePem);
    inputs.statisticsHost = "127.0.0.1:" + std::to_string(server.Port());
    // The switched-off attempt comes first: had it set StatsDone, the real send below would start
    // nothing.
    inputs.enableHWStatistics = false;
    WWW* slot = nullptr;
    SendHardwareStatistics(slot, inputs);
    EXPECT_EQ(slot, nullptr); // the player setting is off
    inputs.enableHWStatistics = true;
    SendHardwareStatistics(slot, inputs);
    ASSERT_NE(slot, nullptr);
    // Already set before the first poll, so at this point it records that a request was started,
    // not that it arrived.
    EXPECT_TRUE(ReadBoolPreference("StatsDone", false));
    // The connection moves forward through the polls made here. The limit, at least 10 seconds of
    // sleep in all, keeps a stuck request from hanging the test.
    for (int i = 0; i < 20000 && !slot->IsDone(); ++i)
    {
        PollWWWConnections();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_EQ(slot->GetError(), nullptr);
    ReleaseHardwareStatisticsRequest(slot);
    EXPECT_EQ(slot, nullptr);
    // The inputs are still enabled and aimed at the server, so the stored StatsDone is what stops
    // this second send.
    WWW* second = nullptr;
    SendHardwareStatistics(second, inputs);
    EXPECT_EQ(second, nullptr);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/HWStats.cgi");
    EXPECT_EQ(requests[0].Get("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body, BuildHardwareStatisticsBody(inputs));
}
