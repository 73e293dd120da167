// The once-per-installation hardware report: the device's system, processor, graphics,
// memory, screen and identifiers, form-encoded and posted to "/HWStats.cgi" on the statistics
// host. The host and the hash's prefix are program settings ("statistics.host",
// "statistics.hashPrefix" in the bundle's "settings" text asset); the bundle names no host, so
// nothing is contacted by default. The report carries the device's and the advertising
// identifiers, so it goes only over https, never as plain HTTP; only in an interactive run with
// the player setting `enableHWStatistics` on, and only while the "StatsDone" preference is
// unset; that preference is set before anything is sent, so a failed report is never repeated.
#pragma once

#include <cstdint>
#include <string>

class WWW;

namespace Quarn
{
// What the report says about the graphics device, the screen and the application.
struct HardwareStatisticsInputs
{
    std::string rendererName, vendorName, versionText, driverText;
    int videoMemoryMB = 0; // truncated from the capabilities' figure
    bool hasDepthTextures = false, hasShadowCompare = false;
    unsigned screenWidth = 0, screenHeight = 0;
    std::string appId;
    bool hasBuildSettings = false;
    std::string buildVersion;
    bool enableHWStatistics = false;
    // The program settings: the statistics host (a name or address, with an optional port;
    // empty: none) and the text the hash input begins with.
    std::string statisticsHost, hashPrefix;
};

// The two statistics settings from the text of the program settings ("name = value" lines;
// '#' starts a comment line); a setting that is not there leaves its field as it is.
void ReadHardwareStatisticsSettings(const std::string& settingsText, HardwareStatisticsInputs& inputs);
// The report's address on that host, or empty when the host is empty or is more than a host
// name or address with an optional port (a path, a user part or a query would aim the report
// elsewhere).
std::string HardwareStatisticsURL(const std::string& host);

void EncodeStatsValue(std::string& out, const std::string& text);
// The version text with the driver text and the character before it removed when the driver
// text is found at position 2 or later.
std::string RemoveDriverFromVersion(const std::string& version, const std::string& driver);
// The request body for the inputs and this device.
std::string BuildHardwareStatisticsBody(const HardwareStatisticsInputs& inputs);

// Builds and starts the report when due; the request (if any) goes into `slot`.
void SendHardwareStatistics(WWW*& slot, const HardwareStatisticsInputs& inputs);
void ReleaseHardwareStatisticsRequest(WWW*& slot);
// The graphics device's texts, video memory and flags from the graphics capabilities.
void CollectGraphicsStatistics(HardwareStatisticsInputs& inputs);
} // namespace Quarn
