/*
 * Answers questions about the device and system from uname, sysconf, the environment, the network
 * interfaces and a small identifier file. Most answers come in two steps: a query reads the raw
 * value, and a pure function maps it to the engine's number, so the mapping can be used with any
 * model, language or version text. Several results are kept in function-local statics after the
 * first lookup, with a marker value meaning not yet known. The device identifier is the one value
 * written to disk, and it is read back on later runs.
 */
#include "Classes/Quarn/DeviceInfo.h"

#include "Platform/Foundation/Folders.h"
#include "Platform/Foundation/SystemInfo.h"
#include "Platform/UIKit/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>

namespace Quarn
{
namespace
{
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// For "iPad2,5" this gives 5. Without a comma, find gives npos, adding 1 wraps to 0, and the whole
// text is parsed.
int NumberAfterComma(const std::string& model) { return std::atoi(model.c_str() + model.find(',') + 1); }

struct Uname
{
    std::string sysname, release, machine;
    Uname()
    {
        utsname u;
        // If uname fails the three strings stay empty; the model then maps to generation 0 and the
        // processor type to "UNKNOWN".
        if (::uname(&u) == 0)
        {
            sysname = u.sysname;
            release = u.release;
            machine = u.machine;
        }
    }
};

const Uname& System()
{
    // Built on first use and kept, so the getters below can return references to its strings.
    static const Uname u;
    return u;
}

bool MakeFolders(const std::string& path)
{
    // Creates the parents from the top down: for "/a/b" it tries "/" and "/a", and the last mkdir
    // makes "/a/b". Failures in the loop are ignored because a parent usually exists already; the
    // final step decides the result.
    for (size_t pos = 1; pos != std::string::npos; pos = path.find('/', pos + 1))
    {
        const std::string part = path.substr(0, pos);
        if (!part.empty())
            ::mkdir(part.c_str(), 0700);
    }
    struct stat st;
    // An existing path counts as success if it is a directory, but not if a plain file has that
    // name.
    return ::mkdir(path.c_str(), 0700) == 0 || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

bool IsUuidText(const std::string& s)
{
    uuid_t parsed;
    return s.size() == 36 && uuid_parse(s.c_str(), parsed) == 0;
}

std::string g_CopyBuffer;
} // namespace

int DeviceGenerationForModel(const std::string& m)
{
    // Specific models have to come before the family prefixes further down. The comma in a prefix
    // stops "iPhone3," from matching a model such as "iPhone30,1".
    if (m == "iPhone2,1") return 3;
    if (StartsWith(m, "iPhone3,")) return 8;
    if (StartsWith(m, "iPhone4,")) return 11;
    if (StartsWith(m, "iPhone6,")) return 18;
    if (m == "iPod1,1") return 4;
    if (m == "iPod2,1") return 5;
    if (m == "iPod3,1") return 6;
    if (m == "iPod4,1") return 9;
    if (StartsWith(m, "iPod5,")) return 14;
    if (m == "iPad1,1") return 7;
    // The number after the comma splits one family into two generations: "iPhone5,2" gives 13 and
    // "iPhone5,3" gives 17.
    if (StartsWith(m, "iPhone5,")) return NumberAfterComma(m) < 3 ? 13 : 17;
    if (StartsWith(m, "iPad2,")) return NumberAfterComma(m) < 5 ? 10 : 15;
    if (StartsWith(m, "iPad3,")) return NumberAfterComma(m) < 4 ? 12 : 16;
    if (StartsWith(m, "iPad4,")) return NumberAfterComma(m) < 4 ? 19 : 20;
    // Catches models with no line above: "iPhone7,2" gives 10001. Text of no known family, such as
    // "x86_64", falls through to 0.
    if (StartsWith(m, "iPhone")) return 10001;
    if (StartsWith(m, "iPad")) return 10002;
    if (StartsWith(m, "iPod")) return 10003;
    return 0;
}

int LanguageNumberForCode(const std::string& code)
{
    if (code.size() < 2)
        return 40;
    // Just the first two letters count, in either case: "PT_br" becomes "pt" and gives 28. The
    // cast to unsigned char is needed because tolower is undefined for negative values.
    const std::string c{static_cast<char>(std::tolower(static_cast<unsigned char>(code[0]))),
                        static_cast<char>(std::tolower(static_cast<unsigned char>(code[1])))};
    // Old and new codes of one language share a number, as "iw" and "he" do with 17. Code 40 is
    // the answer for no match.
    static const std::pair<const char*, int> kTable[] = {
        {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"cs", 7},  {"da", 8},
        {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16}, {"he", 17},
        {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24},
        {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31}, {"hr", 31},
        {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
    };
    for (auto [name, number] : kTable)
        if (c == name)
            return number;
    return 40;
}

const std::string& GetHardwareModel() { return System().machine; }
const std::string& GetDeviceModel() { return GetHardwareModel(); }

int QueryIOSDeviceGeneration()
{
    static int cached = 0;
    // 0 means both not looked up and unknown, so an unknown model is mapped again on each call,
    // with the same result.
    if (cached == 0)
        cached = DeviceGenerationForModel(GetHardwareModel());
    return cached;
}

int GetIOSDeviceGeneration() { return QueryIOSDeviceGeneration(); }

const std::string& GetSystemName() { return System().sysname; }
const std::string& GetSystemVersion() { return System().release; }
std::string GetOperatingSystemString() { return GetSystemName() + " " + GetSystemVersion(); }
// The machine name of `uname` is the local architecture's name (NXGetLocalArchInfo's).
std::string GetProcessorTypeString() { return GetHardwareModel().empty() ? "UNKNOWN" : GetHardwareModel(); }

int QueryProcessorCount() { return GetProcessorCount(); }

// The system's page count and page size stand for the kernel's physical-memory figure
// (sysctl with CTL_HW and HW_PHYSMEM) and for the fallback over the host's statistics
// (host_statistics with HOST_VM_INFO, host_page_size).
int GetPhysicalMemoryMB()
{
    static int cached = 0;
    if (cached == 0)
    {
        const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
        // sysconf answers -1 on failure; then nothing is stored and 0 is returned. The factors are
        // widened before multiplying: 2097152 pages of 4096 bytes give 8192.
        if (pages > 0 && pageSize > 0)
            cached = static_cast<int>(static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize) / 1048576ull);
    }
    return cached;
}

int QuerySystemLanguage()
{
    // The marker is -1 because 0 is a real language number, that of "af".
    static int cached = -1;
    if (cached < 0)
    {
        std::string first;
        // The first variable that is set and not empty wins. If none is, the text stays empty and
        // the language number is 40.
        for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        {
            const char* v = std::getenv(var);
            if (v && *v)
            {
                first = v;
                break;
            }
        }
        first = first.substr(0, first.find(':')); // LANGUAGE lists several
        // "C" is too short for the table and "POSIX" has no entry, so both are sent to English by
        // hand. "de_DE:en" was cut to "de_DE" above and gives 15.
        cached = (first == "C" || first == "POSIX") ? LanguageNumberForCode("en") : LanguageNumberForCode(first);
    }
    return cached;
}

float ScreenDPIForModel(const std::string& model, float screenScale)
{
    float dpi = StartsWith(model, "iPad") ? 130.0f : 160.0f;
    // Generation 15 is "iPad2,5" and up within that family, which the iPad prefix alone would put
    // at 130. At scale 2 it gives 326.
    if (DeviceGenerationForModel(model) == 15)
        dpi = 163.0f;
    return dpi * screenScale;
}

float GetScreenDPI(float screenScale)
{
    static float cached = -1.0f;
    if (cached < 0)
        cached = ScreenDPIForModel(GetHardwareModel(), screenScale);
    return cached;
}

bool IsVersionInRange(const std::string& version, const char* low, const char* high)
{
    // Numeric comparison part by part: "4.3.5" is in ["4.3", "5.0").
    auto compare = [](const std::string& a, const std::string& b) {
        size_t i = 0, j = 0;
        while (i < a.size() || j < b.size())
        {
            // A part that has run out counts as 0, so "4.3" equals "4.3.0". Parts compare as
            // numbers, so "4.10" is above "4.9", and strtol stops at the first character that is
            // not a digit.
            const long x = i < a.size() ? std::strtol(a.c_str() + i, nullptr, 10) : 0;
            const long y = j < b.size() ? std::strtol(b.c_str() + j, nullptr, 10) : 0;
            if (x != y)
                return x < y ? -1 : 1;
            // Moves past the next dot, or to the end of the text, which finishes this side while
            // the other may go on.
            i = a.find('.', i);
            i = i == std::string::npos ? a.size() : i + 1;
            j = b.find('.', j);
            j = j == std::string::npos ? b.size() : j + 1;
        }
        return 0;
    };
    // The low bound is included and the high one is not, so "5.0" lies outside the range from
    // "4.3" to "5.0".
    return compare(version, low) >= 0 && compare(version, high) < 0;
}

bool IsIOSVersionInRange(const char* low, const char* high) { return IsVersionInRange(GetSystemVersion(), low, high); }

int GetInternetReachability()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return 0;
    int result = 0;
    for (ifaddrs* a = list; a; a = a->ifa_next)
    {
        const unsigned flags = a->ifa_flags;
        // Interfaces may be listed without an address, hence the null test. The result reflects
        // interface state alone; no host is contacted.
        if (a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
        {
            result = 2;
            // Leaves the loop instead of returning, so the list is freed on this path too.
            break;
        }
    }
    ::freeifaddrs(list);
    return result;
}

double GetTimeSinceStartup()
{
    auto now = [] {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
    };
    // The first call sets the starting point and so returns about zero. The monotonic clock keeps
    // later results unaffected by changes to the system time.
    static const double start = now();
    return now() - start;
}

std::string LoadOrCreateDeviceIdentifier(const std::string& folder)
{
    if (folder.empty())
        return {}; // no user folder to keep it in
    const std::string path = folder + "/device-id";
    {
        std::ifstream in(path);
        std::string id;
        // Content that is not a UUID is treated like a missing file, and a new identifier takes
        // its place.
        if (in && std::getline(in, id) && IsUuidText(id))
            return id;
    }
    if (!MakeFolders(folder))
        return {};
    uuid_t u;
    uuid_generate_random(u);
    // A UUID's text is 36 characters, plus the terminating null.
    char text[37];
    uuid_unparse_upper(u, text);
    // The new text is written beside the target and then renamed over it, so a reader finds the
    // old file or the complete new one. The process id keeps two processes from writing the same
    // temporary file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        out << text << '\n';
        // Flushing brings write errors out before the rename, and a failed open is caught here as
        // well. The block's end closes the file before it is renamed.
        if (!out.flush())
        {
            std::remove(temp.c_str());
            return {};
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0)
    {
        std::remove(temp.c_str());
        return {};
    }
    return text;
}

const char* QueryVendorIdentifier()
{
    static std::mutex mutex;
    static std::string cached;
    // The lock stops two threads from creating different identifiers at once. Once filled, the
    // string is not changed again, so the returned pointer stays valid; an empty result is not
    // kept, and the next call tries again.
    std::lock_guard<std::mutex> lock(mutex);
    if (cached.empty())
        cached = LoadOrCreateDeviceIdentifier(QueryDocumentsDirectory());
    return cached.empty() ? nullptr : cached.c_str();
}

const char* QueryDeviceUniqueIdentifier()
{
    if (const char* vendor = QueryVendorIdentifier())
        return vendor;
    // Reached when no identifier could be read or stored. The advertising query returns null, so
    // callers have to expect null.
    return QueryAdvertisingIdentifier();
}

const char* GetDeviceUniqueIdentifier() { return QueryDeviceUniqueIdentifier(); }

void* GetAdvertisingManager() { return nullptr; }
const char* QueryAdvertisingIdentifier() { return nullptr; } // no advertising manager
const char* GetAdvertisingIdentifier() { return QueryAdvertisingIdentifier(); }
bool IsAdvertisingTrackingEnabled() { return false; }
void ExcludeFromBackup(const std::string&) {}

bool GetAllowScreenSleep()
{
    const Application* application = Application::Shared();
    // The platform flag has the opposite sense, hence the negation. With no application object the
    // answer is true.
    return !(application && application->IsIdleTimerDisabled());
}

void SetAllowScreenSleep(bool allow)
{
    if (Application* application = Application::Shared())
        application->SetIdleTimerDisabled(!allow);
}

std::string QueryDocumentsDirectory() { return GetDocumentsFolderPath(); }
std::string QueryCachesDirectory() { return GetCachesFolderPath(); }

// The text is held in this process's memory, so it ends with the process.
std::string GetSystemCopyBuffer() { return g_CopyBuffer; }
void SetSystemCopyBuffer(const std::string& text) { g_CopyBuffer = text; }
} // namespace Quarn
