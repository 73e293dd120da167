/*
 * Gathers facts about the device into a form-encoded body and posts it at most once per
 * "StatsDone" preference. ReadHardwareStatisticsSettings and CollectGraphicsStatistics fill parts
 * of one HardwareStatisticsInputs; the caller supplies the screen size, application and enable
 * fields. SendHardwareStatistics reads that struct, so the filling comes first. It derives the
 * URL, checks the conditions, builds the body and leaves the request in the caller's slot, where
 * it stays until ReleaseHardwareStatisticsRequest.
 */
#include "Classes/Quarn/HardwareStatistics.h"

#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/MD5.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Misc/WWW.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/BoolPreferences.h"
#include "Runtime/Utilities/Word.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>

namespace Quarn
{
void ReadHardwareStatisticsSettings(const std::string& settingsText, HardwareStatisticsInputs& inputs)
{
    std::istringstream lines(settingsText);
    std::string line;
    // Carriage return counts as blank because getline strips just the newline, so text with CRLF
    // line ends parses the same. Blank text returns early: substr would throw if given npos as its
    // start.
    const auto trim = [](const std::string& text) {
        const size_t first = text.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            return std::string();
        return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
    };
    while (std::getline(lines, line))
    {
        line = trim(line);
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos)
            continue;
        // The split is at the first '=', so a value may contain more of them:
        // "statistics.hashPrefix = a=b" stores "a=b". An empty value overwrites the field, and a
        // repeated name keeps its last value.
        const std::string name = trim(line.substr(0, equals)), value = trim(line.substr(equals + 1));
        if (name == "statistics.host")
            inputs.statisticsHost = value;
        else if (name == "statistics.hashPrefix")
            inputs.hashPrefix = value;
    }
}

std::string HardwareStatisticsURL(const std::string& host)
{
    if (host.empty())
        return std::string();
    // Letters, digits, dots and hyphens cover names and IPv4 addresses; the colon and brackets
    // admit ports and IPv6 literals. The cast is needed because isalnum is undefined for negative
    // char values.
    for (const char c : host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && std::string_view(".-:[]").find(c) == std::string_view::npos)
            return std::string();
    // The report names the device and its advertising identifier: it goes over https only,
    // never as plain HTTP.
    return "https://" + host + "/HWStats.cgi";
}

// Replaces the contents of `out`, so it must not be the same string as `text`. For example, "a
// b&c" becomes "a+b%26c".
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
    // Position 0 has no preceding character to remove, and position 1 would leave nothing in front
    // of the driver text.
    if (at == std::string::npos || at < 2)
        return version;
    std::string result = version;
    // With version "2.0 build 7" and driver "build 7", the match is at 4, so 8 characters go from
    // index 3 and "2.0" remains.
    result.erase(at - 1, driver.size() + 1);
    return result;
}

std::string BuildHardwareStatisticsBody(const HardwareStatisticsInputs& in)
{
    const std::string os = GetOperatingSystemString();
    const std::string cpu = GetProcessorTypeString();
    const std::string version = RemoveDriverFromVersion(in.versionText, in.driverText);
    const std::string uuid = GetDeviceUniqueIdentifier() ? GetDeviceUniqueIdentifier() : "";
    // Bits 6, 7 and 11 are set in every report, giving 2240; with both optional bits the field
    // reads 50333888.
    unsigned flags = (1u << 6) | (1u << 7) | (1u << 11);
    if (in.hasDepthTextures)
        flags |= 1u << 24;
    if (in.hasShadowCompare)
        flags |= 1u << 25;
    // The hash covers the raw texts, before form encoding, joined without separators, and uses the
    // version already stripped of its driver. Changing the order or the stripping changes the
    // digest for the same device.
    const std::string hashInput = in.hashPrefix + uuid + os + cpu + in.rendererName + in.vendorName + version;
    uint8_t digest[16] = {};
    ComputeMD5(hashInput.data(), hashInput.size(), digest);
    char screen[64];
    std::snprintf(screen, sizeof screen, "%u x %u", in.screenWidth, in.screenHeight);

    std::string body, value;
    // `value` is a scratch buffer shared by these calls; EncodeStatsValue clears it each time.
    auto encoded = [&](const char* key, const std::string& text) {
        EncodeStatsValue(value, text);
        body += key;
        body += value;
    };
    // Appends the text byte for byte; decimal numbers and the hex digest hold nothing that needs
    // escaping.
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
    plain("&model=", GetDeviceModel());
    // A null or empty identifier drops the whole field, while "adtrack" is sent either way.
    if (const char* adid = GetAdvertisingIdentifier(); adid && *adid)
        plain("&adid=", adid);
    plain("&adtrack=", IsAdvertisingTrackingEnabled() ? "1" : "0");
    plain("&quarn=", "4.3.4r1");
    plain("&build=", in.hasBuildSettings ? in.buildVersion : "0.0.0");
    return body;
}

void SendHardwareStatistics(WWW*& slot, const HardwareStatisticsInputs& inputs)
{
    // Nothing is due while the settings name no usable host: the report waits for one
    // rather than being marked as sent.
    const std::string url = HardwareStatisticsURL(inputs.statisticsHost);
    // Each of these returns leaves both the preference and `slot` untouched, so a later call can
    // still send once the conditions hold.
    if (!IsInteractiveSession() || !inputs.enableHWStatistics || url.empty() || ReadBoolPreference("StatsDone", false))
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
    // Clearing the caller's pointer makes a second release do nothing.
    slot = nullptr;
}

void CollectGraphicsStatistics(HardwareStatisticsInputs& inputs)
{
    const GraphicsCaps& caps = gGraphicsCaps;
    inputs.rendererName = caps.rendererString;
    inputs.vendorName = caps.vendorString;
    inputs.versionText = caps.versionString;
    inputs.driverText = caps.driverVersionString;
    // Converting a float outside the range of int is undefined, so NaN, infinities, negatives and
    // huge figures become 0. As a float the limit rounds up to 2147483648, and the strict
    // comparison keeps that value out. A figure of 512.7 is stored as 512.
    inputs.videoMemoryMB = std::isfinite(caps.videoMemoryMB) && caps.videoMemoryMB > 0.0f && caps.videoMemoryMB < 2147483647.0f
                               ? int(caps.videoMemoryMB)
                               : 0;
    inputs.hasDepthTextures = caps.hasNativeDepthTexture;
    inputs.hasShadowCompare = caps.hasShadowCompareSamplers;
}
} // namespace Quarn
