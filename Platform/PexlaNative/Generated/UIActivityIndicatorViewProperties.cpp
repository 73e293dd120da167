// Written by Tools/BindingWrappers/generate.py from UIActivityIndicatorView.table. Do not edit.
#include "Platform/PexlaNative/PexlaNative.h"

#include "Registration/PexlaCoreRegistration.h"

namespace
{
// What a property reads before anything set it.
const pexla::PropertyDefault kUIActivityIndicatorViewDefaultRows[] = {
    {"UIActivityIndicatorView", "activityIndicatorViewStyle", "1"},
    {"UIActivityIndicatorView", "hidesWhenStopped", "true"},
};
const pexla::PropertyDefaults kUIActivityIndicatorViewDefaults(kUIActivityIndicatorViewDefaultRows, sizeof kUIActivityIndicatorViewDefaultRows / sizeof kUIActivityIndicatorViewDefaultRows[0]);
} // namespace

extern "C" {
int32_t PX_UIActivityIndicatorView_get_activityIndicatorViewStyle(uint8_t* id) { return pexla::GetIntProperty(pexla::IdText(id), "UIActivityIndicatorView", "get_activityIndicatorViewStyle", "activityIndicatorViewStyle"); }
void PX_UIActivityIndicatorView_set_activityIndicatorViewStyle(uint8_t* id, int32_t value) { pexla::SetIntProperty(pexla::IdText(id), "UIActivityIndicatorView", "set_activityIndicatorViewStyle", "activityIndicatorViewStyle", value); }
char* PX_UIActivityIndicatorView_get_color(uint8_t* id) { return pexla::GetObjectProperty(pexla::IdText(id), "UIActivityIndicatorView", "get_color", "color"); }
void PX_UIActivityIndicatorView_set_color(uint8_t* id, const char* value) { pexla::SetObjectProperty(pexla::IdText(id), "UIActivityIndicatorView", "set_color", "color", value, "UIColor", false); }
int32_t PX_UIActivityIndicatorView_get_hidesWhenStopped(uint8_t* id) { return pexla::GetBoolProperty(pexla::IdText(id), "UIActivityIndicatorView", "get_hidesWhenStopped", "hidesWhenStopped"); }
void PX_UIActivityIndicatorView_set_hidesWhenStopped(uint8_t* id, int32_t value) { pexla::SetBoolProperty(pexla::IdText(id), "UIActivityIndicatorView", "set_hidesWhenStopped", "hidesWhenStopped", value); }
}
