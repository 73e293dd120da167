// Device information and small platform services: model and generation, system name and
// version, language, processor count, screen density, reachability, folders, identifiers, the
// idle timer and a monotonic clock. On Linux the model is the machine name of `uname`
// ("x86_64", generation 0), the system is the kernel, and the device's identifier is a random
// UUID stored once in the XDG data folder.
#pragma once

#include <string>

namespace Quarn
{
// Generation number of a hardware model text (0 when unknown).
int DeviceGenerationForModel(const std::string& model);
// Language number of a locale or language code ("pt-PT", "zh_CN.UTF-8"); 40 when unknown.
int LanguageNumberForCode(const std::string& code);

const std::string& GetHardwareModel();
// The generation of this machine, cached once it is not 0 (so 0 is computed again).
int GetIOSDeviceGeneration();
const std::string& GetSystemName();
const std::string& GetSystemVersion();
// "<system name> <system version>"
std::string GetOperatingSystemString();
std::string GetProcessorTypeString();
int QueryProcessorCount();
int GetPhysicalMemoryMB();
// The user's first preferred language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), cached.
int QuerySystemLanguage();
// 160 dots per inch (130 on a tablet model, 163 on generation 15) times the screen scale.
float GetScreenDPI(float screenScale);
float ScreenDPIForModel(const std::string& model, float screenScale);
// Whether the system version is at least `low` and below `high`, compared numerically.
bool IsIOSVersionInRange(const char* low, const char* high);
bool IsVersionInRange(const std::string& version, const char* low, const char* high);
// 0 not reachable, 2 reachable through a local network (there is no carrier network here).
int GetInternetReachability();
// Seconds since the first call.
double GetTimeSinceStartup();

// The device's identifier: a UUID read from `<folder>/device-id`, created there (written to a
// temporary file and renamed) when absent or unreadable. Empty when the folder is unusable.
std::string LoadOrCreateDeviceIdentifier(const std::string& folder);
// The identifier in the XDG data folder, cached after the first success.
const char* GetDeviceUniqueIdentifier();
// No advertising identifier exists here.
const char* GetAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();
// Files are never backed up by the platform here: nothing to mark.
void ExcludeFromBackup(const std::string& path);

// The user's Documents and Caches folders (their XDG stand-ins).
std::string QueryDocumentsDirectory();
std::string QueryCachesDirectory();

// The process's copy buffer (never the system clipboard).
std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
} // namespace Quarn
