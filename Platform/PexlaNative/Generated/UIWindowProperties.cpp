// Written by Tools/BindingWrappers/generate.py from UIWindow.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

extern "C" {
char* PX_UIWindow_get_rootViewController(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIWindow", "get_rootViewController", "rootViewController"); }
}
