#include "Classes/Engine/EngineBindings.h"

#include "Classes/Quarn/DeviceInfo.h"
#include "Classes/Quarn/URLServices.h"
#include "Classes/QuarnAppController.h"
#include "Platform/PexlaNative/UIKit.h"

#include <unistd.h>

namespace Quarn
{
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
    pexla::uikit::SetShellHooks(std::move(hooks));
}
} // namespace Quarn
