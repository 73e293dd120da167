// The once-per-installation hardware report: the device's system, processor, graphics,
// memory, screen and identifiers, form-encoded and posted to the statistics address. Off
// here: no statistics host is configured (the built-in address is empty), so nothing is ever
// contacted by default. It goes only over https, only in an interactive run with the player
// setting `enableHWStatistics` on, and only while the "StatsDone" preference is unset; that
// preference is set before anything is sent, so a failed report is never repeated.
#pragma once

#include <cstdint>
#include <string>

class WWW;

namespace Quarn
{
// The built-in statistics address (empty: not configured) and hash prefix.
extern const char* const kHardwareStatisticsURL;
extern const char* const kHardwareStatisticsHashPrefix;

// What the report says about the graphics device, the screen and the application.
struct HardwareStatisticsInputs
{
    std::string rendererName, vendorName, versionText, driverText;
    int videoMemoryMB = 0;
    bool hasDepthTextures = false, hasShadowCompare = false;
    unsigned screenWidth = 0, screenHeight = 0;
    std::string appId;
    bool hasBuildSettings = false;
    std::string buildVersion;
    bool enableHWStatistics = false;
};

void EncodeStatsValue(std::string& out, const std::string& text);
// The version text with the driver text and the character before it removed when the driver
// text is found at position 2 or later.
std::string RemoveDriverFromVersion(const std::string& version, const std::string& driver);
// The request body for the inputs and this device.
std::string BuildHardwareStatisticsBody(const HardwareStatisticsInputs& inputs);

// Builds and starts the report when due; the request (if any) goes into `slot`.
void SendHardwareStatistics(WWW*& slot, const HardwareStatisticsInputs& inputs);
void ReleaseHardwareStatisticsRequest(WWW*& slot);
// Tests: aims the report elsewhere (empty restores the built-in address).
void SetHardwareStatisticsURLForTests(const std::string& url);
// The graphics device's texts from the current GL context (empty without one).
void CollectGraphicsStatistics(HardwareStatisticsInputs& inputs);
} // namespace Quarn
