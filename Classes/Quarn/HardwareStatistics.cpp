#include "Classes/Quarn/HardwareStatistics.h"

#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/MD5.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/BoolPreferences.h"
#include "Runtime/Utilities/Word.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace Quarn
{
const char* const kHardwareStatisticsURL = "";
const char* const kHardwareStatisticsHashPrefix = "quarn-hardware-statistics-1-";

namespace
{
std::string g_URLForTests;

std::string StatisticsURL() { return g_URLForTests.empty() ? kHardwareStatisticsURL : g_URLForTests; }

bool IsHttps(const std::string& url)
{
    return url.size() > 8 && strncasecmp(url.c_str(), "https://", 8) == 0;
}
} // namespace

void SetHardwareStatisticsURLForTests(const std::string& url) { g_URLForTests = url; }

void EncodeStatsValue(std::string& out, const std::string& text)
{
    static const char kEscaped[] = "@&;:<>=?\"'/\\!#%+";
    out.clear();
    for (unsigned char c : text)
    {
        if (c == ' ')
            out += '+';
        else if (c < 0x20 || c > 0x7e || std::strchr(kEscaped, c))
        {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", c);
            out += hex;
        }
        else
            out += char(c);
    }
}

std::string RemoveDriverFromVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    std::string result = version;
    result.erase(at - 1, driver.size() + 1);
    return result;
}

std::string BuildHardwareStatisticsBody(const HardwareStatisticsInputs& in)
{
    const std::string os = GetOperatingSystemString();
    const std::string cpu = GetProcessorTypeString();
    const std::string version = RemoveDriverFromVersion(in.versionText, in.driverText);
    const std::string uuid = GetDeviceUniqueIdentifier() ? GetDeviceUniqueIdentifier() : "";
    unsigned flags = (1u << 6) | (1u << 7) | (1u << 11);
    if (in.hasDepthTextures)
        flags |= 1u << 24;
    if (in.hasShadowCompare)
        flags |= 1u << 25;
    const std::string hashInput = kHardwareStatisticsHashPrefix + uuid + os + cpu + in.rendererName + in.vendorName + version;
    uint8_t digest[16] = {};
    ComputeMD5(hashInput.data(), hashInput.size(), digest);
    char screen[64];
    std::snprintf(screen, sizeof screen, "%u x %u", in.screenWidth, in.screenHeight);

    std::string body, value;
    auto encoded = [&](const char* key, const std::string& text) {
        EncodeStatsValue(value, text);
        body += key;
        body += value;
    };
    auto plain = [&](const char* key, const std::string& text) {
        body += key;
        body += text;
    };
    encoded("os=", os);
    encoded("&cpu=", cpu);
    encoded("&gfxname=", in.rendererName);
    encoded("&gfxvendor=", in.vendorName);
    encoded("&gfxversion=", version);
    encoded("&gfxdriver=", in.driverText);
    plain("&cpucount=", std::to_string(QueryProcessorCount()));
    plain("&ram=", std::to_string(GetPhysicalMemoryMB()));
    plain("&vram=", std::to_string(in.videoMemoryMB));
    encoded("&screen=", screen);
    plain("&platform=", "8");
    plain("&flags=", std::to_string(flags));
    plain("&hash=", BytesToHexString(digest, sizeof digest));
    encoded("&appId=", in.appId);
    plain("&uuid=", uuid);
    plain("&model=", GetHardwareModel());
    if (const char* adid = GetAdvertisingIdentifier(); adid && *adid)
        plain("&adid=", adid);
    plain("&adtrack=", IsAdvertisingTrackingEnabled() ? "1" : "0");
    plain("&quarn=", "4.3.4r1");
    plain("&build=", in.hasBuildSettings ? in.buildVersion : "0.0.0");
    return body;
}

void SendHardwareStatistics(WWW*& slot, const HardwareStatisticsInputs& inputs)
{
    const std::string url = StatisticsURL();
    // Device and advertising identifiers never travel in the clear, and nothing goes
    // anywhere unless a host is configured.
    if (!IsInteractiveSession() || !inputs.enableHWStatistics || url.empty() || !IsHttps(url) ||
        ReadBoolPreference("StatsDone", false))
        return;
    WriteBoolPreference("StatsDone", true);
    const std::string body = BuildHardwareStatisticsBody(inputs);
    WWW::HeaderMap headers{{"Content-Type", "application/x-www-form-urlencoded"}};
    slot = CreateWWW(url.c_str(), body.data(), int(body.size()), headers, false, 0, 0);
}

void ReleaseHardwareStatisticsRequest(WWW*& slot)
{
    if (slot)
        slot->Release();
    slot = nullptr;
}

void CollectGraphicsStatistics(HardwareStatisticsInputs& inputs)
{
    auto text = [](GLenum name) {
        const GLubyte* value = glGetString(name);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    inputs.rendererName = text(GL_RENDERER);
    inputs.vendorName = text(GL_VENDOR);
    inputs.versionText = text(GL_VERSION);
    // Mesa's version text ends with "Mesa <driver version>".
    const size_t mesa = inputs.versionText.find("Mesa ");
    inputs.driverText = mesa == std::string::npos ? std::string() : inputs.versionText.substr(mesa + 5);
    const std::string extensions = text(GL_EXTENSIONS);
    inputs.hasDepthTextures = extensions.find("GL_OES_depth_texture") != std::string::npos;
    inputs.hasShadowCompare = extensions.find("GL_EXT_shadow_samplers") != std::string::npos;
}
} // namespace Quarn
