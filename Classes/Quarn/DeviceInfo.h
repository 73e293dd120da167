// Device information and small platform services: model and generation, system name and
// version, language, processor count, screen density, reachability, folders, identifiers, the
// idle timer and a monotonic clock. On Linux the model is the machine name of `uname`
// ("x86_64", generation 0; the device's "hw.machine" setting through sysctlbyname has no
// counterpart), the system is the kernel (the current UIDevice's properties, which
// QueryUIDeviceProperty reads on the device, are `uname`'s here), and the device's identifier
// is a random UUID stored once in the XDG data folder. Engine texts are UTF-8 std::strings
// throughout, so there is no NSString to convert from or to (EngineStringFromNSString with its
// UTF8String, NSStringFromUTF8 with its stringWithUTF8String:).
#pragma once

#include <string>

namespace Quarn
{
// Generation number of a hardware model text (0 when unknown).
int DeviceGenerationForModel(const std::string& model);
// Language number of a locale or language code ("pt-PT", "zh_CN.UTF-8"); 40 when unknown.
int LanguageNumberForCode(const std::string& code);

const std::string& GetHardwareModel();
const std::string& GetDeviceModel(); // the same text
// The generation of this machine, cached once it is not 0 (so 0 is computed again).
int QueryIOSDeviceGeneration();
int GetIOSDeviceGeneration();
const std::string& GetSystemName();
const std::string& GetSystemVersion();
// "<system name> <system version>"
std::string GetOperatingSystemString();
std::string GetProcessorTypeString();
int QueryProcessorCount();
int GetPhysicalMemoryMB();
// The user's first preferred language, cached: the first entry of the locale variables
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) stands for the user default "AppleLanguages".
int QuerySystemLanguage();
// 160 dots per inch (130 on a tablet model, 163 on generation 15) times the screen scale.
float GetScreenDPI(float screenScale);
float ScreenDPIForModel(const std::string& model, float screenScale);
// Whether the system version is at least `low` and below `high`, compared numerically.
bool IsIOSVersionInRange(const char* low, const char* high);
bool IsVersionInRange(const std::string& version, const char* low, const char* high);
// 0 not reachable, 2 reachable through a local network (there is no carrier network here):
// the system's interfaces (getifaddrs) stand for the reachability service's flags.
int GetInternetReachability();
// Seconds since the first call, on CLOCK_MONOTONIC (in place of mach_absolute_time and the
// factor of mach_timebase_info).
double GetTimeSinceStartup();

// The device's identifier: a UUID read from `<folder>/device-id`, created there (written to a
// temporary file and renamed) when absent or unreadable. Empty when the folder is unusable.
std::string LoadOrCreateDeviceIdentifier(const std::string& folder);
// The device's identifier: the vendor identifier, else the advertising one, else null;
// cached after the first success. The identifier made from the network interface's
// link-layer address (if_nametoindex of "en0", formatted "%02X:%02X:%02X:%02X:%02X:%02X" and
// digested), which the platform answers below its version 7.0, is never used: that address
// names the machine to every program and cannot be reset, so the stored identifier stands in
// on every system version.
const char* QueryDeviceUniqueIdentifier();
const char* GetDeviceUniqueIdentifier();
// The vendor identifier (identifierForVendor's UUIDString): the identifier stored in the XDG
// data folder, cached.
const char* QueryVendorIdentifier();
// The advertising manager: none here (there is no AdSupport framework,
// "/System/Library/Frameworks/AdSupport.framework", to load "ASIdentifierManager" and its
// sharedManager from), so there is no advertisingIdentifier and isAdvertisingTrackingEnabled
// is the cached false.
void* GetAdvertisingManager();
const char* QueryAdvertisingIdentifier();
const char* GetAdvertisingIdentifier();
bool IsAdvertisingTrackingEnabled();
// Files are never backed up by the platform here: nothing to mark (the device sets the
// extended attribute "com.apple.MobileBackup" with setxattr; Linux has no such attribute
// outside its "user." names, and no device backup reads one).
void ExcludeFromBackup(const std::string& path);

// Whether the screen may dim and sleep: the application's idle timer (isIdleTimerDisabled,
// setIdleTimerDisabled:); true while there is no application.
bool GetAllowScreenSleep();
void SetAllowScreenSleep(bool allow);

// The user's Documents and Caches folders: their XDG stand-ins in place of the first entry of
// NSSearchPathForDirectoriesInDomains (QuerySearchPathDirectory).
std::string QueryDocumentsDirectory();
std::string QueryCachesDirectory();

// The process's copy buffer (never the system clipboard).
std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
} // namespace Quarn
