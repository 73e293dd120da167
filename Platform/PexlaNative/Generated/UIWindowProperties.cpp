// Written by Tools/BindingWrappers/generate.py from UIWindow.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

extern "C" {
char* PX_UIWindow_get_rootViewController(const char* id) { return pexla::GetObjectProperty(id, "UIWindow", "get_rootViewController", "rootViewController"); }
}
