// Written by Tools/BindingWrappers/generate.py from UIApplication.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUIApplicationDefaultRows[] = {
    {"UIApplication", "applicationIconBadgeNumber", "0"},
    {"UIApplication", "networkActivityIndicatorVisible", "false"},
};
const pexla::PropertyDefaults kUIApplicationDefaults(kUIApplicationDefaultRows, sizeof kUIApplicationDefaultRows / sizeof kUIApplicationDefaultRows[0]);
} // namespace

extern "C" {
int32_t PX_UIApplication_get_applicationIconBadgeNumber(const char* id) { return pexla::GetIntProperty(id, "UIApplication", "get_applicationIconBadgeNumber", "applicationIconBadgeNumber"); }
void PX_UIApplication_set_applicationIconBadgeNumber(const char* id, int32_t value) { pexla::SetIntProperty(id, "UIApplication", "set_applicationIconBadgeNumber", "applicationIconBadgeNumber", value); }
int32_t PX_UIApplication_get_networkActivityIndicatorVisible(const char* id) { return pexla::GetBoolProperty(id, "UIApplication", "get_networkActivityIndicatorVisible", "networkActivityIndicatorVisible"); }
void PX_UIApplication_set_networkActivityIndicatorVisible(const char* id, int32_t value) { pexla::SetBoolProperty(id, "UIApplication", "set_networkActivityIndicatorVisible", "networkActivityIndicatorVisible", value); }
}
