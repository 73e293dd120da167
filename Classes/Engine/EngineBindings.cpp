#include "Classes/Engine/EngineBindings.h"

#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/URLServices.h"
#include "Classes/Quarn/WWWConnection.h"
#include "Classes/QuarnAppController.h"
#include "Platform/PexlaNative/UIKit.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/WWW.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace Quarn
{
namespace
{
// A whole download through the engine's request layer, waited for on the calling thread as
// the platform's synchronous reads wait: 60 seconds at most.
bool FetchURL(const std::string& url, std::vector<uint8_t>& body, int& status, std::string& failure, int& code)
{
    WWW* www = CreateWWW(url.c_str(), nullptr, 0, WWW::HeaderMap(), false, 0, 0);
    if (!www)
    {
        failure = "no request could be made";
        code = -1000; // NSURLErrorBadURL
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!www->IsDownloadFinished() && std::chrono::steady_clock::now() < deadline)
    {
        PollWWWConnections();
        if (!www->IsDownloadFinished())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool ok = false;
    if (!www->IsDownloadFinished())
    {
        www->Cancel();
        failure = "The request timed out.";
        code = -1001; // NSURLErrorTimedOut
    }
    else if (const char* error = www->GetError())
    {
        failure = error;
        // An HTTP error reads "<status> <text>"; anything else is the connection's failure.
        const int httpStatus = std::atoi(error);
        const bool trust = std::strstr(error, "SSL") || std::strstr(error, "certificate");
        code = httpStatus >= 100 && httpStatus <= 599 ? -1011 : trust ? -1202 : -1004; // NSURLErrorBadServerResponse, ...ServerCertificateUntrusted, ...CannotConnectToHost
        status = httpStatus >= 100 && httpStatus <= 599 ? httpStatus : 0;
    }
    else
    {
        const uint8_t* data = www->GetData();
        body.assign(data, data + www->GetSize());
        status = 200;
        ok = true;
    }
    www->Release();
    return ok;
}

std::string ExecutablePath()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}
} // namespace

void InstallBindingShellHooks()
{
    pexla::uikit::ShellHooks hooks;
    hooks.screenSize = [](double& width, double& height) {
        if (QuarnAppController* c = QuarnAppController::Shared())
        {
            width = c->Screen().GetWidth();
            height = c->Screen().GetHeight();
        }
    };
    hooks.openURL = [](const std::string& url) { return OpenURL(url); };
    // The engine's orientation numbers 1 to 4 are the device's.
    hooks.deviceOrientation = [] {
        QuarnAppController* c = QuarnAppController::Shared();
        return c ? c->Orientation().ContentOrientation() : 0;
    };
    hooks.model = [] { return GetHardwareModel(); };
    hooks.systemName = [] { return GetSystemName(); };
    hooks.systemVersion = [] { return GetSystemVersion(); };
    hooks.deviceName = [] {
        char name[256] = {};
        return gethostname(name, sizeof name - 1) == 0 ? std::string(name) : std::string("localhost");
    };
    hooks.vendorIdentifier = [] { return std::string(GetDeviceUniqueIdentifier()); };
    hooks.fetchURL = FetchURL;
    hooks.statusText = [](int status) { return LocalizedStringForStatusCode(status); };
    // The bundle is the executable's folder; its information comes from the player settings.
    hooks.bundlePath = [] {
        const std::string exe = ExecutablePath();
        return exe.substr(0, exe.rfind('/'));
    };
    hooks.bundleInfo = [] {
        std::map<std::string, std::string> info;
        const std::string exe = ExecutablePath();
        info["CFBundleExecutable"] = exe.substr(exe.rfind('/') + 1);
        info["CFBundleDevelopmentRegion"] = "en";
        if (PlayerSettings* settings = GetPlayerSettingsPtr())
        {
            info["CFBundleIdentifier"] = settings->iPhoneBundleIdentifier;
            info["CFBundleName"] = settings->productName;
            info["CFBundleDisplayName"] = settings->productName;
        }
        return info;
    };
    pexla::uikit::SetShellHooks(std::move(hooks));
}
} // namespace Quarn
