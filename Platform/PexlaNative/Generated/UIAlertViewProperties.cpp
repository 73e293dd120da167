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
int32_t PX_UIAlertView_get_alertViewStyle(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UIAlertView", "get_alertViewStyle", "alertViewStyle"); }
void PX_UIAlertView_set_alertViewStyle(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UIAlertView", "set_alertViewStyle", "alertViewStyle", value); }
int32_t PX_UIAlertView_get_cancelButtonIndex(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UIAlertView", "get_cancelButtonIndex", "cancelButtonIndex"); }
void PX_UIAlertView_set_cancelButtonIndex(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UIAlertView", "set_cancelButtonIndex", "cancelButtonIndex", value); }
char* PX_UIAlertView_get_delegate(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIAlertView", "get_delegate", "delegate"); }
void PX_UIAlertView_set_delegate(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIAlertView", "set_delegate", "delegate", value, "NSObject", true); }
int32_t PX_UIAlertView_get_firstOtherButtonIndex(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UIAlertView", "get_firstOtherButtonIndex", "firstOtherButtonIndex"); }
char* PX_UIAlertView_get_message(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "UIAlertView", "get_message", "message"); }
void PX_UIAlertView_set_message(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "UIAlertView", "set_message", "message", value); }
int32_t PX_UIAlertView_get_numberOfButtons(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UIAlertView", "get_numberOfButtons", "numberOfButtons"); }
char* PX_UIAlertView_get_title(uint8_t* id) { return pexla::GetTextProperty(pexla::IdText(id), "UIAlertView", "get_title", "title"); }
void PX_UIAlertView_set_title(uint8_t* id, const char* value) { pexla::SetTextProperty(pexla::IdText(id), "UIAlertView", "set_title", "title", value); }
int32_t PX_UIAlertView_get_visible(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UIAlertView", "get_visible", "visible"); }
}
