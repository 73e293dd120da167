// Written by Tools/BindingWrappers/generate.py from UIAlertView.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUIAlertViewDefaultRows[] = {
    {"UIAlertView", "alertViewStyle", "0"},
    {"UIAlertView", "cancelButtonIndex", "-1"},
    {"UIAlertView", "firstOtherButtonIndex", "-1"},
    {"UIAlertView", "numberOfButtons", "0"},
    {"UIAlertView", "visible", "false"},
};
const pexla::PropertyDefaults kUIAlertViewDefaults(kUIAlertViewDefaultRows, sizeof kUIAlertViewDefaultRows / sizeof kUIAlertViewDefaultRows[0]);
} // namespace

extern "C" {
int32_t PX_UIAlertView_get_alertViewStyle(const char* id) { return pexla::GetIntProperty(id, "UIAlertView", "get_alertViewStyle", "alertViewStyle"); }
void PX_UIAlertView_set_alertViewStyle(const char* id, int32_t value) { pexla::SetIntProperty(id, "UIAlertView", "set_alertViewStyle", "alertViewStyle", value); }
int32_t PX_UIAlertView_get_cancelButtonIndex(const char* id) { return pexla::GetIntProperty(id, "UIAlertView", "get_cancelButtonIndex", "cancelButtonIndex"); }
void PX_UIAlertView_set_cancelButtonIndex(const char* id, int32_t value) { pexla::SetIntProperty(id, "UIAlertView", "set_cancelButtonIndex", "cancelButtonIndex", value); }
char* PX_UIAlertView_get_delegate(const char* id) { return pexla::GetObjectProperty(id, "UIAlertView", "get_delegate", "delegate"); }
void PX_UIAlertView_set_delegate(const char* id, const char* value) { pexla::SetObjectProperty(id, "UIAlertView", "set_delegate", "delegate", value, "NSObject", true); }
int32_t PX_UIAlertView_get_firstOtherButtonIndex(const char* id) { return pexla::GetIntProperty(id, "UIAlertView", "get_firstOtherButtonIndex", "firstOtherButtonIndex"); }
char* PX_UIAlertView_get_message(const char* id) { return pexla::GetTextProperty(id, "UIAlertView", "get_message", "message"); }
void PX_UIAlertView_set_message(const char* id, const char* value) { pexla::SetTextProperty(id, "UIAlertView", "set_message", "message", value); }
int32_t PX_UIAlertView_get_numberOfButtons(const char* id) { return pexla::GetIntProperty(id, "UIAlertView", "get_numberOfButtons", "numberOfButtons"); }
char* PX_UIAlertView_get_title(const char* id) { return pexla::GetTextProperty(id, "UIAlertView", "get_title", "title"); }
void PX_UIAlertView_set_title(const char* id, const char* value) { pexla::SetTextProperty(id, "UIAlertView", "set_title", "title", value); }
int32_t PX_UIAlertView_get_visible(const char* id) { return pexla::GetBoolProperty(id, "UIAlertView", "get_visible", "visible"); }
}
